#pragma once

// The texts of the timeline position fields: reading, writing and clamping a timecode
// (01:02:03:04, drop-frame 01:02:03;04) and a bars-and-beats position (1|1|000). Plain C++ so
// that the fuzz target and any screen can use it without the view models.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenda::ui {

// A whole text of ASCII digits read as a base-10 integer. Nothing for an empty text, for any
// other character (a sign, a blank, a digit of another script, a fraction) and for a value
// outside the 64-bit signed range.
std::optional<std::int64_t> parseDigits(std::string_view text);

// The range of one cell and the value an empty cell counts as.
struct ComponentRange {
    int lowest = 0;
    int highest = 0;
    int emptyValue = 0;
};

// The value of one cell when the field writes it: empty counts as the range's empty value, ASCII
// digits are read and clamped (a run too long for 64 bits clamps to the top), anything else
// counts as empty.
int cellValue(std::string_view cell, ComponentRange range);

enum class TimecodeComponent : int { hours = 0, minutes = 1, seconds = 2, frames = 3 };
inline constexpr std::array<TimecodeComponent, 4> allTimecodeComponents{
    TimecodeComponent::hours, TimecodeComponent::minutes, TimecodeComponent::seconds, TimecodeComponent::frames};

// The component of a raw value, nothing outside 0 to 3.
std::optional<TimecodeComponent> timecodeComponent(int rawValue);
std::string_view spokenName(TimecodeComponent component);
ComponentRange componentRange(TimecodeComponent component);

struct TimecodeValue {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    bool dropFrame = false;
    bool operator==(const TimecodeValue&) const = default;
};

struct TimecodeFieldText {
    // Hours, minutes, seconds and frames of one or two digits between ":" (";" once, as the
    // last separator, for drop-frame); blanks around the text and its segments are ignored, empty
    // segments left out. Values beyond a component's range are clamped.
    static std::optional<TimecodeValue> parse(std::string_view text);
    static std::string format(int hours, int minutes, int seconds, int frames, bool dropFrame);
    static std::string format(const TimecodeValue& value);
    static std::array<std::string, 4> cellTexts(const TimecodeValue& value);
    // Whether a cell's new text is taken as a pasted timecode: it holds ":" or ";".
    static bool isPaste(std::string_view cellText);
    // The value of the first part of `text`, from one of its characters to its end, that
    // reads; so "12" followed by a pasted 10:00:00;00 gives 10:00:00;00.
    static std::optional<TimecodeValue> firstReadingTail(std::string_view text);
};

enum class BarsBeatsComponent : int { bar = 0, beat = 1, ticks = 2 };
inline constexpr std::array<BarsBeatsComponent, 3> allBarsBeatsComponents{
    BarsBeatsComponent::bar, BarsBeatsComponent::beat, BarsBeatsComponent::ticks};

// The component of a raw value, nothing outside 0 to 2.
std::optional<BarsBeatsComponent> barsBeatsComponent(int rawValue);
std::string_view spokenName(BarsBeatsComponent component);
ComponentRange componentRange(BarsBeatsComponent component);
// How many digits a cell keeps when typed into (4, 2, 3), also the longest segment a text may hold.
int digitsKept(BarsBeatsComponent component);
double cellWidth(BarsBeatsComponent component);

struct BarsBeatsValue {
    int bar = 1;
    int beat = 1;
    int ticks = 0;
    bool operator==(const BarsBeatsValue&) const = default;
};

struct BarsBeatsFieldText {
    // Bar, beat and optional ticks between "|" (1|1 is 1|1|000); blanks around the text and its
    // segments are ignored, an empty segment does not read. Values are clamped to their ranges.
    static std::optional<BarsBeatsValue> parse(std::string_view text);
    static std::string format(int bar, int beat, int ticks);
    static std::string format(const BarsBeatsValue& value);
    static std::array<std::string, 3> cellTexts(const BarsBeatsValue& value);
    // Whether a cell's new text is taken as a pasted position: it holds two or more "|".
    static bool isPaste(std::string_view cellText);
    static std::optional<BarsBeatsValue> firstReadingTail(std::string_view text);
};

// Whether the text holds anything but spaces and tabs.
bool hasNonBlankText(std::string_view text);

} // namespace quenda::ui
