// The print loop: each print's range, the checks that skip it or warn about it, the count of its
// bounces, its bounce targets and the cancellation check before each of them.

#include "ExportRoutineWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::namedPrint;

// --- Range of a print without a marker range ---

TEST(ExportPrintRange, ComesFromThePrintsTimesTheSessionBoundsOrTheTimelineSelection)
{
    // Selection, bounds and the print's own times are all different values, so the result shows
    // which source each end came from.
    const TimelineRange selection{"0:10.000", "0:20.000"};
    const TimelineRange bounds{"00:00:00:00", "00:03:00:00"};
    const std::string start = "0:01.000";
    const std::string stop = "0:02.000";

    // An empty start or stop means the print has no such time, and nullopt means that the
    // selection or the bounds are unknown. A range of nullopt is the expected answer when no
    // source gives one.
    struct Case {
        const char* what;
        bool recall;
        std::string start;
        std::string stop;
        std::optional<TimelineRange> selection;
        std::optional<TimelineRange> bounds;
        std::optional<TimelineRange> range;
    };
    // With recall and one time, the bounds fill the missing end: start 0:01.000 gives 0:01.000 to
    // 00:03:00:00, each string kept in its own format. Without bounds the lone time is dropped and
    // the whole selection is used. With no times the selection comes before the bounds. Without
    // recall the print's times are ignored even when both are set. Only an empty string counts as
    // missing, so a blank passes through as a time.
    const std::vector<Case> cases{
        {"recall, both times", true, start, stop, selection, bounds, TimelineRange{start, stop}},
        {"recall, start only, bounds known", true, start, "", selection, bounds, TimelineRange{start, bounds.second}},
        {"recall, start only, selection only", true, start, "", selection, std::nullopt, selection},
        {"recall, start only, nothing known", true, start, "", std::nullopt, std::nullopt, std::nullopt},
        {"recall, stop only, bounds known", true, "", stop, selection, bounds, TimelineRange{bounds.first, stop}},
        {"recall, stop only, selection only", true, "", stop, selection, std::nullopt, selection},
        {"recall, stop only, nothing known", true, "", stop, std::nullopt, std::nullopt, std::nullopt},
        {"recall, no times, both known", true, "", "", selection, bounds, selection},
        {"recall, no times, bounds only", true, "", "", std::nullopt, bounds, bounds},
        {"recall, no times, nothing known", true, "", "", std::nullopt, std::nullopt, std::nullopt},
        {"no recall, both times, selection known", false, start, stop, selection, bounds, selection},
        {"no recall, both times, bounds only", false, start, stop, std::nullopt, bounds, bounds},
        {"no recall, nothing known", false, start, stop, std::nullopt, std::nullopt, std::nullopt},
        {"recall, a blank is a time", true, " ", " ", selection, bounds, TimelineRange{" ", " "}},
    };
    // Each row gets a fresh print, so no time carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Print print = namedPrint("P", 0);
        print.startTime = c.start;
        print.stopTime = c.stop;
        EXPECT_EQ(ProToolsAutomation::printRange(print, c.recall, c.selection, c.bounds), c.range);
    }
}

} // namespace
} // namespace quenda
