#pragma once

#include <filesystem>
#include <vector>

// The session's files on disk, as the repository finds them when Pro Tools lists none.
namespace ptk::detail {

// The "Audio Files" folder of a session: beside the session file when `sessionPath` ends in
// ".ptx" (any case), else inside the path itself.
std::filesystem::path sessionAudioFolder(const std::filesystem::path& sessionPath);

// Whether the name ends in an audio extension Pro Tools imports (any case).
bool hasAudioExtension(const std::filesystem::path& path);

// The audio files directly in `folder` in the file browser's order (digit runs compared as
// numbers, letter case ignored); empty when the folder cannot be read.
std::vector<std::filesystem::path> audioFilesInFolder(const std::filesystem::path& folder);

// "." and ".." removed and symbolic links followed, as far as the path exists.
std::filesystem::path standardized(const std::filesystem::path& path);

} // namespace ptk::detail
