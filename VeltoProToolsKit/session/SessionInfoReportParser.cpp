#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <VeltoProToolsKit/client/PTSLLogger.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ptk::ProToolsSessionInfoParser {

namespace {

using sk::log::pub;

enum class Section : std::uint8_t { none, onlineFiles, offlineFiles, onlineClips, plugIns, tracks, markers };

struct Title {
    std::string_view headerForm;
    Section section;
};
constexpr std::array<Title, 6> titles{{
    {"ONLINEFILESINSESSION", Section::onlineFiles},
    {"OFFLINEFILESINSESSION", Section::offlineFiles},
    {"ONLINECLIPSINSESSION", Section::onlineClips},
    {"PLUG-INSLISTING", Section::plugIns},
    {"TRACKLISTING", Section::tracks},
    {"MARKERSLISTING", Section::markers},
}};
constexpr std::size_t longestTitle = 21;

// A line with what its header form says about it, worked out once for every pass.
struct Line {
    std::string_view text;
    Section title = Section::none;
    bool channelHeading = false;
};

// --- UTF-8 ------------------------------------------------------------------------------

// The code point at the front of `s` and its length; an invalid byte stands for itself.
char32_t decodeFront(std::string_view s, std::size_t& length)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    length = 1;
    if (b0 < 0x80) {
        return b0;
    }
    const std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (n == 0 || s.size() < n) {
        return 0xFFFD;
    }
    char32_t c = b0 & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    length = n;
    return c;
}

char32_t decodeBack(std::string_view s, std::size_t& length)
{
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    const char32_t c = decodeFront(s.substr(start), length);
    if (start + length != s.size()) {
        length = 1;
        return 0xFFFD;
    }
    return c;
}

// --- Lines, header forms, trimming and columns ------------------------------------------

// The first position from `i` that may start a newline character: one of LF, VT, FF, CR,
// or a byte at or above 0x80 (the lead of NEL and of the line and paragraph separators).
// Sixteen bytes at a time where SSE2 is there: reports run to megabytes.
std::size_t nextCandidate(const unsigned char* p, std::size_t i, std::size_t n)
{
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x0E);
    const __m128i above = _mm_set1_epi8(0x09);
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Signed compares: bytes >= 0x80 are negative, so they land in "below 0x0E" too.
        const __m128i hit = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, above), _mm_cmplt_epi8(bytes, below));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = p[i];
        if ((c >= 0x0A && c <= 0x0D) || c >= 0x80 || c < 0x09) {
            return i;
        }
    }
    return n;
}

// Cuts at every newline character; a CR directly followed by LF is one line end, so a
// report written with CRLF reads as the same report written with LF.
std::vector<std::string_view> cutLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 48 + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        i = nextCandidate(p, i, n);
        if (i == n) {
            break;
        }
        const unsigned char c = p[i];
        std::size_t cut = 0;
        if (c == '\n' || c == '\v' || c == '\f') {
            cut = 1;
        } else if (c == '\r') {
            cut = i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
        } else if (c == 0xC2) {
            cut = i + 1 < n && p[i + 1] == 0x85 ? 2 : 0;
        } else if (c == 0xE2) {
            cut = i + 2 < n && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9) ? 3 : 0;
        }
        if (cut == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += cut;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void classifyHeaderForm(std::string_view headerForm, Line& line)
{
    line.channelHeading = headerForm.starts_with("CHANNEL");
    if (headerForm.size() <= longestTitle) {
        for (const auto& t : titles) {
            if (headerForm == t.headerForm) {
                line.title = t.section;
                break;
            }
        }
    }
}

Line classify(std::string_view text)
{
    Line line{text};
    // Only the first few characters of the header form decide: no title is longer than 21.
    std::array<char, longestTitle + 1> head{};
    std::size_t length = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // Unicode spaces are removed and case mapping may change lengths: the full form.
            std::string kept;
            for (std::size_t i = 0; i < text.size();) {
                std::size_t n = 1;
                const char32_t cp = decodeFront(text.substr(i), n);
                if (!sk::text::isWhitespaceOrNewline(cp)) {
                    kept.append(text.substr(i, n));
                }
                i += n;
            }
            classifyHeaderForm(sk::text::uppercased(kept), line);
            return line;
        }
        if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
            continue;
        }
        head[length++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (length == head.size()) {
            break;
        }
    }
    classifyHeaderForm(std::string_view(head.data(), length), line);
    return line;
}

// Spaces, tabs and the other Unicode space characters off both ends.
std::string_view trim(std::string_view s)
{
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.front());
        if (c == ' ' || c == '\t') {
            s.remove_prefix(1);
            continue;
        }
        std::size_t n = 1;
        if (c < 0x80 || !sk::text::isWhitespace(decodeFront(s, n))) {
            break;
        }
        s.remove_prefix(n);
    }
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        if (c == ' ' || c == '\t') {
            s.remove_suffix(1);
            continue;
        }
        std::size_t n = 1;
        if (c < 0x80 || !sk::text::isWhitespace(decodeBack(s, n))) {
            break;
        }
        s.remove_suffix(n);
    }
    return s;
}

// The tab-separated columns of a line, each trimmed; empty ones keep their place.
struct Columns {
    std::array<std::string_view, 6> head{}; // the first six
    std::string_view last{};
    std::size_t count = 0;

    std::string_view operator[](std::size_t i) const { return head[i]; }
};

Columns columnsOf(std::string_view line)
{
    Columns columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::size_t length = tab == std::string_view::npos ? line.npos : tab - start;
        const std::string_view piece = trim(line.substr(start, length));
        if (columns.count < columns.head.size()) {
            columns.head[columns.count] = piece;
        }
        ++columns.count;
        columns.last = piece;
        if (tab == std::string_view::npos) {
            return columns;
        }
        start = tab + 1;
    }
}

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
