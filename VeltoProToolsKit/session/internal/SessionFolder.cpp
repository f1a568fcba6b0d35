/*
 * Derives the audio folder from the path's text without touching the disk: "/S/Band.PTX" gives
 * "/S/Audio Files".
 */
#include <VeltoProToolsKit/session/internal/SessionFolder.h>

#include <SystemKit/text/Text.h>

namespace ptk::detail {

std::filesystem::path sessionAudioFolder(const std::filesystem::path& sessionPath)
{
    const std::string ext = sk::text::lowercased(sessionPath.extension().string());
    const std::filesystem::path folder = ext == ".ptx" ? sessionPath.parent_path() : sessionPath;
    return folder / "Audio Files";
}

} // namespace ptk::detail
