// The source resolution of the session-information report parser (declared with it).
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/text/Text.h>

#include <optional>
#include <string>

namespace ptk::ProToolsSessionInfoParser {

namespace {

std::string joined(const std::vector<std::string_view>& pieces, std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < pieces.size(); ++i) {
        out += '/';
        out += pieces[i];
    }
    return out;
}

// `folder` / `name` as std::filesystem::path's operator/ joins them, without taking either
// apart into components: a separator unless the folder is empty or ends in one, and an
// absolute name replaces the folder.
std::string joinedPath(std::string_view folder, std::string_view name)
{
    if (folder.empty() || name.starts_with('/')) {
        return std::string(name);
    }
    std::string text;
    text.reserve(folder.size() + 1 + name.size());
    text.append(folder);
    if (folder.back() != '/') {
        text += '/';
    }
    text.append(name);
    return text;
}

// A folder's path with "." and ".." resolved and no trailing separator. Most paths have
// nothing to resolve, and this runs once per distinct file, so those skip the full work.
std::string normalizedFolder(const std::filesystem::path& folder)
{
    const std::string& s = folder.native();
    const bool plain = s.find("//") == std::string::npos && s.find("/./") == std::string::npos
                       && s.find("/../") == std::string::npos && !s.ends_with("/.") && !s.ends_with("/..")
                       && !s.starts_with("./") && !s.starts_with("../") && s != "." && s != "..";
    if (plain) {
        return s.size() > 1 && s.back() == '/' ? s.substr(0, s.size() - 1) : s;
    }
    std::filesystem::path n = folder.lexically_normal();
    if (!n.has_filename() && n.has_relative_path()) {
        n = n.parent_path();
    }
    return n.native();
}

struct Found {
    std::string file;
    bool outsideTheAudioFolder = false;
};

// The file `folder` / `name` and whether its folder, "." and ".." resolved, is another than the
// audio folder. For a plain name the file's folder is `folder` itself, which is compared
// without taking the file's path apart again.
Found found(const SourceResolver& resolver, std::string_view folder, std::string_view name, std::string file)
{
    const bool plainName = !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
    bool outside = false;
    if (!plainName) {
        outside = normalizedFolder(std::filesystem::path(file).parent_path()) != normalizedFolder(resolver.audioFolder);
    } else if (folder != resolver.audioFolder.native()) {
        outside = normalizedFolder(std::filesystem::path(folder)) != normalizedFolder(resolver.audioFolder);
    }
    return {std::move(file), outside};
}

Found findSource(SourceResolver& resolver, std::string_view fileName)
{
    const std::string& audioFolder = resolver.audioFolder.native();
    auto& byHFSDirectory = resolver.byHFSDirectory;
    const auto& exists = resolver.exists;
    const std::vector<std::string_view>* list = resolver.locations.find(fileName);
    if (list == nullptr || list->empty()) {
        return found(resolver, audioFolder, fileName, joinedPath(audioFolder, fileName));
    }

    // A folder where this location's files were found before serves the next file at once.
    for (const std::string_view location : *list) {
        if (const std::string* directory = byHFSDirectory.find(location)) {
            std::string candidate = joinedPath(*directory, fileName);
            if (exists(candidate)) {
                return found(resolver, *directory, fileName, std::move(candidate));
            }
        }
    }

    struct Candidate {
        std::string directory;
        std::optional<std::string_view> location;
    };
    std::vector<Candidate> candidates;
    for (const std::string_view location : *list) {
        const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(location, ":");
        if (pieces.empty()) {
            continue;
        }
        // The volume as mounted, then the start-up volume, whose name its paths leave out.
        candidates.push_back({"/Volumes" + joined(pieces, 0), location});
        const std::string onStartupVolume = joined(pieces, 1);
        candidates.push_back({onStartupVolume.empty() ? std::string("/") : onStartupVolume, location});
    }
    candidates.push_back({audioFolder, std::nullopt});

    for (const Candidate& c : candidates) {
        std::string candidate = joinedPath(c.directory, fileName);
        if (exists(candidate)) {
            if (c.location) {
                byHFSDirectory[*c.location] = c.directory;
            }
            return found(resolver, c.directory, fileName, std::move(candidate));
        }
    }
    for (const Candidate& c : candidates) {
        if (exists(c.directory)) {
            return found(resolver, c.directory, fileName, joinedPath(c.directory, fileName));
        }
    }
    return found(resolver, audioFolder, fileName, joinedPath(audioFolder, fileName));
}

} // namespace

bool existsOnDisk(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

sk::FileURL SourceResolver::resolve(std::string_view fileName)
{
    if (const sk::FileURL* known = byFile.find(fileName)) {
        return *known;
    }
    Found source = findSource(*this, fileName);
    if (source.outsideTheAudioFolder) {
        ++resolvedOutsideTheSessionFolder;
    }
    return *byFile.tryEmplace(fileName, std::move(source.file)).first;
}

} // namespace ptk::ProToolsSessionInfoParser
