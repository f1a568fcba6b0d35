#pragma once

#include <SystemKit/time/Date.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File helpers shared by the diagnostics services: whole-file reads and atomic replacements,
// none of which throws.
namespace quenda::diagnostics {

// Writes `bytes` to a new file beside `path` and renames it over `path`, so a reader sees the
// old content or the new, never a part. The file gets `mode` (before the umask). False on any
// failure; the old file then stays as it was.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

// The whole file, or none when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
// The last `fromEndBytes` bytes (0: all of it), or none as above. Only regular files are read.
std::optional<std::string> readFileFrom(const std::filesystem::path& path, std::int64_t fromEndBytes);

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

// Trims blanks, tabs and line ends at both ends.
std::string trimmedWhitespace(std::string_view text);

// Creates the folder with any missing parents; true when it exists as a folder afterwards.
bool createFolder(const std::filesystem::path& folder, std::string* failure = nullptr);

// ISO 8601 in UTC without fractions: "2025-03-01T09:30:00Z".
std::string internetDateTime(sk::Date date);

} // namespace quenda::diagnostics
