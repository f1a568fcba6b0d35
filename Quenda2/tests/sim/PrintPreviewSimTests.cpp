// The print preview over the simulated Pro Tools, as the prints list drives it: the Road session
// loaded for export, a print previewed, and after every way a preview ends (stopped, replaced by
// another print, its panel closed, the list left, Pro Tools stopping by itself, Pro Tools quitting,
// a refused step) the session's solos, mutes and selection found as the user left them.

#include "tests/sim/ExportModelRoadWorld.h"

#include <Quenda2/preview/PrintPreviewController.h>

#include <ProToolsSimulator/host/Commands.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test::exportmodelroad {
namespace {

using Controller = PrintPreviewController;
using Phase = PrintPreviewController::Phase;

// What the user left in the session: solos, mutes and the selection's ends.
struct PreviewSimSessionState {
    Strings soloed;
    Strings muted;
    long long in = 0;
    long long out = 0;
    bool operator==(const PreviewSimSessionState&) const = default;
};

void PrintTo(const PreviewSimSessionState& s, std::ostream* os)
{
    *os << "soloed [" << sk::text::joined(s.soloed, ", ") << "] muted [" << sk::text::joined(s.muted, ", ")
        << "] selection " << s.in << "-" << s.out;
}

struct PrintPreviewSimWorld : ExportModelRoadWorld {
    PrintPreviewSimWorld()
    {
        openExportScreen();
        // The user's own selection, a quarter to three quarters of a second.
        pt.proTools.editSession([](ptsim::Session& session) {
            session.selection.in = session.sampleRate / 4;
            session.selection.out = session.sampleRate * 3 / 4;
            session.selection.playStart = session.selection.in;
        });
        before = state();
        controller = std::make_unique<Controller>(model.get(), pt.world.time, pt.world.time);
    }
    ~PrintPreviewSimWorld()
    {
        const std::shared_ptr<bool> ended = std::make_shared<bool>(false);
        if (controller) {
            controller->stop(); // its restore, queued before the mark below
            controller->enqueueWork([ended]() -> QCoro::Task<void> {
                *ended = true;
                co_return;
            });
        }
        controller.reset();
        if (pt.isRunning()) {
            waitUntil([ended] { return *ended; }, std::chrono::seconds(5));
        }
        // The Main Counter is read on one worker thread, in order: once a read of the world's own
        // is back, no read the preview started still walks Pro Tools' windows as they go.
        runToCompletion(ops.mainCounterText(), pt.world.time, std::chrono::seconds(5));
    }

    PreviewSimSessionState state() const
    {
        const std::optional<ptsim::Session> session = pt.proTools.session();
        return {soloed(), muted(), session ? session->selection.in : -1, session ? session->selection.out : -1};
    }
    bool rolling() const
    {
        const std::optional<ptsim::Session> session = pt.proTools.session();
        return session && session->transport != ptsim::TransportState::stopped;
    }
    // Virtual time moves on in steps of 10 ms until `done` holds or `limit` has passed; between
    // steps the replies of Pro Tools' threads come in, so that time does not run far ahead of them.
    void waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        sk::VirtualTime& time = pt.world.time;
        const sk::MonotonicInstant end = time.monotonicNow() + limit;
        QElapsedTimer real;
        real.start();
        while (!done() && time.monotonicNow() < end && real.elapsed() < 30000) {
            time.advance(std::chrono::milliseconds(10));
            QTimer guard;
            guard.setSingleShot(true);
            guard.start(std::chrono::milliseconds(2));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // Every queued Pro Tools conversation has run.
    void drain()
    {
        if (controller) {
            runModel(controller->workDrained());
        }
    }
    // The preview ended by itself (or `limit` passed), and its restore has run.
    void untilEnded(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        waitUntil([this] { return !controller->activePrintID(); }, limit);
        drain();
    }
    void startAndRoll(const Print& print)
    {
        controller->toggle(print);
        drain();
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

    PreviewSimSessionState before;
    std::unique_ptr<Controller> controller;
};

Print previewSimSolo(std::string name, Strings tracks)
{
    std::vector<ptk::Track> listed;
    for (const std::string& track : tracks) {
        listed.push_back(exportroad::printTrack(track));
    }
    return exportroad::makePrint(0, std::move(name), std::move(listed));
}

TEST(PrintPreviewSimTests, PreviewIsolatesItsTracksAndRollsTheTransport)
{
    PrintPreviewSimWorld w;
    w.startAndRoll(previewSimSolo("Keys", {"Piano", "Organ"}));
    EXPECT_EQ(w.controller->phase(), Phase::ready) << sk::text::joined(w.previewLines(), "\n");
    EXPECT_TRUE(w.controller->isPlaying());
    EXPECT_TRUE(w.rolling());
    EXPECT_EQ(w.soloed(), (Strings{"Piano", "Organ"}));
    EXPECT_EQ(w.muted(), Strings{"Click"});
    // The selection and the play start at sample 0, the window from there to the last clip's end.
    EXPECT_EQ(w.state().in, 0);
    EXPECT_EQ(w.state().out, 0);
    w.waitUntil([&] { return !w.controller->envelope().empty(); }, std::chrono::seconds(5));
    EXPECT_EQ(w.controller->envelope().size(), 480u);
    EXPECT_DOUBLE_EQ(w.controller->windowDuration(), 1.0); // the last clip's end
    w.controller->stop();
    w.drain();
    EXPECT_EQ(w.state(), w.before);
    EXPECT_FALSE(w.rolling());
    EXPECT_EQ(w.pt.proTools.session()->selection.playStart, 0); // the playhead goes back to zero
}

struct PreviewSimEnding {
    const char* name;
    std::function<void(PrintPreviewSimWorld&)> end;
};

TEST(PrintPreviewSimTests, EveryEndingPutsTheSessionBack)
{
    const std::vector<PreviewSimEnding> endings{
        {"stop", [](PrintPreviewSimWorld& w) { w.controller->stop(); }},
        {"pause, scrub, then close",
         [](PrintPreviewSimWorld& w) {
             w.controller->pause();
             w.controller->scrub(0.5);
             w.drain();
             EXPECT_FALSE(w.rolling());
             w.controller->closePanel();
         }},
        {"another print",
         [](PrintPreviewSimWorld& w) {
             w.startAndRoll(exportroad::noVox(1));
             EXPECT_EQ(w.muted(), (Strings{"Vox", "Click"}));
             EXPECT_EQ(w.soloed(), Strings{});
             w.controller->stop();
         }},
        {"panel closed", [](PrintPreviewSimWorld& w) { w.controller->closePanel(w.controller->panelPrintID()); }},
        {"list left",
         [](PrintPreviewSimWorld& w) {
             w.controller.reset();
             // The restore runs on without the controller.
             w.waitUntil([&w] { return w.state() == w.before && !w.rolling(); }, std::chrono::seconds(5));
         }},
        {"window ran out", [](PrintPreviewSimWorld& w) { w.untilEnded(); }},
    };
    for (const PreviewSimEnding& ending : endings) {
        SCOPED_TRACE(ending.name);
        PrintPreviewSimWorld w;
        w.startAndRoll(previewSimSolo("Keys", {"Piano", "Organ"}));
        ASSERT_EQ(w.controller->phase(), Phase::ready) << sk::text::joined(w.previewLines(), "\n");
        ending.end(w);
        w.drain();
        EXPECT_EQ(w.state(), w.before) << sk::text::joined(w.previewLines(), "\n");
        EXPECT_FALSE(w.rolling());
        if (w.controller) {
            EXPECT_FALSE(w.controller->activePrintID());
        }
    }
}

// Pro Tools plays the print's range and stops at its end: the poll ends the preview.
TEST(PrintPreviewSimTests, ProToolsStoppingAtTheRangeEndEndsThePreview)
{
    PrintPreviewSimWorld w;
    Print range = previewSimSolo("Range", {"Kick"});
    range.startTime = "0:00.100";
    range.stopTime = "0:00.600";
    w.startAndRoll(range);
    ASSERT_EQ(w.controller->phase(), Phase::ready) << sk::text::joined(w.previewLines(), "\n");
    EXPECT_DOUBLE_EQ(w.controller->windowStart(), 0.1);
    EXPECT_EQ(w.controller->windowEnd(), 0.6);
    w.untilEnded();
    const Strings lines = w.previewLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PrintPreview: Pro Tools' transport stopped — ending the preview"),
              lines.end())
        << sk::text::joined(lines, "\n");
    EXPECT_FALSE(w.controller->activePrintID());
    EXPECT_EQ(w.state(), w.before);
}

TEST(PrintPreviewSimTests, RefusedPlayCommandRestoresWhatWasWritten)
{
    PrintPreviewSimWorld w;
    w.pt.proTools.faults().failNthCall(ptsim::command::togglePlayState, 1);
    w.startAndRoll(previewSimSolo("Keys", {"Piano", "Organ"}));
    EXPECT_EQ(w.controller->phase(), Phase::failed);
    EXPECT_EQ(w.state(), w.before);
    EXPECT_FALSE(w.rolling());
}

// Pro Tools quits under a preview: the list is told the session may hold the preview's solos, and
// they are put back once Pro Tools is back with the same session, before the next preview.
TEST(PrintPreviewSimTests, ProToolsQuittingLeavesANoticeAndTheRestoreFollowsItsReturn)
{
    PrintPreviewSimWorld w;
    w.startAndRoll(previewSimSolo("Keys", {"Piano", "Organ"}));
    ASSERT_EQ(w.controller->phase(), Phase::ready);
    w.pt.quitProTools();
    w.controller->stop();
    w.drain();
    EXPECT_TRUE(w.controller->sessionMayHoldPreviewChanges());
    EXPECT_EQ(w.soloed(), (Strings{"Piano", "Organ"}));

    w.pt.startProTools();
    // The client finds Pro Tools again over real time (its channel's reconnection), so time moves
    // in small steps here.
    w.controller->toggle(previewSimSolo("Drums", {"Kick"}));
    const std::shared_ptr<bool> started = std::make_shared<bool>(false);
    w.controller->enqueueWork([started]() -> QCoro::Task<void> {
        *started = true;
        co_return;
    });
    w.waitUntil([started] { return *started; }, std::chrono::seconds(60));
    EXPECT_EQ(w.controller->phase(), Phase::ready) << sk::text::joined(w.previewLines(), "\n");
    EXPECT_FALSE(w.controller->sessionMayHoldPreviewChanges()) << sk::text::joined(w.previewLines(), "\n");
    EXPECT_EQ(w.soloed(), Strings{"Kick"});
    w.controller->stop();
    w.drain();
    EXPECT_EQ(w.state(), w.before);
}

} // namespace
} // namespace quenda::test::exportmodelroad

namespace quenda::test {
namespace {

// An older Pro Tools (before 2025.06), which cannot be told timeline units: a print with its own
// range moves the user's selection, and the restore gives it back.
struct PrintPreviewOlderHostWorld {
    PrintPreviewOlderHostWorld()
    {
        pt.openSession("Song", {"Lead", "Pad"});
        pt.proTools.editSession([](ptsim::Session& session) {
            session.findTrack("Pad")->soloed = true;
            session.selection.in = session.sampleRate / 4;
            session.selection.out = session.sampleRate * 3 / 4;
            session.selection.playStart = session.selection.in;
        });
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.ptsl = &pt.ptsl();
        model.configure(deps);
        model.setSessionTracks({ptk::Track{.name = "Lead"}, ptk::Track{.name = "Pad"}});
        run(pt.ptsl().connect("Velto!", "Quenda"));
        run(pt.ptsl().detectHostVersion());
    }
    ~PrintPreviewOlderHostWorld()
    {
        controller.reset();
        pt.world.time.runUntilIdle();
    }
    template <class T> void run(QCoro::Task<T> task)
    {
        EXPECT_TRUE(runToCompletion(std::move(task), pt.world.time, std::chrono::seconds(30)).finished);
    }
    std::pair<long long, long long> selection() const
    {
        const ptsim::Session session = *pt.proTools.session();
        return {session.selection.in, session.selection.out};
    }

    static ptsim::ProToolsOptions olderHost()
    {
        ptsim::ProToolsOptions options;
        options.host = {2024, 10, 0};
        return options;
    }

    ProToolsWorld pt{olderHost()};
    ProToolsExportSessionViewModel model;
    std::unique_ptr<PrintPreviewController> controller =
        std::make_unique<PrintPreviewController>(&model, pt.world.time, pt.world.time);
};

TEST(PrintPreviewSimTests, OlderHostGetsTheSelectionBackAfterAPrintsOwnRange)
{
    PrintPreviewOlderHostWorld w;
    ASSERT_FALSE(w.pt.ptsl().hostIsAtLeast2025_06());
    const auto before = w.selection();
    Print lead;
    lead.name = "Lead";
    lead.tracks = {ptk::Track{.name = "Lead"}};
    lead.startTime = "0:00.100";
    lead.stopTime = "0:00.600";
    w.controller->toggle(lead);
    w.run(w.controller->workDrained());
    EXPECT_EQ(w.controller->phase(), PrintPreviewController::Phase::ready);
    EXPECT_EQ(w.selection(), (std::pair<long long, long long>{4800, 28800}));
    EXPECT_EQ(w.pt.trackNamesWhere([](const ptsim::Track& t) { return t.soloed; }), std::vector<std::string>{"Lead"});
    w.controller->stop();
    w.run(w.controller->workDrained());
    EXPECT_EQ(w.selection(), before);
    EXPECT_EQ(w.pt.trackNamesWhere([](const ptsim::Track& t) { return t.soloed; }), std::vector<std::string>{"Pad"});
    EXPECT_EQ(w.pt.proTools.session()->transport, ptsim::TransportState::stopped);
}

} // namespace
} // namespace quenda::test
