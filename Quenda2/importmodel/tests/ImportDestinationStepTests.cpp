// The destination step: creating the planned session or opening the chosen file in Pro Tools,
// then reading its I/O, prefilling the routes and checking it against the template; the
// routing step's refresh; the status lines and the types offered.
#include "FakeSessionOpening.h"
#include "ImportModelWorld.h"

#include "automation/tests/FakeRouteDiscovery.h"

#include <Quenda2/importmodel/ImportDestinationStep.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <SystemKit/concurrency/AsyncLatch.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace quenda;
using namespace quenda::test;

// Runs the step against a real model, with Pro Tools and the route reading replaced by fakes.
// Members are built in the order written: the step takes references to those above it and its
// callback reads the tracks through this, so it has to stay last.
class ImportDestinationStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Lets requests finish without a hold; a test that wants to stop one midway puts in a new
        // latch.
        sessions.latch->open();
        // "Drum Bus" is also the route of the "Drums" category below, so the prefill has a match
        // to find.
        discovery.catalogue.routes = {output("Out 1-2"), bus("Drum Bus")};
        ImportSessionStateAccess::of(model).destinationFolder = "/S";
    }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    FakeSessionOpening sessions;
    FakeRouteDiscovery discovery;
    std::vector<ve::Track> tracks{editorTrack("Kick", "Drums")};
    ImportDestinationStep step{model, sessions, discovery, [this] { return tracks; },
                               [] { return std::vector{importCategory("Drums", "Drum Bus")}; }};
};

// Stops the creation halfway to see the running state, then lets it through and checks what the
// finished one leaves in the model.
TEST_F(ImportDestinationStepTest, CreatingThePlannedSessionShowsTheSpinnerUntilItsIOIsRead)
{
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    model.chooseDestination(DestinationType::newSession);
    EXPECT_EQ(step.creationStatus().kind, ImportDestinationStep::Status::Kind::note);
    ASSERT_TRUE(step.canCreate());
    // The latch from SetUp is already open, so a new one is needed to hold the request. It has to
    // be in place before the task starts, because the fake picks up its latch as the request
    // begins.
    sessions.latch = std::make_shared<sk::AsyncLatch>();
    // The task stays in a variable as it outlives this statement: it is still waiting while the
    // expectations below run.
    auto creating = step.createPlannedSession(*model.importDestination(false));
    drainEvents();
    EXPECT_TRUE(step.isCreatingPlannedSession);
    EXPECT_FALSE(step.canCreate());
    sessions.latch->open();
    drainEvents();
    EXPECT_FALSE(step.isCreatingPlannedSession);
    EXPECT_EQ(sessions.requests, std::vector<std::string>{"create Mix"});
    EXPECT_TRUE(model.plannedSessionIsOpen());
    EXPECT_EQ(step.creationStatus(), (ImportDestinationStep::Status{ImportDestinationStep::Status::Kind::done,
                                                                    "Created and open in Pro Tools \u2014 its I/O "
                                                                    "has been read."}));
    // Kick belongs to "Drums", whose default route is "Drum Bus", and the catalogue has a bus of
    // that name. The selection therefore shows that the prefill ran after the routes were read.
    EXPECT_EQ(model.state().selectedRoutes.at(tracks[0].id).name, "Drum Bus");
    // With the session now open the same choices give an existing session, so the import will not
    // create /S/Mix/Mix.ptx a second time.
    EXPECT_EQ(model.importDestination(true), ImportDestination::existingSession("/S/Mix/Mix.ptx"));
}

// A failure has to reach both the status line and the log, and has to go away once the planned
// file is another one.
TEST_F(ImportDestinationStepTest, AFailedCreationIsShownUntilTheNameChanges)
{
    ImportSessionStateAccess::of(model).sessionFileName = "Mix";
    sessions.failure = "A session named 'Mix' already exists in '/S'.";
    // Drops what was logged during the setup, so that the comparison below sees the creation's
    // lines alone.
    world.takeLines();
    runTask(step.createPlannedSession(*model.importDestination(false)));
    EXPECT_EQ(step.creationStatus().text,
              "Couldn\u2019t create the session. A session named 'Mix' already exists in '/S'.");
    EXPECT_EQ(world.takeLines(), std::vector<std::string>{"Import: creating the destination session failed: A "
                                                          "session named 'Mix' already exists in '/S'."});
    // Nothing was opened, so no I/O may be read: the routes would be those of some other session.
    EXPECT_TRUE(discovery.calls.empty());
    ImportSessionStateAccess::of(model).sessionFileName = "Mix 2";
    // The name above is written straight into the state, so the test reports the change itself.
    // The step then drops the failure and returns to its note.
    step.plannedSessionFileChanged();
    EXPECT_EQ(step.creationStatus().kind, ImportDestinationStep::Status::Kind::note);
}

// Covers the whole chain after an open: the request, the reading of the I/O and the comparison
// with the template.
TEST_F(ImportDestinationStepTest, OpeningTheChosenFileReadsItAndChecksItAgainstTheTemplate)
{
    // The template's one route is in the fake catalogue as well, which is why the check further
    // down counts 0 missing routes.
    model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::routing, {bus("Drum Bus")}, {}, {});
    model.chooseDestination(DestinationType::existingSession);
    step.existingSessionPicked("/A/Song/Song.ptx");
    EXPECT_EQ(step.openStatus().kind, ImportDestinationStep::Status::Kind::note);
    world.takeLines();
    runTask(step.openChosenSession("/A/Song/Song.ptx"));
    EXPECT_TRUE(model.existingSessionIsOpen());
    EXPECT_EQ(step.openStatus().text, "Open in Pro Tools \u2014 its I/O has been read.");
    const auto lines = world.takeLines();
    EXPECT_EQ(lines.back(), "template check: 0 folder(s) and 0 route(s) from the template are not in the opened "
                            "session []");
    // Compares the order too: the full route reading comes first, with the gate held, and the
    // folder inputs after it.
    EXPECT_EQ(discovery.calls, (std::vector<std::string>{"discoverAllRoutes, gate held", "routingFolderInputs"}));
}

// Runs the refresh twice, first without a session and then with one, as the first run must leave a
// notice that the second clears.
TEST_F(ImportDestinationStepTest, TheRefreshNeedsAnOpenSessionAndRunsNoTemplateCheck)
{
    runTask(step.rescanSessionIO());
    EXPECT_EQ(step.rescanNotice, "Pro Tools session not open \u2014 open one to re-read its I/O.");
    EXPECT_TRUE(discovery.calls.empty());
    // Set directly instead of through a request: the refresh works on whatever session is open,
    // however it came to be.
    sessions.session = ptk::SessionInfo{"Song", "/A/Song.ptx", 48000, 24};
    model.applyImportDefaults("/T/Band.ptxt", "Band", ImportMode::routing, {bus("Drum Bus")}, {}, {});
    world.takeLines();
    runTask(step.rescanSessionIO());
    EXPECT_EQ(step.rescanNotice, std::nullopt);
    // A template has been applied above, so a check would have something to compare; its absence
    // from the log shows that the refresh leaves it out.
    for (const std::string& line : world.takeLines()) {
        EXPECT_FALSE(line.starts_with("template check")) << line;
    }
    // The two routes of the catalogue, "Out 1-2" and "Drum Bus".
    EXPECT_EQ(model.state().availableRoutes.size(), 2U);
}

// Follows one step through a session that opens, closes and opens again. The choices are worked
// out at each call, while the chosen type is kept in the model and moves when the seeding is told
// of a session.
TEST_F(ImportDestinationStepTest, CurrentSessionIsOfferedOnlyWhileASessionIsOpenAndNeverOutlivesIt)
{
    EXPECT_EQ(step.destinationChoices(), (std::vector{DestinationType::newSession, DestinationType::existingSession,
                                                      DestinationType::template_}));
    EXPECT_EQ(step.templateStatus(), "No template set. Choose one in Import settings.");
    sessions.session = ptk::SessionInfo{"Song", "/A/Song.ptx", 48000, 24};
    EXPECT_EQ(step.destinationChoices().front(), DestinationType::currentSession);
    step.seedDestinationFromSession(sessions.session);
    EXPECT_EQ(model.state().destinationSession, DestinationType::currentSession);
    EXPECT_EQ(step.currentSessionStatus(), "Importing into \u201cSong\u201d session");
    // Current Session cannot stay chosen without a session, so the choice falls back to New
    // Session.
    step.seedDestinationFromSession(std::nullopt);
    EXPECT_EQ(model.state().destinationSession, DestinationType::newSession);
    // once chosen, a session that opens does not change it
    step.seedDestinationFromSession(sessions.session);
    EXPECT_EQ(model.state().destinationSession, DestinationType::newSession);
}

} // namespace
