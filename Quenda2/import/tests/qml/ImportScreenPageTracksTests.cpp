// The import page's routing rows follow the editor's tracks: a batch that adds tracks after the
// last inserts only their rows and tells again only the earlier rows whose track changed, so the
// rows already shown keep their cards and a batch costs its own rows; the same rows are all told
// again; any other change of the rows' order rebuilds the list. The routes the settings give a
// category are filled in for the rows a batch adds.
#include <Quenda2/import/ImportRoutingViewModel.h>
#include <Quenda2/import/ImportScreenPagePreview.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace quenda;
using quenda::importscreen::ImportRoutingViewModel;
using quenda::importscreen::ImportScreenPage;

// Makes a track with no clips and a fresh id at each call, so two tracks of the same name are
// still different ones. A copy or a rename keeps the id. The category's name is the one
// TracksWorld gives a route.
ve::Track drumTrack(const std::string& name)
{
    return ve::Track(QUuid::createUuid(), name, std::vector<ve::TrackClip>{}, 0,
                     ve::TrackCategory{"Drums", 0xCC3333u});
}

// The page over the preview's open session "Band Mix" (routes Out 1-2, Drum Bus, Vocal Bus) with
// two drum tracks; the settings route Drums to "Drum Bus".
struct TracksWorld {
    // Puts the settings and both tracks in place before the page appears, so Kick and Snare have
    // their rows and route from the start. The callbacks read the members through this at each
    // call; a test can therefore extend tracks afterwards, but the object must not move.
    TracksWorld()
    {
        ImportCategoryDefault drums;
        drums.name = "Drums";
        drums.route = "Drum Bus";
        settings.categories = {drums};
        tracks = {drumTrack("Kick"), drumTrack("Snare")};
        destination = importscreen::makePreviewDestinationPage(model, [this] { return tracks; });
        page = std::make_unique<ImportScreenPage>(
            model, *destination, *defaults,
            importscreen::makePreviewPageServices(
                [this] { return tracks; }, [this] { return settings; },
                [] {
                    return std::optional<ptk::SessionInfo>(
                        ptk::SessionInfo{"Band Mix", "/Users/mix/Sessions/Band Mix/Band Mix.ptx", 48000, 24});
                }));
        page->appeared();
    }
    // The routing object doubles as the list model of the rows; the cast relies on that, and its
    // result is used without a check for null.
    QAbstractItemModel& rows() const { return *qobject_cast<QAbstractItemModel*>(page->routing()); }
    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < rows().rowCount(); ++row) {
            // Asks for the name by role, the way a QML row does, so the test sees what the screen
            // would show.
            const QVariant name = rows().data(rows().index(row, 0), ImportRoutingViewModel::NameRole);
            names.push_back(name.toString().toStdString());
        }
        return names;
    }
    std::optional<std::string> routeOf(const ve::Track& track) const
    {
        // The routes are keyed by track id, so a route stays with its track when the track's name
        // or row changes.
        const auto found = model.state().selectedRoutes.find(track.id);
        return found == model.state().selectedRoutes.end() ? std::nullopt : std::optional(found->second.name);
    }

    // Members are destroyed from the last to the first: the page goes before the destination, the
    // model and the defaults it was built on.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    std::vector<ve::Track> tracks;
    ImportDefaults settings;
    std::unique_ptr<ImportDestinationPage> destination;
    std::unique_ptr<ImportScreenPage> page;
};

TEST(ImportScreenPageTracks, TheRowsTellOnlyWhatTheEditorsNewTrackListChanged)
{
    // Both ends are included, as in the model's own signal: two tracks added to a list of two are
    // rows 2 to 3, and a single one is 2 to 2.
    struct Inserted {
        int first;
        int last;
    };
    // One edit of the list Kick, Snare and the signals it must cause. Insertions, resets and
    // changed rows are all stated, so a signal too many fails as much as a missing one.
    struct Case {
        const char* change;
        std::function<void(std::vector<ve::Track>&)> apply;
        std::optional<Inserted> inserted; // one insertion of these rows, or none
        int resets;
        std::vector<std::pair<int, int>> changedRows; // each dataChanged, first and last row
    };
    const std::vector<Case> cases = {
        {"two tracks added after the last",
         [](std::vector<ve::Track>& t) {
             // Both tracks must come in one insertion, not one for each track.
             t.push_back(drumTrack("Tom"));
             t.push_back(drumTrack("Hat"));
         },
         Inserted{2, 3}, 0, {}},
        {"a track added after the last, an earlier one renamed",
         [](std::vector<ve::Track>& t) {
             // Row 1 is told by itself and row 0 is left out. When no track is added, as in the
             // next case, a rename tells rows 0 to 1 in one signal instead.
             t[1].name = "Snare Top";
             t.push_back(drumTrack("Tom"));
         },
         Inserted{2, 2}, 0, {{1, 1}}},
        {"the same tracks, one renamed",
         [](std::vector<ve::Track>& t) { t[1].name = "Snare Top"; }, std::nullopt, 0, {{0, 1}}},
        {"a track added before the first",
         [](std::vector<ve::Track>& t) { t.insert(t.begin(), drumTrack("Tom")); }, std::nullopt, 1, {}},
        {"the tracks reordered, one added",
         [](std::vector<ve::Track>& t) {
             // The track added at the end does not make this an insertion: the earlier rows no
             // longer stand in their old order, so the whole list is reset.
             std::swap(t[0], t[1]);
             t.push_back(drumTrack("Tom"));
         },
         std::nullopt, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
        ProToolsImportSessionViewModel model{*defaults};
        std::vector<ve::Track> tracks = {drumTrack("Kick"), drumTrack("Snare")};
        // The row model is built here without a page, so the signals come from its own reload().
        // It needs just the track list; the other services are left empty. The callback captures
        // tracks by reference and so sees the edit made below.
        ImportRoutingViewModel rows(model, ImportRoutingViewModel::Services{.tracks = [&tracks] { return tracks; },
                                                                            .settings = {},
                                                                            .setTrackCategory = {},
                                                                            .stereoPlan = {},
                                                                            .rescan = {},
                                                                            .rescanNotice = {}});
        // The rows are there from construction, before any reload, and give the later comparison
        // its starting point.
        ASSERT_EQ(rows.rowCount(), 2);
        // Attached after the first fill, so the counts belong to the one reload below.
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

        // The edit has to come first: reload() compares the rows it holds with the list the
        // callback returns now.
        c.apply(tracks);
        rows.reload();

        // Stops the test when the count is wrong, because front() below needs a recorded signal.
        ASSERT_EQ(inserted.count(), c.inserted ? 1 : 0);
        if (c.inserted) {
            // The signal's arguments are the parent, the first row and the last row, so the rows
            // are at 1 and 2.
            EXPECT_EQ(inserted.front().at(1).toInt(), c.inserted->first);
            EXPECT_EQ(inserted.front().at(2).toInt(), c.inserted->last);
        }
        EXPECT_EQ(reset.count(), c.resets);
        std::vector<std::pair<int, int>> changedRows;
        // Arguments 0 and 1 are the top left and bottom right index of the changed block. The
        // pairs are kept in order, so comparing the lists also checks how many signals came.
        for (const QList<QVariant>& signal : changed) {
            changedRows.emplace_back(signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row());
        }
        EXPECT_EQ(changedRows, c.changedRows);
        std::vector<std::string> names;
        std::vector<std::string> shown;
        // Whichever way the rows were updated, they must end up with the editor's names in the
        // editor's order; right signals over stale data would fail here.
        for (std::size_t row = 0; row < tracks.size(); ++row) {
            names.push_back(tracks[row].name);
            shown.push_back(rows.data(rows.index(static_cast<int>(row)), ImportRoutingViewModel::NameRole)
                                .toString()
                                .toStdString());
        }
        EXPECT_EQ(shown, names);
    }
}

TEST(ImportScreenPageTracks, TracksAddedAfterTheLastTakeTheirCategorysRoute)
{
    TracksWorld world;
    world.tracks.push_back(drumTrack("Tom"));
    world.tracks.push_back(drumTrack("Hat"));
    // The page is told once for both tracks and takes the new list through its callback. The
    // settings are not stored again, so the routes must be filled in by this call.
    world.page->tracksChanged();

    EXPECT_EQ(world.rowNames(), (std::vector<std::string>{"Kick", "Snare", "Tom", "Hat"}));
    // The loop covers Kick and Snare too: filling in the new rows must not cost the earlier ones
    // their route.
    for (const ve::Track& track : world.tracks) {
        EXPECT_EQ(world.routeOf(track), "Drum Bus") << track.name;
    }
}

} // namespace
