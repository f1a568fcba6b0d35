#pragma once

#include <filesystem>

namespace ptk::detail {

// The "Audio Files" folder of a session: beside the session file when `sessionPath` ends in
// ".ptx" (any case), else inside the path itself.
std::filesystem::path sessionAudioFolder(const std::filesystem::path& sessionPath);

} // namespace ptk::detail
