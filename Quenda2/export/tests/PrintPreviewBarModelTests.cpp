// The preview bar: its time and clock texts, progress, the envelope's geometry with the edge
// cases of one value, silence, full level, a clock past the window and no window; what it says
// in each phase of the preview; and the release of a click in the envelope scrubbing playback,
// against a scripted Pro Tools on virtual time.
#include <Quenda2/export/PrintPreviewBarEnvelope.h>
#include <Quenda2/export/PrintPreviewBarModel.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <chrono>
#include <cmath>
#include <limits>

using namespace quenda;
using namespace quenda::exportscreens;
using namespace std::chrono_literals;
using Bar = PrintPreviewEnvelopeDrawing::Bar;
using Phase = PrintPreviewController::Phase;

namespace {

Print ppbPrint(bool solo)
{
    Print print;
    print.name = solo ? "Drums" : "No Drums";
    print.isSetSoloExport = solo;
    print.mode = solo ? Mode::solo : Mode::mute;
    ptk::Track kick;
    kick.name = "Kick";
    print.tracks = {kick};
    return print;
}

// A controller over a model that reaches the scripted Pro Tools, staged as a preview leaves it.
struct PreviewBarWorld {
    PreviewBarWorld()
    {
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.ptsl = &ptsl;
        model.configure(deps);
        bar.setController(&controller);
    }
    ~PreviewBarWorld()
    {
        bar.setController(nullptr);
        time.runUntilIdle();
    }
    void stage(Phase phase, bool solo = true, std::vector<float> envelope = {}, double duration = 0, double at = 0)
    {
        PrintPreviewController::GalleryStage stage;
        stage.phase = phase;
        stage.print = ppbPrint(solo);
        stage.envelope = std::move(envelope);
        stage.windowDuration = duration;
        stage.time = at;
        controller.stageForGallery(stage);
        bar.setIsSetSoloExport(solo);
    }

    sk::VirtualTime time;
    ptk::FakePTSLClient ptsl;
    ProToolsExportSessionViewModel model;
    PrintPreviewController controller{&model, time, time};
    PrintPreviewBarModel bar;
};

} // namespace

TEST(PrintPreviewBarModelTests, TimeTexts)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {59.5, "1:00"},
        {61.2, "1:01"},
        {3725, "62:05"},
        {-1, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintPreviewBarModel::formatTime(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
    // The elapsed part never runs past the length; without a length the elapsed time stands alone.
    EXPECT_EQ(PrintPreviewBarModel::clockText(90, 33.4), QStringLiteral("0:33 / 1:30"));
    EXPECT_EQ(PrintPreviewBarModel::clockText(90, 100), QStringLiteral("1:30 / 1:30"));
    EXPECT_EQ(PrintPreviewBarModel::clockText(0, 12), QStringLiteral("0:12"));
    EXPECT_EQ(PrintPreviewBarModel::clockText(0, -3), QStringLiteral("0:00"));
}

TEST(PrintPreviewBarModelTests, ProgressIsLimitedAndNeedsALength)
{
    const struct {
        double time;
        double duration;
        double progress;
    } cases[] = {
        {45, 90, 0.5}, {100, 90, 1}, {-5, 90, 0}, {std::numeric_limits<double>::quiet_NaN(), 90, 0},
        {10, 0, 0},    {10, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PrintPreviewBarModel::progress(c.time, c.duration), c.progress)
            << c.time << " of " << c.duration;
    }
    // The playhead never leaves the area, however narrow.
    EXPECT_DOUBLE_EQ(PrintPreviewBarModel::playheadOffset(1, 100), 98.5);
    EXPECT_DOUBLE_EQ(PrintPreviewBarModel::playheadOffset(0.5, 101.5), 50);
    EXPECT_DOUBLE_EQ(PrintPreviewBarModel::playheadOffset(1, 1), 0);
}

TEST(PrintPreviewBarModelTests, EnvelopeGeometry)
{
    // One value: one bar in the middle, 70 % of the area wide.
    const PrintPreviewEnvelopeDrawing one = PrintPreviewBarModel::drawEnvelope({0.5f}, 100, 30, 0);
    ASSERT_EQ(one.upcoming.size(), 1u);
    EXPECT_TRUE(one.played.empty());
    EXPECT_EQ(one.upcoming[0], (Bar{50, 8, 22}));
    EXPECT_DOUBLE_EQ(one.lineWidth, 70);

    // Silence is a 1 pt mark on the midline; full level leaves 1 pt above and below.
    const PrintPreviewEnvelopeDrawing levels = PrintPreviewBarModel::drawEnvelope({0.0f, 1.0f}, 100, 30, 0.5);
    ASSERT_EQ(levels.played.size(), 1u);
    ASSERT_EQ(levels.upcoming.size(), 1u);
    EXPECT_EQ(levels.played[0], (Bar{25, 14.5, 15.5}));
    EXPECT_EQ(levels.upcoming[0], (Bar{75, 1, 29}));

    // A clock at or past the end plays every bar; at the start none (a bar's centre is right of 0).
    const std::vector<float> four{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(PrintPreviewBarModel::drawEnvelope(four, 100, 30, 1).played.size(), 4u);
    EXPECT_EQ(PrintPreviewBarModel::drawEnvelope(four, 100, 30, 0).upcoming.size(), 4u);
    // A bar whose centre is exactly at the playhead counts as played.
    EXPECT_EQ(PrintPreviewBarModel::drawEnvelope(four, 100, 30, 0.125).played.size(), 1u);

    // Narrow slots still draw 1 pt bars; nothing is drawn without values or width.
    EXPECT_DOUBLE_EQ(PrintPreviewBarModel::drawEnvelope(std::vector<float>(200, 0.5f), 100, 30, 0).lineWidth, 1);
    const PrintPreviewEnvelopeDrawing none = PrintPreviewBarModel::drawEnvelope({}, 100, 30, 0.5);
    EXPECT_TRUE(none.played.empty() && none.upcoming.empty());
    const PrintPreviewEnvelopeDrawing flat = PrintPreviewBarModel::drawEnvelope(four, 0, 30, 0.5);
    EXPECT_TRUE(flat.played.empty() && flat.upcoming.empty());
}

TEST(PrintPreviewBarModelTests, DrawingPaintsThePlayedPartInTheAccent)
{
    QImage image(100, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        PrintPreviewBarEnvelope::draw(painter, std::vector<float>(10, 1.0f), 100, 30, 0.5, false);
    }
    // Bars of 7 pt in 10 pt slots: the first half in the accent, the second in the faint grey.
    EXPECT_EQ(image.pixelColor(5, 15).rgb(), PrintPreviewBarEnvelope::playedColor().rgb());
    EXPECT_EQ(image.pixelColor(95, 15).alpha(), PrintPreviewBarEnvelope::upcomingColor().alpha());
    EXPECT_EQ(image.pixelColor(0, 15).alpha(), 0); // between bars
    EXPECT_EQ(image.pixelColor(5, 0).alpha(), 0);  // 1 pt above a full bar
}

TEST(PrintPreviewBarModelTests, WhatTheBarSaysInEachPhase)
{
    PreviewBarWorld w;
    EXPECT_FALSE(w.bar.showsStatus());
    EXPECT_FALSE(w.bar.showsTransport());

    const struct {
        Phase phase;
        bool spinner;
        const char* text;
    } statuses[] = {
        {Phase::loading, true, "Setting up Pro Tools…"},
        {Phase::empty, false, "None of this print's tracks are in this session"},
        {Phase::failed, false, "Couldn't reach Pro Tools"},
    };
    for (const auto& s : statuses) {
        w.stage(s.phase);
        EXPECT_TRUE(w.bar.showsStatus());
        EXPECT_FALSE(w.bar.showsTransport());
        EXPECT_EQ(w.bar.showsSpinner(), s.spinner);
        EXPECT_EQ(w.bar.statusText(), QString::fromUtf8(s.text));
    }

    // Ready before the envelope arrives: what Pro Tools is doing, beside the clock.
    w.stage(Phase::ready, true, {}, 0, 12);
    EXPECT_TRUE(w.bar.showsTransport());
    EXPECT_FALSE(w.bar.showsStatus());
    EXPECT_FALSE(w.bar.showsEnvelope());
    EXPECT_EQ(w.bar.emptyEnvelopeText(), QStringLiteral("Soloing in Pro Tools"));
    EXPECT_EQ(w.bar.clockText(), QStringLiteral("0:12"));
    EXPECT_FALSE(w.bar.showsPlayhead());
    EXPECT_EQ(w.bar.progress(), 0);
    w.stage(Phase::ready, false);
    EXPECT_EQ(w.bar.emptyEnvelopeText(), QStringLiteral("Muting in Pro Tools"));

    // With the envelope and a window: the playhead and the clock past the end held at the length.
    w.stage(Phase::ready, true, {0.5f, 0.7f}, 90, 95);
    EXPECT_TRUE(w.bar.showsEnvelope());
    EXPECT_TRUE(w.bar.showsPlayhead());
    EXPECT_EQ(w.bar.clockText(), QStringLiteral("1:30 / 1:30"));
    EXPECT_EQ(w.bar.progress(), 1);
    EXPECT_EQ(w.bar.envelope(), (QList<qreal>{0.5, static_cast<qreal>(0.7f)}));
    EXPECT_EQ(w.bar.stopHelp(), QStringLiteral("Stop preview and restore the session"));

    // Closing the panel empties the bar.
    w.controller.closePanel();
    EXPECT_FALSE(w.bar.showsStatus());
    EXPECT_FALSE(w.bar.showsTransport());
}

TEST(PrintPreviewBarModelTests, ReleaseInTheEnvelopeScrubs)
{
    PreviewBarWorld w;
    const struct {
        double x;
        double seconds;
        const char* inPoint;
    } cases[] = {
        {25, 22.5, "0:22.500"},
        {0, 0, "0:00.000"},
        {-30, 0, "0:00.000"},  // left of the area: the start
        {180, 90, "1:30.000"}, // past its right edge: the end
    };
    for (const auto& c : cases) {
        w.stage(Phase::ready, true, {0.5f}, 90, 40);
        w.ptsl.selectionWrites.clear();
        w.bar.scrubAt(c.x, 100);
        w.time.runUntilIdle();
        EXPECT_DOUBLE_EQ(w.controller.currentTime(), c.seconds) << c.x;
        ASSERT_EQ(w.ptsl.selectionWrites.size(), 1u) << c.x;
        EXPECT_EQ(w.ptsl.selectionWrites[0].inPoint, c.inPoint);
    }

    // Without a window there is nowhere to go.
    w.stage(Phase::ready, true, {0.5f}, 0, 12);
    w.ptsl.selectionWrites.clear();
    w.bar.scrubAt(50, 100);
    w.time.runUntilIdle();
    EXPECT_TRUE(w.ptsl.selectionWrites.empty());
    EXPECT_DOUBLE_EQ(w.controller.currentTime(), 12);
}

TEST(PrintPreviewBarModelTests, FramesAndPlaybackReachTheBar)
{
    PreviewBarWorld w;
    QSignalSpy clock(&w.bar, &PrintPreviewBarModel::clockChanged);
    QSignalSpy content(&w.bar, &PrintPreviewBarModel::contentChanged);
    w.bar.frameTick();
    EXPECT_EQ(clock.count(), 1);
    PrintPreviewController::GalleryStage playing;
    playing.phase = Phase::ready;
    playing.print = ppbPrint(true);
    playing.isPlaying = true;
    w.controller.stageForGallery(playing);
    EXPECT_TRUE(w.bar.isPlaying());
    EXPECT_GT(content.count(), 0);
    w.controller.pause();
    EXPECT_FALSE(w.bar.isPlaying());
}
