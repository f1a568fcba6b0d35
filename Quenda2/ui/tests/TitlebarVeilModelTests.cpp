/*
 * Drives the veil's decisions without a real window: a recording host plays the window's side and
 * writes each request down as a string, so a test can compare whole sequences of calls. A veil
 * starts out waiting, becomes installed when it moves to a window whose toolbar band passes the
 * height rule, and ends torn down, which hands the buttons back. The gradient tests at the end
 * call static functions and need neither host nor state.
 */
#include <Quenda2/ui/TitlebarVeilModel.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quenda::ui;

namespace {

// Records what the model asks of the veil's item, in order.
class RecordingVeilHost : public TitlebarVeilHost {
public:
    // Requests that change something are logged, while the two const queries leave no entry. An
    // empty list therefore means the host was left as it was, not that it was never asked.
    std::vector<std::string> calls;
    // A map iterates by key, whatever order the entries are written in. The expected call lists
    // below name close, minimise, zoom, so they depend on the order of the enumerators.
    std::map<TitlebarVeilWindowButton, bool> buttons{{TitlebarVeilWindowButton::close, true},
                                                     {TitlebarVeilWindowButton::minimise, true},
                                                     {TitlebarVeilWindowButton::zoom, true}};

    void installBand(double height, int fadeMs) override
    {
        // The height is cut to a whole number because std::to_string on a double would write 52 as
        // "52.000000". A height of 199.5 would be logged as 199.
        calls.push_back("band " + std::to_string(int(height)) + " fade " + std::to_string(fadeMs));
    }
    std::vector<TitlebarVeilWindowButton> windowButtons() const override
    {
        std::vector<TitlebarVeilWindowButton> present;
        for (const auto& [button, enabled] : buttons) {
            present.push_back(button);
        }
        return present;
    }
    // at() is needed because operator[] cannot be used in a const method; it throws for a button
    // that is missing from the map.
    bool isWindowButtonEnabled(TitlebarVeilWindowButton button) const override { return buttons.at(button); }
    void setWindowButtonEnabled(TitlebarVeilWindowButton button, bool enabled) override
    {
        // The new state is stored as well as logged, so that tests can read back from the map what
        // a button ended up as.
        buttons[button] = enabled;
        calls.push_back(std::string(enabled ? "enable " : "disable ") + veilButtonName(button));
    }
    void installHoverFilter() override { calls.push_back("hover filter"); }
    void removeHoverFilter() override { calls.push_back("remove hover filter"); }
    void fadeOutBand(int fadeMs) override { calls.push_back("fade out " + std::to_string(fadeMs)); }

    static const char* veilButtonName(TitlebarVeilWindowButton button)
    {
        switch (button) {
        case TitlebarVeilWindowButton::close:
            return "close";
        case TitlebarVeilWindowButton::minimise:
            return "minimise";
        case TitlebarVeilWindowButton::zoom:
            return "zoom";
        }
        return "?";
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(TitlebarVeilModelTests, ABandGoesOnlyOverAToolbarBandShorterThanAThirdOfTheWindow)
{
    const struct {
        const char* name;
        std::optional<TitlebarVeilWindow> window;
        bool accepted;
    } cases[] = {
        {"no window", std::nullopt, false},
        {"no toolbar", TitlebarVeilWindow{false, 52, 600}, false},
        {"toolbar band", TitlebarVeilWindow{true, 52, 600}, true},
        {"band of height 0", TitlebarVeilWindow{true, 0, 600}, false},
        {"band of a third", TitlebarVeilWindow{true, 200, 600}, false},
        {"band just under a third", TitlebarVeilWindow{true, 199.5, 600}, true},
        {"band taller than the window", TitlebarVeilWindow{true, 80, 60}, false},
    };
    // The limit itself is refused: a third of 600 is 200, so a band of 200 fails while 199.5
    // passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TitlebarVeilModel::acceptsBand(c.window), c.accepted);
        RecordingVeilHost host;
        // Each case needs its own model, since one that has installed refuses every later window
        // and would spoil the cases after it.
        TitlebarVeilModel veil(false);
        EXPECT_EQ(veil.movedToWindow(c.window, host), c.accepted);
        EXPECT_EQ(veil.state(), c.accepted ? TitlebarVeilState::installed : TitlebarVeilState::waiting);
        if (!c.accepted) {
            // Nothing touched: no band, buttons enabled, hover passes.
            EXPECT_TRUE(host.calls.empty());
        }
    }
}

TEST(TitlebarVeilModelTests, InstallingLaysTheBandThenDisablesTheButtonsThenFiltersHover)
{
    // Reduced motion shortens both fades to 0 ms but drops no call, so the two runs differ in the
    // fade number alone.
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion);
        RecordingVeilHost host;
        TitlebarVeilModel veil(reduceMotion);
        ASSERT_TRUE(veil.movedToWindow(TitlebarVeilWindow{true, 52, 600}, host));
        const std::string fade = reduceMotion ? "0" : "200";
        EXPECT_EQ(host.calls,
                  (Calls{"band 52 fade " + fade, "disable close", "disable minimise", "disable zoom", "hover filter"}));

        // Emptied so that the next comparison sees the calls of the teardown by themselves.
        host.calls.clear();
        veil.tearDown(host);
        EXPECT_EQ(veil.state(), TitlebarVeilState::tornDown);
        // Teardown is not the exact reverse of installing: the hover filter goes first, the
        // buttons come back in the same close-to-zoom order, and the band fades last.
        EXPECT_EQ(host.calls,
                  (Calls{"remove hover filter", "enable close", "enable minimise", "enable zoom", "fade out " + fade}));
        EXPECT_TRUE(veil.disabledWindowButtons().empty());
    }
}

TEST(TitlebarVeilModelTests, AButtonDisabledBeforeTheVeilStaysDisabledAfterIt)
{
    RecordingVeilHost host;
    // Set straight in the map before the move, so it is in place when the veil installs and adds
    // nothing to the log.
    host.buttons[TitlebarVeilWindowButton::zoom] = false;
    TitlebarVeilModel veil(false);
    ASSERT_TRUE(veil.movedToWindow(TitlebarVeilWindow{true, 40, 500}, host));
    // The model lists just the buttons it disabled itself. Zoom was already off, so it is left out
    // here and teardown has no reason to enable it.
    EXPECT_EQ(veil.disabledWindowButtons(),
              (std::vector{TitlebarVeilWindowButton::close, TitlebarVeilWindowButton::minimise}));
    EXPECT_FALSE(host.buttons[TitlebarVeilWindowButton::close]);

    veil.tearDown(host);
    EXPECT_TRUE(host.buttons[TitlebarVeilWindowButton::close]);
    EXPECT_TRUE(host.buttons[TitlebarVeilWindowButton::minimise]);
    EXPECT_FALSE(host.buttons[TitlebarVeilWindowButton::zoom]);
}

TEST(TitlebarVeilModelTests, AVeilInstallsOnceAndAWaitingOneTriesAgainAtItsNextWindow)
{
    RecordingVeilHost host;
    TitlebarVeilModel veil(false);
    // A refused window leaves the veil waiting rather than finished, which is why the same model
    // can install at the next one.
    EXPECT_FALSE(veil.movedToWindow(TitlebarVeilWindow{false, 40, 500}, host));
    EXPECT_EQ(veil.state(), TitlebarVeilState::waiting);
    EXPECT_TRUE(veil.movedToWindow(TitlebarVeilWindow{true, 40, 500}, host));
    // Taken after the install, as the baseline that shows the later moves reach the host with
    // nothing.
    const std::size_t installCalls = host.calls.size();
    // Later moves change nothing.
    EXPECT_FALSE(veil.movedToWindow(TitlebarVeilWindow{true, 30, 900}, host));
    // Losing its window does not tear the veil down; that takes an explicit tearDown.
    EXPECT_FALSE(veil.movedToWindow(std::nullopt, host));
    EXPECT_EQ(host.calls.size(), installCalls);
    EXPECT_EQ(veil.state(), TitlebarVeilState::installed);
}

TEST(TitlebarVeilModelTests, TearingDownAVeilThatNeverInstalledTouchesNothing)
{
    RecordingVeilHost host;
    TitlebarVeilModel veil(false);
    // 300 of 600 is half the window, over the limit, so the veil is still waiting when it is torn
    // down.
    veil.movedToWindow(TitlebarVeilWindow{true, 300, 600}, host);
    veil.tearDown(host);
    EXPECT_EQ(veil.state(), TitlebarVeilState::tornDown);
    EXPECT_TRUE(host.calls.empty());
    // A torn-down veil does not come back.
    EXPECT_FALSE(veil.movedToWindow(TitlebarVeilWindow{true, 40, 600}, host));
}

TEST(TitlebarVeilModelTests, TheGradientIsCentredInTheContentBelowTheBand)
{
    const struct {
        QSizeF window;
        double band;
        QRectF layout;
        QPointF centre;
        double radius;
    } cases[] = {
        {{800, 652}, 52, {0, 52, 800, 600}, {400, 352}, 500},
        {{300, 440}, 40, {0, 40, 300, 400}, {150, 240}, 250},
        // A content area of no size still gets a radius of 1.
        {{0, 40}, 40, {0, 40, 0, 0}, {0, 40}, 1},
    };
    // The layout is the window less the band at its top, and the radius is half the diagonal of
    // that area. For 800x652 with a band of 52 the content is 800x600, its diagonal 1000 and the
    // radius 500; the centre lies at y = 52 + 300 = 352.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
        const QRectF layout = TitlebarVeilModel::contentLayoutRect(c.window, c.band);
        EXPECT_EQ(layout, c.layout);
        const TitlebarVeilGradientGeometry geometry = TitlebarVeilModel::gradientGeometry(layout);
        EXPECT_EQ(geometry.centre, c.centre);
        EXPECT_DOUBLE_EQ(geometry.radius, c.radius);
    }
}

TEST(TitlebarVeilModelTests, TheColoursAreSpacedEvenlyFromTheCentreOut)
{
    const QColor centre = QColor::fromRgbF(0, 0, 0, 0.38f);
    const QColor rim = QColor::fromRgbF(0, 0, 0, 0.72f);
    const QColor middle(10, 20, 30);
    EXPECT_EQ(TitlebarVeilModel::gradientStops({centre, rim}), (QGradientStops{{0.0, centre}, {1.0, rim}}));
    // With n colours, colour i sits at i / (n - 1), so the middle one of three lands on 0.5.
    EXPECT_EQ(TitlebarVeilModel::gradientStops({centre, middle, rim}),
              (QGradientStops{{0.0, centre}, {0.5, middle}, {1.0, rim}}));
    // A single colour would make that divisor 0, so it is used for both ends and gives an even
    // fill.
    EXPECT_EQ(TitlebarVeilModel::gradientStops({rim}), (QGradientStops{{0.0, rim}, {1.0, rim}}));
    EXPECT_TRUE(TitlebarVeilModel::gradientStops({}).isEmpty());
}
