// A batch rename plan carried out on the document: tracks that swap names through a temporary
// one, a single undo step named "Batch Rename", and no temporary name left behind when a rename
// does not land.

#include "EngineTestSupport.h"

#include <vEditorEngine/document/TrackBatchRenameApply.h>

#include <string>
#include <vector>

namespace ve::test {
namespace {

using Names = std::vector<std::string>;

class BatchRenameApply : public EngineTest {
protected:
    std::vector<TrackRenamePlan::Lane> lanes(const Names& trackNames) const
    {
        std::vector<TrackRenamePlan::Lane> out;
        for (const std::string& n : trackNames) {
            out.push_back({id(n), n});
        }
        return out;
    }
};

TEST_F(BatchRenameApply, stagedTracksReachTheirNamesAndTheBatchIsOneUndoStep)
{
    givenTracks(namedTracks({"Gtr1", "Gtr2", "Bass"}));
    settle();
    engine->clearUndoHistory();
    const TrackRenamePlan plan =
        TrackRenamePlan::make(lanes({"Gtr1", "Gtr2"}), TrackBatchRename::format("Gtr", 2), {"Bass"});
    ASSERT_EQ(plan.staged.size(), 1u);

    applyTrackBatchRename(*engine, plan);
    settle();

    EXPECT_EQ(names(), (Names{"Gtr2", "Gtr3", "Bass"}));
    EXPECT_EQ(engine->undoStack().size(), 1u);
    EXPECT_EQ(engine->undoActionName(), "Batch Rename");
    engine->undo();
    EXPECT_EQ(names(), (Names{"Gtr1", "Gtr2", "Bass"}));
}

TEST_F(BatchRenameApply, aStagedTrackWhoseRenameDoesNotLandGetsItsOldNameBack)
{
    givenTracks(namedTracks({"A", "B"}));
    settle();
    engine->clearUndoHistory();
    // B steps aside for A, but its own new name is one the document refuses.
    TrackRenamePlan plan;
    plan.renames = {{id("A"), "A", "B"}, {id("B"), "B", " \n "}};
    plan.staged = {id("B")};

    applyTrackBatchRename(*engine, plan);
    settle();

    // A took B's name, so B's old name comes back with a number: no temporary name stays.
    const Names after = names();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], "B");
    EXPECT_EQ(after[1].substr(0, 2), "B ");
    EXPECT_LT(after[1].size(), 5u);
    EXPECT_EQ(engine->undoStack().size(), 1u);
    engine->undo();
    EXPECT_EQ(names(), (Names{"A", "B"}));
}

TEST_F(BatchRenameApply, aTrackThatWentIsLeftOut)
{
    givenTracks(namedTracks({"Kick", "Snare"}));
    const TrackRenamePlan plan =
        TrackRenamePlan::make(lanes({"Kick", "Snare"}), TrackBatchRename::add(" In", TrackBatchRename::TextPosition::afterName), {});
    engine->removeTrack(id("Snare"));

    applyTrackBatchRename(*engine, plan);
    settle();

    EXPECT_EQ(names(), Names{"Kick In"});
}

} // namespace
} // namespace ve::test
