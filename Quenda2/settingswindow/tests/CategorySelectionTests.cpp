/*
 * Drives a settings table's row selection, first on its own through listed click sequences, then
 * inside the import and export panes of a window. Clicks toggle ids in an ordered list, and the
 * context menu works out its targets from that list and the row under the pointer. The second test
 * removes rows through a pane and reads both the stored categories and the selection, because a
 * removal has to change the two together or not at all. Each pane run builds its own WindowWorld,
 * so no removal carries over.
 */
#include "SettingsWindowWorld.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/CategorySelection.h>
#include <Quenda2/settingswindow/ExportSettingsPaneModel.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace quenda::test {
namespace {

using settingswindow::CategorySelection;

TEST(CategorySelection, aClickPicksTheRowOrLetsItGoAndTheMenuCoversTheSelectionOnlyWithTheRowAmongSeveral)
{
    // The selected and menuTargets lists are compared in order, so a case fixes the sequence of
    // ids as well as which ones are in.
    struct Case {
        const char* name;
        QStringList clicks;
        QStringList selected;
        QString rightClicked;
        QStringList menuTargets;
    };
    // Clicking a, b, c, b puts b in and takes it out again, leaving a, c. A right-click on c then
    // targets both, while one on an unpicked row targets that row alone.
    const Case cases[] = {
        {"nothing picked", {}, {}, "a", {"a"}},
        {"one click picks", {"a"}, {"a"}, "a", {"a"}},
        {"a second click lets go", {"a", "a"}, {}, "a", {"a"}},
        {"clicks add in their order", {"b", "a"}, {"b", "a"}, "a", {"b", "a"}},
        {"a row outside the selection", {"b", "a"}, {"b", "a"}, "c", {"c"}},
        {"letting go of one of three", {"a", "b", "c", "b"}, {"a", "c"}, "c", {"a", "c"}},
        {"the one picked row", {"a", "b", "a"}, {"b"}, "b", {"b"}},
        {"the one picked row, another right-clicked", {"b"}, {"b"}, "a", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a table's rows clicked in turn
        CategorySelection selection;
        // The spy counts only signals sent after it is attached, so it comes before the clicks.
        // For a, a it expects two signals although the selection ends as it began.
        QSignalSpy changes(&selection, &CategorySelection::changed);
        for (const QString& id : c.clicks) {
            selection.click(id);
        }
        // THEN the picked rows, each click told, and what a right-click acts on
        EXPECT_EQ(selection.ids(), c.selected);
        EXPECT_EQ(changes.size(), c.clicks.size());
        for (const QString& id : c.selected) {
            EXPECT_TRUE(selection.contains(id)) << id.toStdString();
        }
        EXPECT_EQ(selection.contains(c.rightClicked), c.selected.contains(c.rightClicked));
        EXPECT_EQ(selection.menuTargets(c.rightClicked), c.menuTargets);
    }
}

TEST(CategorySelection, removedRowsLeaveEitherPanesSelectionButARefusedRemovalKeepsIt)
{
    // The functions take the world as an argument because the loop makes a new one for each pane.
    struct Pane {
        const char* name;
        std::function<QStringList(WindowWorld&)> ids;
        std::function<CategorySelection&(WindowWorld&)> selection;
        std::function<void(WindowWorld&, const QStringList&)> remove;
    };
    const Pane panes[] = {
        {"imports",
         [](WindowWorld& w) {
             QStringList ids;
             for (const auto& c : w.model.store()->importDefaults().categories) {
                 ids << QString::fromStdString(c.id);
             }
             return ids;
         },
         [](WindowWorld& w) -> CategorySelection& { return *w.model.importsPane()->selection(); },
         [](WindowWorld& w, const QStringList& ids) { w.model.importsPane()->remove(ids); }},
        {"export",
         [](WindowWorld& w) {
             QStringList ids;
             for (const auto& c : w.model.store()->exportCategories()) {
                 ids << QString::fromStdString(c.id);
             }
             return ids;
         },
         [](WindowWorld& w) -> CategorySelection& { return *w.model.exportPane()->selection(); },
         [](WindowWorld& w, const QStringList& ids) { w.model.exportPane()->remove(ids); }},
    };
    for (const Pane& p : panes) {
        SCOPED_TRACE(p.name);
        WindowWorld w;
        w.model.prepareOnAppear();
        // The name is also the section id given to the model, so it cannot be reworded like a
        // plain trace label.
        w.model.selectSection(QString::fromLatin1(p.name));
        const QStringList ids = p.ids(w);
        // With a single row, removing the first would be removing all of them, which is refused.
        ASSERT_GE(ids.size(), 2);
        CategorySelection& selection = p.selection(w);

        // GIVEN every row picked
        for (const QString& id : ids) {
            selection.click(id);
        }
        // WHEN all of them are to be removed, THEN nothing is, and the selection stays
        p.remove(w, selection.ids());
        EXPECT_EQ(p.ids(w), ids);
        EXPECT_EQ(selection.ids(), ids);

        // WHEN the first is removed, THEN the others stay picked
        p.remove(w, {ids[0]});
        // For rows x, y, z this expects y, z, so the order of the remaining rows is checked too.
        EXPECT_EQ(p.ids(w), ids.mid(1));
        EXPECT_EQ(selection.ids(), ids.mid(1));
    }
}

} // namespace
} // namespace quenda::test
