#pragma once

// The on-disk cache of compiled knowledge bases: one image per vocabulary, named after the
// digest of its JSON, in the folder "VeltoRenameKit" of the user's cache folder. Every failure
// here is silent: without a cache the knowledge base is compiled from its JSON.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace vrk::KBCache {

enum class Outcome { hit, miss, disabled };

// `cachesRoot` stands in for the user's cache folder (QStandardPaths' generic cache location)
// when given. The folder is created when missing; nothing when it cannot be had.
std::optional<std::filesystem::path> directory(const std::optional<std::filesystem::path>& cachesRoot = {});

// "kb-" + the first 8 digest bytes in lower-case hex + "-fmt3.bin", inside `folder`.
std::filesystem::path fileURL(const std::filesystem::path& folder, std::span<const std::uint8_t> digest);

// Writes the image aside and renames it into place (a mapped image is never changed under a
// reader), then removes the folder's other "kb-*.bin" files. Failures are swallowed; stale files
// stay when the write fails.
void store(std::span<const std::uint8_t> image, const std::filesystem::path& file);

} // namespace vrk::KBCache
