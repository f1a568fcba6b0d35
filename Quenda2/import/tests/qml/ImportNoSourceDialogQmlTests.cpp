// The "Open a Pro Tools session" alert over the session-settings page: shown with nothing to
// read the tracks from, its texts from the page's alert, and each way of answering it.
#include "support/QmlFixture.h"

#include <Quenda2/import/ImportScreenPagePreview.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

using quenda::importscreen::ImportScreenPagePreview;
using quenda::ui::test::QmlFixture;

struct AlertFixture {
    explicit AlertFixture(const char* sample)
    {
        preview.setSample(QString::fromUtf8(sample));
        qml.setInitialProperties({{"screenPage", QVariant::fromValue(preview.screenPage())}});
        qml.loadInline("import QtQuick\nimport Quenda.Import\n"
                       "Item { width: 1100; height: 760\n"
                       "  required property QtObject screenPage\n"
                       "  ImportSessionPage { anchors.fill: parent; screenPage: parent.screenPage } }");
    }
    QQuickItem* item(const char* name) const
    {
        QCoreApplication::processEvents();
        return QmlFixture::findIn(qml.window()->contentItem(), QString::fromUtf8(name));
    }
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    QString text(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("(none)");
    }

    ImportScreenPagePreview preview;
    QmlFixture qml;
};

TEST(ImportNoSourceDialogQml, ItAsksForASessionOnlyWhenThereIsNothingToReadTheTracksFrom)
{
    {
        // GIVEN a session open in Pro Tools THEN nothing is asked
        AlertFixture world("import");
        EXPECT_FALSE(world.shown("noSourceAlertTitle"));
    }
    // GIVEN no session open, Pro Tools not running and no template THEN the alert shows
    AlertFixture world("noSource");
    ASSERT_TRUE(world.shown("noSourceAlertTitle"));
    EXPECT_EQ(world.text("noSourceAlertTitle"), "Open a Pro Tools session");
    EXPECT_EQ(world.text("noSourceAlertMessage"),
              "Open a session in Pro Tools or load a template in Settings before importing.");
    EXPECT_EQ(world.text("noSourceAlertOpenButton"), "Open Pro Tools");
    EXPECT_EQ(world.text("noSourceAlertCancelButton"), "Cancel");
    // AND the default button has the keys
    EXPECT_TRUE(world.item("noSourceAlertOpenButton")->hasActiveFocus());
}

TEST(ImportNoSourceDialogQml, EachAnswerDismissesItAndOpensProToolsOrLeavesThePage)
{
    struct Row {
        const char* answer;
        const char* clicked;  // null: keys, sent to `focused`
        const char* focused;
        std::vector<Qt::Key> keys;
        std::vector<std::string> proTools;
        int leaves;
    };
    const std::vector<Row> rows = {
        {"Open Pro Tools clicked", "noSourceAlertOpenButton", nullptr, {}, {"autoLaunch", "activate"}, 0},
        {"Return", nullptr, "noSourceAlertOpenButton", {Qt::Key_Return}, {"autoLaunch", "activate"}, 0},
        {"Return beside the buttons", nullptr, "noSourceAlertContent", {Qt::Key_Return}, {"autoLaunch", "activate"}, 0},
        {"Cancel clicked", "noSourceAlertCancelButton", nullptr, {}, {}, 1},
        {"Escape", nullptr, "noSourceAlertOpenButton", {Qt::Key_Escape}, {}, 1},
        {"Tab to Cancel, then Return", nullptr, "noSourceAlertOpenButton", {Qt::Key_Tab, Qt::Key_Return}, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // GIVEN the alert shown
        AlertFixture world("noSource");
        QSignalSpy leaves(world.preview.screenPage(), SIGNAL(leaveWithoutSource()));
        ASSERT_TRUE(world.shown("noSourceAlertTitle"));

        // WHEN it is answered
        if (row.clicked) {
            world.qml.click(world.item(row.clicked));
        } else {
            world.qml.focus(world.item(row.focused));
            for (const Qt::Key key : row.keys) {
                world.qml.keyClick(key);
            }
        }
        QCoreApplication::processEvents();

        // THEN it goes; Open Pro Tools launches and activates it, Cancel leaves the page
        EXPECT_FALSE(world.shown("noSourceAlertTitle"));
        EXPECT_FALSE(world.preview.screenPage()->property("noSourceAlert").value<QObject*>()->property("isShowing").toBool());
        EXPECT_EQ(world.preview.detectionCalls(), row.proTools);
        EXPECT_EQ(leaves.count(), row.leaves);
    }
}

} // namespace
