/*
 * Runs three readers of Pro Tools routing (distinct outputs, folder input buses, and inputs and
 * outputs by track) against a simulated session and checks both what they return and what they
 * log. A table row becomes a session track, the world built from the rows shows it in the Edit
 * window, and a reader's task is driven to its end by stepping simulated time. The log capture
 * lives as long as its world and is not cleared between readings, so the checks pick lines by
 * prefix or compare the whole capture. The later tests cover refusal behind I/O Setup, a missing
 * Edit window, the I/O view being switched on, and which application ends up in front.
 */
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/EditWindowSwitches.h>
#include <ProToolsSimulator/ui/IOSetupWindow.h>

#include <SystemKit/accessibility/ElementAccess.h>

#include <gtest/gtest.h>

#include <chrono>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using AX = AXUIAutomator;
using ptsim::TrackFormat;
using ptsim::TrackType;

// One path serves both for reading the item's mark and for pressing it, so the check and the
// switch can't drift apart.
const std::vector<std::string> ioPath{"View", "Edit Window Views", "I/O"};

// A track as a row of a table gives it.
struct RouteRow {
    // Not a unique key: some cases repeat a name or use only blanks, to see how the readers treat
    // such tracks.
    std::string name;
    TrackType type = TrackType::audio;
    std::string input;
    // A row may stop early and still have an output: {"Verb", TrackType::aux, "Bus 1-2"} is sent
    // to "Out 1-2".
    std::string output = "Out 1-2";
};

// Leaves the type out of the row, so the second argument here is the input: folder("Drums", "Bus
// 1-2") is a routing folder fed by "Bus 1-2" with its output on "Out 1-2".
RouteRow folder(std::string name, std::string input, std::string output = "Out 1-2")
{
    return {std::move(name), TrackType::routingFolder, std::move(input), std::move(output)};
}

// Pro Tools with a session of these tracks, in front, its I/O view off as it starts.
class EditWindowRoutes {
public:
    // The session has to be open before its tracks can be added, and the switches are set before a
    // reader can run, so a reading sees the finished layout from its first step.
    explicit EditWindowRoutes(const std::vector<RouteRow>& tracks, ptsim::EditWindowSwitches switches = {})
    {
        pt.openSession("Routes");
        pt.proTools.editSession([&](ptsim::Session& session) {
            for (const RouteRow& row : tracks) {
                // Folders carry audio as stereo tracks; the Edit window shows I/O only for tracks with channels.
                ptsim::Track track = ptsim::makeTrack(
                    row.name, row.type, row.type == TrackType::vca ? TrackFormat::none : TrackFormat::stereo);
                track.input = row.input;
                track.output = row.output;
                // Appending keeps the row order as the track order. Expectations such as "first
                // met first" and "keeping the first" depend on it.
                session.tracks.push_back(track);
            }
        });
        pt.ui->setEditWindowSwitches(switches);
    }

    // Drives a reader without real waiting: the task starts, then the simulated clock jumps from
    // deadline to deadline until it is done. T needs a default constructor, because a task without
    // a result yields T{} and the test carries on to its other checks.
    template <class T> T run(QCoro::Task<T> task)
    {
        const auto started = start(std::move(task), pt.world.time);
        // The second condition stops the loop when the clock has no further deadline to go to. A
        // stuck task then fails the check below instead of hanging the test.
        while (!started->done && pt.world.time.advanceToNextDeadline()) {
        }
        EXPECT_TRUE(started->done);
        return started->result.value_or(T{});
    }
    // The lines of one operation, the others' left out.
    std::vector<std::string> linesOf(const std::string& operation) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : automationLines(capture)) {
            // The match is on the start of the line, so "trackIO" takes in both the warnings
            // ("trackIO: ...") and the summary ("trackIO [PT was frontmost]: ..."). Lines from
            // earlier readings in the same world are returned too, oldest first.
            if (line.starts_with(operation)) {
                kept.push_back(line);
            }
        }
        return kept;
    }
    // True only for an item that is found and carries the check mark. An item that can't be found
    // counts as off.
    bool ioViewIsOn() const
    {
        const auto item = AX::axMenuItemAtPath(ioPath, pt.application());
        return item && AX::axMenuItemMarkChar(*item) == "\u2713";
    }
    // Presses the item without looking at its mark first, so call it once on a fresh world, where
    // the view is still off. The item must exist, since the lookup is dereferenced directly.
    void turnIOViewOn() { sk::ax::performAction(*AX::axMenuItemAtPath(ioPath, pt.application()), "AXPress"); }
    // Reduces the front application to its process id so it can be compared directly with pt.pid
    // or world.self. With no application in front it is empty and equals neither.
    std::optional<sk::ProcessId> frontmost()
    {
        const auto front = pt.world.workspace.frontmostApplication();
        return front ? std::optional<sk::ProcessId>(front->pid) : std::nullopt;
    }

    // The member order matters. The capture comes first so that it is listening while the
    // simulated Pro Tools is built and until after it is destroyed; ops and discovery are built
    // from pt and must follow it.
    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    // The same simulated clock fills both time arguments, so the reader works on the clock that
    // run() advances.
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace};
};

// A layout in which a track shows a single pop-up. The readers must take it as the output and
// report no input, even for a folder whose session track has one.
ptsim::EditWindowSwitches outputOnly()
{
    ptsim::EditWindowSwitches switches;
    switches.audioIO = ptsim::AudioIOLayout::outputOnly;
    return switches;
}

// Maps a track name to the input text the window shows in place of the track's own. In one case
// Strings has "Bus 7-8" in the session but shows "Bus 3-4", which imitates a misread control.
// Tracks not in the map keep their own text.
ptsim::EditWindowSwitches inputsShown(std::map<std::string, std::string> shown)
{
    ptsim::EditWindowSwitches switches;
    switches.inputShown = std::move(shown);
    return switches;
}

// The elapsed time of a summary line, which the test does not fix, as "<t>".
std::string withoutElapsed(const std::string& line)
{
    // The character class also admits an exponent, so ", in 1e-05s;" becomes ", in <t>;" just as
    // ", in 0.35s;" does. A line without such a part, like the "read twice" warning, comes back
    // unchanged.
    return std::regex_replace(line, std::regex(", in [0-9.e+-]+s;"), ", in <t>;");
}

// --- outputPopUpValues ---

TEST(EditWindowRoutes, OutputPopUpValuesAreTheDistinctOutputTextsFirstMetFirst)
{
    struct Case {
        const char* name;
        std::vector<RouteRow> tracks;
        ptsim::EditWindowSwitches switches;
        std::vector<std::string> routes;
    };
    // In the first case Kick and Snare share "Bus 1-2", so three tracks give two routes. In the
    // last, Kick's empty text gives none and Synth is an instrument track, which this reader
    // skips, so only Print's "Out 1-2" is left.
    const std::vector<Case> cases{
        {"two tracks on one output give one route",
         {{"Kick", TrackType::audio, "", "Bus 1-2"},
          {"Snare", TrackType::audio, "", "Bus 1-2"},
          {"Verb", TrackType::aux, "Bus 1-2", "Out 1-2"}},
         {},
         {"Bus 1-2", "Out 1-2"}},
        {"the state word is kept as read",
         {{"Kick", TrackType::audio, "", "Bus 1-2 Inactive."}},
         {},
         {"Bus 1-2 Inactive."}},
        {"a lone pop-up is the output",
         {{"Kick", TrackType::audio, "", "Out 3-4"}, folder("Drums", "Bus 1-2", "Out 5-6")},
         outputOnly(),
         {"Out 3-4", "Out 5-6"}},
        {"an empty text and tracks of other kinds are left out",
         {{"Kick", TrackType::audio, "", ""},
          {"Synth", TrackType::instrument, "", "Out 7-8"},
          {"Print", TrackType::audio, "", "Out 1-2"}},
         {},
         {"Out 1-2"}},
    };
    // A new world for each case gives it its own session, log and I/O view, so no case sees what
    // an earlier one left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the Edit window showing these tracks
        EditWindowRoutes world(c.tracks, c.switches);
        // WHEN the output texts are read
        const std::vector<RouteOutput> routes = world.run(world.discovery.outputPopUpValues());
        // THEN each distinct text is one route with a name only
        std::vector<std::string> names;
        for (const RouteOutput& route : routes) {
            names.push_back(route.name);
            EXPECT_EQ(route.type, std::nullopt);
            EXPECT_EQ(route.mappedOutput, std::nullopt);
        }
        // The vectors are compared element by element, so a repeated route or a changed order
        // fails as well as a missing one.
        EXPECT_EQ(names, c.routes);
    }
}

// --- routingFolderInputs ---

TEST(EditWindowRoutes, RoutingFolderInputsKeepPlausibleBusesAndListTheRest)
{
    struct Case {
        const char* name;
        std::vector<RouteRow> tracks;
        ptsim::EditWindowSwitches switches;
        std::map<std::string, std::string> inputs;
        // The lines in the order they are logged: warnings about single folders or buses first,
        // the summary last.
        std::vector<std::string> lines;
    };
    // The summary counts folder groups, not names: Drums met twice gives "2 folder group(s)" but
    // "1 with an input bus". A bus read for two different folders is taken from both, so with
    // Strings and Brass on "Bus 3-4" only Keys remains of three. A single character is dropped
    // with a warning, while an empty text is dropped with no line of its own.
    const std::vector<Case> cases{
        {"one folder reads one character",
         {folder("Drums", ""), folder("Keys", "Bus 5-6")},
         inputsShown({{"Drums", "B"}}),
         {{"Keys", "Bus 5-6"}},
         {"routingFolderInputs: 'Drums' read 'B' — not a plausible bus name, dropped (the folder name is used "
          "instead)",
          "routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 1 with an input "
          "bus [Keys→Bus 5-6]; no input popup read for [Drums]"}},
        {"one folder reads nothing",
         {folder("Drums", ""), folder("Keys", "Bus 5-6")},
         inputsShown({{"Drums", ""}}),
         {{"Keys", "Bus 5-6"}},
         {"routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 1 with an input "
          "bus [Keys→Bus 5-6]; no input popup read for [Drums]"}},
        {"two folders showing one text lose it",
         {folder("Strings", "Bus 7-8"), folder("Brass", "Bus 9-10"), folder("Keys", "Bus 5-6")},
         inputsShown({{"Strings", "Bus 3-4"}, {"Brass", "Bus 3-4"}}),
         {{"Keys", "Bus 5-6"}},
         {"routingFolderInputs: 'Bus 3-4' was read as the input of 2 different folders [Brass | Strings] — that is a "
          "misread control, not a bus; dropped",
          "routingFolderInputs [PT was frontmost]: 3 folder group(s) in the Edit window (0 untitled), 1 with an input "
          "bus [Keys→Bus 5-6]; no input popup read for [Brass | Strings]"}},
        {"a folder met twice with two buses keeps the first",
         {folder("Drums", "Bus 1"), folder("Drums", "Bus 2")},
         {},
         {{"Drums", "Bus 1"}},
         {"routingFolderInputs: folder 'Drums' read twice ('Bus 1' then 'Bus 2') — keeping the first",
          "routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 1 with an input "
          "bus [Drums→Bus 1]; no input popup read for []"}},
        {"a folder met twice with one bus is stored once",
         {folder("Drums", "Bus 1"), folder("Drums", "Bus 1")},
         {},
         {{"Drums", "Bus 1"}},
         {"routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 1 with an input "
          "bus [Drums→Bus 1]; no input popup read for []"}},
        {"folders in map order; tracks of other kinds not collected",
         {folder("Vox", "Bus 3-4"),
          {"Kick", TrackType::audio, "", "Out 1-2"},
          {"Verb", TrackType::aux, "Bus 1-2"},
          folder("Drums", "Bus 1-2")},
         {},
         {{"Drums", "Bus 1-2"}, {"Vox", "Bus 3-4"}},
         {"routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 2 with an input "
          "bus [Drums→Bus 1-2 | Vox→Bus 3-4]; no input popup read for []"}},
        {"folders showing their output alone have no input",
         {folder("Vox", "Bus 3-4"), folder("Drums", "Bus 1-2")},
         outputOnly(),
         {},
         {"routingFolderInputs [PT was frontmost]: 2 folder group(s) in the Edit window (0 untitled), 0 with an input "
          "bus []; no input popup read for [Vox | Drums]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the Edit window showing these folders
        EditWindowRoutes world(c.tracks, c.switches);
        // WHEN their input buses are read
        const RoutingFolderInputs read = world.run(world.discovery.routingFolderInputs());
        // THEN the plausible ones are mapped, the others listed, and nothing is missing
        EXPECT_EQ(read, (RoutingFolderInputs{c.inputs, {}, {}}));
        // This summary holds no elapsed time, so its lines can be compared as they are, unlike
        // those of trackIO.
        EXPECT_EQ(world.linesOf("routingFolderInputs"), c.lines);
    }
}

// --- trackIO ---

TEST(EditWindowRoutes, TrackIOMapsEachNamedTrackToWhatItsPopUpsShow)
{
    struct Case {
        const char* name;
        std::vector<RouteRow> tracks;
        ptsim::EditWindowSwitches switches;
        // The pair is input, then output, and either may be empty. A track with only one plausible
        // text stays in the map, as Snare does with {"Bus 1", nullopt}; a track with neither, like
        // Kick in that case, is absent.
        std::map<std::string, TrackIO> tracksRead;
        std::vector<std::string> lines;
    };
    // In the first case five rows give "4 track group(s)": the instrument Synth is not counted,
    // while the VCA Group is counted and then listed as having no output. "no input" is a text the
    // pop-up shows and is kept as a value, so Kick counts among the 3 with an input. In the last
    // case the second Kick differs from the first and is logged, whereas the second Snare is
    // identical and passes silently.
    const std::vector<Case> cases{
        {"each kind of track with audio",
         {{"Kick", TrackType::audio, "", "Bus 1-2"},
          {"Verb", TrackType::aux, "Bus 3-4", "Out 1-2"},
          folder("Drums", "Bus 1-2", "Out 3-4"),
          {"Synth", TrackType::instrument, "", "Out 5-6"},
          {"Group", TrackType::vca, "", ""}},
         {},
         {{"Kick", {"no input", "Bus 1-2"}}, {"Verb", {"Bus 3-4", "Out 1-2"}}, {"Drums", {"Bus 1-2", "Out 3-4"}}},
         {"trackIO [PT was frontmost]: 4 track group(s) in the Edit window (0 untitled), 3 with an output, 3 with an "
          "input, in <t>; no output read for [Group]"}},
        {"a group whose title leaves no name is untitled",
         {{"  ", TrackType::audio, "", "Out 1-2"}, {"Kick", TrackType::audio, "", "Out 1-2"}},
         {},
         {{"Kick", {"no input", "Out 1-2"}}},
         {"trackIO [PT was frontmost]: 2 track group(s) in the Edit window (1 untitled), 1 with an output, 1 with an "
          "input, in <t>; no output read for []"}},
        {"a lone pop-up is the output",
         {{"Kick", TrackType::audio, "", "Out 1-2"}},
         outputOnly(),
         {{"Kick", {std::nullopt, "Out 1-2"}}},
         {"trackIO [PT was frontmost]: 1 track group(s) in the Edit window (0 untitled), 1 with an output, 0 with an "
          "input, in <t>; no output read for []"}},
        {"nothing plausible on either pop-up",
         {{"Kick", TrackType::audio, "", "\n"}, {"Snare", TrackType::audio, "Bus 1", " x "}},
         inputsShown({{"Kick", "1"}}),
         {{"Snare", {"Bus 1", std::nullopt}}},
         {"trackIO [PT was frontmost]: 2 track group(s) in the Edit window (0 untitled), 0 with an output, 1 with an "
          "input, in <t>; no output read for [Kick | Snare]"}},
        {"a name met twice keeps the first",
         {{"Kick", TrackType::audio, "", "Out 1-2"},
          {"Kick", TrackType::audio, "", "Out 3-4"},
          {"Snare", TrackType::audio, "", "Out 1-2"},
          {"Snare", TrackType::audio, "", "Out 1-2"}},
         {},
         {{"Kick", {"no input", "Out 1-2"}}, {"Snare", {"no input", "Out 1-2"}}},
         {"trackIO: 'Kick' read twice — keeping the first",
          "trackIO [PT was frontmost]: 4 track group(s) in the Edit window (0 untitled), 2 with an output, 2 with an "
          "input, in <t>; no output read for []"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the Edit window showing these tracks
        EditWindowRoutes world(c.tracks, c.switches);
        // WHEN every track's input and output are read
        const TrackIOReading read = world.run(world.discovery.trackIO());
        // THEN the tracks with something plausible are mapped
        EXPECT_EQ(read, (TrackIOReading{c.tracksRead, {}, {}}));
        // Only the elapsed time is replaced; the counts and names around it are still compared
        // exactly.
        std::vector<std::string> lines;
        for (const std::string& line : world.linesOf("trackIO")) {
            lines.push_back(withoutElapsed(line));
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(EditWindowRoutes, TrackIOSaysHowLongTheReadingTook)
{
    // GIVEN Pro Tools answering every question after 10 ms, its I/O view already on
    EditWindowRoutes world({{"Kick", TrackType::audio, "", "Out 1-2"}, folder("Drums", "Bus 1-2")});
    // Done before the delay is set and the start time is taken, so switching the view on adds
    // nothing to the measured time.
    world.turnIOViewOn();
    world.pt.world.desktop->tree()->setAnswerDelay(world.pt.pid, std::chrono::milliseconds(10));
    const sk::MonotonicInstant before = world.pt.world.time.monotonicNow();
    // WHEN the tracks are read
    const auto started = start(world.discovery.trackIO(), world.pt.world.time);
    // The loop is written out here because run() returns only the result, and this test also needs
    // finishedAt.
    while (!started->done && world.pt.world.time.advanceToNextDeadline()) {
    }
    ASSERT_TRUE(started->done);
    // THEN the summary gives the time the reading took, in seconds
    const std::vector<std::string> lines = world.linesOf("trackIO");
    // Stops the test here if the count is wrong, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    std::smatch elapsed;
    // The match result points into lines[0] and does not copy it, so lines must stay alive and
    // unchanged while elapsed is in use.
    ASSERT_TRUE(std::regex_search(lines[0], elapsed, std::regex(", in ([0-9.]+)s;"))) << lines[0];
    const double took = std::chrono::duration<double>(started->finishedAt - before).count();
    // At 10 ms an answer, 0.05 s stands for five answers. The bound shows that the delay really
    // reached the reading, so the comparison below is not between two times near zero.
    EXPECT_GT(took, 0.05);
    // The tolerance is a billionth of a second, so the line has to print the time essentially
    // unrounded. That can be asked for because both values follow the simulated clock and not the
    // speed of the machine.
    EXPECT_NEAR(std::stod(elapsed[1].str()), took, 1e-9);
}

// --- Refusal, the I/O view and the way back ---

TEST(EditWindowRoutes, TheFolderAndTrackReadersRefuseWhileIOSetupIsOpenWithoutComingForward)
{
    // GIVEN I/O Setup open over a session with a folder, Pro Tools in front
    EditWindowRoutes world({folder("Drums", "Bus 1-2")});
    // If the window failed to open, the readers would go ahead as usual and the checks below would
    // say nothing about refusal.
    ASSERT_TRUE(ptsim::openIOSetupWindow(*world.pt.ui));

    // WHEN the folders' and the tracks' routing is asked for
    const RoutingFolderInputs folders = world.run(world.discovery.routingFolderInputs());
    // Runs in the same world with I/O Setup still open, so the refusal of the first reader must
    // not have closed it.
    const TrackIOReading tracks = world.run(world.discovery.trackIO());

    // THEN each refuses with its own text and line
    EXPECT_EQ(folders, (RoutingFolderInputs{{},
                                            {"the routing folders’ input buses (Pro Tools’ I/O Setup window is open — "
                                             "close it and try again)"},
                                            {}}));
    EXPECT_EQ(tracks, (TrackIOReading{{},
                                      {"the tracks’ inputs and outputs (Pro Tools’ I/O Setup window is open — close it "
                                       "and try again)"},
                                      {}}));
    // Compares the whole capture, not just lines with a chosen prefix. It therefore also shows
    // that neither reader got as far as the shared Edit window step, which would have added its
    // own "route discovery:" line.
    EXPECT_EQ(automationLines(world.capture),
              (std::vector<std::string>{
                  "routingFolderInputs: I/O Setup is open — refusing to walk the Edit window behind a modal",
                  "trackIO: I/O Setup is open — refusing to walk the Edit window behind a modal"}));
    // AND the Edit window was left alone, Pro Tools still in front
    EXPECT_FALSE(world.ioViewIsOn());
    // A completed reading that began with Pro Tools in front ends by asking for this program to
    // come forward. A refusal must return before that point, so the count stays at zero.
    EXPECT_EQ(world.pt.world.activationRequests(world.pt.world.self), 0u);
    EXPECT_EQ(world.frontmost(), world.pt.pid);
}

TEST(EditWindowRoutes, TheOutputReaderRefusesWhileIOSetupIsOpen)
{
    // GIVEN I/O Setup open over a session with a track
    EditWindowRoutes world({{"Kick", TrackType::audio, "", "Out 1-2"}});
    ASSERT_TRUE(ptsim::openIOSetupWindow(*world.pt.ui));
    // WHEN the outputs are read
    const std::vector<RouteOutput> outputs = world.run(world.discovery.outputPopUpValues());
    // THEN nothing is read and the Edit window step says why
    EXPECT_TRUE(outputs.empty());
    // This reader returns a plain list with no room for a message, so the log is the only place
    // that tells a refusal from a session without outputs. The line comes from the Edit window
    // step, hence its prefix differs from those of the other two readers.
    EXPECT_EQ(automationLines(world.capture),
              (std::vector<std::string>{
                  "route discovery: I/O Setup is still open — not driving the Edit window behind a modal"}));
    EXPECT_FALSE(world.ioViewIsOn());
}

TEST(EditWindowRoutes, TheIOViewIsTurnedOnBeforeTheHeadersAreRead)
{
    // GIVEN the I/O view off, so the headers show no pop-ups
    EditWindowRoutes world({{"Kick", TrackType::audio, "", "Out 1-2"}});
    // Guards the meaning of the test: with the view already on, the check at the end would pass
    // without the reader having switched anything.
    ASSERT_FALSE(world.ioViewIsOn());
    // WHEN the outputs are read
    const std::vector<RouteOutput> routes = world.run(world.discovery.outputPopUpValues());
    // THEN the view was turned on and the output read
    EXPECT_TRUE(world.ioViewIsOn());
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].name, "Out 1-2");
}

TEST(EditWindowRoutes, WithoutAnEditWindowTheReadersSayTheyCouldNotReadIt)
{
    // GIVEN Pro Tools without a session, hence without an Edit window
    sk::log::ScopedCapture capture;
    // The objects are built by hand because EditWindowRoutes opens a session in its constructor,
    // and this test needs Pro Tools without one. The order is the same as there: capture, Pro
    // Tools, then what depends on it.
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace};
    // Takes any task type, since the two readers return different structs. It dereferences the
    // result with no fallback value, so the task must have finished.
    const auto run = [&](auto task) {
        const auto started = start(std::move(task), pt.world.time);
        while (!started->done && pt.world.time.advanceToNextDeadline()) {
        }
        EXPECT_TRUE(started->done);
        return *started->result;
    };
    // WHEN the folders and the tracks are read
    const RoutingFolderInputs folders = run(discovery.routingFolderInputs());
    const TrackIOReading tracks = run(discovery.trackIO());
    // THEN each names what it could not read
    EXPECT_EQ(folders,
              (RoutingFolderInputs{{}, {"the routing folders’ input buses (the Edit window couldn’t be read)"}, {}}));
    EXPECT_EQ(tracks, (TrackIOReading{{}, {"the tracks’ inputs and outputs (the Edit window couldn’t be read)"}, {}}));
    std::vector<std::string> notFound;
    for (const std::string& line : automationLines(capture)) {
        if (line.starts_with("route discovery:")) {
            notFound.push_back(line);
        }
    }
    // The parentheses select the constructor that takes a count: two copies of the same line, one
    // for each reader that looked for the window.
    EXPECT_EQ(notFound, (std::vector<std::string>(2, "route discovery: Edit window not found")));
}

TEST(EditWindowRoutes, ThisProgramComesBackOnlyWhenProToolsIsInFront)
{
    struct Case {
        const char* name;
        bool bystanderInFront;
    };
    for (const Case c : {Case{"Pro Tools in front", false}, Case{"another application in front", true}}) {
        SCOPED_TRACE(c.name);
        // GIVEN the I/O view on, and Pro Tools or another application in front
        EditWindowRoutes world({{"Kick", TrackType::audio, "", "Out 1-2"}, folder("Drums", "Bus 1-2")});
        world.turnIOViewOn();
        // Stays 0 when Pro Tools is in front; it is read only in the other case, after launch()
        // has set it.
        sk::ProcessId other = 0;
        if (c.bystanderInFront) {
            other = world.pt.world.launch("com.example.Bystander");
            world.pt.world.desktop->bringToFront(other);
        }
        const sk::ProcessId expectedFront = c.bystanderInFront ? other : world.pt.world.self;
        // WHEN each reader completes
        for (int reader = 0; reader < 3; ++reader) {
            // A reading that began with Pro Tools in front leaves this program there, so Pro Tools
            // must be brought forward again before the next one. The bystander is expected to keep
            // its place throughout and needs no such step.
            if (!c.bystanderInFront) {
                world.pt.world.desktop->bringToFront(world.pt.pid);
            }
            // The sizes follow from the two tracks: both go to "Out 1-2", which makes 1 distinct
            // output; Drums is the only folder, which makes 1 input; and trackIO maps both names.
            if (reader == 0) {
                EXPECT_EQ(world.run(world.discovery.outputPopUpValues()).size(), 1u);
            } else if (reader == 1) {
                EXPECT_EQ(world.run(world.discovery.routingFolderInputs()).inputs.size(), 1u);
            } else {
                EXPECT_EQ(world.run(world.discovery.trackIO()).tracks.size(), 2u);
            }
            // THEN this program is in front after a reading begun with Pro Tools there; otherwise
            // the other application stays
            EXPECT_EQ(world.frontmost(), expectedFront) << reader;
        }
        // Counts requests over the whole world: one for each of the three readings when Pro Tools
        // was in front, none otherwise. Checking the front application alone would not reveal a
        // request that was made without effect.
        EXPECT_EQ(world.pt.world.activationRequests(world.pt.world.self), c.bystanderInFront ? 0u : 3u);
        // AND the summary lines tell where the front was at the start
        const std::string front = c.bystanderInFront ? "[background]" : "[PT was frontmost]";
        // The summary is the last line a reading writes, so back() picks it even if warnings come
        // before it.
        EXPECT_NE(world.linesOf("routingFolderInputs").back().find(front), std::string::npos);
        EXPECT_NE(world.linesOf("trackIO").back().find(front), std::string::npos);
    }
}

} // namespace
} // namespace quenda::test
