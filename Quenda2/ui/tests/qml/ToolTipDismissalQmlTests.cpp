// A tooltip goes when its window is pressed, its own control included, and comes back only after
// the pointer has left the control and returned.
#include "support/QmlFixture.h"

#include <Quenda2/ui/ToolTipDismissal.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

using quenda::ui::ToolTipDismissal;
using quenda::ui::test::QmlFixture;

namespace {

// A style's button with its attached tooltip, and a card on the bare template whose tooltip
// follows a hover handler, as the dashboard's cards do; each counts its clicks. The window leaves
// room above and below them, so a tooltip stands beside its control, not over it.
const QByteArray controls = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
Item {
  width: 420
  height: 240
  Row {
    anchors.centerIn: parent
    spacing: 20
    Item { objectName: "spacer"; width: 80; height: 40 }
    Button {
        objectName: "button"
        property int clicks: 0
        text: "Go"
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: "Starts it"
        onClicked: clicks++
    }
    T.Button {
        objectName: "card"
        property int clicks: 0
        implicitWidth: 120
        implicitHeight: 40
        focusPolicy: Qt.StrongFocus
        T.ToolTip.visible: hover.hovered
        T.ToolTip.delay: Theme.toolTipDelay
        T.ToolTip.text: "Opens the card"
        onClicked: clicks++
        HoverHandler { id: hover }
    }
  }
}
)";

TEST(ToolTipDismissalQmlTests, APressHidesTheTooltipUntilThePointerLeavesAndComesBack)
{
    ToolTipDismissal::install();
    ToolTipDismissal::install();
    EXPECT_TRUE(ToolTipDismissal::isInstalled());

    struct Case {
        const char* control;
        const char* text;
        bool byKey; // pressed with Space while focused, else clicked
    };
    const Case cases[] = {
        {"button", "Starts it", false},
        {"card", "Opens the card", false},
        {"button", "Starts it", true},
        {"card", "Opens the card", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.byKey ? " by key" : " by click"));
        QmlFixture qml;
        QQuickItem* root = qml.loadInline(controls);
        ASSERT_NE(root, nullptr);
        QQuickItem* control = qml.find(QString::fromLatin1(c.control));
        if (c.byKey) {
            qml.focus(control);
        }
        // GIVEN the pointer resting on the control (from the spacer: the first move only enters
        // the window) and its tooltip shown
        qml.hover(qml.find("spacer"));
        qml.hover(control);
        ASSERT_TRUE(qml.waitForPopupTexts({QString::fromUtf8(c.text)})) << qml.shownPopupTexts().join(", ").toStdString();

        // WHEN the control is pressed, THEN the press reaches it and the tooltip goes, though
        // the pointer still rests there
        if (c.byKey) {
            qml.keyClick(Qt::Key_Space);
        } else {
            qml.click(control);
        }
        EXPECT_EQ(control->property("clicks").toInt(), 1);
        EXPECT_TRUE(qml.waitForPopupTexts({})) << qml.shownPopupTexts().join(", ").toStdString();

        // WHEN the pointer leaves and comes back, THEN the tooltip shows again
        qml.hover(qml.find("spacer"));
        qml.hover(control);
        EXPECT_TRUE(qml.waitForPopupTexts({QString::fromUtf8(c.text)})) << qml.shownPopupTexts().join(", ").toStdString();
    }
}

TEST(ToolTipDismissalQmlTests, APressElsewhereInTheWindowHidesTheTooltipToo)
{
    ToolTipDismissal::install();
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(controls), nullptr);
    qml.hover(qml.find("spacer"));
    qml.hover(qml.find("button"));
    ASSERT_TRUE(qml.waitForPopupTexts({QStringLiteral("Starts it")}));
    // A press the tooltip's control does not get (a right click): the tooltip goes all the same.
    qml.click(qml.find("button"), Qt::RightButton);
    EXPECT_EQ(qml.find("button")->property("clicks").toInt(), 0);
    EXPECT_TRUE(qml.waitForPopupTexts({}));
    // The hiding counts only what it hid: nothing is left to hide.
    EXPECT_EQ(ToolTipDismissal::hideToolTips(*qml.window()), 0);
}

} // namespace
