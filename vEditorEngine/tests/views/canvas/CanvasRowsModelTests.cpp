// The canvas's rows announce as changed only what a view must read again: a load that adds tracks a
// batch at a time leaves the rows it already showed alone, while a change every row reads (the
// selection, the scale) reaches them all.

#include <vEditorEngine/views/canvas/CanvasRowsModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <set>
#include <string>
#include <vector>

namespace ve {
namespace {

std::vector<Track> tracksNamed(const std::vector<std::string>& names, std::vector<QUuid>& ids)
{
    std::vector<Track> tracks;
    for (std::size_t i = 0; i < names.size(); ++i) {
        while (ids.size() <= i) {
            ids.push_back(QUuid::createUuid());
        }
        tracks.emplace_back(ids[i], names[i], std::vector<TrackClip>{}, static_cast<std::int64_t>(i), TrackCategory{});
    }
    return tracks;
}

// The rows each update announced changed.
std::set<int> announced(QSignalSpy& spy)
{
    std::set<int> rows;
    for (const QList<QVariant>& signal : spy) {
        const auto first = signal.at(0).toModelIndex().row();
        const auto last = signal.at(1).toModelIndex().row();
        for (int row = first; row <= last; ++row) {
            rows.insert(row);
        }
    }
    spy.clear();
    return rows;
}

TEST(CanvasRowsModelTests, AnUpdateAnnouncesTheRowsThatChangedOrShiftedAndEveryRowWhenWhatTheyAllReadChanges)
{
    CanvasRowsModel model(CanvasRowsModel::Kind::lanes);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    std::vector<QUuid> ids;
    CanvasRowsInput input;
    input.pointsPerSecond = 80;
    input.tracks = tracksNamed({"Kick", "Snare", "Bass"}, ids);
    model.update(input);
    changed.clear();

    struct Step {
        const char* what;
        std::vector<std::string> names; // the rows, in order, by the ids of their positions
        bool selectFirst;
        double pointsPerSecond;
        std::set<int> rows;
    };
    const std::vector<Step> steps{
        {"two tracks appended: only the new rows", {"Kick", "Snare", "Bass", "Keys", "Vox"}, false, 80, {3, 4}},
        {"one track renamed: only its row", {"Kick", "Snare", "Bass Guitar", "Keys", "Vox"}, false, 80, {2}},
        {"the selection changes: every row", {"Kick", "Snare", "Bass Guitar", "Keys", "Vox"}, true, 80,
         {0, 1, 2, 3, 4}},
        {"the scale changes: every row", {"Kick", "Snare", "Bass Guitar", "Keys", "Vox"}, true, 160, {0, 1, 2, 3, 4}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        input.tracks = tracksNamed(step.names, ids);
        input.selectedTrackIDs = step.selectFirst ? std::set<QUuid>{ids.front()} : std::set<QUuid>{};
        input.pointsPerSecond = step.pointsPerSecond;
        model.update(input);
        EXPECT_EQ(announced(changed), step.rows);
        ASSERT_EQ(model.rowCount(), static_cast<int>(step.names.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.data(model.index(row), CanvasRowsModel::nameRole).toString().toStdString(),
                      step.names[static_cast<std::size_t>(row)]);
            EXPECT_EQ(model.data(model.index(row), CanvasRowsModel::rowRole).toInt(), row);
        }
    }

    // A track removed from the middle: the rows after it read a new position.
    SCOPED_TRACE("the second track removed");
    std::vector<Track> remaining = tracksNamed({"Kick", "Snare", "Bass Guitar", "Keys", "Vox"}, ids);
    remaining.erase(remaining.begin() + 1);
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        remaining[i].index = static_cast<std::int64_t>(i);
    }
    input.tracks = remaining;
    model.update(input);
    EXPECT_EQ(announced(changed), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(model.data(model.index(3), CanvasRowsModel::rowRole).toInt(), 3);
    EXPECT_EQ(model.data(model.index(3), CanvasRowsModel::nameRole).toString(), "Vox");
}

} // namespace
} // namespace ve
