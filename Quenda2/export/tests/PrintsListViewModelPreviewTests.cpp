// The prints list's preview against a scripted Pro Tools on virtual time: one controller per list
// whose end restores the session, the rows' preview buttons, tracks panels and preview bars, the
// space bar's command, and the notice while a restore could not reach Pro Tools.
#include <Quenda2/export/PrintsListViewModel.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>

using namespace quenda;
using namespace quenda::exportscreens;
using namespace std::chrono_literals;
using Phase = PrintPreviewController::Phase;

namespace {

ptk::Track plpvTrack(std::string name)
{
    ptk::Track track;
    track.name = std::move(name);
    return track;
}

Print plpvPrint(std::string name, std::vector<std::string> tracks)
{
    Print print;
    print.name = std::move(name);
    for (std::string& track : tracks) {
        print.tracks.push_back(plpvTrack(std::move(track)));
    }
    return print;
}

QString plpvID(const Print& print)
{
    return print.id.toString(QUuid::WithoutBraces);
}

// A session of three tracks whose solos, mutes and transport the scripted client keeps.
struct PreviewListWorld {
    // `outer`: the list's clock and sleeper, when they are to outlive the world.
    explicit PreviewListWorld(sk::VirtualTime* outer = nullptr)
    {
        ptsl.isolationSnapshotResult = {
            {"Kick", false, false, false}, {"Snare", false, false, false}, {"Vox", false, true, false}};
        auto setFlag = [this](const std::vector<std::string>& names, bool on, bool ptk::TrackIsolationState::*flag) {
            for (ptk::TrackIsolationState& track : ptsl.isolationSnapshotResult) {
                if (std::find(names.begin(), names.end(), track.name) != names.end()) {
                    track.*flag = on;
                }
            }
        };
        ptsl.onSetTrackSoloState = [setFlag](const auto& names, bool on) {
            setFlag(names, on, &ptk::TrackIsolationState::isSoloed);
        };
        ptsl.onSetTrackMuteState = [setFlag](const auto& names, bool on) {
            setFlag(names, on, &ptk::TrackIsolationState::isMuted);
        };
        ptsl.onTogglePlayState = [this] { rolling = !rolling; };
        ptsl.onTransportState = [this] {
            return rolling ? ptk::PTSLTransportState::playing() : ptk::PTSLTransportState::stopped();
        };
        before = ptsl.isolationSnapshotResult;

        ProToolsExportSessionViewModel::Dependencies deps;
        deps.ptsl = &ptsl;
        model.configure(deps);
        model.setSessionTracks({plpvTrack("Kick"), plpvTrack("Snare"), plpvTrack("Vox")});
        model.setSessionPrints({drums, vocal});
        model.setPrints({drums, vocal});
        list = std::make_unique<PrintsListViewModel>();
        list->setSleeper(outer ? outer : &time);
        list->setClock(outer ? outer : &time);
        list->setModel(&model);
    }
    ~PreviewListWorld()
    {
        list.reset();
        run(5s);
    }
    void run(std::chrono::milliseconds span = 2s)
    {
        time.runUntilIdle();
        time.advance(span);
        time.runUntilIdle();
    }
    PrintPreviewController& preview() const { return *list->preview(); }
    const PrintsListRow& row(const Print& print) const
    {
        const PrintsListRow* found = list->customRows()->row(print.id);
        EXPECT_NE(found, nullptr);
        static const PrintsListRow none;
        return found ? *found : none;
    }
    bool kickSoloed() const { return ptsl.isolationSnapshotResult[0].isSoloed; }

    sk::VirtualTime time;
    ptk::FakePTSLClient ptsl;
    bool rolling = false;
    std::vector<ptk::TrackIsolationState> before;
    ProToolsExportSessionViewModel model;
    const Print drums = plpvPrint("Drums", {"Kick", "Snare"});
    const Print vocal = plpvPrint("Vocal", {"Vox"});
    std::unique_ptr<PrintsListViewModel> list;
};

} // namespace

TEST(PrintsListViewModelPreviewTests, OneControllerPerListAndLeavingTheListRestores)
{
    PreviewListWorld w;
    ASSERT_NE(w.list->preview(), nullptr);
    PrintPreviewController* first = w.list->preview();
    w.list->togglePreview(plpvID(w.drums));
    w.run(400ms);
    ASSERT_EQ(w.preview().phase(), Phase::ready);
    EXPECT_TRUE(w.rolling);
    EXPECT_TRUE(w.kickSoloed());
    EXPECT_EQ(w.list->preview(), first);

    // The list goes while the preview plays: the preview stops and the session is put back.
    w.list.reset();
    w.run();
    EXPECT_FALSE(w.rolling);
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, w.before);

    // Without a model there is no controller.
    PrintsListViewModel bare;
    EXPECT_EQ(bare.preview(), nullptr);
    EXPECT_FALSE(bare.hasSpaceCommand());
}

// A preview played and the list left while Pro Tools ignores the stop: the restore is left waiting
// for the transport on `time` when the world, its model and its client go with this frame.
void previewThenLeaveTheWorld(sk::VirtualTime& time, int& readsAfterLeaving, const bool& left)
{
    PreviewListWorld w(&time);
    w.list->togglePreview(plpvID(w.drums));
    time.runUntilIdle();
    time.advance(400ms);
    time.runUntilIdle();
    ASSERT_EQ(w.preview().phase(), Phase::ready);
    w.ptsl.onTogglePlayState = [] {};
    w.ptsl.onTransportState = [&readsAfterLeaving, &left] {
        readsAfterLeaving += left ? 1 : 0;
        return ptk::PTSLTransportState::playing();
    };
    w.list.reset();
    time.runUntilIdle();
    time.advance(150ms);
    time.runUntilIdle();
}

TEST(PrintsListViewModelPreviewTests, ARestoreStillWaitingWhenTheModelAndItsClientGoSendsNothingMore)
{
    // GIVEN a restore waiting for Pro Tools to stop when the export model and its client went
    sk::VirtualTime time;
    int readsAfterLeaving = 0;
    bool left = false;
    previewThenLeaveTheWorld(time, readsAfterLeaving, left);
    left = true;

    // WHEN its waits end THEN it asks nothing of the client that is gone
    time.advance(2s);
    time.runUntilIdle();
    EXPECT_EQ(readsAfterLeaving, 0);
}

TEST(PrintsListViewModelPreviewTests, PreviewButtonFollowsThePreview)
{
    PreviewListWorld w;
    EXPECT_EQ(w.row(w.drums).previewSymbol, QStringLiteral("play.fill"));
    EXPECT_EQ(w.row(w.drums).previewHelp, QStringLiteral("Preview this print"));
    {
        const auto answer = w.ptsl.hold("connect");
        w.list->togglePreview(plpvID(w.drums));
        w.time.runUntilIdle();
        // Being set up in Pro Tools: the spinner, the bar still folded.
        EXPECT_TRUE(w.row(w.drums).previewShowsSpinner);
        EXPECT_EQ(w.row(w.drums).previewHelp, QStringLiteral("Preview this print"));
        EXPECT_FALSE(w.row(w.drums).showWaveformPanel);
        answer->open();
    }
    w.run(400ms);
    const struct Step {
        const char* symbol;
        const char* help;
        bool spinner;
    } playing{"pause.fill", "Pause preview", false}, paused{"play.fill", "Resume preview", false};
    auto expectButton = [&](const Step& step) {
        EXPECT_EQ(w.row(w.drums).previewSymbol, QString::fromUtf8(step.symbol));
        EXPECT_EQ(w.row(w.drums).previewHelp, QString::fromUtf8(step.help));
        EXPECT_EQ(w.row(w.drums).previewShowsSpinner, step.spinner);
    };
    expectButton(playing);
    EXPECT_TRUE(w.row(w.drums).showWaveformPanel);
    // The other row is not the active one.
    EXPECT_EQ(w.row(w.vocal).previewHelp, QStringLiteral("Preview this print"));
    EXPECT_FALSE(w.row(w.vocal).showWaveformPanel);

    w.list->togglePreview(plpvID(w.drums));
    w.run(400ms);
    expectButton(paused);
    EXPECT_FALSE(w.rolling);
    w.list->togglePreview(plpvID(w.drums));
    w.run(400ms);
    expectButton(playing);
}

TEST(PrintsListViewModelPreviewTests, TracksPanelAndPreviewPanelTakeTurns)
{
    PreviewListWorld w;
    w.list->toggleTracks(plpvID(w.drums));
    EXPECT_TRUE(w.row(w.drums).isTracksExpanded);

    // Starting the preview folds the row's tracks panel; pausing the playing row leaves it alone.
    w.list->togglePreview(plpvID(w.drums));
    EXPECT_FALSE(w.row(w.drums).isTracksExpanded);
    w.run(400ms);
    ASSERT_TRUE(w.preview().isPlaying());
    EXPECT_TRUE(w.row(w.drums).showWaveformPanel);
    w.list->toggleTracks(plpvID(w.vocal)); // another row's panel: this preview goes on
    EXPECT_EQ(w.preview().panelPrintID(), w.drums.id);
    w.list->togglePreview(plpvID(w.drums));
    w.run(400ms);
    EXPECT_TRUE(w.preview().isPaused());

    // Opening the tracks of the row whose preview panel is open closes that panel.
    w.list->toggleTracks(plpvID(w.drums));
    EXPECT_TRUE(w.row(w.drums).isTracksExpanded);
    EXPECT_FALSE(w.preview().panelPrintID());
    w.run();
    EXPECT_FALSE(w.row(w.drums).showWaveformPanel);
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, w.before);

    // A print without tracks has no panel to open.
    Print fullMix;
    w.model.setPrints({w.drums, w.vocal, fullMix});
    w.list->toggleTracks(plpvID(fullMix));
    const PrintsListRow* row = w.list->customRows()->row(fullMix.id);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isTracksExpanded);
}

TEST(PrintsListViewModelPreviewTests, StopFoldsTheBarThenClosesThePanel)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        PreviewListWorld w;
        w.list->setReduceMotion(reduceMotion);
        w.list->togglePreview(plpvID(w.drums));
        w.run(400ms);
        ASSERT_TRUE(w.row(w.drums).showWaveformPanel);

        w.list->closePreviewBar(plpvID(w.drums));
        EXPECT_FALSE(w.row(w.drums).showWaveformPanel);
        if (!reduceMotion) {
            // The fold runs first; the panel is still the controller's meanwhile.
            w.time.runUntilIdle();
            w.time.advance(270ms);
            w.time.runUntilIdle();
            EXPECT_EQ(w.preview().panelPrintID(), w.drums.id);
            w.time.advance(10ms);
            w.time.runUntilIdle();
        }
        EXPECT_FALSE(w.preview().panelPrintID());
        EXPECT_FALSE(w.preview().activePrintID());
        w.run();
        EXPECT_FALSE(w.rolling);
        EXPECT_EQ(w.ptsl.isolationSnapshotResult, w.before);
    }
}

TEST(PrintsListViewModelPreviewTests, SpaceBarCommand)
{
    PreviewListWorld w;
    using Command = PrintsListSpaceCommand;
    // Nothing selected, nothing playing.
    EXPECT_EQ(w.list->spaceCommand(), Command::none);
    EXPECT_EQ(w.list->spaceCommandTitle(), QString());

    // One print selected, the editor closed: the space bar previews it.
    w.model.setSelectedPrintIDs({w.vocal.id});
    EXPECT_EQ(w.list->spaceCommandTitle(), QStringLiteral("Preview Selected Print"));
    w.list->performSpaceCommand();
    EXPECT_EQ(w.preview().activePrintID(), w.vocal.id);
    w.run(400ms);
    ASSERT_TRUE(w.preview().isPlaying());

    // Playing: it pauses, even with two prints selected or the editor open.
    w.model.setSelectedPrintIDs({w.vocal.id, w.drums.id});
    w.model.setIsEditorPresented(true);
    EXPECT_EQ(w.list->spaceCommandTitle(), QStringLiteral("Pause Preview"));
    w.list->performSpaceCommand();
    w.run(400ms);
    EXPECT_TRUE(w.preview().isPaused());
    // Paused with the editor open: nothing.
    EXPECT_EQ(w.list->spaceCommand(), Command::none);
    // Paused with the editor closed and two selected: it resumes.
    w.model.setIsEditorPresented(false);
    EXPECT_EQ(w.list->spaceCommandTitle(), QStringLiteral("Resume Preview"));
    w.list->performSpaceCommand();
    w.run(400ms);
    EXPECT_TRUE(w.preview().isPlaying());
    EXPECT_TRUE(w.rolling);

    // One selected while paused: the selected print's preview goes first.
    w.list->performSpaceCommand(); // pause
    w.run(400ms);
    w.model.setSelectedPrintIDs({w.drums.id});
    EXPECT_EQ(w.list->spaceCommand(), Command::previewSelectedPrint);
    w.list->performSpaceCommand();
    EXPECT_EQ(w.preview().activePrintID(), w.drums.id);
}

TEST(PrintsListViewModelPreviewTests, UnreachableRestoreIsNoticedUntilTheSessionIsPutBack)
{
    PreviewListWorld w;
    QSignalSpy banners(w.list.get(), &PrintsListViewModel::bannersChanged);
    w.list->togglePreview(plpvID(w.drums));
    w.run(400ms);
    ASSERT_TRUE(w.kickSoloed());
    EXPECT_TRUE(w.list->previewRestoreMessages().isEmpty());

    // Pro Tools goes away before the preview is stopped.
    w.ptsl.fail("connect", ptk::PTSLError::connectionFailed("gone"));
    w.rolling = false;
    banners.clear();
    w.list->closePreviewBar(plpvID(w.drums));
    w.run();
    EXPECT_GT(banners.count(), 0);
    EXPECT_EQ(w.list->previewRestoreMessages(),
              QStringList{QString::fromUtf8(PrintPreviewController::pendingRestoreText)});
    EXPECT_TRUE(w.kickSoloed());

    // Back with the same session: the next preview puts the session back before it reads it.
    w.ptsl.succeed("connect");
    w.list->togglePreview(plpvID(w.vocal));
    w.run(400ms);
    EXPECT_TRUE(w.list->previewRestoreMessages().isEmpty());
    EXPECT_FALSE(w.kickSoloed());
    w.list->closePreviewBar(plpvID(w.vocal));
    w.run();
    EXPECT_EQ(w.ptsl.isolationSnapshotResult, w.before);
}

TEST(PrintsListViewModelPreviewTests, PreviewButtonTexts)
{
    const struct {
        PrintRowPreviewState state;
        bool spinner;
        const char* symbol;
        const char* help;
    } cases[] = {
        {{}, false, "play.fill", "Preview this print"},
        {{.isActive = true, .isLoading = true}, true, "play.fill", "Preview this print"},
        {{.isLoading = true}, false, "play.fill", "Preview this print"}, // another row's set-up
        {{.isActive = true, .isPanelShown = true, .isPlaying = true}, false, "pause.fill", "Pause preview"},
        {{.isActive = true, .isPanelShown = true, .isPaused = true}, false, "play.fill", "Resume preview"},
        {{.isPlaying = true}, false, "play.fill", "Preview this print"},                      // another print plays
        {{.isActive = true, .isPanelShown = true}, false, "play.fill", "Preview this print"}, // empty or failed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printrow::previewShowsSpinner(c.state), c.spinner);
        EXPECT_EQ(printrow::previewSymbol(c.state), QString::fromUtf8(c.symbol));
        EXPECT_EQ(printrow::previewHelp(c.state), QString::fromUtf8(c.help));
    }
}
