// The import screen's model as the main window holds it: a reopened job's choices find their
// tracks by name, and the first catalogue afterwards judges them.
#include <Quenda2/content/ImportScreenSessionModel.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace quenda;

TEST(ImportScreenSessionModel, AReopenedJobsChoicesFindTheirTracksByName)
{
    const auto defaults = sk::UserDefaults::inMemory();
    std::vector<ve::Track> tracks;
    tracks.emplace_back(QUuid::createUuid(), "Kick", std::vector<ve::TrackClip>{}, 0, ve::TrackCategory{"Drums", 0});
    tracks.emplace_back(QUuid::createUuid(), "Vox", std::vector<ve::TrackClip>{}, 1, ve::TrackCategory{"Vocals", 0});
    content::ImportScreenSessionModel screen(*defaults, [&] { return tracks; });
    QueueJobResumption resumption;
    resumption.routesByTrackName.emplace("Kick", RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt});
    resumption.templateTracksByTrackName.emplace("Vox", "Lead Vox");
    resumption.importType = ImportationType::spot;
    resumption.spotPosition = "0:02.000";
    resumption.placeTracksType = PlaceTracksType::bottomOfSession;
    resumption.sessionFileName = "Mix";
    screen.resetForNewSession();
    screen.applyResumption(resumption);
    const ProToolsImportSessionViewModel& model = screen.model();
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

TEST(ImportScreenSessionModel, TheToolbarsSelectionIsTheModelsAndItsWatchersHearOfIt)
{
    const auto defaults = sk::UserDefaults::inMemory();
    content::ImportScreenSessionModel screen(*defaults, {});
    QSignalSpy model(&screen.model(), &ProToolsImportSessionViewModel::changed);
    QSignalSpy toolbar(&screen, &ui::ImportRoutingSource::routingSelectionChanged);
    const QUuid track = QUuid::createUuid();
    // WHEN the toolbar selects a row and forgets the range anchor it never set
    screen.setRoutingSelection({track});
    screen.setRoutingAnchor(std::nullopt);
    // THEN the model holds the selection and told it once
    EXPECT_EQ(screen.model().state().routingSelection, std::set<QUuid>{track});
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(toolbar.count(), 1);
    // a new anchor is a change of its own
    screen.setRoutingAnchor(track);
    EXPECT_EQ(screen.model().state().routingAnchor, track);
    EXPECT_EQ(model.count(), 2);
}

} // namespace
