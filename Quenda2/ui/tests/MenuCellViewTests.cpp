/*
 * Checks the list model behind a cell that opens a menu of choices. Items are plain QVariants, and
 * optional functions supply their title, icon, image, help, disabled state and unset state. The
 * model derives two views from them: rows, read through roles, and the cell, which shows the
 * current selection even when no row matches it. Choices go through choose(), which reports
 * whether it wrote a selection and signals the new value. Setting an icon function changes the
 * entries from buttons to toggles, which in turn changes when choose() writes.
 */
#include <Quenda2/ui/MenuCellView.h>

#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

QVariantList menuCellFormats()
{
    // Lower-case items, so a title function that converts to upper case shows in the result. The
    // order matters too, since the tests address wav, aiff and mp3 as rows 0, 1 and 2.
    return {QStringLiteral("wav"), QStringLiteral("aiff"), QStringLiteral("mp3")};
}

QString menuCellTitle(const MenuCellModel& model, int row)
{
    // Goes through index() and data(), the route a view takes.
    return model.data(model.index(row), MenuCellModel::TitleRole).toString();
}

bool menuCellRole(const MenuCellModel& model, int row, MenuCellModel::Role role)
{
    // An invalid QVariant also converts to false, so a false result alone does not prove that the
    // role is provided.
    return model.data(model.index(row), role).toBool();
}

TEST(MenuCellView, MenuContentByState)
{
    const struct {
        const char* name;
        bool loading;
        QVariantList items;
        QStringList titles;
        bool placeholder;
    } cases[] = {
        {"loading with items", true, menuCellFormats(), {"Loading…"}, true},
        {"loading without items", true, {}, {"Loading…"}, true},
        {"empty", false, {}, {"No options"}, true},
        {"items", false, menuCellFormats(), {"WAV", "AIFF", "MP3"}, false},
    };
    for (const auto& c : cases) {
        MenuCellModel model;
        model.setItemTitle([](const QVariant& item) { return item.toString().toUpper(); });
        // The items are set even when loading, since the loading row must replace them instead of
        // joining them.
        model.setItems(c.items);
        model.setIsLoading(c.loading);
        model.setSelection(QStringLiteral("aiff"));
        // The loop below reads titles.at(row), so a wrong row count has to end the test first.
        ASSERT_EQ(model.rowCount(), c.titles.size()) << c.name;
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(menuCellTitle(model, row), c.titles.at(row)) << c.name;
            EXPECT_EQ(menuCellRole(model, row, MenuCellModel::IsPlaceholderRole), c.placeholder) << c.name;
        }
        // The cell shows the selection whatever the menu offers.
        EXPECT_EQ(model.cellTitle(), "AIFF") << c.name;
        // Placeholders choose nothing.
        if (c.placeholder) {
            // Attached after setSelection, so only choose() could add to it.
            QSignalSpy written(&model, &MenuCellModel::selectionWritten);
            EXPECT_FALSE(model.choose(0)) << c.name;
            EXPECT_EQ(written.count(), 0) << c.name;
            EXPECT_EQ(model.selection(), QStringLiteral("aiff")) << c.name;
        }
    }
}

TEST(MenuCellView, CustomPlaceholderLabels)
{
    MenuCellModel model;
    model.setLoadingLabel(QStringLiteral("Reading routes…"));
    model.setEmptyLabel(QStringLiteral("No routes"));
    // A new model has no items and is not loading, so row 0 is already the empty placeholder.
    EXPECT_EQ(menuCellTitle(model, 0), "No routes");
    // Switches the same row to the other label without any item being set.
    model.setIsLoading(true);
    EXPECT_EQ(menuCellTitle(model, 0), "Reading routes…");
}

TEST(MenuCellView, ChoosingEntries)
{
    // Button entries (no images) always write; toggle entries (with images) write only when they
    // are turned on; disabled entries never write.
    const struct {
        const char* name;
        bool withIcons;
        QString selection;
        int row;
        bool writes;
        QString selectionAfter;
    } cases[] = {
        {"button, other item", false, "wav", 1, true, "aiff"},
        {"button, current item again", false, "wav", 0, true, "wav"},
        {"button, disabled item", false, "wav", 2, false, "wav"},
        {"toggle, other item", true, "wav", 1, true, "aiff"},
        {"toggle, current item", true, "wav", 0, false, "wav"},
        {"toggle, disabled item", true, "wav", 2, false, "wav"},
        {"row past the end", false, "wav", 3, false, "wav"},
        {"negative row", false, "wav", -1, false, "wav"},
    };
    // With three items the valid rows are 0 to 2, so the cases with 3 and -1 lie just outside at
    // either end and must be refused without a write.
    for (const auto& c : cases) {
        MenuCellModel model;
        model.setItems(menuCellFormats());
        model.setIsDisabled([](const QVariant& item) { return item == QStringLiteral("mp3"); });
        // The function alone makes the entries toggles. Choosing the current toggle would turn it
        // off, which writes nothing, while a button writes its item again.
        if (c.withIcons)
            model.setItemIcon([](const QVariant&) { return QStringLiteral("waveform"); });
        model.setSelection(c.selection);
        QSignalSpy written(&model, &MenuCellModel::selectionWritten);
        EXPECT_EQ(model.choose(c.row), c.writes) << c.name;
        // Has to stop on a mismatch, because the first recorded signal is read next.
        ASSERT_EQ(written.count(), c.writes ? 1 : 0) << c.name;
        if (c.writes) {
            // The signal carries the chosen item as its first argument, and it is sent even when a
            // button repeats the current value.
            EXPECT_EQ(written.at(0).at(0), c.selectionAfter) << c.name;
        }
        // The model updates its own selection on a write and keeps the old one when the choice is
        // refused.
        EXPECT_EQ(model.selection(), c.selectionAfter) << c.name;
    }
}

TEST(MenuCellView, EntryRolesFollowTheItemFunctions)
{
    MenuCellModel model;
    model.setItems(menuCellFormats());
    model.setSelection(QStringLiteral("aiff"));
    model.setIsDisabled([](const QVariant& item) { return item == QStringLiteral("mp3"); });
    // Rows without help return a null QString, which compares equal to the "" in the table below.
    model.setItemHelp([](const QVariant& item) {
        return item == QStringLiteral("mp3") ? QStringLiteral("Needs the encoder") : QString();
    });
    const struct {
        int row;
        bool checked;
        bool enabled;
        const char* help;
    } cases[] = {
        {0, false, true, ""},
        {1, true, true, ""},
        {2, false, false, "Needs the encoder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuCellRole(model, c.row, MenuCellModel::CheckedRole), c.checked) << c.row;
        EXPECT_EQ(menuCellRole(model, c.row, MenuCellModel::EnabledRole), c.enabled) << c.row;
        EXPECT_EQ(model.data(model.index(c.row), MenuCellModel::HelpRole).toString(), c.help) << c.row;
        // Neither help nor a disabled state turns an entry into a toggle, as no icon function is
        // set.
        EXPECT_FALSE(menuCellRole(model, c.row, MenuCellModel::IsToggleRole)) << c.row;
    }
    // A disabled selection is still shown on the cell.
    model.setSelection(QStringLiteral("mp3"));
    EXPECT_EQ(model.cellTitle(), "mp3");
    // The cell takes its help from the selected item, so the reason a row is disabled also shows
    // on the closed cell.
    EXPECT_EQ(model.cellHelp(), "Needs the encoder");
}

TEST(MenuCellView, SelectionOutsideTheItems)
{
    MenuCellModel model;
    model.setItems(menuCellFormats());
    model.setSelection(QStringLiteral("flac"));
    // An unknown selection falls back to its own text and is neither dropped nor replaced by the
    // first item.
    EXPECT_EQ(model.cellTitle(), "flac");
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_FALSE(menuCellRole(model, row, MenuCellModel::CheckedRole)) << row;
    }
}

TEST(MenuCellView, CellTitleDimmedForUnsetValues)
{
    MenuCellModel model;
    // The empty string is an ordinary item here, and the title function gives it readable text.
    model.setItems({QString(), QStringLiteral("Bus 1")});
    model.setItemTitle([](const QVariant& item) {
        return item.toString().isEmpty() ? QStringLiteral("Choose a route") : item.toString();
    });
    // Dimming follows this function and not the title, which is never empty in this test: "Choose
    // a route" is dimmed because its item is unset.
    model.setIsUnset([](const QVariant& item) { return item.toString().isEmpty(); });
    const struct {
        QString selection;
        const char* title;
        bool dimmed;
    } cases[] = {
        {QString(), "Choose a route", true},
        {QStringLiteral("Bus 1"), "Bus 1", false},
    };
    for (const auto& c : cases) {
        model.setSelection(c.selection);
        EXPECT_EQ(model.cellTitle(), c.title);
        EXPECT_EQ(model.cellTitleDimmed(), c.dimmed) << c.title;
        EXPECT_EQ(model.cellTitleColor(), c.dimmed ? Theme::textSecondary() : Theme::textPrimary()) << c.title;
    }
}

TEST(MenuCellView, IconsMakeToggleEntriesAndShowOnTheCell)
{
    MenuCellModel model;
    model.setItems(menuCellFormats());
    model.setSelection(QStringLiteral("wav"));
    // The state before the function is set, so the checks below show that setItemIcon alone makes
    // the difference, for the cell and the rows alike.
    EXPECT_FALSE(model.showsIcons());
    EXPECT_EQ(model.cellIcon(), "");
    model.setItemIcon([](const QVariant& item) {
        return item == QStringLiteral("wav") ? QStringLiteral("waveform") : QStringLiteral("music.note");
    });
    EXPECT_TRUE(model.showsIcons());
    EXPECT_EQ(model.cellIcon(), "waveform");
    EXPECT_TRUE(menuCellRole(model, 0, MenuCellModel::IsToggleRole));
    // Row 1 is aiff, which takes the function's other branch, so the role must ask per item and
    // not reuse the icon of the selection.
    EXPECT_EQ(model.data(model.index(1), MenuCellModel::IconRole).toString(), "music.note");
}

TEST(MenuCellView, ImagesShowOnTheCellAndEntriesWithoutChangingTheirKind)
{
    MenuCellModel model;
    model.setItems(menuCellFormats());
    model.setSelection(QStringLiteral("aiff"));
    EXPECT_EQ(model.cellImage(), "");
    EXPECT_EQ(model.data(model.index(0), MenuCellModel::ImageRole).toString(), "");
    // An empty result means that this item has no image, as row 2 shows, while the others still
    // have theirs.
    model.setItemImage([](const QVariant& item) {
        return item == QStringLiteral("mp3") ? QString() : QStringLiteral("image://glyph/") + item.toString();
    });
    EXPECT_EQ(model.cellImage(), "image://glyph/aiff");
    EXPECT_EQ(model.data(model.index(0), MenuCellModel::ImageRole).toString(), "image://glyph/wav");
    EXPECT_EQ(model.data(model.index(2), MenuCellModel::ImageRole).toString(), "");
    EXPECT_FALSE(menuCellRole(model, 0, MenuCellModel::IsToggleRole)) << "only symbols make toggles";
}

TEST(MenuCellView, TintedImagesNameTheColourAsTheLastSegment)
{
    // The segment is written as alpha, red, green, blue in hexadecimal: an opaque colour starts
    // with ff, and an alpha of 128 gives 80.
    EXPECT_EQ(MenuCellModel::tintedImage(QStringLiteral("image://glyph/single/10"), QColor(0x12, 0x34, 0x56)),
              "image://glyph/single/10/ff123456");
    EXPECT_EQ(MenuCellModel::tintedImage(QStringLiteral("image://glyph/single/10"), QColor(255, 255, 255, 128)),
              "image://glyph/single/10/80ffffff");
    // An empty source stays empty. Appending the colour anyway would produce a path that names no
    // image.
    EXPECT_EQ(MenuCellModel::tintedImage(QString(), Qt::white), "");
}

TEST(MenuCellView, LookAndSymbols)
{
    EXPECT_EQ(MenuCellModel::fill(), Theme::withOpacity(Theme::textPrimary(), 0.03));
    EXPECT_EQ(MenuCellModel::borderColor(), Theme::withOpacity(Theme::textPrimary(), 0.09));
    EXPECT_DOUBLE_EQ(MenuCellModel::borderWidth(), 1.5);
    EXPECT_DOUBLE_EQ(MenuCellModel::cornerRadius(), 8);
    // The view draws these two by name, so both have to exist in the symbol table.
    EXPECT_TRUE(SymbolTable::contains(MenuCellModel::chevronSymbol()));
    EXPECT_TRUE(SymbolTable::contains(MenuCellModel::checkmarkSymbol()));
}

TEST(MenuCellView, DefaultTitleIsTheItemsText)
{
    MenuCellModel model;
    // Integers instead of strings: without a title function the text comes from the QVariant's
    // conversion, and the selection is matched to its item by value, so 2 checks row 1.
    model.setItems({1, 2});
    model.setSelection(2);
    EXPECT_EQ(menuCellTitle(model, 0), "1");
    EXPECT_EQ(model.cellTitle(), "2");
    EXPECT_TRUE(menuCellRole(model, 1, MenuCellModel::CheckedRole));
}

} // namespace
} // namespace quenda::ui
