// The routing rows over the editor itself, as the program's page reads it: a load's batch inserts
// only its own rows and leaves the rows before it untold; any other change of the tracks, or a
// batch after a change the rows never read, is read whole, so the rows show the editor's tracks
// after every kind of change.
#include "home/tests/HomeTestWorld.h"

#include <Quenda2/import/ImportRoutingViewModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quenda;
using quenda::importscreen::ImportRoutingViewModel;
using quenda::test::driveHome;
using quenda::test::HomeTestWorld;

class ImportRoutingRowsOverTheEditor : public ::testing::Test {
protected:
    void add(const std::vector<std::string>& names)
    {
        std::vector<sk::TaskHandle<void>> loads;
        for (const std::string& name : names) {
            const std::string path = world.audio(name + ".wav").string();
            loads.push_back(sk::TaskHandle<void>::start([this, path, name](std::stop_token) -> QCoro::Task<void> {
                auto adding = world.engine->addTrack(sk::FileURL(path), name, 0, {}, false, false);
                co_await std::move(adding);
            }));
        }
        driveHome(world.time, [&] {
            return std::all_of(loads.begin(), loads.end(), [](const auto& load) { return load.isFinished(); });
        });
    }

    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < rows.rowCount(); ++row) {
            names.push_back(rows.data(rows.index(row), ImportRoutingViewModel::NameRole).toString().toStdString());
        }
        return names;
    }

    HomeTestWorld world;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    ImportRoutingViewModel rows{model, ImportRoutingViewModel::Services{
                                           .tracks = [this] { return world.engine->tracks(); },
                                           .editor = world.engine.get(),
                                           .settings = {},
                                           .setTrackCategory = {},
                                           .stereoPlan = {},
                                           .rescan = {},
                                           .rescanNotice = {},
                                       }};
};

TEST_F(ImportRoutingRowsOverTheEditor, ALoadsBatchInsertsItsRowsAloneAndOtherChangesAreReadWhole)
{
    // GIVEN rows that took in a first batch
    add({"Kick"});
    rows.reload();
    ASSERT_EQ(rowNames(), (std::vector<std::string>{"Kick"}));

    // WHEN a later batch lands
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy told(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    add({"Snare", "Hat"});
    rows.reload();

    // THEN only its rows are inserted, the first row is not told again, and the rows are the tracks
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 1);
    EXPECT_EQ(inserted.front().at(2).toInt(), 2);
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Kick", "Snare", "Hat"}));

    // WHEN a track shown is renamed (a change that is no batch)
    world.engine->renameTrack(world.engine->tracks()[1].id, "Snare Top");
    rows.reload();

    // THEN the rows are told again and show the new name
    ASSERT_EQ(told.count(), 1);
    EXPECT_LE(told.front().at(0).toModelIndex().row(), 1);
    EXPECT_GE(told.front().at(1).toModelIndex().row(), 1);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Kick", "Snare Top", "Hat"}));

    // WHEN a batch lands after a change the rows never read
    world.engine->renameTrack(world.engine->tracks()[0].id, "Kick In");
    add({"Tom"});
    rows.reload();

    // THEN the rows read the list whole and still show every track as it is
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Kick In", "Snare Top", "Hat", "Tom"}));
}

} // namespace
