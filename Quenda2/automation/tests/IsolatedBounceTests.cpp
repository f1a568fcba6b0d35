// One print rendered in one format: isolation, the route to Pro Tools' render, the finishing of
// the file and the isolation taken off on every way out.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "BounceFixture.h"

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace test::bouncing;
using namespace std::chrono_literals;
using Bounce = ProToolsExport::IsolatedBounceRequest;

// Both render routes end in the same writeBounce here, so a test sees the routes differ in the
// calls they make and not in the file they leave. The hooks capture this and run while a bounce is
// under way; a test that assigns onBounce or onCall itself replaces the fixture's hook and has to
// write the file on its own if the bounce is to succeed.
class IsolatedBounce : public ::testing::Test {
protected:
    IsolatedBounce()
    {
        // Pro Tools writes the file whichever way it was asked to render.
        world.dialog->onBounce = [this](const ProToolsBounceDialogPlan&) { writeBounce(); };
        // onCall is told the name of an operation before its answer is settled:
        // AFailedUndoLeavesTheBounceDone makes a call fail from inside its own hook. Only
        // exportMix produces a file, so the solo and mute requests pass through without effect.
        world.ptsl.onCall = [this](const std::string& operation) {
            if (operation == "exportMix") {
                writeBounce();
            }
        };
    }
    void writeBounce() const
    {
        // The flag is read at each call, so a test or a case can turn writing off after the
        // fixture is built. The file lands in staging under the request's name, Mix, because the
        // export looks for it there before it moves it to the output folder.
        if (proToolsWrites) {
            writeAudio(world.staging / "Mix.wav");
        }
    }
    // Solo Kick and Snare for a stereo 24-bit WAV at 48 kHz named "Mix", through ExportMix.
    Bounce bounce() const
    {
        Bounce bounce;
        bounce.isolationNames = {"Kick", "Snare"};
        bounce.soloMode = true;
        bounce.fileName = "Mix";
        bounce.mixSources = {{ptk::PTSLExportSourceType::output, "Out 1-2"}};
        bounce.request = FormatBounceRequest{AudioFormat::wav,        24,    48000, MP3Quality::high, "",
                                             FileFormat::interleaved, false, false};
        bounce.bounceDirectory = world.staging;
        bounce.outputDirectory = world.output;
        return bounce;
    }
    Timed<Strings> run(Bounce bounce, std::stop_token stop = {})
    {
        return runTimed(world, world.bouncing.exporting().isolatedBounce(std::move(bounce), stop));
    }

    BounceWorld world;
    bool proToolsWrites = true;
};

// calls is the whole expected sequence, PTSL requests and dialog actions together, so a missing,
// extra or misplaced call fails the case. start and stop are both set or both empty in the table.
struct RouteCase {
    const char* label;
    bool bypass;
    bool soloMode;
    std::optional<std::string> start;
    std::optional<std::string> stop;
    Strings calls;
};

// clang-format off
const RouteCase routeCases[] = {
    {"ExportMix without a range", false, true, std::nullopt, std::nullopt,
     {"setTrackSoloState on Kick | Snare", "exportMix", "setTrackSoloState off Kick | Snare"}},
    {"ExportMix with a range: the range goes in the body, not the selection", false, true, "0:10.000", "1:00.000",
     {"setTrackSoloState on Kick | Snare", "exportMix", "setTrackSoloState off Kick | Snare"}},
    {"muting instead of soloing", false, false, std::nullopt, std::nullopt,
     {"setTrackMuteState on Kick | Snare", "exportMix", "setTrackMuteState off Kick | Snare"}},
    {"the dialog without a range: no selection", true, true, std::nullopt, std::nullopt,
     {"setTrackSoloState on Kick | Snare", "dialog.bounce", "setTrackSoloState off Kick | Snare"}},
    {"the dialog with a range: the selection first", true, true, "0:10.000", "1:00.000",
     {"setTrackSoloState on Kick | Snare", "setTimelineSelection 0:10.000 1:00.000", "dialog.bounce",
      "setTrackSoloState off Kick | Snare"}},
};
// clang-format on

TEST_F(IsolatedBounce, TheRequestsBypassAloneChoosesTheRoute)
{
    for (const RouteCase& c : routeCases) {
        world.ptsl.calls.clear();
        world.ptsl.exportMixBodies.clear();
        world.dialog->plans.clear();
        // A Mix.wav left by the case before would satisfy the check on the output folder even if
        // this case delivered nothing.
        fs::remove(world.output / "Mix.wav");
        Bounce request = bounce();
        request.request.bypassEffects = c.bypass;
        request.soloMode = c.soloMode;
        request.timelineStart = c.start;
        request.timelineStop = c.stop;
        // Three sources tell the routes apart: the ExportMix body carries all three, while the
        // dialog plan names only the first, a.
        request.mixSources = {{ptk::PTSLExportSourceType::output, "a"},
                              {ptk::PTSLExportSourceType::bus, "b"},
                              {ptk::PTSLExportSourceType::output, "c"}};

        const Timed<Strings> bounced = run(request);

        ASSERT_FALSE(bounced.error) << c.label << ": " << textOf(bounced.error);
        EXPECT_EQ(world.calls(), c.calls) << c.label;
        EXPECT_EQ(namesIn(world.output), Strings{"Mix.wav"}) << c.label;
        if (c.bypass) {
            ASSERT_EQ(world.dialog->plans.size(), 1U) << c.label;
            EXPECT_EQ(world.dialog->plans.front(),
                      ProToolsBounceDialogPlan::make("Mix", request.request, request.channel, request.method,
                                                     request.forceOnline, request.mixSources, c.start, c.stop))
                << c.label;
            EXPECT_EQ(world.dialog->plans.front().mixSourceName, "a") << c.label;
            EXPECT_TRUE(world.ptsl.exportMixBodies.empty()) << c.label;
        } else {
            ASSERT_EQ(world.ptsl.exportMixBodies.size(), 1U) << c.label;
            EXPECT_EQ(world.ptsl.exportMixBodies.front(), ProToolsExport::exportMixBody(request)) << c.label;
            EXPECT_EQ(world.ptsl.exportMixBodies.front().mix_source_list.size(), 3U) << c.label;
            EXPECT_TRUE(world.dialog->plans.empty()) << c.label;
        }
    }
}

TEST_F(IsolatedBounce, WithoutTracksToIsolateNothingIsSoloedOrUndone)
{
    Bounce request = bounce();
    request.isolationNames = {};

    const Timed<Strings> bounced = run(request);

    ASSERT_FALSE(bounced.error) << textOf(bounced.error);
    EXPECT_EQ(world.calls(), Strings{"exportMix"});
}

TEST_F(IsolatedBounce, ReturnsTheDialogsNotes)
{
    world.dialog->bounceNotes = {"Bounce dialog: Offline could not be confirmed"};
    Bounce request = bounce();
    request.request.bypassEffects = true;

    const Timed<Strings> bounced = run(request);

    ASSERT_FALSE(bounced.error) << textOf(bounced.error);
    EXPECT_EQ(*bounced.value, Strings{"Bounce dialog: Offline could not be confirmed"});
}

TEST_F(IsolatedBounce, TheOpeningLineDescribesTheBounceAndWhereItGoes)
{
    const std::string staging = world.staging.string();
    const std::string output = world.output.string();
    // The move part depends on whether the two folders are the same place, not on how they are
    // spelt. Appending an empty path adds a trailing separator, so the last two cases are staging/
    // and staging/./, and both count as staging itself.
    const std::pair<fs::path, std::string> cases[] = {
        {world.output, " \u2192 move to '" + output + "'"},
        {world.staging, ""},
        {world.staging / "", ""},
        {world.staging / "." / "", ""},
    };
    for (const auto& [outputDirectory, movePart] : cases) {
        world.ptsl.calls.clear();
        world.capture.sink().clear();
        fs::remove(world.output / "Mix.wav");
        fs::remove(world.staging / "Mix.wav");
        Bounce request = bounce();
        request.outputDirectory = outputDirectory;
        request.request.addToProject = true;
        request.importPosition = PrintImportPosition::selection;
        request.mixSources = {{ptk::PTSLExportSourceType::output, "a"},
                              {ptk::PTSLExportSourceType::bus, "b"},
                              {ptk::PTSLExportSourceType::output, "c"}};

        const Timed<Strings> bounced = run(request);

        ASSERT_FALSE(bounced.error) << textOf(bounced.error);
        const Strings lines = world.automationLinesStartingWith("isolatedBounce 'Mix': bypass");
        EXPECT_EQ(lines, Strings{"isolatedBounce 'Mix': bypass=false addToProject=true position=selection "
                                 "sources=[a,b,c] format=WAV 2ch 48000Hz 24-bit (interleaved) bounceDir='"
                                 + staging + "'" + movePart})
            << outputDirectory;
        EXPECT_EQ(world.automationLinesStartingWith("relocateBouncedFiles").size(), 0U);
    }
}

struct FailureCase {
    const char* label;
    bool bypass;
    std::function<void(BounceWorld&, bool& proToolsWrites)> script;
    Strings calls;
    std::string error;
};

// Each case breaks a later step: the selection, the render by either route, or the wait for the
// file. The off request closes the call list in all four, and the error that comes out is the one
// from the broken step, with nothing added to its text.
TEST_F(IsolatedBounce, EveryFailureAfterTheIsolationUndoesItAndIsThrown)
{
    const ptk::PTSLError refused = ptk::PTSLError::commandFailed("refused");
    const CoreError dialogFailure = CoreError::automationFailed("Bounce dialog: the dialog did not open");
    const std::string on = "setTrackSoloState on Kick | Snare";
    const std::string off = "setTrackSoloState off Kick | Snare";
    const FailureCase cases[] = {
        {"the selection",
         true,
         [&](BounceWorld& w, bool&) { w.ptsl.fail("setTimelineSelection", refused); },
         {on, "setTimelineSelection 0:10.000 1:00.000", off},
         refused.what()},
        {"the dialog",
         true,
         [&](BounceWorld& w, bool&) { w.dialog->bounceFailure = std::make_exception_ptr(dialogFailure); },
         {on, "setTimelineSelection 0:10.000 1:00.000", "dialog.bounce", off},
         dialogFailure.what()},
        {"ExportMix",
         false,
         [&](BounceWorld& w, bool&) { w.ptsl.fail("exportMix", refused); },
         {on, "exportMix", off},
         refused.what()},
        {"a file that never settles",
         false,
         [](BounceWorld&, bool& writes) { writes = false; },
         {on, "exportMix", off},
         "Bounce file never settled: Mix"},
    };
    for (const FailureCase& c : cases) {
        world.ptsl.calls.clear();
        // Takes back the failures that earlier cases scripted. The order matters, since the case's
        // own script has to come after these resets to have any effect.
        world.ptsl.succeed("setTimelineSelection");
        world.ptsl.succeed("exportMix");
        world.dialog->bounceFailure = nullptr;
        // The last case writes no file and expects the wait to give up; a Mix.wav left in staging
        // could be taken for its render.
        fs::remove(world.staging / "Mix.wav");
        proToolsWrites = true;
        c.script(world, proToolsWrites);
        Bounce request = bounce();
        request.request.bypassEffects = c.bypass;
        request.timelineStart = "0:10.000";
        request.timelineStop = "1:00.000";

        const Timed<Strings> bounced = run(request);

        ASSERT_TRUE(bounced.error) << c.label;
        EXPECT_EQ(textOf(bounced.error), c.error) << c.label;
        EXPECT_EQ(world.calls(), c.calls) << c.label;
    }
}

// The render succeeds but leaves a mono file where the request is for stereo, so the failure comes
// from the check of the finished file. The mismatch carries the file name, the difference and the
// staging folder, and the solo is off again although the render itself went well.
TEST_F(IsolatedBounce, AWrongFileIsThrownAfterTheUndo)
{
    world.dialog->onBounce = [this](const ProToolsBounceDialogPlan&) { writeAudio(world.staging / "Mix.wav", 1); };
    Bounce request = bounce();
    request.request.bypassEffects = true;

    const Timed<Strings> bounced = run(request);

    expectMismatch(bounced.error, BouncedFileFormatMismatch("Mix.wav", "1 channels instead of 2", world.staging));
    EXPECT_EQ(world.calls(),
              (Strings{"setTrackSoloState on Kick | Snare", "dialog.bounce", "setTrackSoloState off Kick | Snare"}));
}

// The mute request is the first step, and its refusal ends the run: no render follows, and no off
// request is sent for an isolation that did not take hold.
TEST_F(IsolatedBounce, AFailedIsolationIsThrownWithNothingToUndo)
{
    const ptk::PTSLError refused = ptk::PTSLError::commandFailed("no such track");
    world.ptsl.fail("setTrackMuteState", refused);
    Bounce request = bounce();
    request.soloMode = false;

    const Timed<Strings> bounced = run(request);

    ASSERT_TRUE(bounced.error);
    EXPECT_EQ(textOf(bounced.error), refused.what());
    EXPECT_EQ(world.calls(), Strings{"setTrackMuteState on Kick | Snare"});
}

TEST_F(IsolatedBounce, AFailedUndoLeavesTheBounceDone)
{
    int soloCalls = 0;
    world.ptsl.onCall = [&](const std::string& operation) {
        if (operation == "exportMix") {
            writeBounce();
        }
        // The first solo request turns solo on and the second takes it off, so the count lets the
        // isolation through and fails just the undo. The operation is tested first, so that other
        // calls don't move the count.
        if (operation == "setTrackSoloState" && ++soloCalls == 2) {
            world.ptsl.fail("setTrackSoloState", ptk::PTSLError::timeout("no answer"));
        }
    };

    const Timed<Strings> bounced = run(bounce());

    ASSERT_FALSE(bounced.error) << textOf(bounced.error);
    EXPECT_EQ(namesIn(world.output), Strings{"Mix.wav"});
    EXPECT_EQ(world.automationLinesStartingWith("isolatedBounce 'Mix': couldn't"),
              Strings{"isolatedBounce 'Mix': couldn't take the print's solo off [Kick | Snare]: no answer"});
}

// The stop arrives while the request is outstanding. The export then presses Cancel on the bounce
// progress, before it takes the solo off, and throws what ExportMix answered, not a cancellation
// error.
TEST_F(IsolatedBounce, CancelledDuringExportMixPressesCancelThenUndoes)
{
    const ptk::PTSLError interrupted = ptk::PTSLError::commandFailed("export interrupted");
    // The hold lets the call be recorded and then keeps its answer back, which fixes the moment of
    // the stop.
    const ptk::FakePTSLClient::Hold hold = world.ptsl.hold("exportMix");
    std::stop_source stop;
    auto bouncing = world.bouncing.exporting().isolatedBounce(bounce(), stop.get_token());
    world.time.runUntilIdle();
    ASSERT_EQ(world.calls(), (Strings{"setTrackSoloState on Kick | Snare", "exportMix"}));

    stop.request_stop();
    // The failure is set before the hold opens, so that the waiting call ends with it.
    world.ptsl.fail("exportMix", interrupted);
    hold->open();
    const Timed<Strings> bounced = runTimed(world, std::move(bouncing));

    ASSERT_TRUE(bounced.error);
    EXPECT_EQ(textOf(bounced.error), interrupted.what());
    EXPECT_EQ(world.calls(), (Strings{"setTrackSoloState on Kick | Snare", "exportMix", "dialog.cancelBounceProgress",
                                      "setTrackSoloState off Kick | Snare"}));
}

// The stop is requested before the bounce starts, yet the solo and the render are still sent: the
// token is acted on in the wait for the file. That wait ends without using any virtual time, and
// the error is the same as for a file that fails to settle in time.
TEST_F(IsolatedBounce, CancelledWhileTheFileIsAwaitedGivesUpAtOnceAndPressesCancel)
{
    proToolsWrites = false;
    std::stop_source stop;
    stop.request_stop();

    const Timed<Strings> bounced = run(bounce(), stop.get_token());

    expectCoreError(bounced.error, CoreError::automationFailed("Bounce file never settled: Mix"));
    EXPECT_EQ(bounced.took, 0ms);
    EXPECT_EQ(world.calls(), (Strings{"setTrackSoloState on Kick | Snare", "exportMix", "dialog.cancelBounceProgress",
                                      "setTrackSoloState off Kick | Snare"}));
}

// Unlike on the ExportMix route, no dialog.cancelBounceProgress appears after the stop and the
// error is the cancellation itself; the export only undoes the solo.
TEST_F(IsolatedBounce, CancelledInTheDialogLeavesTheProgressToTheDriver)
{
    // The latch is not opened anywhere in the test, so the bounce can end only because the stop
    // token reaches the dialog driver.
    world.dialog->holdBounce = std::make_shared<sk::AsyncLatch>();
    std::stop_source stop;
    Bounce request = bounce();
    request.request.bypassEffects = true;
    auto bouncing = world.bouncing.exporting().isolatedBounce(request, stop.get_token());
    world.time.runUntilIdle();
    ASSERT_EQ(world.calls(), (Strings{"setTrackSoloState on Kick | Snare", "dialog.bounce"}));

    stop.request_stop();
    const Timed<Strings> bounced = runTimed(world, std::move(bouncing));

    ASSERT_TRUE(bounced.error);
    EXPECT_THROW(std::rethrow_exception(bounced.error), sk::CancellationError);
    EXPECT_EQ(world.calls(),
              (Strings{"setTrackSoloState on Kick | Snare", "dialog.bounce", "setTrackSoloState off Kick | Snare"}));
}

// The name is checked before the isolation, so a refused bounce makes no call at all and leaves
// nothing to undo. An empty name, one with a folder in it and one that climbs out of the folder
// are each turned down.
TEST_F(IsolatedBounce, RefusesANameThatIsNotOnePlainFileName)
{
    for (const std::string name : {"", "Mixes/Mix", "../Mix"}) {
        world.ptsl.calls.clear();
        Bounce request = bounce();
        request.fileName = name;

        const Timed<Strings> bounced = run(request);

        expectCoreError(bounced.error,
                        CoreError::automationFailed("Bounce file name '" + name + "' is not a plain file name."));
        EXPECT_EQ(world.calls(), Strings{}) << name;
    }
}

} // namespace
} // namespace quenda
