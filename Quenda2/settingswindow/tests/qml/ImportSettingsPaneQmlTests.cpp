#include "../SettingsWindowWorld.h"
#include "support/QmlFixture.h"
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <QAccessible>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <set>
#include <fstream>

namespace quenda::test {
namespace {

using ui::test::QmlFixture;

const QUrl importsWindowContentFile(QStringLiteral("qrc:/qt/qml/Quenda/Settings/SettingsWindowContent.qml"));

struct PaneQml : WindowWorld {
    QmlFixture qml;
    QQuickItem* load()
    {
        qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        return qml.load(importsWindowContentFile);
    }
    QQuickItem* item(const QString& name)
    {
        QCoreApplication::processEvents();
        return QmlFixture::findIn(qml.window()->contentItem(), name);
    }
    SettingsStore& store() { return *model.store(); }
    // "Category 0" to "Category <count - 1>", in that order.
    void numberCategories(int count)
    {
        store().modifyImportDefaults([count](ImportDefaults& d) {
            d.categories.clear();
            for (int i = 0; i < count; ++i) {
                ImportCategoryDefault category;
                category.name = "Category " + std::to_string(i);
                d.categories.push_back(category);
            }
        });
    }
    // The pane's scrolling view, once its content is taller than it by the table's rows.
    QQuickItem* scrollingView()
    {
        QQuickItem* pane = item(QStringLiteral("importSettingsPane"));
        auto* flick = pane == nullptr ? nullptr : pane->property("contentItem").value<QQuickItem*>();
        if (flick != nullptr) {
            const auto rows = static_cast<double>(store().importDefaults().categories.size());
            runUntil([&] { return flick->property("contentHeight").toDouble() > flick->height() + rows * 30.0; });
        }
        return flick;
    }
    // Scrolls the pane until the table's last row stands at its bottom edge.
    void scrollToTheTablesEnd(QQuickItem* flick)
    {
        QQuickItem* list = item(QStringLiteral("importCategoryList"));
        ASSERT_NE(list, nullptr);
        auto* scrolled = flick->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(scrolled, nullptr);
        const qreal tableEnd = list->mapToItem(scrolled, QPointF(0, list->height())).y();
        flick->setProperty("contentY", tableEnd - flick->height());
    }
};

TEST(ImportSettingsPaneQml, eachModeShowsItsSectionsAndTheTableFollows)
{
    PaneQml w;
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* presets = w.item("trackPresetsSection");
    QQuickItem* move = w.item("moveIntoFoldersRow");
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(presets->isVisible());
    EXPECT_TRUE(move->isVisible());
    ASSERT_NE(w.item("importRoutePicker"), nullptr);

    w.store().modifyImportDefaults([](ImportDefaults& d) { d.mode = ImportMode::trackPreset; });
    EXPECT_TRUE(presets->isVisible());
    EXPECT_FALSE(move->isVisible());
    EXPECT_NE(w.item("importTrackPresetPicker"), nullptr);
    EXPECT_FALSE(w.item("importCategorySwatch")->isVisible());

    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.mode = ImportMode::matchTemplate;
        d.templateSourcePath.reset();
    });
    EXPECT_FALSE(presets->isVisible());
    EXPECT_NE(w.item("importTemplateTrackPicker"), nullptr);
    QQuickItem* warning = w.item("matchTemplateWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
}

// The rows of the category table the window has made, by their objectName's index.
// The table's rows made at this instant, by their index.
std::map<int, QQuickItem*> madeRowItems(QQuickItem* scope)
{
    std::map<int, QQuickItem*> made;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        const QString prefix = QStringLiteral("importCategoryRow_");
        if (item->objectName().startsWith(prefix)) {
            made.emplace(item->objectName().mid(prefix.size()).toInt(), item);
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(scope);
    return made;
}

std::set<int> madeRows(QQuickItem* scope)
{
    std::set<int> made;
    for (const auto& row : madeRowItems(scope)) {
        made.insert(row.first);
    }
    return made;
}

TEST(ImportSettingsPaneQml, aLongTableMakesOnlyTheRowsThePaneShowsAndTheRestAsItScrolls)
{
    // GIVEN 200 import categories
    PaneQml w;
    w.numberCategories(200);
    ASSERT_NE(w.load(), nullptr);
    QCoreApplication::processEvents();

    // WHEN the pane is shown THEN the rows it shows are made, far fewer than 200
    QQuickItem* content = w.qml.window()->contentItem();
    runUntil([&] { return !madeRows(content).empty(); });
    const std::set<int> first = madeRows(content);
    EXPECT_EQ(*first.begin(), 0);
    EXPECT_LT(first.size(), 40U);

    // WHEN the pane is scrolled to the table's end THEN the last rows are made
    // The pane scrolls: its content is taller than it.
    QQuickItem* flick = w.scrollingView();
    ASSERT_NE(flick, nullptr);
    w.scrollToTheTablesEnd(flick);
    runUntil([&] { return madeRows(content).count(199) == 1; });
    const std::set<int> last = madeRows(content);
    EXPECT_LT(last.size(), 40U);
}

TEST(ImportSettingsPaneQml, aRowThatLeavesAndComesBackShowsItsOwnCategoryAndANameBeingTypedStaysWithItsCategory)
{
    // GIVEN 200 import categories, the second row's name being typed
    PaneQml w;
    w.numberCategories(200);
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* content = w.qml.window()->contentItem();
    runUntil([&] { return madeRows(content).count(1) == 1; });
    QQuickItem* name = QmlFixture::findIn(w.item("importCategoryRow_1"), "importCategoryNameField");
    ASSERT_NE(name, nullptr);
    name->forceActiveFocus();
    w.qml.keyClick(Qt::Key_X);
    ASSERT_EQ(w.store().importDefaults().categories[1].name, "Category 1x");

    // Every row that answers to a row's name shows that row's category as the store holds it (the
    // second one's name as typed), and no two share a name.
    const auto expectEachRowShowsItsCategory = [&] {
        std::map<QString, int> named;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            const QString prefix = QStringLiteral("importCategoryRow_");
            if (item->objectName().startsWith(prefix)) {
                ++named[item->objectName()];
                QQuickItem* field = QmlFixture::findIn(item, "importCategoryNameField");
                ASSERT_NE(field, nullptr);
                const auto index = static_cast<std::size_t>(item->objectName().mid(prefix.size()).toInt());
                EXPECT_EQ(field->property("text").toString(),
                          QString::fromStdString(w.store().importDefaults().categories.at(index).name));
            }
            for (QQuickItem* child : item->childItems()) {
                visit(child);
            }
        };
        visit(content);
        EXPECT_FALSE(named.empty());
        for (const auto& [name, count] : named) {
            EXPECT_EQ(count, 1) << name.toStdString();
        }
    };

    // WHEN the pane is scrolled to the table's end and back
    QQuickItem* flick = w.scrollingView();
    ASSERT_NE(flick, nullptr);
    const qreal top = flick->property("contentY").toDouble();
    w.scrollToTheTablesEnd(flick);
    runUntil([&] { return madeRows(content).count(199) == 1; });

    // THEN each row shows its own category, and a key typed now renames no other category
    expectEachRowShowsItsCategory();
    w.qml.keyClick(Qt::Key_Y);
    const auto& categories = w.store().importDefaults().categories;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const std::string expected = i == 1 ? "Category 1x" : "Category " + std::to_string(i);
        if (i != 1 || categories[i].name != "Category 1xy") {
            EXPECT_EQ(categories[i].name, expected) << i;
        }
    }
    flick->setProperty("contentY", top);
    // the rows coming back into view are made over more than one frame
    runUntil([&] {
        const std::set<int> made = madeRows(content);
        return made.count(0) == 1 && made.count(1) == 1;
    });
    expectEachRowShowsItsCategory();
    QQuickItem* firstName = QmlFixture::findIn(w.item("importCategoryRow_0"), "importCategoryNameField");
    QQuickItem* secondName = QmlFixture::findIn(w.item("importCategoryRow_1"), "importCategoryNameField");
    ASSERT_NE(firstName, nullptr);
    ASSERT_NE(secondName, nullptr);
    EXPECT_EQ(firstName->property("text").toString(), QStringLiteral("Category 0"));
    EXPECT_TRUE(secondName->property("text").toString().startsWith(QStringLiteral("Category 1x")));
}

TEST(ImportSettingsPaneQml, theGroupsUnderTheTableAreMadeAfterTheFirstFrame)
{
    PaneQml w;
    ASSERT_NE(w.load(), nullptr);
    // The window's first frame does not wait for the choices under the table...
    EXPECT_EQ(QmlFixture::findIn(w.qml.window()->contentItem(), "choice_importAudio"), nullptr);
    EXPECT_EQ(QmlFixture::findIn(w.qml.window()->contentItem(), "choice_monoContent"), nullptr);

    // ...and they stand in the pane, under the table, once it has been shown.
    QQuickWindow* window = w.qml.window();
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    runUntil([&] { return frames.count() > 0 && w.item("choice_monoContent") != nullptr; });
    QQuickItem* choice = w.item("choice_importAudio");
    QQuickItem* list = w.item("importCategoryList");
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(choice->mapToScene(QPointF()).y(), list->mapToScene(QPointF(0, list->height())).y());
}

TEST(ImportSettingsPaneQml, theWheelOverTheTableScrollsThePane)
{
    // GIVEN a table longer than the pane
    PaneQml w;
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.categories.clear();
        for (int i = 0; i < 60; ++i) {
            ImportCategoryDefault category;
            category.name = "Category " + std::to_string(i);
            d.categories.push_back(category);
        }
    });
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* pane = w.item(QStringLiteral("importSettingsPane"));
    ASSERT_NE(pane, nullptr);
    auto* flick = pane->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(flick, nullptr);
    runUntil([&] { return flick->property("contentHeight").toDouble() > flick->height() + 60 * 30.0; });
    QQuickItem* list = w.item(QStringLiteral("importCategoryList"));
    ASSERT_NE(list, nullptr);
    // The table's top in the pane's view, so the wheel turns over a row.
    flick->setProperty("contentY", list->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF()).y());
    QCoreApplication::processEvents();
    const double before = flick->property("contentY").toDouble();
    QQuickItem* row = w.item(QStringLiteral("importCategoryRow_3"));
    ASSERT_NE(row, nullptr);

    // WHEN the wheel turns down over a row THEN the pane scrolls down
    w.qml.wheel(row, -120, QPointF(row->width() - 2, row->height() / 2));
    runUntil([&] { return flick->property("contentY").toDouble() > before + 10; });
    EXPECT_GT(flick->property("contentY").toDouble(), before + 10);
}

// Whether `item` is drawn: it and every item above it, up to `scope`, at a visible opacity.
bool drawnIn(QQuickItem* item, QQuickItem* scope)
{
    for (; item != nullptr && item != scope; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() <= 0) {
            return false;
        }
    }
    return item == scope;
}

TEST(ImportSettingsPaneQml, whatThePaneShowsIsDrawnAndItsGroupsFarOutOfViewAreNot)
{
    // GIVEN a pane of 200 categories whose groups under the table stand
    PaneQml w;
    w.numberCategories(200);
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* flick = w.scrollingView();
    ASSERT_NE(flick, nullptr);
    runUntil([&] { return w.item(QStringLiteral("choice_monoContent")) != nullptr; });
    QQuickItem* list = w.item(QStringLiteral("importCategoryList"));
    ASSERT_NE(list, nullptr);
    auto* scrolled = flick->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(scrolled, nullptr);
    const qreal tableTop = list->mapToItem(scrolled, QPointF()).y();
    const qreal end = flick->property("contentHeight").toDouble() - flick->height();

    // A control of each group of the pane, above, in and under the table.
    const QStringList controls = {QStringLiteral("placementModePicker"), QStringLiteral("moveIntoFoldersSwitch"),
        QStringLiteral("allStripSilenceSwitch"), QStringLiteral("choice_importAudio"),
        QStringLiteral("normalizeSwitch"), QStringLiteral("choice_monoContent")};
    struct Case {
        const char* where;
        qreal contentY;
        QStringList drawn;
        QStringList notDrawn;
    };
    const std::vector<Case> cases = {
        {"at the top", 0, {QStringLiteral("placementModePicker")},
            {QStringLiteral("choice_importAudio"), QStringLiteral("normalizeSwitch"), QStringLiteral("choice_monoContent")}},
        {"in the middle of the table", tableTop + list->height() / 2, {},
            {QStringLiteral("placementModePicker"), QStringLiteral("choice_importAudio"),
                QStringLiteral("normalizeSwitch"), QStringLiteral("choice_monoContent")}},
        {"at the end", end, {QStringLiteral("choice_monoContent")},
            {QStringLiteral("placementModePicker"), QStringLiteral("allStripSilenceSwitch")}},
        {"back at the top", 0, {QStringLiteral("placementModePicker"), QStringLiteral("allStripSilenceSwitch")},
            {QStringLiteral("choice_monoContent")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // WHEN the pane is scrolled there
        flick->setProperty("contentY", c.contentY);
        QCoreApplication::processEvents();
        const QRectF view = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
        QQuickItem* scope = w.qml.window()->contentItem();
        const auto drawnWhereShown = [&](QQuickItem* shown, const std::string& what) {
            ASSERT_NE(shown, nullptr) << what;
            if (shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())).intersects(view)) {
                EXPECT_TRUE(drawnIn(shown, scope)) << what;
            }
        };
        // THEN every control the view shows, if only in part, is drawn, and every row it shows too
        for (const QString& name : controls) {
            drawnWhereShown(w.item(name), name.toStdString());
        }
        // Looked at as they are now: the events a lookup by name lets through can reuse a row
        // for another one.
        for (const auto& [row, item] : madeRowItems(scope)) {
            drawnWhereShown(item, "row " + std::to_string(row));
        }
        for (const QString& name : c.drawn) {
            EXPECT_TRUE(drawnIn(w.item(name), scope)) << name.toStdString();
        }
        // AND the groups far out of the view are not
        for (const QString& name : c.notDrawn) {
            EXPECT_FALSE(drawnIn(w.item(name), scope)) << name.toStdString();
        }
    }
}

TEST(ImportSettingsPaneQml, theFootersFollowTheScanOneUnderAnother)
{
    PaneQml w;
    QTemporaryDir root;
    const std::filesystem::path folder = std::filesystem::path(root.path().toStdString()) / "Presets";
    std::filesystem::create_directories(folder / "Vox");
    std::ofstream(folder / "Bass.ptxp") << "x";
    std::ofstream(folder / "Vox" / "Lead.ptxp") << "x";
    w.store().modifyImportDefaults([&folder](ImportDefaults& d) {
        d.mode = ImportMode::trackPreset;
        d.trackPresetsFolderPath = folder.string() + "/../Presets";
    });
    ASSERT_NE(w.load(), nullptr);
    runUntil([&] { return !w.model.importsPane()->scanner().isScanning(); });
    QQuickItem* found = w.item("presetsFound");
    QQuickItem* note = w.item("presetsFootnote");
    ASSERT_NE(found, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(found->isVisible());
    EXPECT_FALSE(w.item("noPresetsWarning")->isVisible());
    EXPECT_TRUE(w.item("recallWarning")->isVisible());
    EXPECT_EQ(found->property("text").toString(), "2 Track Presets found — these are what the Track Preset column offers.");
    // The pane opened on a mode that shows the group at once: the explanation holds its line's
    // height, so the count under it is not drawn over it.
    ASSERT_FALSE(note->childItems().isEmpty());
    const qreal line = note->childItems().front()->height();
    EXPECT_GT(line, 0);
    EXPECT_GE(note->height(), line);
    EXPECT_GE(found->y(), note->y() + note->height());

    w.store().modifyImportDefaults([&folder](ImportDefaults& d) { d.trackPresetsFolderPath = (folder / "Vox" / "Empty").string(); });
    runUntil([&] { return !w.model.importsPane()->scanner().isScanning(); });
    EXPECT_FALSE(w.item("presetsFound")->isVisible());
    EXPECT_TRUE(w.item("noPresetsWarning")->isVisible());
}

TEST(ImportSettingsPaneQml, theTargetFieldAppliesWhatIsTypedAndShowsTheLimitAfterReturn)
{
    PaneQml w;
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.audioNormalize.isEnabled = true;
        d.audioNormalize.targetDBFS = -14.5F;
    });
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* field = w.item("targetLevelField");
    ASSERT_NE(field, nullptr);
    // A stored target that is no whole number is replaced by the one the field shows.
    EXPECT_EQ(field->property("text").toString(), "-15");
    EXPECT_EQ(w.store().importDefaults().audioNormalize.targetDBFS, -15.0F);

    w.qml.focus(field);
    field->setProperty("text", QString());
    w.qml.typeText(QStringLiteral("-80"));
    EXPECT_EQ(w.store().importDefaults().audioNormalize.targetDBFS, -60.0F);
    EXPECT_EQ(field->property("text").toString(), "-80");
    w.qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(field->property("text").toString(), "-60");
}

TEST(ImportSettingsPaneQml, aRoutePickedInARowIsStoredByItsCleanedName)
{
    PaneQml w;
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* picker = w.item("importRoutePicker");
    ASSERT_NE(picker, nullptr);
    picker->setProperty("options", QVariantList{QVariantMap{{"name", "FX  Inactive."}, {"type", "bus"}}});
    w.qml.click(QmlFixture::findIn(picker, "routePickerButton"));
    QQuickItem* option = w.item("routePickerOption_FX");
    ASSERT_NE(option, nullptr);
    w.qml.click(option);
    EXPECT_EQ(w.store().importDefaults().categories.front().route, "FX");
    EXPECT_FALSE(picker->property("isPresented").toBool());
}

TEST(ImportSettingsPaneQml, theElementsCellOpensItsEditorBelowAndClaimsAndAddsWords)
{
    PaneQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.window()->resize(900, 1600); // room below the row, so the pop-up need not move up
    const auto& categories = w.store().importDefaults().categories;
    ASSERT_GE(categories.size(), 2U);
    const std::size_t before = categories[1].instruments.size();
    QQuickItem* cell = QmlFixture::findIn(w.item("importCategoryRow_1"), "elementsCell");
    ASSERT_NE(cell, nullptr);
    w.qml.click(cell, Qt::LeftButton, QPointF(cell->width() - 4, cell->height() / 2));
    QQuickItem* tabs = w.item("instrumentsTabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_GT(tabs->mapToScene({0, 0}).y(), cell->mapToScene({0, cell->height()}).y());
    EXPECT_EQ(QmlFixture::findIn(QmlFixture::findIn(tabs, "segment0"), "segmentTitle")->property("text").toString(),
              QStringLiteral("Claimed %1").arg(before));

    QQuickItem* add = w.item("addWordField");
    ASSERT_NE(add, nullptr);
    w.qml.focus(add);
    w.qml.typeText(QStringLiteral("  Tambo Loop "));
    w.qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(add->property("text").toString(), QString());
    ASSERT_EQ(categories[1].instruments.size(), before + 1);
    EXPECT_EQ(categories[1].instruments.back().id, "Tambo Loop");
    EXPECT_TRUE(categories[1].instruments.back().isCustom);

    w.qml.click(QmlFixture::findIn(tabs, "segment1"));
    QQuickItem* kick = w.item("libraryWord_kick");
    ASSERT_NE(kick, nullptr);
    w.qml.click(kick);
    EXPECT_EQ(categories[1].instruments.back().id, "kick");
    EXPECT_EQ(w.item("libraryWord_kick"), nullptr);

    w.qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(w.item("instrumentsTabs"), nullptr);
}

TEST(ImportSettingsPaneQml, theElementsCellLightsWhileHoveredOrEditing)
{
    PaneQml w;
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* cell = QmlFixture::findIn(w.item("importCategoryRow_0"), "elementsCell");
    QQuickItem* name = QmlFixture::findIn(w.item("importCategoryRow_0"), "importCategoryNameField");
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(cell->property("lit").toBool());
    w.qml.hover(cell);
    EXPECT_TRUE(cell->property("lit").toBool());
    w.qml.hover(name);
    EXPECT_FALSE(cell->property("lit").toBool());
    w.qml.click(cell);
    w.qml.hover(name);
    EXPECT_TRUE(cell->property("lit").toBool());
    w.qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(w.item("instrumentsTabs"), nullptr);
    w.qml.hover(name);
    EXPECT_FALSE(cell->property("lit").toBool());
}

TEST(ImportSettingsPaneQml, theElementsCellsChevronAndBackgroundFadeInAndOutWithItsLight)
{
    constexpr int watchdogMs = static_cast<int>(QmlFixture::watchdog.count());
    for (const bool reduceMotion : {true, false}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        PaneQml w;
        w.qml.environment()->setReduceMotion(reduceMotion);
        ASSERT_NE(w.load(), nullptr);
        QQuickItem* cell = QmlFixture::findIn(w.item("importCategoryRow_0"), "elementsCell");
        QQuickItem* name = QmlFixture::findIn(w.item("importCategoryRow_0"), "importCategoryNameField");
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(name, nullptr);
        QQuickItem* chevron = QmlFixture::findIn(cell, "elementsChevron");
        auto* background = cell->property("background").value<QQuickItem*>();
        ASSERT_NE(chevron, nullptr);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(chevron->opacity(), 0.0);
        EXPECT_EQ(background->opacity(), 0.0);

        // WHEN the pointer comes over the cell, THEN the chevron and the background's tint come
        // in, at once under reduce motion, else by the fade.
        QSignalSpy lighting(chevron, &QQuickItem::opacityChanged);
        w.qml.hover(cell);
        if (reduceMotion) {
            EXPECT_EQ(chevron->opacity(), 1.0);
        } else {
            EXPECT_LT(chevron->opacity(), 1.0);
            while (chevron->opacity() < 1.0 && lighting.wait(watchdogMs)) {
            }
            EXPECT_GT(lighting.count(), 1);
        }
        EXPECT_EQ(chevron->opacity(), 1.0);
        EXPECT_NEAR(background->opacity(), 0.07, 1e-6);

        // WHEN it leaves, THEN both go again.
        QSignalSpy dimming(chevron, &QQuickItem::opacityChanged);
        w.qml.hover(name);
        while (chevron->opacity() > 0.0 && dimming.wait(watchdogMs)) {
        }
        EXPECT_EQ(chevron->opacity(), 0.0);
        EXPECT_EQ(background->opacity(), 0.0);
    }
}

// The objectName of the item that has the keyboard's focus, empty when none.
QString focusedName(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    return item != nullptr ? item->objectName() : QString();
}

QString spokenName(QQuickItem* item)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
    return node != nullptr ? node->text(QAccessible::Name) : QString();
}

TEST(ImportSettingsPaneQml, aCategoryRowIsWalkedByTabInReadingOrderEachStopNamed)
{
    // GIVEN the pane, strip silence on in the first row
    PaneQml w;
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.categories[0].stripSilence = true; });
    ASSERT_NE(w.load(), nullptr);
    QAccessible::setActive(true);
    QQuickItem* row = w.item("importCategoryRow_0");
    ASSERT_NE(row, nullptr);
    QQuickItem* routeFace = QmlFixture::findIn(row, "routePickerButton");
    ASSERT_NE(routeFace, nullptr);
    const QString elements =
        QString::number(w.store().importDefaults().categories[0].instruments.size()) + " elements";
    const struct {
        QString objectName;
        QString spoken;
    } stops[] = {
        {"swatchButton", "Category colour"},
        {"importCategoryNameField", "Name"},
        {"elementsCell", elements},
        {"routePickerButton", routeFace->property("label").toString()},
        {"importStripSwitch", "Strip silence"},
        {"stripSettingsButton", "Strip-silence settings"},
    };

    // WHEN Tab is pressed from the colour THEN the focus takes each control of the row in turn,
    // each spoken by its name...
    w.qml.focus(QmlFixture::findIn(row, "swatchButton"));
    for (std::size_t i = 0; i < std::size(stops); ++i) {
        if (i > 0) {
            w.qml.keyClick(Qt::Key_Tab);
        }
        EXPECT_EQ(focusedName(w.qml.window()), stops[i].objectName) << i;
        QQuickItem* stop = QmlFixture::findIn(row, stops[i].objectName);
        ASSERT_NE(stop, nullptr) << i;
        EXPECT_EQ(spokenName(stop), stops[i].spoken) << i;
    }
    // ...and Shift+Tab takes them back in the other order
    for (std::size_t i = std::size(stops) - 1; i > 0; --i) {
        w.qml.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusedName(w.qml.window()), stops[i - 1].objectName) << i;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(QmlFixture::findIn(row, "importCategoryNameField"))->role(),
              QAccessible::EditableText);
    QAccessible::setActive(false);
}

TEST(ImportSettingsPaneQml, theRowsKeysWriteTheNameToggleStripSilenceAndOpenItsSettings)
{
    // GIVEN the pane, strip silence on in the first row
    PaneQml w;
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.categories[0].stripSilence = true; });
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* row = w.item("importCategoryRow_0");
    ASSERT_NE(row, nullptr);
    QQuickItem* name = QmlFixture::findIn(row, "importCategoryNameField");
    QQuickItem* strip = QmlFixture::findIn(row, "importStripSwitch");
    QQuickItem* settings = QmlFixture::findIn(row, "stripSettingsButton");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(settings, nullptr);
    const std::string typed = w.store().importDefaults().categories[0].name + " Kit";

    // WHEN a name is typed THEN every keystroke is stored, and Return and Escape keep it as typed
    // (the ring of Tab's focus stays off for a click's)
    w.qml.click(name);
    EXPECT_FALSE(QmlFixture::findIn(name, "focusRing")->isVisible());
    w.qml.keyClick(Qt::Key_End);
    w.qml.typeText(QStringLiteral(" Ki"));
    EXPECT_EQ(w.store().importDefaults().categories[0].name, typed.substr(0, typed.size() - 1));
    w.qml.typeText(QStringLiteral("t"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        w.qml.keyClick(key);
        EXPECT_EQ(w.store().importDefaults().categories[0].name, typed) << key;
        EXPECT_EQ(name->property("text").toString().toStdString(), typed) << key;
    }

    // WHEN Tab brings the focus to the switch THEN Space switches strip silence off and on, the
    // settings button following it
    w.qml.focus(QmlFixture::findIn(row, "elementsCell"));
    w.qml.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(QmlFixture::findIn(name, "focusRing")->isVisible());
    w.qml.focus(QmlFixture::findIn(row, "routePickerButton"));
    w.qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(w.qml.window()->activeFocusItem(), strip);
    w.qml.keyClick(Qt::Key_Space);
    EXPECT_FALSE(w.store().importDefaults().categories[0].stripSilence);
    EXPECT_FALSE(settings->isVisible());
    w.qml.keyClick(Qt::Key_Space);
    EXPECT_TRUE(w.store().importDefaults().categories[0].stripSilence);
    EXPECT_TRUE(settings->isVisible());

    // WHEN Tab brings the focus to the settings button THEN its ring shows and Space opens the
    // strip-silence editor
    w.qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(w.qml.window()->activeFocusItem(), settings);
    EXPECT_TRUE(QmlFixture::findIn(settings, "focusRing")->isVisible());
    w.qml.keyClick(Qt::Key_Space);
    EXPECT_NE(w.item("stripField_3"), nullptr);
}

TEST(ImportSettingsPaneQml, theStripSettingsButtonShowsWithTheSwitchAndItsFieldsClamp)
{
    PaneQml w;
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        for (auto& c : d.categories) {
            c.stripSilence = false;
        }
        d.categories[0].stripSilence = true;
    });
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* other = QmlFixture::findIn(w.item("importCategoryRow_1"), "stripSettingsButton");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isVisible());
    QQuickItem* button = QmlFixture::findIn(w.item("importCategoryRow_0"), "stripSettingsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    w.qml.click(button);
    QQuickItem* field = w.item("stripField_3");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), "0");
    w.qml.focus(field);
    field->setProperty("text", QString());
    w.qml.typeText(QStringLiteral("5000"));
    w.qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(w.store().importDefaults().categories[0].stripParams.endPadMs, 4000);
    EXPECT_EQ(field->property("text").toString(), QLocale().toString(4000));
    EXPECT_EQ(w.item("stripApplyButton")->property("text").toString(), "Apply to All");
    w.qml.click(w.item("stripApplyButton"));
    EXPECT_EQ(w.store().importDefaults().categories.back().stripParams.endPadMs, 4000);
    EXPECT_FALSE(w.store().importDefaults().categories.back().stripSilence);
}

// Where an item stands across the window: its left edge and width.
struct Span {
    qreal x = 0;
    qreal width = 0;
};
Span spanOf(QQuickItem* item)
{
    return {item->mapToScene(QPointF(0, 0)).x(), item->width()};
}

TEST(ImportSettingsPaneQml, eachRowsCellsStandUnderTheirHeadersWithinTheColumnsWidths)
{
    struct Column {
        const char* header;
        const char* cell;
        qreal minimum;
        qreal maximum;
    };
    const Column columns[] = {
        {"Category", "importCategoryCell", 150, 200},
        {"Elements", "elementsCell", 60, 84},
        {"Destination", "importDestinationCell", 120, std::numeric_limits<qreal>::infinity()},
        {"Strip Silence", "importStripSilenceCell", 72, 72},
    };
    // GIVEN the pane with its categories, in a window narrower than the columns' ideal widths
    // together and in one far wider
    PaneQml w;
    QQuickItem* root = w.load();
    ASSERT_NE(root, nullptr);
    // Each header's width by the window's.
    std::map<std::string, std::map<int, qreal>> widths;
    for (const int windowWidth : {760, 1200}) {
        SCOPED_TRACE(windowWidth);
        // WHEN the window takes that width
        root->setWidth(windowWidth);
        w.qml.window()->resize(windowWidth, w.qml.window()->height());
        QCoreApplication::processEvents();
        QQuickItem* content = w.qml.window()->contentItem();
        runUntil([&] { return madeRows(content).size() >= 2; });
        for (const Column& column : columns) {
            SCOPED_TRACE(column.header);
            QQuickItem* headerItem = w.item(QStringLiteral("importColumnHeader_") + column.header);
            ASSERT_NE(headerItem, nullptr);
            const Span header = spanOf(headerItem);
            // THEN the header keeps within its column's widths
            EXPECT_GE(header.width, column.minimum);
            EXPECT_LE(header.width, column.maximum);
            // AND every row's cell stands exactly under it
            for (const int row : madeRows(content)) {
                SCOPED_TRACE(row);
                QQuickItem* rowItem = w.item(QStringLiteral("importCategoryRow_%1").arg(row));
                ASSERT_NE(rowItem, nullptr);
                QQuickItem* cellItem = QmlFixture::findIn(rowItem, QString::fromLatin1(column.cell));
                ASSERT_NE(cellItem, nullptr);
                const Span cell = spanOf(cellItem);
                EXPECT_NEAR(cell.x, header.x, 0.01);
                EXPECT_NEAR(cell.width, header.width, 0.01);
            }
            widths[column.header][windowWidth] = header.width;
        }
        // AND the name field ends where its column does
        const Span category = spanOf(w.item(QStringLiteral("importColumnHeader_Category")));
        const Span name = spanOf(w.item(QStringLiteral("importCategoryNameField")));
        EXPECT_NEAR(name.x + name.width, category.x + category.width, 0.01);
    }
    // AND the wider window's spare width went to Destination, and to Category up to its maximum
    EXPECT_GT(widths["Destination"][1200], widths["Destination"][760] + 300);
    EXPECT_DOUBLE_EQ(widths["Category"][1200], 200);
}

TEST(ImportSettingsPaneQml, theRebuildButtonTellsWhyATemplateNotOnThisComputerIsNotRead)
{
    // GIVEN the pane of settings whose attached template a preset from another computer named
    PaneQml w;
    w.store().modifyImportDefaults(
        [](ImportDefaults& d) { d.templateSourcePath = "/Users/someone/Templates/Band.ptxt"; });
    ASSERT_NE(w.load(), nullptr);
    QQuickItem* rebuild = w.item("categoriesToolbarAction");
    ASSERT_NE(rebuild, nullptr);
    ASSERT_EQ(rebuild->property("text").toString(), "Rebuild categories from template");

    // WHEN "Rebuild categories from template" is pressed
    w.qml.click(rebuild);
    w.session.time.runUntilIdle();

    // THEN nothing is read and the template's row says why under it
    EXPECT_TRUE(w.reader.files.empty());
    QQuickItem* warning = w.item("importTemplateWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->property("message").toString(),
              "Couldn’t open the template: “Band.ptxt” is not on this computer.");
}

// Whether the window shows the item of that name now, in a popup or not.
bool paneShows(QmlFixture& qml, const QString& name)
{
    QQuickItem* item = QmlFixture::findIn(qml.window()->contentItem(), name);
    return item != nullptr && item->isVisible();
}

TEST(ImportSettingsPaneQml, aRightClickedRowOffersItsOwnMenuAndTheSpaceUnderTheRowsOnlyAddCategory)
{
    // GIVEN the pane with two categories
    PaneQml w;
    w.numberCategories(2);
    ASSERT_NE(w.load(), nullptr);
    ASSERT_TRUE(w.qml.waitForFrame());
    QQuickItem* list = w.item("importCategoryList");
    ASSERT_NE(list, nullptr);

    // WHEN the first row is right-clicked THEN its menu shows, and not the one of the space under
    // the rows
    w.qml.click(w.item("importCategoryRow_0"), Qt::RightButton, QPointF(4, 4));
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return paneShows(w.qml, "removeCategoryItem"); }));
    EXPECT_TRUE(paneShows(w.qml, "moveDownItem"));
    EXPECT_FALSE(paneShows(w.qml, "importAddCategoryItem"));
    w.qml.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return !paneShows(w.qml, "removeCategoryItem"); }));

    // WHEN the space under the rows is right-clicked THEN only "Add Category" is offered
    w.qml.click(list, Qt::RightButton, QPointF(20, list->height() - 10));
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return paneShows(w.qml, "importAddCategoryItem"); }));
    EXPECT_FALSE(paneShows(w.qml, "removeCategoryItem"));
}

} // namespace
} // namespace quenda::test
