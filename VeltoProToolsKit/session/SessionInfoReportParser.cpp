#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/session/internal/KeyPrefixes.h>
#include <VeltoProToolsKit/session/internal/ReportLines.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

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

// Clip name -> source file name, from the clip list.
class ClipMap {
public:
    void reserve(std::size_t count) { sourceByClip_.reserve(count); }

    // A later row of the same name wins.
    void add(std::string_view clip, std::string_view source) { sourceByClip_[clip] = source; }

    const TextViewMap<std::string_view>& entries() const { return sourceByClip_; }

    // The exact entry, else the longest key the clip name begins with.
    const std::string_view* sourceOf(std::string_view clip)
    {
        if (const std::string_view* exact = sourceByClip_.find(clip)) {
            return exact;
        }
        if (!prefixes_) {
            std::vector<std::string_view> keys;
            keys.reserve(sourceByClip_.size());
            prefixSources_.reserve(sourceByClip_.size());
            for (const auto& entry : sourceByClip_) {
                keys.push_back(entry.key);
                prefixSources_.push_back(&entry.value);
            }
            prefixes_.emplace(keys);
        }
        const auto key = prefixes_->longestBeginningOf(clip);
        return key ? prefixSources_[*key] : nullptr;
    }

private:
    TextViewMap<std::string_view> sourceByClip_;
    // Made at the first clip name that is no key: most reports name every clip exactly.
    std::optional<KeyPrefixes> prefixes_;
    std::vector<const std::string_view*> prefixSources_; // in the order of the index's keys
};

bool isFileSection(Section s)
{
    return s == Section::onlineFiles || s == Section::offlineFiles;
}

// The text from `from` to the next tab or the end, and where the next column starts (npos
// after the last column).
std::string_view nextColumn(std::string_view line, std::size_t& from)
{
    const std::size_t tab = line.find('\t', from);
    const std::string_view column = line.substr(from, tab == std::string_view::npos ? line.npos : tab - from);
    from = tab == std::string_view::npos ? line.npos : tab + 1;
    return column;
}

// A row of the clip list: clip name -> source file name.
void readClipRow(std::string_view text, ClipMap& clipMap)
{
    std::size_t next = 0;
    const std::string_view clip = trim(nextColumn(text, next));
    if (next == std::string_view::npos || clip.empty() || clip == "CLIP NAME") {
        return; // fewer than two columns, no name, or the heading
    }
    clipMap.add(clip, trim(nextColumn(text, next)));
}

// A row of a file section: file name -> its location (the last column), each location once.
void readFileRow(std::string_view text, TextViewMap<std::vector<std::string_view>>& locations)
{
    const std::size_t firstTab = text.find('\t');
    if (firstTab == std::string_view::npos) {
        return;
    }
    const std::string_view file = trim(text.substr(0, firstTab));
    const std::string_view location = trim(text.substr(text.rfind('\t') + 1));
    if (file.empty() || location.empty() || file == "Filename" || location == "Location") {
        return;
    }
    auto& list = locations[file];
    if (std::find(list.begin(), list.end(), location) == list.end()) {
        list.push_back(location);
    }
}

std::string_view firstColumn(std::string_view text)
{
    return trim(text.substr(0, text.find('\t')));
}

bool isClipList(Section s)
{
    return s == Section::onlineClips;
}

void readClipMap(const std::vector<SectionText>& sections, ClipMap& clipMap)
{
    clipMap.reserve(linesIn(sections, isClipList));
    for (const SectionText& section : sections) {
        if (isClipList(section.section)) {
            section.forEachLine([&clipMap](std::string_view text) { readClipRow(text, clipMap); });
        }
    }
}

void readFileLocations(const std::vector<SectionText>& sections, TextViewMap<std::vector<std::string_view>>& locations)
{
    locations.reserve(linesIn(sections, isFileSection));
    for (const SectionText& section : sections) {
        if (isFileSection(section.section)) {
            section.forEachLine([&locations](std::string_view text) { readFileRow(text, locations); });
        }
    }
}

// --- Numbers ------------------------------------------------------------------------------

// A piece as the report writes it: decimal digits with at most one point and at least one
// digit; a sign, an exponent, hex, "inf" or "nan" make it unreadable, and so does a value
// beyond the range of a double.
std::optional<double> readPiece(std::string_view piece)
{
    bool point = false;
    bool digit = false;
    for (const char c : piece) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (!digit || error != std::errc{} || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> parseSeconds(std::string_view text)
{
    std::array<double, 4> values{};
    std::size_t count = 0;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find(':', from), text.size());
        if (end > from) { // empty pieces are dropped
            if (count == values.size()) {
                return std::nullopt;
            }
            const auto value = readPiece(text.substr(from, end - from));
            if (!value) {
                return std::nullopt;
            }
            values[count++] = *value;
        }
        from = end + 1;
    }
    double seconds = 0;
    switch (count) {
    case 1:
        if (values[0] > 86400) {
            return std::nullopt;
        }
        return values[0];
    case 2:
        seconds = values[0] * 60 + values[1];
        break;
    case 3:
    case 4:
        seconds = values[0] * 3600 + values[1] * 60 + values[2]; // a timecode's frames are not added
        break;
    default:
        return std::nullopt;
    }
    // Pieces of hundreds of digits read as finite numbers whose sum may not be.
    if (!std::isfinite(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

namespace {

// Reads the lines of the track listings into tracks.
class TrackReader {
public:
    TrackReader(ClipMap& clipMap, SourceResolver& resolver) : clipMap_(clipMap), resolver_(resolver) {}

    void readLine(std::string_view text)
    {
        const std::string_view trimmed = trim(text);
        if (trimmed.starts_with(trackNameMarker)) {
            closeTrack();
            openTrack_ = trackName(trimmed);
        } else if (classify(text).channelHeading) {
            clipTable_ = true;
        } else if (trimmed.empty()) {
            if (openTrack_) {
                closeTrack();
            }
        } else if (clipTable_) {
            readRow(text);
        }
    }

    // At a title, and at the end of the report.
    void closeTrack()
    {
        if (openTrack_) {
            clipCount += pending_.size();
            tracks.push_back({std::move(*openTrack_), std::move(pending_)});
            openTrack_.reset();
        }
        pending_.clear();
        clipTable_ = false;
    }

    std::vector<SessionTrackImport> tracks;
    long rows = 0;
    long joinMisses = 0;
    long timeFails = 0;
    std::size_t clipCount = 0;

private:
    static constexpr std::string_view trackNameMarker = "TRACK NAME:";

    // The trimmed line without any "TRACK NAME:" in it, trimmed again.
    static std::string trackName(std::string_view trimmed)
    {
        std::string name(trimmed);
        for (std::size_t at = name.find(trackNameMarker); at != std::string::npos;
             at = name.find(trackNameMarker, at)) {
            name.erase(at, trackNameMarker.size());
        }
        return std::string(trim(name));
    }

    void readRow(std::string_view text)
    {
        const LeadingColumns c = leadingColumns(text);
        if (c.count < 4) {
            return;
        }
        ++rows;
        const std::string_view clipName = trim(c.column[2]);
        const std::string_view* source = clipMap_.sourceOf(clipName);
        if (source == nullptr) {
            ++joinMisses;
            return;
        }
        const std::optional<double> start = parseSeconds(trim(c.column[3]));
        if (!start) {
            ++timeFails;
            return;
        }
        std::optional<double> duration;
        if (c.count >= 6) {
            duration = parseSeconds(trim(c.column[5]));
        }
        if (!duration && c.count >= 5) {
            if (const auto end = parseSeconds(trim(c.column[4]))) {
                duration = *end - *start;
            }
        }
        if (duration && *duration < 0) { // an end before the start
            duration = 0.0;
        }
        sk::FileURL file = resolver_.resolve(*source);
        if (openTrack_) {
            pending_.push_back({std::move(file), *start, duration, 0, std::string(clipName)});
        }
    }

    ClipMap& clipMap_;
    SourceResolver& resolver_;
    std::optional<std::string> openTrack_;
    std::vector<SessionClipImport> pending_; // the open track's clips
    bool clipTable_ = false;
};

} // namespace

std::vector<SessionTrackImport> parse(std::string_view report, const std::filesystem::path& audioFolder,
                                      const ExistenceProbe& exists)
{
    ClipMap clipMap;
    SourceResolver resolver{.audioFolder = audioFolder, .exists = exists};
    const std::vector<SectionText> sections = sectionsOf(report);
    readClipMap(sections, clipMap);
    readFileLocations(sections, resolver.locations);
    resolver.byFile.reserve(resolver.locations.size());

    TrackReader reader(clipMap, resolver);
    for (const SectionText& section : sections) {
        reader.closeTrack(); // every title closes the open track
        if (section.section == Section::tracks) {
            section.forEachLine([&reader](std::string_view text) { reader.readLine(text); });
        }
    }
    reader.closeTrack();

    ptslLogger().info("ProToolsSessionInfoParser: ", pub(reader.tracks.size()), " tracks, ", pub(reader.clipCount),
                      " clips | clipMap=", pub(clipMap.entries().size()), " rows=", pub(reader.rows),
                      " joinMisses=", pub(reader.joinMisses), " timeFails=", pub(reader.timeFails),
                      " elsewhere=", pub(resolver.resolvedOutsideTheSessionFolder));
    return std::move(reader.tracks);
}

bool referencesAAFMedia(std::string_view report)
{
    const std::vector<SectionText> sections = sectionsOf(report);
    ClipMap clipMap;
    readClipMap(sections, clipMap);
    for (const auto& entry : clipMap.entries()) {
        if (endsWithAAF(entry.value)) {
            return true;
        }
    }
    bool named = false;
    for (const SectionText& section : sections) {
        if (isFileSection(section.section)) {
            section.forEachLine([&named](std::string_view text) { named = named || endsWithAAF(firstColumn(text)); });
        }
    }
    return named;
}

} // namespace ptk::ProToolsSessionInfoParser
