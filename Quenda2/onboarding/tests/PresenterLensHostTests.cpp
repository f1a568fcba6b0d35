// The lens host: idle throttling, the bubble's deformation, lean and key light, and its layout.

#include <Quenda2/onboarding/PresenterLensHost.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace quenda::onboarding;

namespace {

// The host owns its renderer, so the records are kept through pointers to vectors outside it,
// where a test can read them.
struct RecordingRenderer final : PresenterLensRendering {
    std::vector<PresenterLensFrame>* frames;
    std::vector<double>* scales;
    std::vector<QSize>* sizes;
    void render(const PresenterLensFrame& frame) override { frames->push_back(frame); }
    void setContentsScale(double scale) override { scales->push_back(scale); }
    void setDrawableSize(QSize pixels) override { sizes->push_back(pixels); }
};

// The vectors are declared before the host because building it takes their addresses, and they
// outlive it. Copying or moving a Host would leave the renderer writing to the old one.
struct Host {
    std::vector<PresenterLensFrame> frames;
    std::vector<double> scales;
    std::vector<QSize> sizes;
    PresenterLensHost host{[this] {
        auto r = std::make_unique<RecordingRenderer>();
        r->frames = &frames;
        r->scales = &scales;
        r->sizes = &sizes;
        return r;
    }()};
    // This first layout already records a scale and a size, so later checks look at the last entry
    // or compare counts.
    Host() { host.layout({184, 124}, 2); }
};

} // namespace

TEST(PresenterLensHost, ARestingSilentBubbleRendersEveryEighthTick)
{
    Host h;
    PresenterMotion resting;
    // The speed is the length of the vector, about 3.6.
    resting.velocity = {2, 3}; // below 4 points per second
    resting.bands.low = 0.004;
    std::vector<int> renderedOn;
    for (int tick = 1; tick <= 24; ++tick) {
        if (h.host.update(resting, false, 0).rendered) {
            renderedOn.push_back(tick);
        }
    }
    // Idle ticks are counted and the eighth one renders, after which the count starts again.
    EXPECT_EQ(renderedOn, (std::vector<int>{8, 16, 24}));
    EXPECT_EQ(h.frames.size(), 3u);

    PresenterMotion voiced = resting;
    // Just past the 0.004 that still passed as silence above; one band over the limit is enough to
    // wake the bubble.
    voiced.bands.high = 0.0041;
    EXPECT_TRUE(h.host.update(voiced, false, 0).rendered);
    EXPECT_EQ(h.host.idleFrames(), 0);
    EXPECT_TRUE(h.host.update(voiced, false, 0).rendered);
    PresenterMotion moving;
    moving.velocity = {0, 4.5};
    EXPECT_TRUE(h.host.update(moving, false, 0).rendered);
    EXPECT_EQ(h.host.idleFrames(), 0);
}

TEST(PresenterLensHost, TheFrameCarriesTheMotionTheKeyLightAndTheShadow)
{
    Host h;
    PresenterMotion motion;
    motion.velocity = {900, 0};
    motion.bands = {0.1, 0.2, 0.3, 0.4};
    motion.flow = 0.25;
    h.host.update(motion, false, 0);
    ASSERT_EQ(h.frames.size(), 1u);
    const auto& f = h.frames.front();
    EXPECT_EQ(f.bands.highMid, 0.3);
    EXPECT_EQ(f.flow, 0.25);
    // Moving right at 900 shifts the light by 0.45 against the travel: -0.5 - 0.45.
    EXPECT_NEAR(f.keyDirection.x(), -0.95, 1e-6);
    EXPECT_NEAR(f.keyDirection.y(), -0.87, 1e-6);
    // The shadow belongs to the dark appearance, which a new host starts with.
    EXPECT_NEAR(f.shadowStrength, 0.11, 1e-12);
    EXPECT_EQ(f.scale, 2);
    h.host.setDarkAppearance(false);
    h.host.update(motion, false, 0);
    EXPECT_EQ(h.frames.back().shadowStrength, 0);
}

TEST(PresenterLensHost, KeyDirectionsSwingWithTheVelocity)
{
    struct Case {
        PresenterMotion::Vector v;
        double x, y;
    };
    // The light shifts against the velocity from its rest at (-0.5, -0.87). Sideways the shift is
    // limited to 0.45, already reached at 450; vertically 180 gives 0.2, and even 2000 gives no
    // more than 0.4.
    for (const Case& c : {Case{{0, 0}, -0.5, -0.87}, Case{{900, 0}, -0.95, -0.87}, Case{{-2000, 2000}, -0.05, -1.27},
                          Case{{450, -180}, -0.95, -0.67}}) {
        const QPointF d = lensKeyDirection(c.v);
        EXPECT_NEAR(d.x(), c.x, 1e-6) << c.v.dx;
        EXPECT_NEAR(d.y(), c.y, 1e-6) << c.v.dy;
    }
}

TEST(PresenterLensHost, TheBubbleStretchesAlongItsTravel)
{
    struct Case {
        bool reduce;
        PresenterMotion::Vector v, a;
        double stretch, squash;
    };
    // The squash takes back 0.6 of the stretch: 4.5 % gives 1 - 0.6 x 0.045 = 0.973. Acceleration
    // can lift the stretch beyond what speed reaches in the first row, but without speed it does
    // nothing.
    const Case cases[] = {
        {false, {3000, 0}, {0, 0}, 1.045, 0.973},
        {false, {1, 0}, {9000, 0}, 1, 1},            // at most one point per second: at rest
        {false, {0, 650}, {5000, 0}, 1.058, 1 - 0.6 * 0.058}, // capped at 5.8 %
        {false, {0, 162.5}, {0, 0}, 1.0225, 1 - 0.6 * 0.0225},
        {true, {3000, 0}, {5000, 0}, 1, 1},
    };
    for (const auto& c : cases) {
        const auto d = bubbleDeformation(c.reduce, c.v, c.a);
        EXPECT_NEAR(d.stretch, c.stretch, 1e-9) << c.v.dx << "," << c.v.dy;
        EXPECT_NEAR(d.squash, c.squash, 1e-9);
    }
    // The angle follows the velocity in panel coordinates, so downward travel is a quarter turn.
    EXPECT_NEAR(bubbleDeformation(false, {0, 300}, {}).angle, std::numbers::pi / 2, 1e-12);
}

TEST(PresenterLensHost, TheLensLeansWithHorizontalSpeed)
{
    // One degree for each 450 points per second: 900 gives 2, while 2000 would give 4.4 and is
    // held at 3.5. The sign follows the direction.
    for (const auto& [vx, lean] : {std::pair{900.0, 2.0}, {2000.0, 3.5}, {-2000.0, -3.5}, {450.0, 1.0}}) {
        Host h;
        PresenterMotion motion;
        motion.velocity = {vx, 0};
        h.host.update(motion, false, 0);
        // Travel along the first axis: the lean turns the lens first, then it stretches along its
        // travel; so the direction turned back by the lean lands on the first axis, stretched.
        const double l = lean * std::numbers::pi / 180;
        // The bob is 0, so the transform has no shift and mapping a point is the same as mapping a
        // direction.
        const QPointF x = h.host.lastTransform().map(QPointF(std::cos(l), -std::sin(l)));
        const double stretch = bubbleDeformation(false, motion.velocity, {}).stretch;
        EXPECT_NEAR(x.x(), stretch, 1e-9) << vx;
        EXPECT_NEAR(x.y(), 0, 1e-9) << vx;
    }
}

TEST(PresenterLensHost, TheTransformStretchesAlongTravelAndBobs)
{
    Host h;
    PresenterMotion motion;
    motion.velocity = {0, 3000}; // straight down in the panel: down is -y in the layer
    h.host.update(motion, false, 1.5);
    const QTransform& m = h.host.lastTransform();
    // The origin is untouched by turning and stretching, so where it lands is the bob alone.
    EXPECT_NEAR(m.map(QPointF(0, 0)).y(), 1.5, 1e-12);
    // Subtracting the mapped origin removes the bob and leaves the turn and stretch.
    const QPointF along = m.map(QPointF(0, -1)) - m.map(QPointF(0, 0));
    const QPointF across = m.map(QPointF(1, 0)) - m.map(QPointF(0, 0));
    // Lengths do not depend on the turn, so these are the stretch and squash themselves. Vertical
    // travel adds no lean.
    EXPECT_NEAR(std::hypot(along.x(), along.y()), 1.045, 1e-9);
    EXPECT_NEAR(std::hypot(across.x(), across.y()), 0.973, 1e-9);
}

TEST(PresenterLensHost, ReducedMotionGivesTheIdentityOnce)
{
    Host h;
    PresenterMotion motion;
    motion.velocity = {800, -300};
    EXPECT_TRUE(h.host.update(motion, false, 1).transformSet);
    // Switching to reduced motion has to replace the moving transform once, although the velocity
    // is unchanged.
    EXPECT_TRUE(h.host.update(motion, true, 0).transformSet);
    EXPECT_TRUE(h.host.lastTransform().isIdentity());
    // The identity is already in place, so it is not set again.
    EXPECT_FALSE(h.host.update(motion, true, 0).transformSet);
    EXPECT_FALSE(h.host.update(motion, true, 0).transformSet);
    Host fresh;
    EXPECT_FALSE(fresh.host.update(motion, true, 0).transformSet); // starts as the identity
}

TEST(PresenterLensHost, TheLensIsACentredSquareWhoseDrawableIsSetOnlyOnChange)
{
    Host h;
    h.host.layout({140, 100}, 2);
    // The side is 0.61 of the height, 61 here, centred by (140 - 61) / 2 = 39.5 and (100 - 61) / 2
    // = 19.5.
    EXPECT_EQ(h.host.lensRect(), QRectF(39.5, 19.5, 61, 61));
    EXPECT_EQ(h.sizes.back(), QSize(122, 122));
    // The counts are noted so that the repeated layout can be shown to reach the renderer with
    // nothing.
    const auto sizesSet = h.sizes.size();
    const auto scalesSet = h.scales.size();
    h.host.layout({140, 100}, 2);
    EXPECT_EQ(h.host.syncDrawable(2), 2);
    EXPECT_EQ(h.sizes.size(), sizesSet);
    EXPECT_EQ(h.scales.size(), scalesSet);
    // The lens keeps its 61 points; the new scale alone changes the drawable from 122 to 61
    // pixels.
    h.host.layout({140, 100}, 1);
    EXPECT_EQ(h.scales.back(), 1);
    EXPECT_EQ(h.sizes.back(), QSize(61, 61));
    h.host.layout({0, 0}, 2);
    EXPECT_EQ(h.sizes.back(), QSize(61, 61)); // an empty lens sets nothing
}

TEST(PresenterLensHost, WithoutARendererTheHostStillLaysOutAndTransforms)
{
    PresenterLensHost host(nullptr);
    host.layout({184, 124}, 2);
    EXPECT_FALSE(host.hasRenderer());
    EXPECT_NEAR(host.lensRect().width(), 0.61 * 124, 1e-12);
    PresenterMotion motion;
    motion.velocity = {600, 0};
    const auto tick = host.update(motion, false, 0);
    // The tick reports that a frame was due, even with no renderer to draw it.
    EXPECT_TRUE(tick.rendered);
    EXPECT_TRUE(tick.transformSet);
}
