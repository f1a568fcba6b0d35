/*
 * Checks how a session's start and end are read from a text report, and how time strings in
 * several formats are ordered. The start has to come from the report, while a missing end line is
 * replaced by the latest clip end, and an error tells which bound could not be found. For
 * ordering, a string is first classified by its characters and then, where possible, given a
 * numeric key that is compared only with keys of the same kind.
 */
#include <Quenda2/model/SessionTimelineBounds.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using quenda::SessionTimelineBounds;
using quenda::SessionTimelineBoundsError;
using quenda::TimeStringOrder;
using Kind = TimeStringOrder::Kind;
using ptk::SessionClipImport;
using ptk::SessionTrackImport;

// The clips start at 0, so a duration is also the clip's end, and a negative value gives an end
// before 0.
std::vector<SessionTrackImport> clipsEndingAt(std::vector<double> ends)
{
    SessionTrackImport track{.name = "T"};
    for (double end : ends) {
        track.clips.push_back(SessionClipImport{.startTime = 0, .duration = end});
    }
    return {track};
}

// Labels match regardless of letter case, spacing and punctuation, and the value is what follows
// the first colon after the label. Blanks and tabs are trimmed from the value, but a carriage
// return stays, so a report with \r\n line ends yields "01:00:00:00\r".
TEST(SessionTimelineBounds, ReadsBothBoundsFromTheReport)
{
    const struct {
        const char* what;
        const char* report;
        SessionTimelineBounds bounds;
    } cases[] = {
        {"plain",
         "SESSION NAME:\tSong\nSESSION START TIMECODE:\t00:59:58:00\nSESSION END TIMECODE:\t01:03:00:00\n",
         {"00:59:58:00", "01:03:00:00"}},
        {"labels in another case, spacing and punctuation",
         "Session-Start  Timecode :  01:00:00:00 \n\nsession_end.timecode:\t01:02:00:00\t\n",
         {"01:00:00:00", "01:02:00:00"}},
        {"the first matching line wins",
         "SESSION START TIMECODE: 1\nSESSION START TIMECODE: 2\nSESSION END TIMECODE: 3",
         {"1", "3"}},
        {"lines without a colon are passed over",
         "SESSION START TIMECODE 9\nSESSION START TIMECODE:\t00:00:00:00\n"
         "SESSION END TIMECODE:\t00:10:00:00",
         {"00:00:00:00", "00:10:00:00"}},
        {"a value keeps its colons and a carriage return",
         "SESSION START TIMECODE: 01:00:00:00\r\nSESSION END TIMECODE: 01:00:10:00",
         {"01:00:00:00\r", "01:00:10:00"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SessionTimelineBounds::parse(c.report, {}), c.bounds) << c.what;
    }
}

// The time is rounded to whole milliseconds before it is split into minutes and seconds. That is
// why 59.9996 gives "1:00.000" and not "0:60.000". Minutes are not carried into hours: 3723.25 is
// 62 * 60 + 3.25, so "62:03.250". Ends that are not numbers are passed over, and 1e300 is held to
// the largest 64-bit count of milliseconds.
TEST(SessionTimelineBounds, WithoutAnEndLineTheLastClipEndIsWrittenInMinutesAndSeconds)
{
    const char* report = "SESSION START TIMECODE:\t00:00:00:00\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> ends;
        const char* end;
    } cases[] = {
        {{10.0, 83.4567}, "1:23.457"}, {{0.0005}, "0:00.001"},   {{59.9996}, "1:00.000"},
        {{3723.25}, "62:03.250"},      {{nan, 2.5}, "0:02.500"}, {{1e300}, "153722867280912:55.807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SessionTimelineBounds::parse(report, clipsEndingAt(c.ends)).end, c.end);
    }
    // A clip without a duration ends where it starts.
    SessionTrackImport noDuration{.name = "T", .clips = {SessionClipImport{.startTime = 4.5}}};
    EXPECT_EQ(SessionTimelineBounds::parse(report, {noDuration}).end, "0:04.500");
}

// The start is looked for first, so a report lacking both bounds gives noSessionStart. The first
// matching line decides even when its value is blank; a later line with a value does not rescue
// it. Clip ends of 0, below 0 or infinity do not count as a session end.
TEST(SessionTimelineBounds, ThrowsWhenAStartOrAnEndCannotBeFound)
{
    using Case = SessionTimelineBoundsError::Case;
    const struct {
        const char* report;
        std::vector<SessionTrackImport> tracks;
        Case error;
    } cases[] = {
        {"", {}, Case::noSessionStart},
        {"SESSION END TIMECODE: 01:00:00:00", {}, Case::noSessionStart},
        {"SESSION START TIMECODE:   \nSESSION START TIMECODE: 01:00:00:00", {}, Case::noSessionStart},
        {"SESSION START TIMECODE: 01:00:00:00", {}, Case::noSessionEnd},
        {"SESSION START TIMECODE: 01:00:00:00\nSESSION END TIMECODE:\t", clipsEndingAt({0.0, -2.0}),
         Case::noSessionEnd},
        {"SESSION START TIMECODE: 01:00:00:00", clipsEndingAt({std::numeric_limits<double>::infinity()}),
         Case::noSessionEnd},
    };
    for (const auto& c : cases) {
        try {
            SessionTimelineBounds::parse(c.report, c.tracks);
            // Without this line a call that returns normally would let the row pass unnoticed.
            ADD_FAILURE() << "no error for: " << c.report;
        } catch (const SessionTimelineBoundsError& error) {
            EXPECT_EQ(error.which(), c.error) << c.report;
        }
    }
    EXPECT_EQ(SessionTimelineBoundsError(Case::noSessionStart).message(),
              "Couldn\u2019t read this session\u2019s start from Pro Tools.");
    EXPECT_EQ(SessionTimelineBoundsError(Case::noSessionEnd).message(),
              "This session has nothing on the timeline, so it has no end to render up to.");
}

// Detection looks at the shape of the text, and parsing may still refuse it: "1:2:3" is timecode
// but lacks the fourth part, so it has no key. A timecode key is seconds * 1000 + frames, so
// 01:00:00;12 gives 3600012. It serves for ordering and is not a duration. Minutes and seconds add
// up as minutes * 60 + seconds with the sign on the minutes alone, so "-1:30" is -60 + 30 = -30.
// Bars and beats are recognised but get no key.
TEST(TimeStringOrder, DetectsTheFormatAndGivesAnOrderKey)
{
    const std::optional<double> none;
    const struct {
        const char* text;
        Kind kind;
        std::optional<double> key;
    } cases[] = {
        {"01:00:00:00", Kind::timeCode, 3600.0 * 1000},
        {"01:00:00;12", Kind::timeCode, 3600.0 * 1000 + 12},
        {"00:59:59:29", Kind::timeCode, (59.0 * 60 + 59) * 1000 + 29},
        {" 00;00;01;00\t", Kind::timeCode, 1000.0},
        {"1:2:3", Kind::timeCode, none},
        {"1:2:3:4:5", Kind::timeCode, none},
        {"1:2:3:4.5", Kind::timeCode, none},
        {"1::2:3:4", Kind::timeCode, 1.0 * 3600000 + 2 * 60000 + 3000 + 4},
        {"1:23.5", Kind::minSecs, 83.5},
        {"2.5", Kind::minSecs, 2.5},
        {"1:30", Kind::minSecs, 90.0},
        {":", Kind::minSecs, none},
        {"1;30", Kind::minSecs, none},
        {"1: 30", Kind::minSecs, none},
        {"1:30s", Kind::minSecs, none},
        {"0x1p4:1.0", Kind::minSecs, none}, // decimal only: no hexadecimal
        {"0x1.8", Kind::minSecs, none},
        {"nan.", Kind::minSecs, none},
        {"inf:1.0", Kind::minSecs, none},
        {"1.5e1", Kind::minSecs, 15.0},
        {"+2.5", Kind::minSecs, 2.5},
        {"-1:30", Kind::minSecs, -30.0},
        {"48000", Kind::samples, 48000.0},
        {"\u0663\u0664", Kind::samples, none},
        {"1|1|000", Kind::barsBeats, none},
        {"1:00|00", Kind::barsBeats, none},
        {"", Kind::unrecognised, none},
        {" \t ", Kind::unrecognised, none},
        {"12+08", Kind::unrecognised, none},
        {"abc", Kind::unrecognised, none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeStringOrder::detect(c.text), c.kind) << '"' << c.text << '"';
        const auto parsed = TimeStringOrder::parse(c.text);
        if (c.key) {
            // A fatal check, because the lines below dereference the result.
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(parsed->first, c.kind) << c.text;
            EXPECT_EQ(parsed->second, *c.key) << c.text;
        } else {
            EXPECT_FALSE(parsed) << c.text;
        }
    }
}

// A range counts as reversed when both strings have a key, the kinds agree and the end is strictly
// smaller. "2:00.0" to "1:30.5" compares 120 with 90.5 and is reversed. Equal times, mixed
// formats, bars and beats, and empty text give false, so a range that cannot be judged is not
// reported as reversed.
TEST(TimeStringOrder, ARangeEndsBeforeItStartsOnlyWithinOneFormat)
{
    const struct {
        const char* start;
        const char* end;
        bool reversed;
    } cases[] = {
        {"01:00:00:12", "01:00:00:00", true},
        {"01:00:00:00", "01:00:00:12", false},
        {"01:00:00:00", "01:00:00:00", false},
        {"2:00.0", "1:30.5", true},
        {"96000", "48000", true},
        {"01:00:00:00", "0:10.0", false},
        {"0:10.0", "01:00:00:00", false},
        {"5|1|000", "1|1|000", false},
        {"", "1:00.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeStringOrder::endsBeforeStart(c.start, c.end), c.reversed) << c.start << " → " << c.end;
    }
}

} // namespace
