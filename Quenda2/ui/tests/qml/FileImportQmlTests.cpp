#include <Quenda2/ui/FileImportModel.h>

#include "support/QmlFixture.h"
#include "support/ScriptedFilePicker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QMimeData>
#include <QQuickItem>
#include <QTemporaryDir>

#include <optional>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;
using quenda::ui::test::ScriptedFilePicker;

namespace {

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
    ScriptedFilePicker picker;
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
    ScriptedFilePicker picker;
    QmlFixture qml;
    qml.setInitialProperties({{"testPicker", QVariant::fromValue(static_cast<FileImportPicker*>(&picker))}});
    QQuickItem* root = qml.loadInline(fileImportQmlTestArea);
    ASSERT_NE(root, nullptr);
    QQuickItem* area = qml.find(QStringLiteral("area"));

    qml.click(area);
    ASSERT_EQ(picker.opened(), 1);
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
    EXPECT_EQ(picker.opened(), 1);
}

namespace {

// `from` as links in `to`, except `left out` (a path below `from`): the folders on its way are
// made, and everything else in them linked.
void fileImportQmlTestMirror(const QString& from, const QString& to, const QString& leftOut)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        if (leftOut == name) {
            continue;
        }
        if (leftOut.startsWith(name + u'/')) {
            fileImportQmlTestMirror(entry.filePath(), to + u'/' + name, leftOut.mid(name.size() + 1));
        } else {
            QFile::link(entry.filePath(), to + u'/' + name);
        }
    }
}

} // namespace

TEST(FileImportQmlTests, ADesktopDialogThatCannotLoadSaysSoWhileTheProgramsPanelStillOpens)
{
    // Qt's modules without the folder list that the desktop's file dialog is built on.
    QTemporaryDir imports;
    ASSERT_TRUE(imports.isValid());
    const QString qtModules = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    fileImportQmlTestMirror(qtModules, imports.path(), QStringLiteral("Qt/labs/folderlistmodel"));

    QmlFixture qml;
    QStringList paths = qml.engine().importPathList();
    paths.replaceInStrings(QRegularExpression(u'^' + QRegularExpression::escape(qtModules) + u'$'), imports.path());
    qml.engine().setImportPathList(paths);
    EXPECT_TRUE(desktopDialogUnavailable(qml.engine(), "FileDialog").value_or(QString()).contains(
        QStringLiteral("Qt.labs.folderlistmodel")));

    QQuickItem* root = qml.loadInline("import QtQuick\nimport Quenda.UI\nItem {\n  width: 800; height: 600\n"
                                      "  property var received: []\n"
                                      "  FileImportArea { objectName: \"area\"; anchors.fill: parent\n"
                                      "    onImported: (urls) => received = urls }\n}\n");
    ASSERT_NE(root, nullptr);

    // The desktop's dialog (what saving under a typed name still is) is not made: the person is
    // told, over the window, not inside the view that asked.
    FileImportRequest request;
    request.presenter = root;
    EXPECT_EQ(makeDesktopDialog(request, "FileDialog"), nullptr);
    auto* alert = qml.window()->contentItem()->findChild<QObject*>(QStringLiteral("pickerUnavailableAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->property("visible").toBool());
    EXPECT_TRUE(alert->property("reason").toString().contains(QStringLiteral("Qt.labs.folderlistmodel")));

    // Its one button is the default: Return closes it, and it goes.
    QSignalSpy destroyed(alert, &QObject::destroyed);
    qml.keyClick(Qt::Key_Return);
    EXPECT_TRUE(QmlFixture::waitFor(destroyed));

    // The stock panel, as the program has it, needs none of the dialog's modules: it opens.
    QQuickItem* area = qml.find(QStringLiteral("area"));
    qml.click(area);
    EXPECT_TRUE(QmlFixture::waitUntil(
        [&] { return QmlFixture::findIn(qml.window()->contentItem(), QStringLiteral("filePickerList")) != nullptr; }));
    EXPECT_TRUE(area->property("viewModel").value<QObject*>()->property("isFileImporterPresented").toBool());
    EXPECT_TRUE(root->property("received").toList().isEmpty());
}

TEST(FileImportQmlTests, TheDesktopsFileAndFolderDialogsLoadWithTheInstalledModules)
{
    QmlFixture qml;
    for (const char* type : {"FileDialog", "FolderDialog"}) {
        EXPECT_EQ(desktopDialogUnavailable(qml.engine(), type).value_or(QString()).toStdString(), "") << type;
    }
}

namespace {

// What of Qt Quick Dialogs' own drawing of a dialog hangs below the window.
int dialogImplementationsIn(QQuickWindow& window)
{
    int count = 0;
    for (QObject* child : window.children()) {
        for (const QMetaObject* type = child->metaObject(); type != nullptr; type = type->superClass()) {
            const QByteArray name(type->className());
            if (name == "QQuickFileDialogImpl" || name == "QQuickFolderDialogImpl") {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace

TEST(FileImportQmlTests, ACancelledDesktopDialogLeavesNothingOfItInTheWindow)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline("import QtQuick\nItem { width: 800; height: 600 }\n");
    ASSERT_NE(root, nullptr);
    for (const char* type : {"FileDialog", "FolderDialog"}) {
        // GIVEN the desktop's dialog, shown over the window (here drawn by Qt Quick Dialogs itself)
        FileImportRequest request;
        request.presenter = root;
        QObject* dialog = makeDesktopDialog(request, type);
        ASSERT_NE(dialog, nullptr) << type;
        int answers = 0;
        auto* relay = new FileImportDialogRelay(dialog, [&answers](std::optional<QList<QUrl>>) { ++answers; });
        QObject::connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
        QSignalSpy destroyed(dialog, &QObject::destroyed);
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return dialog->property("visible").toBool(); })) << type;
        EXPECT_EQ(dialogImplementationsIn(*qml.window()), 1) << type;

        // WHEN it is cancelled THEN its caller hears so once, and once it is deleted nothing of
        // it (its drawing, its folder listing) stays below the window
        QMetaObject::invokeMethod(dialog, "reject");
        EXPECT_EQ(answers, 1) << type;
        ASSERT_TRUE(QmlFixture::waitFor(destroyed)) << type;
        EXPECT_TRUE(QmlFixture::waitUntil([&] { return dialogImplementationsIn(*qml.window()) == 0; })) << type;
    }
}
