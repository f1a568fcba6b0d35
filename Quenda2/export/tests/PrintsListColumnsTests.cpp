// The prints table's column rule: columns granted strictly in priority order with 20 pt of
// hysteresis, and the forced range column.
#include <Quenda2/export/PrintsListColumns.h>

#include <gtest/gtest.h>

using quenda::exportscreens::printsTableColumns;
using quenda::exportscreens::PrintsTableColumns;

namespace {

struct PrintsColumnsCase {
    const char* name;
    bool rangeAlways;
    // The columns on show before the call. The result depends on them, because a column that is
    // already there survives down to 20 pt below the width that adds it.
    PrintsTableColumns current;
    double width;
    PrintsTableColumns expected;
};

constexpr PrintsTableColumns plcNone{};
// The values stand for source menu, format words, range, pinned name and audio format. Columns are
// granted in another order: the pinned name comes before the range.
constexpr PrintsTableColumns plcAll{true, true, true, true, true};
constexpr PrintsTableColumns plcSource{true, false, false, false, false};
constexpr PrintsTableColumns plcRangeOnly{false, false, true, false, false};

} // namespace

TEST(PrintsListColumnsTests, GrantsColumnsInOrderWithHysteresis)
{
    // With all columns shown, 600 keeps the source menu (down to 495) but not the format words
    // (677 - 20 = 657), and everything after them goes too. A free range column is added at 929 +
    // 20 = 949, 202 above the pinned name's 747. A forced range takes those 202 first, which moves
    // the source menu from 515 to 717.
    const PrintsColumnsCase cases[] = {
        {"narrow: nothing", false, plcNone, 514, plcNone},
        {"source menu added at 515", false, plcNone, 515, plcSource},
        {"shown source menu stays at 495", false, plcSource, 495, plcSource},
        {"and goes below", false, plcSource, 494.9, plcNone},
        {"no column skipped", false, plcAll, 600, plcSource},
        {"forced range even at 0", true, plcNone, 0, plcRangeOnly},
        {"range stays down to 929", false, plcAll, 929, {true, true, true, true, false}},
        {"range goes below 929", false, plcAll, 928.9, {true, true, false, true, false}},
        {"format words added at 677", false, plcSource, 677, {true, true, false, false, false}},
        {"pinned name added at 747", false, {true, true, false, false, false}, 747, {true, true, false, true, false}},
        {"everything at 1073", false, plcNone, 1073, plcAll},
        {"audio format stays down to 1053", false, plcAll, 1053, plcAll},
        {"forced range: source added at 717", true, plcNone, 717, {true, false, true, false, false}},
        {"forced range: not at 716", true, plcNone, 716, plcRangeOnly},
        {"forced range: audio format at 1073", true, plcNone, 1073, plcAll},
    };
    for (const PrintsColumnsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printsTableColumns(c.rangeAlways, c.current, c.width), c.expected);
    }
}
