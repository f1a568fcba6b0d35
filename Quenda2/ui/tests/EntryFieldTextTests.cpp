/*
 * Checks the reading and writing of timecodes and bars|beats|ticks texts, whole, cell by cell and
 * inside a longer paste. The parsers are compared with slow, literal readings written here, over
 * random texts that are the same on every run, and with tables of chosen edge cases. The paste
 * scan is compared with parsing the tail from every character in turn. A change to either format
 * has to be made in the parser, in the step-by-step reading and in the tables together, or they
 * stop agreeing.
 */
#include <Quenda2/ui/EntryFieldText.h>

#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using quenda::ui::BarsBeatsComponent;
using quenda::ui::BarsBeatsFieldText;
using quenda::ui::BarsBeatsValue;
using quenda::ui::TimecodeComponent;
using quenda::ui::TimecodeFieldText;
using quenda::ui::TimecodeValue;

// Turns a reading into text, so that a failed comparison shows a timecode or the word nothing. No
// formatted value can be mistaken for that word.
std::string entryTextPrinted(const std::optional<TimecodeValue>& value)
{
    return value ? TimecodeFieldText::format(*value) : std::string("nothing");
}

std::string entryTextPrinted(const std::optional<BarsBeatsValue>& value)
{
    return value ? BarsBeatsFieldText::format(*value) : std::string("nothing");
}

// The reading of a timecode step by step, as the format is told: trim, check the separators,
// split, trim the segments, count and read them. The one-pass parser must agree with it.
std::optional<TimecodeValue> timecodeReadStepByStep(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    // The bar sign belongs to the other format, so one anywhere refuses the text before anything
    // is split.
    if (trimmed.empty() || trimmed.find('|') != std::string::npos) {
        return std::nullopt;
    }
    // The separators are collected in order, without the digits, because the drop-frame rule is
    // about their sequence. A ';' counts when it is the last separator and the sole one:
    // \"01;02:03:04\" gives \";::\", whose last is ':', so the expected count is 0, the found
    // count 1, and the text is refused.
    std::string separators;
    std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(separators),
                 [](char c) { return c == ':' || c == ';'; });
    const bool dropFrame = !separators.empty() && separators.back() == ';';
    if (std::count(separators.begin(), separators.end(), ';') != (dropFrame ? 1 : 0)) {
        return std::nullopt;
    }
    std::vector<std::int64_t> values;
    // Starting with one empty segment keeps back() valid before the first separator.
    std::vector<std::string> segments{""};
    for (const char c : trimmed) {
        if (c == ':' || c == ';') {
            segments.emplace_back();
        } else {
            segments.back() += c;
        }
    }
    // Empty segments go before any segment is trimmed, and that order is a rule of the format.
    // \"01::02:03:04\" loses its empty segment and reads, while in \"01: :02:03:04\" the blank one
    // stays, trims to nothing and is refused by parseDigits.
    std::erase(segments, std::string());
    for (const std::string& segment : segments) {
        const std::string trimmedSegment = sk::text::trimmingWhitespace(segment);
        const std::optional<std::int64_t> value = quenda::ui::parseDigits(trimmedSegment);
        // The length of the text counts, not its value, so \"000\" is refused although it is zero.
        // This also bounds every value to 99, which makes the later casts to int lossless.
        if (!value || trimmedSegment.size() > 2) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    if (values.size() != 4) {
        return std::nullopt;
    }
    // Minutes and seconds are lowered to 59, while hours and frames keep up to 99: \"99:99:99:99\"
    // reads as 99, 59, 59, 99. An out-of-range pair of digits is thus corrected, not refused.
    return TimecodeValue{static_cast<int>(values[0]), static_cast<int>(std::min<std::int64_t>(values[1], 59)),
                         static_cast<int>(std::min<std::int64_t>(values[2], 59)), static_cast<int>(values[3]),
                         dropFrame};
}

// The same literal reading for bars, beats and ticks. Unlike the timecode's, empty segments are
// kept and count, so \"1||000\" fails on its middle segment instead of reading as two numbers.
std::optional<BarsBeatsValue> barsBeatsReadStepByStep(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.empty() || trimmed.find('|') == std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string> segments{""};
    for (const char c : trimmed) {
        if (c == '|') {
            segments.emplace_back();
        } else {
            segments.back() += c;
        }
    }
    // At most three segments get through, which also keeps the index into the length table below
    // within its three entries.
    if (segments.size() < 2 || segments.size() > 3) {
        return std::nullopt;
    }
    // Longest digit count by position: bar 4, beat 2, ticks 3. \"12345|1|000\" is therefore
    // refused, not lowered to 9999.
    const std::size_t longest[] = {4, 2, 3};
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string segment = sk::text::trimmingWhitespace(segments[i]);
        const std::optional<std::int64_t> value = quenda::ui::parseDigits(segment);
        if (!value || segment.size() > longest[i]) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    // Ticks may be left out: \"4|2\" gives two values and the third is filled with 0.
    values.resize(3, 0);
    // Bars and beats count from 1 and ticks stop at 959, so \"0|0|000\" becomes 1, 1, 0 and
    // \"9999|99|999\" ends in 959. The other limits already follow from the digit counts.
    return BarsBeatsValue{static_cast<int>(std::max<std::int64_t>(values[0], 1)),
                          static_cast<int>(std::max<std::int64_t>(values[1], 1)),
                          static_cast<int>(std::min<std::int64_t>(values[2], 959))};
}

// Random texts over the characters that matter to both formats.
std::vector<std::string> entryTextSamples(unsigned seed, int count)
{
    // The entries are strings because the wide blank takes three bytes in UTF-8. The line break is
    // there because, unlike the blanks, it must not be trimmed.
    const std::vector<std::string> alphabet = {"0", "1", "5", "9", ":", ";", "|", " ", "\t", "a", "\u3000", "\n"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<std::string> samples;
    for (int i = 0; i < count; ++i) {
        std::string text;
        // Between 0 and 15 entries: the empty text is included, and there is room for a full
        // reading, as \"1:2:3:4\" needs seven.
        const int length = static_cast<int>(random() % 16);
        for (int j = 0; j < length; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        samples.push_back(text);
    }
    return samples;
}

TEST(EntryFieldText, ParsingAgreesWithTheStepByStepReadingOnRandomTexts)
{
    for (const std::string& text : entryTextSamples(99, 40000)) {
        // An assertion that ends the test at the first mismatch, so one broken rule doesn't print
        // thousands of failures.
        ASSERT_EQ(entryTextPrinted(TimecodeFieldText::parse(text)), entryTextPrinted(timecodeReadStepByStep(text)))
            << '"' << text << '"';
        ASSERT_EQ(entryTextPrinted(BarsBeatsFieldText::parse(text)), entryTextPrinted(barsBeatsReadStepByStep(text)))
            << '"' << text << '"';
    }
}

TEST(EntryFieldText, APasteScanAgreesWithTryingEveryPosition)
{
    for (const std::string& text : entryTextSamples(7, 40000)) {
        // Both results start as none and are set at most once, so the earliest position whose tail
        // reads wins. An empty text skips the loop and leaves both none.
        std::optional<TimecodeValue> timecode;
        std::optional<BarsBeatsValue> bars;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character. The wide blank is E3 80 80:
            // its first byte is tried as a start and the other two are skipped, so no tail begins
            // in the middle of a character.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
                continue; // inside a character
            }
            if (!timecode) {
                timecode = TimecodeFieldText::parse(text.substr(i));
            }
            if (!bars) {
                bars = BarsBeatsFieldText::parse(text.substr(i));
            }
        }
        ASSERT_EQ(TimecodeFieldText::firstReadingTail(text), timecode) << '"' << text << '"';
        ASSERT_EQ(BarsBeatsFieldText::firstReadingTail(text), bars) << '"' << text << '"';
    }
}

TEST(EntryFieldText, ParseDigitsReadsOnlyWholeAsciiDigitTextsInSixtyFourBits)
{
    const std::optional<std::int64_t> none;
    // Optionals are compared, so a text that reads as 0 stays distinct from one that doesn't read.
    // The largest 64-bit number is accepted and the next one up is refused, neither wrapped nor
    // lowered.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},
        {"007", 7},
        {"75", 75},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", none},
        {"99999999999999999999999", none},
        {"", none},
        {"-1", none},
        {"+1", none},
        {" 1", none},
        {"1 ", none},
        {"1a", none},
        {"1e3", none},
        {"inf", none},
        {"nan", none},
        {"0x10", none},
        {"1.5", none},
        {"\u0663", none},       // Arabic-Indic three
        {"\uFF11\uFF12", none}, // full-width 12
        {"\u00B9", none},       // superscript one
        {"\u00BD", none},       // one half
        {"\u216B", none},       // Roman numeral twelve
        {"1\u0301", none},      // a digit with a combining mark
        {"\xff", none},         // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::ui::parseDigits(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(EntryFieldText, ACellValueIsClampedAndAnEmptyOrUnreadableCellTakesTheEmptyValue)
{
    const quenda::ui::ComponentRange minutes = quenda::ui::componentRange(TimecodeComponent::minutes);
    const quenda::ui::ComponentRange bar = quenda::ui::componentRange(BarsBeatsComponent::bar);
    const quenda::ui::ComponentRange ticks = quenda::ui::componentRange(BarsBeatsComponent::ticks);
    // A cell is more lenient than parseDigits: it yields a number for whatever is in it. Digits
    // past 64 bits, which parseDigits refuses, still give the top of the range, while an empty or
    // unreadable cell gives the range's empty value. For a bar that value is 1, and a typed 0 is
    // raised to 1 as well.
    const struct {
        const char* cell;
        quenda::ui::ComponentRange range;
        int value;
    } cases[] = {
        {"", minutes, 0},
        {"5", minutes, 5},
        {"75", minutes, 59},
        {"012", minutes, 12},
        {"000000000000000000000000000059", minutes, 59},
        {"99999999999999999999999", minutes, 59}, // past 64 bits: still the top, never 0
        {"", bar, 1},
        {"0", bar, 1},
        {"12345", bar, 9999},
        {"99999999999999999999999", bar, 9999},
        {"", ticks, 0},
        {"960", ticks, 959},
        {"x", minutes, 0},
        {"\u0663", bar, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::ui::cellValue(c.cell, c.range), c.value) << '"' << c.cell << '"';
    }
}

TEST(EntryFieldText, ComponentsHaveTheirRawValuesNamesAndRanges)
{
    // Raw numbers outside the enumeration must give none. The zeros in those rows are fillers, as
    // the checks behind the test for a component skip them.
    const struct {
        int raw;
        std::optional<TimecodeComponent> component;
        const char* name;
        int lowest, highest;
    } timecode[] = {
        {0, TimecodeComponent::hours, "hours", 0, 99},
        {1, TimecodeComponent::minutes, "minutes", 0, 59},
        {2, TimecodeComponent::seconds, "seconds", 0, 59},
        {3, TimecodeComponent::frames, "frames", 0, 99},
        {4, std::nullopt, "", 0, 0},
        {-1, std::nullopt, "", 0, 0},
    };
    for (const auto& c : timecode) {
        ASSERT_EQ(quenda::ui::timecodeComponent(c.raw), c.component) << c.raw;
        if (c.component) {
            EXPECT_EQ(quenda::ui::spokenName(*c.component), c.name);
            EXPECT_EQ(quenda::ui::componentRange(*c.component).lowest, c.lowest);
            EXPECT_EQ(quenda::ui::componentRange(*c.component).highest, c.highest);
            EXPECT_EQ(quenda::ui::componentRange(*c.component).emptyValue, 0);
        }
    }
    // The digits kept for a cell, 4, 2 and 3, equal the longest segments the parser takes, so a
    // full cell can still be read back as part of a text. Bar and beat are empty at 1, their
    // lowest value, and ticks at 0.
    const struct {
        int raw;
        std::optional<BarsBeatsComponent> component;
        const char* name;
        int lowest, highest, empty, digits;
        double width;
    } bars[] = {
        {0, BarsBeatsComponent::bar, "bar", 1, 9999, 1, 4, 44},
        {1, BarsBeatsComponent::beat, "beat", 1, 99, 1, 2, 30},
        {2, BarsBeatsComponent::ticks, "ticks", 0, 959, 0, 3, 40},
        {3, std::nullopt, "", 0, 0, 0, 0, 0},
        {-1, std::nullopt, "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : bars) {
        ASSERT_EQ(quenda::ui::barsBeatsComponent(c.raw), c.component) << c.raw;
        if (c.component) {
            const quenda::ui::ComponentRange range = quenda::ui::componentRange(*c.component);
            EXPECT_EQ(quenda::ui::spokenName(*c.component), c.name);
            EXPECT_EQ(range.lowest, c.lowest);
            EXPECT_EQ(range.highest, c.highest);
            EXPECT_EQ(range.emptyValue, c.empty);
            EXPECT_EQ(quenda::ui::digitsKept(*c.component), c.digits);
            EXPECT_EQ(quenda::ui::cellWidth(*c.component), c.width);
        }
    }
}

TEST(EntryFieldText, TimecodeParseReadsTheFormatAndRefusesEverythingElse)
{
    const std::optional<TimecodeValue> none;
    // The case with the stray byte is written as two literals, because a hex escape takes in every
    // hex digit after it: joined, \"\\xff01\" would be one oversized escape instead of a byte
    // followed by 01.
    const struct {
        const char* text;
        std::optional<TimecodeValue> value;
    } cases[] = {
        {"01:02:03:04", TimecodeValue{1, 2, 3, 4, false}},
        {"01:02:03;04", TimecodeValue{1, 2, 3, 4, true}},
        {"00:00:00:00", TimecodeValue{0, 0, 0, 0, false}},
        {"1:2:3:4", TimecodeValue{1, 2, 3, 4, false}},
        {" 01:02:03:04 ", TimecodeValue{1, 2, 3, 4, false}},
        {"\t01:02:03:04\t", TimecodeValue{1, 2, 3, 4, false}},
        {"\u00A001:02:03:04\u3000", TimecodeValue{1, 2, 3, 4, false}}, // blanks of other widths
        {"01 : 02 :03: 04", TimecodeValue{1, 2, 3, 4, false}},
        {"01::02:03:04", TimecodeValue{1, 2, 3, 4, false}}, // empty segments are left out
        {":01:02:03:04:", TimecodeValue{1, 2, 3, 4, false}},
        {"  :01:02:03:04", TimecodeValue{1, 2, 3, 4, false}},
        {"01:02:03:04;", TimecodeValue{1, 2, 3, 4, true}}, // ";" last and only once
        {"01:02:03::;04", TimecodeValue{1, 2, 3, 4, true}},
        {"99:99:99:99", TimecodeValue{99, 59, 59, 99, false}},
        {"00:60:60:00", TimecodeValue{0, 59, 59, 0, false}},
        // ";" anywhere but last, or twice
        {"01;02:03:04", none},
        {"01:02;03;04", none},
        {"01;02;03;04", none},
        {"01:02:03;;04", none},
        {";01:02:03:04", none},
        // segments: too many, too few, too long, blank, not ASCII digits
        {"01:02:03", none},
        {"01:02:03:04:05", none},
        {"100:00:00:00", none},
        {"00:00:00:000", none},
        {"01: :02:03:04", none},
        {"0 1:02:03:04", none},
        {"+1:02:03:04", none},
        {"-1:02:03:04", none},
        {"\u0661:02:03:04", none},
        {"\uFF10\uFF11:02:03:04", none},
        {"\u00B9:02:03:04", none},
        {"01:02:03:\u00BD", none},
        {"inf:nan:1e3:04", none},
        {"1.5:02:03:04", none},
        {"01:02:03:04\u200B", none}, // a zero-width space is no blank
        {"\xff"
         "01:02:03:04",
         none},
        {"01:02:03:04\xe2\x82", none}, // a cut UTF-8 sequence
        // line breaks are not trimmed; other separators are refused
        {"01:02:03:04\n", none},
        {"\n01:02:03:04", none},
        {"01:02:03:04|", none},
        {"1|1|000", none},
        {"01.02.03.04", none},
        {"", none},
        {" \t ", none},
        {":::", none},
        {";", none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryTextPrinted(TimecodeFieldText::parse(c.text)), entryTextPrinted(c.value))
            << '"' << c.text << '"';
    }
}

TEST(EntryFieldText, BarsBeatsParseReadsTheFormatAndRefusesEverythingElse)
{
    const std::optional<BarsBeatsValue> none;
    // Next to the timecode table, this one shows where the formats differ: empty segments are
    // refused here, and a missing last number is allowed, though \"1|1|\" with its sign and no
    // digits is not.
    const struct {
        const char* text;
        std::optional<BarsBeatsValue> value;
    } cases[] = {
        {"1|1|000", BarsBeatsValue{1, 1, 0}},
        {"12|3|480", BarsBeatsValue{12, 3, 480}},
        {"1|1", BarsBeatsValue{1, 1, 0}},
        {"0|0|000", BarsBeatsValue{1, 1, 0}},
        {"9999|99|959", BarsBeatsValue{9999, 99, 959}},
        {"9999|99|999", BarsBeatsValue{9999, 99, 959}},
        {"0001|01|001", BarsBeatsValue{1, 1, 1}},
        {" 4 | 2 | 7 ", BarsBeatsValue{4, 2, 7}},
        {"\t4|2\t", BarsBeatsValue{4, 2, 0}},
        {"12345|1|000", none},
        {"1|100|0", none},
        {"1|1|1000", none},
        {"1||000", none}, // empty segments count here
        {"|1|000", none},
        {"1|1|", none},
        {"1| |000", none},
        {"1|1|000|", none},
        {"1|1|000|0", none},
        {"1", none},
        {"", none},
        {"  ", none},
        {"|", none},
        {"1:1:000", none},
        {"01:02:03:04", none},
        {"1 2|1|000", none},
        {"1|-1|000", none},
        {"1|+1|000", none},
        {"1|1|0\u0663", none},
        {"1|\u00BD", none},
        {"\uFF11|1|000", none},
        {"1|1|000\n", none},
        {"inf|nan|0", none},
        {"1e3|1|0", none},
        {"\xff|1|0", none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryTextPrinted(BarsBeatsFieldText::parse(c.text)), entryTextPrinted(c.value))
            << '"' << c.text << '"';
    }
}

TEST(EntryFieldText, FormatsAndCellTextsAreCanonical)
{
    EXPECT_EQ(TimecodeFieldText::format(1, 2, 3, 4, false), "01:02:03:04");
    EXPECT_EQ(TimecodeFieldText::format(1, 2, 3, 4, true), "01:02:03;04");
    EXPECT_EQ(TimecodeFieldText::format(0, 0, 0, 0, false), "00:00:00:00");
    EXPECT_EQ(TimecodeFieldText::format(99, 59, 59, 99, true), "99:59:59;99");
    // The cells carry padded numbers and no separator, so the drop-frame flag set here leaves no
    // trace in them.
    EXPECT_EQ(TimecodeFieldText::cellTexts({1, 22, 3, 0, true}), (std::array<std::string, 4>{"01", "22", "03", "00"}));
    EXPECT_EQ(BarsBeatsFieldText::format(1, 1, 0), "1|1|000");
    EXPECT_EQ(BarsBeatsFieldText::format(12, 3, 480), "12|3|480");
    EXPECT_EQ(BarsBeatsFieldText::format(9999, 99, 7), "9999|99|007");
    // Bar and beat are written without padding and ticks with three digits: 48 becomes 048.
    EXPECT_EQ(BarsBeatsFieldText::cellTexts({12, 3, 48}), (std::array<std::string, 3>{"12", "3", "048"}));
}

TEST(EntryFieldText, EveryValueInRangeSurvivesFormatThenParse)
{
    // The values lie inside the parser's limits, including their ends such as 59 and 99, so no
    // clamping happens and equality can be demanded. Both drop-frame states are tried because the
    // flag survives solely through the last separator.
    for (const int hours : {0, 1, 9, 10, 42, 99}) {
        for (const int minutes : {0, 5, 30, 59}) {
            for (const int seconds : {0, 7, 59}) {
                for (const int frames : {0, 1, 29, 59, 99}) {
                    for (const bool dropFrame : {false, true}) {
                        const TimecodeValue value{hours, minutes, seconds, frames, dropFrame};
                        EXPECT_EQ(TimecodeFieldText::parse(TimecodeFieldText::format(value)), value)
                            << TimecodeFieldText::format(value);
                    }
                }
            }
        }
    }
    for (const int bar : {1, 2, 10, 999, 1000, 9999}) {
        for (const int beat : {1, 4, 10, 99}) {
            for (const int ticks : {0, 1, 10, 480, 959}) {
                const BarsBeatsValue value{bar, beat, ticks};
                EXPECT_EQ(BarsBeatsFieldText::parse(BarsBeatsFieldText::format(value)), value)
                    << BarsBeatsFieldText::format(value);
            }
        }
    }
}

TEST(EntryFieldText, APasteReadsFromTheFirstCharacterWhoseTailReads)
{
    const std::optional<TimecodeValue> none;
    // The scan drops characters from the front until the rest reads as a whole. In
    // \"1210:00:00;00\" the tails starting with 1210 and 210 are too long, and the one starting
    // with 10 reads. Text behind a timecode can't be dropped, so \"01:02:03:04 end\" gives none.
    const struct {
        std::string text;
        std::optional<TimecodeValue> value;
    } timecode[] = {
        {"10:00:00;00", TimecodeValue{10, 0, 0, 0, true}},
        {"1210:00:00;00", TimecodeValue{10, 0, 0, 0, true}},
        {"x10:00:00:00", TimecodeValue{10, 0, 0, 0, false}},
        {"1:2:3:4:5", TimecodeValue{2, 3, 4, 5, false}},
        {"at 01:02:03:04", TimecodeValue{1, 2, 3, 4, false}},
        {"01;02;03:04:05:06", TimecodeValue{3, 4, 5, 6, false}},
        {"1 :   :02:03:04:05", TimecodeValue{2, 3, 4, 5, false}},
        {"01:02:03:04 end", none},
        {"12:34", none},
        {":::", none},
        {";;;;", none},
        {"", none},
        // long pastes still give an answer, and quickly
        {std::string(100000, '0') + "1:02:03:04", TimecodeValue{1, 2, 3, 4, false}},
        {std::string(100000, ':') + "1:02:03:04", TimecodeValue{1, 2, 3, 4, false}},
        {"1" + std::string(100000, ' ') + "02:03:04:05", TimecodeValue{2, 3, 4, 5, false}},
        {[] {
             // Fifty thousand segments, of which the last four read: earlier tails have too many,
             // and the empty segment behind the final ':' is left out.
             std::string text;
             for (int i = 0; i < 50000; ++i) {
                 text += "1:";
             }
             return text;
         }(),
         TimecodeValue{1, 1, 1, 1, false}},
        {[] {
             std::string text;
             for (int i = 0; i < 50000; ++i) {
                 // The same length with ';' has no reading at all, since a tail with four numbers
                 // holds more than one ';'. The scan has to reach the end to know that.
                 text += "1;";
             }
             return text;
         }(),
         none},
    };
    for (const auto& c : timecode) {
        // The message is cut to 40 characters, as some texts are over 100000 long.
        EXPECT_EQ(TimecodeFieldText::firstReadingTail(c.text), c.value) << '"' << c.text.substr(0, 40) << '"';
    }
    const std::optional<BarsBeatsValue> noPosition;
    // With five digits in front, \"12345|3|480\" reads from its second character, giving bar 2345.
    // Leading signs in \"||1|2\" are passed one by one, because an empty first segment is refused.
    const struct {
        std::string text;
        std::optional<BarsBeatsValue> value;
    } bars[] = {
        {"12|3|480", BarsBeatsValue{12, 3, 480}},
        {"412|3|480", BarsBeatsValue{412, 3, 480}},
        {"12345|3|480", BarsBeatsValue{2345, 3, 480}},
        {"||1|2", BarsBeatsValue{1, 2, 0}},
        {"x|y|z", noPosition},
        {"1|2|3|4", BarsBeatsValue{2, 3, 4}},
        {std::string(100000, '|') + "1|2", BarsBeatsValue{1, 2, 0}},
    };
    for (const auto& c : bars) {
        EXPECT_EQ(BarsBeatsFieldText::firstReadingTail(c.text), c.value) << '"' << c.text.substr(0, 40) << '"';
    }
}

TEST(EntryFieldText, PastesAreRecognisedByTheirSeparators)
{
    EXPECT_TRUE(TimecodeFieldText::isPaste("1:"));
    EXPECT_TRUE(TimecodeFieldText::isPaste(";"));
    EXPECT_FALSE(TimecodeFieldText::isPaste("12"));
    EXPECT_FALSE(TimecodeFieldText::isPaste("1|2"));
    EXPECT_TRUE(BarsBeatsFieldText::isPaste("1|2|3"));
    EXPECT_TRUE(BarsBeatsFieldText::isPaste("||"));
    // One ':' or ';' is enough for a timecode paste, but a number followed by a single bar sign is
    // not yet a bars and beats paste.
    EXPECT_FALSE(BarsBeatsFieldText::isPaste("4|"));
    EXPECT_FALSE(BarsBeatsFieldText::isPaste("1:2:3"));
}

} // namespace
