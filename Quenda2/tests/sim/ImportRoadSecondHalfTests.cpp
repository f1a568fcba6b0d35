// Import jobs end to end with routes, templates and track presets: queued, run by the job runner
// against the simulated Pro Tools through the real automation. What the user finds afterwards:
// the session's tracks, the folders holding them, their outputs and the job's outcome; and the
// queue's second try at the routing the job could not finish.

#include "tests/sim/ImportRoadWorld.h"

#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/ui/OutputMenu.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using ByName = std::map<std::string, std::string>;

bool hasTemporaryName(const Names& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with("-qn"); });
}

// A Pro Tools session template of these rows, written into `folder`, with the rows as a job
// carries them.
struct Template {
    std::string path;
    std::vector<MultiTrackImportData::TemplateRow> rows;
};

Template writeTemplate(const fs::path& folder, const std::vector<Row>& rows)
{
    ptsim::Session layout;
    layout.name = "Band";
    layout.tracks = tracksOf(rows);
    Template made{(folder / "Band.ptxt").string(), {}};
    ptsim::writeSessionFile(layout, made.path);
    for (const Row& row : rows) {
        made.rows.push_back({row.name, row.folder.empty() ? std::nullopt : std::optional<std::string>(row.folder)});
    }
    return made;
}

// The job's instruments from these files, each sent to its route (none: unrouted).
MultiTrackImportData routedImport(const SourceAudio& audio,
                                  const std::vector<std::pair<std::string, std::optional<RouteOutput>>>& files)
{
    std::vector<fs::path> paths;
    for (const auto& [file, route] : files) {
        paths.push_back(audio.mono(file));
    }
    MultiTrackImportData data = importOf(paths);
    for (std::size_t i = 0; i < files.size(); ++i) {
        data.tracks[i].outputRoute = files[i].second;
    }
    data.routing = true;
    return data;
}

AutomationOutcome outcomeOf(std::int64_t requested, std::int64_t routed, Names warnings = {})
{
    AutomationOutcome outcome;
    outcome.requested = requested;
    outcome.applied = requested;
    outcome.routedTrackCount = routed;
    outcome.warnings = std::move(warnings);
    return outcome;
}

// --- Routing ---

struct RoutingCase {
    const char* name;
    std::vector<Row> session;
    std::vector<std::pair<std::string, std::optional<RouteOutput>>> files;
    PlaceTracksType place;
    bool moveTracks;
    std::int64_t routed;
    Names tracks;
    ByName parents;
    ByName outputs;
};

TEST(ImportRoadRouting, EveryRoutedTrackEndsOnItsDestinationAndInItsRoutingFolderWhenAsked)
{
    const std::vector<RoutingCase> cases{
        {"to buses",
         {track("Click")},
         {{"Kick.wav", bus("Bus 1-2")}, {"Snare.wav", bus("Bus 1-2")}, {"Vox.wav", bus("Bus 3-4")}, {"Pad.wav", {}}},
         PlaceTracksType::bottomOfSession,
         true,
         3,
         {"Click", "Kick", "Snare", "Vox", "Pad"},
         {{"Click", ""}, {"Kick", ""}, {"Snare", ""}, {"Vox", ""}, {"Pad", ""}},
         {{"Click", mainOut}, {"Kick", "Bus 1-2"}, {"Snare", "Bus 1-2"}, {"Vox", "Bus 3-4"}, {"Pad", mainOut}}},
        {"to routing folders, by their input bus",
         {track("Click"), routingFolder("Drums", "Bus 1-2"), routingFolder("Keys", "Bus 3-4")},
         {{"Kick.wav", folderRoute("Drums")},
          {"Bass.wav", bus("Bus 5-6")},
          {"Piano.wav", folderRoute("keys")},
          {"Snare.wav", folderRoute("Drums")}},
         PlaceTracksType::topOfSession,
         true,
         4,
         {"Bass", "Click", "Drums", "Kick", "Snare", "Keys", "Piano"},
         {{"Bass", ""},
          {"Click", ""},
          {"Drums", ""},
          {"Kick", "Drums"},
          {"Snare", "Drums"},
          {"Keys", ""},
          {"Piano", "Keys"}},
         {{"Bass", "Bus 5-6"},
          {"Click", mainOut},
          {"Drums", mainOut},
          {"Kick", "Bus 1-2"},
          {"Snare", "Bus 1-2"},
          {"Keys", mainOut},
          {"Piano", "Bus 3-4"}}},
        {"to routing folders, left where the job places them",
         {track("Click"), routingFolder("Drums", "Bus 1-2"), routingFolder("Keys", "Bus 3-4")},
         {{"Kick.wav", folderRoute("Drums")},
          {"Bass.wav", bus("Bus 5-6")},
          {"Piano.wav", folderRoute("keys")},
          {"Snare.wav", folderRoute("Drums")}},
         PlaceTracksType::topOfSession,
         false,
         4,
         {"Kick", "Bass", "Piano", "Snare", "Click", "Drums", "Keys"},
         {{"Kick", ""}, {"Bass", ""}, {"Piano", ""}, {"Snare", ""}, {"Click", ""}, {"Drums", ""}, {"Keys", ""}},
         {{"Kick", "Bus 1-2"},
          {"Bass", "Bus 5-6"},
          {"Piano", "Bus 3-4"},
          {"Snare", "Bus 1-2"},
          {"Click", mainOut},
          {"Drums", mainOut},
          {"Keys", mainOut}}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a session, and files each asked onto a bus or a routing folder of it, to be moved
        // into their folder or not
        ImportRoadWorld w;
        openSong(w, c.session);
        SourceAudio audio;
        MultiTrackImportData data = routedImport(audio, c.files);
        data.moveTracks = c.moveTracks;
        data.placeTracks = c.place;
        const QueueJob job = w.enqueueImport("Song", std::move(data));

        // WHEN the queue runs the job
        const JobEnd end = w.run(job);

        // THEN every routed track is on its destination (a folder's input bus for a folder), the
        // tracks of a folder sit in it when they were to be moved, and the outcome counts them all
        // routed
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, outcomeOf(static_cast<std::int64_t>(c.files.size()), c.routed));
        EXPECT_EQ(w.trackNames(), c.tracks);
        EXPECT_EQ(w.parents(), c.parents);
        EXPECT_EQ(w.outputs(), c.outputs);
    }
}

TEST(ImportRoadRouting, ARouteTheSessionLacksFailsTheJobBeforeAnyTrackIsMade)
{
    // GIVEN a session holding Click, and a job sending Kick to Bus 1-2 and Snare to a bus the
    // session does not have
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    SourceAudio audio;
    const QueueJob job = w.enqueueImport(
        "Song", routedImport(audio, {{"Kick.wav", bus("Bus 1-2")}, {"Snare.wav", bus("Drum  Bus  Inactive.")}}));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN the job fails with the text that says what to fix, and the session is as it was
    ASSERT_EQ(end.state, "failed");
    EXPECT_EQ(end.failure,
              "1 routing destination(s) don\u2019t exist in this session: Drum Bus. Fix them in the import "
              "screen \u2014 it offers this session\u2019s real routes \u2014 then run the import again.");
    EXPECT_EQ(w.trackNames(), Names{"Click"});
    EXPECT_EQ(w.outputs(), (ByName{{"Click", mainOut}}));
}

TEST(ImportRoadRouting, TheQueueRoutesAgainWhatTheJobCouldNotRoute)
{
    // GIVEN a session holding Click, a job sending Kick and Snare to Bus 1-2 and Vox to Bus 3-4,
    // and output pop-ups that open no menu while the job runs
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    ptsim::OutputMenuBehaviour stuck;
    stuck.menuOpens = false;
    ptsim::setOutputMenuBehaviour(*w.pt.ui, stuck);
    SourceAudio audio;
    MultiTrackImportData data =
        routedImport(audio, {{"Kick.wav", bus("Bus 1-2")}, {"Snare.wav", bus("Bus 1-2")}, {"Vox.wav", bus("Bus 3-4")}});
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN the job completes with both destinations failed, every track listed, none routed
    ASSERT_EQ(end.state, "completed") << end.failure;
    AutomationOutcome failed = outcomeOf(3, 0);
    failed.routingFailures = {"Bus 1-2", "Bus 3-4"};
    failed.failedRouteAssignments = {{"Kick", "Bus 1-2"}, {"Snare", "Bus 1-2"}, {"Vox", "Bus 3-4"}};
    EXPECT_EQ(end.outcome, failed);
    EXPECT_EQ(w.outputs(), (ByName{{"Click", mainOut}, {"Kick", mainOut}, {"Snare", mainOut}, {"Vox", mainOut}}));

    // WHEN the menus open again and the user asks the queue to route the job again
    ptsim::setOutputMenuBehaviour(*w.pt.ui, {});
    const JobEnd retried = w.retryRouting(job);

    // THEN every track is on its bus, and the job's outcome holds no routing failure
    ASSERT_EQ(retried.state, "completed") << retried.failure;
    EXPECT_EQ(retried.outcome, outcomeOf(3, 3));
    EXPECT_EQ(w.outputs(), (ByName{{"Click", mainOut}, {"Kick", "Bus 1-2"}, {"Snare", "Bus 1-2"}, {"Vox", "Bus 3-4"}}));
}

// --- Template matching ---

// A job matching drums onto Kick and bass onto Bass of a template written into `templates`: the
// folder Drums holding Kick, and Bass.
MultiTrackImportData drumsAndBassOntoTheBandTemplate(const QTemporaryDir& templates,
                                                     const std::vector<std::filesystem::path>& files)
{
    const Template band =
        writeTemplate(templates.path().toStdString(), {basicFolder("Drums"), track("Kick", "Drums"), track("Bass")});
    MultiTrackImportData data = importOf(files);
    data.importMode = ImportMode::matchTemplate;
    data.templatePath = band.path;
    data.templateRows = band.rows;
    data.templateTrackByCategory["Drums"] = "Kick";
    data.templateTrackByCategory["Bass"] = "Bass";
    return data;
}

// Into an empty session the template comes whole; into a populated one the session's own rows
// stay (its Drums gets its name back and takes the template's Kick beside its Snare, the imported
// copy of Drums goes) and the missing ones join them. Either way each file sits on a copy of its
// template track, in that track's folder, with its clip, and no temporary name or helper track
// is left.
TEST(ImportRoadTemplate, EachFileTakesACopyOfItsTemplateTrackBesideTheSessionsOwnRows)
{
    struct Case {
        const char* name;
        std::vector<Row> session;
        Names files;
        ByName expectedParents; // every track afterwards -> its folder
        Names expectedOrder;
    };
    const std::vector<Case> cases = {
        {"an empty session",
         {},
         {"Kick In", "Bass Amp"},
         {{"Drums", ""}, {"Kick", "Drums"}, {"Kick In", "Drums"}, {"Bass", ""}, {"Bass Amp", ""}},
         {"Drums", "Kick", "Kick In", "Bass", "Bass Amp"}},
        {"a session with Click and Drums holding Snare",
         {track("Click"), basicFolder("Drums"), track("Snare", "Drums")},
         {"Kick Sub", "Bass Amp"},
         {{"Click", ""},
          {"Drums", ""},
          {"Snare", "Drums"},
          {"Kick", "Drums"},
          {"Kick Sub", "Drums"},
          {"Bass", ""},
          {"Bass Amp", ""}},
         {"Click", "Drums", "Snare", "Kick", "Kick Sub", "Bass", "Bass Amp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the session, and a job matching drums onto Kick and bass onto Bass of a template
        // of the folder Drums holding Kick, and Bass
        ImportRoadWorld w;
        openSong(w, c.session);
        QTemporaryDir templates;
        SourceAudio audio;
        std::vector<std::filesystem::path> files;
        for (const std::string& file : c.files) {
            files.push_back(audio.mono(file + ".wav"));
        }
        const QueueJob job = w.enqueueImport("Song", drumsAndBassOntoTheBandTemplate(templates, files));

        // WHEN the queue runs the job
        const JobEnd end = w.run(job);

        // THEN the session holds these tracks in these folders, each file's clip on its track
        ASSERT_EQ(end.state, "completed") << end.failure;
        EXPECT_EQ(end.outcome, outcomeOf(2, 0));
        const Names names = w.trackNames();
        EXPECT_FALSE(hasTemporaryName(names));
        EXPECT_FALSE(hasAnchorTrack(names));
        EXPECT_EQ(names, c.expectedOrder);
        EXPECT_EQ(w.parents(), c.expectedParents);
        const auto clips = w.clipNames();
        for (const std::string& file : c.files) {
            EXPECT_EQ(clips.at(file), Names{file});
        }
        // AND the template tracks themselves hold nothing
        EXPECT_EQ(clips.at("Kick"), Names{});
        EXPECT_EQ(clips.at("Bass"), Names{});
    }
}

// --- Track presets ---

TEST(ImportRoadPresets, APresetsRoutingStandsAndATrackWithoutOneIsRoutedAndNamedInAWarning)
{
    // GIVEN a session holding Click, the presets Kick and Snare for drums, and a job asking for
    // presets, with Kick, Snare and Vox each sent to a bus
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    PresetHome presets(w);
    SourceAudio audio;
    MultiTrackImportData data =
        routedImport(audio, {{"Kick.wav", bus("Bus 5-6")}, {"Snare.wav", bus("Bus 5-6")}, {"Vox.wav", bus("Bus 7-8")}});
    data.placeTracks = PlaceTracksType::bottomOfSession;
    data.importMode = ImportMode::trackPreset;
    data.trackPresetsFolder = (presets.presets() / "Avid").string();
    data.templateTrackByCategory["Drums"] = "Kick";
    data.tracks[1].templateTrack = "Snare";
    const QueueJob job = w.enqueueImport("Song", std::move(data));

    // WHEN the queue runs the job
    const JobEnd end = w.run(job);

    // THEN Kick and Snare carry their presets and keep the presets' outputs, Vox (no preset) is
    // routed to its bus, and the outcome warns about Vox
    ASSERT_EQ(end.state, "completed") << end.failure;
    EXPECT_EQ(end.outcome, outcomeOf(3, 1,
                                     {"Track preset: no Track Preset is set for Vox \u2014 they were imported without "
                                      "one. Pick a preset per category in Settings \u25b8 Import & Organize."}));
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Kick", "Snare", "Vox"}));
    EXPECT_EQ(w.outputs(), (ByName{{"Click", mainOut}, {"Kick", "Bus 1-2"}, {"Snare", "Bus 3-4"}, {"Vox", "Bus 7-8"}}));
    std::map<std::string, Names> inserts;
    w.forEachTrack([&](const ptsim::Track& t) { inserts[t.name] = t.inserts; });
    EXPECT_EQ(inserts.at("Kick"), Names{"EQ3 7-Band"});
    EXPECT_EQ(w.colours().at("Kick"), "#FFFF0000");
}

} // namespace
} // namespace quenda::test
