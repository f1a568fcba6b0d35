// The spot position's two written forms: reading them, converting to seconds at a tempo, and
// rewriting a position in either form; tempos that make the maths meaningless give nothing.
#include <Quenda2/importmodel/SpotPosition.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace quenda;
using namespace quenda::SpotPosition;

// Builds a tempo from bare numbers without checking them, so the tables below can also hand in 0
// bpm, a NaN, 4/0 or 4/-1.
ve::Tempo tempo(double bpm, int beats, int noteValue)
{
    ve::Tempo t;
    t.bpm = bpm;
    t.signature = ve::TimeSignature::unnormalized(beats, noteValue);
    return t;
}

// One typed text with the result expected from each parser; an empty optional means that parser
// must refuse the text.
struct Reading {
    const char* text;
    std::optional<MinSecs> minSecs;
    std::optional<BarsBeats> barsBeats; // in 4/4
};

class SpotPositionReading : public testing::TestWithParam<Reading> {};

// Every row goes through both parsers, so a row also proves that a text in one form is refused by
// the other.
TEST_P(SpotPositionReading, ReadsEachFormOrNeither)
{
    EXPECT_EQ(parseMinSecs(GetParam().text), GetParam().minSecs);
    // The 4 is the number of beats in a bar, and it caps the beat: "3|9" reads as bar 3, beat 4.
    EXPECT_EQ(parseBarsBeats(GetParam().text, 4), GetParam().barsBeats);
}

// Too large a part is cut to its limit and never carried: "75" is 59 seconds, not 1:15, and 600
// ticks become 479. Digits after the point are a decimal fraction, so ".5" is 500 ms, ".05" is 50
// ms and ".1239" loses its fourth digit. Bars and beats count from 1, so a 0 in either is refused,
// while missing ticks read as 0.
INSTANTIATE_TEST_SUITE_P(Table, SpotPositionReading,
                         testing::Values(Reading{"0:02.000", MinSecs{0, 2, 0}, std::nullopt},
                                         Reading{"1:2.5", MinSecs{1, 2, 500}, std::nullopt},
                                         Reading{"1:02.05", MinSecs{1, 2, 50}, std::nullopt},
                                         Reading{"75", MinSecs{0, 59, 0}, std::nullopt},
                                         Reading{"1.5", MinSecs{0, 1, 500}, std::nullopt},
                                         Reading{" 0:01.1239\t", MinSecs{0, 1, 123}, std::nullopt},
                                         Reading{"1;02", std::nullopt, std::nullopt},
                                         Reading{"1:2:3", std::nullopt, std::nullopt},
                                         Reading{"", std::nullopt, std::nullopt},
                                         Reading{"1|0", std::nullopt, std::nullopt},
                                         Reading{"0|1", std::nullopt, std::nullopt},
                                         Reading{"3|9", std::nullopt, BarsBeats{3, 4, 0}},
                                         Reading{"2|1|600", std::nullopt, BarsBeats{2, 1, 479}},
                                         Reading{" 2 | 1 | 000 ", std::nullopt, BarsBeats{2, 1, 0}},
                                         Reading{"2|1|x", std::nullopt, std::nullopt},
                                         Reading{"1|2|3|4", std::nullopt, std::nullopt}));

struct Conversion {
    const char* text;
    SpotPositionFormat target;
    ve::Tempo tempo;
    const char* expected;
};

class SpotPositionConversion : public testing::TestWithParam<Conversion> {};

TEST_P(SpotPositionConversion, RewritesInTheTargetForm)
{
    EXPECT_EQ(normalisedPosition(GetParam().text, GetParam().target, GetParam().tempo), GetParam().expected);
}

// At 120 bpm in 4/4 a bar lasts 4 x 0.5 = 2 seconds, so bar 2 starts at 0:02.000. In 6/8 a beat
// lasts 0.25 s: 240 ticks read as half a beat, giving 0.25 + 0.125 = 0.375, while the same 0.125 s
// is written as 120 ticks, so the two 6/8 rows are not inverses. Unreadable text becomes zero, but
// blank text becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SpotPositionConversion,
    testing::Values(Conversion{"0:02.000", SpotPositionFormat::barsBeats, tempo(120, 4, 4), "2|1|000"},
                    Conversion{"2|1|000", SpotPositionFormat::minSecs, tempo(120, 4, 4), "0:02.000"},
                    Conversion{"1|2|240", SpotPositionFormat::minSecs, tempo(120, 6, 8), "0:00.375"},
                    Conversion{"0:00.375", SpotPositionFormat::barsBeats, tempo(120, 6, 8), "1|2|120"},
                    Conversion{"1;02", SpotPositionFormat::minSecs, tempo(120, 4, 4), "0:00.000"},
                    Conversion{"  \t", SpotPositionFormat::barsBeats, tempo(120, 4, 4), ""},
                    Conversion{"", SpotPositionFormat::minSecs, tempo(120, 4, 4), ""},
                    // Tempos that would divide by zero leave the text as typed.
                    Conversion{"2|1|000", SpotPositionFormat::minSecs, tempo(0, 4, 4), "2|1|000"},
                    Conversion{"0:02.000", SpotPositionFormat::barsBeats, tempo(-5, 4, 4), "0:02.000"},
                    Conversion{"0:02.000", SpotPositionFormat::barsBeats,
                               tempo(std::numeric_limits<double>::quiet_NaN(), 4, 4), "0:02.000"},
                    Conversion{"2|1|000", SpotPositionFormat::minSecs, tempo(120, 4, 0), "2|1|000"},
                    Conversion{"2|1|000", SpotPositionFormat::minSecs, tempo(120, 4, 3840), "2|1|000"},
                    Conversion{"2|1|000", SpotPositionFormat::minSecs, tempo(120, 0, 4), "2|1|000"}));

TEST(SpotPosition, SecondsFromEitherFormAndNoneAtAMeaninglessTempo)
{
    EXPECT_EQ(positionSeconds("1|1|000", tempo(120, 4, 4)), 0.0);
    EXPECT_EQ(positionSeconds("0:00.000", tempo(120, 4, 4)), 0.0);
    // Three beats of one second fill the first bar, so bar 2 starts at 3.0; the ticks may be left
    // out.
    EXPECT_EQ(positionSeconds("2|1", tempo(60, 3, 4)), 3.0);
    EXPECT_EQ(positionSeconds("1:02.500", tempo(120, 4, 4)), 62.5);
    // Unreadable text gives no seconds here, unlike normalisedPosition, which writes it as zero.
    EXPECT_EQ(positionSeconds("abc", tempo(120, 4, 4)), std::nullopt);
    EXPECT_EQ(positionSeconds("2|1|000", tempo(0, 4, 4)), std::nullopt);
    // Minutes and seconds need no tempo to be converted, yet a meaningless signature still refuses
    // them.
    EXPECT_EQ(positionSeconds("0:02.000", tempo(120, 4, -1)), std::nullopt);
}

TEST(SpotPosition, MinutesStopAt999WhileTheRestKeepsCounting)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(minutesSecondsMillis(-3), (MinSecs{0, 0, 0}));
    // The 234.5 ms left over are rounded up to 235, whereas parsing typed text drops the extra
    // digits.
    EXPECT_EQ(minutesSecondsMillis(61.2345), (MinSecs{1, 1, 235}));
    // This is 1000 minutes and 5.5 seconds: the minutes are held at 999 and the remainder is kept
    // as it is.
    EXPECT_EQ(minutesSecondsMillis(1000 * 60 + 5.5), (MinSecs{999, 5, 500}));
}

TEST(SpotPosition, FormatsAreBuiltOnlyFromTheirExactNames)
{
    EXPECT_EQ(spotPositionFormatFromRaw("Bars|Beats"), SpotPositionFormat::barsBeats);
    EXPECT_EQ(spotPositionFormatFromRaw("Min:Secs"), SpotPositionFormat::minSecs);
    // The lookup is case-sensitive, so a name that differs only in its capitals gives nothing.
    EXPECT_EQ(spotPositionFormatFromRaw("min:secs"), std::nullopt);
}

} // namespace
