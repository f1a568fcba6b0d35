#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How the session-information report is cut into lines, rows and columns.
namespace ptk::ProToolsSessionInfoParser::detail {

enum class Section : std::uint8_t { none, onlineFiles, offlineFiles, onlineClips, plugIns, tracks, markers };

// A line with what its header form says about it.
struct Line {
    std::string_view text;
    Section title = Section::none;
    bool channelHeading = false;
};

// The lines of a text one at a time, cut at every newline character; a CR directly followed
// by LF is one line end, so a report written with CRLF reads as the same report written with
// LF. The last line runs to the end of the text (an empty one when the text ends in a newline).
class LineCutter {
public:
    explicit LineCutter(std::string_view text) : text_(text) {}

    // The next line, or false when there is none left.
    bool next(std::string_view& line);

private:
    std::string_view text_;
    std::size_t start_ = 0;
    bool done_ = false;
};

// The section title or clip-table heading the line's header form (white space removed,
// upper-cased) makes it.
Line classifyByHeaderForm(std::string_view text);
inline Line classify(std::string_view text)
{
    // Every title and the heading begin with one of these letters; most lines begin otherwise.
    const auto first = static_cast<unsigned char>(text.empty() ? ' ' : text.front());
    if (first > ' ' && first < 0x80) {
        const auto lower = static_cast<unsigned char>(first | 0x20);
        if (lower != 'o' && lower != 'p' && lower != 't' && lower != 'm' && lower != 'c') {
            return Line{text};
        }
    }
    return classifyByHeaderForm(text);
}

// A section's lines, from the first after its title to the last before the next title, as
// the text they span: cut again, it gives exactly these lines.
struct SectionText {
    Section section = Section::none;
    std::string_view text{};
    std::size_t lineCount = 0; // an empty `text` may still be one empty line

    template <class Read> void forEachLine(Read&& read) const
    {
        if (lineCount > 0) {
            LineCutter cutter(text);
            for (std::string_view line; cutter.next(line);) {
                read(line);
            }
        }
    }
};

// The report's sections in order (the first, untitled, before any title), each line
// classified once and none stored: the readers of a section cut its text again.
std::vector<SectionText> sectionsOf(std::string_view report);

// The lines of the sections `wanted` picks, in all.
std::size_t linesIn(const std::vector<SectionText>& sections, bool (*wanted)(Section));

// Spaces, tabs and the other Unicode space characters off both ends.
std::string_view trimEnds(std::string_view s);
inline std::string_view trim(std::string_view s)
{
    // Most texts begin with a visible ASCII character and end in one, or in the spaces that
    // pad a report's columns: those need no look at Unicode.
    const auto visible = [](char c) { return c > ' ' && c < 0x7F; }; // bytes from 0x80 fail, signed or not
    if (s.empty() || !visible(s.front())) {
        return trimEnds(s);
    }
    while (s.back() == ' ' || s.back() == '\t') {
        s.remove_suffix(1);
    }
    return visible(s.back()) ? s : trimEnds(s);
}

// The first six tab-separated columns of a line, untrimmed, and how many columns it has,
// counted up to six (a sixth column runs to the next tab or the end).
struct LeadingColumns {
    std::array<std::string_view, 6> column{};
    std::size_t count = 0;
};
LeadingColumns leadingColumns(std::string_view line);

} // namespace ptk::ProToolsSessionInfoParser::detail
