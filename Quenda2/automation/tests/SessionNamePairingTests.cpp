// Finding the session tracks that remembered names denote, each session track given out once,
// and splitting the user's removals into tracks to delete and names not found.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Names = std::vector<std::string>;
using Paired = std::vector<std::optional<std::string>>;
using ptk::TrackType;
constexpr std::nullopt_t none = std::nullopt;

// ---- pairing ----

struct PairingRow {
    const char* name;
    Names session;
    Names wanted;
    Paired expected;
};

void PrintTo(const PairingRow& row, std::ostream* out)
{
    *out << row.name;
}

class SessionNamePairing : public ::testing::TestWithParam<PairingRow> {};

TEST_P(SessionNamePairing, PairsEachWantedNameWithOneSessionName)
{
    const PairingRow& row = GetParam();
    // GIVEN the session's track names and the remembered names
    // WHEN they are paired
    // THEN each remembered name has its session name, none given out twice
    EXPECT_EQ(TrackNaming::matchSessionNames(row.wanted, row.session), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SessionNames, SessionNamePairing,
    ::testing::Values(PairingRow{"exactSpellingsFirstThenChannelFormat",
                                 {"Bass", "bass", "Gtr (Stereo)"},
                                 {"bass", "Bass", "gtr"},
                                 {"bass", "Bass", "Gtr (Stereo)"}},
                      // BASS has no exact spelling and takes the first entry, although a later name is spelled
                      // exactly like it.
                      PairingRow{"greedyInWantedOrder", {"bass", "Bass"}, {"BASS", "bass"}, {"bass", "Bass"}},
                      PairingRow{"eachSessionNameGivenOutOnce", {"Kick"}, {"Kick", "kick"}, {"Kick", none}},
                      PairingRow{"aRepeatedWantedNameTakesTwoEntries", {"Vox", "vox"}, {"Vox", "Vox"}, {"Vox", "vox"}},
                      PairingRow{"strayBlanksAndFormatsShareAKey",
                                 {" Vox ", "Vox (Mono)", "Vox (2)"},
                                 {"vox", "VOX", "vox"},
                                 {" Vox ", "Vox (Mono)", none}},
                      PairingRow{"unknownKeyGivesNone", {"Kick", "Snare"}, {"Tom", "Snare"}, {none, "Snare"}},
                      PairingRow{"emptySessionGivesNoneForEveryName", {}, {"Kick", "Snare"}, {none, none}},
                      PairingRow{"nothingWanted", {"Kick"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the removal list ----

ptk::Track track(std::string name, TrackType type = TrackType::audio)
{
    return ptk::Track{.name = std::move(name), .type = type};
}

struct RemovalRow {
    const char* name;
    std::vector<ptk::Track> session;
    Names toDelete;
    TrackNaming::TracksToDelete expected;
};

void PrintTo(const RemovalRow& row, std::ostream* out)
{
    *out << row.name;
}

class TracksToDelete : public ::testing::TestWithParam<RemovalRow> {};

TEST_P(TracksToDelete, DeletesOnlyPairedAudioTracksAndReportsTheRest)
{
    const RemovalRow& row = GetParam();
    // GIVEN the session's tracks and the names the user removed
    // WHEN the removal list is resolved
    // THEN the paired audio tracks are deleted, every other name reported "(not found)"
    EXPECT_EQ(TrackNaming::resolveTracksToDelete(row.toDelete, row.session), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SessionNames, TracksToDelete,
    ::testing::Values(RemovalRow{"pairedAudioTracksInRemovalOrder",
                                 {track("Kick"), track("snare (Stereo)"), track("Click", TrackType::midi)},
                                 {"Snare", "Kick"},
                                 {{"snare (Stereo)", "Kick"}, {}}},
                      RemovalRow{"unknownNameIsNotFound", {track("Kick")}, {"Gone"}, {{}, {"Gone (not found)"}}},
                      // The exact spelling pairs with the aux before the audio filter: nothing is deleted.
                      RemovalRow{"exactNameOfANonAudioTrack",
                                 {track("Drum Bus", TrackType::aux), track("drum bus")},
                                 {"Drum Bus"},
                                 {{}, {"Drum Bus (not found)"}}},
                      RemovalRow{"firstOfTheKeyIsAFolder",
                                 {track("Drums", TrackType::basicFolder), track("drums")},
                                 {"DRUMS"},
                                 {{}, {"DRUMS (a folder \u2014 kept)"}}},
                      RemovalRow{"namesDifferingInCaseTakeTwoTracks",
                                 {track("Kick"), track("kick")},
                                 {"kick", "KICK"},
                                 {{"kick", "Kick"}, {}}},
                      RemovalRow{"moreRemovalsThanTracksOfTheKey",
                                 {track("Kick"), track("Snare")},
                                 {"Kick", "kick", "Snare"},
                                 {{"Kick", "Snare"}, {"kick (not found)"}}},
                      RemovalRow{"notFoundKeepsTheRemovalOrder",
                                 {track("Aux", TrackType::aux), track("Kick")},
                                 {"Tom", "Kick", "Aux"},
                                 {{"Kick"}, {"Tom (not found)", "Aux (not found)"}}},
                      RemovalRow{"emptySession", {}, {"Kick"}, {{}, {"Kick (not found)"}}},
                      RemovalRow{"nothingToRemove", {track("Kick")}, {}, {{}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda
