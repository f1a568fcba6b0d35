/*
 * Checks the greys behind panels and screens, both from the static colour functions and from the
 * models that QML sets up with integers. The panel colour depends on a surface and a colour
 * scheme. The screen backdrop passes on the screen surface's grey when panel chrome is used and
 * otherwise takes the theme's window background.
 */
#include <Quenda2/ui/PanelSurfaceBackground.h>
#include <Quenda2/ui/ScreenBackdrop.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quenda::ui;

TEST(PanelSurfaceBackgroundTests, EachSurfaceAndSchemeHasItsOpaqueGrey)
{
    // The same grey is given twice, as an 8-bit level and as a fraction of 255: 38 / 255 =
    // 0.14902. Changing a grey means changing both columns.
    const struct {
        PanelSurface surface;
        PanelColorScheme scheme;
        int level;
        double white;
    } cases[] = {
        {PanelSurface::screen, PanelColorScheme::dark, 38, 0.14902},
        {PanelSurface::settings, PanelColorScheme::dark, 31, 0.12157},
        {PanelSurface::screen, PanelColorScheme::light, 237, 0.92941},
        {PanelSurface::settings, PanelColorScheme::light, 245, 0.96078},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "surface " << int(c.surface) << " scheme " << int(c.scheme));
        const QColor color = PanelSurfaceBackgroundModel::color(c.surface, c.scheme);
        EXPECT_EQ(color, QColor(c.level, c.level, c.level));
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_NEAR(color.redF(), c.white, 1e-5);

        // The view model through the values QML gives it.
        PanelSurfaceBackgroundModel model;
        // The enum is mapped to the QML constant by name, so this check does not rely on both
        // having the same numbers.
        model.setSurfaceValue(c.surface == PanelSurface::screen ? PanelSurfaceBackgroundModel::Screen
                                                                : PanelSurfaceBackgroundModel::Settings);
        model.setColorSchemeValue(c.scheme == PanelColorScheme::dark ? PanelSurfaceBackgroundModel::Dark
                                                                     : PanelSurfaceBackgroundModel::Light);
        EXPECT_EQ(model.color(), color);
    }
}

TEST(PanelSurfaceBackgroundTests, ChangingTheSurfaceTellsTheView)
{
    PanelSurfaceBackgroundModel model;
    QSignalSpy changed(&model, &PanelSurfaceBackgroundModel::changed);
    model.setSurface(PanelSurface::screen);
    // A new model already has the screen surface, so setting it again is no change and must stay
    // silent.
    EXPECT_EQ(changed.count(), 0);
    model.setSurface(PanelSurface::settings);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.color(), QColor(31, 31, 31));
}

TEST(ScreenBackdropTests, PanelChromeGetsTheScreenSurfaceElseTheWindowBackground)
{
    // Without panel chrome the scheme makes no difference to the expected colour: both rows hold
    // the same theme background.
    const struct {
        bool usesPanelChrome;
        PanelColorScheme scheme;
        QColor color;
    } cases[] = {
        {true, PanelColorScheme::dark, QColor(38, 38, 38)},
        {true, PanelColorScheme::light, QColor(237, 237, 237)},
        {false, PanelColorScheme::dark, Theme::windowBackground()},
        {false, PanelColorScheme::light, Theme::windowBackground()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel chrome " << c.usesPanelChrome << " scheme " << int(c.scheme));
        EXPECT_EQ(ScreenBackdropModel::color(c.usesPanelChrome, c.scheme), c.color);
        ScreenBackdropModel model;
        model.setUsesPanelChrome(c.usesPanelChrome);
        // The scheme's own number is passed as the QML value, so this also needs the two
        // numberings to agree.
        model.setColorSchemeValue(int(c.scheme));
        EXPECT_EQ(model.showsPanelSurface(), c.usesPanelChrome);
        EXPECT_EQ(model.color(), c.color);
    }
}
