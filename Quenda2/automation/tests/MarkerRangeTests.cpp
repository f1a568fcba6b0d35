/*
 * Checks how a print's stored range becomes the start and stop times of a render, or one sentence
 * that tells the user why it can't. resolvePrintRange is handed the range, the session's memory
 * locations and its bounds as plain values, so no running Pro Tools, fixture or virtual time is
 * involved. A marker endpoint is looked for by number first and by name only when the number is
 * gone; a session endpoint takes its time from the bounds. The table runs through that path and
 * its failures, and the last test looks at lookUpMarker, the lookup by itself.
 */
#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Resolution = ProToolsExport::MarkerRangeResolution;
using Locations = std::vector<ptk::PTSLMemoryLocation>;
using Bounds = ProToolsExport::SessionBounds;

// A marker, or a stored selection when it has an end.
ptk::PTSLMemoryLocation location(std::int64_t number, std::string name, std::string start, std::string end = {})
{
    // Read before end is moved from below, since after the move its content is unspecified. The
    // fields are initialised in order, so a test on end placed in the last of them would see the
    // moved-from string.
    const bool isMarker = end.empty();
    return ptk::PTSLMemoryLocation{.number = number,
                                   .name = std::move(name),
                                   .startTime = std::move(start),
                                   .endTime = std::move(end),
                                   .isMarker = isMarker};
}

// The number and name are what the print stored, which may no longer agree with the session's
// location.
MarkerEndpoint marker(std::int64_t number, std::string name)
{
    return MarkerEndpoint::marker(number, std::move(name));
}

// The session's start comes first and its end second, in the same notation as the markers given as
// 01:00:10:00.
const Bounds bounds = std::pair<std::string, std::string>{"01:00:00:00", "01:02:00:00"};
// Neither end could be read, and each session endpoint then fails with its own sentence.
const Bounds noBounds = std::nullopt;

// When both ends fail, only the start's sentence is given. Times come back as the text Pro Tools
// listed, without conversion. The order of the two is checked only where their notation allows it:
// 01:00:10:00 to 01:00:05:00 is refused, while 01:00:10:00 to 0:05.000 and 5|1|000 to 3|1|000 pass
// as they are. Equal times pass too.
TEST(MarkerRangeResolution, APrintRangeResolvesToTheTimesProToolsReportedOrToOneSentence)
{
    struct Case {
        const char* name;
        Locations locations;
        Bounds bounds;
        MarkerRange range;
        Resolution expected;
    };
    // The two names differ in case and by a trailing space and still count as the same name, so a
    // search for Verse finds 2 and refuses to choose.
    const Locations versesTwice{location(1, "Verse", "01:00:10:00"), location(2, "verse ", "01:00:30:00")};
    // The number wins over the name: marker 3, stored as Chorus, gives the location now called
    // Chorus B. With number 4 gone, Verse still finds "  VERSE (Stereo) " at 01:00:10:00, since
    // outer spaces, case and the format group are ignored. Two locations that share number 5 give
    // the first listed, B at 01:00:02:00, although the stored name is A. A stored selection used
    // as the end gives its start, 01:00:30:00, and not its end, 01:00:40:00.
    const Case cases[] = {
        {"a renamed marker is found by its number",
         {location(8, "Intro", "01:00:05:00"), location(3, "Chorus B", "01:00:20:00")},
         bounds,
         {marker(3, "Chorus"), MarkerEndpoint::sessionEnd()},
         Resolution::resolved("01:00:20:00", "01:02:00:00")},
        {"a renamed marker without a start time is quoted by its new name",
         {location(3, "Chorus B", "")},
         bounds,
         {marker(3, "Chorus"), MarkerEndpoint::sessionEnd()},
         Resolution::failed("range start \u2014 \u201CChorus B\u201D has no start time in this session")},
        {"number gone: found by its one name, whitespace, case and format group aside",
         {location(9, "  VERSE (Stereo) ", "01:00:10:00"), location(5, "Bridge", "01:00:40:00")},
         bounds,
         {marker(4, "Verse"), MarkerEndpoint::sessionEnd()},
         Resolution::resolved("01:00:10:00", "01:02:00:00")},
        {"number gone: a name two locations share, at the start",
         versesTwice,
         bounds,
         {marker(7, "Verse"), MarkerEndpoint::sessionEnd()},
         Resolution::failed("range start \u2014 \u201CVerse\u201D matches 2 markers in this session \u2014 rename them "
                            "or pick one in the print")},
        {"number gone: a name two locations share, at the end",
         versesTwice,
         bounds,
         {MarkerEndpoint::sessionStart(), marker(7, "Verse")},
         Resolution::failed(
             "range end \u2014 \u201CVerse\u201D matches 2 markers in this session \u2014 rename them or "
             "pick one in the print")},
        {"number gone and no stored name",
         {location(1, "Verse", "01:00:10:00")},
         bounds,
         {marker(7, ""), MarkerEndpoint::sessionEnd()},
         Resolution::failed("range start \u2014 marker 7 is no longer in this session")},
        {"number gone and no location of that name",
         {location(1, "Verse", "01:00:10:00")},
         bounds,
         {MarkerEndpoint::sessionStart(), marker(7, "Outro")},
         Resolution::failed("range end \u2014 \u201COutro\u201D is no longer in this session")},
        {"no locations read: a marker endpoint fails",
         {},
         bounds,
         {MarkerEndpoint::sessionStart(), marker(1, "Verse")},
         Resolution::failed("range end \u2014 \u201CVerse\u201D is no longer in this session")},
        {"no locations read: the session's ends still resolve",
         {},
         bounds,
         {MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()},
         Resolution::resolved("01:00:00:00", "01:02:00:00")},
        {"two locations with one number: the first listed wins",
         {location(5, "B", "01:00:02:00"), location(5, "A", "01:00:01:00")},
         bounds,
         {marker(5, "A"), MarkerEndpoint::sessionEnd()},
         Resolution::resolved("01:00:02:00", "01:02:00:00")},
        {"no bounds: a range from the session start",
         {location(1, "Verse", "01:00:10:00")},
         noBounds,
         {MarkerEndpoint::sessionStart(), marker(1, "Verse")},
         Resolution::failed("range start \u2014 Couldn\u2019t read this session\u2019s start from Pro Tools.")},
        {"no bounds: a range to the session end",
         {location(1, "Verse", "01:00:10:00")},
         noBounds,
         {marker(1, "Verse"), MarkerEndpoint::sessionEnd()},
         Resolution::failed("range end \u2014 This session has nothing on the timeline, so it has no end to render "
                            "up to.")},
        {"both ends failing: only the start is reported",
         {},
         noBounds,
         {marker(2, "Gone"), MarkerEndpoint::sessionEnd()},
         Resolution::failed("range start \u2014 \u201CGone\u201D is no longer in this session")},
        {"start and end at the same time",
         {location(1, "Hit", "01:00:10:00"), location(2, "Hit again", "01:00:10:00")},
         bounds,
         {marker(1, "Hit"), marker(2, "Hit again")},
         Resolution::resolved("01:00:10:00", "01:00:10:00")},
        {"start later than end in one notation",
         {location(1, "Late", "01:00:10:00"), location(2, "Early", "01:00:05:00")},
         bounds,
         {marker(1, "Late"), marker(2, "Early")},
         Resolution::failed("the range ends before it starts (01:00:10:00 \u2192 01:00:05:00)")},
        {"start later than end in two notations: not compared",
         {location(1, "Late", "01:00:10:00"), location(2, "Early", "0:05.000")},
         bounds,
         {marker(1, "Late"), marker(2, "Early")},
         Resolution::resolved("01:00:10:00", "0:05.000")},
        {"start later than end in bars and beats: not compared",
         {location(1, "Late", "5|1|000"), location(2, "Early", "3|1|000")},
         bounds,
         {marker(1, "Late"), marker(2, "Early")},
         Resolution::resolved("5|1|000", "3|1|000")},
        {"a stored selection as the end gives its start time",
         {location(6, "Take", "01:00:30:00", "01:00:40:00")},
         bounds,
         {MarkerEndpoint::sessionStart(), marker(6, "Take")},
         Resolution::resolved("01:00:00:00", "01:00:30:00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the session's memory locations and bounds as the export read them
        // WHEN a print's range is resolved
        const Resolution resolution = ProToolsExport::resolvePrintRange(c.range, c.locations, c.bounds);
        // THEN it gives the two times, or the sentence for the user
        EXPECT_EQ(resolution, c.expected) << "got start='" << resolution.start << "' stop='" << resolution.stop
                                          << "' failure='" << resolution.failure << "'";
    }
}

// The lookup returns the listed location whole, with number 9 and the name as spelt there, and not
// the stored 4 and Verse, so a caller can quote the present name in a message.
TEST(MarkerRangeResolution, AMarkerFoundByNameIsTheLocationAsItIsNow)
{
    // GIVEN a marker stored as 4 "Verse" whose location is now number 9, spelt otherwise
    const Locations locations{location(2, "Intro", "01:00:00:00"), location(9, " verse (Stereo)", "01:00:10:00")};

    // WHEN it is looked up
    const auto lookup = ProToolsExport::lookUpMarker(4, "Verse", locations);

    // THEN the location comes back as Pro Tools listed it
    EXPECT_EQ(lookup, ProToolsExport::MarkerLookup::found(locations[1]));
}

} // namespace
} // namespace quenda
