// The organise run's track presets: the template matching's names taken in, one warning naming
// the organised tracks that have no preset, and the presets recalled onto the others.

#include "OrganizeTracksFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::editorTrack;
using test::Names;

constexpr const char* missingLine = "trackPreset: ";

std::string missingPresetWarning(const std::string& names)
{
    return "Track preset: no Track Preset is set for " + names
           + " \u2014 they were left as they are. Pick a preset per category in Settings \u25B8 Import & Organize.";
}

class OrganizePresets : public test::OrganizeTracksFixture {
protected:
    // The editor's tracks, each organised under `current` (its name when empty), and the
    // preset requests the organising gathered for them.
    void givenOrganized(const std::vector<std::pair<Instrument, std::string>>& tracks)
    {
        data.tracks.clear();
        state.organizedTracks.clear();
        for (const auto& [instrument, current] : tracks) {
            data.tracks.push_back(instrument);
            state.organizedTracks.emplace_back(instrument, current.empty() ? instrument.name : current);
        }
    }
    static Instrument withPreset(Instrument instrument, std::string preset)
    {
        instrument.templateTrack = std::move(preset);
        return instrument;
    }
    Names missingPresetLines() const
    {
        Names found;
        for (const std::string& line : loggedStartingWith(missingLine)) {
            if (line.find("have no preset configured") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(OrganizePresets, TracksWithoutAPresetAreNamedInOneWarningAndTheOthersGetTheirs)
{
    // GIVEN a preset job where Hat's category has a preset and Kick's and Snare's have none, and
    // names the added tracks' import already moved and recalled
    data.importMode = ImportMode::trackPreset;
    data.templateTrackByCategory = {{"Hat", "Bright Hat"}};
    givenOrganized({{editorTrack("Kick", "Kick", Instrument::opaqueBlack, "Kick"), ""},
                    {editorTrack("Snare", "Snare", Instrument::opaqueBlack, "Snare"), ""},
                    {editorTrack("Hat", "Hat", Instrument::opaqueBlack, "Hat"), ""}});
    state.presetRequests = {{"Hat", "Bright Hat"}};
    state.templateMatchedNames = {"Lead"};
    state.presetRecalledNames = {"Vox"};

    // WHEN the presets step runs after the template matching moved Pad
    ASSERT_FALSE(recallOrganizedPresets({"Pad"}).error);

    // THEN one warning names Kick and Snare, one line counts them, Hat's preset is recalled, and
    // both sets keep what they held
    EXPECT_EQ(state.warnings, Names{missingPresetWarning("Kick, Snare")});
    const std::string line = "trackPreset: 2 organized track(s) have no preset configured";
    EXPECT_EQ(missingPresetLines(), Names{line});
    EXPECT_EQ(levelOf(line), sk::log::Level::notice);
    EXPECT_EQ(recalls, Names{"'Bright Hat' [Hat]"});
    EXPECT_EQ(state.presetRecalledNames, (std::set<std::string>{"Vox", "Hat"}));
    EXPECT_EQ(state.templateMatchedNames, (std::set<std::string>{"Lead", "Pad"}));
}

TEST_F(OrganizePresets, OutsideThePresetModeNothingIsMissingAndNothingIsRecalled)
{
    for (const ImportMode mode : {ImportMode::routing, ImportMode::matchTemplate}) {
        SCOPED_TRACE(mode == ImportMode::routing ? "routing" : "template tracks");
        // GIVEN organised tracks without presets
        world.capture.sink().clear();
        progress.clear();
        state = {};
        data.importMode = mode;
        data.templateTrackByCategory = {{"Kick", "Kick Template"}};
        givenOrganized(
            {{editorTrack("Kick", "Kick", Instrument::opaqueBlack, "Kick"), ""}, {editorTrack("Snare", "Snare"), ""}});
        state.presetRecalledNames = {"Vox"};

        // WHEN the presets step runs after the template matching moved Kick
        ASSERT_FALSE(recallOrganizedPresets({"Kick"}).error);

        // THEN no warning, no line, no recall; the matching's names are taken in all the same
        EXPECT_TRUE(state.warnings.empty());
        EXPECT_TRUE(missingPresetLines().empty());
        EXPECT_TRUE(recalls.empty());
        EXPECT_TRUE(progress.empty());
        EXPECT_EQ(state.presetRecalledNames, std::set<std::string>{"Vox"});
        EXPECT_EQ(state.templateMatchedNames, std::set<std::string>{"Kick"});
    }
}

TEST_F(OrganizePresets, TheMissingPresetWarningComesBeforeTheRecallsOwnAndNamesTracksAsTheSessionDoes)
{
    // GIVEN Kick and Snare with presets of their own, Snare's refused by Pro Tools, and Tom,
    // renamed "Tom 1" in the session, without one
    data.importMode = ImportMode::trackPreset;
    givenOrganized({{withPreset(editorTrack("Kick", "Kick"), "Punchy"), ""},
                    {withPreset(editorTrack("Snare", "Snare"), "Crack"), ""},
                    {editorTrack("Tom", "Tom"), "Tom 1"}});
    state.presetRequests = {{"Kick", "Punchy"}, {"Snare", "Crack"}};
    refusedPresets = {"Crack"};

    // WHEN the presets step runs
    ASSERT_FALSE(recallOrganizedPresets({}).error);

    // THEN Tom is named first, then the refused preset; only Kick counts as recalled
    EXPECT_EQ(state.warnings, (Names{missingPresetWarning("Tom 1"),
                                     "Track preset: 'Crack' couldn't be recalled \u2014 Snare routed to their buses "
                                     "instead"}));
    EXPECT_EQ(missingPresetLines(), Names{"trackPreset: 1 organized track(s) have no preset configured"});
    EXPECT_EQ(state.presetRecalledNames, std::set<std::string>{"Kick"});
}

TEST_F(OrganizePresets, ATracksPresetIsItsOwnChoiceElseItsCategorysAndAnEmptyTextIsNone)
{
    // GIVEN presets for drums (written "Drums") and an empty one for bass; Kick of category drum,
    // Snare a drum whose own choice is empty, Tom with a choice of its own, Bass, and Vox whose
    // category has no entry
    data.importMode = ImportMode::trackPreset;
    data.templateTrackByCategory = {{"Drums", "Drum Kit"}, {"Bass", ""}};
    givenOrganized({{editorTrack("Kick", "Kick", Instrument::opaqueBlack, "drum"), ""},
                    {withPreset(editorTrack("Snare", "Snare", Instrument::opaqueBlack, "Drums"), ""), ""},
                    {withPreset(editorTrack("Tom", "Tom"), "Tom Kit"), ""},
                    {editorTrack("Bass", "Bass", Instrument::opaqueBlack, "Bass"), ""},
                    {editorTrack("Vox", "Vox", Instrument::opaqueBlack, "Vocal"), ""}});
    state.presetRequests = {{"Kick", "Drum Kit"}, {"Tom", "Tom Kit"}};

    // WHEN the presets step runs
    ASSERT_FALSE(recallOrganizedPresets({}).error);

    // THEN Snare, Bass and Vox have none; Kick and Tom get theirs
    EXPECT_EQ(state.warnings, Names{missingPresetWarning("Snare, Bass, Vox")});
    EXPECT_EQ(recalls, (Names{"'Drum Kit' [Kick]", "'Tom Kit' [Tom]"}));
    EXPECT_EQ(state.presetRecalledNames, (std::set<std::string>{"Kick", "Tom"}));
}

} // namespace
} // namespace quenda
