// Which track Pro Tools created for which instrument (by name, by position only when the counts
// leave no choice), and the template-track and preset lookups by category.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Names = std::vector<std::string>;
using Matches = std::vector<std::optional<std::size_t>>;
constexpr std::nullopt_t none = std::nullopt;

// ---- copy numbers ----

TEST(TrackMatching, StrippingCopyNumbersCutsOnlyTrailingNumberGroups)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {"Kick.1.2", "Kick"},
        {"Kick.1", "Kick"},
        {"Mix 5.1", "Mix 5"},
        {"Kick.\u0663", "Kick"}, // any script's digits count
        {".5", ".5"},            // the point is the first character
        {"Kick.take", "Kick.take"},
        {"Kick.", "Kick."},
        {"Kick.1a", "Kick.1a"},
        {"Kick.take.2", "Kick.take"},
        {"Kick", "Kick"},
        {"", ""},
    };
    for (const auto& [name, stripped] : rows) {
        // GIVEN a created track's name / WHEN its copy numbers are cut / THEN what is left
        EXPECT_EQ(ImportSteps::strippingCopyNumbers(name), stripped) << name;
    }
}

// ---- matching created tracks ----

struct MatchRow {
    const char* name;
    std::vector<Names> candidates;
    Names created;
    Matches expected;
};

void PrintTo(const MatchRow& row, std::ostream* out)
{
    *out << row.name;
}

class CreatedTracks : public ::testing::TestWithParam<MatchRow> {};

TEST_P(CreatedTracks, EachInstrumentGetsItsCreatedTrack)
{
    const MatchRow& row = GetParam();
    // GIVEN the instruments' candidate names and the tracks one Import call created
    // WHEN they are matched
    // THEN each instrument has the index of its track, or none
    EXPECT_EQ(ImportSteps::matchCreatedTracks(row.candidates, row.created), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TrackMatching, CreatedTracks,
    ::testing::Values(
        MatchRow{"copyNumberAndChannelFormatIgnored", {{"Kick"}, {"snare"}}, {"Kick.1", "Snare (Stereo)"}, {0, 1}},
        MatchRow{"creationOrderDoesNotMatterForNames", {{"Snare"}, {"Kick"}}, {"Kick", "Snare"}, {1, 0}},
        MatchRow{"anyCandidateOfTheListServes", {{"Kick_01", "Old Kick", "Kick In"}}, {"  kick in (Mono) "}, {0}},
        MatchRow{"sameNameTwiceTakesTracksInCreationOrder", {{"Gtr"}, {"Gtr"}}, {"Gtr", "Gtr.1"}, {0, 1}},
        MatchRow{"sameNameTwiceTakesTheEarliestPassingTrack", {{"Gtr"}, {"Gtr"}}, {"Gtr.1", "Gtr"}, {0, 1}},
        MatchRow{"leftOversPairedByPositionWhenCountsAgree",
                 {{"Bass DI"}, {"Kick"}, {"Synth"}},
                 {"Audio 1", "Kick", "Audio 2"},
                 {0, 1, 2}},
        MatchRow{"noPositionalPairingWhenMoreTracksAreLeft",
                 {{"Bass DI"}, {"Kick"}, {"Synth"}},
                 {"Audio 1", "Kick", "Audio 2", "Audio 3"},
                 {none, 1, none}},
        MatchRow{"noPositionalPairingWhenFewerTracksAreLeft", {{"Bass"}, {"Synth"}}, {"Audio 1"}, {none, none}},
        MatchRow{"aCopySuffixInParenthesesIsNoNameMatchButPositionServes",
                 {{"Kick"}, {"Snare"}},
                 {"Kick (2)", "Snare"},
                 {0, 1}},
        MatchRow{"noCreatedTracks", {{"Kick"}}, {}, {none}}, MatchRow{"noInstruments", {}, {"Kick"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackMatching, CreatedTrackMatchesTellsNameMatchesFromPositionalOnes)
{
    struct Row {
        std::string created;
        Names candidates;
        bool matches;
    };
    const std::vector<Row> rows{
        {"Kick.1", {"Kick"}, true},   {"Snare (Stereo)", {"snare"}, true},     {"  KICK\t", {"kick"}, true},
        {"Mix 5.1", {"Mix 5"}, true}, {"Mix 5.1", {"Mix 5.1"}, true},          {"Kick (2)", {"Kick"}, false},
        {"Kick 2", {"Kick"}, false},  {"Audio 1", {"Bass DI", "Bass"}, false}, {"Kick", {}, false},
    };
    for (const Row& row : rows) {
        // GIVEN a created track and one instrument's candidates / WHEN tested / THEN by name only
        EXPECT_EQ(ImportSteps::createdTrackMatches(row.created, row.candidates), row.matches) << row.created;
    }
}

// ---- session names by request ----

TEST(TrackMatching, SessionNamesByRequestTranslatesThroughTheFirstSessionNameOfAKey)
{
    // GIVEN a session with two spellings of one key
    const Names session{"Kick", "KICK", "snare", "Vox Bus"};
    // WHEN requested template-track names are translated
    const auto byRequest = TrackNaming::sessionNamesByRequest({"kick", "Snare (Stereo)", "Vox", " KICK "}, session);
    // THEN each known key maps to the first session name of it; unknown ones are absent
    EXPECT_EQ(byRequest,
              (std::map<std::string, std::string>{{"kick", "Kick"}, {"Snare (Stereo)", "snare"}, {" KICK ", "Kick"}}));
    EXPECT_TRUE(TrackNaming::sessionNamesByRequest({"Kick"}, {}).empty());
}

// ---- template and preset lookups ----

Instrument instrument(std::string type, std::optional<std::string> templateTrack = std::nullopt)
{
    Instrument i;
    i.name = "Track";
    i.type = std::move(type);
    i.templateTrack = std::move(templateTrack);
    return i;
}

MultiTrackImportData runWith(ImportMode mode)
{
    MultiTrackImportData data;
    data.importMode = mode;
    data.templateTrackByCategory = {
        {"Drums", "Drum Kit"},
        {"Keys", "Keys Bus"},
        {"Vox", "Vocal"},
        {"Bass", ""},
        // Both normalise to "perc": in plain character order "Perc" comes first and wins.
        {"percs", "Lower Perc"},
        {"Perc", "Upper Perc"},
    };
    return data;
}

TEST(TrackMatching, TemplateAndPresetLookupsAnswerOnlyInTheirOwnMode)
{
    struct Row {
        const char* name;
        Instrument instrument;
        std::optional<std::string> answer;
    };
    const std::vector<Row> rows{
        {"pluralCategoryServesSingularType", instrument("drum"), "Drum Kit"},
        {"pluralCategoryServesItsOwnName", instrument("Drums"), "Drum Kit"},
        {"typeIsTrimmedAndLowerCased", instrument("  KEYS "), "Keys Bus"},
        {"singularTypeForPluralKey", instrument("key"), "Keys Bus"},
        {"threeCharacterWordKeepsItsS", instrument("vox"), "Vocal"},
        {"threeCharacterWordKeepsItsSSoVoIsUnknown", instrument("vo"), none},
        {"emptyTableEntryGivesNothing", instrument("Bass"), none},
        {"unknownCategory", instrument("Strings"), none},
        {"firstKeyInCharacterOrderWins", instrument("perc"), "Upper Perc"},
        {"ownTemplateTrackWins", instrument("Drums", "My Kick"), "My Kick"},
        {"emptyOwnTemplateTrackMeansNone", instrument("Drums", ""), none},
    };
    const auto templates = ImportSteps::templateTrackLookup(runWith(ImportMode::matchTemplate));
    const auto presets = ImportSteps::trackPresetLookup(runWith(ImportMode::trackPreset));
    const auto templatesInPresetRun = ImportSteps::templateTrackLookup(runWith(ImportMode::trackPreset));
    const auto presetsInTemplateRun = ImportSteps::trackPresetLookup(runWith(ImportMode::matchTemplate));
    const auto templatesInRoutingRun = ImportSteps::templateTrackLookup(runWith(ImportMode::routing));
    const auto presetsInRoutingRun = ImportSteps::trackPresetLookup(runWith(ImportMode::routing));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN an instrument / WHEN the run's lookups are asked
        // THEN the lookup of the run's own mode answers; the others answer nothing
        EXPECT_EQ(templates(row.instrument), row.answer);
        EXPECT_EQ(presets(row.instrument), row.answer);
        EXPECT_EQ(templatesInPresetRun(row.instrument), none);
        EXPECT_EQ(presetsInTemplateRun(row.instrument), none);
        EXPECT_EQ(templatesInRoutingRun(row.instrument), none);
        EXPECT_EQ(presetsInRoutingRun(row.instrument), none);
    }
}

TEST(TrackMatching, LowercasedNamesKeepsEveryNameLowerCased)
{
    // GIVEN names in use / WHEN lower-cased / THEN the same names, lower-cased
    const Names lowered = TrackNaming::lowercasedNames({"Kick", "SNARE", "\u00C9tude", "vox"});
    EXPECT_EQ(std::set<std::string>(lowered.begin(), lowered.end()),
              (std::set<std::string>{"kick", "snare", "\u00E9tude", "vox"}));
    EXPECT_EQ(lowered.size(), 4u);
}

} // namespace
} // namespace quenda
