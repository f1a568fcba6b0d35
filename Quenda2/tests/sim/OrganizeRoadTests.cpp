// Organise passes end to end: a session whose tracks came from an import, then the editor's
// decisions about it queued as an organise job, run by the job runner through the session manager
// and the real automation against the simulated Pro Tools. What the user finds afterwards: the
// session's tracks with their names, colours, folders, order and outputs, and the job's outcome.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ImportRoadWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>

#include <PTSLSchema/ptsl.pb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using ByName = std::map<std::string, std::string>;
using Clips = std::map<std::string, std::vector<std::string>>;

std::uint32_t palette(int index)
{
    return *ptsim::paletteColour(index);
}

std::string paletteText(int index)
{
    return ptsim::colourText(palette(index));
}

// A temporary name, a numbered name or an anchor track: what a rename or an import left behind.
bool hasLeftoverName(const Names& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name.ends_with("-qn") || name.ends_with(" 1") || name.ends_with(".1")
               || name.rfind("Quenda Anchor", 0) == 0;
    });
}

// An editor track that stands for the session track `oldName`, to be called `name`.
Instrument kept(const std::string& oldName, const std::string& name, const std::string& type, std::uint32_t colour,
                std::optional<RouteOutput> route = std::nullopt)
{
    Instrument instrument;
    instrument.oldName = oldName;
    instrument.name = name;
    instrument.type = type;
    instrument.colorArgb = colour;
    instrument.outputRoute = std::move(route);
    return instrument;
}

// An editor track the session does not have yet, made from `file` as an import makes it.
Instrument added(const fs::path& file, std::optional<RouteOutput> route = std::nullopt)
{
    Instrument instrument = importOf({file}, modelLeftOut()).tracks.front();
    instrument.oldName = instrument.name;
    instrument.outputRoute = std::move(route);
    return instrument;
}

// Runs the import of `files` into the open session, below what it holds; false when it did not
// complete.
bool importBelow(ImportRoadWorld& w, const std::vector<fs::path>& files)
{
    MultiTrackImportData data = importOf(files, modelLeftOut());
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const JobEnd end = w.run(w.enqueueImport("Import", std::move(data)));
    EXPECT_EQ(end.state, "completed") << end.failure;
    return end.state == "completed";
}

// Which colour each named track has.
ByName organizeColoursOf(const ImportRoadWorld& w, const Names& names)
{
    const ByName all = w.colours();
    ByName some;
    for (const std::string& name : names) {
        some[name] = all.count(name) != 0 ? all.at(name) : "missing";
    }
    return some;
}

AutomationOutcome organizeOutcomeOf(std::int64_t requested, std::int64_t routed, Names warnings = {},
                            Names deletionFailures = {})
{
    AutomationOutcome outcome;
    outcome.requested = requested;
    outcome.applied = requested;
    outcome.routedTrackCount = routed;
    outcome.warnings = std::move(warnings);
    outcome.deletionFailures = std::move(deletionFailures);
    return outcome;
}

// How many track colours were asked of Pro Tools over PTSL from call `from` on.
long setTrackColourCalls(ImportRoadWorld& w, std::size_t from)
{
    const std::vector<ptsim::CallRecord> calls = w.pt.proTools.server().calls();
    return std::count_if(calls.begin(), calls.end(), [from](const ptsim::CallRecord& call) {
        return call.index >= from && call.command() == static_cast<int>(ptsl::CId_SetTrackColor);
    });
}

// The whole road, on a Pro Tools that sets colours over PTSL and on one that has them painted in
// its Color Palette window.
struct HostCase {
    const char* name;
    ptsim::HostVersion host;
    bool coloursOverPTSL;
};

TEST(OrganizeRoad, TheEditorsDecisionsReachTheSessionInOneJob)
{
    const std::vector<HostCase> cases{
        {"colours over PTSL", {2025, 10, 0}, true},
        {"colours through the Color Palette window", {2025, 6, 0}, false},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session with the routing folders Drums (fed by Bus 1-2) and Keys (Bus 3-4) and a
        // Click track, below which an import brought Kick, Snare, Piano L, Piano R, Old Take, Bass
        // and Vox
        ptsim::ProToolsOptions options;
        options.host = c.host;
        ImportRoadWorld w(options);
        openSong(w, {routingFolder("Drums", "Bus 1-2"), routingFolder("Keys", "Bus 3-4"), track("Click")});
        SourceAudio audio;
        ASSERT_TRUE(importBelow(w, {audio.mono("Kick.wav"), audio.mono("Snare.wav"), audio.mono("Piano L.wav"),
                                    audio.mono("Piano R.wav"), audio.mono("Old Take.wav"), audio.mono("Bass.wav"),
                                    audio.mono("Vox.wav")}));
        ASSERT_EQ(w.trackNames(),
                  (Names{"Drums", "Keys", "Click", "Kick", "Snare", "Piano L", "Piano R", "Old Take", "Bass", "Vox"}));
        const ByName parents = w.parents();
        ASSERT_TRUE(
            std::all_of(parents.begin(), parents.end(), [](const auto& entry) { return entry.second.empty(); }));

        // AND the editor's decisions about it: Old Take removed, the piano pair folded into
        // Piano, Kick and Snare swapping names, Vox called Lead Vox, new colours, the drums and
        // the piano sent to their folders and Bass to a bus, a guitar file added on another bus,
        // and the tracks in the editor's own order
        MultiTrackImportData data;
        data.path = audio.folder().string();
        data.routing = true;
        data.moveTracks = true;
        data.placeTracks = PlaceTracksType::bottomOfSession;
        data.tracksToDelete = {"Old Take"};
        data.stereoPairs = {StereoTrackPair{"Piano", "Piano L", "Piano R", true}};
        data.tracks = {
            kept("Vox", "Lead Vox", "Vocals", palette(45)),
            kept("Snare", "Kick", "Drums", palette(14), folderRoute("Drums")),
            kept("Kick", "Snare", "Drums", palette(12), folderRoute("Drums")),
            kept("Bass", "Bass", "Bass", palette(33), bus("Bus 5-6")),
            kept("Piano", "Piano", "Keys", palette(7), folderRoute("Keys")),
            added(audio.mono("Guitar.wav"), bus("Bus 7-8")),
        };
        const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());
        const std::size_t firstCall = w.pt.proTools.server().calls().size();

        // WHEN the queue runs the organise job
        const JobEnd end = w.run(job);

        // THEN the job completes with every track applied and the five routed ones routed
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, organizeOutcomeOf(6, 5));
        // AND Old Take is gone, the pair is one stereo Piano, the guitar is a new track named as
        // the classifier proposes ("Gtr") in its category's colour, the tracks stand in the
        // editor's order, each folder moved with its tracks to where the first of them belongs
        // (Click, which the editor does not list, left where the moves put it), and no temporary
        // or numbered name is left
        const Names names = w.trackNames();
        EXPECT_EQ(names, (Names{"Lead Vox", "Drums", "Kick", "Snare", "Click", "Bass", "Keys", "Piano", "Gtr"}));
        EXPECT_FALSE(hasLeftoverName(names));
        const std::optional<ptsim::Session> session = w.pt.proTools.session();
        ASSERT_TRUE(session.has_value());
        const ptsim::Track* piano = session->findTrack("Piano");
        ASSERT_NE(piano, nullptr);
        EXPECT_EQ(piano->format, ptsim::TrackFormat::stereo);
        // AND the swap renamed the tracks, not their audio: the old Kick is now Snare
        const Clips clips = w.clipNames();
        EXPECT_EQ(clips.at("Kick"), Names{"Snare"});
        EXPECT_EQ(clips.at("Snare"), Names{"Kick"});
        EXPECT_EQ(clips.at("Piano"), (Names{"Piano L", "Piano R"}));
        EXPECT_EQ(clips.at("Gtr"), Names{"Guitar"});
        // AND every track has the editor's colour, set over PTSL where Pro Tools takes it that way
        EXPECT_EQ(setTrackColourCalls(w, firstCall) > 0, c.coloursOverPTSL);
        EXPECT_EQ(organizeColoursOf(w, {"Kick", "Snare", "Piano", "Lead Vox", "Bass", "Gtr"}),
                  (ByName{{"Kick", paletteText(14)},
                          {"Snare", paletteText(12)},
                          {"Piano", paletteText(7)},
                          {"Lead Vox", paletteText(45)},
                          {"Bass", paletteText(33)},
                          {"Gtr", categoryColour("Guitar")}}));
        // AND the drums and the piano sit in their routing folders, every routed track is on its
        // destination, and the Color Palette window is closed again
        EXPECT_EQ(w.parents(), (ByName{{"Drums", ""},
                                       {"Kick", "Drums"},
                                       {"Snare", "Drums"},
                                       {"Keys", ""},
                                       {"Piano", "Keys"},
                                       {"Click", ""},
                                       {"Lead Vox", ""},
                                       {"Bass", ""},
                                       {"Gtr", ""}}));
        EXPECT_EQ(w.outputs(), (ByName{{"Drums", mainOut},
                                       {"Kick", "Bus 1-2"},
                                       {"Snare", "Bus 1-2"},
                                       {"Keys", mainOut},
                                       {"Piano", "Bus 3-4"},
                                       {"Click", mainOut},
                                       {"Lead Vox", mainOut},
                                       {"Bass", "Bus 5-6"},
                                       {"Gtr", "Bus 7-8"}}));
        EXPECT_FALSE(AXUIAutomator::axWindowTitled(w.pt.application(), "Color Palette").has_value());
    }
}

TEST(OrganizeRoad, TheEditorsOrderReachesTheSessionWhereItPutsATrackAmongAFoldersTracks)
{
    // GIVEN the demo's layout: Kick and Snare in the folder Drums, Snare Top and Kick In beside it
    ImportRoadWorld w;
    openSong(w, {basicFolder("Drums"), track("Kick", "Drums"), track("Snare", "Drums"), track("Snare Top"),
                 track("Kick In")});
    // AND an organise job whose editor put the tracks in its own order: Snare, Snare Top, Kick, Kick In
    MultiTrackImportData data;
    data.tracks = {
        kept("Snare", "Snare", "Drums", palette(12)),
        kept("Snare Top", "Snare Top", "Drums", palette(12)),
        kept("Kick", "Kick", "Drums", palette(14)),
        kept("Kick In", "Kick In", "Drums", palette(14)),
    };
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());
    sk::log::ScopedCapture capture;

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN it completes without a warning, Pro Tools lists the tracks in the editor's order,
    // Snare Top having joined the folder the editor puts it in, and the log says they match
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, organizeOutcomeOf(4, 0));
    EXPECT_EQ(w.trackNames(), (Names{"Drums", "Snare", "Snare Top", "Kick", "Kick In"}));
    EXPECT_EQ(w.parents(),
              (ByName{{"Drums", ""}, {"Snare", "Drums"}, {"Snare Top", "Drums"}, {"Kick", "Drums"}, {"Kick In", ""}}));
    const Names matched =
        linesContaining(automationLines(capture), "reorder: Pro Tools now matches the editor's order — 2 move(s) in ");
    EXPECT_EQ(matched.size(), 1u) << ::testing::PrintToString(automationLines(capture));
}

TEST(OrganizeRoad, InTrackPresetModeEachTrackTakesItsPresetAndTheOthersAreNamedInAWarning)
{
    // GIVEN a session holding Click, into which an import brought Kick, Snare and Vox, and the
    // presets Kick and Snare for drums
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    PresetHome presets(w);
    SourceAudio audio;
    ASSERT_TRUE(importBelow(w, {audio.mono("Kick.wav"), audio.mono("Snare.wav"), audio.mono("Vox.wav")}));

    // AND an organise job asking for presets (drums take Kick, Snare its own), new colours and
    // buses for every track, and Vox called Lead Vox
    MultiTrackImportData data;
    data.routing = true;
    data.importMode = ImportMode::trackPreset;
    data.trackPresetsFolder = (presets.presets() / "Avid").string();
    data.templateTrackByCategory["Drums"] = "Kick";
    data.tracks = {
        kept("Click", "Click", "", Instrument::opaqueBlack),
        kept("Kick", "Kick", "Drums", palette(20), bus("Bus 5-6")),
        kept("Snare", "Snare", "Drums", palette(20), bus("Bus 5-6")),
        kept("Vox", "Lead Vox", "Vocals", palette(45), bus("Bus 7-8")),
    };
    data.tracks[2].templateTrack = "Snare";
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN Kick and Snare carry their presets, with the presets' outputs and Kick's colour and
    // plug-in, Snare keeping the colour it had; Lead Vox takes its colour and bus; and one
    // warning names the tracks left without a preset
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome,
              organizeOutcomeOf(4, 1,
                        {"Track preset: no Track Preset is set for Click, Lead Vox \u2014 they were left as they "
                         "are. Pick a preset per category in Settings \u25b8 Import & Organize."}));
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Kick", "Snare", "Lead Vox"}));
    EXPECT_EQ(w.outputs(),
              (ByName{{"Click", mainOut}, {"Kick", "Bus 1-2"}, {"Snare", "Bus 3-4"}, {"Lead Vox", "Bus 7-8"}}));
    EXPECT_EQ(organizeColoursOf(w, {"Kick", "Snare", "Lead Vox"}),
              (ByName{{"Kick", "#FFFF0000"}, {"Snare", categoryColour("Drums")}, {"Lead Vox", paletteText(45)}}));
    std::map<std::string, Names> inserts;
    w.forEachTrack([&](const ptsim::Track& t) { inserts[t.name] = t.inserts; });
    EXPECT_EQ(inserts.at("Kick"), Names{"EQ3 7-Band"});
    EXPECT_EQ(inserts.at("Lead Vox"), Names{});
}

TEST(OrganizeRoad, ADeletionThatFailsPartWayReportsOnlyTheTrackStillInTheSession)
{
    // GIVEN a Pro Tools that deletes tracks one at a time from its Track menu, in which Spare
    // cannot be selected, and a session holding Kick, Old Take and Spare
    ptsim::ProToolsOptions options;
    options.host = {2025, 6, 0};
    ImportRoadWorld w(options);
    openSong(w, {track("Kick"), track("Old Take"), track("Spare")});
    w.pt.proTools.faults().failCallsNaming(ptsim::command::selectTracksByName, "Spare");
    // AND an organise pass removing Old Take and Spare and calling Kick "Kick In"
    MultiTrackImportData data;
    data.tracksToDelete = {"Old Take", "Spare"};
    data.tracks = {kept("Kick", "Kick In", "Drums", Instrument::opaqueBlack)};
    const QueueJob job = w.enqueueOrganize("Song", std::move(data), w.openSessionFile());

    // WHEN the queue runs it
    const JobEnd end = w.run(job);

    // THEN Old Take is gone and counts as deleted; only Spare, still there, is a deletion failure;
    // and the pass goes on to the rename
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, organizeOutcomeOf(1, 0, {}, {"Spare"}));
    EXPECT_EQ(w.trackNames(), (Names{"Kick In", "Spare"}));
}

// An organise pass whose removed track cannot be shown to come from the session open in Pro
// Tools ("My Song", which holds a track of that name too).
struct OtherSessionCase {
    const char* name;
    // The editor read "Band", which was open then; without, nothing recorded where the names
    // came from.
    bool editorReadBand;
    std::string state;
    std::string failure;
    std::optional<AutomationOutcome> outcome;
    Names tracksAfter;
};

TEST(OrganizeRoad, AJobReadFromAnotherSessionDeletesNothing)
{
    const std::string withheld = "Quenda didn\u2019t delete the 1 track(s) marked for removal: it couldn\u2019t tell "
                                 "which session they were read from. Save the session, review its tracks again and "
                                 "organize again.";
    const std::vector<OtherSessionCase> cases{
        {"the editor read another session",
         true,
         "failed",
         "The session open in Pro Tools (\u201CMy Song\u201D) isn\u2019t the one these changes were read from, so "
         "Quenda won\u2019t delete tracks in it. Reopen \u201CBand\u201D and organize again.",
         std::nullopt,
         {"Kick", "Old Take"}},
        {"nothing tells which session was read",
         false,
         "completed",
         "",
         organizeOutcomeOf(1, 0, {withheld}, {"Old Take"}),
         {"Kick In", "Old Take"}},
    };
    for (const OtherSessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the sessions Band and My Song, both holding Kick and Old Take
        ImportRoadWorld w;
        const fs::path band = w.pt.saveSessionFile("Band", {"Kick", "Old Take"});
        const fs::path mySong = w.pt.saveSessionFile("My Song", {"Kick", "Old Take"});
        if (c.editorReadBand) {
            // AND the editor read Band's tracks while it was open
            w.pt.proTools.openSession(band);
            ASSERT_TRUE(w.readOpenSession());
            ASSERT_EQ(w.sessions.manager.currentSession()->name, "Band");
            w.sessions.manager.recordLoadedTracks({"Kick", "Old Take"}, {});
        }
        // AND My Song open in Pro Tools, and an organise pass that names no session file,
        // removing Old Take and calling Kick "Kick In"
        w.pt.proTools.openSession(mySong);
        MultiTrackImportData data;
        data.tracksToDelete = {"Old Take"};
        data.tracks = {kept("Kick", "Kick In", "Drums", Instrument::opaqueBlack)};
        const QueueJob job = w.enqueueOrganize("Band", std::move(data), std::nullopt);

        // WHEN the queue runs it
        const JobEnd end = w.run(job);

        // THEN My Song keeps Old Take: the pass is refused, or it goes on without deleting and
        // reports the track it kept
        EXPECT_EQ(end.state, c.state);
        EXPECT_EQ(end.failure, c.failure);
        EXPECT_EQ(end.outcome, c.outcome);
        EXPECT_EQ(w.pt.proTools.session()->name, "My Song");
        EXPECT_EQ(w.trackNames(), c.tracksAfter);
    }
}

} // namespace
} // namespace quenda::test
