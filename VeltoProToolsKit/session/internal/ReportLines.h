#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How the session-information report is cut into lines, rows and columns.
namespace ptk::ProToolsSessionInfoParser::detail {

enum class Section : std::uint8_t { none, onlineFiles, offlineFiles, onlineClips, plugIns, tracks, markers };

// A line with what its header form says about it, worked out once for every pass.
struct Line {
    std::string_view text;
    Section title = Section::none;
    bool channelHeading = false;
};

// Cuts at every newline character; a CR directly followed by LF is one line end, so a
// report written with CRLF reads as the same report written with LF.
std::vector<std::string_view> cutLines(std::string_view text);

// The section title or clip-table heading the line's header form (white space removed,
// upper-cased) makes it.
Line classify(std::string_view text);

// Spaces, tabs and the other Unicode space characters off both ends.
std::string_view trim(std::string_view s);

// The tab-separated columns of a line, each trimmed; empty ones keep their place.
struct Columns {
    std::array<std::string_view, 6> head{}; // the first six
    std::string_view last{};
    std::size_t count = 0;

    std::string_view operator[](std::size_t i) const { return head[i]; }
};

Columns columnsOf(std::string_view line);

} // namespace ptk::ProToolsSessionInfoParser::detail
