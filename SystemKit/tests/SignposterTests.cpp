/*
 * Checks that each interval begun on a signposter leaves one begin and one end record in the log,
 * by capturing the logger's lines and comparing them, renumbered, with the expected text.
 */
#include <SystemKit/logging/Signposter.h>

#include <TestSupport/SignpostLines.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quenda::test::renumberedSignposts;
using sk::log::Logger;
using sk::log::ScopedCapture;
using sk::log::Signposter;

TEST(Signposter, MarksOverlappingIntervalsAsPairedBeginAndEndRecords)
{
    const ScopedCapture capture;
    const Logger logger("test.signposts", "audio");
    const Signposter signposter(logger);
    {
        auto outer = signposter.beginInterval("Load model");
        // Never ended by hand: leaving the block ends it, after `outer`, so the intervals overlap
        // rather than nest and only #1 and #2 pair the records.
        auto inner = signposter.beginInterval("Inference");
        outer.end();
        outer.end(); // once only
    }
    EXPECT_EQ(renumberedSignposts(capture.lines("test.signposts", "audio")),
              (std::vector<std::string>{"signpost begin: Load model #1", "signpost begin: Inference #2",
                                        "signpost end: Load model #1", "signpost end: Inference #2"}));
}

TEST(Signposter, AnIntervalLeftByAThrowIsEndedOnce)
{
    const ScopedCapture capture;
    const Logger logger("test.signposts", "audio");
    const Signposter signposter(logger);
    try {
        auto interval = signposter.beginInterval("Decode & window");
        // The throw destroys `moved` first, then the moved-from `interval`; only one of them may
        // write the end record.
        std::optional<Signposter::Interval> moved(std::move(interval));
        throw std::runtime_error("decode failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(renumberedSignposts(capture.lines("test.signposts", "audio")),
              (std::vector<std::string>{"signpost begin: Decode & window #1", "signpost end: Decode & window #1"}));
}

} // namespace
