// The file and folder choosers of the settings panes (the program's own panel), opened through the
// buttons that open them: the panel shows the folder the pane remembers with the pane's filter; a
// pick reaches the pane's model, a cancel leaves everything as it was.
#include "../SettingsWindowWorld.h"
#include "support/QmlFixture.h"
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/PresetBarModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Qt's own dialogs keep their rows' icon pictures past their end; the leak check's list names
// them by frames that only complete allocation stacks reach: this executable unwinds the slow way
// (the options given in the environment still come after these).
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

namespace quenda::test {
namespace {

using ui::test::QmlFixture;

const QUrl chooserWindowContent(QStringLiteral("qrc:/qt/qml/Quenda/Settings/SettingsWindowContent.qml"));

// The first item of `scope`'s tree that `matches`, depth first; null when none does.
QQuickItem* firstItemWhere(QQuickItem* scope, const std::function<bool(QQuickItem*)>& matches)
{
    if (scope == nullptr || matches(scope)) {
        return scope;
    }
    for (QQuickItem* child : scope->childItems()) {
        if (QQuickItem* found = firstItemWhere(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

// The settings window's content over a folder holding a template, a text file and a presets folder,
// which both of the Import & Organize pane's dialogs remember as where they were last used.
struct ChooserWorld : WindowWorld {
    QTemporaryDir folder;
    QmlFixture qml;

    ChooserWorld()
    {
        QFile(folder.filePath(QStringLiteral("Band.ptxt"))).open(QIODevice::WriteOnly);
        QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
        QDir(folder.path()).mkdir(QStringLiteral("Presets"));
        const std::filesystem::path root = folder.path().toStdString();
        using ui::FilePickerLocation;
        ui::RememberedFileDialogDirectory::store(root / "Band.ptxt", FilePickerLocation::proToolsTemplate, *defaults);
        ui::RememberedFileDialogDirectory::store(root / "Presets", FilePickerLocation::trackPresetsFolder, *defaults);
    }

    QQuickItem* load()
    {
        qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        return qml.load(chooserWindowContent);
    }
    SettingsStore& store() { return *model.store(); }
    QQuickItem* content() const { return qml.window()->contentItem(); }

    // The open panel, found by the list it shows its folder's entries in.
    QQuickItem* dialog(const char* listName) const
    {
        QQuickItem* list = QmlFixture::findIn(content(), QString::fromLatin1(listName));
        QQuickItem* popup = list;
        while (popup != nullptr && !popup->inherits("QQuickPopupItem")) {
            popup = popup->parentItem();
        }
        return popup != nullptr && popup->isVisible() ? popup : nullptr;
    }
    // The panel's row of this name, as it lists it now.
    static QQuickItem* listed(QQuickItem* dialog, const QString& name)
    {
        return firstItemWhere(dialog, [&](QQuickItem* item) {
            return item->objectName() == "filePickerRow" && item->property("fileName").toString() == name;
        });
    }
    // The dialog's row of this name, once the dialog has listed its folder.
    static QQuickItem* entry(QQuickItem* dialog, const QString& name)
    {
        QQuickItem* row = nullptr;
        runUntil([&] { return (row = listed(dialog, name)) != nullptr; });
        return row;
    }
    static QQuickItem* button(QQuickItem* dialog, const QString& text)
    {
        return firstItemWhere(dialog, [&](QQuickItem* item) {
            return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
        });
    }
    // Opens the dialog through the pane's button and waits until it shows.
    QQuickItem* open(const char* buttonName, const char* listName)
    {
        qml.click(QmlFixture::findIn(content(), QString::fromLatin1(buttonName)));
        QQuickItem* shown = nullptr;
        runUntil([&] { return (shown = dialog(listName)) != nullptr; });
        return shown;
    }
    // Opens the preset bar's Load from File… panel through its menu and waits until it shows.
    QQuickItem* openPresetLoad()
    {
        clickShown("presetMenuButton");
        QQuickItem* item = nullptr;
        runUntil([&] {
            item = QmlFixture::findIn(content(), QStringLiteral("presetLoadItem"));
            return item != nullptr && item->isVisible();
        });
        qml.click(item);
        QQuickItem* shown = nullptr;
        runUntil([&] { return (shown = dialog("filePickerList")) != nullptr; });
        return shown;
    }
    // Clicks the item of that name once the window has laid out what it last changed.
    void clickShown(const char* name)
    {
        ASSERT_TRUE(qml.waitForFrame());
        QQuickItem* item = QmlFixture::findIn(content(), QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        qml.click(item);
    }
    // Picks the file of that name: a click selects it, Return opens it.
    void pickByKeyboard(QQuickItem* dialog, const QString& name)
    {
        QQuickItem* row = entry(dialog, name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        qml.click(row);
        qml.keyClick(Qt::Key_Return);
    }
    std::optional<std::string> remembered(ui::FilePickerLocation location) const
    {
        return defaults->string(ui::lastDirectoryKey(location));
    }
    std::string path(const char* relative) const
    {
        return folder.filePath(QString::fromLatin1(relative)).toStdString();
    }
    void answer(QQuickItem* dialog, const char* listName, const QString& buttonText)
    {
        QQuickItem* pressed = button(dialog, buttonText);
        ASSERT_NE(pressed, nullptr) << buttonText.toStdString();
        qml.click(pressed);
        runUntil([&] { return this->dialog(listName) == nullptr; });
    }
};

TEST(SettingsChooserQml, theTemplateDialogShowsTemplatesOnlyAndThePickedOneIsReadAfterTheQuestion)
{
    ChooserWorld w;
    ASSERT_NE(w.load(), nullptr);

    // GIVEN the template chooser opened from its button, on the folder it remembers, listing the
    // template and the presets folder but not the text file
    QQuickItem* dialog = w.open("importSelectTemplateButton", "filePickerList");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(w.entry(dialog, QStringLiteral("Band.ptxt")), nullptr);
    EXPECT_NE(ChooserWorld::listed(dialog, QStringLiteral("Presets")), nullptr);
    EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("notes.txt")), nullptr);

    // WHEN it is cancelled THEN nothing is asked
    w.answer(dialog, "filePickerList", QStringLiteral("Cancel"));
    EXPECT_FALSE(w.model.templateAwaitingConfirmation());

    // WHEN the template is picked THEN the window asks before reading it, and reads that file
    dialog = w.open("importSelectTemplateButton", "filePickerList");
    ASSERT_NE(dialog, nullptr);
    w.qml.click(w.entry(dialog, QStringLiteral("Band.ptxt")));
    w.answer(dialog, "filePickerList", QStringLiteral("Open"));
    EXPECT_TRUE(w.model.templateAwaitingConfirmation());
    w.model.readConfirmedTemplate();
    w.session.time.runUntilIdle();
    EXPECT_EQ(w.reader.files,
              std::vector<std::filesystem::path>{std::filesystem::path(w.folder.path().toStdString()) / "Band.ptxt"});
}

TEST(SettingsChooserQml, thePresetsFolderDialogSetsThePickedFolderAndACancelKeepsTheOldOne)
{
    ChooserWorld w;
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.mode = ImportMode::trackPreset;
        d.trackPresetsFolderPath = "/Presets/Before";
    });
    ASSERT_NE(w.load(), nullptr);

    // WHEN the folder chooser opened from its button is cancelled THEN the folder stays; it lists
    // folders only
    QQuickItem* dialog = w.open("presetsFolderButton", "filePickerList");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(w.entry(dialog, QStringLiteral("Presets")), nullptr);
    EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("Band.ptxt")), nullptr);
    w.answer(dialog, "filePickerList", QStringLiteral("Cancel"));
    EXPECT_EQ(w.store().importDefaults().trackPresetsFolderPath, "/Presets/Before");

    // WHEN a folder is picked in it THEN that folder is the presets folder
    dialog = w.open("presetsFolderButton", "filePickerList");
    ASSERT_NE(dialog, nullptr);
    w.qml.click(w.entry(dialog, QStringLiteral("Presets")));
    w.answer(dialog, "filePickerList", QStringLiteral("Choose"));
    EXPECT_EQ(w.store().importDefaults().trackPresetsFolderPath,
              (std::filesystem::path(w.folder.path().toStdString()) / "Presets").string());
}

// The Export pane's template chooser is the same picker as the Import & Organize pane's: it opens
// where either last picked a template, a cancel keeps that folder, and a pick moves it for both.
TEST(SettingsChooserQml, theExportTemplateDialogOpensWhereATemplateWasLastPickedAndRemembersItsPick)
{
    // GIVEN the Export pane, with templates last picked in Live, a folder inside the test's folder
    ChooserWorld w;
    QDir(w.folder.path()).mkdir(QStringLiteral("Live"));
    QFile(w.folder.filePath(QStringLiteral("Live/Stage.ptxt"))).open(QIODevice::WriteOnly);
    ui::RememberedFileDialogDirectory::store(w.path("Live/Stage.ptxt"), ui::FilePickerLocation::proToolsTemplate,
                                             *w.defaults);
    ASSERT_NE(w.load(), nullptr);
    w.clickShown("sidebarRow_export");

    // WHEN its chooser opens THEN it shows Live; Escape closes it and nothing changes
    w.clickShown("selectTemplateButton");
    QQuickItem* dialog = nullptr;
    runUntil([&] { return (dialog = w.dialog("filePickerList")) != nullptr; });
    ASSERT_NE(w.entry(dialog, QStringLiteral("Stage.ptxt")), nullptr);
    EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("Band.ptxt")), nullptr);
    w.qml.keyClick(Qt::Key_Escape);
    runUntil([&] { return w.dialog("filePickerList") == nullptr; });
    EXPECT_FALSE(w.model.templateAwaitingConfirmation());
    EXPECT_EQ(w.remembered(ui::FilePickerLocation::proToolsTemplate), w.path("Live"));

    // WHEN it opens again, goes up a folder by the keyboard and the template there is picked THEN
    // the window asks before reading it, and that folder is remembered
    w.clickShown("selectTemplateButton");
    runUntil([&] { return (dialog = w.dialog("filePickerList")) != nullptr; });
    ASSERT_NE(w.entry(dialog, QStringLiteral("Stage.ptxt")), nullptr);
    w.qml.keyClick(Qt::Key_Backspace);
    w.pickByKeyboard(dialog, QStringLiteral("Band.ptxt"));
    runUntil([&] { return w.dialog("filePickerList") == nullptr; });
    EXPECT_TRUE(w.model.templateAwaitingConfirmation());
    EXPECT_EQ(w.remembered(ui::FilePickerLocation::proToolsTemplate), w.folder.path().toStdString());
    w.model.cancelTemplateRead();

    // AND the Import & Organize pane's chooser opens there next
    w.clickShown("sidebarRow_imports");
    dialog = w.open("importSelectTemplateButton", "filePickerList");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(w.entry(dialog, QStringLiteral("Band.ptxt")), nullptr);
    EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("Stage.ptxt")), nullptr);
    w.answer(dialog, "filePickerList", QStringLiteral("Cancel"));
}

// The preset bar's Load from File… opens where a preset was last saved or loaded; a cancel keeps
// that folder and a loaded preset's folder is where it opens next.
TEST(SettingsChooserQml, thePresetLoadDialogOpensWherePresetsWereLastUsedAndRemembersALoadedOne)
{
    // GIVEN a preset saved in the test's folder, then presets last used in Sets, inside it
    ChooserWorld w;
    QDir(w.folder.path()).mkdir(QStringLiteral("Sets"));
    QFile(w.folder.filePath(QStringLiteral("Sets/Old.vbus"))).open(QIODevice::WriteOnly);
    w.model.presetBar()->save(QUrl::fromLocalFile(QString::fromStdString(w.path("Band Set.vbus"))));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(w.path("Band Set.vbus"))));
    ui::RememberedFileDialogDirectory::store(w.path("Sets/Old.vbus"), ui::FilePickerLocation::importPreset,
                                             *w.defaults);
    ASSERT_NE(w.load(), nullptr);
    const auto openLoadPanel = [&] { return w.openPresetLoad(); };

    // WHEN Load from File… is chosen THEN the panel shows Sets; its Cancel changes nothing
    QQuickItem* dialog = openLoadPanel();
    ASSERT_NE(w.entry(dialog, QStringLiteral("Old.vbus")), nullptr);
    w.answer(dialog, "filePickerList", QStringLiteral("Cancel"));
    EXPECT_EQ(w.remembered(ui::FilePickerLocation::importPreset), w.path("Sets"));
    EXPECT_TRUE(w.model.presetBar()->message().isEmpty());

    // WHEN the panel goes up a folder by the keyboard and the preset there is picked THEN it is
    // loaded and its folder is remembered
    dialog = openLoadPanel();
    ASSERT_NE(w.entry(dialog, QStringLiteral("Old.vbus")), nullptr);
    w.qml.keyClick(Qt::Key_Backspace);
    w.pickByKeyboard(dialog, QStringLiteral("Band Set.vbus"));
    runUntil([&] { return w.dialog("filePickerList") == nullptr; });
    EXPECT_FALSE(w.model.presetBar()->messageIsFailure()) << w.model.presetBar()->message().toStdString();
    EXPECT_TRUE(w.model.presetBar()->message().startsWith(QStringLiteral("Loaded “Band Set”")));
    EXPECT_EQ(w.remembered(ui::FilePickerLocation::importPreset), w.folder.path().toStdString());

    // AND the panel opens there next
    dialog = openLoadPanel();
    ASSERT_NE(w.entry(dialog, QStringLiteral("Band Set.vbus")), nullptr);
    EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("Old.vbus")), nullptr);
    w.qml.keyClick(Qt::Key_Escape);
    runUntil([&] { return w.dialog("filePickerList") == nullptr; });
}

// Every chooser of one file is worked by the keyboard alone: the arrow keys reach a folder and
// Return goes into it (nothing is chosen, the panel stays), then the arrow keys reach a file in it
// and Return chooses that file, whose folder is remembered. No row is ever drawn as the keyboard's
// without being the one Return opens.
TEST(SettingsChooserQml, aFileChooserGoesIntoAFolderAndChoosesAFileThereByArrowKeysAndReturn)
{
    struct Chooser {
        const char* what;
        const char* file; // in each folder of the test's folder
        ui::FilePickerLocation location;
        std::function<QQuickItem*(ChooserWorld&)> open;
    };
    const std::vector<Chooser> choosers{
        {"the Import & Organize pane's template chooser", "Live.ptxt", ui::FilePickerLocation::proToolsTemplate,
         [](ChooserWorld& w) { return w.open("importSelectTemplateButton", "filePickerList"); }},
        {"the Export pane's template chooser", "Live.ptxt", ui::FilePickerLocation::proToolsTemplate,
         [](ChooserWorld& w) {
             w.clickShown("sidebarRow_export");
             w.clickShown("selectTemplateButton");
             QQuickItem* shown = nullptr;
             runUntil([&] { return (shown = w.dialog("filePickerList")) != nullptr; });
             return shown;
         }},
        {"the preset bar's Load from File…", "Live.vbus", ui::FilePickerLocation::importPreset,
         [](ChooserWorld& w) { return w.openPresetLoad(); }},
    };
    struct Path {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* folder;
    };
    // The rows: Presets, Takes, then the files the chooser lists.
    const std::vector<Path> paths{
        {"Down", {Qt::Key_Down}, "Presets"},
        {"Down, Down, Up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "Presets"},
        {"Down, Down", {Qt::Key_Down, Qt::Key_Down}, "Takes"},
    };
    // The rows drawn as the keyboard's row that Return would not open.
    const auto currentButNotSelected = [](QQuickItem* dialog) {
        QStringList names;
        firstItemWhere(dialog, [&](QQuickItem* item) {
            if (item->objectName() == "filePickerRow" && item->property("isCurrent").toBool()
                && !item->property("isSelected").toBool()) {
                names.append(item->property("fileName").toString());
            }
            return false;
        });
        return names.join(u',').toStdString();
    };
    for (const Chooser& c : choosers) {
        for (const Path& p : paths) {
            const std::string what = std::string(c.what) + ", " + p.what;
            // GIVEN the chooser open on the test's folder, whose folders Presets and Takes each
            // hold a file it chooses
            ChooserWorld w;
            QDir(w.folder.path()).mkdir(QStringLiteral("Takes"));
            for (const char* folder : {"Presets", "Takes"}) {
                const QString file = QString::fromStdString(w.path(folder)) + u'/' + QString::fromLatin1(c.file);
                if (c.location == ui::FilePickerLocation::importPreset) {
                    w.model.presetBar()->save(QUrl::fromLocalFile(file));
                } else {
                    QFile(file).open(QIODevice::WriteOnly);
                }
                ASSERT_TRUE(QFile::exists(file)) << what;
            }
            ui::RememberedFileDialogDirectory::store(w.path("Band.ptxt"), c.location, *w.defaults);
            ASSERT_NE(w.load(), nullptr) << what;
            QQuickItem* dialog = c.open(w);
            ASSERT_NE(dialog, nullptr) << what;
            ASSERT_NE(w.entry(dialog, QStringLiteral("Takes")), nullptr) << what;
            EXPECT_EQ(currentButNotSelected(dialog), "") << what;

            // WHEN the arrow keys reach the folder and Return is pressed THEN the panel shows what
            // the folder holds, and nothing is chosen
            for (const Qt::Key key : p.keys) {
                w.qml.keyClick(key);
                EXPECT_EQ(currentButNotSelected(dialog), "") << what;
            }
            w.qml.keyClick(Qt::Key_Return);
            ASSERT_NE(w.entry(dialog, QString::fromLatin1(c.file)), nullptr) << what;
            EXPECT_EQ(ChooserWorld::listed(dialog, QStringLiteral("Takes")), nullptr) << what;
            EXPECT_EQ(w.dialog("filePickerList"), dialog) << what << ": a folder is gone into, not chosen";
            EXPECT_EQ(currentButNotSelected(dialog), "") << what;

            // WHEN Down reaches its file and Return is pressed THEN that file is chosen
            w.qml.keyClick(Qt::Key_Down);
            w.qml.keyClick(Qt::Key_Return);
            runUntil([&] { return w.dialog("filePickerList") == nullptr; });
            EXPECT_EQ(w.remembered(c.location), w.path(p.folder)) << what;
        }
    }
}

} // namespace
} // namespace quenda::test
