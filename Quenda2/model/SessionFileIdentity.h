#pragma once

// When two paths name the same session file.

#include <filesystem>

namespace quenda {

// A session file with its symbolic links resolved, then made standard (no "." or ".."
// components, no trailing separator). Two session files are the same session exactly when
// these are equal. Of a file that does not exist (yet), the folders that do are resolved and
// the rest is only made standard. A relative path is taken from the working folder.
std::filesystem::path standardisedSessionURL(const std::filesystem::path& url);

// Whether two session files are the same file: equal once their links are resolved and their
// "." and ".." components removed, also when the file does not exist yet. An empty path names
// no file and is the same as nothing.
bool isSameSessionFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace quenda
