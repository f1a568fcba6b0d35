// A lane's cards keyed by clip: an update moves, inserts and removes cards by their clip's id and
// changes the rest in place, so a view keeps the items of the clips that stay.

#include <vEditorEngine/views/canvas/CanvasClipsModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

namespace ve {
namespace {

// Each map holds only the clip's id and an x shared by the whole list. Ids aren't checked for
// repeats, so {"b", "b"} gives two cards with the same id, which the reset row relies on.
QVariantList cards(const QStringList& ids, double x = 0)
{
    QVariantList list;
    for (const QString& id : ids) {
        list.push_back(QVariantMap{{"clipId", id}, {"x", x}});
    }
    return list;
}

// Reads the rows back through data(), whose role Qt::UserRole + 1 returns the whole card as a map,
// so the result shows the order a view would see.
QStringList idsOf(const CanvasClipsModel& model)
{
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids.push_back(model.data(model.index(i), Qt::UserRole + 1).toMap().value("clipId").toString());
    }
    return ids;
}

// The last four numbers count signals, not rows: a signal that spans several rows counts once.
struct Update {
    QStringList before;
    QStringList after;
    int moves;
    int inserts;
    int removes;
    int resets;
};

TEST(CanvasClipsModel, UpdatesMoveInsertAndRemoveCardsByTheirClipAndResetOnlyOnRepeatedIds)
{
    // Moving "a" to the end of a, b, c takes two moves, "b" and then "c" ahead of it, while
    // bringing "c" to the front takes one. Dropping the neighbours "a" and "b" is expected as two
    // removals, one per row.
    const std::vector<Update> table = {
        {{"a", "b", "c"}, {"a", "b", "c"}, 0, 0, 0, 0},
        {{"a", "b", "c"}, {"c", "a", "b"}, 1, 0, 0, 0},
        {{"a", "b", "c"}, {"b", "c", "a"}, 2, 0, 0, 0},
        {{"a", "b"}, {"a", "x", "b"}, 0, 1, 0, 0},
        {{"a", "b", "c"}, {"c"}, 0, 0, 2, 0},
        {{}, {"a"}, 0, 1, 0, 0},
        {{"a", "b"}, {"b", "b"}, 0, 0, 0, 1},
    };
    for (const Update& row : table) {
        CanvasClipsModel model;
        model.setClips(cards(row.before));
        // The spies attach after the first setClips, so filling the model isn't counted.
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // An x of 10 in place of 0 makes the cards that stay differ as well, so the update has new
        // content to announce for them.
        model.setClips(cards(row.after, 10));
        const std::string label = (row.before.join(",") + " → " + row.after.join(",")).toStdString();
        EXPECT_EQ(idsOf(model), row.after) << label;
        EXPECT_EQ(moved.count(), row.moves) << label;
        EXPECT_EQ(inserted.count(), row.inserts) << label;
        EXPECT_EQ(removed.count(), row.removes) << label;
        EXPECT_EQ(reset.count(), row.resets) << label;
        if (row.resets == 0 && !row.after.isEmpty()) {
            EXPECT_EQ(changed.count(), 1) << label;
            EXPECT_DOUBLE_EQ(model.data(model.index(0), Qt::UserRole + 1).toMap().value("x").toDouble(), 10) << label;
        }
    }
}

} // namespace
} // namespace ve
