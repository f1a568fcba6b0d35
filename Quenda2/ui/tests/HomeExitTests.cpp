/*
 * Checks three small models behind the bars: the HomeExit contract, the icon button's texts and
 * the shared bar height. HomeExit stores what a screen offers and forwards leave() to a
 * replaceable function. The icon button derives its tooltip from an optional help text with the
 * name as fallback. The height preference keeps one report per publisher object and exposes the
 * largest, so the publishers' lifetimes are part of its result.
 */
#include <Quenda2/ui/BarButtons.h>
#include <Quenda2/ui/HomeExit.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using quenda::ui::BarHeightPreference;
using quenda::ui::BarIconButtonModel;
using quenda::ui::HomeExit;

TEST(HomeExitTests, withoutAProviderTheContractOffersNothingAndLeaveDoesNothing)
{
    HomeExit exit;
    QSignalSpy requested(&exit, &HomeExit::leaveRequested);

    EXPECT_FALSE(exit.isOffered());
    EXPECT_FALSE(exit.needsConfirmation());
    EXPECT_EQ(exit.itemCount(), 0);
    exit.leave(); // no host function: nothing happens beyond the notice
    EXPECT_EQ(requested.count(), 1);
}

TEST(HomeExitTests, leaveCallsTheHostsFunctionOncePerCallAndAReplacementTakesEffect)
{
    HomeExit exit;
    int first = 0;
    int second = 0;
    exit.setLeave([&] { ++first; });
    exit.leave();
    exit.setLeave([&] { ++second; });
    exit.leave();
    // An empty function removes the previous one. The third leave() therefore reaches neither
    // counter, and both stay at 1.
    exit.setLeave({});
    exit.leave();

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(HomeExitTests, eachFieldAnnouncesARealChangeOnly)
{
    HomeExit exit;
    QSignalSpy offered(&exit, &HomeExit::isOfferedChanged);
    QSignalSpy confirmation(&exit, &HomeExit::needsConfirmationChanged);
    QSignalSpy count(&exit, &HomeExit::itemCountChanged);

    exit.setOffered(true);
    // Setting the value already held must stay silent, so two calls give one signal. The repeated
    // 12 below works the same way.
    exit.setOffered(true);
    exit.setNeedsConfirmation(true);
    exit.setItemCount(12);
    exit.setItemCount(12);

    EXPECT_EQ(offered.count(), 1);
    EXPECT_EQ(confirmation.count(), 1);
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(exit.itemCount(), 12);
}

TEST(BarIconButtonTests, theTooltipIsTheHelpWhenGivenElseTheNameAndTheSpokenLabelIsAlwaysTheName)
{
    struct Case {
        QString name;
        std::optional<QString> help;
        QString tooltip;
    };
    const std::vector<Case> cases = {
        {"Back", std::nullopt, "Back"},
        {"Back", QString("Back to the previous step"), "Back to the previous step"},
        {"Home", QString(""), ""}, // an empty help is still a help
    };
    for (const Case& c : cases) {
        BarIconButtonModel button;
        button.setSystemImage("chevron.left");
        button.setName(c.name);
        // The setter is skipped when the case has no help, because setting an empty string counts
        // as having one: the third row expects an empty tooltip, not "Home".
        if (c.help) {
            button.setHelp(*c.help);
        }
        EXPECT_EQ(button.tooltip(), c.tooltip) << c.name.toStdString();
        // Read by property name through Qt's meta-object system, so the name itself is part of
        // what is tested.
        EXPECT_EQ(button.property("accessibleName").toString(), c.name);
        EXPECT_EQ(button.hasHelp(), c.help.has_value());
    }
}

TEST(BarIconButtonTests, resettingTheHelpFallsBackToTheNameAndAnnouncesTheTooltip)
{
    BarIconButtonModel button;
    button.setName("Home");
    button.setHelp("Back to the dashboard");
    // Attached after both setters, so the one expected signal comes from resetHelp().
    QSignalSpy tooltip(&button, &BarIconButtonModel::tooltipChanged);

    button.resetHelp();

    EXPECT_EQ(button.tooltip(), "Home");
    EXPECT_EQ(tooltip.count(), 1);
}

TEST(BarHeightPreferenceTests, theScreenReadsTheLargestReportedHeightAndZeroWithoutPublishers)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<qreal> heights;
        qreal expected;
    };
    // The results match a maximum that starts at 0: {44, 61} goes 0, 44, 61, while -5 never
    // exceeds the start. Comparisons with NaN are false, so it cannot replace the value held.
    const std::vector<Case> cases = {
        {"no publisher", {}, 0},
        {"one bar", {52}, 52},
        {"two bars, larger second", {44, 61}, 61},
        {"two bars, larger first", {61, 44}, 61},
        {"a value that does not compare is ignored", {nan, 30}, 30},
        {"only NaN keeps the default", {nan}, 0},
        {"negative heights do not go below the default", {-5}, 0},
    };
    for (const Case& c : cases) {
        BarHeightPreference preference;
        // Reports are tied to the publisher object, so two heights need two objects or the second
        // would overwrite the first. The vector keeps them alive until the value is read, since a
        // destroyed publisher loses its report.
        std::vector<std::unique_ptr<QObject>> publishers;
        for (qreal height : c.heights) {
            publishers.push_back(std::make_unique<QObject>());
            preference.report(publishers.back().get(), height);
        }
        EXPECT_EQ(preference.value(), c.expected) << c.what;
    }
}

TEST(BarHeightPreferenceTests, aPublisherReplacesItsReportAndTakesItAwayWhenWithdrawnOrDestroyed)
{
    BarHeightPreference preference;
    QObject bar;
    auto stack = std::make_unique<QObject>();
    QSignalSpy changed(&preference, &BarHeightPreference::valueChanged);

    preference.report(&bar, 40);
    preference.report(stack.get(), 90);
    preference.report(stack.get(), 70); // the same publisher measured again
    // The second report from the stack replaces its 90, so the maximum of 40 and 70 counts and the
    // value can shrink.
    EXPECT_EQ(preference.value(), 70);

    // Destroyed without withdraw(): the preference must drop the 70 on its own and fall back to
    // the bar's 40.
    stack.reset();
    EXPECT_EQ(preference.value(), 40);
    preference.withdraw(&bar);
    EXPECT_EQ(preference.value(), 0);
    EXPECT_EQ(changed.count(), 5); // 40, 90, 70, 40, 0
}
