// The control bar's rules over a real engine with a recording player: enable states and texts of
// the transport, loop, markers, snap, grid, tempo and detection controls, what their actions do,
// the compact width and the cleaned seek interval.

#include "../document/EngineTestSupport.h"

#include <vEditorEngine/controls/MultiTrackControlBarModel.h>

#include <limits>

namespace ve::test {
namespace {

// Drives the control bar model the way its view would and reads the outcome from the model, the
// engine or the recording player. Actions go from the bar through the engine to the player, whose
// time the tests set directly to place the playhead. The bar's enable states and texts are read
// back after each change, with no refresh call in between. Index arguments such as
// chooseGridRow(3) count rows from zero in the list that the bar currently offers.
class ControlBar : public EngineTest {
protected:
    // Runs after the EngineTest constructor, so engine has to exist by then; creating it in SetUp
    // would be too late.
    ControlBar() { bar.setEngine(engine.get()); }

    // One track whose clip ends at 30 s.
    void givenClipToThirty() { givenTracks({trackOf("A", {clipOf("A", 10, 20, levelModel(20))})}); }

    // Collects the row titles in menu order. With checkedOnly, a row without a "checked" entry
    // counts as unchecked, because an invalid QVariant converts to false.
    QStringList rowTitles(const QVariantList& rows, bool checkedOnly = false) const
    {
        QStringList titles;
        for (const QVariant& row : rows) {
            const QVariantMap map = row.toMap();
            if (!checkedOnly || map.value("checked").toBool()) {
                titles.append(map.value("title").toString());
            }
        }
        return titles;
    }

    // As a member of the derived fixture, it is destroyed before the members of EngineTest.
    MultiTrackControlBarModel bar;
};

TEST_F(ControlBar, WithoutClipsForwardIsOffAndBackSeeksToZero)
{
    player->time = 4;
    EXPECT_FALSE(bar.forwardEnabled());
    EXPECT_TRUE(bar.backEnabled());
    // 4 - 10 would be -6, so the seek stops at 0, and from there back is disabled.
    bar.seekBack();
    EXPECT_EQ(player->time, 0);
    EXPECT_FALSE(bar.backEnabled());
    EXPECT_FALSE(bar.stopEnabled());
    EXPECT_EQ(bar.backTooltip(), "Back 10 seconds");
    EXPECT_EQ(bar.forwardTooltip(), "Forward 10 seconds");
}

TEST_F(ControlBar, SeeksStayWithinTheClipsAndTreatABrokenPlayheadAsZero)
{
    givenClipToThirty();
    player->time = 45;
    bar.seekBack(); // 35 is still past the end
    EXPECT_EQ(player->time, 30);
    player->time = 25;
    bar.seekForward();
    // 25 + 10 = 35 is held to the clip end at 30.
    EXPECT_EQ(player->time, 30);
    player->time = std::numeric_limits<double>::quiet_NaN();
    bar.seekForward();
    // NaN counts as 0, and 0 + 10 gives 10. It has to be replaced before the limits apply, since
    // it compares false with every bound.
    EXPECT_EQ(player->time, 10);
}

TEST_F(ControlBar, ASeekIntervalOfZeroDisablesBackAndForwardButNotStop)
{
    givenClipToThirty();
    bar.setSeekInterval(0);
    player->time = 5;
    engine->play();
    EXPECT_FALSE(bar.backEnabled());
    EXPECT_FALSE(bar.forwardEnabled());
    // Stop depends on the transport and not on the interval, so it stays available while playing.
    EXPECT_TRUE(bar.stopEnabled());
    EXPECT_EQ(bar.playPauseSymbol(), "pause.fill");
    EXPECT_EQ(bar.playPauseTooltip(), "Pause");
    bar.playPause();
    EXPECT_EQ(bar.playPauseSymbol(), "play.fill");
    EXPECT_EQ(bar.playPauseTooltip(), "Play");
}

TEST_F(ControlBar, TheSeekIntervalIsCleanedAndWrittenInPlainNumbers)
{
    // Values that are not finite fall back to the default of 10, while a negative one becomes 0,
    // which turns the seek buttons off instead of reversing them.
    const std::pair<double, double> cases[] = {{std::numeric_limits<double>::infinity(), 10},
                                               {std::numeric_limits<double>::quiet_NaN(), 10},
                                               {-5, 0},
                                               {2.5, 2.5}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(MultiTrackControlBarModel::cleanSeekInterval(given), expected) << given;
    }
    bar.setSeekInterval(2.5);
    EXPECT_EQ(bar.backTooltip(), "Back 2.5 seconds");
}

TEST_F(ControlBar, LoopNeedsARangeAndSeeksIntoItOnlyFromOutside)
{
    EXPECT_FALSE(bar.loopEnabled());
    EXPECT_EQ(bar.loopTooltip(), "Loop — select a range first");
    engine->setSelection(TimeRange{2, 6});
    EXPECT_TRUE(bar.loopEnabled());
    EXPECT_EQ(bar.loopTooltip(), "Loop");

    struct LoopCase {
        double playhead;
        bool seeks;
    };
    // The range counts as half-open: at 6 the playhead is already outside and moves to 2, while at
    // 2 it is inside and stays.
    for (const LoopCase c : {LoopCase{6, true}, LoopCase{2, false}, LoopCase{1, true}, LoopCase{4, false}}) {
        SCOPED_TRACE(c.playhead);
        // Each case starts with looping off, so that toggleLoop switches it on.
        engine->setIsLooping(false);
        player->time = c.playhead;
        player->calls.clear();
        bar.toggleLoop();
        EXPECT_TRUE(engine->isLooping());
        EXPECT_EQ(player->time, c.seeks ? 2 : c.playhead);
    }
    // Switching off never seeks.
    player->time = 9;
    // 9 lies outside the range, where switching on would have moved the playhead to 2.
    bar.toggleLoop();
    EXPECT_FALSE(engine->isLooping());
    EXPECT_EQ(player->time, 9);
}

TEST_F(ControlBar, MarkerControlsLookStrictlyBeforeAndAfterThePlayhead)
{
    givenClipToThirty();
    EXPECT_FALSE(bar.previousMarkerEnabled());
    EXPECT_FALSE(bar.nextMarkerEnabled());
    EXPECT_FALSE(bar.deleteMarkerEnabled());
    for (const double t : {12.0, 16.0, 20.0}) {
        player->time = t;
        bar.addMarker();
    }
    player->time = 16;
    EXPECT_TRUE(bar.deleteMarkerEnabled());
    // The playhead stands on the marker at 16. The strict comparison skips that one and finds 20;
    // otherwise the button would stay stuck on the marker it had just reached.
    bar.nextMarker();
    EXPECT_EQ(player->time, 20);
    EXPECT_FALSE(bar.nextMarkerEnabled());
    bar.previousMarker();
    EXPECT_EQ(player->time, 16);
    // The playhead is back on 16, so the nearest marker is at distance zero, and two of the three
    // remain.
    bar.deleteNearestMarker();
    EXPECT_EQ(engine->markers().size(), 2U);
}

TEST_F(ControlBar, DeleteClipShowsOnlyWithAnAccessoryAndASelectedClip)
{
    givenClipToThirty();
    const QUuid clip = named("A").clips.front().id;
    engine->setSelectedClipID(clip);
    // A selected clip alone is not enough; the accessory has to be there too.
    EXPECT_FALSE(bar.showsDeleteClip());
    bar.setHasAccessory(true);
    EXPECT_TRUE(bar.showsDeleteClip());
    bar.deleteClip();
    // The track held one clip, so deleting it brings the duration to 0.
    EXPECT_EQ(engine->duration(), 0);
}

TEST_F(ControlBar, TheBadgeSwitchesTheGridModeAndTheGridMenuWithIt)
{
    EXPECT_EQ(bar.badgeText(), "SEC");
    EXPECT_EQ(bar.badgeAccessibilityValue(), "Seconds");
    EXPECT_EQ(bar.gridLabel(), "Grid 1 s");
    EXPECT_EQ(rowTitles(bar.gridRows()), QStringList({"Off", "0.1 s", "0.25 s", "0.5 s", "1 s", "2 s", "5 s", "10 s",
                                                      "30 s"}));
    EXPECT_EQ(rowTitles(bar.gridRows(), true), QStringList({"1 s"}));

    bar.setMusical(true);
    EXPECT_EQ(engine->gridMode(), MultiTrackEngine::GridMode::musical);
    EXPECT_EQ(bar.badgeText(), "BPM");
    EXPECT_EQ(bar.badgeAccessibilityValue(), "Bars and beats");
    EXPECT_EQ(bar.gridLabel(), "Grid 1/4");
    EXPECT_EQ(rowTitles(bar.gridRows()), QStringList({"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"}));
    // Row 3 is 1/8 in the musical list. The same index means 0.5 s in the seconds list, where
    // "Off" takes row 0, so an index is valid just for the mode it was read in.
    bar.chooseGridRow(3);
    EXPECT_EQ(engine->gridDivision(), GridDivision::note(8));
    engine->setGridDivision(GridDivision::ticks(120));
    // A division that matches no row still gets a label, but no row is checked.
    EXPECT_EQ(bar.gridLabel(), "Grid 120t");
    EXPECT_TRUE(rowTitles(bar.gridRows(), true).isEmpty());

    bar.setMusical(false);
    bar.chooseGridRow(3);
    EXPECT_EQ(engine->snapInterval(), 0.5);
    EXPECT_EQ(bar.gridLabel(), "Grid 0.5 s");
}

TEST_F(ControlBar, SnapFollowsTheGridStep)
{
    engine->assignSnapInterval(0);
    EXPECT_EQ(bar.gridLabel(), "Grid Off");
    // The engine's snap flag stays on while the step is 0; the bar reports snap as off because
    // there is nothing to snap to. Once a step is set, snap is on again without a toggle.
    EXPECT_TRUE(engine->isSnapEnabled());
    EXPECT_FALSE(bar.snapEnabled());
    EXPECT_FALSE(bar.isSnapOn());

    engine->assignSnapInterval(0.3);
    EXPECT_EQ(bar.gridLabel(), "Grid 0.3 s");
    EXPECT_TRUE(rowTitles(bar.gridRows(), true).isEmpty());
    EXPECT_TRUE(bar.isSnapOn());
    bar.toggleSnap();
    EXPECT_FALSE(bar.isSnapOn());
    // Switching snap off leaves its button enabled, since that depends on the step.
    EXPECT_TRUE(bar.snapEnabled());
}

TEST_F(ControlBar, TheTempoFieldTakesOnlyTemposFromOneTo999)
{
    bar.setMusical(true);
    EXPECT_EQ(bar.tempoText(), "120");
    EXPECT_EQ(bar.tempoAccessibilityValue(), "120 BPM");
    // 0 and 1000 lie just outside the range. "90.5", "1e2" and "nan" would pass a floating-point
    // parser, so the field must insist on plain whole numbers.
    for (const char* refused : {"0", "1000", "fast", "", "nan", "90.5", "1e2", "90 bpm"}) {
        EXPECT_FALSE(bar.commitTempo(refused)) << refused;
        EXPECT_EQ(engine->tempo().bpm, 120) << refused;
    }
    EXPECT_TRUE(bar.commitTempo("90"));
    EXPECT_EQ(engine->tempo().bpm, 90);
    // A typed tempo is recorded as the user's own.
    EXPECT_EQ(engine->tempoSource(), MultiTrackEngine::TempoSource::user);

    EXPECT_EQ(bar.signatureLabel(), "4/4");
    bar.chooseSignature(3);
    EXPECT_EQ(bar.signatureLabel(), "6/8");
    EXPECT_EQ(rowTitles(bar.signatureRows(), true), QStringList({"6/8"}));
}

TEST_F(ControlBar, TheDetectionTooltipNamesTheEstimateAndItsConfidence)
{
    EXPECT_FALSE(bar.detectEnabled());
    EXPECT_EQ(bar.detectTooltip(), "Detect Tempo from the loaded audio");
    struct ConfidenceCase {
        double bpm;
        double confidence;
        const char* tooltip;
    };
    // 127.5 is shown as 128. Both confidence limits are inclusive: 0.6 is already high and 0.35
    // already medium, while 0.3499 is low.
    const ConfidenceCase cases[] = {
        {127.5, 0.5, "Detect Tempo — found 128 BPM (medium confidence)"},
        {90, 0.6, "Detect Tempo — found 90 BPM (high confidence)"},
        {90, 0.35, "Detect Tempo — found 90 BPM (medium confidence)"},
        {90, 0.3499, "Detect Tempo — found 90 BPM (low confidence)"},
    };
    for (const ConfidenceCase& c : cases) {
        const TempoEstimate estimate(c.bpm, c.confidence, 1);
        EXPECT_EQ(MultiTrackControlBarModel::detectTooltip(&estimate), c.tooltip);
    }
}

TEST_F(ControlBar, DetectingShowsProgressAndThenTheFoundTempo)
{
    givenClipToThirty();
    nextEstimates = [](const TempoAnalysisInput&) { return std::optional<TempoEstimate>(TempoEstimate(97, 0.7, 1)); };
    ASSERT_TRUE(bar.detectEnabled());
    bar.detectTempo();
    settle();
    // The analysis stays pending until releaseAll, which makes the progress state observable.
    EXPECT_TRUE(bar.isDetectingTempo());
    analyses->releaseAll();
    settle();
    EXPECT_FALSE(bar.isDetectingTempo());
    EXPECT_EQ(bar.detectTooltip(), "Detect Tempo — found 97 BPM (high confidence)");
    // The estimate is also applied to the engine, not just shown in the tooltip.
    EXPECT_EQ(engine->tempo().bpm, 97);
}

TEST_F(ControlBar, CompactBelow760PointsNarrowsTheMenusAndDropsTheBpmLabel)
{
    EXPECT_FALSE(bar.isCompact());
    EXPECT_EQ(bar.gridMenuWidth(), 88);
    // Compact begins strictly below 760: 759.9 is compact and 760 is not.
    bar.reportBarWidth(759.9);
    EXPECT_TRUE(bar.isCompact());
    EXPECT_EQ(bar.gridMenuWidth(), 62);
    EXPECT_FALSE(bar.showsBpmLabel());
    bar.reportBarWidth(0); // a collapsed window changes nothing
    EXPECT_TRUE(bar.isCompact());
    bar.reportBarWidth(760);
    EXPECT_FALSE(bar.isCompact());
    EXPECT_TRUE(bar.showsBpmLabel());
}

TEST_F(ControlBar, EveryPublishedChangeOfTheEngineRedrawsTheBar)
{
    int redraws = 0;
    QObject::connect(&bar, &MultiTrackControlBarModel::changed, [&] { ++redraws; });
    engine->seek(3);
    engine->toggleSnap();
    engine->setTempo(Tempo(100, TimeSignature(3, 4)));
    // A lower bound, one redraw for each of the three changes, because a single change may signal
    // more than once.
    EXPECT_GE(redraws, 3);
}

} // namespace
} // namespace ve::test
