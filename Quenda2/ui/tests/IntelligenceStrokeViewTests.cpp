// The glowing outline's model: its layers, the stops it replaces on every interval while shown
// (on virtual time), the end of the updates when hidden, with reduced motion or when it goes, and
// the stops and ring path it hands the view.
#include <Quenda2/ui/IntelligenceStrokeView.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace quenda::ui {
namespace {

using namespace std::chrono_literals;
using Layer = IntelligenceStrokeModel::Layer;

// A generator whose n-th arrangement has one stop at location n / 100, so each is told apart.
struct CountingStrokeStops {
    // Counts the arrangements requested so far, and also identifies the latest one through its
    // location.
    int calls = 0;
    IntelligenceStrokeModel::GradientGenerator generator()
    {
        // Captures this, so the struct must outlive the model that holds the generator. The count
        // rises before it is used, which puts the first arrangement at 0.01.
        return [this] {
            ++calls;
            return std::vector<GradientStop>{{PaletteColor{}, calls / 100.0}};
        };
    }
};

TEST(IntelligenceStrokeModelTests, LayersPairLineWidthsWithBlursEachWithItsOwnDuration)
{
    const struct {
        const char* name;
        std::vector<double> lineWidths, blurs, durations;
        std::vector<Layer> layers;
    } cases[] = {
        {"the sign-in glow", {2, 4}, {2, 8}, {0.5, 0.6, 0.8, 1.0}, {{2, 2, 500ms}, {4, 8, 600ms}}},
        {"more widths than blurs", {1, 2, 3}, {5}, {0.25}, {{1, 5, 250ms}}},
        {"fewer durations than layers: the last",
         {1, 2, 3},
         {4, 5, 6},
         {0.3, 0.7},
         {{1, 4, 300ms}, {2, 5, 700ms}, {3, 6, 700ms}}},
        {"no durations: at once", {2}, {2}, {}, {{2, 2, 0ms}}},
        {"no blurs: no layer", {2, 4}, {}, {0.5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shorter of the two lists, widths or blurs, sets the number of layers. Durations
        // never add or remove one: they are converted from seconds to milliseconds, and the last
        // is reused when they run out.
        EXPECT_EQ(IntelligenceStrokeModel::layersFor(c.lineWidths, c.blurs, c.durations), c.layers);
    }
    IntelligenceStrokeModel model;
    model.setLineWidthsFromQml({2, 4});
    model.setBlursFromQml({2, 8});
    model.setAnimationDurationsFromQml({0.5, 0.6, 0.8, 1.0});
    const QVariantList layers = model.layersForQml();
    // Checked with ASSERT because the entries are indexed next.
    ASSERT_EQ(layers.size(), 2);
    const QVariantMap wide = layers[1].toMap();
    // The numbers of the second layer derive from width 4 and blur 8: the radius is twice the
    // blur, 16, the samples are 2 * 16 + 1 = 33, and the padding is 4 / 2 + 16 = 18.
    EXPECT_EQ(wide.value("duration").toInt(), 600);
    EXPECT_EQ(wide.value("blurRadius").toInt(), 16) << "the blur effect's largest kernel";
    EXPECT_EQ(wide.value("blurSamples").toInt(), 33);
    EXPECT_DOUBLE_EQ(wide.value("blurDeviation").toDouble(), 8);
    EXPECT_DOUBLE_EQ(wide.value("padding").toDouble(), 18) << "half the line and the kernel";
    EXPECT_EQ(layers[0].toMap().value("blurRadius").toInt(), 4);
}

TEST(IntelligenceStrokeModelTests, StopsAreReplacedEveryIntervalWhileShown)
{
    sk::VirtualTime time;
    CountingStrokeStops source;
    // The model works with both the counter and the virtual clock, so they are declared before it.
    auto model = std::make_unique<IntelligenceStrokeModel>(source.generator(), time);
    model->setUpdateInterval(0.4);
    ASSERT_EQ(source.calls, 1) << "an arrangement from the start";
    QSignalSpy replaced(model.get(), &IntelligenceStrokeModel::stopsChanged);

    time.advance(2s);
    EXPECT_EQ(replaced.size(), 0) << "nothing moves while hidden";

    model->setShown(true);
    // The update loop must have registered its sleep before the clock moves. Otherwise the 399 ms
    // could pass before the deadline is set, and the boundary check would fail.
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    time.advance(399ms);
    EXPECT_EQ(replaced.size(), 0);
    time.advance(1ms);
    EXPECT_EQ(replaced.size(), 1);
    // The initial arrangement was number 1, so the first timed one is number 2, at 2 / 100.
    EXPECT_DOUBLE_EQ(model->currentStops().at(0).location, 0.02);
    // 1200 ms holds three more intervals, which makes four replacements and, with the initial
    // arrangement, five generator calls, hence 0.05 below.
    time.advance(1200ms);
    EXPECT_EQ(replaced.size(), 4) << "one arrangement every 0.4 s";
    EXPECT_DOUBLE_EQ(model->currentStops().at(0).location, 0.05);

    model.reset();
    // Lets the update task see the model's end and finish before the pending sleeps are counted.
    time.runUntilIdle();
    EXPECT_EQ(time.pendingSleepCount(), 0u) << "the updates end with the model";
}

TEST(IntelligenceStrokeModelTests, HidingOrReducingMotionEndsTheUpdates)
{
    const struct {
        const char* name;
        // A plain function pointer suffices, because the lambdas in the table capture nothing.
        void (*stop)(IntelligenceStrokeModel&);
    } cases[] = {
        {"hidden", [](IntelligenceStrokeModel& m) { m.setShown(false); }},
        {"reduced motion", [](IntelligenceStrokeModel& m) { m.setReduceMotion(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sk::VirtualTime time;
        CountingStrokeStops source;
        auto model = std::make_unique<IntelligenceStrokeModel>(source.generator(), time);
        model->setShown(true);
        ASSERT_TRUE(model->showsGlow());
        ASSERT_TRUE(time.waitForPendingSleeps(1));
        // No interval is set in this test, so one replacement after 400 ms also relies on the
        // model's default.
        time.advance(400ms);
        ASSERT_EQ(source.calls, 2);

        c.stop(*model);
        time.runUntilIdle();
        EXPECT_FALSE(model->showsGlow());
        // Both states mean that no loop is running: the task was cleared, or it is still held but
        // has ended.
        EXPECT_TRUE(model->updateTask().isEmpty() || model->updateTask().isFinished());
        // Two seconds would hold five intervals of 400 ms, so an unchanged count shows that the
        // loop has ended and is not merely late.
        time.advance(2s);
        EXPECT_EQ(source.calls, 2);
        EXPECT_EQ(time.pendingSleepCount(), 0u);
        // The model goes first and the remaining work is drained while the clock and the counter
        // it uses still exist.
        model.reset();
        time.runUntilIdle();
    }
}

TEST(IntelligenceStrokeModelTests, ConicalStopsRunTheOtherWayRoundAndFillEverySlot)
{
    const PaletteColor a{PaletteColor::Space::sRGB, 1, 0, 0, 1};
    const PaletteColor b{PaletteColor::Space::sRGB, 0, 1, 0, 1};
    const PaletteColor c{PaletteColor::Space::sRGB, 0, 0, 1, 1};
    const std::vector<GradientStop> clockwise{{a, 0.1}, {b, 0.5}, {c, 0.75}};
    const std::vector<GradientStop> conical = IntelligenceStrokeModel::conicalStopsFor(clockwise, 5);
    // Reversing the direction turns a location x into 1 - x and the order around: 0.75 becomes
    // 0.25, 0.5 stays and 0.1 becomes 0.9. The two slots left over repeat the last stop.
    const std::vector<GradientStop> expected{{c, 0.25}, {b, 0.5}, {a, 0.9}, {a, 0.9}, {a, 0.9}};
    ASSERT_EQ(conical.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(conical[i].color, expected[i].color) << i;
        EXPECT_DOUBLE_EQ(conical[i].location, expected[i].location) << i;
    }
    const auto none = IntelligenceStrokeModel::conicalStopsFor({}, 3);
    // Even an empty input fills the requested slots, so the view can read a fixed number of stops.
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[0].color.opacity, 0) << "no stops draw nothing";

    IntelligenceStrokeModel palette;
    EXPECT_EQ(palette.stopsForQml().size(), 6) << "the six glow colours";
    EXPECT_EQ(palette.conicalStopsForQml().size(), IntelligenceStrokeModel::stopSlots());
}

TEST(IntelligenceStrokeModelTests, TheRingCoversTheStrokeAndNotTheInside)
{
    // A 100 x 60 outline, corner radius 20, a 4 point stroke, shifted by 10.
    const QString path = IntelligenceStrokeModel::ringPath(100, 60, 20, 4, 10);
    ASSERT_FALSE(path.isEmpty());
    // The stroke is centred on the outline, so its outer edge lies 2 points outside it. The path
    // starts where the top left corner ends: x is 10 + 20 = 30 and y is 10 - 2 = 8.
    EXPECT_TRUE(path.startsWith(QStringLiteral("M 30 8 "))) << path.toStdString();
    EXPECT_EQ(path.count(QLatin1Char('M')), 2) << "the outer and the inner outline";
    EXPECT_EQ(IntelligenceStrokeModel::ringPath(100, 60, 20, 0, 10), QString());
    // A stroke of 8 reaches 4 points inwards from both sides of a 6 point shape, which leaves 6 -
    // 8 = -2 for the inner outline, so only the outer one is drawn.
    EXPECT_EQ(IntelligenceStrokeModel::ringPath(6, 6, 20, 8, 0).count(QLatin1Char('M')), 1)
        << "a stroke wider than the shape leaves no hole";
}

} // namespace
} // namespace quenda::ui
