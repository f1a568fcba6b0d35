// The routes each destination offers, and the reads of the session's I/O that feed them: the
// background load, the re-read, and a reset that supersedes either, also while it waits for the
// I/O Setup gate.
#include "ImportModelWorld.h"

#include "automation/tests/FakeRouteDiscovery.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;

using Gate = ProToolsRouteDiscovery::IOSetupGate;

std::vector<std::string> names(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> result;
    for (const RouteOutput& route : routes) {
        result.push_back(route.name);
    }
    return result;
}

// A re-read left running while the test goes on.
struct Later {
    bool finished = false;
    bool value = false;
};

QCoro::Task<void> into(QCoro::Task<bool> task, std::shared_ptr<Later> later)
{
    later->value = co_await std::move(task);
    later->finished = true;
}

class RouteCatalogue : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Gate::shared().isHeld()); }
    void TearDown() override
    {
        drainEvents();
        EXPECT_FALSE(Gate::shared().isHeld());
    }
    void adoptTemplate()
    {
        model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::routing, {bus("Drum Bus"), output("Out 1-2")},
                                  {}, {importCategory("Drums", "Drum Bus"), importCategory("Vox", "Vox Bus")});
    }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    FakeRouteDiscovery discovery;
};

TEST_F(RouteCatalogue, EachDestinationOffersItsOwnRoutes)
{
    ImportSessionStateAccess::of(model).availableRoutes = {output("Out 1-2"), bus("Bus 1")};
    ImportSessionStateAccess::of(model).discoveredFolders = {{"Drums", "Bus 1"}};
    // not seeded: the live catalogue and its folders
    EXPECT_EQ(names(model.routeChoices()), (std::vector<std::string>{"Out 1-2", "Bus 1", "Drums"}));
    // a new session not yet open: "Out 1-2" alone, no folders
    ImportSessionStateAccess::of(model).destinationFolder = "/S";
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    model.chooseDestination(DestinationType::newSession);
    EXPECT_EQ(model.routeChoices(), std::vector<RouteOutput>{fallbackRoute()});
    // an existing file not open: nothing
    ImportSessionStateAccess::of(model).existingSessionURL = "/A/Song.ptx";
    model.chooseDestination(DestinationType::existingSession);
    EXPECT_TRUE(model.routeChoices().empty());
    EXPECT_EQ(model.destinationReadability(), DestinationReadability::unknownUntilOpened);
}

TEST_F(RouteCatalogue, TemplateRoutesComeFirstAndALiveRouteOfTheSameCleanedNameIsLeftOut)
{
    adoptTemplate();
    model.chooseDestination(DestinationType::template_);
    ImportSessionStateAccess::of(model).availableRoutes = {bus("drum bus Inactive."), bus("FX 1")};
    ImportSessionStateAccess::of(model).discoveredFolders = {{"Drums", "Live Bus"}};
    EXPECT_EQ(names(model.routeCatalogue()), (std::vector<std::string>{"Drum Bus", "Out 1-2", "Vox Bus", "FX 1"}));
    // the live input bus wins over the template's for the same folder; a folder named like a route adds nothing
    EXPECT_EQ(model.folderCatalogue(), (std::map<std::string, std::string>{{"Drums", "Live Bus"}, {"Vox", "Vox Bus"}}));
    ImportSessionStateAccess::of(model).discoveredFolders["vox bus "] = "X";
    EXPECT_EQ(names(model.routeChoices()),
              (std::vector<std::string>{"Drum Bus", "Out 1-2", "Vox Bus", "FX 1", "Drums", "Vox"}));
}

TEST_F(RouteCatalogue, ATemplateSessionNotYetMadeIsNotReadFromProTools)
{
    adoptTemplate();
    model.chooseDestination(DestinationType::template_);
    world.takeLines();
    EXPECT_EQ(model.loadRouteCatalogueIfNeeded(discovery), std::nullopt);
    EXPECT_TRUE(discovery.calls.empty());
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"route catalogue: 3 route(s) and 2 folder(s) from the "
                                                          "loaded template \u2014 Pro Tools not read"});
}

TEST_F(RouteCatalogue, TheBackgroundLoadReadsOnceUnderTheGateAndLogsWhatItRead)
{
    discovery.catalogue.routes = {output("Out 1-2"), bus("Verb Active. ")};
    discovery.inputs.inputs = {{"Drums", "Drum Bus"}, {"Bass", "Bass Bus"}};
    world.takeLines();
    const auto task = model.loadRouteCatalogueIfNeeded(discovery);
    ASSERT_TRUE(task);
    EXPECT_TRUE(model.state().isDiscoveringRoutes);
    EXPECT_EQ(model.loadRouteCatalogueIfNeeded(discovery), std::nullopt);
    drainEvents();
    EXPECT_FALSE(model.state().isDiscoveringRoutes);
    EXPECT_EQ(model.state().availableRoutes, discovery.catalogue.routes);
    EXPECT_EQ(model.state().discoveredFolders, discovery.inputs.inputs);
    EXPECT_EQ(discovery.calls, (std::vector<std::string>{"discoverAllRoutes, gate held", "routingFolderInputs"}));
    EXPECT_EQ(world.takeLines(),
              (std::vector<std::string>{"route catalogue: 2 I/O path(s); 2 routing folder(s)",
                                        "route catalogue paths: [Out 1-2 | Verb]",
                                        "route catalogue folders: [Bass\u2192Bass Bus | Drums\u2192Drum Bus]"}));
    // a catalogue in hand is not read again
    EXPECT_EQ(model.loadRouteCatalogueIfNeeded(discovery), std::nullopt);
}

TEST_F(RouteCatalogue, TheReReadKeepsWhatItDidNotReadAndRefusesASecondReadMeanwhile)
{
    ImportSessionStateAccess::of(model).availableRoutes = {output("Old")};
    ImportSessionStateAccess::of(model).discoveredFolders = {{"Drums", "Drum Bus"}};
    discovery.catalogue.routes = {output("Out 1-2")};
    // GIVEN the gate is held elsewhere, so the first re-read waits
    auto holder = Gate::shared().hold({});
    std::optional<Gate::Hold> hold = runTask(std::move(holder));
    const auto first = std::make_shared<Later>();
    auto running = into(model.rescanRoutes(discovery), first);
    drainEvents();
    EXPECT_FALSE(runTask(model.rescanRoutes(discovery)));
    hold.reset();
    drainEvents();
    ASSERT_TRUE(first->finished);
    EXPECT_TRUE(first->value);
    EXPECT_EQ(names(model.state().availableRoutes), std::vector<std::string>{"Out 1-2"});
    EXPECT_EQ(model.state().discoveredFolders, (std::map<std::string, std::string>{{"Drums", "Drum Bus"}}));

    // an empty read keeps the catalogue and says so
    discovery.catalogue.routes.clear();
    world.takeLines();
    EXPECT_FALSE(runTask(model.rescanRoutes(discovery)));
    EXPECT_EQ(names(model.state().availableRoutes), std::vector<std::string>{"Out 1-2"});
    EXPECT_EQ(world.takeLines(),
              (std::vector<std::string>{"route rescan: 0 I/O path(s); 0 routing folder(s) \u2014 empty, previous "
                                        "catalogue kept",
                                        "route rescan paths: []"}));
}

TEST_F(RouteCatalogue, ARescanThatAddsOrRenamesARouteIsSeenByTheNextPrefillAndRouteChoices)
{
    world.openCurrentSession({output("Out 1-2"), bus("Verb")}, {{"Drums", "Drum Bus"}});
    const std::vector<ve::Track> tracks{editorTrack("Kick", "Drums"), editorTrack("Lead", "Vocals")};
    const std::vector categories{importCategory("Drums", "Out 1-2"), importCategory("Vocals", "Vox Bus")};
    model.prefillRoutes(tracks, categories);
    EXPECT_EQ(names(model.routeChoices()), (std::vector<std::string>{"Out 1-2", "Verb", "Drums"}));
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[1].id).name, "Out 1-2"); // no Vox Bus yet: the main output
    const std::vector<RouteOutput>& choices = model.routeChoices();

    // WHEN a rescan finds Vox Bus added and Verb renamed
    discovery.catalogue.routes = {output("Out 1-2"), bus("Verb Long"), bus("Vox Bus")};
    ASSERT_TRUE(runTask(model.rescanRoutes(discovery)));
    ImportSessionStateAccess::of(model).selectedRoutes.clear();
    model.prefillRoutes(tracks, categories);

    // THEN both see the new routes, and the list handed out before shows them too
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[1].id).name, "Vox Bus");
    EXPECT_TRUE(model.state().prefillReport.fellBackRoutes.empty());
    EXPECT_EQ(names(model.routeChoices()), (std::vector<std::string>{"Out 1-2", "Verb Long", "Vox Bus", "Drums"}));
    EXPECT_EQ(names(choices), names(model.routeChoices()));

    // AND a route that changes only in its mapped output is handed out as it now is
    ImportSessionStateAccess::of(model).availableRoutes[2].mappedOutput = "Out 3-4";
    EXPECT_EQ(model.routeChoices()[2].mappedOutput, std::optional<std::string>("Out 3-4"));
}

TEST_F(RouteCatalogue, AResetWhileTheLoadWaitsForTheGateDropsItAndLeavesTheQueue)
{
    discovery.catalogue.routes = {output("Out 1-2")};
    auto holder = Gate::shared().hold({});
    std::optional<Gate::Hold> hold = runTask(std::move(holder));
    const auto task = model.loadRouteCatalogueIfNeeded(discovery);
    drainEvents();
    ASSERT_EQ(Gate::shared().waiterCount(), 1U);
    // WHEN the model is reset while the read waits
    model.resetForNewSession();
    drainEvents();
    // THEN the read left the queue without reading, and its end changes nothing
    EXPECT_EQ(Gate::shared().waiterCount(), 0U);
    EXPECT_TRUE(task->isFinished());
    EXPECT_TRUE(discovery.calls.empty());
    EXPECT_FALSE(model.state().isDiscoveringRoutes);
    EXPECT_TRUE(model.state().availableRoutes.empty());
    hold.reset();
    EXPECT_FALSE(Gate::shared().isHeld());
}

TEST_F(RouteCatalogue, AModelGoneWhileItsLoadWaitsForTheGateLeavesTheQueue)
{
    auto holder = Gate::shared().hold({});
    std::optional<Gate::Hold> hold = runTask(std::move(holder));
    const auto task = model.loadRouteCatalogueIfNeeded(discovery);
    drainEvents();
    ASSERT_EQ(Gate::shared().waiterCount(), 1U);
    world.model.reset();
    drainEvents();
    EXPECT_EQ(Gate::shared().waiterCount(), 0U);
    EXPECT_TRUE(task->isFinished());
    EXPECT_TRUE(discovery.calls.empty());
    hold.reset();
    EXPECT_FALSE(Gate::shared().isHeld());
}

TEST_F(RouteCatalogue, AModelGoneBeforeTheReadEndsDropsTheResult)
{
    discovery.catalogue.routes = {output("Out 1-2")};
    const auto task = model.loadRouteCatalogueIfNeeded(discovery);
    world.model.reset();
    drainEvents();
    EXPECT_TRUE(task->isFinished());
}

} // namespace
