#include <VeltoProToolsKit/session/internal/ReportLines.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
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
constexpr std::string_view channel = "CHANNEL"; // what the clip-table heading's header form begins with
// The forms a header form is matched against while it is read: the titles, then "CHANNEL".
constexpr std::array<std::string_view, 7> forms{titles[0].headerForm,
                                                titles[1].headerForm,
                                                titles[2].headerForm,
                                                titles[3].headerForm,
                                                titles[4].headerForm,
                                                titles[5].headerForm,
                                                channel};
constexpr unsigned channelForm = 1U << 6;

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

bool LineCutter::next(std::string_view& line)
{
    if (done_) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t n = text_.size();
    for (std::size_t i = start_; i < n;) {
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
        line = text_.substr(start_, i - start_);
        start_ = i + cut;
        return true;
    }
    line = text_.substr(start_);
    done_ = true;
    return true;
}

namespace {

void classifyHeaderForm(std::string_view headerForm, Line& line)
{
    line.channelHeading = headerForm.starts_with(channel);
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

Line classifyByHeaderForm(std::string_view text)
{
    Line line{text};
    // The header form is read only as far as it may still become a title or the heading:
    // most lines (clip rows, file rows) are settled by their first few characters.
    std::array<char, longestTitle + 1> head{};
    std::size_t length = 0;
    unsigned open = 0; // a bit per entry of `forms` the header form may still match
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
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (length == 0) {
            for (std::size_t f = 0; f < forms.size(); ++f) {
                open |= static_cast<unsigned>(forms[f].front() == upper) << f;
            }
        } else {
            for (unsigned rest = open; rest != 0; rest &= rest - 1) {
                const auto f = static_cast<std::size_t>(__builtin_ctz(rest));
                if (length >= forms[f].size() || forms[f][length] != upper) {
                    open &= ~(1U << f);
                }
            }
        }
        head[length++] = upper;
        if (open == 0) {
            return line; // neither a title nor the heading, whatever follows
        }
        if (length == channel.size() && (open & channelForm) != 0) {
            line.channelHeading = true;
            return line;
        }
        if (length == head.size()) {
            break;
        }
    }
    classifyHeaderForm(std::string_view(head.data(), length), line);
    return line;
}

std::vector<SectionText> sectionsOf(std::string_view report)
{
    std::vector<SectionText> sections(1);
    const char* begin = nullptr;
    LineCutter cutter(report);
    for (std::string_view text; cutter.next(text);) {
        const Section title = classify(text).title;
        if (title != Section::none) {
            sections.push_back({title});
            continue;
        }
        SectionText& current = sections.back();
        if (current.lineCount++ == 0) {
            begin = text.data();
        }
        current.text = std::string_view(begin, static_cast<std::size_t>(text.data() + text.size() - begin));
    }
    return sections;
}

std::size_t linesIn(const std::vector<SectionText>& sections, bool (*wanted)(Section))
{
    std::size_t count = 0;
    for (const SectionText& s : sections) {
        count += wanted(s.section) ? s.lineCount : 0;
    }
    return count;
}

std::string_view trimEnds(std::string_view s)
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

LeadingColumns leadingColumns(std::string_view line)
{
    // Where the first six tabs are, sixteen bytes at a time where SSE2 is there: clip rows
    // are long, their columns padded with spaces.
    std::array<std::size_t, 6> tabs{};
    std::size_t found = 0;
    const std::size_t n = line.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= n && found < tabs.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
             mask != 0 && found < tabs.size(); mask &= mask - 1) {
            tabs[found++] = i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    for (; i < n && found < tabs.size(); ++i) {
        if (line[i] == '\t') {
            tabs[found++] = i;
        }
    }
    LeadingColumns columns;
    std::size_t start = 0;
    for (std::size_t k = 0; k < found && k < columns.column.size(); ++k) {
        columns.column[k] = line.substr(start, tabs[k] - start);
        start = tabs[k] + 1;
    }
    if (found < columns.column.size()) {
        columns.column[found] = line.substr(start);
    }
    columns.count = std::min(found + 1, columns.column.size());
    return columns;
}

} // namespace ptk::ProToolsSessionInfoParser::detail
