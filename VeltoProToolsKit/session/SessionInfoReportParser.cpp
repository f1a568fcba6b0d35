#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/session/internal/ReportLines.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>

namespace ptk::ProToolsSessionInfoParser {

using namespace detail;

namespace {

using sk::log::pub;

bool endsWithAAF(std::string_view s)
{
    if (s.size() < 4) {
        return false;
    }
    const std::string_view tail = s.substr(s.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'a' && (tail[3] | 0x20) == 'f';
}

// --- The maps of the report ---------------------------------------------------------------

struct ClipMap {
    TextViewMap<std::string_view> sourceByClip;
    std::vector<std::size_t> keyLengths; // distinct, longest first

    void finish()
    {
        for (const auto& [key, value] : sourceByClip) {
            keyLengths.push_back(key.size());
        }
        std::sort(keyLengths.begin(), keyLengths.end(), std::greater<>());
        keyLengths.erase(std::unique(keyLengths.begin(), keyLengths.end()), keyLengths.end());
    }

    // The exact entry, else the longest key the clip name begins with.
    const std::string_view* sourceOf(std::string_view clipName) const
    {
        if (const auto it = sourceByClip.find(clipName); it != sourceByClip.end()) {
            return &it->second;
        }
        for (const std::size_t length : keyLengths) {
            if (length < clipName.size()) {
                if (const auto it = sourceByClip.find(clipName.substr(0, length)); it != sourceByClip.end()) {
                    return &it->second;
                }
            }
        }
        return nullptr;
    }
};

bool isFileSection(Section s) { return s == Section::onlineFiles || s == Section::offlineFiles; }

// Classifies the lines, then reads both maps in one walk; each map sees only its sections.
std::vector<Line> readLines(
    std::string_view report, ClipMap& clipMap, TextViewMap<std::vector<std::string_view>>* locations)
{
    const std::vector<std::string_view> texts = cutLines(report);
    std::vector<Line> lines;
    lines.reserve(texts.size());
    // Sized from the sections' lengths first: the maps of a long report never rehash.
    std::array<std::size_t, 7> linesIn{};
    Section section = Section::none;
    for (const std::string_view text : texts) {
        const Line& line = lines.emplace_back(classify(text));
        if (line.title != Section::none) {
            section = line.title;
        }
        ++linesIn[static_cast<std::size_t>(section)];
    }
    clipMap.sourceByClip.reserve(linesIn[static_cast<std::size_t>(Section::onlineClips)]);
    if (locations != nullptr) {
        locations->reserve(linesIn[static_cast<std::size_t>(Section::onlineFiles)]
            + linesIn[static_cast<std::size_t>(Section::offlineFiles)]);
    }
    section = Section::none;
    for (const Line& line : lines) {
        const std::string_view text = line.text;
        if (line.title != Section::none) {
            section = line.title;
            continue;
        }
        if (section == Section::onlineClips) {
            if (trim(text).empty()) {
                continue;
            }
            const Columns c = columnsOf(text);
            if (c.count >= 2 && !c[0].empty() && c[0] != "CLIP NAME") {
                clipMap.sourceByClip.insert_or_assign(c[0], c[1]);
            }
        } else if (locations != nullptr && isFileSection(section)) {
            const Columns c = columnsOf(text);
            if (c.count >= 2 && !c[0].empty() && !c.last.empty() && c[0] != "Filename" && c.last != "Location") {
                auto& list = (*locations)[c[0]];
                if (std::find(list.begin(), list.end(), c.last) == list.end()) {
                    list.push_back(c.last);
                }
            }
        }
    }
    clipMap.finish();
    return lines;
}

// --- Numbers ------------------------------------------------------------------------------

// Plain decimals take the quick road; anything else reads as Swift's Double("…") would.
std::optional<double> readNumber(std::string_view piece)
{
    std::size_t i = piece.starts_with('-') ? 1 : 0;
    bool digit = false;
    bool point = false;
    bool plain = true;
    for (; i < piece.size() && plain; ++i) {
        const char c = piece[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            plain = false;
        }
    }
    if (plain && digit) {
        double value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (ec == std::errc{} && end == piece.data() + piece.size()) {
            return value;
        }
    }
    return sk::text::parseDouble(piece);
}

std::vector<std::string_view> colonPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string_view>& pieces, std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < pieces.size(); ++i) {
        out += '/';
        out += pieces[i];
    }
    return out;
}

// A folder's path with "." and ".." resolved and no trailing separator. Most paths have
// nothing to resolve, and this runs once per distinct file, so those skip the full work.
std::string normalizedFolder(const std::filesystem::path& folder)
{
    const std::string& s = folder.native();
    const bool plain = s.find("//") == std::string::npos && s.find("/./") == std::string::npos
        && s.find("/../") == std::string::npos && !s.ends_with("/.") && !s.ends_with("/..") && !s.starts_with("./")
        && !s.starts_with("../") && s != "." && s != "..";
    if (plain) {
        return s.size() > 1 && s.back() == '/' ? s.substr(0, s.size() - 1) : s;
    }
    std::filesystem::path n = folder.lexically_normal();
    if (!n.has_filename() && n.has_relative_path()) {
        n = n.parent_path();
    }
    return n.native();
}

std::filesystem::path findSource(SourceResolver& resolver, std::string_view fileName);

} // namespace

// --- Source resolution ------------------------------------------------------------------

bool existsOnDisk(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

const std::filesystem::path& SourceResolver::resolve(std::string_view fileName)
{
    if (const auto it = byFile.find(fileName); it != byFile.end()) {
        return it->second;
    }
    std::filesystem::path result = findSource(*this, fileName);
    if (normalizedFolder(result.parent_path()) != normalizedFolder(audioFolder)) {
        ++resolvedOutsideTheSessionFolder;
    }
    return byFile.emplace(fileName, std::move(result)).first->second;
}

namespace {

std::filesystem::path findSource(SourceResolver& resolver, std::string_view fileName)
{
    const auto& audioFolder = resolver.audioFolder;
    const auto& locations = resolver.locations;
    auto& byHFSDirectory = resolver.byHFSDirectory;
    const auto& exists = resolver.exists;
    const auto found = locations.find(fileName);
    if (found == locations.end() || found->second.empty()) {
        return audioFolder / fileName;
    }
    const std::vector<std::string_view>& list = found->second;

    // A folder where this location's files were found before serves the next file at once.
    for (const std::string_view location : list) {
        if (const auto it = byHFSDirectory.find(location); it != byHFSDirectory.end()) {
            std::filesystem::path candidate = it->second / fileName;
            if (exists(candidate)) {
                return candidate;
            }
        }
    }

    struct Candidate {
        std::filesystem::path directory;
        std::optional<std::string_view> location;
    };
    std::vector<Candidate> candidates;
    for (const std::string_view location : list) {
        const std::vector<std::string_view> pieces = colonPieces(location);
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
        std::filesystem::path candidate = c.directory / fileName;
        if (exists(candidate)) {
            if (c.location) {
                byHFSDirectory.insert_or_assign(*c.location, c.directory);
            }
            return candidate;
        }
    }
    for (const Candidate& c : candidates) {
        if (exists(c.directory)) {
            return c.directory / fileName;
        }
    }
    return audioFolder / fileName;
}

} // namespace

// --- Entries ------------------------------------------------------------------------------

std::optional<double> parseSeconds(std::string_view text)
{
    std::array<double, 4> values{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            if (count == values.size()) {
                return std::nullopt;
            }
            const auto value = readNumber(text.substr(start, end - start));
            if (!value) {
                return std::nullopt;
            }
            values[count++] = *value;
        }
        start = end + 1;
    }
    switch (count) {
    case 1:
        if (std::isnan(values[0]) || values[0] > 86400) {
            return std::nullopt;
        }
        return values[0];
    case 2:
        return values[0] * 60 + values[1];
    case 3:
    case 4:
        return values[0] * 3600 + values[1] * 60 + values[2];
    default:
        return std::nullopt;
    }
}

std::vector<SessionTrackImport> parse(std::string_view report, const std::filesystem::path& audioFolder,
    const ExistenceProbe& exists)
{
    ClipMap clipMap;
    SourceResolver resolver;
    resolver.audioFolder = audioFolder;
    resolver.exists = exists;
    const std::vector<Line> lines = readLines(report, clipMap, &resolver.locations);
    resolver.byFile.reserve(resolver.locations.size());

    std::vector<SessionTrackImport> tracks;
    std::optional<std::string> openTrack;
    std::vector<SessionClipImport> pending;
    bool inListing = false;
    bool clipTable = false;
    long rows = 0;
    long joinMisses = 0;
    long timeFails = 0;
    std::size_t clipCount = 0;

    const auto closeTrack = [&] {
        if (openTrack) {
            clipCount += pending.size();
            tracks.push_back({std::move(*openTrack), std::move(pending)});
            openTrack.reset();
        }
        pending = {};
        clipTable = false;
    };

    for (const Line& line : lines) {
        if (line.title != Section::none) {
            closeTrack();
            inListing = line.title == Section::tracks;
            continue;
        }
        if (!inListing) {
            continue;
        }
        const std::string_view trimmed = trim(line.text);
        if (trimmed.starts_with("TRACK NAME:")) {
            closeTrack();
            std::string name(trimmed);
            static constexpr std::string_view marker = "TRACK NAME:";
            for (std::size_t at = name.find(marker); at != std::string::npos; at = name.find(marker, at)) {
                name.erase(at, marker.size());
            }
            openTrack = std::string(trim(name));
            continue;
        }
        if (line.channelHeading) {
            clipTable = true;
            continue;
        }
        if (trimmed.empty()) {
            if (openTrack) {
                closeTrack();
            }
            continue;
        }
        if (!clipTable) {
            continue;
        }

        const Columns c = columnsOf(line.text);
        if (c.count < 4) {
            continue;
        }
        ++rows;
        const std::string_view clipName = c[2];
        const std::string_view* source = clipMap.sourceOf(clipName);
        if (source == nullptr) {
            ++joinMisses;
            continue;
        }
        const auto start = parseSeconds(c[3]);
        if (!start) {
            ++timeFails;
            continue;
        }
        std::optional<double> duration;
        if (c.count >= 6) {
            duration = parseSeconds(c[5]);
        }
        if (!duration && c.count >= 5) {
            if (const auto end = parseSeconds(c[4])) {
                duration = *end - *start;
            }
        }
        if (duration && (std::isnan(*duration) || *duration < 0)) {
            duration = 0.0;
        }
        const std::filesystem::path& file = resolver.resolve(*source);
        if (openTrack) {
            pending.push_back({file, *start, duration, 0, std::string(clipName)});
        }
    }
    closeTrack();

    ptslLogger().info("ProToolsSessionInfoParser: ", pub(tracks.size()), " tracks, ", pub(clipCount),
        " clips | clipMap=", pub(clipMap.sourceByClip.size()), " rows=", pub(rows), " joinMisses=", pub(joinMisses),
        " timeFails=", pub(timeFails), " elsewhere=", pub(resolver.resolvedOutsideTheSessionFolder));
    return tracks;
}

bool referencesAAFMedia(std::string_view report)
{
    ClipMap clipMap;
    const std::vector<Line> lines = readLines(report, clipMap, nullptr);
    for (const auto& [clip, source] : clipMap.sourceByClip) {
        if (endsWithAAF(source)) {
            return true;
        }
    }
    bool inside = false;
    for (const Line& line : lines) {
        if (line.title != Section::none) {
            inside = isFileSection(line.title);
            continue;
        }
        if (inside && endsWithAAF(columnsOf(line.text)[0])) {
            return true;
        }
    }
    return false;
}

} // namespace ptk::ProToolsSessionInfoParser
