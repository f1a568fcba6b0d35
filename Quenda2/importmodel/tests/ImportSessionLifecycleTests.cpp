// The model across passes: the reset before each, the adoption of the import settings, and the
// judging of a resumed job's choices against the first catalogue read after the resume.
#include "ImportModelWorld.h"

#include "automation/tests/FakeRouteDiscovery.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <TestSupport/Async.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

TEST(ImportSessionLifecycle, AdoptingTheSettingsTemplatePlansItsRoutesAndFolders)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // The categories cover four cases: a bus the template has in another case, a bus it lacks, a
    // second bus for the same category, and no bus at all.
    model.applyImportDefaults("/T/Band.ptxt", std::nullopt, ImportMode::routing,
                              {bus("Drum Bus"), bus("Verb Inactive.")}, {{"Kick", 0, std::nullopt, {}}},
                              {importCategory("Drums", "drum bus"), importCategory("Vox", "Vox Bus"),
                               importCategory("Vox", "Other Bus"), importCategory("Keys")});
    EXPECT_EQ(model.state().settingsTemplateURL, std::filesystem::path("/T/Band.ptxt"));
    std::vector<std::string> planned;
    for (const RouteOutput& route : model.state().plannedSessionRoutes) {
        planned.push_back(route.name);
    }
    // The template's own outputs come first, in their order, followed by the category buses it
    // lacks. "drum bus" equals "Drum Bus" when case is ignored and is not added again, and Keys
    // adds nothing.
    EXPECT_EQ(planned, (std::vector<std::string>{"Drum Bus", "Verb Inactive.", "Vox Bus", "Other Bus"}));
    // A category maps to the first bus given for it, so Vox keeps Vox Bus although Other Bus is
    // planned as well. The bus keeps the category's spelling, "drum bus", and Keys has no entry.
    EXPECT_EQ(model.state().templateFolders,
              (std::map<std::string, std::string>{{"Drums", "drum bus"}, {"Vox", "Vox Bus"}}));
    // with no session open the screen's material comes from the template, named after its file
    model.setLiveSessionName(std::nullopt);
    EXPECT_EQ(model.state().source, ImportSource::template_("Band"));
    EXPECT_TRUE(model.usesPlannedSessionRoutes());
    // without a template nothing is planned
    model.applyImportDefaults(std::nullopt, std::nullopt, ImportMode::routing, {bus("Drum Bus")}, {},
                              {importCategory("Drums", "Drum Bus")});
    // The bus and the category passed along are not used, and the earlier plan is emptied rather
    // than left standing.
    EXPECT_TRUE(model.state().plannedSessionRoutes.empty());
    EXPECT_TRUE(model.state().templateFolders.empty());
    EXPECT_EQ(model.state().source, ImportSource::none());
}

TEST(ImportSessionLifecycle, ABatchOfChangesTellsItsWatchersOnceAtItsEnd)
{
    ImportModelWorld world;
    auto& model = *world.model;
    QSignalSpy spy(&model, &ProToolsImportSessionViewModel::changed);
    {
        // GIVEN a batch, nested inside another
        const ProToolsImportSessionViewModel::ChangeBatch outer(model);
        {
            // The end of this inner batch must stay silent, because only the outermost one may
            // tell the watchers.
            const ProToolsImportSessionViewModel::ChangeBatch inner(model);
            // WHEN the model changes several times over
            model.setMoveIntoMatchingFolders(false);
            model.setTrackPresets("/Presets", {"Vocal Chain"});
        }
        model.chooseDestination(DestinationType::existingSession);
        // THEN nobody hears of it while the outer batch is open
        EXPECT_EQ(spy.count(), 0);
    }
    // Three changes, two in the inner batch and one in the outer, arrive as a single signal.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(model.moveIntoMatchingFolders());
    EXPECT_EQ(model.trackPresets(), std::vector<std::string>{"Vocal Chain"});
    EXPECT_EQ(model.trackPresetsFolderPath(), std::optional<std::string>("/Presets"));
    // a batch in which nothing changed tells nobody
    {
        // Both setters are given the values the model already holds, so the batch has nothing to
        // tell when it ends.
        const ProToolsImportSessionViewModel::ChangeBatch batch(model);
        model.setMoveIntoMatchingFolders(false);
        model.setTrackPresets("/Presets", {"Vocal Chain"});
    }
    EXPECT_EQ(spy.count(), 1);
}

TEST(ImportSessionLifecycle, TheFolderChoiceAndThePresetsFoundTellTheirChangesAndOnlyThose)
{
    ImportModelWorld world;
    auto& model = *world.model;
    QSignalSpy spy(&model, &ProToolsImportSessionViewModel::changed);
    // A new model already moves into matching folders and has no presets, so setting the same
    // values again is no change.
    model.setMoveIntoMatchingFolders(true);
    model.setTrackPresets(std::nullopt, {});
    EXPECT_EQ(spy.count(), 0);
    model.setMoveIntoMatchingFolders(false);
    EXPECT_EQ(spy.count(), 1);
    // The folder alone is a change, even though the list of presets stays empty; the next call
    // changes the list alone.
    model.setTrackPresets("/Presets", {});
    EXPECT_EQ(spy.count(), 2);
    model.setTrackPresets("/Presets", {"Drum Channel"});
    EXPECT_EQ(spy.count(), 3);
}

TEST(ImportSessionLifecycle, AResetStartsThePassCleanButKeepsTheStandingSettings)
{
    ImportModelWorld world;
    auto& model = *world.model;
    model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::matchTemplate, {bus("Drum Bus")}, {},
                              {importCategory("Drums", "Drum Bus")});
    model.setMoveIntoMatchingFolders(false);
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    model.chooseDestination(DestinationType::existingSession);
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    ImportSessionStateAccess::of(model).spotPosition = "2|1|000";
    // The track id belongs to no track. That is enough here, because the reset empties the whole
    // map without looking the tracks up.
    ImportSessionStateAccess::of(model).selectedRoutes[QUuid::createUuid()] = bus("Drum Bus");
    // A judging still pending from a resumed job must not survive the reset, or the next catalogue
    // would judge the new pass's choices as if they had been restored.
    ImportSessionStateAccess::of(model).judgesResumedChoicesOnNextCatalogue = true;
    model.resetForNewSession();
    EXPECT_EQ(model.state().destinationSession, DestinationType::newSession);
    EXPECT_FALSE(model.state().hasSeededDestination);
    EXPECT_EQ(model.state().placeTracksType, PlaceTracksType::topOfSession);
    EXPECT_EQ(model.state().importType, ImportationType::sessionStart);
    EXPECT_TRUE(model.state().spotPosition.empty());
    EXPECT_TRUE(model.state().sessionFileName.empty());
    EXPECT_TRUE(model.state().selectedRoutes.empty());
    // The planned routes go although the template they came from is kept below; applying the
    // settings again plans them anew.
    EXPECT_TRUE(model.state().plannedSessionRoutes.empty());
    // The mode returns to routing, not to the matchTemplate that the settings had applied.
    EXPECT_EQ(model.state().placementMode, ImportMode::routing);
    EXPECT_FALSE(model.state().judgesResumedChoicesOnNextCatalogue);
    // kept until the settings are applied again
    EXPECT_EQ(model.state().settingsTemplateURL, std::filesystem::path("/T/Band.ptxt"));
    EXPECT_FALSE(model.state().templateFolders.empty());
    EXPECT_TRUE(model.state().destinationFolder.has_value());
}

TEST(ImportSessionLifecycle, AResumedJobLosesTheChoicesTheReopenedSessionDoesNotOffer)
{
    ImportModelWorld world;
    auto& model = *world.model;
    FakeRouteDiscovery discovery;
    discovery.catalogue.routes = {output("Out 1-2"), bus("Drum Bus")};
    // GIVEN a resumed job with two tracks on a bus the session lacks, one on Drum Bus, and a preset
    ImportSessionStateAccess::of(model).placementMode = ImportMode::trackPreset;
    // In preset mode this list is what the restored preset names are judged against, as the
    // catalogue's routes are for the buses.
    model.setTrackPresets(std::nullopt, {"Vocal Chain"});
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    ImportSessionStateAccess::of(model).selectedRoutes = {
        {a, bus("Gone Bus")}, {b, bus("Gone Bus")}, {c, bus("Drum Bus")}};
    // Three cases: a preset that is offered, one that is not, and an empty name. The empty one
    // names nothing that could be missing, so it is kept.
    ImportSessionStateAccess::of(model).templateTrackByTrack = {{a, "Vocal Chain"}, {b, "Old Preset"}, {c, ""}};
    ImportSessionStateAccess::of(model).judgesResumedChoicesOnNextCatalogue = true;
    // Empties the lines gathered so far, so that the first line read below comes from the judging.
    world.takeLines();
    // WHEN the first catalogue arrives
    model.loadRouteCatalogueIfNeeded(discovery);
    // The catalogue is delivered through the event loop, so nothing has been judged until the
    // events are drained.
    drainEvents();
    // THEN the missing ones are cleared, named once each, and the judging is spent
    EXPECT_EQ(model.state().selectedRoutes.size(), 1U);
    EXPECT_EQ(model.state().templateTrackByTrack, (std::map<QUuid, std::string>{{a, "Vocal Chain"}, {c, ""}}));
    // Three entries are cleared but two names reported: Gone Bus was chosen for two tracks and is
    // listed once. Missing routes come before missing presets.
    EXPECT_EQ(model.state().missingResumedDestinations, (std::vector<std::string>{"Gone Bus", "Old Preset"}));
    EXPECT_FALSE(model.state().judgesResumedChoicesOnNextCatalogue);
    const std::vector<std::string> lines = world.takeLines();
    ASSERT_FALSE(lines.empty());
    // The number counts distinct names, not the tracks that lost a choice.
    EXPECT_EQ(lines.front(), "resume: 2 restored destination(s) not offered by the reopened session, cleared "
                             "[Gone Bus | Old Preset]");
}

TEST(ImportSessionLifecycle, JudgingWithNothingOfferedClearsNothing)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // The session is only pointed to; no catalogue is read in this test, so the model has no
    // routes to offer.
    ImportSessionStateAccess::of(model).existingSessionURL = "/A/Song.ptx";
    model.chooseDestination(DestinationType::existingSession);
    ImportSessionStateAccess::of(model).placementMode = ImportMode::trackPreset; // and no presets found
    const QUuid a = QUuid::createUuid();
    ImportSessionStateAccess::of(model).selectedRoutes = {{a, bus("Gone Bus")}};
    ImportSessionStateAccess::of(model).templateTrackByTrack = {{a, "Old Preset"}};
    ImportSessionStateAccess::of(model).judgesResumedChoicesOnNextCatalogue = true;
    // Called directly, with both offers empty. An empty offer does not show that a choice is gone,
    // and judging against it would wipe everything the job restored.
    model.judgeResumedChoices();
    EXPECT_EQ(model.state().selectedRoutes.size(), 1U);
    EXPECT_EQ(model.state().templateTrackByTrack.size(), 1U);
    // Nothing is reported as missing either, so the user is not told of losses that did not
    // happen.
    EXPECT_TRUE(model.state().missingResumedDestinations.empty());
}

} // namespace
