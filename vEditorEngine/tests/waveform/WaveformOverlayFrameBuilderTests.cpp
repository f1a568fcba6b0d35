// The overlay's frame builder: which clips become cards and lanes, the lanes' geometry, gain and
// flags, the wave instances of resolved tiles and the frame slot's layout.

#include "WaveformTestSupport.h"

#include <vEditorEngine/controls/EditorInk.h>
#include <vEditorEngine/waveform/WaveformOverlayFrameBuilder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

namespace Builder = ve::WaveformOverlayFrameBuilder;
using ve::ClipRenderSnapshot;
using ve::WaveformRenderMode;
using namespace ve::wavetest;

// With an alpha of 1 the premultiplied and the plain colour are the same, so tests can compare a
// card's fill with it directly.
const ve::Float4 cardFill{0.118F, 0.118F, 0.122F, 1};

// 10 s at 48 kHz, bins of 256 frames.
ClipRenderSnapshot snapshotOf(QUuid id, std::int64_t row, double start, double duration, int channels = 2,
                              float peak = 0.5F, bool rms = true)
{
    // 480000 frames in bins of 256 make 1875 bins, all at the same peak, so the expected gain does
    // not depend on which part of the audio a clip shows.
    const ve::PeakPyramid pyramid = flatPyramid(48000 * 10 / 256, peak, 256, rms);
    // The channels get equal pyramids, and the stored channel peaks match them. The source starts
    // at 0, so a clip shows its audio from the first frame.
    return {id, row, start, duration, 0, 48000, std::vector<ve::PeakPyramid>(static_cast<std::size_t>(channels), pyramid),
            std::vector<float>(static_cast<std::size_t>(channels), peak), 0x3366CC};
}

Builder::Viewport viewport(double x = 0, double y = 0, double width = 800, double height = 400, double rowHeight = 96)
{
    // The zoom is fixed at 80 points a second. At 48 kHz that gives 48000 / 80 = 600 samples per
    // pixel, the figure the descriptors below are checked against.
    return {x, y, width, height, 80, rowHeight};
}

Builder::Frame frameOf(const std::vector<ClipRenderSnapshot>& snapshots, const Builder::Viewport& view,
                       WaveformRenderMode mode = WaveformRenderMode::full,
                       const Builder::Previews& previews = {}, float displayScale = 1)
{
    // No tint is passed, so the cards keep `cardFill` unchanged; the tint test calls build()
    // itself for that reason.
    return Builder::build(snapshots, previews, mode, true, view, displayScale, cardFill);
}

TEST(WaveformOverlayFrames, ClipsOutsideTheViewportAreCulled)
{
    struct Row {
        const char* what;
        std::int64_t row;
        double start;
        double duration;
        bool drawn;
    };
    // Viewport x 800 … 1600 (10 … 20 s), y 96 … 296 (rows 1 and 2 and the top of 3... ).
    for (const Row& row : {
             Row{"inside", 1, 12, 2, true},
             Row{"above", 0, 12, 2, false},
             Row{"below", 4, 12, 2, false},
             Row{"left", 1, 0, 5, false},
             Row{"right", 1, 25, 5, false},
             Row{"right edge at the offset", 1, 5, 5, false},
             Row{"straddling the left edge", 1, 9, 2, true},
             Row{"partly visible row", 3, 12, 2, true},
         }) {
        // Edges that merely touch do not count as visible: a clip from 5 to 10 s ends at 800
        // points, exactly the viewport's left edge, and is culled. Row 3 starts at 288 and its
        // card at 293, just above the viewport's end at 296, so it is drawn.
        const auto frame = frameOf({snapshotOf(idOf(1), row.row, row.start, row.duration)}, viewport(800, 96, 800, 200));
        EXPECT_EQ(frame.cards.size(), row.drawn ? 1U : 0U) << row.what;
        // Two lanes for a drawn clip, since snapshotOf() makes stereo clips by default.
        EXPECT_EQ(frame.lanes.size(), row.drawn ? 2U : 0U) << row.what;
    }
    const auto empty = frameOf({}, viewport());
    EXPECT_TRUE(empty.cards.empty() && empty.lanes.empty());
}

TEST(WaveformOverlayFrames, LanesShareTheBandOfTheCard)
{
    struct Row {
        int channels;
        double rowHeight;
        std::size_t lanes;
        double laneHeight;
        double gap;
    };
    // The lanes and gaps fill the same 56 points in a 96-point row whatever the channel count: 2 ×
    // 25 + 6, 1 × 56, and 8 × 5.6 + 7 × 1.6. A 40-point row leaves no room under the card's top
    // strip, so it has a card but no lanes.
    for (const Row& row : {Row{2, 96, 2, 25, 6}, Row{1, 96, 1, 56, 0}, Row{8, 96, 8, 5.6, 1.6}, Row{2, 40, 0, 0, 0}}) {
        const auto frame = frameOf({snapshotOf(idOf(1), 1, 1, 4, row.channels)}, viewport(0, 0, 800, 400, row.rowHeight));
        ASSERT_EQ(frame.cards.size(), 1U);
        // Stops the test on a wrong count, because the loop below compares every lane with the
        // geometry of this row.
        ASSERT_EQ(frame.lanes.size(), row.lanes) << row.channels << " in " << row.rowHeight;
        const auto& card = frame.cards[0];
        // The clip starts at 1 s, so x is 80, and 4 s make it 320 wide. The card is inset 5 points
        // at the top and bottom of its row: for a 96-point row it runs from 101 to 187.
        EXPECT_EQ(card.originPoints, (ve::Float2{80, static_cast<float>(row.rowHeight + 5)}));
        EXPECT_EQ(card.sizePoints, (ve::Float2{320, static_cast<float>(row.rowHeight - 10)}));
        EXPECT_EQ(card.cornerRadius, 10);
        EXPECT_EQ(card.fillColor, cardFill);
        for (std::size_t i = 0; i < frame.lanes.size(); ++i) {
            const auto& lane = frame.lanes[i];
            EXPECT_NEAR(lane.laneHeight, row.laneHeight, 1e-9);
            // The band of lanes starts 26 points below the card's top, and lanes follow at a pitch
            // of height plus gap. In the stereo row the tops are 127 and 127 + 31 = 158.
            EXPECT_NEAR(lane.laneTopY, row.rowHeight + 5 + 26 + static_cast<double>(i) * (row.laneHeight + row.gap), 1e-9);
            EXPECT_EQ(lane.channel, static_cast<std::int64_t>(i));
            EXPECT_EQ(lane.descriptor.samplesPerPixel, 600);
            EXPECT_EQ(lane.cardRect, (Builder::Rect{80, row.rowHeight + 5, 320, row.rowHeight - 10}));
        }
    }
    // A clip narrower than 20 points rounds off at half its width.
    EXPECT_EQ(frameOf({snapshotOf(idOf(1), 0, 1, 0.1)}, viewport()).cards[0].cornerRadius, 4);
}

TEST(WaveformOverlayFrames, ACardsFillCarriesItsCategorysTintUnderTheWaveform)
{
    // The category's ink over the card colour at the tint's opacity; none without a tint.
    const std::uint32_t ink = ve::EditorInk::color(0x3366CC, true, ve::EditorInk::ContrastTarget::graphic);
    const auto channel = [&](int shift, float under) {
        // Takes one 8-bit channel out of the packed ink and mixes it at 22 % with 78 % of the card
        // colour below. The shifts 16, 8 and 0 pick red, green and blue.
        return static_cast<float>((ink >> shift) & 0xFF) / 255.0F * 0.22F + under * 0.78F;
    };
    const auto tinted = Builder::build({snapshotOf(idOf(1), 0, 1, 4)}, {}, WaveformRenderMode::full, true,
                                       viewport(), 1, cardFill, 0.22F);
    ASSERT_EQ(tinted.cards.size(), 1U);
    const ve::Float4 fill = tinted.cards[0].fillColor;
    EXPECT_NEAR(fill[0], channel(16, cardFill[0]), 1e-6);
    EXPECT_NEAR(fill[1], channel(8, cardFill[1]), 1e-6);
    EXPECT_NEAR(fill[2], channel(0, cardFill[2]), 1e-6);
    // The mix keeps an opaque card opaque: 0.22 + 1 × 0.78 = 1.
    EXPECT_FLOAT_EQ(fill[3], 1);
    EXPECT_NE(fill, cardFill);
    // A card colour with no alpha of its own takes the tint's, premultiplied.
    const auto overClear = Builder::build({snapshotOf(idOf(1), 0, 1, 4)}, {}, WaveformRenderMode::full, true,
                                          viewport(), 1, ve::Float4{0, 0, 0, 0}, 0.5F);
    EXPECT_NEAR(overClear.cards[0].fillColor[0], static_cast<float>((ink >> 16) & 0xFF) / 255.0F * 0.5F, 1e-6);
    EXPECT_FLOAT_EQ(overClear.cards[0].fillColor[3], 0.5F);
}

TEST(WaveformOverlayFrames, TheWantedTileCoversTheVisibleSpanWithTheClipsMargin)
{
    const QUuid id = idOf(7);
    const double fraction = Builder::marginFraction(id);
    // The fraction is derived from the clip's id and stays within these bounds, so clips differ in
    // how far their tiles reach past the viewport. The next check takes two ids to show that they
    // do not share one margin.
    EXPECT_GE(fraction, 0.25);
    EXPECT_LE(fraction, 0.45);
    EXPECT_NE(Builder::marginFraction(idOf(8)), fraction);
    // A 10 s clip at 0 s, viewport 200 … 600: span 400 points.
    const auto frame = frameOf({snapshotOf(id, 0, 0, 10)}, viewport(200, 0, 400, 96));
    ASSERT_FALSE(frame.lanes.empty());
    // Cut to whole columns. At the bounds the margin is 100 or 180 points, so the tile begins
    // between column 100 and 20 and ends at 780 at the latest. It stays inside the clip's 0 … 800
    // and no trimming at the clip's ends enters the result.
    const auto margin = static_cast<std::int64_t>(400 * fraction);
    EXPECT_EQ(frame.lanes[0].descriptor, (ve::WaveformTileDescriptor{id, 0, 200 - margin, 400 + 2 * margin, 600}));
}

TEST(WaveformOverlayFrames, GainAndFlags)
{
    struct Row {
        float peak;
        float scale;
        float gain;
    };
    // The gain lifts the peak to 0.92 and is then multiplied by the display scale: 0.92 / 0.092 =
    // 10. The lift is held between 1 and 10 before scaling: a peak of 0.05 would ask for 18.4 but
    // gives 10 × 2 = 20, and a peak of 1 is not turned down, giving 1 × 1.5. Silence gets unit
    // gain instead of a division by zero.
    for (const Row& row : {Row{0.092F, 1, 10}, Row{0.05F, 2, 20}, Row{0.92F, 1, 1}, Row{1, 1.5F, 1.5F}, Row{0, 1, 1}}) {
        const auto frame = frameOf({snapshotOf(idOf(1), 0, 0, 4, 1, row.peak)}, viewport(), WaveformRenderMode::full,
                                   {}, row.scale);
        EXPECT_NEAR(frame.lanes.at(0).gain, row.gain, 1e-5) << row.peak;
    }
    // Bit 1 goes with the full mode and bit 0 with RMS data: 0 in the minMax mode, 3 in full mode
    // with RMS, and 2 in full mode when the pyramid has none.
    EXPECT_EQ(frameOf({snapshotOf(idOf(1), 0, 0, 4)}, viewport(), WaveformRenderMode::minMax).lanes[0].flags, 0U);
    EXPECT_EQ(frameOf({snapshotOf(idOf(1), 0, 0, 4)}, viewport()).lanes[0].flags, 3U);
    EXPECT_EQ(frameOf({snapshotOf(idOf(1), 0, 0, 4, 1, 0.5F, false)}, viewport()).lanes[0].flags, 2U);
    const auto colors = Builder::laneColors(0x3366CC, true);
    const std::uint32_t ink = ve::EditorInk::color(0x3366CC, true, 3.0);
    EXPECT_FLOAT_EQ(colors.core[0], static_cast<float>((ink >> 16) & 0xFF) / 255.0F);
    EXPECT_FLOAT_EQ(colors.body[3], 0.62F);
    // The colours are premultiplied, so the body's green is already scaled by its alpha of 0.62.
    EXPECT_FLOAT_EQ(colors.body[1], 0.62F * static_cast<float>((ink >> 8) & 0xFF) / 255.0F);
    EXPECT_FLOAT_EQ(colors.edge[3], 0.7F);
}

TEST(WaveformOverlayFrames, ADragPreviewMovesTheClipAndMeasuresItsNewWindow)
{
    // Channel peak stored as 0.5, but the preview shows a window of silence past the audio's end.
    ClipRenderSnapshot snapshot = snapshotOf(idOf(1), 0, 0, 4, 1);
    // The clip is placed at 1 s for 2 s, reading its source from 20 s on, while the audio ends at
    // 10 s. The last two values are offsets in points added to the place that follows from time
    // and row.
    const ve::ClipRenderOverrideStore::Override preview{idOf(1), 1, 2, 20, 16, 96};
    const auto frame = frameOf({snapshot}, viewport(), WaveformRenderMode::full, {preview});
    ASSERT_EQ(frame.cards.size(), 1U);
    // x is 1 s × 80 + 16 = 96, and y is the row's 0 + 5 + 96 = 101.
    EXPECT_EQ(frame.cards[0].originPoints, (ve::Float2{96, 101}));
    EXPECT_EQ(frame.cards[0].sizePoints[0], 160);
    ASSERT_EQ(frame.lanes.size(), 1U);
    // The stored peak of 0.5 would have given 0.92 / 0.5 = 1.84, so a gain of 1 shows that the
    // previewed window was measured afresh.
    EXPECT_EQ(frame.lanes[0].gain, 1); // no audio in the window: unit gain
    EXPECT_EQ(frame.lanes[0].clipLeftX, 96);
    const ve::ClipRenderOverrideStore::Override other{idOf(2), 1, 2, 20, 16, 96};
    // A preview is matched by clip id, so one for another clip leaves this card at its own start
    // of 0.
    EXPECT_EQ(frameOf({snapshot}, viewport(), WaveformRenderMode::full, {other}).cards[0].originPoints[0], 0);
}

TEST(WaveformOverlayFrames, AGlidingRowDrawsItsClipsOffItsPlace)
{
    // Row 1 drawn 40 points up, row 2 has no shift given; the cards and lanes follow, and the
    // shifted row is culled where it is drawn.
    Builder::Viewport view = viewport();
    // Indexed by row. Rows past the end of the list count as unshifted, which is why row 2 needs
    // no entry.
    view.rowShifts = {0, -40};
    const auto frame = frameOf({snapshotOf(idOf(1), 1, 0, 2, 1), snapshotOf(idOf(2), 2, 0, 2, 1)}, view);
    ASSERT_EQ(frame.cards.size(), 2U);
    EXPECT_EQ(frame.cards[0].originPoints[1], 96 - 40 + 5);
    EXPECT_EQ(frame.cards[1].originPoints[1], 2 * 96 + 5);
    ASSERT_EQ(frame.lanes.size(), 2U);
    // The rows lie 96 points apart, and the upward shift of 40 widens that to 136.
    EXPECT_DOUBLE_EQ(frame.lanes[0].laneTopY - frame.lanes[1].laneTopY, -96 - 40);
    // Unshifted, the card in row 4 starts at 389 and would just show in the 400-point viewport.
    // The shift puts it at 589, so culling has to use the shifted place.
    view.rowShifts = {0, 0, 0, 0, 200};
    EXPECT_TRUE(frameOf({snapshotOf(idOf(1), 4, 0, 2, 1)}, view).cards.empty()) << "drawn below the viewport";
}

TEST(WaveformOverlayFrames, EachPreviewedClipIsDrawnWhereItsOwnPreviewPutsIt)
{
    // Two cards returning at once and a third clip at its place: each moves by its own preview.
    const std::vector<ClipRenderSnapshot> snapshots = {snapshotOf(idOf(1), 0, 0, 2, 1), snapshotOf(idOf(2), 1, 0, 2, 1),
                                                       snapshotOf(idOf(3), 2, 0, 2, 1)};
    // Listed in another order than the snapshots, so that pairing them by index instead of by id
    // would put the cards in the wrong places.
    const Builder::Previews previews = {{idOf(2), 1, 2, 0, 8, -20}, {idOf(1), 0.5, 2, 0, 0, 30}};
    const auto frame = frameOf(snapshots, viewport(), WaveformRenderMode::full, previews);
    ASSERT_EQ(frame.cards.size(), 3U);
    // First card: 0.5 s × 80 = 40, moved down 30. Second: 80 + 8 = 88 and 101 − 20 = 81. The third
    // has no preview and stays in its row.
    const ve::Float2 expected[] = {{40, 0 + 5 + 30}, {80 + 8, 96 + 5 - 20}, {0, 2 * 96 + 5}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.cards[i].originPoints, expected[i]) << i;
    }
    ASSERT_EQ(frame.lanes.size(), 3U);
    EXPECT_DOUBLE_EQ(frame.lanes[0].clipLeftX, 40);
    EXPECT_DOUBLE_EQ(frame.lanes[1].clipLeftX, 88);
    EXPECT_DOUBLE_EQ(frame.lanes[1].laneTopY, 96 + 5 - 20 + 26);
}

TEST(WaveformOverlayFrames, AFadingRowDrawsItsClipsAtItsOpacityAndAnUnshownRowNotAtAll)
{
    Builder::Viewport view = viewport();
    const ClipRenderSnapshot clip = snapshotOf(idOf(1), 1, 0, 2, 1);
    const auto opaque = frameOf({clip}, view);
    ASSERT_EQ(opaque.cards.size(), 1U);
    ASSERT_EQ(opaque.lanes.size(), 1U);
    struct Row {
        const char* what;
        std::vector<double> opacities;
        float drawnAt; // 0: not drawn
    };
    // The clip sits in row 1, so the second entry applies. A list too short to reach it means
    // fully shown, as does a NaN, and 3 is held at 1. A row at 0 yields neither card nor lanes
    // instead of invisible ones.
    for (const Row& row : {Row{"no opacity given", {}, 1}, Row{"half shown", {1, 0.5}, 0.5F},
                           Row{"another row fading", {0.25}, 1}, Row{"not shown yet", {1, 0}, 0},
                           Row{"not a number", {1, std::nan("")}, 1}, Row{"above one", {1, 3}, 1}}) {
        view.rowOpacities = row.opacities;
        const auto frame = frameOf({clip}, view);
        // Must come before the checks below, which read the first card and lane.
        if (row.drawnAt == 0) {
            EXPECT_TRUE(frame.cards.empty()) << row.what;
            EXPECT_TRUE(frame.lanes.empty()) << row.what;
            continue;
        }
        ASSERT_EQ(frame.cards.size(), 1U) << row.what;
        ASSERT_EQ(frame.lanes.size(), 1U) << row.what;
        for (std::size_t c = 0; c < 4; ++c) {
            // Alpha is scaled along with the three colour channels, as premultiplied colours need;
            // scaling alpha alone would leave a fading row too bright.
            EXPECT_FLOAT_EQ(frame.cards[0].fillColor[c], opaque.cards[0].fillColor[c] * row.drawnAt) << row.what;
            EXPECT_FLOAT_EQ(frame.lanes[0].bodyColor[c], opaque.lanes[0].bodyColor[c] * row.drawnAt) << row.what;
            EXPECT_FLOAT_EQ(frame.lanes[0].coreColor[c], opaque.lanes[0].coreColor[c] * row.drawnAt) << row.what;
            EXPECT_FLOAT_EQ(frame.lanes[0].edgeColor[c], opaque.lanes[0].edgeColor[c] * row.drawnAt) << row.what;
        }
    }
}

TEST(WaveformOverlayFrames, NonFiniteClipsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ClipRenderSnapshot snapshot = snapshotOf(idOf(1), 0, nan, 4);
    // A NaN start leaves the card without a place, so the whole clip is dropped.
    EXPECT_TRUE(frameOf({snapshot}, viewport()).cards.empty());
    snapshot = snapshotOf(idOf(1), 0, 0, 4);
    // The card's place depends on time and row alone and survives this. The lanes need a finite
    // number of samples per pixel, and an infinite rate cannot give one.
    snapshot.sampleRate = std::numeric_limits<double>::infinity();
    const auto frame = frameOf({snapshot}, viewport());
    EXPECT_EQ(frame.cards.size(), 1U); // the card, without waveform
    EXPECT_TRUE(frame.lanes.empty());
}

TEST(WaveformOverlayFrames, WaveInstancesPlaceTheTileWhereItsColumnsBelong)
{
    const auto frame = frameOf({snapshotOf(idOf(1), 0, 1, 4, 1)}, viewport());
    const Builder::LaneRequest& lane = frame.lanes.at(0);
    // A tile built at twice the zoom, from column 10.
    const auto instance = Builder::makeWaveInstance(lane, {idOf(1), 0, 10, 50, 1200}, 600);
    // The lane shows 600 samples a point and the tile holds 1200 a column, so a column is 2 points
    // wide. Column 10 starts 20 points right of the clip's edge at 80, and 50 columns span 100
    // points, or 0.5 columns a point.
    EXPECT_EQ(instance.laneOriginPoints, (ve::Float2{80 + 20, static_cast<float>(lane.laneTopY)}));
    EXPECT_EQ(instance.laneSizePoints, (ve::Float2{100, static_cast<float>(lane.laneHeight)}));
    EXPECT_EQ(instance.tileColumnsPerPoint, 0.5F);
    EXPECT_EQ(instance.tileFirstColumn, 10);
    EXPECT_EQ(instance.columnCount, 50U);
    EXPECT_EQ(instance.edgeWidthPoints, 0.75F);
    EXPECT_EQ(instance.flags, 3U);
    EXPECT_EQ(instance.cardCornerRadius, 10);
    // The card's own rectangle travels with the instance beside the tile's, and starts at 80
    // although the tile starts at 100.
    EXPECT_EQ(instance.cardOriginPoints, (ve::Float2{80, 5}));
}

TEST(WaveformOverlayFrames, LanesResolveThroughTheCache)
{
    auto visible = std::make_shared<HandQueue>();
    auto warmup = std::make_shared<HandQueue>();
    HandMainQueue main;
    ve::WaveformTileCache cache({false}, {}, {visible, warmup, main.poster()});
    const std::vector<ClipRenderSnapshot> snapshots{snapshotOf(idOf(1), 0, 1, 4), snapshotOf(idOf(2), 1, 0, 2)};
    const auto view = viewport();
    const auto frame = frameOf(snapshots, view);
    ASSERT_EQ(frame.lanes.size(), 4U);
    // The first resolve finds an empty cache: it draws nothing but queues a job for each of the
    // four lanes, two stereo clips' worth.
    EXPECT_TRUE(Builder::resolveLanes(frame, snapshots, {}, view, cache, 8).draws.empty());
    EXPECT_EQ(visible->jobs.size(), 4U);
    // The jobs run first and the main queue is drained after them; both steps come before the
    // second resolve, which then finds all four tiles.
    visible->runAll();
    main.drain();
    const auto drawn = Builder::resolveLanes(frame, snapshots, {}, view, cache, 8);
    EXPECT_EQ(drawn.draws.size(), 4U);
    EXPECT_EQ(drawn.exact, 4);
    // The draw shares the cache's own storage, compared here by handle and not by content.
    EXPECT_EQ(drawn.draws[0].tile, cache.entries().at({idOf(1), 0}).storage);
    // A request whose snapshot or channel is gone is left out.
    Builder::Frame odd = frame;
    // Index 9 lies beyond the two snapshots and channel 5 beyond the two channels. Both requests
    // are skipped without disturbing the other two lanes.
    odd.lanes[0].snapshotIndex = 9;
    odd.lanes[1].channel = 5;
    EXPECT_EQ(Builder::resolveLanes(odd, snapshots, {}, view, cache, 8).draws.size(), 2U);
}

TEST(WaveformOverlayWarmup, NearestRowsOutsideTheViewportFirst)
{
    // Viewport rows 2 … 3 (y 192 … 384), x 0 … 800; rows of 96 points.
    const std::vector<ClipRenderSnapshot> snapshots{
        snapshotOf(idOf(1), 2, 0, 4),     // visible: never warmed
        snapshotOf(idOf(2), 5, 0, 4),     // 96 points below
        snapshotOf(idOf(3), 0, 0, 4),     // 96 points above
        snapshotOf(idOf(4), 4, 0, 4, 1),  // touching the bottom edge: 0 points
        snapshotOf(idOf(5), 1, 20, 4),    // right of the visible time range
    };
    // Distances run from the viewport's edge to the row's nearer edge: row 5 starts at 480, 96
    // below 384, and row 0 ends at 96, 96 above 192.
    const auto items = Builder::warmupItems(snapshots, WaveformRenderMode::full, viewport(0, 192, 800, 192));
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> order;
    for (const auto& item : items) {
        order.emplace_back(item.row, item.channel, item.verticalDistance);
        EXPECT_TRUE(item.includeRMS);
        EXPECT_EQ(item.descriptor.samplesPerPixel, 600);
    }
    // Sorted by distance, with ties settled by row and then by channel, so the order is fixed even
    // though rows 0 and 5 are equally far away. Row 4 appears once because its clip is mono.
    const std::vector<std::tuple<std::int64_t, std::int64_t, double>> expected{
        {4, 0, 0}, {0, 0, 96}, {0, 1, 96}, {5, 0, 96}, {5, 1, 96}};
    EXPECT_EQ(order, expected);
    // With 40-point rows all the clips' rows lie inside the viewport, the last ending at 240, and
    // the clip at 20 s is still outside the time range. Rows this low have no lanes to warm
    // either.
    EXPECT_TRUE(Builder::warmupItems(snapshots, WaveformRenderMode::full, viewport(0, 0, 800, 400, 40)).empty());
}

// The card shader's coverage at a point of the card, with the widest ramp a pixel's neighbours can
// give it (two pixels).
double worstCoverage(const ve::WaveformCardInstance& card, double x, double y, double pointsPerPixel)
{
    const double halfWidth = card.sizePoints[0] / 2.0;
    const double halfHeight = card.sizePoints[1] / 2.0;
    const double radius = card.cornerRadius;
    // Measured from the line through the corner arcs' centres: negative between them, and growing
    // to the corner radius at the card's edge.
    const double qx = std::abs(x - card.originPoints[0] - halfWidth) - halfWidth + radius;
    const double qy = std::abs(y - card.originPoints[1] - halfHeight) - halfHeight + radius;
    // Along a straight side this is minus the distance to the edge; in the middle it stops at
    // −radius, because the negative parts are cut off at 0.
    const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - radius;
    // Half covered on the edge itself, and full once the point lies a whole pixel inside: with d =
    // −1 at one point per pixel, 0.5 + 1 / 2 = 1.
    return std::clamp(0.5 - d / (2 * pointsPerPixel), 0.0, 1.0);
}

TEST(WaveformOverlayFrames, ACardIsDrawnOpaqueOnlyWhereItsFillCoversThePixelWholly)
{
    struct Row {
        const char* what;
        ve::WaveformCardInstance card;
        double pointsPerPixel;
        bool hasInterior;
    };
    const ve::Float4 opaque{0.2F, 0.2F, 0.3F, 1};
    const Row rows[] = {
        {"on whole pixels", {{0, 5}, {160, 86}, opaque, 10}, 1, true},
        {"between pixels", {{10.3F, 5.7F}, {100.4F, 50.2F}, opaque, 10}, 1, true},
        {"on a screen of two pixels a point", {{10.3F, 5.7F}, {100.4F, 50.2F}, opaque, 10}, 0.5, true},
        {"a fill not opaque (a row fading in)", {{0, 5}, {160, 86}, {0.1F, 0.1F, 0.15F, 0.5F}, 10}, 1, false},
        {"corners too small", {{0, 5}, {160, 86}, opaque, 1.5F}, 1, false},
        {"narrower than its corners", {{0, 5}, {16, 86}, opaque, 8}, 1, false},
    };
    for (const Row& row : rows) {
        const Builder::CardPieces pieces = Builder::cardPieces(row.card, row.pointsPerPixel);
        // Where a card has no interior, the rim pieces have to cover all of it, which the pixel
        // count below checks as well.
        EXPECT_EQ(!pieces.interior.empty(), row.hasInterior) << row.what;
        // The left and top edges belong to a rectangle and the right and bottom ones do not, so a
        // pixel centre on the border of two adjoining pieces is counted once.
        const auto inside = [](const Builder::Rect& rect, double x, double y) {
            return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
        };
        // Every pixel of the card is drawn by one piece only; an interior pixel is wholly covered.
        const double step = row.pointsPerPixel;
        const Builder::Rect whole{row.card.originPoints[0], row.card.originPoints[1], row.card.sizePoints[0],
                                  row.card.sizePoints[1]};
        // Walks the pixel centres, from 0.25 in steps of 0.5 on the denser screen. The ranges
        // reach past the largest card, which ends at 160 by 91, so pixels outside are checked to
        // be drawn by no piece.
        for (double y = step / 2; y < 120; y += step) {
            for (double x = step / 2; x < 200; x += step) {
                int drawn = 0;
                bool interior = false;
                for (const auto& piece : pieces.interior) {
                    drawn += inside(piece, x, y) ? 1 : 0;
                    interior = interior || inside(piece, x, y);
                }
                for (const auto& piece : pieces.rim) {
                    drawn += inside(piece, x, y) ? 1 : 0;
                }
                ASSERT_EQ(drawn, inside(whole, x, y) ? 1 : 0) << row.what << " at " << x << ", " << y;
                if (interior) {
                    ASSERT_EQ(worstCoverage(row.card, x, y, row.pointsPerPixel), 1) << row.what << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(WaveformOverlayFrames, SlotLayout)
{
    // The first section starts at 256, and each section is rounded up to a multiple of 256. One
    // item of the first kind takes 256 and three of the second 768, so the slot ends at 1280. Six
    // of the first kind need 512, and empty sections take no room.
    EXPECT_EQ(Builder::slotLayout(1, 3), (Builder::SlotLayout{256, 512, 1280}));
    EXPECT_EQ(Builder::slotLayout(0, 0), (Builder::SlotLayout{256, 256, 256}));
    EXPECT_EQ(Builder::slotLayout(6, 1), (Builder::SlotLayout{256, 768, 1024}));
}

} // namespace
