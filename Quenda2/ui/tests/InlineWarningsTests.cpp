/*
 * Checks the single warning label and the banner that groups several messages with an optional
 * action button. The label derives its spoken text from the message, and the banner derives what
 * it shows from its message list and action pointer. The action belongs to the caller, so the
 * banner has to cope with its destruction. Colours and sizes are static and are compared with the
 * theme or fixed numbers.
 */
#include <Quenda2/ui/InlineWarnings.h>

#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using namespace quenda::ui;

TEST(InlineWarningsTests, TheLabelIsReadAsWarningFollowedByTheMessage)
{
    // The escaped bytes are an em dash in UTF-8, so both columns are decoded with fromUtf8 before
    // they are compared. The prefix includes its own space and the message is not trimmed: two
    // leading spaces give three after the full stop.
    const struct {
        const char* message;
        const char* spoken;
    } cases[] = {
        {"This session has no tracks to place under \xe2\x80\x94 pick another placement.",
         "Warning. This session has no tracks to place under \xe2\x80\x94 pick another placement."},
        {"", "Warning. "},
        {"  padded  ", "Warning.   padded  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        InlineWarningLabelModel label;
        QSignalSpy spy(&label, &InlineWarningLabelModel::messageChanged);
        label.setMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(label.accessibleLabel(), QString::fromUtf8(c.spoken));
        // An empty message equals the initial one, so setting it announces nothing, although the
        // spoken label still holds the prefix.
        EXPECT_EQ(spy.count(), QString::fromUtf8(c.message).isEmpty() ? 0 : 1);
    }
}

TEST(InlineWarningsTests, TheLabelDrawsTheYellowFilledTriangle)
{
    EXPECT_TRUE(SymbolTable::contains(InlineWarningLabelModel::symbolName()));
    EXPECT_EQ(InlineWarningLabelModel::symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(InlineWarningLabelModel::iconColor(), Theme::systemYellow());
}

TEST(InlineWarningsTests, TheBannerShowsOnlyWithMessages)
{
    // Declared outside the loop so that it outlives the banners that point to it.
    InlineWarningAction action;
    const struct {
        const char* name;
        QStringList messages;
        InlineWarningAction* action;
        bool shown;
        bool showsAction;
    } cases[] = {
        {"nothing", {}, nullptr, false, false},
        {"action without messages", {}, &action, false, false},
        {"messages without action", {"One", "Two"}, nullptr, true, false},
        {"messages and action", {"One"}, &action, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InlineWarningBannerModel banner;
        banner.setMessages(c.messages);
        banner.setAction(c.action);
        EXPECT_EQ(banner.isShown(), c.shown);
        // The button depends on both inputs: an action alone shows neither banner nor button.
        EXPECT_EQ(banner.showsAction(), c.showsAction);
        EXPECT_EQ(banner.messages(), c.messages); // the given order
    }
}

TEST(InlineWarningsTests, TheBannerIsTintedAndOutlinedInYellow)
{
    const QColor yellow = Theme::systemYellow();
    // rgb() leaves the alpha out, so the hue is compared exactly here and the opacity separately.
    EXPECT_EQ(InlineWarningBannerModel::fill().rgb(), yellow.rgb());
    // The tolerance allows for a rounded alpha channel: in 8 bits, 0.1 becomes 26/255, about
    // 0.102.
    EXPECT_NEAR(InlineWarningBannerModel::fill().alphaF(), 0.1, 0.005);
    EXPECT_EQ(InlineWarningBannerModel::borderColor().rgb(), yellow.rgb());
    EXPECT_NEAR(InlineWarningBannerModel::borderColor().alphaF(), 0.35, 0.005);
    EXPECT_EQ(InlineWarningBannerModel::cornerRadius(), 10);
    EXPECT_EQ(InlineWarningBannerModel::padding(), 12);
    EXPECT_EQ(InlineWarningBannerModel::spacing(), 12);
    EXPECT_EQ(InlineWarningBannerModel::messageSpacing(), 8);
    EXPECT_EQ(InlineWarningBannerModel::borderWidth(), 1);
}

TEST(InlineWarningsTests, TheActionPerformsOncePerCall)
{
    InlineWarningAction action;
    action.setTitle(QStringLiteral("Fix"));
    action.setHelp(QStringLiteral("Repair the placement"));
    QSignalSpy performed(&action, &InlineWarningAction::performed);
    action.perform();
    EXPECT_EQ(performed.count(), 1);
    // Performing does not use the action up, so a second call signals again.
    action.perform();
    EXPECT_EQ(performed.count(), 2);
}

TEST(InlineWarningsTests, AnActionDestroyedFirstLeavesTheBannerWithoutButton)
{
    InlineWarningBannerModel banner;
    banner.setMessages({QStringLiteral("One")});
    auto action = std::make_unique<InlineWarningAction>();
    // The banner receives a plain pointer while the unique_ptr keeps ownership, which lets the
    // test end the action's life first.
    banner.setAction(action.get());
    ASSERT_TRUE(banner.showsAction());
    // Attached after the setup, so the single change expected below is the one caused by the
    // destruction.
    QSignalSpy changed(&banner, &InlineWarningBannerModel::changed);
    action.reset();
    EXPECT_EQ(banner.action(), nullptr);
    EXPECT_FALSE(banner.showsAction());
    EXPECT_EQ(changed.count(), 1);
}
