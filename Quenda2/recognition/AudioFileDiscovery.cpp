#include <Quenda2/recognition/AudioFileDiscovery.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/text/FileNameOrder.h>

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace quenda {

namespace fs = std::filesystem;

namespace {

// Playlists are filed under "audio/" by the MIME database but hold no sound of their own.
constexpr std::array<const char*, 4> playlistTypes = {"audio/x-mpegurl", "audio/x-scpls", "audio/x-ms-asx",
                                                      "audio/x-iriver-pla"};

// Core Audio's own container and Broadcast WAV under its own extension: audio the database does
// not know by name, and whose content it does not recognise either.
constexpr std::array<std::string_view, 2> audioExtensionsUnknownToTheDatabase = {".caf", ".bwf"};

// Folders the file browser shows as one item (applications, plug-ins, bundles): their contents
// are not the user's files.
constexpr std::array<std::string_view, 7> packageExtensions = {".app",       ".bundle", ".framework", ".plugin",
                                                               ".aaxplugin", ".vst3",   ".component"};

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix)
{
    if (name.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool endsWithAny(std::string_view name, const auto& suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [name](std::string_view suffix) { return endsWithIgnoringCase(name, suffix); });
}

bool isHidden(const fs::path& path)
{
    const std::string name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

bool isAudioType(const QMimeType& type)
{
    if (!type.isValid()) {
        return false;
    }
    for (const char* playlist : playlistTypes) {
        if (type.inherits(QString::fromLatin1(playlist))) {
            return false;
        }
    }
    const QString audioPrefix = QStringLiteral("audio/");
    if (type.name().startsWith(audioPrefix)) {
        return true;
    }
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&](const QString& ancestor) { return ancestor.startsWith(audioPrefix); });
}

// The path a file is known by for finding duplicates: "." and ".." segments taken out by their
// text alone, links left as they are.
std::string standardisedPath(const sk::FileURL& url)
{
    return url.path().lexically_normal().native();
}

} // namespace

bool isAudioFile(const sk::FileURL& file)
{
    // Only an existing regular file (after links) has a content type; reading a pipe or a device
    // to sniff it could block.
    std::error_code error;
    const fs::file_status status = fs::status(file.path(), error);
    if (error || !fs::is_regular_file(status)) {
        return false;
    }
    if (endsWithAny(file.path().filename().native(), audioExtensionsUnknownToTheDatabase)) {
        return true;
    }
    const QMimeDatabase database;
    return isAudioType(database.mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(file.native())),
                                                QMimeDatabase::MatchDefault));
}

std::vector<sk::FileURL> enumerateAudioFiles(const sk::FileURL& folder)
{
    std::vector<sk::FileURL> found;
    std::error_code error;
    constexpr auto options = fs::directory_options::skip_permission_denied;
    fs::directory_iterator top(folder.path(), options, error);
    if (error) {
        return found;
    }
    // Depth first, each folder's contents right after the folder itself; a stack of open folders
    // instead of recursion, so no depth of nesting can exhaust the call stack.
    std::vector<fs::directory_iterator> open;
    open.push_back(std::move(top));
    while (!open.empty()) {
        fs::directory_iterator& current = open.back();
        if (current == fs::directory_iterator()) {
            open.pop_back();
            continue;
        }
        const fs::directory_entry entry = *current;
        current.increment(error);
        if (error) {
            // What is left of a folder that fails part-way through is passed over.
            current = fs::directory_iterator();
            error.clear();
        }
        if (isHidden(entry.path())) {
            continue;
        }
        // A link is never walked through, so a link to a folder can neither loop nor lead out of
        // the chosen folder; a link to a file is looked at as that file.
        const bool isLink = entry.is_symlink(error);
        if (!error && !isLink && entry.is_directory(error)) {
            if (endsWithAny(entry.path().filename().native(), packageExtensions)) {
                continue;
            }
            fs::directory_iterator inner(entry.path(), options, error);
            if (!error) {
                open.push_back(std::move(inner));
            }
            error.clear();
            continue;
        }
        error.clear();
        if (isAudioFile(entry.path())) {
            found.emplace_back(entry.path());
        }
    }
    return found;
}

std::vector<sk::FileURL> collectAudioFiles(const std::vector<sk::FileURL>& chosen)
{
    std::vector<sk::FileURL> result;
    std::unordered_set<std::string> seen;
    const auto add = [&](const sk::FileURL& url) {
        if (seen.insert(standardisedPath(url)).second) {
            result.push_back(url);
        }
    };
    for (const sk::FileURL& url : chosen) {
        // A link to a folder that the user chose is the folder they meant.
        std::error_code error;
        if (fs::is_directory(url.path(), error)) {
            for (const sk::FileURL& file : enumerateAudioFiles(url)) {
                add(file);
            }
            continue;
        }
        if (isAudioFile(url)) {
            add(url);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const sk::FileURL& a, const sk::FileURL& b) {
        return sk::text::localizedStandardLess(a.native(), b.native());
    });
    return result;
}

namespace {
std::atomic<int> liveReaders{0};
} // namespace

AudioMetadataReader::AudioMetadataReader()
{
    ++liveReaders;
}

AudioMetadataReader::~AudioMetadataReader()
{
    --liveReaders;
}

int AudioMetadataReader::liveCountForTesting()
{
    return liveReaders.load();
}

std::shared_ptr<AudioMetadataReader> AudioMetadataReader::make()
{
    return std::shared_ptr<AudioMetadataReader>(new AudioMetadataReader, [](AudioMetadataReader* reader) {
        if (sk::isMainThread()) {
            delete reader;
        } else {
            sk::postToMain([reader] { delete reader; });
        }
    });
}

} // namespace quenda
