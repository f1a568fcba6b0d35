// The import job's driver: its registration with Pro Tools, the errors that leave it and how,
// the disconnect and the return to this program on every exit, the job with no tracks, and the
// steps a job may ask for that this build cannot carry out yet.

#include "ImportRunSupport.h"

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/workspace/Desktop.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using test::ProgressLog;

// This process alone on the desktop, counting the requests to bring it to the front.
class RecordingDesktop final : public sk::DesktopBackend {
public:
    std::vector<sk::DesktopApplication> applications() override { return {self()}; }
    // In front even before any request, so the tests count requests rather than watch for a change
    // of the frontmost application.
    std::optional<sk::ProcessId> frontmostApplication() override { return self().pid; }
    bool activate(sk::ProcessId pid) override
    {
        std::scoped_lock lock(mutex_);
        activations_.push_back(pid);
        return true;
    }
    bool hide(sk::ProcessId) override { return true; }

    // How often this program was asked to the front.
    std::size_t selfActivations()
    {
        // A request for another pid stays in the list but does not add to the count.
        std::scoped_lock lock(mutex_);
        return static_cast<std::size_t>(std::count(activations_.begin(), activations_.end(), self().pid));
    }

private:
    static sk::DesktopApplication self()
    {
        return {static_cast<sk::ProcessId>(::getpid()), "com.velto.Quenda2", "Quenda", false};
    }
    // Held for each access to activations_, so a request and a count on different threads cannot
    // overlap.
    std::mutex mutex_;
    std::vector<sk::ProcessId> activations_;
};

// Only the name and the route vary: "Kick" gives the path "/Audio/Kick.wav", which nothing here
// creates. Without a route the track's outputRoute stays empty.
Instrument instrument(const std::string& name, std::optional<RouteOutput> route = std::nullopt)
{
    Instrument track;
    track.name = name;
    track.type = "Drums";
    track.filePath = "/Audio/" + name + ".wav";
    track.outputRoute = std::move(route);
    return track;
}

MultiTrackImportData plainJob()
{
    MultiTrackImportData data;
    data.tracks = {instrument("Kick"), instrument("Snare")};
    return data;
}

// Routing is on and one of the two tracks has a route. Both conditions are needed before a job
// asks for "preflightRoutes"; either one alone asks for nothing.
MultiTrackImportData routedJob()
{
    MultiTrackImportData data;
    data.routing = true;
    data.tracks = {instrument("Kick", RouteOutput{"Drums Bus", RouteOutputType::bus, std::nullopt}),
                   instrument("Snare")};
    return data;
}

// Serves the failure messages and also builds the expected text of a refused connection, so that
// expectation follows the wording of sk::describe.
std::string textOf(const std::exception_ptr& error)
{
    return sk::describe(error);
}

// Each test gets a fresh desktop, automation and progress log. A test that runs several jobs
// shares them between the jobs and must reset or compare what accumulates.
class ImportDriver : public ::testing::Test {
protected:
    // Drives the job until it ends and hands back either its value or its error, so a test checks
    // `error` before it reads `value`. The default stop token can never be stopped.
    test::Ended<AutomationOutcome> importAudio(MultiTrackImportData data, std::stop_token stop = {})
    {
        return test::runToEnd(world, world.automation.importAudio(std::move(data), progress.sink(), std::move(stop)));
    }

    // The order of these members matters: the desktop exists before it is installed, and it is
    // installed before the automation is built. Destruction runs the other way, so the automation
    // goes while the desktop is still in place.
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    sk::ScopedDesktop installed{desktop};
    test::AutomationObject world;
    ProgressLog progress;
};

TEST_F(ImportDriver, AJobWithNoTracksRegistersReportsTheEndAndReturnsZeros)
{
    // GIVEN a job without tracks
    // WHEN it is imported
    const test::Ended<AutomationOutcome> ended = importAudio(MultiTrackImportData{});
    // THEN it registered as the import job, reported connecting and the end of its plan, and let go
    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(*ended.value, AutomationOutcome{});
    EXPECT_EQ(world.ptsl.registrations, Strings{"Velto-AI / Quenda"});
    // Connecting and disconnecting are the only commands: with no tracks, nothing is asked about a
    // session.
    EXPECT_EQ(world.ptsl.calls, (Strings{"connect", "disconnect"}));
    EXPECT_EQ(progress.reports, (Strings{"connecting 0", "end"}));
    EXPECT_EQ(world.automationLines(), Strings{});
    EXPECT_EQ(desktop->selfActivations(), 1U);
}

// Runs three exits through one fixture. Each case scripts the fake client, then states the error,
// the client calls and the log lines that must follow.
TEST_F(ImportDriver, EachFailureLeavesAsTheJobRunnerExpectsIt)
{
    const ptk::PTSLError refused = ptk::PTSLError::connectionFailed("Pro Tools is not running");
    const std::string cancelled = sk::CancellationError().what();
    // `calls` is the full sequence sent to the client and `lines` the full automation log, so an
    // extra entry fails the case just as a missing one does.
    struct Case {
        const char* name;
        MultiTrackImportData data;
        std::function<void(ptk::FakePTSLClient&, std::stop_source&)> script;
        std::function<void(const std::exception_ptr&)> expectError;
        Strings calls;
        Strings lines;
    };
    // Builds a checker that rethrows the stored error and compares it by value. Another exception
    // type is reported with its text instead of escaping from the test.
    const auto coreError = [](CoreError expected) {
        return [expected](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const CoreError& thrown) {
                EXPECT_EQ(thrown, expected) << thrown.description();
            } catch (...) {
                ADD_FAILURE() << "not a CoreError: " << textOf(error);
            }
        };
    };
    // Cancellation has to arrive as its own type; wrapped in a CoreError it would fail here.
    const auto cancellation = [](const std::exception_ptr& error) {
        EXPECT_THROW(std::rethrow_exception(error), sk::CancellationError);
    };
    const std::vector<Case> cases = {
        {"registration refused: no disconnect, nothing logged", routedJob(),
         [&](ptk::FakePTSLClient& ptsl, std::stop_source&) { ptsl.fail("connect", refused); },
         coreError(CoreError::automationFailed("PTSL connect failed: " + textOf(std::make_exception_ptr(refused)))),
         Strings{"connect"}, Strings{}},
        {"a CoreError from a step leaves unchanged, before the session is touched", routedJob(),
         [](ptk::FakePTSLClient&, std::stop_source&) {}, coreError(CoreError::notImplemented("preflightRoutes")),
         Strings{"connect", "disconnect"}, Strings{"importAudio failed: Not implemented yet: preflightRoutes"}},
        {"cancelled before the first step", plainJob(),
         [](ptk::FakePTSLClient& ptsl, std::stop_source& stop) {
             // The stop is requested from inside "connect", which itself succeeds. The job is
             // therefore registered when it notices the stop, and a "disconnect" must follow.
             ptsl.onCall = [&stop](const std::string& operation) {
                 if (operation == "connect") {
                     stop.request_stop();
                 }
             };
         },
         cancellation, Strings{"connect", "disconnect"}, Strings{"importAudio failed: " + cancelled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AutomationObject& w = world;
        // The client lives through all the cases, so the calls of the previous one have to go
        // before exact sequences are compared.
        w.ptsl.calls.clear();
        // The hook refers to the stop source of the iteration that set it, so it must not survive
        // into the next one.
        w.ptsl.onCall = nullptr;
        // Lifts the refusal scripted by the first case; left in place, the later cases would never
        // get past connecting.
        w.ptsl.succeed("connect");
        w.capture.sink().clear();
        // The desktop's count grows over the whole test, so each case is measured against its
        // value at the start.
        const std::size_t activationsBefore = desktop->selfActivations();
        // GIVEN a job and a Pro Tools scripted to fail it
        std::stop_source stop;
        c.script(w.ptsl, stop);
        // WHEN it is imported
        const test::Ended<AutomationOutcome> ended = importAudio(c.data, stop.get_token());
        // THEN the error is the one the job runner expects, with the calls and lines of that exit
        ASSERT_TRUE(ended.error);
        c.expectError(ended.error);
        EXPECT_EQ(w.ptsl.calls, c.calls);
        // This list is not cleared between cases, so it holds for every job run so far: none of
        // them reached the import of audio.
        EXPECT_TRUE(w.ptsl.importCalls.empty());
        EXPECT_EQ(w.automationLines(), c.lines);
        // AND this program was brought back to the front once
        EXPECT_EQ(desktop->selfActivations(), activationsBefore + 1);
    }
}

TEST_F(ImportDriver, TheFailureLineIsAnError)
{
    // GIVEN a job that asks for a step not built yet
    MultiTrackImportData data = routedJob();
    data.importMode = ImportMode::trackPreset;
    // With routing left on, the routed Kick track would make the job stop at "preflightRoutes"
    // before the presets were considered.
    data.routing = false;
    // WHEN it is imported
    const test::Ended<AutomationOutcome> ended = importAudio(std::move(data));
    // THEN the one line is at error level
    ASSERT_TRUE(ended.error);
    const auto entries = world.capture.sharedSink()->entries();
    // The exact match also proves that something was logged. The check below takes the last entry
    // of the whole capture, so that entry has to be the failure line.
    ASSERT_EQ(world.automationLines(), Strings{"importAudio failed: Not implemented yet: recallTrackPresets"});
    EXPECT_EQ(entries.back().level, sk::log::Level::error);
}

// The order is fixed when a job needs several steps: template data first, then routes, then
// presets. So "template matching, routed" gives "importTemplateData", while "track presets,
// routed" gives "preflightRoutes".
TEST(ImportStepsNotYetBuilt, AJobAsksForTheFirstStepItNeedsThatIsNotBuilt)
{
    const RouteOutput bus{"Drums Bus", RouteOutputType::bus, std::nullopt};
    struct Case {
        const char* name;
        bool routing;
        ImportMode mode;
        bool importsTemplateTracks;
        bool someTrackRouted;
        // Empty when the job needs none of the unbuilt steps.
        std::optional<std::string> step;
    };
    const std::vector<Case> cases = {
        {"plain job", false, ImportMode::routing, false, false, std::nullopt},
        {"routing on, no track routed", true, ImportMode::routing, false, false, std::nullopt},
        {"a track routed with routing off", false, ImportMode::routing, false, true, std::nullopt},
        {"routed tracks", true, ImportMode::routing, false, true, "preflightRoutes"},
        {"template tracks", false, ImportMode::routing, true, false, "importTemplateData"},
        {"template matching", false, ImportMode::matchTemplate, false, false, "importTemplateData"},
        {"template matching, routed", true, ImportMode::matchTemplate, false, true, "importTemplateData"},
        {"track presets", false, ImportMode::trackPreset, false, false, "recallTrackPresets"},
        {"track presets, routed", true, ImportMode::trackPreset, false, true, "preflightRoutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiTrackImportData data;
        data.routing = c.routing;
        data.importMode = c.mode;
        data.importsTemplateTracks = c.importsTemplateTracks;
        // The route sits on the second track, so a check that looked at the first track alone
        // would miss it.
        data.tracks = {instrument("Kick"), instrument("Snare", c.someTrackRouted ? std::optional(bus) : std::nullopt)};
        EXPECT_EQ(ProToolsAutomation::stepNotYetBuilt(data), c.step);
    }
}

// Calls the steps directly, without importAudio, since a job that needs one of them is refused
// before it gets that far.
TEST_F(ImportDriver, TheStepsNotBuiltYetDoNothingAndTheMatchingStepsAnnounceTheirPhases)
{
    // GIVEN a plan with the template matching and preset recall phases
    const std::vector<ImportPhase> plan = {ImportPhase::preparingSession, ImportPhase::connecting,
                                           ImportPhase::matchingTemplateTracks, ImportPhase::recallingTrackPresets};
    // Two requests, which is where the 2 in both expected progress reports comes from.
    const std::vector<ProToolsAutomation::TrackRequest> requests = {{"Kick", "Kick Template"}, {"Snare", "Snare In"}};
    // Passed to both matching steps, so a warning added by either would show in the single check
    // at the end.
    Strings warnings;
    ProToolsAutomation& automation = world.automation;
    // WHEN each step runs
    const auto matched = test::runToEnd(world, automation.templateMatch(requests, plan, progress.sink(), warnings));
    const auto recalled =
        test::runToEnd(world, automation.recallTrackPresets(requests, "/Presets", plan, progress.sink(), warnings));
    const auto templateWarnings =
        test::runToEnd(world, automation.importTemplateData(routedJob(), plan, progress.sink()));
    const auto verdict = test::runToEnd(world, automation.preflightRoutes(routedJob()));
    // This step and the next give back a function that is asked per track; the checks below call
    // it and expect no folder and no template track.
    const auto folder = test::runToEnd(world, automation.folderResolver(routedJob()));
    const auto templateTrack = test::runToEnd(world, automation.templateTrackResolver(routedJob()));
    const auto routed = test::runToEnd(world, automation.routingPass({{"Kick", "Drums Bus"}}));
    // THEN the two matching steps announced their phases with the request count, and nothing was done
    EXPECT_EQ(progress.reports, (Strings{"matchingTemplateTracks 2", "recallingTrackPresets 2"}));
    EXPECT_EQ(matched.value, std::set<std::string>{});
    EXPECT_EQ(recalled.value, std::set<std::string>{});
    EXPECT_EQ(templateWarnings.value, Strings{});
    // A route check that does nothing answers "verified", the result that raises no objection to
    // the job.
    EXPECT_EQ(verdict.value, RoutePreflight::verified());
    EXPECT_EQ((*folder.value)(instrument("Kick")), std::nullopt);
    EXPECT_EQ((*templateTrack.value)(instrument("Kick")), std::nullopt);
    EXPECT_EQ(routed.value, RoutingRetryResult{});
    EXPECT_EQ(warnings, Strings{});
    // Nothing connected here either, so an empty list means that no step sent a command of its
    // own.
    EXPECT_EQ(world.ptsl.calls, Strings{});
}

} // namespace
} // namespace quenda
