// The track preset step of a run: presets grouped in the order they first appear, two attempts
// per preset with a pause and a settle between them, Pro Tools' notices as warnings, progress by
// tracks covered, and the search folder handed to the recall.

#include "ImportRunSupport.h"
#include "tests/sim/ForwardingWindowOps.h"
#include "tests/support/FixtureSupport.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/tracks/ProToolsTrackPresetRecall.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using PresetRequests = std::vector<ImportSteps::TrackRequest>;
using P = ImportPhase;

// What the step did to Pro Tools, in order, each stamped with the virtual time since the start.
class Timeline {
public:
    explicit Timeline(const sk::Clock& clock) : clock_(clock), start_(clock.monotonicNow()) {}
    void restart()
    {
        events.clear();
        start_ = clock_.monotonicNow();
    }
    void add(const std::string& event)
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - start_).count();
        events.push_back(event + " at " + std::to_string(elapsed) + "ms");
    }
    Strings events;

private:
    const sk::Clock& clock_;
    sk::MonotonicInstant start_;
};

// The production window operations, with the settle recorded instead of polled.
class SettleRecorder final : public test::ForwardingWindowOps {
public:
    SettleRecorder(DAWWindowOps& ops, Timeline& timeline) : ForwardingWindowOps(ops), timeline_(timeline) {}
    QCoro::Task<void> awaitQuiescence(int budgetMs, std::stop_token) override
    {
        timeline_.add("settle " + std::to_string(budgetMs));
        co_return;
    }

private:
    Timeline& timeline_;
};

class TrackPresetStep : public ::testing::Test {
protected:
    TrackPresetStep()
    {
        SystemInfo::overrideApplicationSupport(root.path());
        automation.importSteps().setPresetRecall(
            [this](std::string preset, std::vector<std::string> tracks, sk::FileURL folder) -> QCoro::Task<void> {
                timeline.add("recall '" + preset + "' [" + sk::text::joined(tracks, " | ") + "]");
                folders.push_back(folder);
                if (cancelsRecall) {
                    stop.request_stop();
                    sk::throwIfCancelled(stop.get_token());
                }
                if (failuresLeft[preset] > 0) {
                    --failuresLeft[preset];
                    throw CoreError::automationFailed("the Recall Track Preset menu didn't open");
                }
                co_return;
            });
        automation.importSteps().setAcknowledgementDismissal([this] {
            timeline.add("dismiss");
            if (notices.empty()) {
                return Strings{};
            }
            Strings texts = notices.front();
            notices.pop_front();
            return texts;
        });
    }
    ~TrackPresetStep() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    test::Ended<std::set<std::string>> recall(const PresetRequests& requests, const std::vector<ImportPhase>& plan,
                                              std::optional<std::string> folder = std::nullopt)
    {
        runPlan = plan;
        auto task = automation.importSteps().recallTrackPresets(
            requests, std::move(folder), plan,
            [this](const ImportProgress& p) {
                EXPECT_EQ(p.phases, runPlan);
                progress.push_back(std::to_string(p.phaseIndex) + " " + p.detail + " " + std::to_string(p.unitsDone)
                                   + "/" + std::to_string(p.unitsTotal));
            },
            warnings, stop.get_token());
        return test::runToEnd(world, std::move(task));
    }
    std::optional<std::string> marker() const
    {
        std::ifstream in(root.path() / "com.velto-ai.quenda2" / "Logs" / "import-phase.txt", std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Strings linesStartingWith(const std::string& prefix) const { return world.automationLinesStartingWith(prefix); }
    Strings errorLines() const
    {
        Strings found;
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (entry.level == sk::log::Level::error) {
                found.push_back(entry.message(false));
            }
        }
        return found;
    }

    quenda::testsupport::TemporaryFolder root;
    test::AutomationObject world;
    Timeline timeline{world.time};
    SettleRecorder windowOps{world.windowOps, timeline};
    ProToolsAutomation automation{world.ptsl,           world.ui,        world.routing,
                                  world.routeDiscovery, windowOps,       *world.defaults,
                                  world.time,           world.workspace, world.time};
    std::map<std::string, int> failuresLeft;
    std::deque<Strings> notices;
    bool cancelsRecall = false;
    std::stop_source stop;
    std::vector<sk::FileURL> folders;
    Strings warnings;
    // "<phase index> <detail> <done>/<total>" for each report.
    Strings progress;
    std::vector<ImportPhase> runPlan; // the plan of the running step
};

const std::vector<ImportPhase> planWithPresets{P::preparingSession, P::connecting, P::importingTracks,
                                               P::recallingTrackPresets, P::routing};

TEST_F(TrackPresetStep, PresetsAreRecalledInFirstAppearanceOrderAndProgressCountsTracksCovered)
{
    // GIVEN three tracks, two of them for the same preset
    const PresetRequests requests{{"A", "P1"}, {"B", "P2"}, {"C", "P1"}};
    // WHEN the step runs in a plan that holds it
    const auto recalled = recall(requests, planWithPresets);
    // THEN each preset is recalled once onto its tracks, the first-seen preset first
    ASSERT_FALSE(recalled.error);
    EXPECT_EQ(timeline.events,
              (Strings{"recall 'P1' [A | C] at 0ms", "dismiss at 0ms", "recall 'P2' [B] at 0ms", "dismiss at 0ms"}));
    EXPECT_EQ(*recalled.value, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(warnings.empty());
    // AND the phase is announced with the track count, then each preset reports before and after
    EXPECT_EQ(progress, (Strings{
                            "3 Recalling track presets\u2026 0/3",
                            "3 Recalling 'P1' (2 of 3)\u2026 0/3",
                            "3 Recalling track presets (2 of 3)\u2026 2/3",
                            "3 Recalling 'P2' (3 of 3)\u2026 2/3",
                            "3 Recalling track presets (3 of 3)\u2026 3/3",
                        }));
    ASSERT_TRUE(marker());
    EXPECT_TRUE(marker()->ends_with(" | recallingTrackPresets | Recalling track presets (3 of 3)\u2026")) << *marker();
    EXPECT_EQ(linesStartingWith("trackPreset: "), Strings{"trackPreset: recalling 2 preset(s) onto 3 track(s)"});
}

TEST_F(TrackPresetStep, EachPresetIsTriedTwiceAndWhatProToolsReportedBecomesWarnings)
{
    const std::string failedWarning =
        "Track preset: 'Drum Kit' couldn't be recalled \u2014 Kick, Snare routed to their buses instead";
    const std::string firstFailure = "trackPreset: 'Drum Kit' attempt 1/2 \u2192 [Kick | Snare] failed: the Recall "
                                     "Track Preset menu didn't open";
    const std::string secondFailure = "trackPreset: 'Drum Kit' attempt 2/2 \u2192 [Kick | Snare] failed: the Recall "
                                      "Track Preset menu didn't open";
    struct Case {
        const char* name;
        int failures;
        bool cancelled;
        std::deque<Strings> notices;
        Strings events;
        std::set<std::string> recalled;
        Strings warnings;
        Strings errors;
    };
    const Case cases[] = {
        {"recalled at once, with two notices",
         0,
         false,
         {{"Plug-in missing", "Voice limit"}},
         {"recall 'Drum Kit' [Kick | Snare] at 0ms", "dismiss at 0ms", "recall 'DI Bass' [Bass] at 0ms",
          "dismiss at 0ms"},
         {"Kick", "Snare", "Bass"},
         {"Pro Tools reported \u201CPlug-in missing\u201D while recalling \u2018Drum Kit\u2019 \u2014 dismissed",
          "Pro Tools reported \u201CVoice limit\u201D while recalling \u2018Drum Kit\u2019 \u2014 dismissed"},
         {}},
        {"failing once, then recalled",
         1,
         false,
         {{"Menu notice"}, {}, {"Bass notice"}},
         {"recall 'Drum Kit' [Kick | Snare] at 0ms", "dismiss at 0ms", "settle 3000 at 800ms",
          "recall 'Drum Kit' [Kick | Snare] at 800ms", "dismiss at 800ms", "recall 'DI Bass' [Bass] at 800ms",
          "dismiss at 800ms"},
         {"Kick", "Snare", "Bass"},
         {"Pro Tools reported \u201CBass notice\u201D while recalling \u2018DI Bass\u2019 \u2014 dismissed"},
         {firstFailure}},
        {"failing twice",
         2,
         false,
         {{"Menu notice"}, {"Preset not found"}},
         {"recall 'Drum Kit' [Kick | Snare] at 0ms", "dismiss at 0ms", "settle 3000 at 800ms",
          "recall 'Drum Kit' [Kick | Snare] at 800ms", "dismiss at 800ms", "recall 'DI Bass' [Bass] at 800ms",
          "dismiss at 800ms"},
         {"Bass"},
         {failedWarning,
          "Pro Tools reported \u201CPreset not found\u201D while recalling \u2018Drum Kit\u2019 \u2014 dismissed"},
         {firstFailure, secondFailure}},
        {"cancelled: both attempts fail at once, without the pause",
         0,
         true,
         {},
         {"recall 'Drum Kit' [Kick | Snare] at 0ms", "dismiss at 0ms", "settle 3000 at 0ms",
          "recall 'Drum Kit' [Kick | Snare] at 0ms", "dismiss at 0ms", "recall 'DI Bass' [Bass] at 0ms",
          "dismiss at 0ms", "settle 3000 at 0ms", "recall 'DI Bass' [Bass] at 0ms", "dismiss at 0ms"},
         {},
         {failedWarning, "Track preset: 'DI Bass' couldn't be recalled \u2014 Bass routed to their buses instead"},
         {"trackPreset: 'Drum Kit' attempt 1/2 \u2192 [Kick | Snare] failed: The operation was cancelled.",
          "trackPreset: 'Drum Kit' attempt 2/2 \u2192 [Kick | Snare] failed: The operation was cancelled.",
          "trackPreset: 'DI Bass' attempt 1/2 \u2192 [Bass] failed: The operation was cancelled.",
          "trackPreset: 'DI Bass' attempt 2/2 \u2192 [Bass] failed: The operation was cancelled."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a drum preset that fails as often as the case says, and a bass preset that works
        timeline.restart();
        world.capture.sink().clear();
        warnings.clear();
        stop = std::stop_source{};
        failuresLeft = {{"Drum Kit", c.failures}};
        cancelsRecall = c.cancelled;
        notices = c.notices;
        // WHEN the step runs
        const auto recalled =
            recall({{"Kick", "Drum Kit"}, {"Bass", "DI Bass"}, {"Snare", "Drum Kit"}}, planWithPresets);
        // THEN the drum preset is tried again after a pause and a settle only when it failed; the
        // next preset follows whatever happened
        ASSERT_FALSE(recalled.error);
        EXPECT_EQ(timeline.events, c.events);
        EXPECT_EQ(*recalled.value, c.recalled);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(errorLines(), c.errors);
    }
}

TEST_F(TrackPresetStep, APlanWithoutThePhaseHearsNothingButThePresetsAreStillRecalled)
{
    // GIVEN a plan without the preset phase
    const std::vector<ImportPhase> plan{P::preparingSession, P::connecting, P::importingTracks, P::routing};
    // WHEN the step runs
    const auto recalled = recall({{"A", "P1"}, {"B", "P2"}}, plan);
    // THEN the presets are recalled, and no progress and no hang marker come of it
    EXPECT_EQ(*recalled.value, (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(timeline.events,
              (Strings{"recall 'P1' [A] at 0ms", "dismiss at 0ms", "recall 'P2' [B] at 0ms", "dismiss at 0ms"}));
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(marker(), std::nullopt);
}

TEST_F(TrackPresetStep, NoPairsAnnounceThePhaseWithNoTracksAndDoNothingElse)
{
    // GIVEN no track with a preset
    // WHEN the step runs
    const auto recalled = recall({}, planWithPresets);
    // THEN the phase is announced with a count of 0 and nothing is recalled, dismissed or logged
    EXPECT_EQ(*recalled.value, std::set<std::string>{});
    EXPECT_EQ(progress, Strings{"3 Recalling track presets\u2026 0/0"});
    EXPECT_TRUE(timeline.events.empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(linesStartingWith("trackPreset: "), Strings{});
}

TEST_F(TrackPresetStep, TheJobsPresetFolderIsSearchedWhenItHasOne)
{
    struct Case {
        const char* name;
        std::optional<std::string> folder;
        sk::FileURL searched;
    };
    const Case cases[] = {
        {"the job's folder", "/Users/me/Presets/Mixing", sk::FileURL("/Users/me/Presets/Mixing")},
        {"no folder", std::nullopt, ProToolsTrackPresetRecall::defaultSearchFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folders.clear();
        // GIVEN a job with or without a preset folder, and no Pro Tools dialogs to close
        automation.importSteps().setAcknowledgementDismissal({});
        // WHEN the step runs
        const auto recalled = recall({{"A", "P1"}}, planWithPresets, c.folder);
        // THEN the recall searches that folder, else the default one
        EXPECT_EQ(folders, std::vector<sk::FileURL>{c.searched});
        EXPECT_EQ(*recalled.value, std::set<std::string>{"A"});
        EXPECT_TRUE(warnings.empty());
    }
}

} // namespace
} // namespace quenda
