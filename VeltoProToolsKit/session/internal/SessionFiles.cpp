/*
 * Finds a session's audio folder on disk and lists the audio it holds. The folder path can be
 * handed on to the listing, which keeps entries by extension alone and sorts them by file name.
 * Errors from opening the folder or resolving a path are taken as error codes and turned into an
 * ordinary result, so callers see an empty list or a less resolved path.
 */
#include <VeltoProToolsKit/session/internal/SessionFiles.h>

#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <system_error>

namespace ptk::detail {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> audioExtensions{"wav", "aif", "aiff", "bwf", "caf", "mp3", "m4a"};

} // namespace

fs::path sessionAudioFolder(const fs::path& sessionPath)
{
    const std::string ext = sk::text::lowercased(sessionPath.extension().string());
    const fs::path folder = ext == ".ptx" ? sessionPath.parent_path() : sessionPath;
    return folder / "Audio Files";
}

bool hasAudioExtension(const fs::path& path)
{
    std::string ext = path.extension().string();
    // A name such as ".wav" has no extension by the library's rules and is refused here; the check
    // also keeps substr(1) within the string.
    if (ext.empty()) {
        return false;
    }
    ext = sk::text::lowercased(std::string_view(ext).substr(1));
    return std::find(audioExtensions.begin(), audioExtensions.end(), ext) != audioExtensions.end();
}

std::vector<fs::path> audioFilesInFolder(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return entries;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        if (hasAudioExtension(it->path())) {
            entries.push_back(it->path());
        }
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return sk::text::localizedStandardLess(a.filename().string(), b.filename().string());
    });
    return entries;
}

fs::path standardized(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    // When resolving fails, the dots are still removed by text alone: "/a/../b" becomes "/b", with
    // no link followed.
    return error ? path.lexically_normal() : result;
}

} // namespace ptk::detail
