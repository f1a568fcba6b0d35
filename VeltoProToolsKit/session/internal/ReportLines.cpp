#include <VeltoProToolsKit/session/internal/ReportLines.h>

#include <SystemKit/text/Text.h>

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ptk::ProToolsSessionInfoParser::detail {

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

} // namespace ptk::ProToolsSessionInfoParser::detail
