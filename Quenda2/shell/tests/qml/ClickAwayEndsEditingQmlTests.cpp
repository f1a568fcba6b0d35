/*
 * Checks that a press outside a single-line field being edited takes the focus from it and so
 * commits its text, while the click still reaches what lies under it. Every test builds a
 * ClickAwayRig, which installs the filter and loads one scene. edit() then puts an item into
 * editing, and the click that follows is judged by active focus and by the counters the scene
 * keeps on its root.
 */
#include "support/QmlFixture.h"

#include <Quenda2/shell/ClickAwayEndsEditing.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

using quenda::shell::ClickAwayEndsEditing;
using quenda::ui::test::QmlFixture;

namespace {

const QByteArray clickAwayScene = R"(
import QtQuick
import QtQuick.Controls
Item {
    width: 400; height: 300
    property int finished: 0
    property int clicks: 0
    property string committed: ""
    TextField {
        objectName: "field"
        x: 20; y: 20; width: 200; height: 30
        onEditingFinished: { parent.finished += 1; parent.committed = text }
    }
    Button {
        // A button that takes no focus of its own: only the filter can end the editing.
        objectName: "button"; x: 20; y: 100; width: 100; height: 30; text: "Go"
        focusPolicy: Qt.NoFocus
        onClicked: parent.clicks += 1
    }
    TextArea { objectName: "area"; x: 20; y: 160; width: 200; height: 60 }
}
)";

struct ClickAwayRig {
    QmlFixture qml;
    QQuickItem* root = nullptr;
    QQuickItem* field = nullptr;

    ClickAwayRig(Qt::WindowFlags flags = Qt::Window)
    {
        ClickAwayEndsEditing::install();
        // The flags are set before the scene loads, so the window has its final kind before any
        // press reaches it.
        qml.window()->setFlags(flags);
        root = qml.loadInline(clickAwayScene);
        // A scene that fails to load leaves field null, which a test can assert on before it uses
        // the item.
        field = root != nullptr ? qml.find("field") : nullptr;
    }
    void edit(QQuickItem* item, const QString& text)
    {
        qml.focus(item);
        qml.typeText(text);
        // A fatal failure here returns from edit() only; the calling test is marked failed but
        // runs on.
        ASSERT_TRUE(item->hasActiveFocus());
    }
};

} // namespace

TEST(ClickAwayEndsEditingQmlTests, aClickOnAButtonEndsEditingCommitsTheTextAndStillClicksTheButton)
{
    ClickAwayRig rig;
    ASSERT_NE(rig.field, nullptr);
    rig.edit(rig.field, "Vox");

    rig.qml.click(rig.field); // inside: editing goes on
    EXPECT_TRUE(rig.field->hasActiveFocus());
    EXPECT_EQ(rig.root->property("finished").toInt(), 0);

    rig.qml.click(rig.qml.find("button"));
    EXPECT_FALSE(rig.field->hasActiveFocus());
    EXPECT_EQ(rig.root->property("finished").toInt(), 1);
    EXPECT_EQ(rig.root->property("committed").toString(), "Vox");
    EXPECT_EQ(rig.root->property("clicks").toInt(), 1);
}

TEST(ClickAwayEndsEditingQmlTests, thePressOnTheFieldsMaximumEdgesEndsEditingAndOnItsMinimumEdgesDoesNot)
{
    struct Case {
        QPointF at; // in the field's coordinates
        bool ends;
    };
    // The field is 200 by 30, so its points run from 0 to 199 and from 0 to 29. (199, 29) is the
    // last point inside, (200, 10) lies one past the right edge and (100, 30) one past the bottom.
    const Case cases[] = {{{0, 0}, false}, {{199, 29}, false}, {{200, 10}, true}, {{100, 30}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // Each case gets a new rig, as a press that ended the editing would leave the next case
        // without a focused field.
        ClickAwayRig rig;
        ASSERT_NE(rig.field, nullptr);
        rig.edit(rig.field, "a");
        rig.qml.press(rig.field, c.at);
        // Checked between press and release: the press alone must decide, without waiting for a
        // whole click.
        EXPECT_EQ(rig.field->hasActiveFocus(), !c.ends);
        rig.qml.release(rig.field, c.at);
    }
}

TEST(ClickAwayEndsEditingQmlTests, rightClicksMultiLineEditorsAndUntitledWindowsKeepTheFocus)
{
    {
        SCOPED_TRACE("right click");
        ClickAwayRig rig;
        rig.edit(rig.field, "a");
        rig.qml.click(rig.qml.find("button"), Qt::RightButton);
        EXPECT_TRUE(rig.field->hasActiveFocus());
    }
    {
        SCOPED_TRACE("multi-line editor");
        ClickAwayRig rig;
        QQuickItem* area = rig.qml.find("area");
        rig.edit(area, "b");
        rig.qml.click(rig.qml.find("button"));
        EXPECT_TRUE(area->hasActiveFocus());
    }
    {
        SCOPED_TRACE("frameless window");
        ClickAwayRig rig(Qt::Window | Qt::FramelessWindowHint);
        rig.edit(rig.field, "c");
        rig.qml.click(rig.qml.find("button"));
        EXPECT_TRUE(rig.field->hasActiveFocus());
        // The click itself still arrives, so the kept focus is not due to a press that got lost.
        EXPECT_EQ(rig.root->property("clicks").toInt(), 1);
    }
}
