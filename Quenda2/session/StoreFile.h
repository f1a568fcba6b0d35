#pragma once

#include <SystemKit/coding/Value.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

// The file handling the three stores share: one root value per file, written whole.
namespace quenda::storefile {

// Hands the file's bytes to `decode`. False when there is no file (silently) or when reading
// or `decode` failed: the file is then moved aside to "<name>.corrupt-<UTC date-time>" so that
// the next save cannot destroy what may still be recovered, and both are logged under
// `storeName`. A file that cannot be moved aside is left as it is and this run never saves
// over it.
bool read(const std::filesystem::path& file, std::string_view storeName,
          const std::function<void(std::span<const std::uint8_t>)>& decode);

// Writes what `encode` gives atomically (a temporary file beside, synced, then renamed over the
// old one, and the folder synced so that the rename survives a power cut), creating the folder
// when missing. Never throws: a failure is logged under `storeName` and the previous file stays
// whole (a folder that cannot be synced is logged too, though the new file is then in place).
void write(const std::filesystem::path& file, std::string_view storeName, const std::function<sk::Data()>& encode);

// Whether saves to `file` are refused for the rest of the run (its unreadable content could not
// be moved aside).
bool isHeldBack(const std::filesystem::path& file);

} // namespace quenda::storefile

namespace quenda::storefile::internal {

// The steps of a write once its temporary file exists, in order.
enum class WriteStep { writeBytes, syncFile, rename, syncFolder };

// For tests only: called before each step; a nonzero errno it returns fails that step as the
// system would. An empty hook (the default) lets every step run.
void setWriteStepHook(std::function<int(WriteStep)> hook);

} // namespace quenda::storefile::internal
