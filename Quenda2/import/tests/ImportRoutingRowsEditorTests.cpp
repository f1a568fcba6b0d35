// The routing rows over the editor itself, as the program's page reads it: a load's batch inserts
// only its own rows and leaves the rows before it untold; any other change of the tracks, or a
// batch after a change the rows never read, is read whole, so the rows show the editor's tracks
// after every kind of change.
#include "home/tests/HomeTestWorld.h"

#include <Quenda2/import/ImportRoutingViewModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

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
    // One take loaded and published: one batch of the editor's, one change of its tracks.
    void add(const std::string& name)
    {
        const std::string path = world.audio(name + ".wav").string();
        const auto load = sk::TaskHandle<void>::start([this, path, name](std::stop_token) -> QCoro::Task<void> {
            auto adding = world.engine->addTrack(sk::FileURL(path), name, 0, {}, false, false);
            co_await std::move(adding);
        });
        driveHome(world.time, load);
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
    add("Kick");
    rows.reload();
    ASSERT_EQ(rowNames(), (std::vector<std::string>{"Kick"}));

    // WHEN later batches land, the rows reloading after each as the page's do
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy told(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    for (const char* name : {"Snare", "Hat"}) {
        add(name);
        rows.reload();
    }

    // THEN each inserts its own row, the rows before it are not told again, and the rows are the
    // tracks
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);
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
    add("Tom");
    rows.reload();

    // THEN the rows read the list whole and still show every track as it is
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Kick In", "Snare Top", "Hat", "Tom"}));
}

} // namespace
