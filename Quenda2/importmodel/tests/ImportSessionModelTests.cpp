// The import screen's model as the main window and the toolbar hold it: a reopened job's choices
// find their tracks by name through the editor's tracks source, and the first catalogue afterwards
// judges them; the toolbar's routing tools work on the model's own selection.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace quenda;

TEST(ImportSessionModel, AReopenedJobsChoicesFindTheirTracksByName)
{
    const auto defaults = sk::UserDefaults::inMemory();
    std::vector<ve::Track> tracks;
    tracks.emplace_back(QUuid::createUuid(), "Kick", std::vector<ve::TrackClip>{}, 0, ve::TrackCategory{"Drums", 0});
    tracks.emplace_back(QUuid::createUuid(), "Vox", std::vector<ve::TrackClip>{}, 1, ve::TrackCategory{"Vocals", 0});
    ProToolsImportSessionViewModel model(*defaults);
    model.setEditorTracks([&] { return tracks; });
    ImportSessionModel& screen = model;
    QueueJobResumption resumption;
    resumption.routesByTrackName.emplace("Kick", RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt});
    resumption.templateTracksByTrackName.emplace("Vox", "Lead Vox");
    resumption.importType = ImportationType::spot;
    resumption.spotPosition = "0:02.000";
    resumption.placeTracksType = PlaceTracksType::bottomOfSession;
    resumption.sessionFileName = "Mix";
    screen.resetForNewSession();
    screen.applyResumption(resumption);
    EXPECT_EQ(screen.importScreenModel(), &model);
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Drum Bus");
    EXPECT_EQ(model.state().templateTrackByTrack.at(tracks[1].id), "Lead Vox");
    EXPECT_EQ(model.state().importType, ImportationType::spot);
    EXPECT_EQ(model.state().spotPosition, "0:02.000");
    EXPECT_EQ(model.state().placeTracksType, PlaceTracksType::bottomOfSession);
    EXPECT_EQ(model.state().sessionFileName, "Mix");
    EXPECT_TRUE(model.state().judgesResumedChoicesOnNextCatalogue);
    // the toolbar's routing tools act on the same selection
    screen.setRoutingSelection({tracks[1].id});
    screen.assignRouteToSelection(RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt});
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[1].id).name, "Out 1-2");
}

TEST(ImportSessionModel, TheToolbarsSelectionIsTheModelsAndItsWatchersHearOfIt)
{
    const auto defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model(*defaults);
    ImportRoutingSource& toolbarSource = model;
    QSignalSpy watchers(&model, &ProToolsImportSessionViewModel::changed);
    QSignalSpy toolbar(&toolbarSource, &ImportRoutingSource::routingSelectionChanged);
    const QUuid track = QUuid::createUuid();
    // WHEN the toolbar selects a row and forgets the range anchor it never set
    toolbarSource.setRoutingSelection({track});
    toolbarSource.setRoutingAnchor(std::nullopt);
    // THEN the model holds the selection and told it once
    EXPECT_EQ(model.state().routingSelection, std::set<QUuid>{track});
    EXPECT_EQ(toolbarSource.routingSelection(), std::set<QUuid>{track});
    EXPECT_EQ(watchers.count(), 1);
    EXPECT_EQ(toolbar.count(), 1);
    // a new anchor is a change of its own
    toolbarSource.setRoutingAnchor(track);
    EXPECT_EQ(model.state().routingAnchor, track);
    EXPECT_EQ(watchers.count(), 2);
}

} // namespace
