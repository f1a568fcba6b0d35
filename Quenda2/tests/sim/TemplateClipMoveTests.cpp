// The template track matcher moving an imported track's clips onto a template copy with PTSL's
// Cut and Paste in one simulated Pro Tools: pastes that fail and are retried or undone, a paste
// back that fails (the clips stay on the clipboard and nothing cuts again), and the deletions
// that follow a move.

#include "tests/sim/TemplateMatcherSimFixture.h"

#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <TestSupport/Async.h>

#include <set>

namespace quenda::test {
namespace {

namespace command = ptsim::command;

const std::string failedOnce = "templateMatch: paste onto 'Bass' failed once (";
const std::string failedTwice = "templateMatch: paste onto 'Bass' failed twice \u2014 pasting back onto 'Gtr'";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

class TemplateClipMoveTest : public TemplateMatcherSimTest {
protected:
    // Moves Gtr's clips onto Bass: what it threw, none when it returned.
    std::optional<std::string> move(const std::string& from = "Gtr", const std::string& to = "Bass")
    {
        const auto started = run(catching(matcher.moveClips(from, to)));
        return started->result.value_or(std::string("did not finish"));
    }
};

struct PasteCase {
    const char* name;
    std::set<int> failingPastes; // 1 = the first paste of the move
    bool moved;
    bool thrown;
    std::vector<std::string> linePrefixes;
    // The paste back's own confirmation: the move answers only after a paste onto the copy.
    bool confirmationLeftOpen;
};

class PasteRetryTest : public TemplateClipMoveTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteRetryTest, APasteIsTriedTwiceThenTheClipsGoBack)
{
    const PasteCase& row = GetParam();
    // GIVEN pastes failing as the case says, and Pro Tools asking about automation after a paste
    pt.proTools.faults().failCalls(command::paste, row.failingPastes);
    ptsim::setPasteConfirmations(*pt.ui, {1, ptsim::ConfirmationButtons::ok, {}});

    // WHEN Gtr's clips are moved onto Bass
    const std::optional<std::string> error = move();

    // THEN they are on Bass, or back on Gtr with the second failure thrown
    EXPECT_EQ(error.has_value(), row.thrown) << error.value_or("");
    const std::vector<std::string> gtrClips{"Gtr_01", "Gtr_02"};
    EXPECT_EQ(clipsByTrack()["Bass"], row.moved ? gtrClips : std::vector<std::string>{});
    EXPECT_EQ(clipsByTrack()["Gtr"], row.moved ? std::vector<std::string>{} : gtrClips);
    // AND only the case's lines were logged
    const std::vector<std::string> logged = matcherLines();
    ASSERT_EQ(logged.size(), row.linePrefixes.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
        EXPECT_TRUE(startsWith(logged[i], row.linePrefixes[i])) << logged[i];
    }
    // AND the automation confirmation was answered after a move onto the copy, not after a paste back
    EXPECT_EQ(ProToolsAX::hasModalWindow(pt.application()), row.confirmationLeftOpen);
    EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01"}));
    EXPECT_EQ(clipsByTrack()["Keys"], std::vector<std::string>({"Keys_01"}));
    expectNoClipVanished();
}

INSTANTIATE_TEST_SUITE_P(Pastes, PasteRetryTest,
                         ::testing::Values(PasteCase{"success", {}, true, false, {}, false},
                                           PasteCase{"failingOnce", {1}, true, false, {failedOnce}, false},
                                           PasteCase{
                                               "failingTwice", {1, 2}, false, true, {failedOnce, failedTwice}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateClipMoveTest, AFailedPasteBackKeepsTheClipsOnTheClipboardAndNothingCutsAgain)
{
    // GIVEN every paste failing: onto the copy twice, and back onto the imported track
    pt.proTools.faults().failCalls(command::paste, {1, 2, 3});

    // WHEN Gtr's clips are moved onto Bass
    const std::optional<std::string> error = move();

    // THEN the move reports that the clips are on the clipboard, and they are
    ASSERT_TRUE(error);
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));
    EXPECT_EQ(clipsByTrack()["Gtr"], std::vector<std::string>{});
    const std::vector<std::string> logged = matcherLines();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_TRUE(startsWith(logged[2], "templateMatch: pasting back onto 'Gtr' failed (")) << logged[2];
    EXPECT_NE(logged[2].find("its clips are on Pro Tools' clipboard"), std::string::npos);

    // AND WHEN the next pair's move is asked for, and copies are removed
    const std::optional<std::string> next = move("Keys", "Kick");
    run(matcher.removeEmptyCopies({"Bass"}));

    // THEN no Cut reached Pro Tools: Keys keeps its clip, the clipboard still holds Gtr's clips
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, "no Cut while the clips of \u201CGtr\u201D are on Pro Tools' clipboard");
    EXPECT_EQ(clipsByTrack()["Keys"], std::vector<std::string>({"Keys_01"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));
    // AND Bass went whole
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Gtr", "Keys"}));
    expectNoClipVanished();
}

TEST_F(TemplateClipMoveTest, AFailedCutIsThrownAtOnceWithNoPaste)
{
    // GIVEN the Cut failing
    pt.proTools.faults().failCalls(command::cut, {1});

    // WHEN Gtr's clips are moved
    const std::optional<std::string> error = move();

    // THEN its error is thrown with no retry or paste back logged, and the clips stay on Gtr
    EXPECT_TRUE(error);
    EXPECT_EQ(matcherLines(), std::vector<std::string>{});
    EXPECT_EQ(clipsByTrack()["Gtr"], std::vector<std::string>({"Gtr_01", "Gtr_02"}));
    expectNoClipVanished();
}

// --- Clips left on the clipboard, for every later step ---

class StrandedClipsTest : public TemplateClipMoveTest {
protected:
    // Gtr's clips left on the clipboard: every paste of the move fails, the paste back too.
    void strandGtr()
    {
        pt.proTools.faults().failCalls(command::paste, {1, 2, 3});
        ASSERT_TRUE(move());
        ASSERT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));
        pt.proTools.faults().failCalls(command::paste, {});
    }

    // Deletes the tracks with a deletion of its own, as a later step builds it: what it threw.
    std::optional<std::string> deleteAlone(std::vector<std::string> names)
    {
        ProToolsTrackDeletion deletion(pt.ptsl(), ops, opsTime, pt.world.workspace);
        return run(catching(deletion.deleteTracks(std::move(names))))->result.value_or("did not finish");
    }

    ProToolsStereoCombine::CombineResult combineAlone(StereoTrackPair pair)
    {
        const std::vector<ptk::Track> tracks = runTask(pt.ptsl().trackList());
        ProToolsStereoCombine combine(pt.ptsl(), ops, opsTime, pt.world.workspace);
        return run(combine.combine(std::vector<StereoTrackPair>(1, pair), tracks))
            ->result.value_or(ProToolsStereoCombine::CombineResult{});
    }

    // The user putting Gtr's clips back by hand.
    void pasteGtrBackByHand()
    {
        pt.proTools.editSession([](ptsim::Session& session) {
            const std::string gtr = session.findTrack("Gtr")->id;
            session.clips.push_back(ptsim::Clip{"clip-g1", "Gtr_01", gtr, "file-1", 1000, 0, 48000, {}});
            session.clips.push_back(ptsim::Clip{"clip-g2", "Gtr_02", gtr, "file-1", 96000, 0, 24000, {}});
        });
    }
};

TEST_F(StrandedClipsTest, LaterStepsOfTheirOwnCutNothingWhileTheClipsAreOnTheClipboard)
{
    strandGtr();

    // WHEN a later step deletes Keys with a deletion of its own
    // THEN Keys goes whole, without a Cut: the clipboard still holds Gtr's clips
    EXPECT_EQ(deleteAlone({"Keys"}), std::nullopt);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Gtr"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));

    // AND WHEN a stereo combine would fold Kick and Bass, whose Cut would replace them
    const StereoTrackPair duo{"Duo", "Kick", "Bass", true};
    const ProToolsStereoCombine::CombineResult combined = combineAlone(duo);
    // THEN the pair is left as it was, and the note says where the clips are
    EXPECT_TRUE(combined.merged.empty());
    EXPECT_EQ(combined.notes,
              std::vector<std::string>({"\u201CDuo\u201D wasn\u2019t merged (Kick + Bass) \u2014 nothing "
                                        "is cut while the clips of \u201CGtr\u201D are on Pro Tools\u2019 "
                                        "clipboard; paste them back first."}));
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Gtr"}));
    EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));

    // AND WHEN the matcher is asked for another move THEN it refuses too
    EXPECT_EQ(move("Kick", "Bass"), "no Cut while the clips of \u201CGtr\u201D are on Pro Tools' clipboard");
    EXPECT_EQ(clipsByTrack()["Kick"], std::vector<std::string>({"Kick_01"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Gtr_01", "Gtr_02"}));
}

TEST_F(StrandedClipsTest, ClipsBackOnTheirTrackEndTheHold)
{
    strandGtr();
    // GIVEN the user pasted Gtr's clips back onto it
    pasteGtrBackByHand();
    // WHEN a later step deletes Keys THEN it is emptied first as usual
    EXPECT_EQ(deleteAlone({"Keys"}), std::nullopt);
    EXPECT_EQ(clipboard(), std::vector<std::string>({"Keys_01"}));
    EXPECT_EQ(clipsByTrack()["Gtr"], std::vector<std::string>({"Gtr_01", "Gtr_02"}));
}

TEST_F(StrandedClipsTest, AnotherSessionOpenEndsTheHold)
{
    strandGtr();
    // GIVEN another session open, with a track X holding a clip
    pt.openSession("Other", {"X", "Y"});
    pt.proTools.editSession([](ptsim::Session& session) {
        session.files.push_back(ptsim::AudioFile{"file-x", session.audioFolder() / "x.wav", 1, 480000, 48000});
        session.clips.push_back(ptsim::Clip{"clip-x1", "X_01", session.findTrack("X")->id, "file-x", 0, 0, 48000, {}});
    });
    // WHEN a step deletes X THEN it is emptied first as usual
    EXPECT_EQ(deleteAlone({"X"}), std::nullopt);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Y"}));
    EXPECT_EQ(clipboard(), std::vector<std::string>({"X_01"}));
}

// --- Deleting the emptied track ---

TEST_F(TemplateClipMoveTest, AnEmptiedTrackIsDeletedOnTheFirstAttemptWithoutALine)
{
    // GIVEN Gtr's clips moved onto Bass
    ASSERT_EQ(move(), std::nullopt);

    // WHEN the emptied Gtr is deleted
    const auto deleted = run(matcher.deleteAndConfirm("Gtr"));

    // THEN it is gone, with no line, and every clip is on a track
    EXPECT_EQ(deleted->result, true);
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Keys"}));
    EXPECT_TRUE(linesContaining(matcherLines(), "still in the session").empty());
    expectNoClipVanished();
}

TEST_F(TemplateClipMoveTest, ADeletionThatFailsOnceSucceedsOnTheSecondAttempt)
{
    // GIVEN Gtr emptied, and the first deletion's track selections all failing (its three
    // tries through the Track menu; the session report lists Gtr without clips, so it is not
    // emptied again)
    ASSERT_EQ(move(), std::nullopt);
    pt.proTools.faults().failCalls(command::selectTracksByName, {1, 2, 3});

    // WHEN the emptied Gtr is deleted
    const auto deleted = run(matcher.deleteAndConfirm("Gtr"));

    // THEN the first attempt is logged and the second removes it
    EXPECT_EQ(deleted->result, true);
    EXPECT_EQ(matcherLines(),
              std::vector<std::string>{"templateMatch: 'Gtr' still in the session after delete attempt 1"});
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Kick", "Bass", "Keys"}));
    expectNoClipVanished();
}

TEST_F(TemplateClipMoveTest, ATrackThatSurvivesBothAttemptsIsReportedStillThere)
{
    // GIVEN every selection of Gtr failing
    pt.proTools.faults().failCallsNaming(command::selectTracksByName, "Gtr");

    // WHEN Gtr is deleted
    const auto deleted = run(matcher.deleteAndConfirm("Gtr"));

    // THEN both attempts are logged, the answer is false, and Gtr keeps its clips
    EXPECT_EQ(deleted->result, false);
    EXPECT_EQ(matcherLines(),
              std::vector<std::string>({"templateMatch: 'Gtr' still in the session after delete attempt 1",
                                        "templateMatch: 'Gtr' still in the session after delete attempt 2"}));
    EXPECT_EQ(clipsByTrack()["Gtr"], std::vector<std::string>({"Gtr_01", "Gtr_02"}));
    expectNoClipVanished();
}

TEST_F(TemplateClipMoveTest, CopiesThatCannotBeRemovedAreLoggedOnce)
{
    // GIVEN every selection of Bass failing
    pt.proTools.faults().failCallsNaming(command::selectTracksByName, "Bass");

    // WHEN Bass and Kick are removed
    run(matcher.removeEmptyCopies({"Kick", "Bass"}));

    // THEN Kick went, Bass stays, and one line names both
    EXPECT_EQ(trackNames(), std::vector<std::string>({"Bass", "Gtr", "Keys"}));
    const std::vector<std::string> logged = matcherLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(startsWith(logged[0], "templateMatch: couldn't remove 2 empty copy(ies) [Kick | Bass]: ")) << logged[0];
    expectNoClipVanished();
}

} // namespace
} // namespace quenda::test
