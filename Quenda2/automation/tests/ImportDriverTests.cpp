// The import job's driver: its registration with Pro Tools, the errors that leave it and how,
// the disconnect and the return to this program on every exit, and the job with no tracks.

#include "ImportRunSupport.h"

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportedFiles.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/workspace/Desktop.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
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
using test::expectCoreError;
using test::ProgressLog;
using test::textOf;

// This process alone on the desktop, counting the requests to bring it to the front.
class RecordingDesktop final : public sk::DesktopBackend {
public:
    std::vector<sk::DesktopApplication> applications() override { return {self()}; }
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
        std::scoped_lock lock(mutex_);
        return static_cast<std::size_t>(std::count(activations_.begin(), activations_.end(), self().pid));
    }

private:
    static sk::DesktopApplication self()
    {
        return {static_cast<sk::ProcessId>(::getpid()), "com.velto.Quenda2", "Quenda", false};
    }
    std::mutex mutex_;
    std::vector<sk::ProcessId> activations_;
};

// A short mono file for the track `name`, written once for every test: the job reads its files
// before anything goes into the session.
std::filesystem::path audioFile(const std::string& name)
{
    static const QTemporaryDir folder;
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / (name + ".wav");
    if (!std::filesystem::exists(file)) {
        test::Wave wave;
        wave.samples.assign(480, 0.25F);
        test::writeWave(file, wave);
    }
    return file;
}

Instrument instrument(const std::string& name, std::optional<RouteOutput> route = std::nullopt)
{
    Instrument track;
    track.name = name;
    track.type = "Drums";
    track.filePath = audioFile(name).string();
    track.outputRoute = std::move(route);
    return track;
}

MultiTrackImportData plainJob()
{
    MultiTrackImportData data;
    data.tracks = {instrument("Kick"), instrument("Snare")};
    return data;
}

MultiTrackImportData routedJob()
{
    MultiTrackImportData data;
    data.routing = true;
    data.tracks = {instrument("Kick", RouteOutput{"Drums Bus", RouteOutputType::bus, std::nullopt}),
                   instrument("Snare")};
    return data;
}

// A job that imports two files below the session's last track, uncoloured, with routing on but
// no route asked for.
MultiTrackImportData importingJob()
{
    MultiTrackImportData data = plainJob();
    data.routing = true;
    data.placeTracks = PlaceTracksType::bottomOfSession;
    data.colourStyle = ColourStyle::none;
    return data;
}

// A job that brings a template's two rows into an empty session before its files.
MultiTrackImportData templateJob()
{
    MultiTrackImportData data = importingJob();
    data.importsTemplateTracks = true;
    data.templatePath = "/Templates/Band.ptxt";
    data.templateRows = {{"Drums", std::nullopt}, {"Kick", "Drums"}};
    return data;
}

// A session with a track of its own, where every Import call adds a track per file, named as the
// file.
void importsCreateTracks(ptk::FakePTSLClient& ptsl)
{
    ptk::Track click;
    click.name = "Click";
    ptsl.trackListResult = {click};
    ptsl.onImportAudioFile = [&ptsl](const ptk::FakePTSLClient::ImportCall& call) {
        for (const std::filesystem::path& file : call.files) {
            ptk::Track created;
            created.name = file.stem().string();
            ptsl.trackListResult.push_back(created);
        }
        return Strings{};
    };
}

// The phases the run began, with their unit totals, in order.
Strings phasesBegun(const ProgressLog& progress)
{
    Strings begun;
    std::copy_if(progress.reports.begin(), progress.reports.end(), std::back_inserter(begun),
                 [](const std::string& report) { return report != "end" && report.find(" of ") == std::string::npos; });
    return begun;
}

// The automation lines that begin with `prefix`, each checked to be at `level`.
Strings linesAt(const test::AutomationObject& world, const std::string& prefix, sk::log::Level level)
{
    Strings lines;
    for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
        const std::string line = entry.message(false);
        if (line.starts_with(prefix)) {
            EXPECT_EQ(entry.level, level) << line;
            lines.push_back(line);
        }
    }
    return lines;
}

class ImportDriver : public ::testing::Test {
protected:
    test::Ended<AutomationOutcome> importAudio(MultiTrackImportData data, std::stop_token stop = {})
    {
        return test::runToEnd(world, world.automation.importAudio(std::move(data), progress.sink(), std::move(stop)));
    }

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
    EXPECT_EQ(world.ptsl.calls, (Strings{"connect", "disconnect"}));
    EXPECT_EQ(progress.reports, (Strings{"connecting 0", "end"}));
    EXPECT_EQ(world.automationLines(), Strings{});
    EXPECT_EQ(desktop->selfActivations(), 1U);
}

TEST_F(ImportDriver, AJobRunsItsStepsInOrderAndItsTailActsOnEveryTrackOfTheSession)
{
    // GIVEN a session with a track of its own, and a job that imports two files and sets the height
    importsCreateTracks(world.ptsl);
    MultiTrackImportData data = importingJob();
    data.trackHeight = TrackHeight::small;
    // WHEN it is imported
    const test::Ended<AutomationOutcome> ended = importAudio(data);
    // THEN its phases ran in order, from the registration to the end of its plan
    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(phasesBegun(progress), (Strings{"connecting 0", "processingAudio 2", "importingTracks 2", "routing 0",
                                              "applyingTrackHeight 0"}));
    EXPECT_EQ(progress.reports.back(), "end");
    // AND the track height was asked for every track of the session, not only the two imported
    ASSERT_FALSE(world.ptsl.selectedNames.empty());
    Strings heightSelection = world.ptsl.selectedNames.back();
    std::sort(heightSelection.begin(), heightSelection.end());
    EXPECT_EQ(heightSelection, (Strings{"Click", "Kick", "Snare"}));
    // AND the outcome counts both tracks, with the refused height as its one line
    EXPECT_EQ(ended.value->requested, 2);
    EXPECT_EQ(ended.value->applied, 2);
    EXPECT_EQ(ended.value->skipped, Strings{});
    EXPECT_EQ(ended.value->routedTrackCount, 0);
    EXPECT_EQ(ended.value->notApplied,
              Strings{"Track height 'small' not applied \u2014 Pro Tools did not come to the front"});
    EXPECT_EQ(ended.value->deletionFailures, Strings{});
    // AND Pro Tools was let go of once, at the end, and this program brought back once
    EXPECT_EQ(world.ptsl.calls.front(), "connect");
    EXPECT_EQ(world.ptsl.calls.back(), "disconnect");
    EXPECT_EQ(std::count(world.ptsl.calls.begin(), world.ptsl.calls.end(), "disconnect"), 1);
    EXPECT_EQ(desktop->selfActivations(), 1U);
}

TEST(ImportDriverFailures, EachFailureLeavesAsTheJobRunnerExpectsIt)
{
    const ptk::PTSLError refused = ptk::PTSLError::connectionFailed("Pro Tools is not running");
    const ptk::PTSLError importRefused = ptk::PTSLError::commandFailed("The file could not be imported");
    const std::string cancelled = sk::CancellationError().what();
    const auto cancelAt = [](std::string operation) {
        return [operation](ptk::FakePTSLClient& ptsl, std::stop_source& stop) {
            importsCreateTracks(ptsl);
            ptsl.onCall = [operation, &stop](const std::string& called) {
                if (called == operation) {
                    stop.request_stop();
                }
            };
        };
    };
    // A refusal is Pro Tools' answer: no file of it may have been imported unseen.
    const auto coreError = [](CoreError expected) {
        return [expected](const std::exception_ptr& error) {
            expectCoreError(error, expected);
            EXPECT_EQ(mayHaveBeenImportedFilesOf(error), Strings{});
        };
    };
    // A stop carries the files its Import calls had brought in, for the queue to keep on the job,
    // and those of a call it cut off before Pro Tools answered.
    const auto cancellationCarrying = [](Strings files, Strings mayHaveBeen = {}) {
        return [files, mayHaveBeen](const std::exception_ptr& error) {
            EXPECT_THROW(std::rethrow_exception(error), sk::CancellationError);
            EXPECT_EQ(importedFilesOf(error), files);
            EXPECT_EQ(mayHaveBeenImportedFilesOf(error), mayHaveBeen);
        };
    };
    // Cut off from Pro Tools during the Import call, the job cannot know whether the call's files
    // went in: it carries them as maybe imported.
    const auto lostDuringTheCall = [](Strings mayHaveBeen) {
        return [mayHaveBeen](const std::exception_ptr& error) {
            EXPECT_THROW(std::rethrow_exception(error), JobInterrupted);
            EXPECT_EQ(importedFilesOf(error), Strings{});
            EXPECT_EQ(mayHaveBeenImportedFilesOf(error), mayHaveBeen);
        };
    };
    const auto cancelWhileWaiting = [](ptk::FakePTSLClient& ptsl, std::stop_source& stop) {
        importsCreateTracks(ptsl);
        // The stop cancels the call waiting on Pro Tools: it fails as a call cut short does.
        ptsl.onCall = [&ptsl, &stop](const std::string& called) {
            if (called == "importAudioFile") {
                stop.request_stop();
                ptsl.fail("importAudioFile", ptk::PTSLError::connectionFailed("cancelled"));
            }
        };
    };
    struct Case {
        const char* name;
        MultiTrackImportData data;
        std::function<void(ptk::FakePTSLClient&, std::stop_source&)> script;
        std::function<void(const std::exception_ptr&)> expectError;
        bool disconnects;
        std::size_t importCalls;
        Strings phasesBegun;
        Strings failureLines;
    };
    const std::vector<Case> cases = {
        {"registration refused: no disconnect, nothing logged", routedJob(),
         [&](ptk::FakePTSLClient& ptsl, std::stop_source&) { ptsl.fail("connect", refused); },
         coreError(CoreError::automationFailed("PTSL connect failed: " + textOf(std::make_exception_ptr(refused)))),
         false, 0, Strings{"connecting 0"}, Strings{}},
        {"another error leaves as the import's failure", importingJob(),
         [&](ptk::FakePTSLClient& ptsl, std::stop_source&) {
             importsCreateTracks(ptsl);
             ptsl.fail("importAudioFile", importRefused);
         },
         coreError(CoreError::automationFailed("import failed: " + textOf(std::make_exception_ptr(importRefused)))),
         true, 1, Strings{"connecting 0", "processingAudio 2", "importingTracks 2"},
         Strings{"importAudio failed: " + textOf(std::make_exception_ptr(importRefused))}},
        {"a step's CoreError leaves unchanged: the template's tracks could not come in", templateJob(),
         [&](ptk::FakePTSLClient& ptsl, std::stop_source&) { ptsl.fail("importSessionData", importRefused); },
         coreError(CoreError::automationFailed("Pro Tools couldn't import the template's tracks, so nothing was "
                                               "changed. "
                                               + textOf(std::make_exception_ptr(importRefused)))),
         true, 0, Strings{"connecting 0", "importingTemplateData 0"},
         Strings{"importAudio failed: "
                 + CoreError::automationFailed("Pro Tools couldn't import the template's tracks, so nothing was "
                                               "changed. "
                                               + textOf(std::make_exception_ptr(importRefused)))
                       .description()}},
        {"cancelled before the template step", importingJob(), cancelAt("connect"), cancellationCarrying({}), true, 0,
         Strings{"connecting 0"}, Strings{"importAudio failed: " + cancelled}},
        {"cancelled during the Import call: the tail stops before the routing", importingJob(),
         cancelAt("importAudioFile"),
         cancellationCarrying({audioFile("Kick").string(), audioFile("Snare").string()}), true, 1,
         Strings{"connecting 0", "processingAudio 2", "importingTracks 2"},
         Strings{"importAudio failed: " + cancelled}},
        {"the connection lost during the Import call", importingJob(),
         [&](ptk::FakePTSLClient& ptsl, std::stop_source&) {
             importsCreateTracks(ptsl);
             ptsl.fail("importAudioFile", refused);
         },
         lostDuringTheCall({audioFile("Kick").string(), audioFile("Snare").string()}), true, 1,
         Strings{"connecting 0", "processingAudio 2", "importingTracks 2"}, Strings{"importAudio failed: The connection to Pro Tools was lost during the job."}},
        {"stopped while the Import call waits on Pro Tools", importingJob(), cancelWhileWaiting,
         cancellationCarrying({}, {audioFile("Kick").string(), audioFile("Snare").string()}), true, 1,
         Strings{"connecting 0", "processingAudio 2", "importingTracks 2"},
         Strings{"importAudio failed: " + cancelled}},
    };
    const auto desktop = std::make_shared<RecordingDesktop>();
    const sk::ScopedDesktop installed(desktop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AutomationObject world;
        ProgressLog progress;
        const std::size_t activationsBefore = desktop->selfActivations();
        // GIVEN a job and a Pro Tools scripted to fail it
        std::stop_source stop;
        c.script(world.ptsl, stop);
        // WHEN it is imported
        const test::Ended<AutomationOutcome> ended =
            test::runToEnd(world, world.automation.importAudio(c.data, progress.sink(), stop.get_token()));
        // THEN the error is the one the job runner expects
        ASSERT_TRUE(ended.error);
        c.expectError(ended.error);
        // AND the run went as far as this, let go of Pro Tools once if it had registered, and said why it ended
        EXPECT_EQ(world.ptsl.importCalls.size(), c.importCalls);
        EXPECT_EQ(phasesBegun(progress), c.phasesBegun);
        EXPECT_EQ(world.ptsl.calls.front(), "connect");
        EXPECT_EQ(std::count(world.ptsl.calls.begin(), world.ptsl.calls.end(), "disconnect"), c.disconnects ? 1 : 0);
        if (c.disconnects) {
            EXPECT_EQ(world.ptsl.calls.back(), "disconnect");
        } else {
            EXPECT_EQ(world.automationLines(), Strings{});
        }
        EXPECT_EQ(linesAt(world, "importAudio failed: ", sk::log::Level::error), c.failureLines);
        // AND this program was brought back to the front once
        EXPECT_EQ(desktop->selfActivations(), activationsBefore + 1);
    }
}

} // namespace
} // namespace quenda
