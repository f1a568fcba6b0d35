// The organise run's track phase: each editor track paired with the session track it stands for
// once removed tracks are gone and pairs folded, renamed (swaps and chains through a temporary
// name), coloured over PTSL or through the Color Palette window, and its route, template,
// preset and strip-silence work gathered; then the tracks the editor added.

#include "ImportFlowFixture.h"
#include "OrganizeTracksFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/organise/ProToolsOrganize.h>
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using test::editorTrack;
using test::Names;
using Requests = std::vector<ImportSteps::TrackRequest>;

// Near Pro Tools' palette entries 1 (red) and 2 (blue), and no colour of the built-in map.
constexpr std::uint32_t reddish = 0xFFF01010;
constexpr std::uint32_t bluish = 0xFF1010F0;

class OrganizeTracks : public test::OrganizeTracksFixture {};

// ---- pairing and renaming ----

struct NamingCase {
    const char* name;
    Names read; // the session's tracks as the run read them
    std::set<std::string> removed;
    std::vector<StereoTrackPair> folded;
    std::vector<std::pair<std::string, std::string>> editor; // (old name, name), in editor order
    Names renames;                                           // sent to Pro Tools, in order
    Names organized;
    Names added;
    Names sessionAfter;
    std::set<std::string> refused{}; // names Pro Tools refuses to give a track
};

TEST_F(OrganizeTracks, AStopAfterTheSetAsidesGivesTheTracksTheirNamesBack)
{
    // GIVEN a swap of Kick and Snare, and the job's Stop pressed as the last track is set aside
    givenSession({"Kick", "Snare"}, {}, {});
    data.tracks = {editorTrack("Kick", "Snare"), editorTrack("Snare", "Kick")};
    std::stop_source stop;
    world.ptsl.onRenameTargetTrack = [&, rename = world.ptsl.onRenameTargetTrack](const std::string& current,
                                                                                  const std::string& next) {
        if (rename) {
            rename(current, next);
        }
        if (next == "Snare-qn") {
            stop.request_stop();
        }
    };

    // WHEN the tracks are organised
    const auto ran = organizeTracks(stop.get_token());

    // THEN the step ends cancelled with both tracks under their own names again: no "-qn" is left
    ASSERT_TRUE(ran.error);
    EXPECT_THROW(std::rethrow_exception(ran.error), sk::CancellationError);
    EXPECT_EQ(renames(),
              (Names{"Kick \u2192 Kick-qn", "Snare \u2192 Snare-qn", "Kick-qn \u2192 Kick", "Snare-qn \u2192 Snare"}));
    EXPECT_EQ(sessionNames(), (Names{"Kick", "Snare"}));
}

TEST_F(OrganizeTracks, EachEditorTrackFindsItsSessionTrackAndIsRenamedToAFreeName)
{
    const StereoTrackPair guitars{"Gtr", "Gtr L", "Gtr R", true};
    // clang-format off
    const NamingCase cases[] = {
        {"a name the editor kept, spelled otherwise in the session",
         {"kick (Stereo)", "Snare"}, {}, {},
         {{"Kick", "Kick"}, {"SNARE", "SNARE"}},
         {}, {"kick (Stereo)", "Snare"}, {}, {"kick (Stereo)", "Snare"}},
        {"a name another track keeps gets a number",
         {"Kick", "Snare"}, {}, {},
         {{"Kick", "Kick"}, {"Snare", "kick"}},
         {"Snare \u2192 kick 1"}, {"Kick", "kick 1"}, {}, {"Kick", "kick 1"}},
        {"a name a renamed track leaves",
         {"Kick", "Snare"}, {}, {},
         {{"Snare", "Kick"}, {"Kick", "Kick In"}},
         {"Kick \u2192 Kick-qn", "Snare \u2192 Kick", "Kick-qn \u2192 Kick In"},
         {"Kick", "Kick In"}, {}, {"Kick In", "Kick"}},
        {"a swap",
         {"Kick", "Snare"}, {}, {},
         {{"Kick", "Snare"}, {"Snare", "Kick"}},
         {"Kick \u2192 Kick-qn", "Snare \u2192 Snare-qn", "Kick-qn \u2192 Snare", "Snare-qn \u2192 Kick"},
         {"Snare", "Kick"}, {}, {"Snare", "Kick"}},
        {"a swap whose first set-aside is refused",
         {"Kick", "Snare"}, {}, {},
         {{"Kick", "Snare"}, {"Snare", "Kick"}},
         {"Kick \u2192 Kick-qn", "Snare \u2192 Snare-qn", "Kick \u2192 Snare", "Snare-qn \u2192 Kick"},
         {"Snare", "Kick"}, {}, {"Snare", "Kick"}, {"Kick-qn"}},
        {"a swap spelled in other letters",
         {"Kick", "Snare"}, {}, {},
         {{"Kick", "snare"}, {"Snare", "kick"}},
         {"Kick \u2192 Kick-qn", "Snare \u2192 Snare-qn", "Kick-qn \u2192 snare", "Snare-qn \u2192 kick"},
         {"snare", "kick"}, {}, {"snare", "kick"}},
        {"a chain",
         {"Tom 1", "Tom 2"}, {}, {},
         {{"Tom 1", "Tom 2"}, {"Tom 2", "Tom 3"}},
         {"Tom 2 \u2192 Tom 2-qn", "Tom 1 \u2192 Tom 2", "Tom 2-qn \u2192 Tom 3"},
         {"Tom 2", "Tom 3"}, {}, {"Tom 2", "Tom 3"}},
        {"a new name the session track already bears",
         {"Kick"}, {}, {},
         {{"kick", "Kick"}},
         {}, {"Kick"}, {}, {"Kick"}},
        {"a letter case changed only",
         {"kick"}, {}, {},
         {{"kick", "Kick"}},
         {"kick \u2192 Kick"}, {"Kick"}, {}, {"Kick"}},
        {"a removed track's name is free and the track is gone",
         {"Hat", "Snare"}, {"Hat"}, {},
         {{"Snare", "Hat"}, {"Hat", "Hat"}},
         {"Snare \u2192 Hat"}, {"Hat"}, {"Hat"}, {"Hat"}},
        {"a folded pair answers to its base name only",
         {"Gtr L", "Gtr R", "Bass"}, {}, {guitars},
         {{"Pad", "Pad"}, {"Gtr", "Guitar"}, {"Gtr R", "Gtr R"}, {"Bass", "Bass"}, {"Gtr L", "Gtr L"}},
         {"Gtr \u2192 Guitar"}, {"Guitar", "Bass"}, {"Pad", "Gtr R", "Gtr L"}, {"Guitar", "Bass"}},
        {"a session track stands for one editor track only",
         {"Kick"}, {}, {},
         {{"Kick", "Kick"}, {"Kick", "Kick 2"}},
         {}, {"Kick"}, {"Kick 2"}, {"Kick"}},
    };
    // clang-format on
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the session after the removals and folds, and the editor's tracks
        world.ptsl.renamedTracks.clear();
        state = {};
        givenSession(c.read, c.removed, c.folded);
        refusedTargets = c.refused;
        data.tracks.clear();
        for (const auto& [oldName, name] : c.editor) {
            data.tracks.push_back(editorTrack(oldName, name));
        }

        // WHEN the tracks are organised
        const auto ran = organizeTracks();

        // THEN the renames went out in this order, each editor track has its session track or is
        // an added one, and the session's names are known as Pro Tools now shows them
        ASSERT_FALSE(ran.error);
        EXPECT_EQ(renames(), c.renames);
        EXPECT_EQ(organizedNames(), c.organized);
        EXPECT_EQ(addedNames(), c.added);
        EXPECT_EQ(sessionNames(), c.sessionAfter);
        const Names after = sessionNames();
        EXPECT_EQ(state.sessionTrackNames, sk::text::CanonicalSet(after.begin(), after.end()));
        EXPECT_TRUE(state.warnings.empty());
    }
}

TEST_F(OrganizeTracks, ARefusedRenameKeepsTheSessionNameForEverythingTheTrackIsToGet)
{
    // GIVEN Kick to be "Kick In", with a route, a template track and strip-silence settings, and
    // Pro Tools refusing that name and its numbered form; Snare to be "Snare Top"
    const StripSilenceParams kickTuning{.thresholdDBFS = -42};
    data.routing = true;
    data.importMode = ImportMode::matchTemplate;
    data.stripSilenceParams = {{"Kick", kickTuning}};
    Instrument kick = editorTrack("Kick", "Kick In", Instrument::opaqueBlack, "Kick");
    kick.outputRoute = RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus};
    kick.templateTrack = "Kick Template";
    data.tracks = {kick, editorTrack("Snare", "Snare Top")};
    givenSession({"Kick", "Snare"});
    refusedTargets = {"Kick In", "Kick In 1"};

    // WHEN the tracks are organised
    ASSERT_FALSE(organizeTracks().error);

    // THEN Kick was tried twice and keeps its name in every list; Snare is still renamed
    EXPECT_EQ(renames(), (Names{"Kick \u2192 Kick In", "Kick \u2192 Kick In 1", "Snare \u2192 Snare Top"}));
    EXPECT_EQ(organizedNames(), (Names{"Kick", "Snare Top"}));
    EXPECT_EQ(state.routeRequests, (std::vector<RouteAssignment>{{"Kick", "Drum Bus"}}));
    EXPECT_EQ(state.templateRequests, (Requests{{"Kick", "Kick Template"}}));
    EXPECT_EQ(state.stripSilenceTracks, (std::vector<ImportSteps::StripSilenceEntry>{{"Kick", kickTuning}}));
    EXPECT_EQ(state.sessionTrackNames, (sk::text::CanonicalSet{"Kick", "Snare Top"}));
    // AND one warning and one error line say which rename failed
    EXPECT_EQ(state.warnings, Names{"Rename \u2014 Kick \u2192 Kick In"});
    const std::string line = "organize: rename 'Kick' \u2192 'Kick In' failed: " + test::described(refusal);
    EXPECT_EQ(levelOf(line), sk::log::Level::error);
}

TEST_F(OrganizeTracks, ASetAsideTrackThatCannotTakeItsNewNameGetsItsOldNameBack)
{
    // GIVEN Kick and Snare swapped in the editor, and Pro Tools refusing to call any track Snare
    data.tracks = {editorTrack("Kick", "Snare"), editorTrack("Snare", "Kick")};
    givenSession({"Kick", "Snare"});
    refusedTargets = {"Snare", "Snare 1"};

    // WHEN the tracks are organised
    ASSERT_FALSE(organizeTracks().error);

    // THEN Kick, set aside, is renamed back to Kick; Snare then finds Kick taken and takes the
    // numbered form
    EXPECT_EQ(renames(),
              (Names{"Kick \u2192 Kick-qn", "Snare \u2192 Snare-qn", "Kick-qn \u2192 Snare", "Kick-qn \u2192 Snare 1",
                     "Kick-qn \u2192 Kick", "Snare-qn \u2192 Kick", "Snare-qn \u2192 Kick 1"}));
    EXPECT_EQ(sessionNames(), (Names{"Kick", "Kick 1"}));
    EXPECT_EQ(organizedNames(), (Names{"Kick", "Kick 1"}));
    EXPECT_EQ(state.sessionTrackNames, (sk::text::CanonicalSet{"Kick", "Kick 1"}));
    EXPECT_EQ(state.warnings, Names{"Rename \u2014 Kick \u2192 Snare"});
    const std::string line = "organize: rename 'Kick' \u2192 'Snare' failed: " + test::described(refusal);
    EXPECT_EQ(levelOf(line), sk::log::Level::error);
}

TEST(OrganizeRenameSetAsides, OnlyTracksStandingInAnotherRenamedTracksWayAreSetAside)
{
    using Renames = std::vector<std::pair<std::string, std::string>>;
    using SetAsides = std::vector<TrackNaming::RenamePair>;
    struct Case {
        const char* name;
        Renames renames; // (current name, final name), in editor order
        SetAsides setAsides;
    };
    const Case cases[] = {
        {"a swap", {{"Kick", "Snare"}, {"Snare", "Kick"}}, {{"Kick", "Kick-qn"}, {"Snare", "Snare-qn"}}},
        {"a chain", {{"A", "B"}, {"B", "C"}}, {{"B", "B-qn"}}},
        {"a chain listed backwards", {{"B", "C"}, {"A", "B"}}, {{"B", "B-qn"}}},
        {"letter case plays no part",
         {{"kick", "Snare"}, {"snare", "KICK"}},
         {{"kick", "kick-qn"}, {"snare", "snare-qn"}}},
        {"a track renamed to its own name in other letters", {{"kick", "Kick"}}, {}},
        {"no track in another's way", {{"Kick", "Kick In"}, {"Snare", "Snare Top"}}, {}},
        {"nothing renamed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProToolsOrganize::renameSetAsides(c.renames), c.setAsides);
    }
}

TEST_F(OrganizeTracks, AStopAtATrackEndsThePhaseAfterTheTrackBeingOrganised)
{
    // GIVEN three tracks to rename and a stop requested while the first is renamed
    std::stop_source stop;
    onRename = [&](const std::string&, const std::string&) { stop.request_stop(); };
    data.tracks = {editorTrack("Kick", "Kick In"), editorTrack("Snare", "Snare Top"), editorTrack("Hat", "Hats")};
    givenSession({"Kick", "Snare", "Hat"});

    // WHEN the tracks are organised
    const auto ran = organizeTracks(stop.get_token());

    // THEN the phase ends with the cancellation before the second track
    ASSERT_TRUE(ran.error);
    EXPECT_THROW(std::rethrow_exception(ran.error), sk::CancellationError);
    EXPECT_EQ(renames(), Names{"Kick \u2192 Kick In"});
    EXPECT_EQ(organizedNames(), Names{"Kick In"});
}

// ---- colours ----

std::string cellOf(std::uint32_t colour)
{
    const PaletteCell cell = ProToolsColorMap::cell(colour);
    return std::to_string(cell.row) + "_" + std::to_string(cell.column);
}

struct ColourCase {
    const char* name;
    ColourStyle style;
    bool paletteRead;
    Names paletteEntries; // when read
    Names commands;
    Names window; // Color Palette steps, untimed
};

TEST_F(OrganizeTracks, EachTrackGetsItsColourByIndexOrThroughTheWindowAsTheStyleAndPaletteAllow)
{
    // The window clicks the cells in row-then-column order.
    const PaletteCell kickCell = ProToolsColorMap::cell(reddish);
    const PaletteCell bassCell = ProToolsColorMap::cell(bluish);
    const bool kickFirst = std::pair(kickCell.row, kickCell.column) < std::pair(bassCell.row, bassCell.column);
    const std::string kickClick = "cell " + cellOf(reddish) + " [Kick]";
    const std::string bassClick = "cell " + cellOf(bluish) + " [Bass]";
    const std::string firstClick = kickFirst ? kickClick : bassClick;
    const std::string secondClick = kickFirst ? bassClick : kickClick;
    // clang-format off
    const ColourCase cases[] = {
        {"colour palette style, palette read", ColourStyle::colorPalette, true, palette,
         {"setTrackColor -1 Hat", "setTrackColor 1 Kick", "setTrackColor 2 Bass"}, {"close"}},
        {"monochrome style, palette read", ColourStyle::monochrome, true, palette,
         {"setTrackColor -1 Hat", "setTrackColor 1 Kick", "setTrackColor 2 Bass"}, {"close"}},
        {"no colour style, palette read", ColourStyle::none, true, palette,
         {"setTrackColor -1 Kick | Snare | Hat | Bass"}, {"close"}},
        {"colour palette style, no palette", ColourStyle::colorPalette, false, {},
         {}, {firstClick, secondClick, "none [Hat]", "close"}},
        {"no colour style, no palette", ColourStyle::none, false, {},
         {}, {"none [Kick | Snare | Hat | Bass]", "close"}},
        {"a palette without a readable entry", ColourStyle::colorPalette, true, {"zz", "#"},
         {"setTrackColor -1 Hat"}, {firstClick, secondClick, "close"}},
    };
    // clang-format on
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick and Bass near two palette entries, Snare without a colour and Hat in the
        // colour that shows as Pro Tools' None
        world.ptsl.calls.clear();
        window.events.clear();
        state = {};
        defaults.remove(ProToolsPalette::storedPaletteKey);
        data.colourStyle = c.style;
        data.tracks = {editorTrack("Kick", "Kick", reddish), editorTrack("Snare", "Snare"),
                       editorTrack("Hat", "Hat", ProToolsPalette::noneColour), editorTrack("Bass", "Bass", bluish)};
        givenSession({"Kick", "Snare", "Hat", "Bass"});
        if (c.paletteRead) {
            world.ptsl.succeed("colorPalette");
            world.ptsl.colorPaletteResult = c.paletteEntries;
        } else {
            world.ptsl.fail("colorPalette", refusal);
        }

        // WHEN the tracks are organised
        ASSERT_FALSE(organizeTracks().error);

        // THEN one SetTrackColor per index, None first, or the window's clicks; the palette window
        // is closed at the end and every colour is confirmed
        EXPECT_EQ(colourCommands(), c.commands);
        EXPECT_EQ(window.untimed(), c.window);
        EXPECT_TRUE(state.warnings.empty());
    }
}

TEST_F(OrganizeTracks, ATrackWhosePresetIsRecalledGetsNoColourHere)
{
    struct Case {
        const char* name;
        ImportMode mode;
        ColourStyle style;
        Names commands;
        Requests presets;
        Requests templates;
    };
    const Case cases[] = {
        {"track preset mode",
         ImportMode::trackPreset,
         ColourStyle::colorPalette,
         {"setTrackColor 2 Snare"},
         {{"Kick", "Punchy"}},
         {}},
        {"track preset mode, no colour style",
         ImportMode::trackPreset,
         ColourStyle::none,
         {"setTrackColor -1 Snare"},
         {{"Kick", "Punchy"}},
         {}},
        {"template mode",
         ImportMode::matchTemplate,
         ColourStyle::colorPalette,
         {"setTrackColor 1 Kick", "setTrackColor 2 Snare"},
         {},
         {{"Kick", "Punchy"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick with a choice of its own and Snare without one, both coloured
        world.ptsl.calls.clear();
        state = {};
        data.importMode = c.mode;
        data.colourStyle = c.style;
        Instrument kick = editorTrack("Kick", "Kick", reddish);
        kick.templateTrack = "Punchy";
        data.tracks = {kick, editorTrack("Snare", "Snare", bluish)};
        givenSession({"Kick", "Snare"});

        // WHEN the tracks are organised
        ASSERT_FALSE(organizeTracks().error);

        // THEN the preset's track is left uncoloured and asked for its preset
        EXPECT_EQ(colourCommands(), c.commands);
        EXPECT_EQ(state.presetRequests, c.presets);
        EXPECT_EQ(state.templateRequests, c.templates);
    }
}

TEST_F(OrganizeTracks, UnconfirmedWindowColoursBecomeWarnings)
{
    // GIVEN no palette over PTSL and a window whose clicks change nothing
    world.ptsl.fail("colorPalette", refusal);
    window.paints = false;
    data.tracks = {editorTrack("Kick", "Kick", reddish), editorTrack("Hat", "Hat", ProToolsPalette::noneColour)};
    givenSession({"Kick", "Hat"});

    // WHEN the tracks are organised
    ASSERT_FALSE(organizeTracks().error);

    // THEN each track not confirmed is named in a warning and an error line
    EXPECT_EQ(state.warnings, (Names{"Colour \u2014 Kick", "Colour \u2014 Hat"}));
    EXPECT_EQ(levelOf("organize: palette track colour unverified for 'Kick'"), sk::log::Level::error);
    EXPECT_EQ(levelOf("organize: palette 'None' unverified for 'Hat'"), sk::log::Level::error);
}

// ---- progress ----

TEST_F(OrganizeTracks, ProgressCountsEveryEditorTrackAndAnnouncesTheColoursSetByIndex)
{
    const std::string start = "organizingTracks 'Organizing tracks\u2026' 0/3";
    const std::string first = "organizingTracks 'Organizing tracks (1 of 3)\u2026' 1/3";
    const std::string second = "organizingTracks 'Organizing tracks (2 of 3)\u2026' 2/3";
    const std::string third = "organizingTracks 'Organizing tracks (3 of 3)\u2026' 3/3";
    const std::string colours = "organizingTracks 'Applying colours\u2026' 3/3";
    struct Case {
        const char* name;
        bool paletteRead;
        std::uint32_t kickColour;
        bool planHoldsPhase;
        Names reports;
    };
    const Case cases[] = {
        {"colours by index", true, reddish, true, {start, first, second, third, colours}},
        {"colours through the window only", false, reddish, true, {start, first, second, third}},
        {"no colour to set", true, Instrument::opaqueBlack, true, {start, first, second, third}},
        {"a plan without the phase", true, reddish, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick and Snare in the session and Pad added in the editor between them
        progress.clear();
        state = {};
        if (c.paletteRead) {
            world.ptsl.succeed("colorPalette");
        } else {
            world.ptsl.fail("colorPalette", refusal);
        }
        plan.reset();
        data.tracks = {editorTrack("Kick", "Kick", c.kickColour), editorTrack("Pad", "Pad"),
                       editorTrack("Snare", "Snare")};
        if (!c.planHoldsPhase) {
            plan = std::vector<ImportPhase>{ImportPhase::preparingSession, ImportPhase::connecting};
        }
        givenSession({"Kick", "Snare"});

        // WHEN the tracks are organised
        ASSERT_FALSE(organizeTracks().error);

        // THEN every track is counted, the added one too
        EXPECT_EQ(progress, c.reports);
    }
}

// ---- routes, templates, presets and strip silence ----

TEST_F(OrganizeTracks, RoutesGoUnderTheTracksNewNamesOnlyWhenTheJobRoutes)
{
    for (const bool routing : {true, false}) {
        SCOPED_TRACE(routing ? "routing" : "not routing");
        // GIVEN Kick renamed with a route as the window showed it, Snare without a route, and Pad
        // added with one
        state = {};
        data.routing = routing;
        Instrument kick = editorTrack("Kick", "Kick In");
        kick.outputRoute = RouteOutput{.name = "Active.  Drum   Bus ", .type = RouteOutputType::bus};
        Instrument pad = editorTrack("Pad", "Pad");
        pad.outputRoute = RouteOutput{.name = "Synth Bus", .type = RouteOutputType::bus};
        data.tracks = {kick, editorTrack("Snare", "Snare"), pad};
        givenSession({"Kick", "Snare"});

        // WHEN the tracks are organised
        ASSERT_FALSE(organizeTracks().error);

        // THEN only the organised track's route is asked for, under its new name and cleaned
        const std::vector<RouteAssignment> expected =
            routing ? std::vector<RouteAssignment>{{"Kick In", "Drum Bus"}} : std::vector<RouteAssignment>{};
        EXPECT_EQ(state.routeRequests, expected);
    }
}

TEST_F(OrganizeTracks, TemplateTracksAndPresetsComeFromTheTrackOrItsCategory)
{
    struct Case {
        const char* name;
        ImportMode mode;
        Requests templates;
        Requests presets;
    };
    const Requests chosen{{"Kick", "Drum Kit"}, {"Tom", "Tom Kit"}};
    const Case cases[] = {
        {"track presets", ImportMode::trackPreset, {}, chosen},
        {"template tracks", ImportMode::matchTemplate, chosen, {}},
        {"routing", ImportMode::routing, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN entries for drums (written "Drums") and an empty one for bass; Kick of category
        // drum, Snare a drum whose own choice is empty, Tom a drum with a choice of its own, Bass
        // and Vox whose categories give nothing
        state = {};
        data.importMode = c.mode;
        data.templateTrackByCategory = {{"Drums", "Drum Kit"}, {"Bass", ""}};
        Instrument snare = editorTrack("Snare", "Snare", Instrument::opaqueBlack, "Drums");
        snare.templateTrack = "";
        Instrument tom = editorTrack("Tom", "Tom", Instrument::opaqueBlack, "Drum");
        tom.templateTrack = "Tom Kit";
        data.tracks = {editorTrack("Kick", "Kick", Instrument::opaqueBlack, "drum"), snare, tom,
                       editorTrack("Bass", "Bass", Instrument::opaqueBlack, "Bass"),
                       editorTrack("Vox", "Vox", Instrument::opaqueBlack, "Vocal")};
        givenSession({"Kick", "Snare", "Tom", "Bass", "Vox"});

        // WHEN the tracks are organised
        ASSERT_FALSE(organizeTracks().error);

        // THEN each mode asks only for its own kind, from the track's choice or its category's
        EXPECT_EQ(state.templateRequests, c.templates);
        EXPECT_EQ(state.presetRequests, c.presets);
    }
}

TEST_F(OrganizeTracks, StripSilenceWorkGoesUnderTheOrganisedTracksNamesByCategory)
{
    // GIVEN settings for vocals; Lead (a vocal) renamed, Kick without settings, Choir added
    const StripSilenceParams vocals{.thresholdDBFS = -40};
    data.stripSilenceParams = {{"Vocals", vocals}};
    data.tracks = {editorTrack("Lead", "Lead Vox", Instrument::opaqueBlack, "Vocal"),
                   editorTrack("Kick", "Kick", Instrument::opaqueBlack, "Kick"),
                   editorTrack("Choir", "Choir", Instrument::opaqueBlack, "Vocal")};
    givenSession({"Lead", "Kick"});

    // WHEN the tracks are organised
    ASSERT_FALSE(organizeTracks().error);

    // THEN the organised vocal is to be stripped under its new name
    EXPECT_EQ(state.stripSilenceTracks, (std::vector<ImportSteps::StripSilenceEntry>{{"Lead Vox", vocals}}));
}

// ---- added tracks ----

TEST_F(OrganizeTracks, WithoutAddedTracksTheLineStillCountsThemAndNothingIsImported)
{
    // GIVEN the tracks organised, names left from before, and two template requests whose
    // matching moves one track and warns
    data.importMode = ImportMode::matchTemplate;
    data.tracks = {editorTrack("Kick", "Kick")};
    givenSession({"Kick"});
    ASSERT_FALSE(organizeTracks().error);
    state.templateRequests = {{"Kick", "Kick In"}, {"Snare", "Snare Top"}};
    state.templateMatchedNames = {"Stale"};
    state.presetRecalledNames = {"Stale"};
    templateMatchResult = {{"Kick"}, {"Template \u2014 Snare"}};

    // WHEN the added tracks are imported
    const auto ran = importAddedTracks();

    // THEN nothing is imported, the line counts 0, and the matching's answer is handed back
    ASSERT_FALSE(ran.error);
    const std::string line = "organize: importing 0 added track(s) not in the session";
    EXPECT_EQ(loggedStartingWith("organize: importing"), Names{line});
    EXPECT_EQ(levelOf(line), sk::log::Level::notice);
    EXPECT_TRUE(world.ptsl.importCalls.empty());
    EXPECT_TRUE(state.importedAddedTracks.empty());
    EXPECT_TRUE(state.templateMatchedNames.empty());
    EXPECT_TRUE(state.presetRecalledNames.empty());
    EXPECT_EQ(templateMatchRequests, (Names{"Kick -> Kick In", "Snare -> Snare Top"}));
    EXPECT_EQ(ran.value, (std::set<std::string>{"Kick"}));
    EXPECT_EQ(state.warnings, Names{"Template \u2014 Snare"});
}

TEST_F(OrganizeTracks, TheAddedTracksImportStartsThreeHundredMillisecondsAfterWindowColours)
{
    struct Case {
        const char* name;
        bool paletteRead;
        ColourStyle style;
        std::int64_t pauseMs; // from the palette window's closing to the end of the import
    };
    const Case cases[] = {
        {"colours painted in the window", false, ColourStyle::colorPalette, 300},
        {"only None set in the window", false, ColourStyle::none, 0},
        {"colours set by index", true, ColourStyle::colorPalette, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a coloured track
        window.events.clear();
        state = {};
        data.colourStyle = c.style;
        if (c.paletteRead) {
            world.ptsl.succeed("colorPalette");
        } else {
            world.ptsl.fail("colorPalette", refusal);
        }
        data.tracks = {editorTrack("Kick", "Kick", reddish)};
        givenSession({"Kick"});

        // WHEN the tracks are organised and the added tracks imported
        window.origin = world.time.monotonicNow();
        ASSERT_FALSE(organizeTracks().error);
        ASSERT_FALSE(importAddedTracks().error);

        // THEN the window was closed last, and the import ended that long after it
        ASSERT_FALSE(window.events.empty());
        const std::string& closing = window.events.back();
        EXPECT_TRUE(closing.ends_with("ms close")) << closing;
        const std::int64_t closedAtMs = std::stoll(closing.substr(0, closing.find("ms")));
        EXPECT_EQ(window.elapsedMs() - closedAtMs, c.pauseMs);
        EXPECT_EQ(loggedStartingWith("organize: importing").size(), 1u);
        world.capture.sink().clear();
    }
}

// An added track brought in through the import's own steps.
class OrganizeAddedTracks : public test::ImportFlow {};

TEST_F(OrganizeAddedTracks, TheAddedTracksAreImportedIntoTheRunsLists)
{
    // GIVEN a session with Kick, Pad added in the editor, and names the run knew from before
    world.ptsl.trackListResult = {ptk::Track{.name = "Kick"}};
    const std::vector<Instrument> added = classify({"/audio/Pad.wav"});
    ProToolsOrganize::OrganizeRunState state;
    state.sessionTrackNames = {"Kick"};
    state.addedTracks = added;
    state.templateMatchedNames = {"Stale"};
    state.presetRecalledNames = {"Stale"};

    // WHEN the added tracks are imported
    const auto ran = run(world.automation.organizing().importAddedTracks(data, plan, progress(), state));

    // THEN Pad is imported and known among the session's names; the earlier names are gone
    ASSERT_FALSE(ran.error);
    EXPECT_EQ(linesStartingWith("organize: importing"),
              Strings{"organize: importing 1 added track(s) not in the session"});
    ASSERT_EQ(world.ptsl.importCalls.size(), 1u);
    EXPECT_EQ(state.importedAddedTracks, Strings{"Pad"});
    EXPECT_EQ(state.sessionTrackNames, (sk::text::CanonicalSet{"Kick", "Pad"}));
    EXPECT_TRUE(state.templateMatchedNames.empty());
    EXPECT_TRUE(state.presetRecalledNames.empty());
}

} // namespace
} // namespace quenda
