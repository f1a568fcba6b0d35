// The print preview against a scripted PTSL client that keeps a small session (solos, mutes,
// selection, transport) as Pro Tools would, on virtual time.

#include "exportmodel/tests/ExportModelWorld.h"
#include "tests/sim/ForwardingWindowOps.h"

#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/preview/PreviewTimeField.h>
#include <Quenda2/preview/PrintPreviewController.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using Controller = PrintPreviewController;
using Phase = PrintPreviewController::Phase;
using Strings = std::vector<std::string>;

// The arrangement the clip map reads; everything else of a session is not asked for here.
class PreviewArrangementRepository final : public ptk::SessionInfoRepository {
public:
    // Handed out by value on each call, so a test can set it at any time before the read.
    std::vector<ptk::SessionTrackImport> arrangement;
    QCoro::Task<std::optional<ptk::SessionInfo>> currentSessionInfo(std::stop_token) override { co_return {}; }
    QCoro::Task<bool> hasOpenSession(std::stop_token) override { co_return true; }
    QCoro::Task<void> openSession(std::filesystem::path, std::stop_token) override { co_return; }
    QCoro::Task<void> createSession(std::string, std::filesystem::path, std::int64_t, std::int64_t,
                                    std::optional<ptk::PTSLSessionTemplate>, std::stop_token) override
    {
        co_return;
    }
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token) override { co_return {}; }
    QCoro::Task<std::vector<ptk::SessionTrackImport>> sessionArrangement(std::stop_token) override
    {
        ++reads;
        std::vector<ptk::SessionTrackImport> copy = arrangement;
        co_return copy;
    }
    // Lets a test tell a map served from the cache from one that needed another read.
    int reads = 0;
};

// Builds a track with a single clip that ends at start plus duration, so Bass with 5 and 15 ends
// at 20 s. The name goes into the URL first, because the return statement moves it away.
ptk::SessionTrackImport previewArrangementTrack(std::string name, double start, double duration)
{
    ptk::SessionClipImport clip;
    clip.fileURL = sk::FileURL("/nowhere/" + name + ".wav");
    clip.startTime = start;
    clip.duration = duration;
    return ptk::SessionTrackImport{std::move(name), {clip}};
}

// The Main Counter as a test scripts it; the rest of the window operations are never asked for.
class ScriptedCounterOps final : public ForwardingWindowOps {
public:
    explicit ScriptedCounterOps(DAWWindowOps& ops) : ForwardingWindowOps(ops) {}
    std::function<std::optional<std::string>()> counter;
    // With no function set the answer is nullopt, so tests that don't script a counter run on the
    // preview's own clock.
    QCoro::Task<std::optional<std::string>> mainCounterText() override { co_return counter ? counter() : std::nullopt; }
};

// Sets isSetSoloExport and mode together so that they agree. Passing false for solo gives a print
// that mutes its tracks instead of soloing them.
Print previewPrint(std::string name, Strings tracks, bool solo = true)
{
    Print print;
    print.name = std::move(name);
    for (std::string& track : tracks) {
        print.tracks.push_back(exportTrack(std::move(track)));
    }
    print.isSetSoloExport = solo;
    print.mode = solo ? Mode::solo : Mode::mute;
    return print;
}

// Joins the controller to a scripted client whose hooks write into rolling, selection and the
// isolation snapshot. What a preview writes is therefore what it reads back later, and a restore
// can be proved by comparing these with the copies taken beforehand.
struct PreviewUnitWorld : ExportModelWorld {
    PreviewUnitWorld()
    {
        openSession("Song");
        previewManager.setCurrentSession(repository.session);
        ProToolsExportSessionViewModel::Dependencies deps = dependencies();
        deps.sessionManager = &previewManager;
        deps.windowOps = &counterOps;
        model->configure(deps);
        model->setSessionTracks({exportTrack("Kick"), exportTrack("Snare"), exportTrack("Bass"), exportTrack("Vox")});
        // The clips end at 10, 8, 20 and 20 s. The window lengths expected in the tests come from
        // here: Kick with Snare gives 10 s, the later of the two ends.
        arrangementRepo.arrangement = {previewArrangementTrack("Kick", 0, 10), previewArrangementTrack("Snare", 0, 8),
                                       previewArrangementTrack("Bass", 5, 15), previewArrangementTrack("Vox", 0, 20)};
        // Before the preview: Bass soloed, Vox muted, a selection at 1 s to 2 s.
        ptsl.isolationSnapshotResult = {{"Kick", false, false, false},
                                        {"Snare", false, false, false},
                                        {"Bass", true, false, false},
                                        {"Vox", false, true, false}};
        // Changes the named tracks and leaves the others as they are; a name that the snapshot
        // doesn't hold is ignored. The mute hook below works the same way.
        ptsl.onSetTrackSoloState = [this](const Strings& names, bool on) {
            for (ptk::TrackIsolationState& t : ptsl.isolationSnapshotResult) {
                if (std::find(names.begin(), names.end(), t.name) != names.end()) {
                    t.isSoloed = on;
                }
            }
        };
        ptsl.onSetTrackMuteState = [this](const Strings& names, bool on) {
            for (ptk::TrackIsolationState& t : ptsl.isolationSnapshotResult) {
                if (std::find(names.begin(), names.end(), t.name) != names.end()) {
                    t.isMuted = on;
                }
            }
        };
        // The command flips the state, as one key for play and stop would. A superfluous call is
        // therefore visible, since it would start a stopped transport or stop a rolling one.
        ptsl.onTogglePlayState = [this] { rolling = !rolling; };
        ptsl.onTransportState = [this] {
            return rolling ? ptk::PTSLTransportState::playing() : ptk::PTSLTransportState::stopped();
        };
        ptsl.onTimelineSelectionIn = [this](ptk::PTSLTimelineLocationType) { return selection; };
        // Keeps the two texts exactly as written, with no conversion between samples and minutes,
        // so a test can see which notation was sent.
        ptsl.onSetTimelineSelection = [this](const std::string& in, const std::string& out) {
            selection = ptk::SelectionRange{in, out};
        };
        // Taken after the solos and mutes above are set and before a test starts a preview; this
        // is the state that a restore has to reach.
        before = ptsl.isolationSnapshotResult;
    }
    ~PreviewUnitWorld()
    {
        // The controller goes first, while the client, the managers and the clock still exist. The
        // runs after it let the work it queued finish, since the hooks capture this world and must
        // not be called once its members are destroyed.
        controller.reset();
        time.runUntilIdle();
        time.advance(5s);
        time.runUntilIdle();
    }

    // Lets queued work and the sleeps due within `span` run.
    void run(std::chrono::milliseconds span = 2s)
    {
        // The first drain brings queued bodies to their sleeps, so that the advance covers them.
        // The second runs what the advance has woken.
        time.runUntilIdle();
        time.advance(span);
        time.runUntilIdle();
    }
    // Starts the print and lets the set-up finish (the 300 ms after play included).
    void startAndRoll(const Print& print)
    {
        controller->toggle(print);
        // Tests count on this span: the clock starts with the play command, so currentTime is 0.4
        // s when this returns and later times are added to that.
        run(400ms);
    }
    // Expects a stopped transport as well as the old solos, mutes and selection, so it doesn't
    // suit a test in which the transport was rolling before the preview.
    void expectSessionAsBefore()
    {
        EXPECT_EQ(ptsl.isolationSnapshotResult, before);
        EXPECT_EQ(selection, savedBefore);
        EXPECT_FALSE(rolling);
        // Some tests destroy the controller, so it is checked for null before its plan is asked
        // for.
        EXPECT_FALSE(controller && controller->appliedPlan());
    }
    // Keeps solo, mute and play commands in the order they were sent and drops the rest, such as
    // connecting and reading. Tests compare the whole list, so an extra command fails them just as
    // a wrong order does.
    Strings isolationCalls() const
    {
        Strings result;
        for (const std::string& call : ptsl.calls) {
            if (call.starts_with("setTrackSoloState") || call.starts_with("setTrackMuteState")
                || call == "togglePlayState") {
                result.push_back(call);
            }
        }
        return result;
    }
    Strings previewLines() const
    {
        Strings result;
        for (const std::string& line : capture.lines("com.velto.Quenda2", "audio")) {
            if (line.starts_with("PrintPreview: ")) {
                result.push_back(line);
            }
        }
        return result;
    }
    // Compares whole lines, so the figures and names in the expected text must match to the
    // character.
    bool logged(const std::string& line) const
    {
        const Strings lines = previewLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    sk::log::ScopedCapture capture;
    PreviewArrangementRepository arrangementRepo;
    // Built from the repository and other services by reference, so it has to be declared after
    // arrangementRepo, and it is destroyed before it.
    SessionManager previewManager{
        SessionManager::Services{automation, arrangementRepo, watcher, staging, probe, time, time}};
    ProToolsWindowOps windowOps{time};
    ScriptedCounterOps counterOps{windowOps};
    bool rolling = false;
    std::optional<ptk::SelectionRange> selection = ptk::SelectionRange{"48000", "96000"};
    // Initialised from selection and therefore declared after it. A test that assigns a different
    // selection later can't use expectSessionAsBefore, which compares with this first value.
    const std::optional<ptk::SelectionRange> savedBefore = selection;
    std::vector<ptk::TrackIsolationState> before;
    // Declared last, so everything it works with is already built. The destructor above resets it
    // explicitly before the remaining work is drained.
    std::unique_ptr<Controller> controller = std::make_unique<Controller>(model.get(), time, time);
};

// --- Starting -----------------------------------------------------------------------------------

TEST(PrintPreviewControllerTests, SoloPrintIsIsolatedPlacedAndRolled)
{
    PreviewUnitWorld w;
    const Print drums = previewPrint("Drums", {"Kick", "Snare"});
    // The phase and both ids are checked before any queued work has run, so toggle has to set them
    // itself and not leave them to the queued set-up.
    w.controller->toggle(drums);
    EXPECT_EQ(w.controller->phase(), Phase::loading);
    EXPECT_EQ(w.controller->activePrintID(), drums.id);
    EXPECT_EQ(w.controller->panelPrintID(), drums.id);
    w.run(400ms);

    EXPECT_EQ(w.controller->phase(), Phase::ready);
    EXPECT_TRUE(w.controller->isPlaying());
    EXPECT_TRUE(w.rolling);
    // Bass is cleared before the print's own tracks are soloed, and play comes last, so nothing is
    // heard with the wrong solos. The mute on Vox is not touched by a solo print.
    EXPECT_EQ(w.isolationCalls(),
              (Strings{"setTrackSoloState off Bass", "setTrackSoloState on Kick | Snare", "togglePlayState"}));
    ASSERT_FALSE(w.ptsl.selectionWrites.empty());
    EXPECT_EQ(w.ptsl.selectionWrites.front().inPoint, "0");
    EXPECT_EQ(w.ptsl.selectionWrites.front().playStart, "0");
    EXPECT_EQ(w.ptsl.registrations.front(), "Velto! / Quenda");
    EXPECT_TRUE(w.logged("PrintPreview: 'Drums' rolling — solo on 2 track(s), cleared 1 other solo(s)"));
    // The clip map: Kick to 10 s, Snare to 8 s heard; the window runs to the last heard clip.
    EXPECT_EQ(w.controller->envelope().size(), 480u);
    // The later end of Kick (10 s) and Snare (8 s). Bass and Vox run to 20 s but aren't heard in
    // this print, so they don't lengthen the window.
    EXPECT_DOUBLE_EQ(w.controller->windowDuration(), 10.0);
    EXPECT_TRUE(w.logged("PrintPreview: clip map for 'Drums' — 2 track(s), 10.0s"));
}

TEST(PrintPreviewControllerTests, AnUnnamedPrintIsLoggedUnderTheNameTheListShows)
{
    PreviewUnitWorld w;
    Print unnamed = previewPrint("", {"Kick", "Snare"});
    // The index counts from zero and the shown number from one, so index 2 gives 'Print 3'.
    unnamed.index = 2;
    w.startAndRoll(unnamed);
    EXPECT_TRUE(w.logged("PrintPreview: 'Print 3' rolling — solo on 2 track(s), cleared 1 other solo(s)"));
    EXPECT_TRUE(w.logged("PrintPreview: clip map for 'Print 3' — 2 track(s), 10.0s"));
}

TEST(PrintPreviewControllerTests, MutePrintUnsolosEverythingAndMutesItsTracks)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("No Drums", {"Kick", "Snare"}, false));
    // The solo on Bass has to go even though the print only mutes: while any track is soloed, the
    // unsoloed ones stay silent, and the print would not be heard as intended.
    EXPECT_EQ(w.isolationCalls(),
              (Strings{"setTrackSoloState off Bass", "setTrackMuteState on Kick | Snare", "togglePlayState"}));
    // The plan lists what the preview itself changed. Vox was muted before and isn't in it, so the
    // restore leaves that mute in place.
    EXPECT_EQ(w.controller->appliedPlan()->muteOn, (Strings{"Kick", "Snare"}));
    w.controller->stop();
    w.run();
    w.expectSessionAsBefore();
}

TEST(PrintPreviewControllerTests, PrintWithoutTracksInTheSessionIsEmptyAndTouchesNothing)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Gone", {"Strings", "Horns"}));
    EXPECT_EQ(w.controller->phase(), Phase::empty);
    // No registration means that the controller didn't even connect: the tracks are compared with
    // the model's list first, and a print with no match ends there.
    EXPECT_TRUE(w.ptsl.registrations.empty());
    EXPECT_TRUE(w.logged("PrintPreview: 'Gone' has no track left in this session"));
}

TEST(PrintPreviewControllerTests, JoiningARollingTransportLeavesItRolling)
{
    PreviewUnitWorld w;
    // Set before the start, so the preview finds a transport it didn't start. It must not send the
    // toggle, which would stop the playback.
    w.rolling = true;
    w.startAndRoll(previewPrint("Drums", {"Kick"}));
    EXPECT_TRUE(w.logged("PrintPreview: joined playback already in progress — no playhead for this one"));
    EXPECT_FALSE(w.controller->startedTransport());
    EXPECT_FALSE(w.controller->windowHasOrigin());
    // Without a known starting point there is no origin and no length, so the bar has no playhead
    // to show.
    EXPECT_DOUBLE_EQ(w.controller->windowDuration(), 0.0);
    w.controller->stop();
    w.run();
    // Stopping undoes the solos but leaves the transport to whoever started it. That is why the
    // parts are compared one by one here instead of through expectSessionAsBefore.
    EXPECT_TRUE(w.rolling);
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, w.before);
}

TEST(PrintPreviewControllerTests, PlainRangeReadBackGivesTheWindow)
{
    PreviewUnitWorld w;
    Print verse = previewPrint("Verse", {"Vox"});
    verse.startTime = "0:10.000";
    verse.stopTime = "0:20.000";
    w.startAndRoll(verse);
    EXPECT_TRUE(w.logged("PrintPreview: 'Verse' range resolved by Pro Tools to 10.000s–20.000s"));
    EXPECT_DOUBLE_EQ(w.controller->windowStart(), 10.0);
    EXPECT_EQ(w.controller->windowEnd(), 20.0);
    EXPECT_DOUBLE_EQ(w.controller->windowDuration(), 10.0);
    // The current time counts from the start of the window and not of the session: 0.4 s after
    // play it is 0.4, although the session stands at 10.4 s.
    EXPECT_NEAR(w.controller->currentTime(), 0.4, 1e-9);
    w.controller->stop();
    w.run();
    w.expectSessionAsBefore();
}

// An older Pro Tools takes the print's range as the selection: the user's selection comes back.
TEST(PrintPreviewControllerTests, OlderHostGetsItsSelectionBackAfterAPlainRange)
{
    PreviewUnitWorld w;
    w.ptsl.host2025_06 = false;
    Print verse = previewPrint("Verse", {"Vox"});
    verse.startTime = "0:10.000";
    verse.stopTime = "0:20.000";
    w.startAndRoll(verse);
    // Checked in the middle of the preview to show that the selection really was moved; otherwise
    // the restore below would pass without having done anything.
    EXPECT_EQ(w.selection, (ptk::SelectionRange{"0:10.000", "0:20.000"}));
    w.controller->stop();
    w.run();
    w.expectSessionAsBefore();
    EXPECT_TRUE(w.logged("PrintPreview: selection restored to 48000–96000 (legacy Pro Tools)"));
}

TEST(PrintPreviewControllerTests, OlderHostPlaysFromTheSelectionStart)
{
    PreviewUnitWorld w;
    w.ptsl.host2025_06 = false;
    // A point 441000 samples in. At the 44100 Hz set on the next line that is 10 s, which becomes
    // the origin of the clock.
    w.selection = ptk::SelectionRange{"441000", "441000"};
    w.repository.session->sampleRate = 44100;
    // The session is set again after its rate has changed, so that the manager holds the new rate
    // before the preview starts.
    w.previewManager.setCurrentSession(w.repository.session);
    w.startAndRoll(previewPrint("Drums", {"Kick"}));
    EXPECT_DOUBLE_EQ(w.controller->clockOrigin(), 10.0);
    EXPECT_TRUE(w.logged("PrintPreview: this Pro Tools cannot be told timeline units — 'Drums' plays from 10.00s, "
                         "playhead follows it, scrub in Min:Secs"));
    w.controller->stop();
    w.run();
    EXPECT_TRUE(w.logged("PrintPreview: selection left as it is — nothing moved it on this Pro Tools"));
}

// --- Every way a preview ends puts the session back -----------------------------------------------

struct PreviewEnding {
    const char* name;
    // Receives a world whose preview is ready and rolling. It may destroy the controller, so code
    // that runs after it has to check for that.
    std::function<void(PreviewUnitWorld&)> end;
};

TEST(PrintPreviewControllerTests, EveryEndingRestoresSolosMutesAndSelection)
{
    const std::vector<PreviewEnding> endings{
        {"stop", [](PreviewUnitWorld& w) { w.controller->stop(); }},
        {"toggle again (pause) then stop",
         [](PreviewUnitWorld& w) {
             // On the print that is already shown, toggle pauses a playing preview and resumes a
             // paused one, so these two calls end with the preview playing again.
             w.controller->toggle(*w.controller->shownPrint());
             w.run();
             w.controller->toggle(*w.controller->shownPrint()); // resume
             w.run(100ms);
             w.controller->stop();
         }},
        {"another print",
         [](PreviewUnitWorld& w) {
             // Two previews follow each other here. The second must not take the first one's solos
             // for the user's own, or closing the panel would bring back the wrong state.
             w.controller->toggle(previewPrint("Bass", {"Bass"}));
             w.run();
             w.controller->closePanel();
         }},
        {"close the panel", [](PreviewUnitWorld& w) { w.controller->closePanel(w.controller->panelPrintID()); }},
        {"leave the list (controller destroyed)", [](PreviewUnitWorld& w) { w.controller.reset(); }},
        {"Pro Tools stopped by itself", [](PreviewUnitWorld& w) { w.rolling = false; }},
        {"the window ran out", [](PreviewUnitWorld& w) { w.run(12s); }},
    };
    // Each ending gets a new world, so nothing carries over. The last two entries call nothing on
    // the controller: it has to notice by itself that the transport stopped, or that 0.4 s plus 12
    // s is past the 10 s window.
    for (const PreviewEnding& ending : endings) {
        SCOPED_TRACE(ending.name);
        PreviewUnitWorld w;
        w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
        ASSERT_EQ(w.controller->phase(), Phase::ready);
        ending.end(w);
        // Long enough for a stop that is only noticed by polling to be seen, and for the queued
        // restore to finish after it.
        w.run(3s);
        w.expectSessionAsBefore();
        if (w.controller) {
            EXPECT_FALSE(w.controller->activePrintID());
            EXPECT_FALSE(w.controller->isPlaying());
        }
    }
}

TEST(PrintPreviewControllerTests, FailedStepRestoresWhatWasWritten)
{
    PreviewUnitWorld w;
    // The play command is refused after solos and selection were written.
    w.ptsl.fail("togglePlayState", ptk::PTSLError::commandFailed("refused"));
    w.controller->toggle(previewPrint("Drums", {"Kick", "Snare"}));
    w.run(1s);
    EXPECT_EQ(w.controller->phase(), Phase::failed);
    EXPECT_FALSE(w.controller->isPlaying());
    // The refused toggle never flipped rolling, so the transport is still stopped, and the solos
    // and the selection written before it have to be undone.
    w.expectSessionAsBefore();
    const Strings lines = w.previewLines();
    // Only the beginning of the line is compared, since the rest is the text of the error.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("PrintPreview: 'Drums' failed: "); }));
}

TEST(PrintPreviewControllerTests, AnotherPrintStartsOnlyAfterTheRestore)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    // Drops the commands of the first set-up, so the list below starts with the restore.
    w.ptsl.calls.clear();
    w.controller->toggle(previewPrint("Bass", {"Bass"}));
    w.run();
    // The restore (stop, unsolo Kick and Snare, solo Bass back) precedes the new set-up, which
    // then finds Bass soloed already and clears nothing.
    EXPECT_EQ(w.isolationCalls(), (Strings{"togglePlayState", "setTrackSoloState off Kick | Snare",
                                           "setTrackSoloState on Bass", "togglePlayState"}));
    // An empty list although the print solos Bass: the plan holds changes only, and Bass was
    // already soloed when the new preview read the session.
    EXPECT_EQ(w.controller->appliedPlan()->soloOn, Strings{});
    EXPECT_EQ(w.controller->phase(), Phase::ready);
}

// --- Pause, resume, scrub -----------------------------------------------------------------------

TEST(PrintPreviewControllerTests, PauseFreezesTheClockAndResumeSeeksBackToIt)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    w.run(2100ms); // the clock at 2.5 s
    const double at = w.controller->currentTime();
    EXPECT_NEAR(at, 2.5, 1e-9);
    w.controller->toggle(*w.controller->shownPrint());
    // True before the queued body has run: the controller changes its own state at once and sends
    // the halt afterwards.
    EXPECT_TRUE(w.controller->isPaused());
    w.run(3s);
    EXPECT_FALSE(w.rolling);
    // Three seconds of virtual time have passed, so an unchanged reading shows that the clock is
    // frozen and not just slow.
    EXPECT_DOUBLE_EQ(w.controller->currentTime(), at);
    // Leaves the resume as the only source of the write that is counted below.
    w.ptsl.selectionWrites.clear();
    w.controller->toggle(*w.controller->shownPrint());
    w.run(400ms);
    EXPECT_TRUE(w.controller->isPlaying());
    EXPECT_TRUE(w.rolling);
    ASSERT_EQ(w.ptsl.selectionWrites.size(), 1u);
    EXPECT_EQ(w.ptsl.selectionWrites[0].inPoint, "0:02.500");
    EXPECT_EQ(w.ptsl.selectionWrites[0].outPoint, "0:02.500"); // no window end: a point
    EXPECT_EQ(w.ptsl.selectionWrites[0].locationType, ptk::PTSLTimelineLocationType::minSecs);
}

TEST(PrintPreviewControllerTests, ScrubClampsToTheWindowAndKeepsThePlayState)
{
    struct Case {
        double fraction;
        const char* in;
    };
    // Fractions are clamped to 0 to 1 and multiplied by the 10 s window: 0.25 gives 2.5 s, 1.7
    // gives 10 s and -0.2 gives 0. A NaN also goes to the start, so no unusable position reaches
    // Pro Tools.
    for (const Case& c :
         {Case{1.7, "0:10.000"}, Case{-0.2, "0:00.000"}, Case{0.25, "0:02.500"}, Case{std::nan(""), "0:00.000"}}) {
        SCOPED_TRACE(c.fraction);
        PreviewUnitWorld w;
        w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
        w.controller->pause();
        w.run();
        w.ptsl.selectionWrites.clear();
        w.controller->scrub(c.fraction);
        w.run();
        ASSERT_EQ(w.ptsl.selectionWrites.size(), 1u);
        EXPECT_EQ(w.ptsl.selectionWrites[0].inPoint, c.in);
        EXPECT_FALSE(w.rolling); // a paused preview stays paused
        EXPECT_TRUE(w.controller->isPaused());
    }
}

TEST(PrintPreviewControllerTests, ScrubWithoutAWindowDoesNothing)
{
    PreviewUnitWorld w;
    // No print has been started, so there is no window to take a fraction of. The scrub has to end
    // before it connects, since the list of calls stays empty.
    w.controller->scrub(0.5);
    w.run();
    EXPECT_TRUE(w.ptsl.calls.empty());
}

// A transport state read before a pause must not end the paused preview when it arrives later.
TEST(PrintPreviewControllerTests, LateTransportStateDoesNotEndAPausedPreview)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    // Holds back the answer to the state read until open is called, which makes room for a pause
    // between the question and the answer.
    const auto held = w.ptsl.hold("transportState");
    w.time.advance(500ms); // the poll's read is under way, held
    w.time.runUntilIdle();
    w.controller->pause();
    w.rolling = false; // what the late answer will say
    held->open();
    w.ptsl.succeed("transportState");
    w.run();
    EXPECT_TRUE(w.controller->isPaused());
    EXPECT_TRUE(w.controller->activePrintID());
    // The late answer says stopped, which ends a preview that is playing. In a paused one a
    // stopped transport is the normal state, so the line must not appear.
    EXPECT_FALSE(w.logged("PrintPreview: Pro Tools' transport stopped — ending the preview"));
}

// --- The Main Counter sensor --------------------------------------------------------------------

TEST(PrintPreviewControllerTests, CounterDriftReanchorsTheClock)
{
    PreviewUnitWorld w;
    Print verse = previewPrint("Verse", {"Vox"});
    verse.startTime = "1:20.000";
    verse.stopTime = "1:30.000";
    // The blanks around the text have to be trimmed before it is read; the logged line shows the
    // bare time. It lies 0.3 s after the window start of 1:20.000.
    w.counterOps.counter = [] { return std::optional<std::string>(" 1:20.300\t"); };
    w.startAndRoll(verse); // the clock at 0.4 s
    w.time.advance(250ms); // first reading at 0.55 s: Pro Tools says 0.3 s into the window
    w.time.runUntilIdle();
    // The difference is the clock minus the counter, 0.55 - 0.30 = +0.250 s, so a positive figure
    // means that the preview's clock was ahead.
    EXPECT_TRUE(w.logged("PrintPreview: clock +0.250s off Pro Tools' counter (1:20.300) — re-anchoring"));
    // Re-anchored to 0.3 s at the reading, 0.1 s ago.
    EXPECT_NEAR(w.controller->currentTime(), 0.4, 1e-9);
}

TEST(PrintPreviewControllerTests, CounterPastTheWindowEndsThePreview)
{
    PreviewUnitWorld w;
    Print verse = previewPrint("Verse", {"Vox"});
    verse.startTime = "1:20.000";
    verse.stopTime = "1:30.000";
    // 1:30.500 is 90.5 s and the window starts at 80 s, so the counter stands at 10.5 s of a 10 s
    // window, long before the preview's own clock gets there.
    w.counterOps.counter = [] { return std::optional<std::string>("1:30.500"); };
    w.startAndRoll(verse);
    w.run(1s);
    EXPECT_TRUE(w.logged("PrintPreview: Pro Tools is past the end of the window (10.50s of 10.00s) — ending the "
                         "preview"));
    EXPECT_FALSE(w.controller->activePrintID());
    // The transport was still rolling when the counter ended the preview, so this also shows that
    // the controller stopped it.
    w.expectSessionAsBefore();
}

// --- Pro Tools unreachable at restore -----------------------------------------------------------

TEST(PrintPreviewControllerTests, UnreachableRestoreIsShownAndRetriedWithTheSameSession)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    // From here on connecting fails until succeed is called, so the restore that stop queues can't
    // reach the session.
    w.ptsl.fail("connect", ptk::PTSLError::connectionFailed("gone"));
    w.rolling = false; // Pro Tools quit: nothing rolls any more
    w.controller->stop();
    w.run();
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.controller->pendingRestoreNotice().toStdString(), Controller::pendingRestoreText);
    // The session still holds the preview's solos, so the notice checked above tells the truth.
    EXPECT_NE(w.ptsl.isolationSnapshotResult, w.before);
    // Asked again and again while Pro Tools is still away: one attempt waits on the chain.
    const std::size_t attempts = w.ptsl.registrations.size();
    // Three requests without a run between them add just one registration: a retry that is asked
    // for while one is already waiting is not queued again.
    for (int i = 0; i < 3; ++i) {
        w.controller->retryPendingRestore();
    }
    w.run();
    EXPECT_EQ(w.ptsl.registrations.size(), attempts + 1);
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());

    // Pro Tools is back with the same session: the session manager publishes it again.
    w.ptsl.succeed("connect");
    // The test doesn't call retryPendingRestore here. Setting the session on the manager is enough
    // to set off the waiting restore.
    w.previewManager.setCurrentSession(w.repository.session);
    w.run();
    EXPECT_FALSE(w.controller->sessionMayHoldPreviewChanges());
    w.expectSessionAsBefore();
}

TEST(PrintPreviewControllerTests, PendingRestoreWaitsForItsOwnSession)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    w.ptsl.fail("connect", ptk::PTSLError::connectionFailed("gone"));
    w.controller->stop();
    w.run();
    ASSERT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    // The state as the preview left it. Comparing with it later shows that the restore wrote
    // nothing, neither the old values nor others.
    const auto changed = w.ptsl.isolationSnapshotResult;

    // Another session is open when Pro Tools answers again: nothing is written to it.
    w.ptsl.succeed("connect");
    // Connecting works again but the client now reports another path. The restore has to compare
    // the path with that of the session it changed before it writes.
    w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Other/Other.ptx");
    w.controller->retryPendingRestore();
    w.run();
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, changed);

    // The next preview in the right session restores first, then reads the session.
    w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Song/Song.ptx");
    w.rolling = false;
    w.startAndRoll(previewPrint("Bass", {"Bass"}));
    EXPECT_FALSE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.controller->appliedPlan()->soloOn, Strings{}); // Bass was soloed again before the read
    w.controller->stop();
    w.run();
    w.expectSessionAsBefore();
}

TEST(PrintPreviewControllerTests, AStopWhileAnotherSessionIsOpenWritesNothingIntoItAndKeepsTheRecord)
{
    // GIVEN a preview playing in "Song"
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    const auto changed = w.ptsl.isolationSnapshotResult;

    // WHEN the user opens "Other" in Pro Tools and the preview is stopped
    w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Other/Other.ptx");
    w.rolling = false;
    // Connecting works here, unlike in the tests above. What holds the restore back is the
    // reported path alone, so stop has to check it before undoing anything.
    w.controller->stop();
    w.run();

    // THEN nothing was undone in "Other", and the changes wait, shown, for "Song" to be open again
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, changed);
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.controller->pendingRestoreNotice().toStdString(), Controller::pendingRestoreText);

    // AND once "Song" is back, the retry puts its session back as it was
    w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Song/Song.ptx");
    // The record has outlived the refused attempt, so a retry with the right path still knows
    // which solos to undo.
    w.controller->retryPendingRestore();
    w.run();
    EXPECT_FALSE(w.controller->sessionMayHoldPreviewChanges());
    w.expectSessionAsBefore();
}

TEST(PrintPreviewControllerTests, APreviewEndsWhenAnotherSessionIsOpenedAndSendsNothingIntoIt)
{
    // GIVEN a preview playing in "Song"
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    ASSERT_TRUE(w.controller->activePrintID().has_value());
    const auto changed = w.ptsl.isolationSnapshotResult;

    // WHEN Pro Tools opens "Other"
    w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Other/Other.ptx");
    // Copied from the open session with just the name and path replaced, so the rest of its data
    // can't be what ends the preview.
    ptk::SessionInfo other = *w.repository.session;
    other.name = "Other";
    other.path = std::filesystem::path("/Sessions/Other/Other.ptx");
    // Nothing calls stop: telling the model about the other session is what ends the preview. The
    // path reported by the client was changed first, so the restore that follows finds "Other"
    // too.
    w.model->setOpenSession(other);
    w.rolling = false;
    w.run();

    // THEN the preview is over, and what it changed waits for "Song", untouched in "Other"
    EXPECT_FALSE(w.controller->activePrintID().has_value());
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, changed);
}

// --- Edits of the shown print -------------------------------------------------------------------

TEST(PrintPreviewControllerTests, EditsOfTheShownPrint)
{
    PreviewUnitWorld w;
    Print drums = previewPrint("Drums", {"Kick", "Snare"});
    w.model->setPrints({drums});
    w.startAndRoll(drums);

    // The edited prints are copies and so keep the id of the one shown, while their contents
    // differ.
    Print renamed = drums;
    renamed.name = "Drum Bus";
    w.model->setPrints({renamed});
    w.run(100ms);
    EXPECT_EQ(w.controller->shownPrint()->name, "Drum Bus");
    // A new name changes nothing that is heard, so the panel takes it over while playback goes on.
    EXPECT_TRUE(w.controller->isPlaying());

    Print fewer = renamed;
    // Removes Snare. That changes what is heard, so the preview has to restore the session and
    // start again with a new plan, which solos Kick alone.
    fewer.tracks.pop_back();
    w.model->setPrints({fewer});
    w.run(400ms);
    EXPECT_TRUE(w.logged("PrintPreview: 'Drum Bus' changed under the panel — restarting"));
    EXPECT_EQ(w.controller->phase(), Phase::ready);
    EXPECT_EQ(w.controller->appliedPlan()->soloOn, Strings{"Kick"});
}

// Each case edits a copy of a paused print. Names and the favourite mark aren't heard and must not
// cause a redraw; tracks, categories and the choice between solo and mute must.
TEST(PrintPreviewControllerTests, EditsOfWhatAPausedPrintHearsRedrawItsBar)
{
    struct Case {
        const char* label;
        std::function<void(Print&)> edit;
        bool redraws;
    };
    const Case cases[] = {
        {"renamed", [](Print& print) { print.name = "Drum Bus"; }, false},
        {"made a favourite", [](Print& print) { print.favorite = true; }, false},
        {"a track fewer", [](Print& print) { print.tracks.pop_back(); }, true},
        {"a category more",
         [](Print& print) {
             ExportCategory drums;
             drums.id = "drums";
             drums.categoryName = "Drums";
             print.categories.push_back(drums);
         },
         true},
        {"muted instead", [](Print& print) { print.isSetSoloExport = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a print's preview, paused
        PreviewUnitWorld w;
        const Print drums = previewPrint("Drums", {"Kick", "Snare"});
        w.model->setPrints({drums});
        w.startAndRoll(drums);
        // Pauses the preview, since the print is already playing. A playing one would restart on
        // such an edit and log another line.
        w.controller->toggle(drums);
        w.run(400ms);
        ASSERT_TRUE(w.controller->isPaused());

        // WHEN the print is edited
        Print edited = drums;
        c.edit(edited);
        w.model->setPrints({edited});
        w.run(400ms);

        // THEN the bar is drawn again from the edited print exactly when what it hears changed
        EXPECT_EQ(w.logged("PrintPreview: 'Drums' changed under the panel — redrawing") ||
                      w.logged("PrintPreview: 'Drum Bus' changed under the panel — redrawing"),
                  c.redraws);
        // Holds in every case, redrawn or not: the shown print follows the model's list even when
        // the bar stays as it was.
        EXPECT_EQ(w.controller->shownPrint()->categories, edited.categories);
    }
}

TEST(PrintPreviewControllerTests, WaitUntilStoppedGivesUpAfterSixReads)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick"}));
    // The command still goes out but no longer flips rolling, so each state read after the pause
    // says playing.
    w.ptsl.onTogglePlayState = [] {}; // the transport never stops
    w.controller->pause();
    // Longer than the 600 ms of waiting named in the log line, which is six reads 100 ms apart, so
    // the wait has given up by the time this returns.
    w.run(1s);
    EXPECT_TRUE(w.logged("PrintPreview: transport still not reporting stopped after 600ms"));
}

// --- Texts and pure helpers ---------------------------------------------------------------------

TEST(PrintPreviewControllerTests, MinSecsText)
{
    // Values are rounded to the millisecond and the carry goes all the way up: 3599.9995 becomes
    // 60:00.000, with no hours field. Negative times become zero, and 60000 s, which is 1000
    // minutes, is held at 999:00.000.
    const std::vector<std::pair<double, std::string>> cases{
        {83.2, "1:23.200"},       {0, "0:00.000"},       {61.0005, "1:01.001"}, {0.0004, "0:00.000"},
        {3599.9995, "60:00.000"}, {60000, "999:00.000"}, {-4, "0:00.000"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(Controller::minSecsText(seconds), text) << seconds;
    }
}

TEST(PrintPreviewControllerTests, ClockTexts)
{
    // Seconds are rounded and not cut off, so 59.5 carries into 1:00. Minutes run on past the
    // hour: 3725 s is 62 times 60 plus 5.
    EXPECT_EQ(Controller::formatTime(0), "0:00");
    EXPECT_EQ(Controller::formatTime(59.5), "1:00");
    EXPECT_EQ(Controller::formatTime(61.2), "1:01");
    EXPECT_EQ(Controller::formatTime(3725), "62:05");
    EXPECT_EQ(Controller::formatTime(-1), "0:00");
    // The length comes first and the time second. A time of 120 s is held at the 90 s length,
    // which gives the same text twice; with a length of 0 the time stands alone.
    EXPECT_EQ(Controller::clockTextFor(90, 120), "1:30 / 1:30");
    EXPECT_EQ(Controller::clockTextFor(0, 12.4), "0:12");
}

TEST(PrintPreviewControllerTests, SignedTimeFields)
{
    // Fields with colons are read as minutes or hours: 1:02:03.5 is 3600 + 120 + 3.5 s. A whole
    // number is a sample count and needs the rate, so 441000 gives 10 s at 44100 and nothing
    // without one. Timecode, bars and beats, feet and frames, and negative times are refused
    // instead of being misread.
    const std::vector<std::tuple<std::string, std::optional<std::int64_t>, std::optional<double>>> cases{
        {"1:23.456", std::nullopt, 83.456},   {"1:02:03.5", std::nullopt, 3723.5},
        {" 441000\n", 44100, 10.0},           {"441000", std::nullopt, std::nullopt},
        {"00:00:05:00", 48000, std::nullopt}, {"1|1|000", 48000, std::nullopt},
        {"0+00.00", 48000, std::nullopt},     {"-0:01.000", 48000, std::nullopt},
        {"12.5", 48000, std::nullopt},        {"", 48000, std::nullopt},
    };
    for (const auto& [text, rate, seconds] : cases) {
        const std::optional<double> read = parseSignedTimeField(text, rate);
        // An ASSERT and not an EXPECT, because the value is dereferenced below and must exist when
        // one is expected.
        ASSERT_EQ(read.has_value(), seconds.has_value()) << text;
        if (seconds) {
            EXPECT_NEAR(*read, *seconds, 1e-9) << text;
        }
    }
}

TEST(PrintPreviewControllerTests, TransportWordsAndOlderStateNames)
{
    using S = ptk::PTSLTransportState;
    EXPECT_EQ(Controller::transportText(std::nullopt), "unreadable");
    EXPECT_EQ(Controller::transportText(S::other("")), "unreadable body");
    EXPECT_EQ(Controller::transportText(S::playingHalfSpeed()), "playing (half speed)");
    // A state without wording of its own keeps its raw name, so the log still shows what Pro Tools
    // answered.
    EXPECT_EQ(Controller::transportText(S::other("TS_Weird")), "TS_Weird");

    PreviewUnitWorld w;
    // Replaces the hook that follows rolling. The older name has to count as playing, so the
    // preview joins the transport and doesn't claim to have started it.
    w.ptsl.onTransportState = [] { return S::other("TState_TransportPlaying"); };
    w.startAndRoll(previewPrint("Drums", {"Kick"}));
    EXPECT_TRUE(w.logged("PrintPreview: transport before play — playing"));
    EXPECT_FALSE(w.controller->startedTransport());
}

TEST(PrintPreviewControllerTests, MapKeysAndFolders)
{
    // The key lowercases the names, drops a channel format such as "(Stereo)" and sorts them, so
    // the same tracks in another order or spelling share one map. The prefix keeps solo and mute
    // maps apart.
    EXPECT_EQ(Controller::mapKey("mute:", {"Vox", "Drums (Stereo)"}), "mute:drums|vox");
    EXPECT_EQ(Controller::mapKey("solo:", {"drums", "VOX"}), Controller::mapKey("solo:", {"Vox (Mono)", "Drums"}));
    // The last argument names the folder a track lies in: Kick is in Perc, Perc and Gtr are in
    // Band, and Vox is outside.
    const std::vector<ptk::Track> session{exportTrack("Band", ptk::TrackType::routingFolder),
                                          exportTrack("Perc", ptk::TrackType::routingFolder, "Band"),
                                          exportTrack("Kick", ptk::TrackType::audio, "Perc"),
                                          exportTrack("Gtr", ptk::TrackType::audio, "Band"), exportTrack("Vox")};
    // Folders are opened level by level: Band, then its children Perc and Gtr, then Kick from
    // inside Perc. The folders themselves stay in the list.
    EXPECT_EQ(Controller::expandFolderNames({"Band"}, session), (Strings{"Band", "Perc", "Gtr", "Kick"}));
    // Names that aren't folders pass through as they are, and a name given twice comes back twice.
    EXPECT_EQ(Controller::expandFolderNames({"Vox", "Vox"}, session), (Strings{"Vox", "Vox"}));
}

TEST(PrintPreviewControllerTests, SameKeyServesTheCachedMapWithoutAnotherRead)
{
    PreviewUnitWorld w;
    w.startAndRoll(previewPrint("Drums", {"Kick", "Snare"}));
    w.controller->closePanel();
    w.run();
    // Another name and another track order, but the same tracks and the same solo choice, so the
    // key is equal to that of the first print.
    w.startAndRoll(previewPrint("Drums again", {"Snare", "Kick"}));
    EXPECT_EQ(w.arrangementRepo.reads, 1);
    // The bar is filled although the arrangement was read just once, so its data came from the
    // kept map. The clip map line isn't logged again either.
    EXPECT_EQ(w.controller->envelope().size(), 480u);
    EXPECT_FALSE(w.logged("PrintPreview: clip map for 'Drums again' — 2 track(s), 10.0s"));
}

} // namespace
} // namespace quenda::test

namespace quenda::test {
namespace {

// What QML sees: the entry points by print id and the bar's properties.
TEST(PrintPreviewControllerTests, QmlFacingOperationsAndProperties)
{
    PreviewUnitWorld w;
    const Print drums = previewPrint("Drums", {"Kick", "Snare"});
    // The string form of toggle finds a print by id in the model's list, so the print has to be
    // there first.
    w.model->setPrints({drums});
    const QString id = drums.id.toString(QUuid::WithoutBraces);
    w.controller->toggle(QStringLiteral("no-such-print"));
    // An id that matches no print leaves the controller idle instead of opening an empty panel.
    EXPECT_EQ(w.controller->property("phase").toString(), "idle");
    w.controller->toggle(id);
    w.run(400ms);
    EXPECT_EQ(w.controller->property("phase").toString(), "ready");
    EXPECT_EQ(w.controller->property("activePrintId").toString(), id);
    EXPECT_EQ(w.controller->property("envelope").value<QList<qreal>>().size(), 480);
    EXPECT_TRUE(w.controller->property("showsPlayhead").toBool());
    // 0.4 s from the start plus 4.6 s gives 5.0 s, which is a progress of 0.5 in the 10 s window.
    w.run(4600ms); // the clock at 5 s of the 10 s window
    EXPECT_NEAR(w.controller->property("progress").toDouble(), 0.5, 1e-9);
    EXPECT_EQ(w.controller->property("clockText").toString(), "0:05 / 0:10");
    w.controller->closePanel(QString());
    // Phase and panel id are cleared at once. The session itself is restored by queued work, which
    // is why the run comes before the final comparison.
    EXPECT_EQ(w.controller->property("phase").toString(), "idle");
    EXPECT_EQ(w.controller->property("panelPrintId").toString(), "");
    w.run();
    w.expectSessionAsBefore();
}

} // namespace
} // namespace quenda::test
