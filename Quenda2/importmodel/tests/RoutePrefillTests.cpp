// The route prefill: every track gets its category's route as the destination offers it, routes
// the destination lacks fall back to its main output, and a change of what the prefill can trust
// withdraws the routes it set and the picks the new destination cannot honour. Then the check of
// a settings template against the opened session.
#include "ImportModelWorld.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

class RoutePrefill : public testing::Test {
protected:
    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
};

TEST_F(RoutePrefill, FillsEveryTrackWithItsCategoryRouteAndLogsOnce)
{
    // GIVEN four Drums tracks, Drums routed to Bus 1, and a session that has Bus 1
    world.openCurrentSession({output("Out 1-2"), bus("Bus 1")});
    const std::vector<ve::Track> tracks{editorTrack("K", "Drums"), editorTrack("S", "Drums"),
                                        editorTrack("H", "Drums"), editorTrack("T", "Drums")};
    const std::vector categories{importCategory("Drums", "Bus 1")};
    world.takeLines();
    // WHEN the prefill runs
    model.prefillRoutes(tracks, categories);
    // THEN all four have Bus 1 and one line says so
    for (const ve::Track& track : tracks) {
        EXPECT_EQ(model.state().selectedRoutes.at(track.id).name, "Bus 1");
    }
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{
                                     "route prefill: filled 4/4 track(s); routes substituted with a physical output "
                                     "[]; track categories with no Settings category []"});
    // AND running it again, or after a hand-picked route, writes nothing more
    model.prefillRoutes(tracks, categories);
    ImportSessionStateAccess::of(model).routingSelection = {tracks[0].id};
    model.assignRouteToSelection(output("Out 1-2"));
    model.prefillRoutes(tracks, categories);
    EXPECT_TRUE(world.takeLines().empty());
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Out 1-2");
}

TEST_F(RoutePrefill, APrefillAfterAChangeOfWhatItReadsFollowsTheChange)
{
    using Tracks = std::vector<ve::Track>;
    using Categories = std::vector<ImportCategoryDefault>;
    struct Case {
        const char* change;
        void (*apply)(Tracks&, Categories&, ProToolsImportSessionViewModel&);
        std::string route; // the first track's after the next prefill
    };
    const Case cases[] = {
        {"the category's route", [](Tracks&, Categories& c, ProToolsImportSessionViewModel&) { c[0].route = "Bus 2"; },
         "Bus 2"},
        {"the track's category",
         [](Tracks& t, Categories&, ProToolsImportSessionViewModel&) { t[0].category.name = "Keys"; }, "Keys Bus"},
        {"the session's routes",
         [](Tracks&, Categories&, ProToolsImportSessionViewModel& m) {
             ImportSessionStateAccess::of(m).availableRoutes.erase(m.state().availableRoutes.begin() + 1);
         },
         "Out 1-2"},
        {"a new track in the old one's place",
         [](Tracks& t, Categories&, ProToolsImportSessionViewModel&) { t[0] = editorTrack("K", "Drums"); }, "Bus 1"},
        {"the destination",
         [](Tracks&, Categories&, ProToolsImportSessionViewModel& m) {
             ImportSessionStateAccess::of(m).destinationFolder = "/S";
             ImportSessionStateAccess::of(m).sessionFileName = "Mix";
             m.chooseDestination(DestinationType::newSession);
         },
         "Out 1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // GIVEN a session with Bus 1, Bus 2 and Keys Bus, a Drums track prefilled with Bus 1
        ImportModelWorld world;
        ProToolsImportSessionViewModel& model = *world.model;
        world.openCurrentSession({output("Out 1-2"), bus("Bus 1"), bus("Bus 2"), bus("Keys Bus")});
        Tracks tracks{editorTrack("K", "Drums"), editorTrack("Pad", "Keys")};
        Categories categories{importCategory("Drums", "Bus 1"), importCategory("Keys", "Keys Bus")};
        model.prefillRoutes(tracks, categories);
        ASSERT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Bus 1");
        // WHEN that changes and the prefill runs again over no chosen routes
        c.apply(tracks, categories, model);
        ImportSessionStateAccess::of(model).selectedRoutes.clear();
        model.prefillRoutes(tracks, categories);
        // THEN the track gets what the change gives
        ASSERT_TRUE(model.state().selectedRoutes.count(tracks[0].id));
        EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, c.route);
        EXPECT_EQ(model.state().selectedRoutes.size(), tracks.size());
    }
}

TEST_F(RoutePrefill, ARouteTheSessionLacksFallsBackToItsMainOutputOnceInTheReport)
{
    world.openCurrentSession({output("Main 1-2"), bus("Bus 1")});
    const std::vector<ve::Track> tracks{editorTrack("Lead", "Vocals"), editorTrack("Double", "Vocals"),
                                        editorTrack("Pad", "Keys"), editorTrack("Odd", "Unclassifieds"),
                                        editorTrack("Organ", " keys")};
    const std::vector categories{importCategory("Vocals", "VOX Bus"), importCategory("Guitars", "Bus 1")};
    world.takeLines();
    model.prefillRoutes(tracks, categories);
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Main 1-2");
    ASSERT_EQ(model.state().prefillReport.fellBackRoutes.size(), 1U);
    EXPECT_EQ(model.state().prefillReport.fallbackByTrack.size(), 2U);
    EXPECT_EQ(model.state().prefillReport.unmatchedCategories, std::vector<std::string>{"Keys"});
    EXPECT_EQ(world.takeLines(),
              std::vector<std::string>{"route prefill: filled 2/5 track(s); routes substituted with a physical "
                                       "output [VOX Bus\u2192Main 1-2]; track categories with no Settings category "
                                       "[Keys]"});
    ASSERT_TRUE(model.routeFallback(tracks[0].id));
    // a track the user re-routes shows no fallback any more
    ImportSessionStateAccess::of(model).routingSelection = {tracks[0].id};
    model.assignRouteToSelection(bus("Bus 1"));
    EXPECT_EQ(model.routeFallback(tracks[0].id), std::nullopt);
    EXPECT_TRUE(model.routeFallback(tracks[1].id));
}

TEST_F(RoutePrefill, ANewSessionNotYetOpenGetsOut12AndAnExistingFileNotOpenKeepsIt)
{
    // GIVEN a seeded new session that is not open: only "Out 1-2" is offered
    ImportSessionStateAccess::of(model).destinationFolder = "/S";
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    model.chooseDestination(DestinationType::newSession);
    const std::vector<ve::Track> tracks{editorTrack("K", "Drums"), editorTrack("Pad", "Keys")};
    const std::vector categories{importCategory("Drums", "Bus 1")};
    model.prefillRoutes(tracks, categories);
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id), fallbackRoute());
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[1].id), fallbackRoute());
    ASSERT_EQ(model.state().prefillReport.routes.size(), 1U);
    // WHEN the destination becomes an existing file that is not open
    ImportSessionStateAccess::of(model).existingSessionURL = "/A/Song.ptx";
    model.chooseDestination(DestinationType::existingSession);
    world.takeLines();
    model.prefillRoutes(tracks, categories);
    // THEN the report's route goes, the "Out 1-2" given to the other track stays, nothing is filled
    EXPECT_FALSE(model.state().selectedRoutes.count(tracks[0].id));
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[1].id), fallbackRoute());
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"route prefill: destination changed \u2014 dropped 1 of 1 "
                                                          "prefilled route(s); manual picks judged separately"});
}

TEST_F(RoutePrefill, AHandPickSurvivesADestinationThatHasItAndIsDroppedByOneThatDoesNot)
{
    const std::vector<ve::Track> tracks{editorTrack("K", "Drums"), editorTrack("S", "Drums")};
    world.openCurrentSession({output("Out 1-2"), bus("Drum Bus"), bus("FX")});
    model.prefillRoutes(tracks, {});
    ImportSessionStateAccess::of(model).routingSelection = {tracks[0].id};
    model.assignRouteToSelection(bus("Drum Bus"));
    ImportSessionStateAccess::of(model).routingSelection = {tracks[1].id};
    model.assignRouteToSelection(bus("FX"));
    // WHEN the destination becomes a template-backed one that has Drum Bus but not FX
    model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::routing, {output("Out 1-2"), bus("Drum Bus")}, {}, {});
    ImportSessionStateAccess::of(model).availableRoutes.clear();
    model.chooseDestination(DestinationType::template_);
    world.takeLines();
    model.prefillRoutes(tracks, {});
    // THEN Drum Bus stays and FX goes, named in the log
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Drum Bus");
    EXPECT_FALSE(model.state().selectedRoutes.count(tracks[1].id));
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"route prefill: authority changed \u2014 dropped 1 manual "
                                                          "pick(s) the destination cannot honour [FX]"});
}

TEST_F(RoutePrefill, TemplateCheckComparesTheTemplateWithTheOpenedSession)
{
    // no settings template: no mismatch, no line
    model.checkTemplateAgainstSession();
    EXPECT_EQ(model.state().templateSessionMismatch, std::nullopt);
    EXPECT_TRUE(world.takeLines().empty());

    model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::routing, {bus("Drum Bus"), bus("Verb")}, {},
                              {importCategory("Drums", "Drum Bus"), importCategory("Keys", "Keys Bus")});
    // a session that read back empty: skipped
    model.checkTemplateAgainstSession();
    EXPECT_EQ(model.state().templateSessionMismatch, std::nullopt);
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"template check: skipped \u2014 the session's catalogue "
                                                          "read back empty, so there is nothing to compare against"});
    // a session with the Drums folder's bus but no Keys folder or Keys Bus, and Verb Inactive
    ImportSessionStateAccess::of(model).availableRoutes = {bus("drum bus"), bus("Verb Inactive.")};
    model.checkTemplateAgainstSession();
    EXPECT_EQ(model.state().templateSessionMismatch, (TemplateSessionMismatch{{"Keys"}, {"Keys Bus"}}));
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"template check: 1 folder(s) and 1 route(s) from the "
                                                          "template are not in the opened session [Keys | Keys Bus]"});
    // a session with everything
    ImportSessionStateAccess::of(model).discoveredFolders = {{"Keys", "Keys Bus"}};
    ImportSessionStateAccess::of(model).availableRoutes.push_back(bus("Keys Bus"));
    model.checkTemplateAgainstSession();
    EXPECT_EQ(model.state().templateSessionMismatch, TemplateSessionMismatch{});
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"template check: 0 folder(s) and 0 route(s) from the "
                                                          "template are not in the opened session []"});
}

} // namespace
