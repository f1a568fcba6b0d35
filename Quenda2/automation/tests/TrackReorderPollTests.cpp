// The folder-membership polls: the track list read until Pro Tools reports the move, over a
// scripted PTSL client on virtual time.

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include "tests/support/WorkspaceWorld.h"

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using namespace std::chrono_literals;
using FolderMap = ProToolsTrackReorder::FolderMap;

// A session's tracks as Pro Tools lists them: name and parent folder (empty: the top level).
using Listing = std::vector<std::pair<std::string, std::string>>;

// The virtual clock's sleeper, noting every pause asked of it.
class RecordingSleeper final : public sk::Sleeper {
public:
    explicit RecordingSleeper(sk::VirtualTime& time) : time_(time) {}

    QCoro::Task<sk::SleepResult> sleep(std::chrono::nanoseconds duration, std::stop_token stop = {}) override
    {
        pauses.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(duration));
        return time_.sleep(duration, std::move(stop));
    }
    QCoro::Task<sk::SleepResult> sleepUntil(sk::MonotonicInstant deadline, std::stop_token stop = {}) override
    {
        return time_.sleepUntil(deadline, std::move(stop));
    }
    void pause(std::chrono::nanoseconds duration) override { time_.pause(duration); }

    std::vector<std::chrono::milliseconds> pauses;

private:
    sk::VirtualTime& time_;
};

// One read of the track list: the tracks listed, or a failed read.
struct Read {
    Listing tracks;
    bool fails = false;
};

Read failedRead()
{
    return Read{{}, true};
}

enum class Poll { inside, inAnchorFolder, outOfAnchorFolder };

struct Row {
    const char* name;
    Poll poll;
    std::vector<std::string> watched;
    std::vector<std::string> group; // the group to check (inside) or the probe, alone
    std::string folder;             // inside only
    // Read by read; the last one answers every read after it.
    std::vector<Read> reads;
    int expectedReads;
    std::optional<FolderMap> result;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class TrackReorderPoll : public ::testing::TestWithParam<Row> {
protected:
    TrackReorderPoll()
    {
        ptsl.onTrackList = [this] {
            readAt.push_back(millisecondsNow());
            const std::vector<Read>& reads = GetParam().reads;
            const Read& read = reads[std::min(readAt.size(), reads.size()) - 1];
            if (read.fails) {
                throw ptk::PTSLError::commandFailed("GetTrackList failed");
            }
            std::vector<ptk::Track> tracks;
            for (const auto& [name, parent] : read.tracks) {
                tracks.push_back(ptk::Track{.name = name, .parent = parent});
            }
            return tracks;
        };
    }

    long long millisecondsNow() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(world.time.monotonicNow().time_since_epoch())
            .count();
    }

    QCoro::Task<std::optional<FolderMap>> startPoll(const Row& row)
    {
        switch (row.poll) {
        case Poll::inside:
            return reorder.waitUntilInside(row.watched, row.group, row.folder);
        case Poll::inAnchorFolder:
            return reorder.waitUntilInAnchorFolder(row.watched, row.group.front());
        case Poll::outOfAnchorFolder:
            break;
        }
        return reorder.waitUntilOutOfAnchorFolder(row.watched, row.group.front());
    }

    // Runs the poll to its end, moving virtual time from pause to pause.
    std::optional<FolderMap> run(const Row& row)
    {
        bool done = false;
        std::optional<FolderMap> result;
        auto running = [](QCoro::Task<std::optional<FolderMap>> poll, bool& done,
                          std::optional<FolderMap>& result) -> QCoro::Task<void> {
            result = co_await poll;
            done = true;
        }(startPoll(row), done, result);
        while (!done && world.time.advanceToNextDeadline()) {
        }
        world.time.runUntilIdle();
        EXPECT_TRUE(done) << "the poll did not end";
        finishedAt = millisecondsNow();
        return result;
    }

    test::WorkspaceWorld world;
    RecordingSleeper sleeper{world.time};
    ptk::FakePTSLClient ptsl;
    ProToolsWindowOps windowOps{sleeper, world.workspace};
    ProToolsTrackReorder reorder{ptsl, windowOps, sleeper, world.workspace, world.time};
    std::vector<long long> readAt;
    long long finishedAt = -1;
};

TEST_P(TrackReorderPoll, ReadsUntilTheMoveShowsOrTheReadsRunOut)
{
    const Row& row = GetParam();
    // GIVEN Pro Tools reporting the track list read by read as the row says
    // WHEN the poll runs
    const std::optional<FolderMap> result = run(row);
    // THEN it answers the watched names' parents at its last read (none for a failed read),
    // after that many reads, one every 40 ms, with a 40 ms pause between two reads and none after
    EXPECT_EQ(result, row.result);
    std::vector<long long> expectedReadAt;
    for (int read = 0; read < row.expectedReads; ++read) {
        expectedReadAt.push_back(40LL * read);
    }
    EXPECT_EQ(readAt, expectedReadAt);
    EXPECT_EQ(sleeper.pauses,
              std::vector<std::chrono::milliseconds>(static_cast<std::size_t>(row.expectedReads - 1), 40ms));
    EXPECT_EQ(finishedAt, 40LL * (row.expectedReads - 1));
}

const Listing drumsOut{{"Kick", ""}, {"Snare", ""}, {"Drums", ""}};
const Listing kickIn{{"Drums", ""}, {"Kick", "Drums"}, {"Snare", ""}};
const Listing bothIn{{"Drums", ""}, {"Kick", "Drums"}, {"Snare", "Drums"}, {"Bass", ""}};
const Listing leadInAnchor{{"vMove", ""}, {"Lead", "vMove"}, {"Pad", ""}};
const Listing leadAtTop{{"vMove", ""}, {"Lead", ""}, {"Pad", ""}};
const Listing leadInStrings{{"Strings", ""}, {"Lead", "Strings"}, {"vMove", ""}};
const Listing leadGone{{"vMove", ""}, {"Pad", ""}};

std::vector<Read> times(int count, const Listing& tracks)
{
    return std::vector<Read>(static_cast<std::size_t>(count), Read{tracks});
}

std::vector<Read> then(std::vector<Read> reads, const std::vector<Read>& more)
{
    reads.insert(reads.end(), more.begin(), more.end());
    return reads;
}

INSTANTIATE_TEST_SUITE_P(
    Polls, TrackReorderPoll,
    ::testing::Values(
        // Unwatched tracks never show in the answer.
        Row{"insideAtTheFirstRead",
            Poll::inside,
            {"Kick", "Snare"},
            {"Kick", "Snare"},
            "Drums",
            {{bothIn}},
            1,
            FolderMap{{"Kick", "Drums"}, {"Snare", "Drums"}}},
        Row{"insideAtTheFourthRead",
            Poll::inside,
            {"Kick", "Snare"},
            {"Kick", "Snare"},
            "Drums",
            then(then(times(2, drumsOut), {{kickIn}}), {{bothIn}}),
            4,
            FolderMap{{"Kick", "Drums"}, {"Snare", "Drums"}}},
        Row{"insideNeverAnswersTheTwentyFifthRead",
            Poll::inside,
            {"Kick", "Snare"},
            {"Kick", "Snare"},
            "Drums",
            then(times(24, drumsOut), {{kickIn}}),
            25,
            FolderMap{{"Kick", "Drums"}, {"Snare", ""}}},
        // The group checked may be smaller than the names watched.
        Row{"insideChecksOnlyTheGroup",
            Poll::inside,
            {"Kick", "Snare"},
            {"Kick"},
            "Drums",
            {{kickIn}},
            1,
            FolderMap{{"Kick", "Drums"}, {"Snare", ""}}},
        Row{"insideNeedsExactlyThatFolder",
            Poll::inside,
            {"Kick"},
            {"Kick"},
            "Drum",
            {{kickIn}},
            25,
            FolderMap{{"Kick", "Drums"}}},
        Row{"insideWithATrackVanished",
            Poll::inside,
            {"Kick", "Gone"},
            {"Kick", "Gone"},
            "Drums",
            {{kickIn}},
            25,
            FolderMap{{"Kick", "Drums"}}},
        // Of two tracks listed under one name, the later one counts.
        Row{"laterTrackOfANameCounts",
            Poll::inside,
            {"Kick"},
            {"Kick"},
            "Drums",
            {{{{"Kick", "Drums"}, {"Kick", ""}}}},
            25,
            FolderMap{{"Kick", ""}}},
        Row{"inAnchorFolderAtTheThirdRead",
            Poll::inAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            then(times(2, leadAtTop), {{leadInAnchor}}),
            3,
            FolderMap{{"Lead", "vMove"}}},
        Row{"inAnchorFolderNever",
            Poll::inAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            {{leadInStrings}},
            25,
            FolderMap{{"Lead", "Strings"}}},
        Row{"outOfAnchorFolderAtTheFirstRead",
            Poll::outOfAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            {{leadInStrings}},
            1,
            FolderMap{{"Lead", "Strings"}}},
        Row{"outOfAnchorFolderWhenTheProbeIsNoLongerListed",
            Poll::outOfAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            then(times(2, leadInAnchor), {{leadGone}}),
            3,
            FolderMap{}},
        Row{"outOfAnchorFolderAtTheTopLevel",
            Poll::outOfAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            then(times(5, leadInAnchor), {{leadAtTop}}),
            6,
            FolderMap{{"Lead", ""}}},
        Row{"outOfAnchorFolderNever",
            Poll::outOfAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            {{leadInAnchor}},
            25,
            FolderMap{{"Lead", "vMove"}}},
        Row{"failedFirstReadGivesNone", Poll::inside, {"Kick"}, {"Kick"}, "Drums", {failedRead()}, 1, std::nullopt},
        Row{"failedThirdReadGivesNone",
            Poll::inAnchorFolder,
            {"Lead"},
            {"Lead"},
            "",
            then(times(2, leadAtTop), {failedRead()}),
            3,
            std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackReorderPollClient, AReadThePTSLClientFailsGivesNone)
{
    // GIVEN a PTSL client whose track-list read fails
    test::WorkspaceWorld world;
    ptk::FakePTSLClient ptsl;
    ptsl.fail("trackList", ptk::PTSLError::timeout("no answer"));
    ProToolsWindowOps windowOps{world.time, world.workspace};
    ProToolsTrackReorder reorder{ptsl, windowOps, world.time, world.workspace, world.time};
    // WHEN the anchor-folder poll runs
    std::optional<std::optional<FolderMap>> result;
    auto running = [](QCoro::Task<std::optional<FolderMap>> poll,
                      std::optional<std::optional<FolderMap>>& result) -> QCoro::Task<void> {
        result = co_await poll;
    }(reorder.waitUntilOutOfAnchorFolder({"Lead"}, "Lead"), result);
    world.time.runUntilIdle();
    // THEN it ends at once with nothing, after one read and no pause
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(ptsl.calls, std::vector<std::string>{"trackList"});
    EXPECT_EQ(world.time.pendingSleepCount(), 0U);
}

} // namespace
} // namespace quenda
