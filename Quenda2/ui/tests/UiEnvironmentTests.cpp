/*
 * Checks the settings object kept for each window: where reduced motion is read from, that one
 * window keeps one object, and how the layout width and home exit follow their sources. The last
 * test covers the attached object of an item, which keeps written values until the item enters a
 * window and then passes them to that window's environment. No window is shown, so the checks rest
 * on property values and change signals.
 */
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWindow>

using namespace quenda::ui;

TEST(UiEnvironmentTests, ReduceMotionComesFromTheVariableThenFromGtksSetting)
{
    struct Case {
        const char* name;
        QByteArray variable;
        QStringList gtk;
        bool reduces;
    };
    const QString animationsOff = QStringLiteral("[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = false\n");
    const QString animationsOn = QStringLiteral("[Settings]\ngtk-enable-animations=1\n");
    // A readable variable decides first, then the settings texts in list order. The GTK value has
    // the opposite sense: animations off means motion is reduced. Spaces around the equals sign
    // are accepted, as are 1 and false as values.
    const Case cases[] = {
        {"nothing set", "", {}, false},
        {"variable on", "1", {}, true},
        {"variable true, any case", "TRUE", {}, true},
        {"variable off wins over GTK", "0", {animationsOff}, false},
        {"unreadable variable falls back to GTK", "maybe", {animationsOff}, true},
        {"GTK animations off", "", {animationsOff}, true},
        {"GTK animations on", "", {animationsOn}, false},
        {"the first settings file that says decides", "", {animationsOn, animationsOff}, false},
        {"a commented setting is not read", "", {QStringLiteral("#gtk-enable-animations=false\n")}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiEnvironment::reducesMotion(c.variable, c.gtk), c.reduces) << c.name;
    }
}

TEST(UiEnvironmentTests, OneEnvironmentPerWindowWithTheDefaults)
{
    QWindow first;
    QWindow second;
    UiEnvironment* environment = UiEnvironment::forWindow(&first);
    // Compares pointers, so a second object with equal values would fail.
    EXPECT_EQ(UiEnvironment::forWindow(&first), environment);
    EXPECT_NE(UiEnvironment::forWindow(&second), environment);
    EXPECT_FALSE(environment->usesPanelChrome());
    EXPECT_FALSE(environment->escapeAsksHome());
    EXPECT_EQ(environment->homeExit(), nullptr);
    // Without a window, callers get the shared detached environment rather than null.
    EXPECT_EQ(UiEnvironment::forWindow(nullptr), UiEnvironment::detached());
}

TEST(UiEnvironmentTests, LayoutWidthFollowsTheWindowUntilTheHostSetsIt)
{
    QWindow window;
    window.resize(640, 480);
    UiEnvironment* environment = UiEnvironment::forWindow(&window);
    QSignalSpy changes(environment, &UiEnvironment::layoutWidthChanged);
    EXPECT_EQ(environment->layoutWidth(), 640);

    window.resize(800, 480);
    EXPECT_EQ(environment->layoutWidth(), 800);
    // The signal count is running: one for the resize here, one for setting the width, one for the
    // reset.
    EXPECT_EQ(changes.count(), 1);

    environment->setLayoutWidth(500);
    // While the host's 500 holds, a resize neither changes the value nor signals; the second count
    // comes from setLayoutWidth.
    window.resize(900, 480);
    EXPECT_EQ(environment->layoutWidth(), 500);
    EXPECT_EQ(changes.count(), 2);

    environment->resetLayoutWidth();
    // Resetting picks up the window's present width, not the 800 it had when the host took over.
    EXPECT_EQ(environment->layoutWidth(), 900);
    EXPECT_EQ(changes.count(), 3);
}

TEST(UiEnvironmentTests, HomeExitIsForgottenWhenItsProviderGoes)
{
    QWindow window;
    UiEnvironment* environment = UiEnvironment::forWindow(&window);
    auto provider = std::make_unique<QObject>();
    // The environment does not own the provider, so it has to notice the deletion below or
    // homeExit() would return a dangling pointer.
    environment->setHomeExit(provider.get());
    EXPECT_EQ(environment->homeExit(), provider.get());
    provider.reset();
    EXPECT_EQ(environment->homeExit(), nullptr);
}

TEST(UiEnvironmentTests, ValuesWrittenBeforeAnItemIsInAWindowReachThatWindowAndNoOtherItem)
{
    // GIVEN two items built outside any window, as a component is before it is placed
    QQuickWindow window;
    QQuickItem built;
    QQuickItem other;
    // (what QML makes for UiEnvironment.<value> on each; owned by the item)
    auto* attached = new UiEnvironmentAttached(&built);
    // Shows that waiting values are kept per item and not in the detached environment, which other
    // items outside a window would share.
    auto* otherAttached = new UiEnvironmentAttached(&other);

    // WHEN the first writes window values while out of a window
    attached->setUsesPanelChrome(true);
    attached->setEscapeAsksHome(true);

    // THEN it reads them back, while the defaults and the other item keep theirs
    EXPECT_TRUE(attached->usesPanelChrome());
    EXPECT_FALSE(UiEnvironment::detached()->usesPanelChrome());
    EXPECT_FALSE(otherAttached->usesPanelChrome());

    // AND once placed in a window, the window has what it wrote, and only that
    QSignalSpy changed(attached, &UiEnvironmentAttached::usesPanelChromeChanged);
    // Placing the item is what triggers the handover, so the spy above has to exist before this
    // line.
    built.setParentItem(window.contentItem());
    UiEnvironment* environment = UiEnvironment::forWindow(&window);
    EXPECT_TRUE(environment->usesPanelChrome());
    EXPECT_TRUE(environment->escapeAsksHome());
    // Reduced motion was not written on the item, so the window must keep its default.
    EXPECT_EQ(environment->reduceMotion(), UiEnvironment::detached()->reduceMotion()) << "not written, not carried";
    EXPECT_EQ(attached->environment(), environment);
    // Asks for at least one signal, leaving open how many the move sends.
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(otherAttached->usesPanelChrome());
}
