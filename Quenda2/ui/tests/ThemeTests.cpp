#include <uikit-helpers/animation/Springs.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

#include <cmath>
#include <numbers>

using namespace quenda::ui;

namespace {

// Qt Quick's SpringAnimation as it steps (fixed 16 ms steps, velocity changed without a time
// factor), from 0 at rest towards 1; returns the value after each step.
std::vector<double> themeTestsQtSpringSteps(SpringAnimationValues values, int steps)
{
    std::vector<double> out;
    double x = 0;
    double velocity = 0;
    for (int i = 0; i < steps; ++i) {
        velocity = velocity + (values.spring * (1 - x) - values.damping * velocity) / values.mass;
        x += velocity * springAnimationStepSeconds;
        out.push_back(x);
    }
    return out;
}

struct ThemeSpringCase {
    const char* name;
    SpringResponse spring;
    double tolerance;
};

} // namespace

TEST(ThemeSpringTests, AnimationValuesFollowTheAnalyticStepResponseOfEachThemeSpring)
{
    const ThemeSpringCase cases[] = {
        {"entranceSpring", Theme::entranceSpringResponse(), 0.01},
        {"quickSpring", Theme::quickSpringResponse(), 0.01},
        {"stiff and lightly damped", {0.25, 0.5}, 0.02},
        {"slow and over-damped", {1.0, 1.3}, 0.01},
    };
    for (const ThemeSpringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> steps = themeTestsQtSpringSteps(springAnimationValues(c.spring), 250);
        double worst = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // After n steps of 16 ms Qt's value is the spring's at n steps and a half.
            const double t = (static_cast<double>(i) + 1.5) * springAnimationStepSeconds;
            worst = std::max(worst, std::abs(steps[i] - springStepResponse(c.spring, t)));
        }
        EXPECT_LT(worst, c.tolerance);
        EXPECT_NEAR(steps.back(), 1.0, 1e-3);
    }
}

TEST(ThemeSpringTests, PhysicsOfTheEntranceSpring)
{
    // GIVEN response 0.45 s and damping fraction 0.72 on a unit mass
    const SpringPhysics physics = springPhysics(Theme::entranceSpringResponse());
    // THEN stiffness (2 pi / 0.45)^2 and damping 2 * 0.72 * (2 pi / 0.45)
    EXPECT_NEAR(physics.stiffness, 194.955, 1e-3);
    EXPECT_NEAR(physics.damping, 20.106, 1e-3);
    EXPECT_EQ(physics.mass, 1.0);
    const SpringAnimationValues values = springAnimationValues(Theme::entranceSpringResponse());
    // AND Qt's per-step values with the same poles: damping 1 - e^(-2 zeta omega h)
    EXPECT_NEAR(values.damping, 1 - std::exp(-2 * 0.72 * (2 * std::numbers::pi / 0.45) * 0.016), 1e-12);
    EXPECT_NEAR(values.spring, 2.6562, 1e-4);
    EXPECT_EQ(values.mass, 1.0);
}

TEST(ThemeSpringTests, StepResponseOvershootsOnceForTheQuickSpringAndSettlesInTheStatedTime)
{
    const SpringResponse quick = Theme::quickSpringResponse();
    // The peak of an underdamped response: 1 + e^(-pi zeta / sqrt(1 - zeta^2)).
    const double zeta = quick.dampingFraction;
    const double omega = 2 * std::numbers::pi / quick.response;
    const double peakTime = std::numbers::pi / (omega * std::sqrt(1 - zeta * zeta));
    EXPECT_NEAR(springStepResponse(quick, peakTime),
                1 + std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta)), 1e-9);
    const double settle = springSettlingSeconds(quick);
    for (double t = settle; t < settle + 1; t += 0.01) {
        EXPECT_LT(std::abs(springStepResponse(quick, t) - 1), 0.01) << t;
    }
    EXPECT_LT(settle, 2 * quick.response);
}

TEST(ThemeColourTests, DisplayP3ColoursMapToTheirSrgbStandIns)
{
    struct Case {
        double r, g, b;
        int red, green, blue;
    };
    const Case cases[] = {
        {1.0, 0.42, 0.239, 255, 94, 39}, // the ember accent: red beyond sRGB, clipped
        {1.0, 1.0, 1.0, 255, 255, 255},  // the shared white point
        {0.2, 0.2, 0.2, 51, 51, 51},     // greys are the same in both
        {0.0, 0.0, 0.0, 0, 0, 0},
        {0.0, 1.0, 0.0, 0, 255, 0}, // P3's green lies beyond sRGB: red and blue clip to 0
    };
    for (const Case& c : cases) {
        const QColor colour = Theme::fromDisplayP3(c.r, c.g, c.b);
        EXPECT_EQ(colour.red(), c.red) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(colour.green(), c.green) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(colour.blue(), c.blue) << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_EQ(Theme::ember(), Theme::fromDisplayP3(1.0, 0.42, 0.239));
}

TEST(ThemeColourTests, OpacityMultipliesTheColoursOwnAlpha)
{
    EXPECT_NEAR(Theme::withOpacity(Theme::textPrimary(), 0.08).alphaF(), 0.85 * 0.08, 1e-3);
    EXPECT_NEAR(Theme::withOpacity(Theme::white(), 0.5).alphaF(), 0.5, 1e-3);
    EXPECT_EQ(Theme::withOpacity(Theme::white(), 2.0).alphaF(), 1.0);
}

TEST(ThemeFontTests, TextUsesInterAndSymbolsTheLoadedIconFont)
{
    EXPECT_EQ(Theme::bodyFont().family(), QStringLiteral("Inter"));
    EXPECT_EQ(Theme::bodyFont().pixelSize(), 13);
    EXPECT_TRUE(QFontDatabase::families().contains(Theme::fontFamily()));
    EXPECT_EQ(Theme::iconFontFamily(), QStringLiteral("Material Icons"));
    EXPECT_TRUE(QFontDatabase::families().contains(Theme::iconFontFamily()));
}
