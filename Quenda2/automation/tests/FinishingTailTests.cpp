// The end both runs share: which steps run under which conditions and in what order, the phases
// they report, the labels and skip lines of the keyboard-driven steps, the one pan warning and how
// the outcome is counted. No Pro Tools runs in the fixture, so the first keyboard step that needs
// it is refused the focus.

#include "ImportRunSupport.h"
#include "RoutesWorld.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Inputs = ImportSteps::TailInputs;
using Strings = std::vector<std::string>;
using test::ProgressLog;

const std::string skippedLine =
    " not applied \u2014 skipped \u2014 Pro Tools did not take the focus earlier in this run";
const std::string refusedLine = " not applied \u2014 Pro Tools did not come to the front";
const std::string panText =
    " could not be panned to the side the stereo file came from \u2014 set it by hand in Pro Tools.";

// A job of two drum files; the test adds what it asks of the tail.
MultiTrackImportData drumsJob()
{
    MultiTrackImportData data;
    for (const char* name : {"Kick", "Snare"}) {
        Instrument track;
        track.name = name;
        track.type = "Drums";
        track.filePath = std::string("/Audio/") + name + ".wav";
        data.tracks.push_back(track);
    }
    return data;
}

class FinishingTail : public ::testing::Test {
protected:
    FinishingTail()
    {
        world.automation.importSteps().setStripPass(
            [this](std::vector<std::string> names, StripSilenceParams) -> QCoro::Task<std::vector<std::string>> {
                stripPasses.push_back(names);
                co_return std::vector<std::string>{"Strip silence left " + names.front() + " as it was"};
            });
    }

    // The tail of an import run over `data`, with its plan as the run makes it.
    test::Ended<AutomationOutcome> runTail(Inputs inputs, const MultiTrackImportData& data, std::stop_token stop = {})
    {
        return test::runToEnd(world, world.automation.importSteps().runFinishingTail(std::move(inputs), data,
                                                                                     plannedPhases(data, false),
                                                                                     progress.sink(), std::move(stop)));
    }

    AutomationOutcome outcomeOf(Inputs inputs, const MultiTrackImportData& data)
    {
        test::Ended<AutomationOutcome> ended = runTail(std::move(inputs), data);
        EXPECT_FALSE(ended.error);
        return ended.value.value_or(AutomationOutcome{});
    }

    test::AutomationObject world;
    ProgressLog progress;
    std::vector<Strings> stripPasses;
};

TEST_F(FinishingTail, AFocusRefusalSkipsEveryLaterKeyboardStepWithOneLineEachInOrder)
{
    // GIVEN a job that asks for every finishing step, with tracks for each
    MultiTrackImportData data = drumsJob();
    data.routing = true;
    data.trackHeight = TrackHeight::medium;
    data.normalizeCeilingDBFS = -1.0F;
    data.stripSilenceParams["Drums"] = StripSilenceParams{};
    data.sessionMeter = SessionMeter{6, 8};
    data.sessionTempoBPM = 119.5;
    Inputs inputs;
    inputs.heightNames = {"Kick", "Snare"};
    inputs.normalizeTargets = {"Kick", "Snare"};
    inputs.stripSilenceItems = {{"Kick", StripSilenceParams{}}};
    inputs.requested = 2;
    inputs.resetsKeyboardStateAfterPan = true;

    // WHEN the tail runs and Pro Tools does not come to the front for the track height
    const AutomationOutcome outcome = outcomeOf(std::move(inputs), data);

    // THEN every phase was reported before its step, and each later step has its skip line
    EXPECT_EQ(progress.reports,
              (Strings{"routing 0", "applyingTrackHeight 0", "normalizingLevels 0", "strippingSilence 0",
                       "settingSessionMeter 0", "settingSessionTempo 0", "end"}));
    EXPECT_EQ(outcome.notApplied,
              (Strings{"Track height 'medium'" + refusedLine, "Audio normalize" + skippedLine,
                       "Strip silence" + skippedLine, "Meter 6/8" + skippedLine, "Tempo 120 BPM" + skippedLine}));
    // AND nothing after the track height touched Pro Tools
    EXPECT_EQ(world.ptsl.calls, Strings{"selectTracksByName"});
    EXPECT_EQ(stripPasses, std::vector<Strings>{});
    EXPECT_EQ(outcome.warnings, Strings{});
}

TEST_F(FinishingTail, EachStepRunsOnlyWhenAskedAndItsPhaseIsReportedOnlyWhenPlanned)
{
    struct Case {
        const char* name;
        std::function<void(MultiTrackImportData&, Inputs&)> ask;
        Strings reports;
        Strings calls;
        std::vector<Strings> stripPasses;
        Strings warnings;
        Strings notApplied;
    };
    const std::vector<Case> cases = {
        {"nothing asked, routing planned",
         [](MultiTrackImportData& d, Inputs&) { d.routing = true; },
         Strings{"routing 0", "end"},
         {},
         {},
         {},
         {}},
        {"nothing asked or planned", [](MultiTrackImportData&, Inputs&) {}, Strings{"end"}, {}, {}, {}, {}},
        {"a height for no tracks is applied without a key",
         [](MultiTrackImportData& d, Inputs&) { d.trackHeight = TrackHeight::jumbo; },
         Strings{"applyingTrackHeight 0", "end"},
         {},
         {},
         {},
         {}},
        {"normalise hands the created tracks to Normalize",
         [](MultiTrackImportData& d, Inputs& i) {
             d.normalizeCeilingDBFS = -0.3F;
             i.normalizeTargets = {"Kick"};
         },
         Strings{"normalizingLevels 0", "end"},
         Strings{"trackList"},
         {},
         Strings{"Level not normalized \u2014 none of the tracks are in the session"},
         {}},
        {"normalise without targets does nothing",
         [](MultiTrackImportData& d, Inputs&) { d.normalizeCeilingDBFS = -0.3F; },
         Strings{"normalizingLevels 0", "end"},
         {},
         {},
         {},
         {}},
        {"strip-silence items with the phase planned",
         [](MultiTrackImportData& d, Inputs& i) {
             d.stripSilenceParams["Drums"] = StripSilenceParams{};
             i.stripSilenceItems = {{"Kick", StripSilenceParams{}}, {"Snare", StripSilenceParams{}}};
         },
         Strings{"strippingSilence 0", "end"},
         {},
         std::vector<Strings>{{"Kick", "Snare"}},
         Strings{"Strip silence left Kick as it was"},
         {}},
        {"strip-silence items without the phase in the plan",
         [](MultiTrackImportData&, Inputs& i) {
             i.stripSilenceItems = {{"Snare", StripSilenceParams{}}};
         },
         Strings{"end"},
         {},
         std::vector<Strings>{{"Snare"}},
         Strings{"Strip silence left Snare as it was"},
         {}},
        {"the phase planned but no strip-silence items",
         [](MultiTrackImportData& d, Inputs&) { d.stripSilenceParams["Drums"] = StripSilenceParams{}; },
         Strings{"end"},
         {},
         {},
         {},
         {}},
        {"a meter refused by the gate skips the tempo",
         [](MultiTrackImportData& d, Inputs&) {
             d.sessionMeter = SessionMeter{6, 8};
             d.sessionTempoBPM = 119.5;
         },
         Strings{"settingSessionMeter 0", "settingSessionTempo 0", "end"},
         {},
         {},
         {},
         Strings{"Meter 6/8" + refusedLine, "Tempo 120 BPM" + skippedLine}},
        {"a meter that is no time signature does not stop the tempo",
         [](MultiTrackImportData& d, Inputs&) {
             d.sessionMeter = SessionMeter{0, 4};
             d.sessionTempoBPM = -5;
         },
         Strings{"settingSessionMeter 0", "settingSessionTempo 0", "end"},
         {},
         {},
         {},
         Strings{"Meter 0/4 not applied \u2014 0/4 is not a time signature",
                 "Tempo -5 BPM not applied \u2014 -5 BPM is not a tempo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ptsl.calls.clear();
        progress.reports.clear();
        stripPasses.clear();
        // GIVEN a job asking for this step, and the run's inputs for it
        MultiTrackImportData data = drumsJob();
        Inputs inputs;
        inputs.resetsKeyboardStateAfterPan = true;
        c.ask(data, inputs);
        // WHEN the tail runs
        const AutomationOutcome outcome = outcomeOf(std::move(inputs), data);
        // THEN it reported, called and recorded exactly this
        EXPECT_EQ(progress.reports, c.reports);
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(stripPasses, c.stripPasses);
        EXPECT_EQ(outcome.warnings, c.warnings);
        EXPECT_EQ(outcome.notApplied, c.notApplied);
    }
}

TEST_F(FinishingTail, TracksThatCouldNotBePannedShareOneWarningAfterTheRunsOwn)
{
    // GIVEN a run that warned already and asks three tracks to be panned, then normalised
    MultiTrackImportData data = drumsJob();
    data.normalizeCeilingDBFS = -1.0F;
    Inputs inputs;
    inputs.warnings = {"Colour \u2014 Kick"};
    inputs.panRequests = {
        {"Piano L", TrackPan::hardLeft}, {"Piano R", TrackPan::hardRight}, {"OH L", TrackPan::hardLeft}};
    inputs.normalizeTargets = {"Kick"};
    // WHEN the tail runs (no Pro Tools runs in the fixture, so no track has a pan slider)
    const AutomationOutcome outcome = outcomeOf(std::move(inputs), data);
    // THEN one warning names all three, in step order between the run's and the normaliser's
    EXPECT_EQ(outcome.warnings, (Strings{"Colour \u2014 Kick", "Pan: Piano L, Piano R, OH L" + panText,
                                         "Level not normalized \u2014 none of the tracks are in the session"}));
    // AND the pan pass said why for each of them
    EXPECT_EQ(world.automationLinesStartingWith("pan: "),
              (Strings{"pan: no mono pan slider for 'Piano L' \u2014 left centred",
                       "pan: no mono pan slider for 'Piano R' \u2014 left centred",
                       "pan: no mono pan slider for 'OH L' \u2014 left centred"}));
}

TEST_F(FinishingTail, OnlyRoutableRequestsReachTheRoutingPassAndCountAsRouted)
{
    const std::vector<RouteAssignment> requests = {
        {"Kick", "Out 1-2"}, {"Snare", "Bus 3"}, {"Bass", "Out 1-2"}, {"Vox", "Bus 3"}};
    struct Case {
        const char* name;
        RoutePreflight verdict;
        std::set<std::string> excluded;
        std::int64_t routed;
    };
    const std::vector<Case> cases = {
        {"verified", RoutePreflight::verified(), {}, 4},
        {"verified, one routed by its template track", RoutePreflight::verified(), {"Bass"}, 3},
        {"partially verified", RoutePreflight::partiallyVerified({"Bus 3"}), {}, 2},
        {"partially verified and excluded", RoutePreflight::partiallyVerified({"Bus 3"}), {"Bass", "Vox"}, 1},
        {"unverifiable", RoutePreflight::unverifiable("the I/O Setup did not open"), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.reports.clear();
        // GIVEN a routing job, its route requests, the preflight's verdict and the tracks routed already
        MultiTrackImportData data = drumsJob();
        data.routing = true;
        Inputs inputs;
        inputs.routeRequests = requests;
        inputs.routeVerdict = c.verdict;
        inputs.excludedNames = c.excluded;
        // WHEN the tail runs, over routing that takes every destination
        test::RoutesWorld routes;
        const test::Ended<AutomationOutcome> ended =
            test::runToEnd(routes, routes.subject.importSteps().runFinishingTail(
                                       std::move(inputs), data, plannedPhases(data, false), progress.sink()));
        ASSERT_FALSE(ended.error);
        const AutomationOutcome outcome = ended.value.value_or(AutomationOutcome{});
        // THEN the routing phase counts the assignments handed on, and all of them were routed
        EXPECT_EQ(progress.reports, (Strings{"routing " + std::to_string(c.routed), "end"}));
        EXPECT_EQ(outcome.routedTrackCount, c.routed);
        EXPECT_EQ(outcome.routingFailures, Strings{});
        EXPECT_EQ(outcome.failedRouteAssignments, std::vector<RouteAssignment>{});
    }
}

TEST_F(FinishingTail, TheOutcomeCountsWhatWasSkippedAndCarriesTheRunsLists)
{
    struct Case {
        const char* name;
        std::int64_t requested;
        Strings skipped;
        Strings deletionFailures;
        std::int64_t applied;
    };
    const std::vector<Case> cases = {
        {"nothing skipped", 3, {}, {}, 3},
        {"two of five skipped", 5, {"Tom.wav", "Clap.wav"}, {}, 3},
        {"an organise run's deletion failures", 2, {}, {"Old Kick", "Old Snare"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN what a run gathered
        Inputs inputs;
        inputs.requested = c.requested;
        inputs.skipped = c.skipped;
        inputs.warnings = {"Rename \u2014 Kick \u2192 Kick 1"};
        inputs.deletionFailures = c.deletionFailures;
        // WHEN the tail builds the outcome
        const AutomationOutcome outcome = outcomeOf(std::move(inputs), drumsJob());
        // THEN applied is requested less skipped, and the lists come through as they were
        AutomationOutcome expected;
        expected.requested = c.requested;
        expected.applied = c.applied;
        expected.skipped = c.skipped;
        expected.warnings = {"Rename \u2014 Kick \u2192 Kick 1"};
        expected.deletionFailures = c.deletionFailures;
        EXPECT_EQ(outcome, expected);
    }
}

TEST_F(FinishingTail, OnlyTheImportsTailStartsTheKeyboardStepsAfresh)
{
    struct Case {
        const char* name;
        bool resets;
        Strings notApplied;
    };
    const std::vector<Case> cases = {
        {"import", true, {}},
        {"organise", false, {"Track order" + refusedLine, "Track height 'small'" + skippedLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a run whose ordering was refused the focus before the tail, and a height for no tracks
        MultiTrackImportData data = drumsJob();
        data.trackHeight = TrackHeight::small;
        Inputs inputs;
        inputs.keyboardState = {{"Track order" + refusedLine}, true};
        inputs.resetsKeyboardStateAfterPan = c.resets;
        // WHEN the tail runs
        const AutomationOutcome outcome = outcomeOf(std::move(inputs), data);
        // THEN the import's height step ran afresh; the organise's was skipped after the earlier line
        EXPECT_EQ(outcome.notApplied, c.notApplied);
    }
}

TEST_F(FinishingTail, ACancellationBeforeTheRoutingEndsTheRunWithoutAnOutcome)
{
    // GIVEN a routing job whose run was cancelled before its tail
    MultiTrackImportData data = drumsJob();
    data.routing = true;
    data.sessionTempoBPM = 120;
    Inputs inputs;
    inputs.routeRequests = {{"Kick", "Out 1-2"}};
    inputs.panRequests = {{"Piano L", TrackPan::hardLeft}};
    std::stop_source stop;
    stop.request_stop();
    // WHEN the tail runs
    const test::Ended<AutomationOutcome> ended = runTail(std::move(inputs), data, stop.get_token());
    // THEN it ends with the cancellation, before the routing phase and any later step
    ASSERT_TRUE(ended.error);
    EXPECT_THROW(std::rethrow_exception(ended.error), sk::CancellationError);
    EXPECT_EQ(progress.reports, Strings{});
    EXPECT_EQ(world.ptsl.calls, Strings{});
}

TEST(FinishingTailLabels, TheKeyboardStepsAreGatedUnderTheseLabels)
{
    EXPECT_EQ(ImportSteps::trackHeightLabel(TrackHeight::small), "Track height 'small'");
    EXPECT_EQ(ImportSteps::trackHeightLabel(TrackHeight::medium), "Track height 'medium'");
    EXPECT_EQ(ImportSteps::trackHeightLabel(TrackHeight::large), "Track height 'large'");
    EXPECT_EQ(ImportSteps::trackHeightLabel(TrackHeight::jumbo), "Track height 'jumbo'");
    EXPECT_EQ(ImportSteps::meterLabel(SessionMeter{6, 8}), "Meter 6/8");
    EXPECT_EQ(ImportSteps::meterLabel(SessionMeter{12, 16}), "Meter 12/16");

    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::string>> tempos = {
        {119.5, "Tempo 120 BPM"},
        {120.49, "Tempo 120 BPM"},
        {0.5, "Tempo 1 BPM"},
        {-119.5, "Tempo -120 BPM"},
        {96, "Tempo 96 BPM"},
        {9.2e18, "Tempo 9200000000000000000 BPM"},
        {1e20, "Tempo 1e+20 BPM"},
        {-1e20, "Tempo -1e+20 BPM"},
        {infinity, "Tempo inf BPM"},
        {-infinity, "Tempo -inf BPM"},
        {std::nan(""), "Tempo nan BPM"},
    };
    for (const auto& [bpm, label] : tempos) {
        EXPECT_EQ(ImportSteps::tempoLabel(bpm), label) << bpm;
    }
}

} // namespace
} // namespace quenda
