#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quenda {

// The total size in bytes of the regular files directly inside `folder` whose names begin with
// `prefix` (case-sensitive; an empty prefix takes every file). Sub-folders, links and entries
// that vanish while being read add nothing. Throws std::filesystem::filesystem_error when the
// folder cannot be listed.
std::int64_t regularFileSize(const std::filesystem::path& folder, std::string_view prefix);

} // namespace quenda
