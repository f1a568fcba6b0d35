// The destination card as bound by the screen: segments and the chosen card, the New Session
// steps' badges and texts, the create and open buttons with their running state, and the pickers.
#include "FakeSessionOpening.h"
#include "ImportModelWorld.h"

#include "automation/tests/FakeRouteDiscovery.h"

#include <Quenda2/importmodel/ImportDestinationViewModel.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using namespace quenda;
using namespace quenda::test;

// Puts the view model on a real step and model, so the tests see what the screen would after a
// real change. The view refers to the step and the step to the fakes, so the members must keep
// this order.
class ImportDestinationViewModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        sessions.latch->open();
        discovery.catalogue.routes = {output("Out 1-2")};
        // Starts without a folder, whatever the model came up with, so that the badge test can
        // begin at the first step.
        ImportSessionStateAccess::of(model).destinationFolder.reset();
        model.chooseDestination(DestinationType::newSession);
    }

    ImportModelWorld world;
    ProToolsImportSessionViewModel& model = *world.model;
    FakeSessionOpening sessions;
    FakeRouteDiscovery discovery;
    // No tracks and no categories: these tests look at the card, so the prefill is given nothing
    // to work on.
    ImportDestinationStep step{model, sessions, discovery, [] { return std::vector<ve::Track>{}; },
                               [] { return std::vector<ImportCategoryDefault>{}; }};
    ImportDestinationViewModel view{model, step};
};

// Indices count the segments offered at the moment, so the same choice moves when Current Session
// joins the front: New Session is 0 without an open session and 1 with one.
TEST_F(ImportDestinationViewModelTest, TheSegmentsFollowTheOpenSessionAndChooseTheCard)
{
    EXPECT_EQ(view.choices(), (QStringList{"New Session", "Existing Session", "Template"}));
    EXPECT_EQ(view.currentIndex(), 0);
    sessions.session = ptk::SessionInfo{"Band", "/P/Band/Band.ptx", 48000, 24};
    EXPECT_EQ(view.choices(), (QStringList{"Current Session", "New Session", "Existing Session", "Template"}));
    EXPECT_EQ(view.currentIndex(), 1);
    QSignalSpy spy(&view, &ImportDestinationViewModel::changed);
    // Index 0 is Current Session by now; before the session opened it would have been New Session.
    view.setCurrentIndex(0);
    EXPECT_EQ(view.card(), "currentSession");
    EXPECT_EQ(view.currentSessionText(), "Importing into \u201cBand\u201d session");
    // A click on a segment counts as the user's choice, so later seeding leaves it alone.
    EXPECT_TRUE(model.state().hasSeededDestination);
    EXPECT_GE(spy.count(), 1);
    view.setCurrentIndex(3);
    EXPECT_EQ(view.card(), "template");
    EXPECT_EQ(view.templateText(), "No template set. Choose one in Import settings.");
    // There are four segments, so 7 is out of range and the card stays as it was.
    view.setCurrentIndex(7);
    EXPECT_EQ(view.card(), "template");
}

// Goes through the three steps of a new session as they are filled in. The last row fills them out
// of order: a folder without a name is done, but the name is still the active step and creating
// has to wait.
TEST_F(ImportDestinationViewModelTest, TheBadgesMoveFromTheNameToTheFolderToTheCreation)
{
    // Badges are those of the name, the folder and the creation, in that order; a null folder
    // means that none is chosen.
    struct Case {
        const char* name;
        const char* folder;
        const char* badges[3];
        const char* problem;
    };
    // A name of blanks counts as no name and reports no problem, while "Mix:1" reports one and
    // still keeps the name step active.
    const Case cases[] = {
        {"", nullptr, {"active", "", ""}, ""},
        {"  \t", nullptr, {"active", "", ""}, ""},
        {"Mix:1", nullptr, {"active", "", ""}, "Can\u2019t contain: :"},
        {"Mix", nullptr, {"done", "active", ""}, ""},
        {"Mix", "/S", {"done", "done", "active"}, ""},
        {"", "/S", {"active", "done", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder of the row before, since a row with a null folder does not set one.
        ImportSessionStateAccess::of(model).destinationFolder.reset();
        view.setSessionName(QString::fromUtf8(c.name));
        if (c.folder) {
            view.chooseFolder(c.folder);
        }
        EXPECT_EQ(view.nameBadge(), c.badges[0]);
        EXPECT_EQ(view.folderBadge(), c.badges[1]);
        EXPECT_EQ(view.createBadge(), c.badges[2]);
        EXPECT_EQ(view.sessionNameProblem(), QString::fromUtf8(c.problem));
        // The button and the third badge must agree: it can be pressed exactly when creating is
        // the active step.
        EXPECT_EQ(view.canCreate(), std::string(c.badges[2]) == "active");
    }
    // The folder is still "/S" from the last row; the label shows its last part and the tooltip
    // the whole path.
    EXPECT_EQ(view.folderLabel(), "S");
    EXPECT_EQ(view.folderTooltip(), "/S");
    ImportSessionStateAccess::of(model).destinationFolder.reset();
    EXPECT_EQ(view.folderLabel(), "No folder selected");
    EXPECT_EQ(view.folderTooltip(), "No folder selected yet");
    // Name and folder are both missing here, as the last row left the name empty.
    EXPECT_EQ(view.createTooltip(), "Name the session and choose a folder first");
    EXPECT_EQ(view.creationStatusKind(), "waiting");
}

// Holds the creation with a closed latch to see the button while it runs, then follows it to the
// line that takes its place.
TEST_F(ImportDestinationViewModelTest, CreateRunsWithItsSpinnerThenTheDoneLineReplacesTheButton)
{
    view.setSessionName("Mix");
    view.chooseFolder("/S");
    EXPECT_EQ(view.creationStatusKind(), "note");
    sessions.latch = std::make_shared<sk::AsyncLatch>();
    view.create();
    drainEvents();
    EXPECT_TRUE(view.isCreating());
    EXPECT_FALSE(view.canCreate());
    // A second press while the first is running; the single "create Mix" below shows that it asked
    // for nothing.
    view.create();
    sessions.latch->open();
    drainEvents();
    EXPECT_EQ(sessions.requests, std::vector<std::string>{"create Mix"});
    EXPECT_FALSE(view.isCreating());
    EXPECT_FALSE(view.showsCreateButton());
    EXPECT_EQ(view.createBadge(), "done");
    EXPECT_EQ(view.creationStatusKind(), "done");
    EXPECT_EQ(view.creationStatusText(), "Created and open in Pro Tools \u2014 its I/O has been read.");
}

// What clears the warning is a change of the planned file, not of the text in the field.
TEST_F(ImportDestinationViewModelTest, AFailedCreationClearsWhenTheNameChanges)
{
    view.setSessionName("Mix");
    view.chooseFolder("/S");
    sessions.failure = "A session named \u201cMix\u201d already exists.";
    view.create();
    drainEvents();
    EXPECT_EQ(view.creationStatusKind(), "warning");
    // The added blank is trimmed, so the plan is still /S/Mix/Mix.ptx and the failure still
    // applies to it.
    view.setSessionName("Mix ");
    EXPECT_EQ(view.creationStatusKind(), "warning"); // the same planned file
    view.setSessionName("Mix 2");
    EXPECT_EQ(view.creationStatusKind(), "note");
}

// Tries the button's action too early, then with a file, and counts the requests at the end to
// show that the early one did nothing.
TEST_F(ImportDestinationViewModelTest, TheChosenSessionFileOpensOnceAndThenHidesTheOpenButton)
{
    // No session is open, so the segments are New, Existing and Template, and 1 is Existing
    // Session.
    view.setCurrentIndex(1);
    EXPECT_EQ(view.sessionFileLabel(), "No session selected");
    EXPECT_FALSE(view.showsOpenButton());
    view.openChosenSession();
    // An empty path is what a picker closed without a choice can give; it must not count as a
    // file.
    view.chooseSessionFile("");
    EXPECT_FALSE(view.sessionFileChosen());
    view.chooseSessionFile("/P/Song/Song.ptx");
    EXPECT_EQ(view.sessionFileLabel(), "Song");
    EXPECT_EQ(view.sessionFileTooltip(), "/P/Song/Song.ptx");
    EXPECT_TRUE(view.showsOpenButton());
    EXPECT_EQ(view.openStatusKind(), "note");
    view.openChosenSession();
    drainEvents();
    // One request in all: the call made before a file was chosen left no trace.
    EXPECT_EQ(sessions.requests, std::vector<std::string>{"open /P/Song/Song.ptx"});
    EXPECT_FALSE(view.showsOpenButton());
    EXPECT_EQ(view.openStatusText(), "Open in Pro Tools \u2014 its I/O has been read.");
}

} // namespace
