// The Edit window's strips read for solo prints: closed folders opened for the read and closed
// again, and one line saying what was read and how long it took.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/tests/RoutesWorld.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

ptk::Track trackOf(const std::string& name, ptk::TrackType type, bool isOpen = true)
{
    return ptk::Track{.name = name, .type = type, .isOpen = isOpen};
}

struct StripCase {
    const char* label;
    std::vector<ptk::Track> tracks;
    TrackIOReading strips; // what the Edit window shows
    bool openingRefused;   // Pro Tools refuses the open and close requests
    std::chrono::milliseconds readTakes;
    Strings calls; // PTSL calls with the strip read among them
    std::string line;
};

TrackIOReading reading(std::map<std::string, TrackIO> tracks, Strings missing = {})
{
    TrackIOReading result;
    result.tracks = std::move(tracks);
    result.missing = std::move(missing);
    return result;
}

const TrackIOReading twoStrips = reading({{"Kick", TrackIO{"In 1", "Drums"}}, {"Drums", TrackIO{"Drums", "Out 1-2"}}});

TEST(SoloSourceRouting, OpensOnlyTheClosedFoldersAroundTheRead)
{
    // clang-format off
    const StripCase cases[] = {
        {"no folder at all: no PTSL call",
         {trackOf("Kick", ptk::TrackType::audio), trackOf("Verb", ptk::TrackType::aux)},
         twoStrips, false, 0ms,
         {"trackIO"},
         "export routing for solo sources: 2 strip(s) read, 0 closed folder(s) opened and closed again, in 0.0 seconds"},
        {"only open folders: no PTSL call",
         {trackOf("Drums", ptk::TrackType::routingFolder, true), trackOf("Keys", ptk::TrackType::basicFolder, true)},
         twoStrips, false, 250ms,
         {"trackIO"},
         "export routing for solo sources: 2 strip(s) read, 0 closed folder(s) opened and closed again, in 0.25 seconds"},
        {"two closed folders of both kinds, in list order; the open one is not named",
         {trackOf("Drums", ptk::TrackType::routingFolder, false), trackOf("Kick", ptk::TrackType::audio, false),
          trackOf("Open", ptk::TrackType::routingFolder, true), trackOf("Keys", ptk::TrackType::basicFolder, false)},
         twoStrips, false, 1500ms,
         {"setTrackOpenState open Drums | Keys", "trackIO", "setTrackOpenState closed Drums | Keys"},
         "export routing for solo sources: 2 strip(s) read, 2 closed folder(s) opened and closed again, in 1.5 seconds"},
        {"the open request refused: read anyway and closed again, nothing logged of it",
         {trackOf("Drums", ptk::TrackType::routingFolder, false)},
         twoStrips, true, 0ms,
         {"setTrackOpenState open Drums", "trackIO", "setTrackOpenState closed Drums"},
         "export routing for solo sources: 2 strip(s) read, 1 closed folder(s) opened and closed again, in 0.0 seconds"},
        {"I/O Setup open: nothing read, the folders still opened and closed",
         {trackOf("Drums", ptk::TrackType::basicFolder, false)},
         reading({}, {"the tracks’ inputs and outputs (Pro Tools’ I/O Setup window is open)"}), false, 0ms,
         {"setTrackOpenState open Drums", "trackIO", "setTrackOpenState closed Drums"},
         "export routing for solo sources: 0 strip(s) read, 1 closed folder(s) opened and closed again, in 0.0 seconds"},
    };
    // clang-format on
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.label);
        RoutesWorld world;
        world.discovery.strips = c.strips;
        world.discovery.onTrackIO = [&world, &c] {
            world.ptsl.calls.emplace_back("trackIO");
            world.time.spend(c.readTakes);
        };
        if (c.openingRefused) {
            world.ptsl.fail("setTrackOpenState", ptk::PTSLError::commandFailed("Track not found"));
        }

        const Ended<ProToolsNameMatching::TrackIOMap> ended =
            runToEnd(world, world.subject.exporting().routeSoloSources(c.tracks));

        ASSERT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_EQ(ended.value, c.strips.tracks);
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.automationLines(), Strings{c.line});
    }
}

} // namespace
} // namespace quenda
