#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/session/internal/ReportLines.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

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
        std::vector<bool> seen;
        for (const auto& entry : sourceByClip) {
            if (entry.key.size() >= seen.size()) {
                seen.resize(entry.key.size() + 1);
            }
            seen[entry.key.size()] = true;
        }
        for (std::size_t length = seen.size(); length-- > 0;) {
            if (seen[length]) {
                keyLengths.push_back(length);
            }
        }
    }

    // The exact entry, else the longest key the clip name begins with.
    const std::string_view* sourceOf(const TextLookup& clip) const
    {
        if (const std::string_view* source = sourceByClip.find(clip)) {
            return source;
        }
        const std::string_view clipName = clip.key;
        for (const std::size_t length : keyLengths) {
            if (length < clipName.size()) {
                if (const std::string_view* source = sourceByClip.find(clipName.substr(0, length))) {
                    return source;
                }
            }
        }
        return nullptr;
    }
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

// A row of the clip list, clip name -> source file name, on its way into the clip map.
struct ClipRow {
    TextLookup clip{};
    std::string_view source{};
};

std::optional<ClipRow> clipRowOf(std::string_view text, const ClipMap& clipMap)
{
    std::size_t next = 0;
    const std::string_view clip = trim(nextColumn(text, next));
    if (next == std::string_view::npos || clip.empty() || clip == "CLIP NAME") {
        return std::nullopt; // fewer than two columns, no name, or the heading
    }
    return ClipRow{clipMap.sourceByClip.lookup(clip), trim(nextColumn(text, next))};
}

void addClipRow(const ClipRow& row, ClipMap& clipMap)
{
    if (const auto [source, added] = clipMap.sourceByClip.tryEmplace(row.clip, row.source); !added) {
        *source = row.source; // a later row of the same name wins
    }
}

// A row of a file section, file name -> its location (the last column), on its way into the
// file-location map.
struct FileRow {
    TextLookup file{};
    std::string_view location{};
};

std::optional<FileRow> fileRowOf(std::string_view text, const TextViewMap<std::vector<std::string_view>>& locations)
{
    const std::size_t firstTab = text.find('\t');
    if (firstTab == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view file = trim(text.substr(0, firstTab));
    const std::string_view location = trim(text.substr(text.rfind('\t') + 1));
    if (file.empty() || location.empty() || file == "Filename" || location == "Location") {
        return std::nullopt;
    }
    return FileRow{locations.lookup(file), location};
}

void addFileRow(const FileRow& row, TextViewMap<std::vector<std::string_view>>& locations)
{
    auto& list = *locations.tryEmplace(row.file).first;
    if (std::find(list.begin(), list.end(), row.location) == list.end()) {
        list.push_back(row.location);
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

// Rows go into the map a few rows after they are read (Lookahead), their slots loaded by then.
void readClipMap(const std::vector<SectionText>& sections, ClipMap& clipMap)
{
    clipMap.sourceByClip.reserve(linesIn(sections, isClipList));
    Lookahead<ClipRow> rows;
    const auto add = [&clipMap](const ClipRow& row) { addClipRow(row, clipMap); };
    for (const SectionText& section : sections) {
        if (isClipList(section.section)) {
            section.forEachLine([&](std::string_view text) {
                if (const auto row = clipRowOf(text, clipMap)) {
                    rows.push(*row, add);
                }
            });
        }
    }
    rows.drain(add);
    clipMap.finish();
}

void readFileLocations(const std::vector<SectionText>& sections, TextViewMap<std::vector<std::string_view>>& locations)
{
    locations.reserve(linesIn(sections, isFileSection));
    Lookahead<FileRow> rows;
    const auto add = [&locations](const FileRow& row) { addFileRow(row, locations); };
    for (const SectionText& section : sections) {
        if (isFileSection(section.section)) {
            section.forEachLine([&](std::string_view text) {
                if (const auto row = fileRowOf(text, locations)) {
                    rows.push(*row, add);
                }
            });
        }
    }
    rows.drain(add);
}

// --- Numbers ------------------------------------------------------------------------------

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exactPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A piece as the report writes it: decimal digits with at most one point and at least one
// digit; a sign, an exponent, hex, "inf" or "nan" make it unreadable. Up to 15 digits the
// digits make an exact integer, and one division by an exact power of ten rounds once: the
// same value a full decimal conversion gives, for a fraction of its cost.
bool readDecimal(std::string_view piece, double& value)
{
    std::uint64_t digits = 0;
    std::size_t digitCount = 0;
    std::size_t fractionDigits = 0;
    bool point = false;
    for (const char c : piece) {
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0'); // used up to 15 digits only
            ++digitCount;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digitCount == 0) {
        return false;
    }
    if (digitCount <= 15) {
        value = static_cast<double>(digits) / exactPowersOfTen[fractionDigits];
        return true;
    }
    // Longer runs: the piece is known to be plain, so the full conversion sees only digits.
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return ec == std::errc{} && end == piece.data() + piece.size();
}

// "hh:mm:ss:ff", the timecode of most reports, read at once; false for any other shape.
bool readTimecode(std::string_view text, double& seconds)
{
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != ':') {
        return false;
    }
    std::array<int, 4> pairs{};
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto tens = static_cast<unsigned>(text[3 * k] - '0');
        const auto ones = static_cast<unsigned>(text[3 * k + 1] - '0');
        if (tens > 9 || ones > 9) {
            return false;
        }
        pairs[k] = static_cast<int>(tens * 10 + ones);
    }
    seconds = static_cast<double>(pairs[0] * 3600 + pairs[1] * 60 + pairs[2]); // frames ignored
    return true;
}

} // namespace

std::optional<double> parseSeconds(std::string_view text)
{
    if (double seconds = 0; readTimecode(text, seconds)) {
        return seconds;
    }
    std::array<double, 4> values{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ':') {
            ++i; // an empty piece
            continue;
        }
        if (count == values.size()) {
            return std::nullopt;
        }
        // Whole numbers of up to 15 digits, the usual piece, are read in the same pass.
        std::size_t end = i;
        std::uint64_t whole = 0;
        while (end < text.size() && end - i < 15 && text[end] >= '0' && text[end] <= '9') {
            whole = whole * 10 + static_cast<std::uint64_t>(text[end] - '0');
            ++end;
        }
        if (end > i && (end == text.size() || text[end] == ':')) {
            values[count++] = static_cast<double>(whole);
        } else {
            end = std::min(text.find(':', i), text.size());
            if (!readDecimal(text.substr(i, end - i), values[count])) {
                return std::nullopt;
            }
            ++count;
        }
        i = end;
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
        seconds = values[0] * 3600 + values[1] * 60 + values[2];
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

// Reads the lines of the track listings into tracks. A clip row waits a few rows before it is
// joined to the clip map, so that the map's slot for its name is in the cache by then; rows
// are still joined, resolved and counted in their order, and all before their track closes.
class TrackReader {
public:
    TrackReader(const ClipMap& clipMap, SourceResolver& resolver) : clipMap_(clipMap), resolver_(resolver) {}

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
        rows_.drain([this](const Row& row) { join(row); });
        joined_.drain([this](const JoinedRow& row) { place(row); });
        if (openTrack_) {
            clipCount += pending_.size();
            const std::size_t size = pending_.size();
            if (pending_.capacity() > size + size / 4) {
                pending_.shrink_to_fit();
            }
            tracks.push_back({std::move(*openTrack_), std::move(pending_)});
            openTrack_.reset();
            pending_ = {};
            pending_.reserve(size); // tracks tend to hold alike numbers of clips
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

    // A clip row read, waiting to be joined to the clip map; then joined, waiting for its file.
    struct Row {
        TextLookup clip{};
        std::optional<double> start{};
        std::optional<double> duration{};
    };
    struct JoinedRow {
        TextLookup source{};
        std::string_view clipName{};
        double start = 0;
        std::optional<double> duration{};
    };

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
        Row row{clipMap_.sourceByClip.lookup(trim(c.column[2])), parseSeconds(trim(c.column[3]))};
        if (row.start) {
            if (c.count >= 6) {
                row.duration = parseSeconds(trim(c.column[5]));
            }
            if (!row.duration && c.count >= 5) {
                if (const auto end = parseSeconds(trim(c.column[4]))) {
                    row.duration = *end - *row.start;
                }
            }
            if (row.duration && *row.duration < 0) { // an end before the start
                row.duration = 0.0;
            }
        }
        rows_.push(row, [this](const Row& r) { join(r); });
    }

    void join(const Row& row)
    {
        const std::string_view* source = clipMap_.sourceOf(row.clip);
        if (source == nullptr) {
            ++joinMisses;
            return;
        }
        if (!row.start) {
            ++timeFails;
            return;
        }
        joined_.push({resolver_.byFile.lookup(*source), row.clip.key, *row.start, row.duration},
                     [this](const JoinedRow& r) { place(r); });
    }

    void place(const JoinedRow& row)
    {
        const sk::FileURL* known = resolver_.byFile.find(row.source);
        sk::FileURL file = known != nullptr ? *known : resolver_.resolve(row.source.key);
        if (openTrack_) {
            pending_.push_back({std::move(file), row.start, row.duration, 0, std::string(row.clipName)});
        }
    }

    const ClipMap& clipMap_;
    SourceResolver& resolver_;
    std::optional<std::string> openTrack_;
    // The open track's clips, room made for as many as the track before held.
    std::vector<SessionClipImport> pending_;
    bool clipTable_ = false;
    Lookahead<Row> rows_;
    Lookahead<JoinedRow> joined_;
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
                      " clips | clipMap=", pub(clipMap.sourceByClip.size()), " rows=", pub(reader.rows),
                      " joinMisses=", pub(reader.joinMisses), " timeFails=", pub(reader.timeFails),
                      " elsewhere=", pub(resolver.resolvedOutsideTheSessionFolder));
    return std::move(reader.tracks);
}

bool referencesAAFMedia(std::string_view report)
{
    const std::vector<SectionText> sections = sectionsOf(report);
    ClipMap clipMap;
    readClipMap(sections, clipMap);
    for (const auto& entry : clipMap.sourceByClip) {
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
