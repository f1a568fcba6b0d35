/*
 * Folds pairs of mono tracks into stereo tracks in a simulated Pro Tools and checks the tracks,
 * clips, notes and log lines that result. The first fixture uses the real PTSL client and switches
 * faults on at chosen commands; the second uses a scripted client whose selections are passed on
 * to the simulation; the third runs an older Pro Tools, where deletion goes through the Track
 * menu. A test prepares the session, arms its faults, calls combine() and compares the session
 * with what it held before. The amount of audio is the recurring check that no clip was lost, so
 * it has to be measured after the session is prepared and before the fold.
 */
#include "tests/sim/ProToolsWorld.h"
#include "tests/sim/RunToCompletion.h"

#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/report/SessionInfoReport.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

// Positions and lengths are in samples and written as multiples of this: {3 * rate, 2 * rate} is a
// clip that starts at sample 144000 and is 96000 long, three seconds in and two seconds long at 48
// kHz.
constexpr long long rate = 48000;
// The full name goes on with six characters that differ from run to run, so tests match this
// beginning and not the whole name.
const std::string temporaryPrefix = "Quenda Stereo Merge ";
// The notes are compared whole, so a change of wording, dash or curly quote in the combiner has to
// be made here too.
const std::string leftAsTheyWere = "“Gtr” wasn’t merged (Gtr.L + Gtr.R) — its tracks were left as they were.";
const std::string onClipboard = "“Gtr” wasn’t merged (Gtr.L + Gtr.R) — its clips were cut but couldn’t be put back; "
                                "paste them from Pro Tools’ clipboard.";
const std::string monosKept = "“Gtr” was merged, but the now-empty “Gtr.L” and “Gtr.R” are still in the session.";

// How much audio the session holds: clips (a stereo track holds one per channel) and their summed
// length, on tracks and, when asked, on the clipboard.
struct Audio {
    long long clips = 0;
    long long samples = 0;
    // Both totals have to agree: a clip split in two would keep the samples and change the count.
    bool operator==(const Audio&) const = default;
};

void add(Audio& audio, const ptsim::Clip& clip)
{
    audio.clips += 1;
    audio.samples += clip.length;
}

class StereoCombineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters to the tests: Gtr.L comes second, so a stereo track made in its place
        // shows up between Kick and Bass.
        pt().openSession("Combine", {"Kick", "Gtr.L", "Gtr.R", "Bass"});
        clipsOn("Gtr.L", {{rate, rate}, {3 * rate, 2 * rate}});
        // The clip at 8 s has no partner on Gtr.L, so the fold also has to carry a clip that
        // exists on one channel alone.
        clipsOn("Gtr.R", {{rate, rate}, {3 * rate, 2 * rate}, {8 * rate, rate}});
        clipsOn("Kick", {{0, 4 * rate}});
    }

    // Puts clips, given as (start, length), on a track that must already exist, since the lookup's
    // result is used unchecked. They share one new file named after the track, which is how
    // clipsOf() can later tell the mono track a clip came from.
    void clipsOn(const std::string& track, std::vector<std::pair<long long, long long>> clips)
    {
        pt().proTools.editSession([&](ptsim::Session& s) {
            ptsim::AudioFile file{ptsim::makeUuid(), s.audioFolder() / (track + ".wav"), 1, 60 * rate, 48000};
            for (const auto& [start, length] : clips) {
                s.clips.push_back({ptsim::makeUuid(), s.uniqueClipName(track), s.findTrack(track)->id, file.id, start,
                                   start, length});
            }
            s.files.push_back(file);
        });
    }

    // Returns a copy, so later changes in Pro Tools don't show in it, and pointers taken from it
    // last only as long as the copy. A session has to be open.
    ptsim::Session session() const { return *pt().proTools.session(); }

    std::vector<std::string> trackNames() const
    {
        std::vector<std::string> names;
        // The loop binds to a member of the temporary copy, which keeps the whole copy alive until
        // the loop ends.
        for (const ptsim::Track& track : session().tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    Audio audio(bool withClipboard = false) const
    {
        Audio total;
        for (const ptsim::Clip& clip : session().clips) {
            add(total, clip);
        }
        // Wanted when a failed fold leaves the cut clips on the clipboard and on no track.
        if (withClipboard) {
            pt().proTools.inspect([&](const ptsim::ProToolsState& state) {
                for (const ptsim::Clip& clip : state.clipboard) {
                    add(total, clip);
                }
            });
        }
        return total;
    }

    // The clips on a track as (start, length, file name), in timeline order.
    std::vector<std::tuple<long long, long long, std::string>> clipsOf(const std::string& track) const
    {
        // Kept in a variable because the clip pointers below must not outlive the session they
        // came from.
        const ptsim::Session s = session();
        std::vector<std::tuple<long long, long long, std::string>> out;
        for (const ptsim::Clip* clip : s.clipsOnTrack(s.findTrack(track)->id)) {
            out.emplace_back(clip->start, clip->length, s.fileWithId(clip->fileId)->path.filename().string());
        }
        // Tuples sort by start, then length, then file name, so of two channels at the same place
        // Gtr.L.wav comes before Gtr.R.wav.
        std::sort(out.begin(), out.end());
        return out;
    }

    ProToolsStereoCombine::CombineResult combine(std::vector<StereoTrackPair> pairs, std::stop_token stop = {})
    {
        ptk::GRPCPTSLClient& client = pt().ptsl();
        // Read at each call, after the test has edited the session, so the combiner is given the
        // tracks as they are now.
        const std::vector<ptk::Track> tracks = runTask(client.trackList());
        ProToolsStereoCombine combiner(client, *ops_, pt().world.time, pt().world.workspace);
        return runTask(combiner.combine(std::move(pairs), tracks, stop));
    }

    // Const, yet it gives a changeable world: the constness of the pointer doesn't extend to what
    // it points at, and the const helpers rely on that.
    ProToolsWorld& pt() const { return *world_; }
    // A new Pro Tools with the session SetUp makes.
    void restart()
    {
        // The window operations were built on the old world's clock and workspace, so they go
        // before that world does.
        ops_.reset();
        world_ = std::make_unique<ProToolsWorld>();
        ops_ = std::make_unique<ProToolsWindowOps>(world_->world.time, world_->world.workspace);
        // The framework runs SetUp once per test, so a new world has to be filled by hand. Faults
        // armed earlier went with the old world.
        SetUp();
    }

    // Declared before ops_, whose initialiser uses it; destruction in reverse order then removes
    // ops_ first.
    std::unique_ptr<ProToolsWorld> world_ = std::make_unique<ProToolsWorld>();
    std::unique_ptr<ProToolsWindowOps> ops_ =
        std::make_unique<ProToolsWindowOps>(world_->world.time, world_->world.workspace);
    const StereoTrackPair gtr{"Gtr", "Gtr.L", "Gtr.R", true};
};

TEST_F(StereoCombineTest, APairBecomesOneStereoTrackWhereTheLeftWas)
{
    // Has to exist before the fold, or the lines it logs are missed.
    sk::log::ScopedCapture capture;
    const Audio before = audio();

    const auto result = combine({gtr});

    // THEN one stereo track named Gtr sits where Gtr.L was, its clips both channels of the pair
    EXPECT_EQ(result.merged, std::vector<StereoTrackPair>{gtr});
    EXPECT_TRUE(result.notes.empty());
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr", "Bass"}));
    const ptsim::Session s = session();
    EXPECT_EQ(s.findTrack("Gtr")->format, ptsim::TrackFormat::stereo);
    using C = std::tuple<long long, long long, std::string>;
    // Five entries, two from the left track and three from the right. The clip at 8 s stays alone,
    // with no left-hand entry beside it.
    EXPECT_EQ(clipsOf("Gtr"), (std::vector<C>{{rate, rate, "Gtr.L.wav"},
                                              {rate, rate, "Gtr.R.wav"},
                                              {3 * rate, 2 * rate, "Gtr.L.wav"},
                                              {3 * rate, 2 * rate, "Gtr.R.wav"},
                                              {8 * rate, rate, "Gtr.R.wav"}}));
    EXPECT_EQ(audio(), before);
    // AND the log tells the steps, the temporary name in between
    const std::vector<std::string> lines = automationLines(capture);
    // Stops the test here when a line is missing, because both are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    const std::string created = "stereoCombine: 'Gtr' → created '" + temporaryPrefix;
    // The changing end of the temporary name lies inside the line, so the text before it and the
    // text after it are compared separately.
    EXPECT_EQ(lines[0].substr(0, created.size()), created);
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::string("' above 'Gtr.L'").size()), "' above 'Gtr.L'");
    const std::string renamed = "stereoCombine: '" + temporaryPrefix;
    EXPECT_EQ(lines[1].substr(0, renamed.size()), renamed);
    EXPECT_EQ(lines[1].substr(lines[1].size() - std::string("' renamed to 'Gtr'").size()), "' renamed to 'Gtr'");
}

TEST_F(StereoCombineTest, PairsThatCannotBeFoldedAreSkippedWithTheirNotes)
{
    // Keys.R exists but is a MIDI track, and gets the same note as a missing one. The track “gtr”
    // blocks the stereo name “Gtr”, so that check ignores case, whereas “gtr.l” in the rows is not
    // accepted for “Gtr.L”.
    pt().proTools.editSession([](ptsim::Session& s) {
        s.tracks.push_back(ptsim::makeTrack("Keys.L"));
        s.tracks.push_back(ptsim::makeTrack("Keys.R", ptsim::TrackType::midi));
        s.tracks.push_back(ptsim::makeTrack("gtr"));
    });
    struct Row {
        StereoTrackPair pair;
        // No value means that the pair is skipped without a word, as happens when its stereo name
        // or one of its sides is blank.
        std::optional<std::string> note;
    };
    const std::vector<Row> rows = {
        {{"", "Gtr.L", "Gtr.R"}, std::nullopt},
        {{"Gtr", "Gtr.L", ""}, std::nullopt},
        {{"Gtr", "Gtr.L", "Gtr.X"}, "“Gtr” wasn’t merged: “Gtr.L” and “Gtr.X” aren’t both in the session any more."},
        {{"Keys", "Keys.L", "Keys.R"},
         "“Keys” wasn’t merged: “Keys.L” and “Keys.R” aren’t both in the session any more."},
        {{"G", "gtr.l", "Gtr.R"}, "“G” wasn’t merged: “gtr.l” and “Gtr.R” aren’t both in the session any more."},
        {{"Gtr", "Gtr.L", "Gtr.R"},
         "“Gtr” wasn’t merged: the session gained a track called “Gtr” after it was loaded."},
    };
    const std::vector<std::string> namesBefore = trackNames();
    const Audio before = audio();
    // The rows share one session. That works because a skipped pair changes nothing, which is
    // checked after each row before the next one starts.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pair.base + "/" + row.pair.left + "/" + row.pair.right);
        const auto result = combine({row.pair});
        EXPECT_TRUE(result.merged.empty());
        EXPECT_EQ(result.notes, row.note ? std::vector<std::string>{*row.note} : std::vector<std::string>{});
        EXPECT_EQ(trackNames(), namesBefore);
        EXPECT_EQ(audio(), before);
    }
}

TEST_F(StereoCombineTest, APairWithoutClipsMovesNothing)
{
    // Both tracks are added after Bass, so the stereo track that replaces them is expected at the
    // end of the list.
    pt().proTools.editSession([](ptsim::Session& s) {
        s.tracks.push_back(ptsim::makeTrack("Pad.L"));
        s.tracks.push_back(ptsim::makeTrack("Pad.R"));
    });
    sk::log::ScopedCapture capture;
    const Audio before = audio();
    const StereoTrackPair pad{"Pad", "Pad.L", "Pad.R", false};

    const auto result = combine({pad});

    EXPECT_EQ(result.merged, std::vector<StereoTrackPair>{pad});
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr.L", "Gtr.R", "Bass", "Pad"}));
    EXPECT_EQ(audio(), before);
    const auto lines = automationLines(capture);
    // Searched for among all the lines, so other steps may log before or after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "stereoCombine: 'Pad' has no clips — creating the stereo track without a cut/paste"),
              lines.end());
}

// A failure at each step of the fold: what the user is told and that no clip is lost.
struct FailureRow {
    const char* name;
    // Switches on the row's faults in the new world, before the fold starts.
    std::function<void(ptsim::FaultSwitches&)> arm;
    // Builds the expected notes from the temporary name found after the fold, because a failed
    // rename quotes that name to the user.
    std::function<std::vector<std::string>(const std::string& temporary)> notes;
    // Whether the pair counts as merged, which it does even when only the clean-up after the paste
    // failed.
    bool merged;
    std::vector<std::string> tracks; // a name ending in a space: the temporary name
    // True when the clipboard has to be counted to find all the audio again.
    bool clipsOnClipboard;
};

TEST_F(StereoCombineTest, AFailureAtEachStepLosesNoClip)
{
    using F = ptsim::FaultSwitches;
    namespace cmd = ptsim::command;
    // Most steps end alike: whatever had been done is undone and the user gets this one note.
    const auto untouched = [](const std::string&) { return std::vector<std::string>{leftAsTheyWere}; };
    const std::vector<std::string> original{"Kick", "Gtr.L", "Gtr.R", "Bass"};
    // Faults count the calls of one command. A fold selects tracks first for the cut (the pair)
    // and then for the paste (the new track), so failing selectTracksByName at call 1 or 2 picks
    // the step.
    const std::vector<FailureRow> rows = {
        {"create", [](F& f) { f.failNthCall(cmd::createNewTracks, 1); }, untouched, false, original, false},
        {"select clips", [](F& f) { f.failNthCall(cmd::selectAllClipsOnTrack, 1); }, untouched, false, original, false},
        {"whole timeline", [](F& f) { f.failNthCall(cmd::setTimelineSelection, 1); }, untouched, false, original,
         false},
        {"select pair", [](F& f) { f.failNthCall(cmd::selectTracksByName, 1); }, untouched, false, original, false},
        {"cut", [](F& f) { f.failNthCall(cmd::cut, 1); }, untouched, false, original, false},
        {"select new track", [](F& f) { f.failNthCall(cmd::selectTracksByName, 2); }, untouched, false, original,
         false},
        {"paste", [](F& f) { f.failNthCall(cmd::paste, 1); }, untouched, false, original, false},
        {"paste and paste-back",
         [](F& f) {
             f.failNthCall(cmd::selectTracksByName, 2);
             // With the second selection failing, the new track is never pasted onto, so the first
             // paste is the one meant to put the clips back. In the “paste” row above, call 1 is
             // the paste onto the new track and the paste-back that follows succeeds.
             f.failNthCall(cmd::paste, 1);
         },
         [](const std::string&) { return std::vector<std::string>{onClipboard}; },
         false,
         {"Kick", temporaryPrefix, "Gtr.L", "Gtr.R", "Bass"},
         true},
        {"delete monos",
         [](F& f) { f.failCallsNaming(cmd::deleteTracks, "Gtr.L"); },
         [](const std::string&) { return std::vector<std::string>{monosKept}; },
         true,
         {"Kick", "Gtr", "Gtr.L", "Gtr.R", "Bass"},
         false},
        {"rename",
         [](F& f) { f.failNthCall(cmd::renameTargetTrack, 1); },
         [](const std::string& temporary) {
             return std::vector<std::string>{"“Gtr” was merged, but the stereo track is still called “" + temporary
                                             + "”."};
         },
         true,
         {"Kick", temporaryPrefix, "Bass"},
         false},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row its own call counts and an untouched session; a fault left from the row
        // before would hit the wrong step. Arming comes after it for the same reason.
        restart();
        const Audio before = audio();
        row.arm(pt().proTools.faults());

        const auto result = combine({gtr});

        // THEN the note says what happened, the tracks are as it says and every clip is somewhere
        std::string temporary;
        for (const std::string& name : trackNames()) {
            // True when the name begins with the prefix: the search may match at position 0 alone.
            if (name.rfind(temporaryPrefix, 0) == 0) {
                temporary = name;
            }
        }
        EXPECT_EQ(result.notes, row.notes(temporary));
        EXPECT_EQ(result.merged.size(), row.merged ? 1u : 0u);
        std::vector<std::string> names = trackNames();
        // Swaps the changing name for its prefix, so the list can be compared with the row's.
        // Where no temporary track is left, nothing is swapped.
        for (std::string& name : names) {
            if (name == temporary) {
                name = temporaryPrefix;
            }
        }
        EXPECT_EQ(names, row.tracks);
        // In the clipboard row Kick's single clip is still on its track and the five cut ones are
        // on the clipboard, which makes the 6 from before.
        EXPECT_EQ(audio(row.clipsOnClipboard), before);
        // For the rows that end with the original tracks, equal totals are not enough: the clips
        // must also be back on their own track at their old positions.
        if (!row.clipsOnClipboard && names == original) {
            using C = std::tuple<long long, long long, std::string>;
            EXPECT_EQ(clipsOf("Gtr.L"), (std::vector<C>{{rate, rate, "Gtr.L.wav"}, {3 * rate, 2 * rate, "Gtr.L.wav"}}));
            EXPECT_EQ(clipsOf("Gtr.R"), (std::vector<C>{{rate, rate, "Gtr.R.wav"},
                                                        {3 * rate, 2 * rate, "Gtr.R.wav"},
                                                        {8 * rate, rate, "Gtr.R.wav"}}));
        }
    }
}

TEST_F(StereoCombineTest, APairWhoseRenameFailsIsMergedUnderTheNameItsTrackHas)
{
    // GIVEN the final rename failing
    pt().proTools.faults().failNthCall(ptsim::command::renameTargetTrack, 1);
    const Audio before = audio();

    const auto result = combine({gtr});

    // THEN the mono tracks are gone and the pair counts as merged, under the temporary name the
    // stereo track still has, so that the run goes on with a name that is in the session
    const std::vector<std::string> names = trackNames();
    // Guards the index below. Kick, the stereo track and Bass are left, with the stereo track in
    // the middle where Gtr.L was.
    ASSERT_EQ(names.size(), 3u);
    const std::string& temporary = names[1];
    EXPECT_EQ(temporary.rfind(temporaryPrefix, 0), 0u) << temporary;
    // The pair comes back with its stereo name replaced, while the names of its mono sides stay as
    // they were given.
    EXPECT_EQ(result.merged, (std::vector<StereoTrackPair>{{temporary, "Gtr.L", "Gtr.R", true}}));
    EXPECT_EQ(result.notes,
              std::vector<std::string>{"“Gtr” was merged, but the stereo track is still called “" + temporary + "”."});
    EXPECT_EQ(session().findTrack(temporary)->format, ptsim::TrackFormat::stereo);
    // Two clips from the left and three from the right.
    EXPECT_EQ(clipsOf(temporary).size(), 5u);
    EXPECT_EQ(audio(), before);
}

TEST_F(StereoCombineTest, ThreePairsWithTheSecondFailingMergeTheOthersInOrder)
{
    pt().proTools.editSession([](ptsim::Session& s) {
        // C gets no clips, so the run covers a pair with audio, a failing pair and an empty pair.
        for (const char* name : {"A.L", "A.R", "C.L", "C.R"}) {
            s.tracks.push_back(ptsim::makeTrack(name));
        }
    });
    clipsOn("A.L", {{0, rate}});
    clipsOn("A.R", {{0, rate}});
    // Failing by track name and not by call number leaves the calls made for A and C alone,
    // however many there are.
    pt().proTools.faults().failCallsNaming(ptsim::command::selectAllClipsOnTrack, "Gtr.L");
    const Audio before = audio();
    const StereoTrackPair a{"A", "A.L", "A.R", true};
    const StereoTrackPair c{"C", "C.L", "C.R", false};

    const auto result = combine({a, gtr, c});

    EXPECT_EQ(result.merged, (std::vector<StereoTrackPair>{a, c}));
    EXPECT_EQ(result.notes, std::vector<std::string>{leftAsTheyWere});
    // A and C were added after Bass and are folded where they stood, while the failed pair in
    // between keeps both its tracks.
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr.L", "Gtr.R", "Bass", "A", "C"}));
    EXPECT_EQ(audio(), before);
}

TEST_F(StereoCombineTest, AStoppedRunStillChecksNamesButTouchesNothing)
{
    std::stop_source stop;
    // Requested before the run begins, so no pair gets as far as being folded.
    stop.request_stop();
    const std::vector<std::string> namesBefore = trackNames();
    const Audio before = audio();
    const StereoTrackPair missing{"Vox", "Vox.L", "Vox.R", true};
    // Both of its tracks exist and its stereo name is free, so it passes the name check and, like
    // gtr, is left out without a note. Only the missing pair gets one.
    const StereoTrackPair later{"Kick2", "Kick", "Bass", true};

    const auto result = combine({missing, gtr, later}, stop.get_token());

    EXPECT_TRUE(result.merged.empty());
    EXPECT_EQ(result.notes, std::vector<std::string>{
                                "“Vox” wasn’t merged: “Vox.L” and “Vox.R” aren’t both in the session any more."});
    EXPECT_EQ(trackNames(), namesBefore);
    EXPECT_EQ(audio(), before);
}

// A scripted client for what the simulated Pro Tools does not do: a reply without names and a
// call ending in a cancellation. Its track selections reach the simulated Pro Tools, whose
// windows a deletion on this (older) path works.
class ScriptedStereoCombineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pt.openSession("Scripted", {"Gtr.L", "Gtr.R", "A.L", "A.R"});
        pt.proTools.editSession([](ptsim::Session& s) {
            ptsim::AudioFile file{ptsim::makeUuid(), s.audioFolder() / "Gtr.L.wav", 1, 60 * rate, 48000};
            // Only Gtr.L gets a clip, one second long at one second in; the other tracks stay
            // empty.
            s.clips.push_back({"l", "Gtr.L_01", s.findTrack("Gtr.L")->id, file.id, rate, 0, rate});
            s.files.push_back(file);
        });
        // Runs at each selection the combiner makes, which is the moment when the outcome of the
        // coming paste is prepared.
        fake.onSelectTracksByName = [this](const std::vector<std::string>& names, ptk::PTSLSelectionMode) {
            // The fake's paste moves nothing: where it is to arrive, the clip is put on the new
            // track (made in the simulated Pro Tools when it is first selected).
            if (pasteArrives && names.size() == 1 && names.front().rfind(temporaryPrefix, 0) == 0) {
                pt.proTools.editSession([&names](ptsim::Session& s) {
                    // The temporary track may be selected again later; it is then found here, and
                    // no second track or clip is made.
                    if (s.findTrack(names.front()) == nullptr) {
                        s.tracks.push_back(
                            ptsim::makeTrack(names.front(), ptsim::TrackType::audio, ptsim::TrackFormat::stereo));
                        // Relies on the track just added being the last one, and on the session's
                        // first file being the one for Gtr.L.
                        s.clips.push_back({"n", "Gtr.L_01", s.tracks.back().id, s.files.front().id, rate, 0, rate});
                    }
                });
            }
            // Comes last, so that a track made above is already in the session when its name is
            // selected.
            pt.select(names);
        };
        // The session report is the simulated Pro Tools' own.
        fake.onCall = [this](const std::string& operation) {
            if (operation == "exportSessionInfoAsText") {
                // Made from the session as it stands at the time of the call, so a clip put on the
                // new track by the selection shows up in it.
                fake.reportResult = ptsim::sessionInfoReport(*pt.proTools.session(), ptsim::SessionInfoOptions{});
            }
        };
    }

    std::vector<std::string> trackNames() const { return pt.trackNames(); }

    ProToolsStereoCombine::CombineResult combine(std::vector<StereoTrackPair> pairs)
    {
        // The list is written out by hand, with nothing but the names filled in.
        std::vector<ptk::Track> tracks;
        for (const char* name : {"Gtr.L", "Gtr.R", "A.L", "A.R"}) {
            ptk::Track track;
            track.name = name;
            tracks.push_back(track);
        }
        ProToolsStereoCombine combiner(fake, ops, pt.world.time, pt.world.workspace);
        auto run = start(combiner.combine(std::move(pairs), tracks), pt.world.time);
        // Moves the clock from one deadline to the next while the run still waits. It gives up
        // when no deadline is left or after 100000 steps, so a run that hangs fails the check
        // below and doesn't block the tests.
        for (int i = 0; i < 100000 && !run->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(run->done);
        // The result is read only after the run has ended; otherwise an empty one is returned and
        // the test goes on to fail.
        return run->done ? *run->result : ProToolsStereoCombine::CombineResult{};
    }

    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ptk::FakePTSLClient fake;
    // Read when the new track is selected, so a test has to clear it before it calls combine().
    bool pasteArrives = true;
    const StereoTrackPair gtr{"Gtr", "Gtr.L", "Gtr.R", true};
    const StereoTrackPair a{"A", "A.L", "A.R", true};
};

TEST_F(ScriptedStereoCombineTest, WithoutCreatedNamesTheTemporaryNameIsSelectedAndRenamed)
{
    // GIVEN a creation reply that lists no names (the fake's)
    const auto result = combine({gtr});

    // THEN the clips were pasted onto the track under the temporary name, and it was renamed
    ASSERT_GE(fake.selectedNames.size(), 2u);
    // The pair is selected first, for the cut, and the new track second, for the paste.
    EXPECT_EQ(fake.selectedNames[0], (std::vector<std::string>{"Gtr.L", "Gtr.R"}));
    ASSERT_EQ(fake.selectedNames[1].size(), 1u);
    const std::string& temporary = fake.selectedNames[1].front();
    // Checked before the six characters are looked at, because counting back from the end needs a
    // name at least that long.
    ASSERT_EQ(temporary.size(), temporaryPrefix.size() + 6);
    EXPECT_EQ(temporary.substr(0, temporaryPrefix.size()), temporaryPrefix);
    EXPECT_TRUE(std::all_of(temporary.end() - 6, temporary.end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }));
    // The rename comes after everything else, so the stereo name is given once the rest of the
    // fold is done.
    EXPECT_EQ(fake.calls.back(), "renameTargetTrack");
    EXPECT_EQ(result.merged, std::vector<StereoTrackPair>{gtr});
}

TEST_F(ScriptedStereoCombineTest, APasteThatReportsSuccessButBringsNoClipsKeepsTheMonoTracks)
{
    // GIVEN a paste that answers success but puts nothing on the new track
    pasteArrives = false;

    const auto result = combine({gtr});

    // THEN the pair is not merged: its mono tracks stay, the note says so
    EXPECT_TRUE(result.merged.empty());
    EXPECT_EQ(result.notes, std::vector<std::string>{"“Gtr” wasn’t merged (Gtr.L + Gtr.R) — Pro Tools’ paste didn’t "
                                                     "reach the new stereo track, so the clips were put back and its "
                                                     "tracks left as they were."});
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Gtr.L", "Gtr.R", "A.L", "A.R"}));
    // AND the clips were pasted back onto the pair, the new track removed and nothing renamed
    ASSERT_GE(fake.selectedNames.size(), 3u);
    // The third selection returns to the pair, for pasting the clips back.
    EXPECT_EQ(fake.selectedNames[2], (std::vector<std::string>{"Gtr.L", "Gtr.R"}));
    // One paste onto the new track, which brought nothing, and one back onto the pair.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "paste"), 2);
    const std::string& temporary = fake.selectedNames[1].front();
    // On this path a track is selected in order to be deleted, so the last selection is the new
    // track being removed.
    EXPECT_EQ(fake.selectedNames.back(), std::vector<std::string>{temporary});
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "renameTargetTrack"), 0);
    // Deleting a mono track would have selected it by itself. Selecting both together, as the cut
    // and the paste-back do, is allowed.
    for (const std::vector<std::string>& selected : fake.selectedNames) {
        EXPECT_NE(selected, std::vector<std::string>{"Gtr.L"});
        EXPECT_NE(selected, std::vector<std::string>{"Gtr.R"});
    }
}

TEST_F(ScriptedStereoCombineTest, ACancelledStepEndsTheRunWithoutANote)
{
    // The kind of fault decides the outcome: other failures of this step leave a note, whereas a
    // cancellation ends the whole run in silence.
    fake.fail("createNewTracks",
              ptk::PTSLError::connectionFailed("Call was cancelled by the client", ptk::PTSLError::Fault::cancelled));

    const auto result = combine({gtr, a});

    EXPECT_TRUE(result.merged.empty());
    EXPECT_TRUE(result.notes.empty());
    // A single call shows that the second pair was not tried and that no clean-up followed.
    EXPECT_EQ(fake.calls, std::vector<std::string>{"createNewTracks"});
}

// Pro Tools before 2025.10: the mono tracks go through the Track menu. The operation's pauses run
// on a clock of their own so that moving it never times out a PTSL call in flight.
class OlderStereoCombineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pt.openSession("Older", {"Kick", "Gtr.L", "Gtr.R", "Pad.L", "Pad.R"});
        pt.proTools.editSession([](ptsim::Session& s) {
            ptsim::AudioFile left{ptsim::makeUuid(), s.audioFolder() / "Gtr.L.wav", 1, 60 * rate, 48000};
            ptsim::AudioFile right{ptsim::makeUuid(), s.audioFolder() / "Gtr.R.wav", 1, 60 * rate, 48000};
            // One clip on each side, both starting at one second and two seconds long, so the two
            // channels line up.
            s.clips.push_back({"l", "Gtr.L", s.findTrack("Gtr.L")->id, left.id, rate, 0, 2 * rate});
            s.clips.push_back({"r", "Gtr.R", s.findTrack("Gtr.R")->id, right.id, rate, 0, 2 * rate});
            s.files = {left, right};
        });
    }

    ProToolsStereoCombine::CombineResult combine(std::vector<StereoTrackPair> pairs)
    {
        ptk::GRPCPTSLClient& client = pt.ptsl();
        const std::vector<ptk::Track> tracks = runTask(client.trackList());
        // The combiner waits on opsTime, while the client belongs to the world with its own clock.
        // The window operations are built on opsTime as well, so both move together.
        ProToolsStereoCombine combiner(client, ops, opsTime, pt.world.workspace);
        auto completion =
            runToCompletion(combiner.combine(std::move(pairs), tracks), opsTime, std::chrono::seconds(20));
        // A run that does not end within the 20 seconds allowed is reported here, before its
        // result is taken.
        EXPECT_TRUE(completion.finished);
        return completion.take();
    }

    std::vector<std::string> trackNames() const
    {
        std::vector<std::string> names;
        const ptsim::Session session = *pt.proTools.session();
        for (const ptsim::Track& track : session.tracks) {
            names.push_back(track.name);
        }
        return names;
    }

    // The version is what sends the deletion through the Track menu.
    ProToolsWorld pt{ptsim::ProToolsOptions{{2024, 10, 0}, {}, "Macintosh HD"}};
    // Declared before ops, which is built on it.
    sk::VirtualTime opsTime;
    ProToolsWindowOps ops{opsTime, pt.world.workspace};
};

TEST_F(OlderStereoCombineTest, TheMonoTracksGoThroughTheTrackMenuAndTheClipsStay)
{
    const StereoTrackPair gtr{"Gtr", "Gtr.L", "Gtr.R", true};

    const auto result = combine({gtr});

    EXPECT_EQ(result.merged, std::vector<StereoTrackPair>{gtr});
    EXPECT_TRUE(result.notes.empty());
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr", "Pad.L", "Pad.R"}));
    const ptsim::Session s = *pt.proTools.session();
    // The pointers lead into the copy held in s, which therefore has to stay in scope for the loop
    // below.
    const auto clips = s.clipsOnTrack(s.findTrack("Gtr")->id);
    // One clip for each channel of the stereo track.
    ASSERT_EQ(clips.size(), 2u);
    for (const ptsim::Clip* clip : clips) {
        EXPECT_EQ(clip->start, rate);
        EXPECT_EQ(clip->length, 2 * rate);
    }
}

TEST_F(OlderStereoCombineTest, AMonoTrackTheMenuCannotDeleteIsTheOneTheNoteNames)
{
    // GIVEN Pad.L cannot be selected, so the track menu cannot delete it
    pt.proTools.faults().failCallsNaming(ptsim::command::selectTracksByName, "Pad.L");
    const StereoTrackPair pad{"Pad", "Pad.L", "Pad.R", false};

    const auto result = combine({pad});

    // THEN the pair is merged and renamed, and the note names only the track still there
    EXPECT_EQ(result.merged, std::vector<StereoTrackPair>{pad});
    // Names one track and uses the singular, unlike the note for two tracks left over.
    EXPECT_EQ(result.notes,
              std::vector<std::string>{"“Pad” was merged, but the now-empty “Pad.L” is still in the session."});
    // Pad.R is gone although Pad.L could not be removed: the failure of one deletion doesn't hold
    // back the other. The new track stands directly above the one that stayed.
    EXPECT_EQ(trackNames(), (std::vector<std::string>{"Kick", "Gtr.L", "Gtr.R", "Pad", "Pad.L"}));
    // The two clips on the Gtr tracks, which this pair has nothing to do with.
    EXPECT_EQ(pt.proTools.session()->clips.size(), 2u);
}

} // namespace
} // namespace quenda::test
