/*
 * Pins which timeline texts secondsFromTimelineText turns into seconds and which it refuses with
 * nullopt: clock texts with a decimal fraction, and whole sample counts when a rate is given.
 */
#include <Quenda2/model/TimelineText.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

TEST(TimelineText, ReadsMinSecsAndSamplesAndNothingElse)
{
    const std::optional<std::int64_t> none;
    // Clock fields add up in base 60: "1:02:03.250" is 3600 + 120 + 3.25 = 3723.25. A bare sample
    // count is divided by the rate, 96000 / 48000 = 2.0, so a missing, zero or negative rate gives
    // nothing. A leading minus is refused, but one in a later field is subtracted: "1:-2.5" is 60
    // - 2.5 = 57.5.
    const struct {
        const char* text;
        std::optional<std::int64_t> rate;
        std::optional<double> seconds;
    } cases[] = {
        {"1:23.5", none, 83.5},
        {"1:02:03.250", none, 3723.25},
        {"0:00.000", none, 0.0},
        {"  1:23.5\n", 48000, 83.5},
        {"96000", 48000, 2.0},
        {"96000", none, std::nullopt},
        {"96000", 0, std::nullopt},
        {"96000", -48000, std::nullopt},
        {"83.5", none, std::nullopt},
        {"1:23", none, std::nullopt},
        {"01:00:00:00", 48000, std::nullopt},
        {"1|1|000", 48000, std::nullopt},
        {"12+08.5", 48000, std::nullopt},
        {"00:59:59;29.0", 48000, std::nullopt},
        {"-1:23.5", none, std::nullopt},
        {"  -96000", 48000, std::nullopt},
        {"1::2.0", none, std::nullopt},
        {"1:2:3:4.0", none, std::nullopt},
        {"1: 2.0", none, std::nullopt},
        {"1:2.0s", none, std::nullopt},
        {":2.5", none, std::nullopt},
        {"", 48000, std::nullopt},
        {" \t ", 48000, std::nullopt},
        {"\u0663\u0664", 48000, std::nullopt}, // numeric, but not in the C locale's digits
        {"nan:1.0", none, std::nullopt},
        {"inf:1.0", none, std::nullopt},
        {"0x1p4:1.0", none, std::nullopt}, // decimal only: no hexadecimal
        {"1:0x1.8", none, std::nullopt},
        {"1e1:1.5", none, 601.5},
        {"1:+2.5", none, std::nullopt}, // a "+" anywhere is another format
        {"1:-2.5", none, 57.5},
        {"1:1.0e999", none, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> seconds = quenda::secondsFromTimelineText(c.text, c.rate);
        // The comparison is exact, without tolerance, and an absent result equals only an absent
        // expectation.
        EXPECT_EQ(seconds, c.seconds) << '"' << c.text << '"';
    }
}

} // namespace
