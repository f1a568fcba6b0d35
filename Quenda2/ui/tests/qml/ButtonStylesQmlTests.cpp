/*
 * Loads each button style in a small scene and checks its resolved look, its size and how it takes
 * the mouse. buttonQmlScene writes the QML around a type and its properties, and buttonQmlLook
 * gets the ButtonStyleModel behind the loaded button. The tests compare that model and the drawn
 * label and background with the Theme colours. The two style choices also depend on the fixture's
 * environment, which decides between panel-chrome and platform styles.
 */
#include <Quenda2/ui/ButtonStyles.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

QByteArray buttonQmlScene(const char* type, const char* properties)
{
    // The first string is wrapped in a QByteArray because two plain C strings can't be joined with
    // +. The properties are pasted in as QML, so several of them need semicolons between them. The
    // scene counts its own clicks, which the tests read back as "clicks".
    return QByteArray("import QtQuick\nimport Quenda.UI\n") + type
           + " {\n    objectName: \"button\"\n    property int clicks: 0\n    onClicked: clicks += 1\n    " + properties
           + "\n}\n";
}

ButtonStyleModel* buttonQmlLook(QQuickItem* button)
{
    // The cast gives null if "look" holds some other type, so callers rely on the button being one
    // of the styles.
    return qvariant_cast<ButtonStyleModel*>(button->property("look"));
}

} // namespace

TEST(ButtonStylesQmlTests, EachStyleLoadsAndClicks)
{
    struct Case {
        const char* type;
        ButtonStyleModel::Kind kind;
        double height;
    };
    const Case cases[] = {
        {"QuendaCTAStyle", ButtonStyleModel::CTA, 28},
        {"QuendaPrimaryStyle", ButtonStyleModel::Primary, 24},
        {"QuendaBorderedStyle", ButtonStyleModel::Bordered, 22},
        {"QuendaChromeStyle", ButtonStyleModel::Chrome, 22},
        {"PrimaryButtonStyleChoice", ButtonStyleModel::SystemProminent, 22},
        {"SecondaryButtonStyleChoice", ButtonStyleModel::SystemBordered, 22},
    };
    for (const Case& c : cases) {
        // Names the type in every failure of this round, since the checks themselves are the same
        // for all styles.
        SCOPED_TRACE(c.type);
        QmlFixture qml;
        QQuickItem* button = qml.loadInline(buttonQmlScene(c.type, "text: \"Continue\""));
        ASSERT_NE(button, nullptr);
        // Nothing turns the panel chrome on here, so the two style choices resolve to the
        // platform's kinds.
        EXPECT_EQ(buttonQmlLook(button)->resolvedKind(), c.kind);
        EXPECT_EQ(button->height(), c.height);
        EXPECT_EQ(qml.find(QStringLiteral("label"))->property("text").toString(), QStringLiteral("Continue"));

        qml.click(button);
        // A second click straight after the first must count as well and not be lost as part of a
        // double click.
        qml.click(button);
        EXPECT_EQ(button->property("clicks").toInt(), 2);
    }
}

TEST(ButtonStylesQmlTests, PressingDimsThePrimaryCallToActionAtOnce)
{
    // GIVEN a primary call-to-action button
    QmlFixture qml;
    QQuickItem* button =
        qml.loadInline(buttonQmlScene("QuendaCTAStyle", "text: \"Import\"; isPrimary: true; isCompact: false"));
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(button->opacity(), 1.0);
    EXPECT_EQ(qml.find(QStringLiteral("background"))->property("color").value<QColor>(), Theme::ember());

    // WHEN the mouse goes down THEN the whole button shows 0.8, without an animation
    qml.press(button);
    // Read straight after the press, with no waiting: a fade would still be near 1.0 here.
    EXPECT_DOUBLE_EQ(button->opacity(), 0.8);

    // WHEN it comes up THEN it is clicked and back at full opacity
    qml.release(button);
    EXPECT_DOUBLE_EQ(button->opacity(), 1.0);
    EXPECT_EQ(button->property("clicks").toInt(), 1);
}

TEST(ButtonStylesQmlTests, DisabledCallToActionIsDimmedNeutralAndIgnoresClicks)
{
    QmlFixture qml;
    QQuickItem* button = qml.loadInline(buttonQmlScene("QuendaCTAStyle", "text: \"Import\"; enabled: false"));
    ASSERT_NE(button, nullptr);
    // The opacity applies to the whole button, so the white label and the faint background colour
    // below are the values before this dimming.
    EXPECT_DOUBLE_EQ(button->opacity(), 0.5);
    EXPECT_EQ(qml.find(QStringLiteral("background"))->property("color").value<QColor>(),
              Theme::withOpacity(Theme::textPrimary(), 0.08));
    EXPECT_EQ(qml.find(QStringLiteral("label"))->property("color").value<QColor>(), Theme::white());
    qml.click(button);
    EXPECT_EQ(button->property("clicks").toInt(), 0);
}

TEST(ButtonStylesQmlTests, AClickOutsideTheCapsulesRoundEndMissesTheButton)
{
    QmlFixture qml;
    QQuickItem* button = qml.loadInline(buttonQmlScene("QuendaCTAStyle", "text: \"Import\""));
    ASSERT_NE(button, nullptr);
    // With a height of 28 the round end has a radius of 14 and its centre at (14, 14). The point
    // (1, 1) is about 18.4 away from it, so it lies inside the button's rectangle but outside the
    // capsule.
    qml.click(button, Qt::LeftButton, QPointF(1, 1));
    EXPECT_EQ(button->property("clicks").toInt(), 0);
    // At the same height but halfway along, the point is under the straight top edge and counts.
    qml.click(button, Qt::LeftButton, QPointF(button->width() / 2, 1));
    EXPECT_EQ(button->property("clicks").toInt(), 1);
}

TEST(ButtonStylesQmlTests, StyleChoicesFollowTheWindowsPanelChrome)
{
    // GIVEN a window whose content is shown in the panel chrome
    QmlFixture qml;
    qml.environment()->setUsesPanelChrome(true);
    QQuickItem* root = qml.loadInline(R"(
import QtQuick
import Quenda.UI
Row {
    PrimaryButtonStyleChoice { objectName: "primary"; text: "Export"; isPrimary: false }
    SecondaryButtonStyleChoice { objectName: "secondary"; text: "Cancel" }
}
)");
    ASSERT_NE(root, nullptr);
    // Both pointers are kept across the change of chrome below, so the checks show that the same
    // models resolve anew without reloading the scene.
    ButtonStyleModel* primary = buttonQmlLook(qml.find(QStringLiteral("primary")));
    ButtonStyleModel* secondary = buttonQmlLook(qml.find(QStringLiteral("secondary")));
    // THEN the panel-chrome styles, the primary one filled with the ember
    EXPECT_EQ(primary->resolvedKind(), ButtonStyleModel::Primary);
    // The scene sets isPrimary to false, and the fill is the ember all the same: in panel chrome
    // this choice is filled regardless.
    EXPECT_EQ(primary->fill(), Theme::ember());
    EXPECT_EQ(secondary->resolvedKind(), ButtonStyleModel::Chrome);

    // WHEN the window leaves the panel chrome THEN the platform's styles
    qml.environment()->setUsesPanelChrome(false);
    EXPECT_EQ(primary->resolvedKind(), ButtonStyleModel::SystemProminent);
    EXPECT_EQ(secondary->resolvedKind(), ButtonStyleModel::SystemBordered);
}

TEST(ButtonStylesQmlTests, LongTitlesAreCutToOneLineOnlyInThePrimaryAndBorderedStyles)
{
    struct Case {
        const char* type;
        bool oneLine;
    };
    const Case cases[] = {
        {"QuendaPrimaryStyle", true},
        {"QuendaBorderedStyle", true},
        {"QuendaCTAStyle", false},
        {"QuendaChromeStyle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QmlFixture qml;
        QQuickItem* button = qml.loadInline(
            buttonQmlScene(c.type, "width: 90; text: \"Bounce every selected print to its own folder\""));
        ASSERT_NE(button, nullptr);
        QQuickItem* label = qml.find(QStringLiteral("label"));
        // At a width of 90 the title can't fit on one line. The first two styles cut it, giving
        // one line and truncated text; the other two wrap it, giving more lines and nothing cut.
        EXPECT_EQ(label->property("lineCount").toInt() == 1, c.oneLine);
        EXPECT_EQ(label->property("truncated").toBool(), c.oneLine);
    }
}
