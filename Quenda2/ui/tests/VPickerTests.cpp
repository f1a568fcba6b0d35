/*
 * Checks the picker's width arithmetic and its entry list without showing a view. The width tests
 * run tables of cases through PopUpWidth and then through VPickerModel, whose layout width picks
 * the compact or the regular rule. The list tests give the model items, a title function and a
 * selection, then read back its roles, selected index and measured title width.
 */
#include <Quenda2/ui/VPicker.h>

#include <QFontMetricsF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenda::ui {
namespace {

TEST(VPicker, PopUpWidthByWidthClass)
{
    // The compact rule ignores the ideal width and takes the row, up to 240 and not below 0: an
    // ideal of 90 in a row of 600 gives 240, and a row of -20 gives 0. The regular rule returns
    // the ideal even when the row is narrower or infinite.
    const struct {
        const char* name;
        bool compact;
        double ideal;
        double available;
        double width;
    } cases[] = {
        {"compact, long content, wide row", true, 400, 600, 240},
        {"compact, short content, wide row", true, 90, 600, 240},
        {"compact, row narrower than the cap", true, 400, 180, 180},
        {"compact, no room", true, 400, -20, 0},
        {"regular, long content", false, 400, 600, 400},
        {"regular, content wider than the row", false, 400, 200, 400},
        {"regular, unbounded row", false, 120, std::numeric_limits<double>::infinity(), 120},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PopUpWidth{c.compact}.width(c.ideal, c.available), c.width) << c.name;
}

TEST(VPicker, RowLayoutGivesTheTitleWhatIsLeft)
{
    // The pop-up is served first; the title gets what remains after a further 12, capped at its
    // ideal and floored at 0. In the second case 300 - 150 - 12 gives 138, less than the ideal
    // 200. In the last one the compact pop-up itself gives up the 12, so 100 becomes 88 and the
    // title gets nothing.
    const struct {
        const char* name;
        int layoutWidth;
        double titleIdeal;
        double popUpIdeal;
        double row;
        double popUp;
        double title;
    } cases[] = {
        {"regular, room for all", LayoutWidth::Regular, 80, 150, 400, 150, 80},
        {"regular, title truncates first", LayoutWidth::Regular, 200, 150, 300, 150, 138},
        {"regular, no room for the title", LayoutWidth::Regular, 200, 150, 150, 150, 0},
        {"compact, capped pop-up", LayoutWidth::Compact, 80, 400, 600, 240, 80},
        {"narrow, treated as compact", LayoutWidth::Narrow, 80, 400, 300, 240, 48},
        {"narrow, very narrow row", LayoutWidth::Narrow, 80, 400, 100, 88, 0},
    };
    for (const auto& c : cases) {
        VPickerModel model;
        model.setLayoutWidth(c.layoutWidth);
        EXPECT_DOUBLE_EQ(model.popUpWidth(c.popUpIdeal, c.row), c.popUp) << c.name;
        EXPECT_DOUBLE_EQ(model.titleWidth(c.titleIdeal, c.popUpIdeal, c.row), c.title) << c.name;
    }
}

TEST(VPicker, LayoutWidthValues)
{
    const struct {
        int value;
        int stored;
        bool compact;
    } cases[] = {
        {LayoutWidth::Regular, LayoutWidth::Regular, false},
        {LayoutWidth::Compact, LayoutWidth::Compact, true},
        {LayoutWidth::Narrow, LayoutWidth::Narrow, true},
        {7, LayoutWidth::Regular, false},
        {-1, LayoutWidth::Regular, false},
    };
    for (const auto& c : cases) {
        VPickerModel model;
        // Starting from Compact makes the fallback visible: 7 and -1 have to replace it with
        // Regular, not merely leave the earlier value standing.
        model.setLayoutWidth(LayoutWidth::Compact);
        model.setLayoutWidth(c.value);
        EXPECT_EQ(model.layoutWidth(), c.stored) << c.value;
        EXPECT_EQ(model.isCompact(), c.compact) << c.value;
    }
}

TEST(VPicker, EntriesAndSelection)
{
    VPickerModel model;
    model.setItems({QStringLiteral("start"), QStringLiteral("marker"), QStringLiteral("cursor")});
    model.setItemTitle([](const QVariant& item) {
        const QString text = item.toString();
        return text.left(1).toUpper() + text.mid(1);
    });
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1), VPickerModel::TitleRole).toString(), "Marker");
    EXPECT_EQ(model.selectedIndex(), -1); // nothing chosen yet
    EXPECT_EQ(model.selectedTitle(), "");

    model.setSelectedItem(QStringLiteral("cursor"));
    EXPECT_EQ(model.selectedIndex(), 2);
    EXPECT_EQ(model.selectedTitle(), "Cursor");
    EXPECT_TRUE(model.data(model.index(2), VPickerModel::SelectedRole).toBool());

    const struct {
        int row;
        bool writes;
        const char* selectionAfter;
    } cases[] = {{0, true, "start"}, {0, true, "start"}, {3, false, "start"}, {-1, false, "start"}};
    for (const auto& c : cases) {
        // A new spy for each row makes the count cover one call. Choosing row 0 twice writes
        // twice, although the second write changes nothing; 3 is one past the last row and -1 lies
        // before the first, so neither writes.
        QSignalSpy written(&model, &VPickerModel::selectedItemWritten);
        EXPECT_EQ(model.choose(c.row), c.writes) << c.row;
        EXPECT_EQ(written.count(), c.writes ? 1 : 0) << c.row;
        EXPECT_EQ(model.selectedItem(), c.selectionAfter) << c.row;
    }
}

TEST(VPicker, OptionalValuesAndEmptyLists)
{
    // An invalid variant stands for "no marker", one of the choices.
    VPickerModel model;
    model.setItems({QVariant(), QStringLiteral("Verse")});
    model.setItemTitle([](const QVariant& item) { return item.isValid() ? item.toString() : QStringLiteral("None"); });
    // No selection was set, yet the index is 0: an unset selection matches the invalid entry. In a
    // list without such an entry the same state gives -1.
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_EQ(model.selectedTitle(), "None");

    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.selectedIndex(), -1);
    EXPECT_FALSE(model.choose(0));
}

TEST(VPicker, IdealPopUpWidthFitsTheWidestEntryTitle)
{
    VPickerModel model;
    EXPECT_DOUBLE_EQ(model.widestTitleWidth(), 0);
    model.setItems({QStringLiteral("a"), QStringLiteral("bb")});
    const double plain = model.widestTitleWidth();
    const QFontMetricsF metrics(model.font());
    EXPECT_DOUBLE_EQ(plain, std::ceil(metrics.horizontalAdvance(QStringLiteral("bb"))));
    // The widest entry is measured by its title, not by the value.
    model.setItemTitle([](const QVariant& item) {
        return item == QStringLiteral("a") ? QStringLiteral("a much longer title") : item.toString();
    });
    EXPECT_GT(model.widestTitleWidth(), plain);
}

} // namespace
} // namespace quenda::ui
