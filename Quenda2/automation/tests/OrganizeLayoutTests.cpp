// The organise run's layout phases: routed tracks moved into the routing folders that carry their
// routes, group by group, then the session brought into the editor's order.

#include "RoutesWorld.h"
#include <Quenda2/automation/organise/ProToolsOrganize.h>
#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace {

using ptk::TrackType;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::Instrument;
using quenda::KeyboardSteps;
using quenda::MultiTrackImportData;
using quenda::ProToolsAutomation;
using quenda::ProToolsOrganize;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::test::routedJob;
using quenda::test::runToEnd;
using Names = std::vector<std::string>;
using RunState = ProToolsOrganize::OrganizeRunState;

constexpr const char* foldersUnread = "Folder placement \u2014 the session's folders couldn't be read";

Instrument editorTrack(std::string name, std::optional<std::string> bus = std::nullopt)
{
    Instrument track;
    track.oldName = name;
    track.name = std::move(name);
    if (bus) {
        track.outputRoute = RouteOutput{*bus, RouteOutputType::bus, std::nullopt};
    }
    return track;
}

// Every editor track stands for the session track of its name.
RunState organizedAsNamed(const std::vector<Instrument>& tracks)
{
    RunState state;
    for (const Instrument& track : tracks) {
        state.organizedTracks.emplace_back(track, track.name);
    }
    return state;
}

// Two routing folders fed by Bus 1 and Bus 2, and loose tracks below them.
std::vector<ptk::Track> sessionWithFolders(const Names& looseTracks, const Names& drumsTracks = {})
{
    std::vector<ptk::Track> tracks{ptk::Track{.name = "Drums", .type = TrackType::routingFolder}};
    for (const std::string& name : drumsTracks) {
        tracks.push_back(ptk::Track{.name = name, .type = TrackType::audio, .parent = "Drums"});
    }
    tracks.push_back(ptk::Track{.name = "Vocals", .type = TrackType::routingFolder});
    for (const std::string& name : looseTracks) {
        tracks.push_back(ptk::Track{.name = name, .type = TrackType::audio});
    }
    return tracks;
}

// The automation with its folder moves and reorders recorded in one list of events beside its
// progress reports: "move Drums <- Kick, Snare", "reorder Kick | Snare",
// "progress placingInFolders 'Placing tracks in …' 0/3".
struct LayoutWorld : quenda::test::RoutesWorld {
    LayoutWorld()
    {
        ptsl.trackListResult = sessionWithFolders({"Lead", "Kick", "Snare", "Tom"});
        discovery.inputs.inputs = {{"Drums", "Bus 1"}, {"Vocals", "Bus 2"}};
        subject.organizing().setTrackOperations(ProToolsOrganize::TrackOperations{
            .placeInFolder = [this](Names tracks, std::string folder) -> QCoro::Task<Names> {
                const std::string move = folder + " <- " + sk::text::joined(tracks, ", ");
                events.push_back("move " + move);
                if (onMove) {
                    onMove();
                }
                Names warnings = moveWarnings[move];
                co_return warnings;
            },
            .reorderToEditorOrder = [this](Names desired) -> QCoro::Task<Names> {
                events.push_back("reorder " + sk::text::joined(desired, " | "));
                if (onReorder) {
                    onReorder();
                }
                Names warnings = reorderWarnings;
                co_return warnings;
            },
        });
    }

    quenda::ImportProgressHandler sink()
    {
        return [this](const ImportProgress& progress) {
            const ImportPhase phase = progress.phases.at(static_cast<std::size_t>(progress.phaseIndex));
            events.push_back("progress " + std::string(quenda::rawValue(phase)) + " '" + progress.detail + "' "
                             + std::to_string(progress.unitsDone) + "/" + std::to_string(progress.unitsTotal));
        };
    }

    // arrangeTracks to its end over `state`; the error it threw, if any.
    std::exception_ptr arrange(const MultiTrackImportData& data, RunState& state, std::stop_token stop = {})
    {
        auto ended =
            runToEnd(*this,
                     [](ProToolsAutomation& subject, MultiTrackImportData data, quenda::ImportProgressHandler sink,
                        RunState& state, std::stop_token stop) -> QCoro::Task<int> {
                         auto arranging = subject.organizing().arrangeTracks(data, quenda::plannedPhases(data, true),
                                                                             sink, state, stop);
                         co_await std::move(arranging);
                         co_return 0;
                     }(subject, data, sink(), state, stop));
        return ended.error;
    }

    Names eventsStartingWith(const std::string& prefix) const
    {
        Names found;
        for (const std::string& event : events) {
            if (event.starts_with(prefix)) {
                found.push_back(event);
            }
        }
        return found;
    }

    Names events;
    std::map<std::string, Names> moveWarnings; // by move: "Drums <- Kick, Snare"
    Names reorderWarnings;
    std::function<void()> onMove;
    std::function<void()> onReorder;
};

struct SettingsCase {
    const char* label;
    bool routing;
    bool moveTracks;
};

TEST(OrganizeLayout, PlacesTracksOnlyWhenTheJobRoutesAndMovesThemAndOrdersThemAlways)
{
    const SettingsCase cases[] = {
        {"routing without moving", true, false},
        {"moving without routing", false, true},
        {"neither", false, false},
    };
    for (const SettingsCase& test : cases) {
        SCOPED_TRACE(test.label);
        // GIVEN two editor tracks whose routes the Drums folder carries
        LayoutWorld world;
        const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Snare", "Bus 1")};
        RunState state = organizedAsNamed(tracks);

        // WHEN the layout phases run
        ASSERT_FALSE(world.arrange(routedJob(tracks, test.routing, test.moveTracks), state));

        // THEN no folder is read and nothing is placed; the ordering runs
        EXPECT_TRUE(world.automationLines().empty());
        EXPECT_EQ(world.events, (Names{"progress orderingTracks 'Ordering tracks\u2026' 0/0", "reorder Kick | Snare"}));
        EXPECT_TRUE(world.ptsl.calls.empty());
        EXPECT_TRUE(world.discovery.calls.empty());
        EXPECT_TRUE(state.warnings.empty());
    }
}

TEST(OrganizeLayout, MovesEachGroupInPlanOrderAfterReportingItAndGathersTheMovesWarnings)
{
    // GIVEN Tom, Kick and Snare routed to the Drums folder (Tom listed below the other two) and Lead
    // to the Vocals folder, with warnings from the second Drums move and the Vocals move
    LayoutWorld world;
    const std::vector<Instrument> tracks{editorTrack("Tom", "Bus 1"), editorTrack("Lead", "Vocals"),
                                         editorTrack("Kick", "bus 1"), editorTrack("Snare", "Bus 1")};
    RunState state = organizedAsNamed(tracks);
    state.warnings = {"Rename \u2014 Hat"};
    world.moveWarnings["Drums <- Kick, Snare"] = {"Folder placement \u2014 couldn't verify \u201cKick\u201d"};
    world.moveWarnings["Vocals <- Lead"] = {"Folder placement \u2014 couldn't verify \u201cLead\u201d"};
    world.reorderWarnings = {"Track(s) missing from Pro Tools after the reorder \u2014 Tom"};

    // WHEN the layout phases run
    ASSERT_FALSE(world.arrange(routedJob(tracks), state));

    // THEN three groups are moved one after another, each reported first as "i of 3", then the
    // tracks are ordered; the warnings follow in step order
    EXPECT_EQ(world.events, (Names{
                                "progress placingInFolders 'Placing tracks in folders\u2026' 0/0",
                                "progress placingInFolders 'Placing tracks in \u201cDrums\u201d (1 of 3)\u2026' 0/3",
                                "move Drums <- Tom",
                                "progress placingInFolders 'Placing tracks in \u201cDrums\u201d (2 of 3)\u2026' 1/3",
                                "move Drums <- Kick, Snare",
                                "progress placingInFolders 'Placing tracks in \u201cVocals\u201d (3 of 3)\u2026' 2/3",
                                "move Vocals <- Lead",
                                "progress orderingTracks 'Ordering tracks\u2026' 0/0",
                                "reorder Tom | Lead | Kick | Snare",
                            }));
    EXPECT_EQ(world.automationLinesStartingWith("organize: "),
              (Names{"organize: placing 3 group(s) into folders [Drums\u21901 | Drums\u21902 | Vocals\u21901]"}));
    EXPECT_EQ(state.warnings, (Names{
                                  "Rename \u2014 Hat",
                                  "Folder placement \u2014 couldn't verify \u201cKick\u201d",
                                  "Folder placement \u2014 couldn't verify \u201cLead\u201d",
                                  "Track(s) missing from Pro Tools after the reorder \u2014 Tom",
                              }));
}

TEST(OrganizeLayout, AnEmptyPlanIsLoggedAndMovesNothing)
{
    // GIVEN Kick already inside Drums and Pad routed to a bus no folder carries
    LayoutWorld world;
    world.ptsl.trackListResult = sessionWithFolders({"Pad"}, {"Kick"});
    const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Pad", "Bus 9")};
    RunState state = organizedAsNamed(tracks);

    // WHEN the layout phases run
    ASSERT_FALSE(world.arrange(routedJob(tracks), state));

    // THEN nothing is moved and no warning is added
    EXPECT_EQ(world.automationLinesStartingWith("organize: "),
              (Names{"organize: every routed track already sits in its folder \u2014 nothing to place"}));
    EXPECT_TRUE(world.eventsStartingWith("move").empty());
    EXPECT_EQ(world.eventsStartingWith("reorder"), (Names{"reorder Kick | Pad"}));
    EXPECT_TRUE(state.warnings.empty());
}

TEST(OrganizeLayout, ATrackMatchedOntoATemplateTrackIsNotOfferedForPlacement)
{
    // GIVEN Kick and Snare routed to the Drums folder, Kick moved onto a template track
    LayoutWorld world;
    const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Snare", "Bus 1")};
    RunState state = organizedAsNamed(tracks);
    state.templateMatchedNames = {"Kick"};

    // WHEN the layout phases run
    ASSERT_FALSE(world.arrange(routedJob(tracks), state));

    // THEN only Snare is looked up and moved
    EXPECT_EQ(world.automationLinesStartingWith("folderResolver: '"),
              (Names{"folderResolver: 'Snare' route 'Bus 1' \u2192 folder 'Drums'"}));
    EXPECT_EQ(world.eventsStartingWith("move"), (Names{"move Drums <- Snare"}));
}

struct UnreadCase {
    const char* label;
    int failingRead; // which track list read fails: the folder resolver's is the first
};

TEST(OrganizeLayout, FoldersThatCannotBeReadSkipThePlacementWithOneWarningAndTheOrderingStillRuns)
{
    const UnreadCase cases[] = {
        {"the folder resolver fails", 1},
        {"the session's track list fails", 2},
    };
    for (const UnreadCase& test : cases) {
        SCOPED_TRACE(test.label);
        // GIVEN a track list read that fails
        LayoutWorld world;
        int reads = 0;
        world.ptsl.onCall = [&](const std::string& operation) {
            if (operation == "trackList" && ++reads == test.failingRead) {
                world.ptsl.fail("trackList", ptk::PTSLError::timeout("Pro Tools did not answer"));
            }
        };
        const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Snare", "Bus 1")};
        RunState state = organizedAsNamed(tracks);

        // WHEN the layout phases run
        ASSERT_FALSE(world.arrange(routedJob(tracks), state));

        // THEN nothing is moved, one warning says why, and the tracks are still ordered
        EXPECT_EQ(world.automationLinesStartingWith("organize: "),
                  (Names{"organize: folder placement skipped \u2014 Pro Tools did not answer"}));
        EXPECT_EQ(state.warnings, (Names{foldersUnread}));
        EXPECT_TRUE(world.eventsStartingWith("move").empty());
        EXPECT_EQ(world.eventsStartingWith("reorder"), (Names{"reorder Kick | Snare"}));
    }
}

TEST(OrganizeLayout, TheDesiredOrderNamesEachEditorTrackAsTheSessionNowCallsIt)
{
    // GIVEN Kick renamed to "Kick In", Snare's rename to "Snare" refused so it became "Snare 1",
    // and Pad added in the editor, which no session track stands for
    LayoutWorld world;
    Instrument kick = editorTrack("Kick In");
    kick.oldName = "Kick";
    Instrument pad = editorTrack("Pad");
    Instrument snare = editorTrack("Snare");
    snare.oldName = "Snr";
    RunState state;
    state.organizedTracks = {{kick, "Kick In"}, {snare, "Snare 1"}};

    // WHEN the tracks are ordered
    ASSERT_FALSE(world.arrange(routedJob({kick, pad, snare}, false, false), state));

    // THEN the editor's order stands under the session's current names
    EXPECT_EQ(world.eventsStartingWith("reorder"), (Names{"reorder Kick In | Pad | Snare 1"}));
}

TEST(OrganizeLayout, ASingleTrackNeedsNoReorderAndGivesNoWarning)
{
    // GIVEN Pro Tools' own reorder and an editor with one track
    LayoutWorld world;
    world.subject.organizing().setTrackOperations({});
    const std::vector<Instrument> tracks{editorTrack("Kick")};
    RunState state = organizedAsNamed(tracks);

    // WHEN the tracks are ordered
    ASSERT_FALSE(world.arrange(routedJob(tracks, false, false), state));

    // THEN the session is not even read
    EXPECT_TRUE(world.ptsl.calls.empty());
    EXPECT_TRUE(state.warnings.empty());
}

TEST(OrganizeLayout, TheOrderingStartsFromACleanKeyboardStepRecord)
{
    // GIVEN a keyboard step record that an earlier step left refused and with a line
    LayoutWorld world;
    const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Snare", "Bus 1")};
    RunState state = organizedAsNamed(tracks);
    state.keyboardState = {{"Track height 'medium'"}, true};
    std::optional<KeyboardSteps::KeyboardStepState> seenByReorder;
    world.onReorder = [&] { seenByReorder = state.keyboardState; };

    // WHEN the layout phases run
    ASSERT_FALSE(world.arrange(routedJob(tracks), state));

    // THEN the record is empty once the ordering has begun
    EXPECT_EQ(seenByReorder, KeyboardSteps::KeyboardStepState{});
}

struct StopCase {
    const char* label;
    bool moveTracks;
    bool stopAtFirstMove; // else before the phases
    Names events;
    Names warnings;
};

TEST(OrganizeLayout, AStopBeforeEitherPhaseThrowsAndOneBetweenGroupsEndsThePlacementKeepingItsWarnings)
{
    const std::string drumsFirst = "progress placingInFolders 'Placing tracks in \u201cDrums\u201d (1 of 2)\u2026' 0/2";
    const std::string drumsWarning = "Folder placement \u2014 couldn't verify \u201cKick\u201d";
    // clang-format off
    const StopCase cases[] = {
        {"before the placement", true, false, {}, {}},
        {"before the ordering, without placement", false, false, {}, {}},
        {"between two groups", true, true,
         {"progress placingInFolders 'Placing tracks in folders\u2026' 0/0", drumsFirst, "move Drums <- Kick"},
         {drumsWarning}},
    };
    // clang-format on
    for (const StopCase& test : cases) {
        SCOPED_TRACE(test.label);
        // GIVEN Kick routed to Drums and Lead to Vocals, and a stop requested when the case says
        LayoutWorld world;
        world.moveWarnings["Drums <- Kick"] = {drumsWarning};
        const std::vector<Instrument> tracks{editorTrack("Kick", "Bus 1"), editorTrack("Lead", "Bus 2")};
        RunState state = organizedAsNamed(tracks);
        std::stop_source stop;
        if (test.stopAtFirstMove) {
            world.onMove = [&] { stop.request_stop(); };
        } else {
            stop.request_stop();
        }

        // WHEN the layout phases run
        const std::exception_ptr error =
            world.arrange(routedJob(tracks, true, test.moveTracks), state, stop.get_token());

        // THEN the run ends with the cancellation; the finished group's warning is kept
        ASSERT_TRUE(error);
        EXPECT_THROW(std::rethrow_exception(error), sk::CancellationError);
        EXPECT_EQ(world.events, test.events);
        EXPECT_EQ(state.warnings, test.warnings);
    }
}

} // namespace
