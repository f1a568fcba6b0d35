#include "../SettingsWindowWorld.h"
#include "onboarding/tests/OnboardingTestSupport.h"
#include "support/QmlFixture.h"
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <Quenda2/signin/LinkOpener.h>

#include <vEditorEngine/document/KeyBindings.h>

#include <QCoreApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QQuickItem>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace quenda::test {
namespace {

using settingswindow::ShortcutsSettingsPaneModel;
using ui::test::QmlFixture;

const QUrl contentFile(QStringLiteral("qrc:/qt/qml/Quenda/Settings/SettingsWindowContent.qml"));

struct WindowQml : WindowWorld {
    using WindowWorld::WindowWorld;
    QmlFixture qml;
    QQuickItem* load()
    {
        qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        return qml.load(contentFile);
    }
    QQuickItem* sidebarRow(const QString& id) { return QmlFixture::findIn(qml.root(), "sidebarRow_" + id); }
    // Clicks the item of that name where the window shows it: what a change makes or shows inside
    // a layout has its place only once the window lays it out for its next frame. The Shortcuts
    // pane makes its rows anew with every change, and until then the new rows stand on one
    // another: a click lands on whichever row's key cap is on top.
    void clickShown(const QString& objectName)
    {
        ASSERT_TRUE(qml.waitForFrame());
        qml.click(QmlFixture::findIn(qml.root(), objectName));
    }
    // The Export pane shown, the name field of its first category.
    QQuickItem* firstExportNameField()
    {
        qml.click(sidebarRow("export"));
        return QmlFixture::findIn(qml.root(), "categoryNameField");
    }
};

TEST(SettingsWindowQml, theWindowOpensOnImportsAndTitlesFollowTheSidebar)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Import & Organize defaults");
    QQuickItem* exportRow = w.sidebarRow("export");
    ASSERT_NE(exportRow, nullptr);
    w.qml.click(exportRow);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Export categories");
    EXPECT_EQ(w.model.section(), "export");
}

TEST(SettingsWindowQml, clickingTheSectionATourStepAsksForMovesTheTourOnAndItsNextSectionShows)
{
    onboarding::test::TourHarness tour;
    tour.start("export-settings", 1);
    ASSERT_EQ(tour.currentID(), "eset-2");
    WindowQml w;
    w.model.setTour(tour.state.get());
    ASSERT_NE(w.load(), nullptr);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Export categories")
        << "the window opens on the step's section";

    w.qml.click(w.sidebarRow("general"));
    EXPECT_EQ(tour.currentID(), "eset-2");
    w.qml.click(w.sidebarRow("export"));
    EXPECT_EQ(tour.currentID(), "eset-3");

    tour.start("import-settings", 1);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Import & Organize defaults");
    EXPECT_TRUE(w.sidebarRow("imports")->property("selected").toBool());
}

TEST(SettingsWindowQml, aRenamedExportCategoryReachesTheStoreAndSurvivesSwitchingPanes)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* field = w.firstExportNameField();
    ASSERT_NE(field, nullptr);
    w.qml.focus(field);
    w.qml.keyClick(Qt::Key_End);
    w.qml.typeText(QStringLiteral(" Kit"));
    EXPECT_EQ(w.model.store()->exportCategories()[0].categoryName, "Drums Kit");

    w.qml.click(w.sidebarRow("general"));
    w.qml.click(w.sidebarRow("export"));
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "categoryNameField"), field);
    EXPECT_EQ(field->property("text").toString(), "Drums Kit");
}

TEST(SettingsWindowQml, anEmptiedExportCategoryNameIsStoredEmptyAndShowsItsPlaceholder)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* field = w.firstExportNameField();
    ASSERT_NE(field, nullptr);
    QQuickItem* placeholder = QmlFixture::findIn(field, "namePlaceholder");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isVisible());

    w.qml.focus(field);
    w.qml.keyClick(Qt::Key_A, Qt::ControlModifier);
    w.qml.keyClick(Qt::Key_Backspace);
    EXPECT_EQ(w.model.store()->exportCategories()[0].categoryName, "");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->property("text").toString(), "Category name");

    w.qml.typeText(QStringLiteral("B"));
    EXPECT_EQ(w.model.store()->exportCategories()[0].categoryName, "B");
    EXPECT_FALSE(placeholder->isVisible());
}

TEST(SettingsWindowQml, theRemoveButtonFollowsTheSelectionAndKeepsOneCategory)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("export"));
    QQuickItem* remove = QmlFixture::findIn(w.qml.root(), "removeCategoryButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    w.qml.click(QmlFixture::findIn(w.qml.root(), "exportCategoryRow_1"), Qt::LeftButton, QPointF(4, 4));
    EXPECT_TRUE(remove->isEnabled());
    w.qml.click(remove);
    ASSERT_EQ(w.model.store()->exportCategories().size(), 1U);
    EXPECT_FALSE(remove->isEnabled());
}

TEST(SettingsWindowQml, theTemplateRowsResetInEitherPanePutsTheShippedTemplateBack)
{
    struct Case {
        const char* section;
        const char* pane;
        const char* button;
    };
    const Case cases[] = {
        {"imports", "importSettingsPane", "importSelectTemplateButton"},
        {"export", "exportSettingsPane", "selectTemplateButton"},
    };
    const std::string name = "Band Template With A Name Far Longer Than The Row Has Any Room For";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // GIVEN a template of the user's attached, its name longer than the button
        WindowQml w;
        ASSERT_NE(w.load(), nullptr);
        w.model.store()->modifyImportDefaults([&name](ImportDefaults& d) {
            d.templateName = name;
            d.templatePath = "/templates/Band.ptxt";
        });
        w.qml.click(w.sidebarRow(QString::fromLatin1(c.section)));
        QQuickItem* pane = QmlFixture::findIn(w.qml.root(), QString::fromLatin1(c.pane));
        ASSERT_NE(pane, nullptr);
        QQuickItem* button = QmlFixture::findIn(pane, QString::fromLatin1(c.button));
        QQuickItem* reset = QmlFixture::findIn(pane, "templateResetButton");
        ASSERT_NE(button, nullptr);
        ASSERT_NE(reset, nullptr);

        // THEN the button names it on one line, shortened, and the reset stands beside it
        EXPECT_EQ(button->property("text").toString().toStdString(), name);
        QQuickItem* label = QmlFixture::findIn(button, "templateNameLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->property("truncated").toBool());
        EXPECT_TRUE(reset->isVisible());

        // WHEN the reset is clicked THEN the shipped template and categories are back and the
        // reset goes
        ASSERT_TRUE(w.qml.waitForFrame());
        w.qml.click(reset);
        const ImportDefaults shipped = w.model.store()->shippedDefaults();
        EXPECT_EQ(w.model.store()->importDefaults().templateName, shipped.templateName);
        EXPECT_EQ(w.model.store()->importDefaults().categories, shipped.categories);
        EXPECT_FALSE(reset->isVisible());
    }
}

// The item of that name in the window, a shown popup's too; null when none.
QQuickItem* inWindow(QmlFixture& qml, const QString& name)
{
    return QmlFixture::findIn(qml.window()->contentItem(), name);
}

// Whether the window shows the item of that name now, in a popup or not.
bool windowShows(QmlFixture& qml, const QString& name)
{
    QQuickItem* item = inWindow(qml, name);
    return item != nullptr && item->isVisible();
}

TEST(SettingsWindowQml, theExportTablesMenuAddsOnEmptySpaceAndRemovesTheClickedRowOrNothingFromTheLastOne)
{
    // GIVEN the Export pane with the categories Drums and Bass
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("export"));
    QQuickItem* list = QmlFixture::findIn(w.qml.root(), "exportCategoryList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(w.qml.waitForFrame());

    // WHEN the space under the rows is right-clicked THEN only "Add Category" is offered, and it
    // appends "New category" at the end
    w.qml.click(list, Qt::RightButton, QPointF(20, list->height() - 10));
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return windowShows(w.qml, "exportAddCategoryItem"); }));
    EXPECT_FALSE(windowShows(w.qml, "exportRemoveCategoryItem"));
    QQuickItem* add = inWindow(w.qml, "exportAddCategoryItem");
    ASSERT_NE(add, nullptr);
    w.qml.click(add);
    const auto& categories = w.model.store()->exportCategories();
    ASSERT_EQ(categories.size(), 3U);
    EXPECT_EQ(categories.back().categoryName, "New category");
    EXPECT_TRUE(QmlFixture::waitUntil([&] { return !windowShows(w.qml, "exportAddCategoryItem"); }));

    // WHEN a row is right-clicked THEN its menu alone offers "Remove Category", which removes it
    ASSERT_TRUE(w.qml.waitForFrame());
    w.qml.click(QmlFixture::findIn(w.qml.root(), "exportCategoryRow_0"), Qt::RightButton, QPointF(4, 4));
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return windowShows(w.qml, "exportRemoveCategoryItem"); }));
    EXPECT_FALSE(windowShows(w.qml, "exportAddCategoryItem"));
    QQuickItem* remove = inWindow(w.qml, "exportRemoveCategoryItem");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    w.qml.click(remove);
    ASSERT_EQ(categories.size(), 2U);
    EXPECT_EQ(categories.front().categoryName, "Bass");

    // GIVEN a single category WHEN its row is right-clicked THEN "Remove Category" is disabled
    w.model.store()->removeExportCategories({categories.back().id});
    ASSERT_EQ(categories.size(), 1U);
    ASSERT_TRUE(w.qml.waitForFrame());
    EXPECT_TRUE(QmlFixture::waitUntil([&] { return !windowShows(w.qml, "exportRemoveCategoryItem"); }));
    w.qml.click(QmlFixture::findIn(w.qml.root(), "exportCategoryRow_0"), Qt::RightButton, QPointF(4, 4));
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return windowShows(w.qml, "exportRemoveCategoryItem"); }));
    remove = inWindow(w.qml, "exportRemoveCategoryItem");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
}

TEST(SettingsWindowQml, deleteOrBackspaceRemovesTheSelectedRowsOfEitherTableButNeverTheLastOne)
{
    struct Case {
        const char* section;
        const char* rowPrefix;
        const char* nameField;
        Qt::Key key;
    };
    const Case cases[] = {
        {"imports", "importCategoryRow_", "importCategoryNameField", Qt::Key_Delete},
        {"imports", "importCategoryRow_", "importCategoryNameField", Qt::Key_Backspace},
        {"export", "exportCategoryRow_", "categoryNameField", Qt::Key_Delete},
        {"export", "exportCategoryRow_", "categoryNameField", Qt::Key_Backspace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.key == Qt::Key_Delete ? " Delete" : " Backspace"));
        // GIVEN three categories in the section's table
        WindowQml w;
        SettingsStore& store = *w.model.store();
        const bool imports = std::string(c.section) == "imports";
        const auto names = [&] {
            std::vector<std::string> out;
            if (imports) {
                for (const auto& category : store.importDefaults().categories) {
                    out.push_back(category.name);
                }
            } else {
                for (const auto& category : store.exportCategories()) {
                    out.push_back(category.categoryName);
                }
            }
            return out;
        };
        if (imports) {
            store.modifyImportDefaults([](ImportDefaults& d) {
                d.categories.resize(3);
                const char* named[] = {"Drums", "Bass", "Keys"};
                for (std::size_t i = 0; i < 3; ++i) {
                    d.categories[i].id = named[i];
                    d.categories[i].name = named[i];
                }
            });
        } else {
            store.setExportCategories({exportCategoryNamed("drums", "Drums"), exportCategoryNamed("bass", "Bass"),
                                       exportCategoryNamed("keys", "Keys")});
        }
        ASSERT_NE(w.load(), nullptr);
        w.qml.click(w.sidebarRow(QString::fromLatin1(c.section)));
        ASSERT_TRUE(w.qml.waitForFrame());
        const auto row = [&](int index) {
            return QmlFixture::findIn(w.qml.root(), QString::fromLatin1(c.rowPrefix) + QString::number(index));
        };

        // WHEN the key is pressed in a row's name field THEN it edits the name, no row goes
        QQuickItem* name = QmlFixture::findIn(row(0), QString::fromLatin1(c.nameField));
        ASSERT_NE(name, nullptr);
        w.qml.click(name);
        w.qml.keyClick(Qt::Key_End);
        w.qml.keyClick(Qt::Key_Backspace);
        EXPECT_EQ(names(), (std::vector<std::string>{"Drum", "Bass", "Keys"}));

        // WHEN the second row is clicked and the key pressed THEN that category goes
        w.qml.click(row(1), Qt::LeftButton, QPointF(4, 4));
        w.qml.keyClick(c.key);
        EXPECT_EQ(names(), (std::vector<std::string>{"Drum", "Keys"}));

        // WHEN every row is selected and the key pressed THEN nothing goes
        ASSERT_TRUE(w.qml.waitForFrame());
        w.qml.click(row(0), Qt::LeftButton, QPointF(4, 4));
        w.qml.click(row(1), Qt::LeftButton, QPointF(4, 4));
        w.qml.keyClick(c.key);
        EXPECT_EQ(names(), (std::vector<std::string>{"Drum", "Keys"}));

        // WHEN one of them is unselected and the key pressed THEN the other one goes
        w.qml.click(row(0), Qt::LeftButton, QPointF(4, 4));
        w.qml.keyClick(c.key);
        EXPECT_EQ(names(), (std::vector<std::string>{"Drum"}));
    }
}

// How many rows of the export table the window has made.
int madeExportRows(QQuickItem* item)
{
    int made = item->objectName().startsWith(QStringLiteral("exportCategoryRow_")) ? 1 : 0;
    for (QQuickItem* child : item->childItems()) {
        made += madeExportRows(child);
    }
    return made;
}

TEST(SettingsWindowQml, aLongExportTableMakesOnlyTheRowsThePaneShowsAndTheWheelScrollsIt)
{
    // GIVEN 200 export categories on the Export pane
    WindowQml w;
    std::vector<ExportCategory> categories(200);
    for (std::size_t i = 0; i < categories.size(); ++i) {
        categories[i].categoryName = "Stem " + std::to_string(i);
    }
    w.model.store()->setExportCategories(categories);
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("export"));
    QQuickItem* content = w.qml.window()->contentItem();
    QQuickItem* pane = QmlFixture::findIn(content, "exportSettingsPane");
    ASSERT_NE(pane, nullptr);
    auto* flick = pane->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(flick, nullptr);
    runUntil([&] { return flick->property("contentHeight").toDouble() > flick->height() + 200 * 30.0; });

    // THEN only the rows it shows are made
    runUntil([&] { return QmlFixture::findIn(content, "exportCategoryRow_0") != nullptr; });
    EXPECT_LT(madeExportRows(content), 40);

    // WHEN the wheel turns down over a row THEN the pane scrolls
    QQuickItem* row = QmlFixture::findIn(content, "exportCategoryRow_0");
    ASSERT_NE(row, nullptr);
    flick->setProperty("contentY", row->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF()).y());
    QCoreApplication::processEvents();
    const double before = flick->property("contentY").toDouble();
    row = QmlFixture::findIn(content, "exportCategoryRow_3");
    ASSERT_NE(row, nullptr);
    w.qml.wheel(row, -120, QPointF(row->width() - 2, row->height() / 2));
    runUntil([&] { return flick->property("contentY").toDouble() > before + 10; });
    EXPECT_GT(flick->property("contentY").toDouble(), before + 10);

    // WHEN the pane is scrolled to its end THEN the last row is made, still not all of them
    flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
    runUntil([&] { return QmlFixture::findIn(content, "exportCategoryRow_199") != nullptr; });
    EXPECT_NE(QmlFixture::findIn(content, "exportCategoryRow_199"), nullptr);
    EXPECT_LT(madeExportRows(content), 40);
}

TEST(SettingsWindowQml, logOutInAccountAsksForTheMainWindow)
{
    WindowQml w;
    w.auth.addAccount("me@example.com", "secret1");
    runTask(w.auth.signIn("me@example.com", "secret1"));
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("account"));
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "accountEmail")->property("text").toString(), "me@example.com");
    QSignalSpy main(&w.model, &SettingsWindowModel::mainWindowRequested);
    w.qml.click(QmlFixture::findIn(w.qml.root(), "logOutButton"));
    w.session.time.runUntilIdle();
    EXPECT_EQ(main.count(), 1);
}

TEST(SettingsWindowQml, aGlobalShortcutIsRecordedFromTheNextKeyPressInThisWindow)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("shortcuts"));
    ASSERT_NE(QmlFixture::findIn(w.qml.root(), "keyCap_soloSelection"), nullptr);
    const auto capText = [&] { return w.model.shortcutsPane()->globalRows()[0].toMap()["keyText"].toString(); };
    const auto message = [&] { return w.model.shortcutsPane()->globalRows()[0].toMap()["message"].toString(); };
    EXPECT_EQ(capText(), "Ctrl+Alt+C");
    // The pane names the keys as this desktop does and asks for no permission the desktop lacks.
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "keyCap_soloSelection")->property("keyText").toString(), "Ctrl+Alt+C");
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "globalShortcutsFootnote")->property("text").toString(),
              "These work while Pro Tools is in front. They don't need any extra permission.");

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* keyText; // after the press
        const char* message; // while still recording; empty: the recording ended
    };
    const std::vector<Case> cases{
        {"Shift alone is no global shortcut", Qt::Key_K, Qt::ShiftModifier, "Press keys…",
         "A global shortcut needs at least Ctrl, Alt or Super — otherwise it would swallow that key "
         "everywhere on your computer."},
        {"another action's combination is refused", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, "Press keys…",
         "Ctrl+Alt+V is already used by “Print selection as individual tracks”."},
        {"Escape keeps the shortcut", Qt::Key_Escape, Qt::NoModifier, "Ctrl+Alt+C", ""},
        {"a free combination is taken", Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier, "Ctrl+Super+K", ""},
        {"Delete removes it", Qt::Key_Backspace, Qt::NoModifier, "None", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!w.model.shortcutsPane()->recordingGlobal()) {
            w.clickShown("keyCap_soloSelection");
        }
        EXPECT_EQ(capText(), "Press keys…");
        EXPECT_EQ(w.suspensions.back(), true);
        w.qml.keyClick(c.key, c.modifiers);
        EXPECT_EQ(capText(), QString::fromUtf8(c.keyText));
        EXPECT_EQ(message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(w.suspensions.back(), false);
    EXPECT_EQ(w.defaults->string("Quenda2.settings.printShortcuts").value_or("").find("soloSelection"),
              std::string::npos);
    EXPECT_TRUE(w.model.shortcutsPane()->showsRestoreDefaults());
}

TEST(SettingsWindowQml, keysOfAnotherWindowAreNotRecorded)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("shortcuts"));
    w.clickShown("keyCap_fullMix");
    QWindow other;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("j"));
    QCoreApplication::sendEvent(&other, &press);
    EXPECT_TRUE(w.model.shortcutsPane()->recordingGlobal().has_value());
    w.qml.click(w.sidebarRow("general"));
    EXPECT_FALSE(w.model.shortcutsPane()->recordingGlobal().has_value());
    EXPECT_EQ(w.suspensions, (std::vector<bool>{true, false}));
}

TEST(SettingsWindowQml, anEditorShortcutIsRecordedFromTheNextKeyAndResetAllClearsTheOverrides)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("shortcuts"));
    ShortcutsSettingsPaneModel& pane = *w.model.shortcutsPane();
    const auto row = [&](const QString& action) {
        for (const QVariant& section : pane.editorSections()) {
            for (const QVariant& entry : section.toMap()["rows"].toList()) {
                if (entry.toMap()["action"].toString() == action) {
                    return entry.toMap();
                }
            }
        }
        return QVariantMap();
    };
    const QString defaultText = row("goToEnd")["keyText"].toString();
    ASSERT_FALSE(defaultText.isEmpty());
    QQuickItem* resetAll = w.qml.find("resetAllShortcuts");
    ASSERT_NE(resetAll, nullptr);
    EXPECT_FALSE(resetAll->isVisible());

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString keyText; // after the press
        bool recording;  // still recording after it
    };
    const std::vector<Case> cases{
        {"Shift alone waits for the key", Qt::Key_Shift, Qt::ShiftModifier, "Press keys…", true},
        {"a key with Shift is taken", Qt::Key_K, Qt::ShiftModifier,
         QString::fromStdString(ve::KeyShortcut(U'k', ve::eventModifiers::shift).displayString()), false},
        {"Escape keeps the shortcut", Qt::Key_Escape, Qt::NoModifier,
         QString::fromStdString(ve::KeyShortcut(U'k', ve::eventModifiers::shift).displayString()), false},
        // Backspace now reaches this action first, and the free Delete key with it.
        {"Backspace is a key like the others", Qt::Key_Backspace, Qt::NoModifier, "Backspace or Delete", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!pane.recordingEditor()) {
            w.clickShown("editorKeyCap_goToEnd");
        }
        EXPECT_EQ(row("goToEnd")["keyText"].toString(), "Press keys…");
        w.qml.keyClick(c.key, c.modifiers);
        EXPECT_EQ(row("goToEnd")["keyText"].toString(), c.keyText);
        EXPECT_EQ(pane.recordingEditor().has_value(), c.recording);
    }
    EXPECT_TRUE(row("goToEnd")["showsReset"].toBool());
    EXPECT_TRUE(resetAll->isVisible());
    // No print shortcut was suspended for an editor key.
    EXPECT_TRUE(w.suspensions.empty());

    w.clickShown("resetAllShortcuts");
    EXPECT_EQ(row("goToEnd")["keyText"].toString(), defaultText);
    EXPECT_FALSE(row("goToEnd")["showsReset"].toBool());
    EXPECT_FALSE(resetAll->isVisible());
    EXPECT_EQ(w.defaults->string("Quenda2.settings.editorKeyBindings").value_or("x"), "");
}

TEST(SettingsWindowQml, anEditorShortcutEqualToItsDefaultStillCountsAsTheUsersOwn)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("shortcuts"));
    ShortcutsSettingsPaneModel& pane = *w.model.shortcutsPane();
    // Play / Pause answers Space by default.
    w.clickShown("editorKeyCap_playPause");
    w.qml.keyClick(Qt::Key_Space);
    EXPECT_TRUE(pane.showsResetAllEditorShortcuts());
    EXPECT_TRUE(QmlFixture::findIn(w.qml.root(), "resetEditorShortcut_playPause")->isVisible());
    w.clickShown("resetEditorShortcut_playPause");
    EXPECT_FALSE(pane.showsResetAllEditorShortcuts());
}

// The save panels of the preset bar and the General pane, driven as a user does: they open in the
// folder used last with the proposed name, a typed name is kept while the panel moves to another
// folder, Return saves there and Escape cancels.
struct SavePanelQml : WindowQml {
    QTemporaryDir folder;

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QQuickItem* shown(const char* name) const
    {
        QQuickItem* item = nullptr;
        QmlFixture::waitUntil([&] {
            item = QmlFixture::findIn(qml.window()->contentItem(), QString::fromLatin1(name));
            return item != nullptr && item->isVisible();
        });
        return item;
    }
    bool panelGone() const
    {
        return QmlFixture::waitUntil(
            [&] { return QmlFixture::findIn(qml.window()->contentItem(), QStringLiteral("savePanelName")) == nullptr; });
    }
    // The folder the open panel shows: the last crumb of its path bar.
    QString panelFolder() const
    {
        QQuickItem* crumbs = shown("savePanelCrumbs");
        return crumbs != nullptr ? crumbs->property("model").toList().constLast().toMap().value("path").toString() : QString();
    }
    QQuickItem* openPresetSavePanel()
    {
        qml.click(qml.find(QStringLiteral("presetMenuButton")));
        QQuickItem* item = shown("presetSaveItem");
        if (item == nullptr) {
            return nullptr;
        }
        qml.click(item);
        return shown("savePanelName");
    }
    void replaceName(QQuickItem* field, const QString& name)
    {
        qml.click(field);
        qml.keyClick(Qt::Key_A, Qt::ControlModifier);
        qml.typeText(name);
    }
};

TEST(SettingsWindowQml, aPresetSavedUnderATypedNameInAnotherFolderIsWrittenThere)
{
    // GIVEN presets last saved in Sets, inside the test's folder
    SavePanelQml w;
    QDir(w.folder.path()).mkdir(QStringLiteral("Sets"));
    ui::RememberedFileDialogDirectory::store(std::filesystem::path(w.path("Sets/Old.vbus").toStdString()),
                                             ui::FilePickerLocation::importPreset, *w.defaults);
    ASSERT_NE(w.load(), nullptr);

    // WHEN Save to File… is chosen THEN the panel opens there with the default name under Save
    QQuickItem* name = w.openPresetSavePanel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), "Quenda Preset.vbus");
    EXPECT_EQ(w.panelFolder(), QDir(w.path("Sets")).absolutePath());
    EXPECT_EQ(w.shown("savePanelSaveButton")->property("text").toString(), "Save");
    EXPECT_TRUE(w.shown("savePanelSaveButton")->isEnabled());

    // WHEN a name is typed and the panel goes up a folder THEN the name stays
    w.replaceName(name, QStringLiteral("Live Set"));
    w.qml.click(w.shown("savePanelUpButton"));
    EXPECT_EQ(w.panelFolder(), QDir(w.folder.path()).absolutePath());
    EXPECT_EQ(name->property("text").toString(), "Live Set");

    // WHEN Return is pressed in the name field THEN the preset is written there and the panel closes
    w.qml.focus(name);
    w.qml.keyClick(Qt::Key_Return);
    ASSERT_TRUE(w.panelGone());
    EXPECT_TRUE(QFile::exists(w.path("Live Set.vbus")));
    EXPECT_TRUE(w.model.presetBar()->message().isEmpty());

    // WHEN the panel opens again THEN it is in that folder, and Escape writes nothing
    name = w.openPresetSavePanel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(w.panelFolder(), QDir(w.folder.path()).absolutePath());
    w.replaceName(name, QStringLiteral("Cancelled"));
    w.qml.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(w.panelGone());
    EXPECT_FALSE(QFile::exists(w.path("Cancelled.vbus")));
}

TEST(SettingsWindowQml, theDebugLogsAreExportedUnderTheNameTypedInThePanel)
{
    SavePanelQml w;
    ui::RememberedFileDialogDirectory::store(std::filesystem::path(w.path("old.zip").toStdString()),
                                             ui::FilePickerLocation::logsArchive, *w.defaults);
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("general"));
    w.clickShown(QStringLiteral("exportLogsButton"));
    QQuickItem* name = w.shown("savePanelName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), w.model.generalPane()->proposedLogsArchiveName());
    EXPECT_EQ(w.panelFolder(), QDir(w.folder.path()).absolutePath());
    EXPECT_EQ(w.shown("savePanelSaveButton")->property("text").toString(), "Export");

    w.replaceName(name, QStringLiteral("quenda-logs"));
    w.qml.keyClick(Qt::Key_Return);
    ASSERT_TRUE(w.panelGone());
    w.session.time.runUntilIdle();
    EXPECT_EQ(w.logs.exported, std::vector<std::filesystem::path>{w.path("quenda-logs.zip").toStdString()});
    EXPECT_FALSE(w.qml.find(QStringLiteral("logExportFailure"))->isVisible());
}

// The save panel over the gallery's made-up folders, as each of its gallery states shows it.
TEST(SettingsWindowQml, theSavePanelDrawsTheFolderAndTheStateItsModelIsIn)
{
    struct Case {
        const char* fixture;
        int rows;
        const char* name;
        const char* acceptText;
        const char* emptyText;
        const char* question;
    };
    const std::vector<Case> cases{
        {"SettingsSavePanel-folderWithPresets", 5, "Quenda Preset.vbus", "Save", "", ""},
        {"SettingsSavePanel-replaceQuestion", 5, "Band", "Save", "", "“Band.vbus” already exists. Do you want to replace it?"},
        {"SettingsSavePanel-unreadableFolder", 0, "Quenda Preset.vbus", "Save", "This folder can't be read.", ""},
        {"SettingsSavePanel-logsExport", 3, "Quenda-logs-2026-12-31.zip", "Export", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        QmlFixture qml;
        ASSERT_NE(qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/%1.qml").arg(c.fixture))),
                  nullptr);
        const auto shown = [&](const char* objectName) {
            QQuickItem* item = nullptr;
            QmlFixture::waitUntil([&] {
                item = QmlFixture::findIn(qml.window()->contentItem(), QString::fromLatin1(objectName));
                return item != nullptr && item->isVisible();
            });
            return item;
        };
        QQuickItem* list = shown("savePanelList");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->property("count").toInt(), c.rows);
        EXPECT_EQ(shown("savePanelName")->property("text").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(shown("savePanelSaveButton")->property("text").toString(), c.acceptText);
        QQuickItem* empty = QmlFixture::findIn(qml.window()->contentItem(), QStringLiteral("savePanelEmptyText"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->isVisible(), *c.emptyText != '\0');
        EXPECT_EQ(empty->property("text").toString(), c.emptyText);
        if (*c.question != '\0') {
            EXPECT_TRUE(qml.waitForPopupText(QString::fromUtf8(c.question)));
        }
    }
}

TEST(SettingsWindowQml, aRefusedWriteShowsOverThePanesUntilTryAgainWritesIt)
{
    // GIVEN the window over a settings folder that refuses writes
    UnwritableSettingsWorld w;
    QmlFixture qml;
    qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&w.window.model)}});
    ASSERT_NE(qml.load(contentFile), nullptr);
    QQuickItem* banner = qml.find(QStringLiteral("settingsSaveFailure"));
    QQuickItem* caption = qml.find(QStringLiteral("presetCaption"));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(caption->property("text").toString().contains(QStringLiteral("Your settings save themselves.")));
    w.diskError = std::make_error_code(std::errc::permission_denied);

    // WHEN an edit is written
    w.window.model.store()->setExportCategorySourceMode(ExportCategorySourceMode::folders);

    // THEN the banner gives the window's sentence and the preset bar no longer claims the settings are saved
    EXPECT_TRUE(banner->isVisible());
    QQuickItem* line = QmlFixture::findIn(banner, QStringLiteral("bannerMessage"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("message").toString(), w.window.model.saveStatus()->message());
    EXPECT_TRUE(caption->property("text").toString().contains(QStringLiteral("Your settings aren’t saved right now.")));

    // WHEN the folder takes writes again and Try Again is pressed
    w.diskError = {};
    QQuickItem* tryAgain = QmlFixture::findIn(banner, QStringLiteral("bannerAction"));
    ASSERT_NE(tryAgain, nullptr);
    EXPECT_EQ(tryAgain->property("text").toString(), "Try Again");
    qml.click(tryAgain);

    // THEN the edit is on disk and the window is as before
    EXPECT_EQ(sk::UserDefaults::open(UnwritableSettingsWorld::domain, w.folder.path())
                  ->string(std::string(SettingsManager::exportCategorySourceModeKey)),
              "folders");
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(caption->property("text").toString().contains(QStringLiteral("Your settings save themselves.")));
}

TEST(SettingsWindowQml, aboutLinksOpenTheirAddressesAndAnInvalidOneIsLeftOut)
{
    {
        WindowQml w;
        ASSERT_NE(w.load(), nullptr);
        w.qml.click(w.sidebarRow("about"));
        w.qml.click(QmlFixture::findIn(w.qml.root(), "websiteLink"));
        w.qml.click(QmlFixture::findIn(w.qml.root(), "manualLink"));
        EXPECT_EQ(w.links.opened,
                  (std::vector<QUrl>{QUrl("https://quenda.example/"), QUrl("http://127.0.0.1:9/docs/")}));
    }
    WindowQml w([](SettingsWindowServices& services) { services.websiteAddress = QUrl(); });
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("about"));
    EXPECT_FALSE(QmlFixture::findIn(w.qml.root(), "websiteLink")->isVisible());
    EXPECT_TRUE(QmlFixture::findIn(w.qml.root(), "manualLink")->isVisible());
}

TEST(SettingsWindowQml, thePresetBarStandsAtTheBottomWhenTheWindowIsSizedAfterItsContent)
{
    // As in the settings window: the content fills a window that takes its size once shown.
    WindowQml w;
    w.qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&w.model)}});
    QQuickItem* root = w.qml.loadInline("import QtQuick\nimport Quenda.Settings\n"
                                        "Item {\n  required property SettingsWindowModel model\n"
                                        "  width: 0; height: 0\n"
                                        "  SettingsWindowContent { anchors.fill: parent; model: parent.model }\n}\n");
    ASSERT_NE(root, nullptr);
    root->setSize(QSizeF(880, 620));
    QQuickItem* bar = QmlFixture::findIn(root, "presetBarLoader");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    w.qml.grab();
    EXPECT_GT(bar->height(), 0);
    EXPECT_DOUBLE_EQ(bar->mapToItem(root, QPointF(0, 0)).y() + bar->height(), 620);
}

TEST(SettingsWindowQml, escapeClosesTheWindowUnlessSomethingInsideTakesItFirst)
{
    struct Case {
        const char* name;
        // What the user did before pressing Escape.
        std::function<void(WindowQml&)> before;
        bool closes;
    };
    const std::vector<Case> cases{
        {"nothing chosen yet", [](WindowQml&) {}, true},
        {"a sidebar row clicked", [](WindowQml& w) { w.qml.click(w.sidebarRow("general")); }, true},
        {"a pop-up list open",
         [](WindowQml& w) {
             w.qml.click(w.sidebarRow("visualizer"));
             w.clickShown("previewOutputPicker");
             ASSERT_TRUE(QmlFixture::waitUntil([&] {
                 auto* list = QmlFixture::findIn(w.qml.window()->contentItem(), "settingsChoice0");
                 return list != nullptr && list->isVisible();
             }));
         },
         false},
        {"an editor shortcut being recorded",
         [](WindowQml& w) {
             w.qml.click(w.sidebarRow("shortcuts"));
             w.clickShown("editorKeyCap_goToEnd");
             ASSERT_TRUE(w.model.shortcutsPane()->recordingEditor().has_value());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowQml w;
        ASSERT_NE(w.load(), nullptr);
        c.before(w);
        QSignalSpy closes(&w.model, &SettingsWindowModel::closeRequested);
        w.qml.keyClick(Qt::Key_Escape);
        EXPECT_EQ(closes.count(), c.closes ? 1 : 0);
        if (!c.closes) {
            // What took the first Escape is gone now: the next one closes the window.
            EXPECT_FALSE(w.model.shortcutsPane()->recordingEditor().has_value());
            w.qml.keyClick(Qt::Key_Escape);
            EXPECT_EQ(closes.count(), 1);
        }
    }
}

// WCAG's relative luminance and contrast ratio, for telling a readable entry from an unreadable one.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` drawn over the opaque `below`.
QColor over(const QColor& top, const QColor& below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

TEST(SettingsWindowQml, thePreviewOutputListReadsInEveryStateOfItsEntries)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("visualizer"));
    w.clickShown("previewOutputPicker");
    QQuickItem* overlay = w.qml.window()->contentItem();
    ASSERT_TRUE(QmlFixture::waitUntil([&] {
        auto* entry = QmlFixture::findIn(overlay, "settingsChoice0");
        return entry != nullptr && entry->isVisible();
    }));
    auto* ground = QmlFixture::findIn(overlay, "settingsChoiceGround");
    ASSERT_NE(ground, nullptr);
    const QColor listColor = ground->property("color").value<QColor>();
    const auto readable = [&](int index) {
        auto* entry = QmlFixture::findIn(overlay, "settingsChoice" + QString::number(index));
        if (entry == nullptr) {
            return ::testing::AssertionFailure() << "no entry " << index;
        }
        auto* text = entry->property("contentItem").value<QQuickItem*>();
        auto* bar = QmlFixture::findIn(entry, "settingsChoiceBar");
        const QColor ground = over(bar->property("color").value<QColor>(), listColor);
        const double ratio = contrast(text->property("color").value<QColor>(), ground);
        if (ratio < 4.5) {
            return ::testing::AssertionFailure() << "entry " << index << " contrast " << ratio;
        }
        return ::testing::AssertionSuccess();
    };
    // Every entry as the arrow keys move the highlight over the list: highlighted, the current
    // one among them, and the others beside it.
    const int count = w.model.visualizerPane()->outputs().size();
    ASSERT_GE(count, 2);
    for (int step = 0; step < count; ++step) {
        SCOPED_TRACE(step);
        for (int index = 0; index < count; ++index) {
            EXPECT_TRUE(readable(index));
        }
        w.qml.keyClick(Qt::Key_Down);
    }
    EXPECT_TRUE(QmlFixture::findIn(overlay, "settingsChoice" + QString::number(count - 1))->property("highlighted").toBool());
}

TEST(SettingsWindowQml, everyMenuOfTheWindowHidesWhatIsUnderItAndItsEntriesReadOnItsGround)
{
    // The style's own menu is see-through in this window, and its entries' text dark on the
    // dark ground: each menu of the panes is opened as a person opens it.
    struct Case {
        const char* pane;  // sidebar row
        const char* under; // the item right-clicked, or the button clicked
        bool emptySpace;   // right-clicked below its rows
        const char* entry; // an entry the menu shows
    };
    const std::vector<Case> cases{
        {"imports", "importCategoryRow_1", false, "moveUpItem"},
        {"export", "exportCategoryRow_0", false, "exportRemoveCategoryItem"},
        {"export", "exportCategoryList", true, "exportAddCategoryItem"},
        {"imports", "presetMenuButton", false, "presetLoadItem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        WindowQml w;
        ASSERT_NE(w.load(), nullptr);
        w.qml.click(w.sidebarRow(c.pane));
        ASSERT_TRUE(w.qml.waitForFrame());
        QQuickItem* under = QmlFixture::findIn(w.qml.root(), c.under);
        ASSERT_NE(under, nullptr);
        if (QString(c.under) == "presetMenuButton") {
            w.qml.click(under);
        } else {
            w.qml.click(under, Qt::RightButton,
                        c.emptySpace ? QPointF(20, under->height() - 10) : QPointF(4, 4));
        }
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return windowShows(w.qml, c.entry); }));
        QQuickItem* entry = inWindow(w.qml, c.entry);
        ASSERT_NE(entry, nullptr);
        auto* menu = entry->property("menu").value<QObject*>();
        ASSERT_NE(menu, nullptr);
        // The window's own menu (SettingsMenu.qml) and entry (SettingsMenuItem.qml), not the style's.
        EXPECT_TRUE(QByteArray(menu->metaObject()->className()).startsWith("SettingsMenu_QMLTYPE"))
            << menu->metaObject()->className();
        EXPECT_TRUE(QByteArray(entry->metaObject()->className()).startsWith("SettingsMenuItem_QMLTYPE"))
            << entry->metaObject()->className();
        auto* ground = menu->property("background").value<QQuickItem*>();
        ASSERT_NE(ground, nullptr);
        const QColor groundColour = ground->property("color").value<QColor>();
        EXPECT_EQ(groundColour.alpha(), 255);
        auto* text = entry->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(text, nullptr);
        const QColor textColour = text->property("color").value<QColor>();
        EXPECT_GE(contrast(textColour, groundColour), 4.5)
            << textColour.name().toStdString() << " on " << groundColour.name().toStdString();
    }
}

} // namespace
} // namespace quenda::test
