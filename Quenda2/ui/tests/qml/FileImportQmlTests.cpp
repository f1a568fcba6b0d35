#include <Quenda2/ui/FileImportModel.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickItem>

#include <optional>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;

namespace {

class FileImportQmlTestPicker : public FileImportPicker {
public:
    void open(const FileImportRequest&, Completion done) override
    {
        ++opened;
        pending = std::move(done);
    }
    int opened = 0;
    Completion pending;
};

const char* const fileImportQmlTestArea =
    "import QtQuick\nimport Quenda.UI\nItem {\n  width: 200; height: 120\n"
    "  property alias mode: area.mode\n  property var received: []\n  property point at\n"
    "  required property FileImportPicker testPicker\n"
    "  FileImportArea { id: area; objectName: \"area\"; anchors.fill: parent; picker: testPicker\n"
    "    allowedContentTypes: [\"audio/*\"]\n"
    "    onImported: (urls) => received = urls\n    onDropped: (urls, location) => at = location }\n}\n";

// Drags files over the window at `point` and drops them; returns whether the drop was accepted.
bool fileImportQmlTestDrop(QQuickWindow* window, const QList<QUrl>& urls, QPointF point, bool& targetedMidway,
                           QQuickItem* area)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    targetedMidway = area->property("isTargeted").toBool();
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QUrl fileImportQmlTestUrl(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/nonexistent-quenda/") + QString::fromLatin1(name));
}

} // namespace

TEST(FileImportQmlTests, DroppedFilesAreFilteredAndTheViewIsTargetedMeanwhile)
{
    FileImportQmlTestPicker picker;
    QmlFixture qml;
    qml.setInitialProperties({{"testPicker", QVariant::fromValue(static_cast<FileImportPicker*>(&picker))}});
    QQuickItem* root = qml.loadInline(fileImportQmlTestArea);
    ASSERT_NE(root, nullptr);
    QQuickItem* area = qml.find(QStringLiteral("area"));
    bool targeted = false;
    EXPECT_TRUE(fileImportQmlTestDrop(qml.window(), {fileImportQmlTestUrl("a.wav"), fileImportQmlTestUrl("b.txt")},
                                      QPointF(30, 40), targeted, area));
    EXPECT_TRUE(targeted);
    EXPECT_FALSE(area->property("isTargeted").toBool());
    const QVariantList received = root->property("received").toList();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].toUrl(), fileImportQmlTestUrl("a.wav"));
    EXPECT_EQ(root->property("at").toPointF(), QPointF(30, 40));
    // Only text: refused, nothing runs.
    root->setProperty("received", QVariantList());
    EXPECT_FALSE(fileImportQmlTestDrop(qml.window(), {fileImportQmlTestUrl("b.txt")}, QPointF(30, 40), targeted, area));
    EXPECT_TRUE(root->property("received").toList().isEmpty());
}

TEST(FileImportQmlTests, AClickOpensTheInjectedPanelAndEachModeKeepsToItsInputs)
{
    FileImportQmlTestPicker picker;
    QmlFixture qml;
    qml.setInitialProperties({{"testPicker", QVariant::fromValue(static_cast<FileImportPicker*>(&picker))}});
    QQuickItem* root = qml.loadInline(fileImportQmlTestArea);
    ASSERT_NE(root, nullptr);
    QQuickItem* area = qml.find(QStringLiteral("area"));

    qml.click(area);
    ASSERT_EQ(picker.opened, 1);
    std::exchange(picker.pending, nullptr)(QList<QUrl>{fileImportQmlTestUrl("c.aiff")});
    ASSERT_EQ(root->property("received").toList().size(), 1);

    // Picker only: a drop does nothing.
    root->setProperty("mode", FileImportModel::PickerOnly);
    root->setProperty("received", QVariantList());
    bool targeted = true;
    EXPECT_FALSE(fileImportQmlTestDrop(qml.window(), {fileImportQmlTestUrl("a.wav")}, QPointF(30, 40), targeted, area));
    EXPECT_FALSE(targeted);
    EXPECT_TRUE(root->property("received").toList().isEmpty());

    // Drop only: a click does nothing.
    root->setProperty("mode", FileImportModel::DropOnly);
    qml.click(area);
    EXPECT_EQ(picker.opened, 1);
}
