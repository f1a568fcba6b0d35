// The organise commit's confirmation and hand-off: it opens only when the pass can run, closes
// when the session changes under it, and hands the job's title and subtitle to run now or to the
// queue, never for a session other than the loaded one.

#include <Quenda2/editsession/OrganizeCommitModel.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quenda;
using namespace quenda::editsession;

namespace {

// A pass that can be committed although no track is routed, which is why its plan reports every
// track as without routing. No loaded names are given, so the plan has no deletions.
OrganizeCommitInputs loadedPass(std::size_t count)
{
    OrganizeCommitInputs in;
    for (std::size_t i = 0; i < count; ++i) {
        in.tracks.emplace_back(QUuid::createUuid(), "T" + std::to_string(i), std::vector<ve::TrackClip>{},
                               static_cast<std::int64_t>(i), ve::TrackCategory{"Other", 0});
    }
    in.sessionOpen = true;
    in.openSessionName = "Demo";
    in.openSessionPath = "/sessions/Demo/Demo.ptx";
    // Copying the open path makes the two agree. A test that changes only the open one afterwards
    // gets the mismatch.
    in.loadedSessionPath = in.openSessionPath;
    return in;
}

// Records what the model hands over, with title and subtitle as one pair per call. The two routes
// have separate lists, so a job sent the wrong way shows up in both.
struct Handoffs {
    std::vector<std::pair<std::string, std::string>> runNow;
    std::vector<std::pair<std::string, std::string>> enqueued;

    // The callbacks hold this, so the recorder has to stay in place while the model may still call
    // them.
    void attach(OrganizeCommitModel& model)
    {
        model.setOnRunNow([this](const std::string& t, const std::string& s) { runNow.emplace_back(t, s); });
        model.setOnEnqueue([this](const std::string& t, const std::string& s) { enqueued.emplace_back(t, s); });
    }
};

TEST(OrganizeCommitModel, confirmingRunsThePassNowWithItsTitleAndSubtitle)
{
    OrganizeCommitModel model;
    Handoffs handoffs;
    handoffs.attach(model);
    model.setInputs(loadedPass(4));

    // Being allowed to commit goes with an empty status text; the model turns the missing status
    // into an empty string.
    EXPECT_TRUE(model.canCommit());
    EXPECT_TRUE(model.statusText().isEmpty());
    EXPECT_EQ(model.confirmLabel(), "Organize 4 Tracks");
    EXPECT_EQ(model.confirmTitle(), "Organize a Pro Tools session?");
    EXPECT_EQ(model.planSummary(), "Into the session open in Pro Tools at Session Start, placed Top of Session. "
                                   "4 without routing.");

    // Requesting only opens the confirmation. The job is handed over by confirm, which also closes
    // it.
    model.requestCommit();
    EXPECT_TRUE(model.confirming());
    model.confirm();
    EXPECT_FALSE(model.confirming());
    // Comparing the whole list also proves that the job was handed over exactly once.
    EXPECT_EQ(handoffs.runNow, (std::vector<std::pair<std::string, std::string>>{{"Demo", "4 tracks"}}));
    EXPECT_TRUE(handoffs.enqueued.empty());
}

TEST(OrganizeCommitModel, addToQueueHandsThePassToTheQueueWithoutTheConfirmation)
{
    OrganizeCommitModel model;
    Handoffs handoffs;
    handoffs.attach(model);
    model.setInputs(loadedPass(1));
    // The queue route has no step between: one call hands the job over, and the confirmation never
    // opens.
    model.addToQueue();
    EXPECT_FALSE(model.confirming());
    EXPECT_EQ(handoffs.enqueued, (std::vector<std::pair<std::string, std::string>>{{"Demo", "1 track"}}));
    EXPECT_TRUE(handoffs.runNow.empty());
}

TEST(OrganizeCommitModel, anotherSessionOpenedClosesTheConfirmationAndCommitsNothing)
{
    OrganizeCommitModel model;
    Handoffs handoffs;
    handoffs.attach(model);
    model.setInputs(loadedPass(2));
    model.requestCommit();
    ASSERT_TRUE(model.confirming());

    // Built afresh from the helper, so its loaded path is still the Demo one. Only the open
    // session differs, as when the user switches sessions in Pro Tools.
    OrganizeCommitInputs other = loadedPass(2);
    other.openSessionName = "Other";
    other.openSessionPath = "/sessions/Other/Other.ptx";
    // New inputs are checked against the open confirmation at once, so the user can't confirm a
    // plan made for another session.
    model.setInputs(other);

    EXPECT_FALSE(model.confirming());
    EXPECT_FALSE(model.canCommit());
    EXPECT_EQ(model.statusText(), "The session open in Pro Tools isn't the one loaded here.");
    // All three ways in are tried after the switch. confirm finds nothing open, addToQueue has no
    // confirmation to stop it and so must check for itself, and requestCommit must not open again.
    model.confirm();
    model.addToQueue();
    model.requestCommit();
    EXPECT_FALSE(model.confirming());
    EXPECT_TRUE(handoffs.runNow.empty());
    EXPECT_TRUE(handoffs.enqueued.empty());
}

TEST(OrganizeCommitModel, keepEditingOnlyClosesTheConfirmation)
{
    OrganizeCommitModel model;
    Handoffs handoffs;
    handoffs.attach(model);
    model.setInputs(loadedPass(3));
    model.requestCommit();
    // Dismissing closes the confirmation and leaves the inputs alone. The confirm after it shows
    // that the request is not remembered.
    model.dismiss();
    EXPECT_FALSE(model.confirming());
    model.confirm(); // a confirmation already closed runs nothing
    EXPECT_TRUE(handoffs.runNow.empty());
    EXPECT_EQ(model.cancelLabel(), "Keep Editing");
}

} // namespace
