#include "EntryFieldText.h"

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace quenda::ui {

namespace {

// One character of a UTF-8 text and the bytes it takes; a byte that starts no well-formed
// sequence is one character of its own (U+FFFD), so every text has a defined reading.
struct EntryFieldScalar {
    char32_t value = 0;
    std::size_t length = 1;
};

EntryFieldScalar entryFieldScalarAt(std::string_view text, std::size_t index)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (index + length > text.size()) {
        return {0xFFFD, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(index + i);
        if ((next & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0xFFFD, 1};
    }
    return {value, length};
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// One segment of a position text as it is read: blanks before and after it are ignored, what is
// left must be ASCII digits, at most `maxDigits` of them. A blank between two digits makes the
// segment longer than any segment may be, so it fails as well.
class EntryFieldSegment {
public:
    explicit EntryFieldSegment(int maxDigits) : maxDigits_(maxDigits) {}

    // False once the segment can no longer read.
    bool take(char32_t c)
    {
        if (sk::text::isWhitespace(c)) {
            trailingBlank_ = digits_ > 0;
            return true;
        }
        if (trailingBlank_ || !isAsciiDigit(c) || digits_ == maxDigits_) {
            return false;
        }
        value_ = value_ * 10 + static_cast<int>(c - U'0');
        ++digits_;
        return true;
    }
    bool isEmpty() const { return digits_ == 0; }
    int value() const { return value_; }

private:
    int maxDigits_;
    int value_ = 0;
    int digits_ = 0;
    bool trailingBlank_ = false;
};

int clampedTo(std::int64_t value, ComponentRange range)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, range.lowest, range.highest));
}

std::string formatTwoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string formatThreeDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", value);
    return buffer;
}

// The first tail of `text` that `read` reads. A tail that begins with a character in `sameAsNext`
// reads as the tail after it (a leading blank is trimmed, a leading ":" only opens an empty
// segment) and one that begins with a character in `neverReads` fails, so only the other
// positions are tried: a long paste costs one pass per candidate, not one per byte.
template <class Read>
auto firstTailThatReads(std::string_view text, std::u32string_view sameAsNext, std::u32string_view neverReads,
                        Read read) -> decltype(read(text))
{
    for (std::size_t index = 0; index < text.size();) {
        const EntryFieldScalar scalar = entryFieldScalarAt(text, index);
        const bool skipped = sk::text::isWhitespace(scalar.value)
                             || sameAsNext.find(scalar.value) != std::u32string_view::npos
                             || neverReads.find(scalar.value) != std::u32string_view::npos;
        if (!skipped) {
            if (auto value = read(text.substr(index))) {
                return value;
            }
        }
        index += scalar.length;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> parseDigits(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return sk::text::parseInt(text);
}

int cellValue(std::string_view cell, ComponentRange range)
{
    if (cell.empty()) {
        return range.emptyValue;
    }
    if (!std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return range.emptyValue;
    }
    // Digits only: a value past 64 bits is past every range, so it clamps to the top.
    const std::optional<std::int64_t> value = sk::text::parseInt(cell);
    return clampedTo(value.value_or(std::numeric_limits<std::int64_t>::max()), range);
}

bool hasNonBlankText(std::string_view text)
{
    for (std::size_t index = 0; index < text.size();) {
        const EntryFieldScalar scalar = entryFieldScalarAt(text, index);
        if (!sk::text::isWhitespace(scalar.value)) {
            return true;
        }
        index += scalar.length;
    }
    return false;
}

// --- Timecode ---------------------------------------------------------------------------

std::optional<TimecodeComponent> timecodeComponent(int rawValue)
{
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<TimecodeComponent>(rawValue);
}

std::string_view spokenName(TimecodeComponent component)
{
    switch (component) {
    case TimecodeComponent::hours:
        return "hours";
    case TimecodeComponent::minutes:
        return "minutes";
    case TimecodeComponent::seconds:
        return "seconds";
    case TimecodeComponent::frames:
        return "frames";
    }
    return {};
}

ComponentRange componentRange(TimecodeComponent component)
{
    switch (component) {
    case TimecodeComponent::minutes:
    case TimecodeComponent::seconds:
        return {0, 59, 0};
    case TimecodeComponent::hours:
    case TimecodeComponent::frames:
        break;
    }
    return {0, 99, 0};
}

std::optional<TimecodeValue> TimecodeFieldText::parse(std::string_view text)
{
    // One pass: the segments between ":" and ";", with every rule checked as soon as it can
    // fail. A separator after a ";" means the ";" is not the last one or not the only one.
    std::array<int, 4> values{};
    std::size_t count = 0;
    bool sawSeparator = false;
    bool sawSemicolon = false;
    EntryFieldSegment segment(2);
    bool segmentHasText = false; // blanks included: a segment of blanks alone does not read
    const auto endSegment = [&]() {
        if (!segment.isEmpty()) {
            if (count == values.size()) {
                return false;
            }
            values[count++] = segment.value();
        } else if (segmentHasText && sawSeparator) {
            return false; // blanks between two separators: a segment that reads as nothing
        }
        segment = EntryFieldSegment(2);
        segmentHasText = false;
        return true;
    };
    for (std::size_t index = 0; index < text.size();) {
        const EntryFieldScalar scalar = entryFieldScalarAt(text, index);
        index += scalar.length;
        const char32_t c = scalar.value;
        if (c == U':' || c == U';') {
            if (sawSemicolon || !endSegment()) {
                return std::nullopt;
            }
            sawSeparator = true;
            sawSemicolon = c == U';';
            continue;
        }
        if (c == U'|' || !segment.take(c)) {
            return std::nullopt;
        }
        segmentHasText = true;
    }
    // Blanks after the last separator are the text's own trailing blanks: trimmed, not a segment.
    if (!segment.isEmpty() && !endSegment()) {
        return std::nullopt;
    }
    if (count != values.size()) {
        return std::nullopt;
    }
    return TimecodeValue{
        clampedTo(values[0], componentRange(TimecodeComponent::hours)),
        clampedTo(values[1], componentRange(TimecodeComponent::minutes)),
        clampedTo(values[2], componentRange(TimecodeComponent::seconds)),
        clampedTo(values[3], componentRange(TimecodeComponent::frames)),
        sawSemicolon,
    };
}

std::string TimecodeFieldText::format(int hours, int minutes, int seconds, int frames, bool dropFrame)
{
    return formatTwoDigits(hours) + ":" + formatTwoDigits(minutes) + ":" + formatTwoDigits(seconds)
           + (dropFrame ? ";" : ":") + formatTwoDigits(frames);
}

std::string TimecodeFieldText::format(const TimecodeValue& value)
{
    return format(value.hours, value.minutes, value.seconds, value.frames, value.dropFrame);
}

std::array<std::string, 4> TimecodeFieldText::cellTexts(const TimecodeValue& value)
{
    return {formatTwoDigits(value.hours), formatTwoDigits(value.minutes), formatTwoDigits(value.seconds),
            formatTwoDigits(value.frames)};
}

bool TimecodeFieldText::isPaste(std::string_view cellText)
{
    return cellText.find_first_of(":;") != std::string_view::npos;
}

std::optional<TimecodeValue> TimecodeFieldText::firstReadingTail(std::string_view text)
{
    // A tail that begins with ";" has it as its first and so not its last separator, or as its
    // only one with too few segments around it.
    return firstTailThatReads(text, U":", U";", [](std::string_view tail) { return parse(tail); });
}

// --- Bars and beats -----------------------------------------------------------------------

std::optional<BarsBeatsComponent> barsBeatsComponent(int rawValue)
{
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<BarsBeatsComponent>(rawValue);
}

std::string_view spokenName(BarsBeatsComponent component)
{
    switch (component) {
    case BarsBeatsComponent::bar:
        return "bar";
    case BarsBeatsComponent::beat:
        return "beat";
    case BarsBeatsComponent::ticks:
        return "ticks";
    }
    return {};
}

ComponentRange componentRange(BarsBeatsComponent component)
{
    switch (component) {
    case BarsBeatsComponent::bar:
        return {1, 9999, 1};
    case BarsBeatsComponent::beat:
        return {1, 99, 1};
    case BarsBeatsComponent::ticks:
        break;
    }
    return {0, 959, 0};
}

int digitsKept(BarsBeatsComponent component)
{
    switch (component) {
    case BarsBeatsComponent::bar:
        return 4;
    case BarsBeatsComponent::beat:
        return 2;
    case BarsBeatsComponent::ticks:
        break;
    }
    return 3;
}

double cellWidth(BarsBeatsComponent component)
{
    switch (component) {
    case BarsBeatsComponent::bar:
        return 44;
    case BarsBeatsComponent::beat:
        return 30;
    case BarsBeatsComponent::ticks:
        break;
    }
    return 40;
}

std::optional<BarsBeatsValue> BarsBeatsFieldText::parse(std::string_view text)
{
    // One pass over the segments between "|", each kept even when empty (and then failing).
    std::array<int, 3> values{1, 1, 0};
    std::size_t index = 0;
    EntryFieldSegment segment(digitsKept(BarsBeatsComponent::bar));
    for (std::size_t offset = 0; offset < text.size();) {
        const EntryFieldScalar scalar = entryFieldScalarAt(text, offset);
        offset += scalar.length;
        if (scalar.value == U'|') {
            if (segment.isEmpty() || index + 1 == values.size()) {
                return std::nullopt;
            }
            values[index++] = segment.value();
            segment = EntryFieldSegment(digitsKept(allBarsBeatsComponents[index]));
            continue;
        }
        if (!segment.take(scalar.value)) {
            return std::nullopt;
        }
    }
    if (index == 0 || segment.isEmpty()) {
        return std::nullopt; // no "|" at all, or an empty last segment
    }
    values[index] = segment.value();
    return BarsBeatsValue{
        clampedTo(values[0], componentRange(BarsBeatsComponent::bar)),
        clampedTo(values[1], componentRange(BarsBeatsComponent::beat)),
        clampedTo(values[2], componentRange(BarsBeatsComponent::ticks)),
    };
}

std::string BarsBeatsFieldText::format(int bar, int beat, int ticks)
{
    return std::to_string(bar) + "|" + std::to_string(beat) + "|" + formatThreeDigits(ticks);
}

std::string BarsBeatsFieldText::format(const BarsBeatsValue& value)
{
    return format(value.bar, value.beat, value.ticks);
}

std::array<std::string, 3> BarsBeatsFieldText::cellTexts(const BarsBeatsValue& value)
{
    return {std::to_string(value.bar), std::to_string(value.beat), formatThreeDigits(value.ticks)};
}

bool BarsBeatsFieldText::isPaste(std::string_view cellText)
{
    return std::count(cellText.begin(), cellText.end(), '|') >= 2;
}

std::optional<BarsBeatsValue> BarsBeatsFieldText::firstReadingTail(std::string_view text)
{
    // A tail that begins with "|" has an empty bar.
    return firstTailThatReads(text, U"", U"|", [](std::string_view tail) { return parse(tail); });
}

} // namespace quenda::ui
