#include <VeltoProToolsKit/session/internal/SessionFiles.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

namespace ptk::detail {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> audioExtensions{"wav", "aif", "aiff", "bwf", "caf", "mp3", "m4a"};

// The file browser's order of names: digit runs compared as numbers, letter case ignored.
bool fileNameLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && isDigit(a[ei])) {
                ++ei;
            }
            while (ej < b.size() && isDigit(b[ej])) {
                ++ej;
            }
            // Compare the runs as numbers: leading zeros aside, the longer run is larger.
            std::string_view ra = a.substr(i, ei - i);
            std::string_view rb = b.substr(j, ej - j);
            ra.remove_prefix(std::min(ra.find_first_not_of('0'), ra.size()));
            rb.remove_prefix(std::min(rb.find_first_not_of('0'), rb.size()));
            if (ra.size() != rb.size()) {
                return ra.size() < rb.size();
            }
            if (ra != rb) {
                return ra < rb;
            }
            i = ei;
            j = ej;
            continue;
        }
        const auto ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[j])));
        if (ca != cb) {
            return ca < cb;
        }
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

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
        return fileNameLess(a.filename().string(), b.filename().string());
    });
    return entries;
}

fs::path standardized(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

} // namespace ptk::detail
