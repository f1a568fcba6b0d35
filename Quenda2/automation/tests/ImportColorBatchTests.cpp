// One Import call against a scripted Pro Tools: the tracks it creates are found by comparing the
// track list before and after, matched to the instruments, renamed, coloured, and the per-track
// work for the later steps recorded. Window operations are recorded with their virtual times.

#include "AutomationObjectFixture.h"
#include "PaintingWindowOps.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/routing/ProToolsPalette.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Item = ImportSteps::ImportItem;

const std::string restampText(ImportSteps::restampedFilesText);
const ptk::PTSLError refusal = ptk::PTSLError::commandFailed("Command refused by Pro Tools");

std::string described(const ptk::PTSLError& error)
{
    return sk::describe(std::make_exception_ptr(error));
}

// A built-in palette colour, exactly as the cell holds it.
std::uint32_t builtIn(int row, int column)
{
    return ProToolsColorMap::grid()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// "#FFRRGGBB", as PTSL reports a palette entry.
std::string hexText(std::uint32_t argb)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(argb >> shift) & 0xF];
    }
    return text;
}

// An instrument for the file "/Audio/<file>", its former name the file's stem.
Item item(const std::string& file, const std::string& name, std::uint32_t colour = Instrument::opaqueBlack,
          const std::string& category = {})
{
    Instrument instrument;
    instrument.filePath = "/Audio/" + file;
    instrument.oldName = std::filesystem::path(file).stem().string();
    instrument.name = name;
    instrument.colorArgb = colour;
    instrument.type = category;
    return {instrument, std::filesystem::path("/Audio/" + file)};
}

// The Color Palette's clicks recorded as "<ms> cell 1_5 import-selection", "<ms> none Tracks".
class RecordingWindowOps final : public test::PaintingWindowOps {
public:
    using PaintingWindowOps::PaintingWindowOps;

    QCoro::Task<bool> colorSelection(int row, int column, PaletteApplyTarget target, std::stop_token) override
    {
        events.push_back(at() + " cell " + std::to_string(row) + "_" + std::to_string(column) + " "
                         + std::string(logName(target)));
        paint(builtIn(row, column));
        co_return true;
    }
    QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget target, std::stop_token) override
    {
        events.push_back(at() + " none " + std::string(logName(target)));
        paint(ProToolsPalette::noneMarker); // the grey Pro Tools reports for None
        co_return true;
    }
};

// GIVEN a session Pro Tools reports over the fake client: an Import call appends `created` to
// it and answers `importReply`, each created track playing the file `plays` gives it (by default
// the call's file at its position); renames and selections act on it, and the session report
// lists which file each track's clip plays.
class ImportColorBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.ptsl.onTrackList = [this] { return session; };
        world.ptsl.onImportAudioFile = [this](const ptk::FakePTSLClient::ImportCall& call) {
            world.time.spend(importDuration);
            for (std::size_t i = 0; i < created.size(); ++i) {
                session.push_back(ptk::Track{.name = created[i]});
                if (i < plays.size()) {
                    clipFiles[created[i]] = plays[i];
                } else if (i < call.files.size()) {
                    clipFiles[created[i]] = call.files[i].filename().string();
                }
            }
            readsAfterImport = true;
            return importReply;
        };
        world.ptsl.onCall = [this](const std::string& operation) {
            if (operation == "trackList" && readsAfterImport) {
                readsAfterImport = false;
                world.time.spend(readDuration);
            }
            if (operation == "exportSessionInfoAsText") {
                world.ptsl.reportResult = sessionReport();
            }
        };
        world.ptsl.onRenameTargetTrack = [this](const std::string& current, const std::string& next) {
            for (ptk::Track& track : session) {
                if (track.name == current) {
                    track.name = next;
                }
            }
            if (const auto played = clipFiles.find(current); played != clipFiles.end()) {
                const std::string file = played->second;
                clipFiles.erase(played);
                clipFiles[next] = file;
            }
        };
        world.ptsl.onSelectTracksByName = [this](const Strings& names, ptk::PTSLSelectionMode) { selection = names; };
    }

    // Runs one Import call to its end on virtual time; rethrows what it threw.
    Strings importBatch(std::vector<Item> items, std::optional<std::string> anchor = std::nullopt,
                        std::stop_token stop = {})
    {
        auto result = std::make_shared<std::optional<Strings>>();
        auto error = std::make_shared<std::exception_ptr>();
        auto running = [](QCoro::Task<Strings> inner, std::shared_ptr<std::optional<Strings>> out,
                          std::shared_ptr<std::exception_ptr> failure) -> QCoro::Task<void> {
            try {
                out->emplace(co_await inner);
            } catch (...) {
                *failure = std::current_exception();
            }
        }(automation.importSteps().importColorBatch(std::move(items), std::move(anchor), settings, requests, lists,
                                                                       stop),
                                                                       result, error);
        for (int step = 0; step < 10000 && !*result && !*error; ++step) {
            world.time.runUntilIdle();
            if (!*result && !*error && !world.time.advanceToNextDeadline()) {
                world.time.runUntilIdle();
                break;
            }
        }
        if (*error) {
            std::rethrow_exception(*error);
        }
        EXPECT_TRUE(result->has_value());
        return result->value_or(Strings{});
    }

    // Pro Tools' session report: each track with the clip of the file it plays.
    std::string sessionReport() const
    {
        std::string clips = "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME\tSource File\n";
        std::string tracks = "T R A C K  L I S T I N G\n";
        for (const ptk::Track& track : session) {
            tracks +=
                "TRACK NAME:\t" + track.name + "\nCHANNEL\tEVENT\tCLIP NAME\tSTART TIME\tEND TIME\tDURATION\tSTATE\n";
            const auto played = clipFiles.find(track.name);
            if (played != clipFiles.end() && !played->second.empty()) {
                const std::string clip = "clip of " + track.name;
                clips += clip + "\t" + played->second + "\n";
                tracks += "1\t1\t" + clip + "\t0:00\t0:01\t0:01\tUnmuted\n";
            }
            tracks += "\n";
        }
        return clips + "\n\n" + tracks;
    }

    Strings lines() const { return world.automationLines(); }
    // The batch's lines without its closing timing line.
    Strings linesBeforeTiming() const
    {
        Strings all = lines();
        if (!all.empty() && all.back().starts_with("import batch: ")) {
            all.pop_back();
        }
        return all;
    }
    bool hasLine(const std::string& line) const
    {
        const Strings all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    std::optional<sk::log::Level> levelOf(const std::string& line) const
    {
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (entry.message(false) == line) {
                return entry.level;
            }
        }
        return std::nullopt;
    }
    Strings colourCommands() const
    {
        Strings commands;
        std::copy_if(world.ptsl.calls.begin(), world.ptsl.calls.end(), std::back_inserter(commands),
                     [](const std::string& call) { return call.starts_with("setTrackColor"); });
        return commands;
    }
    Strings clicks() const
    {
        Strings found;
        std::copy_if(ops.events.begin(), ops.events.end(), std::back_inserter(found),
                     [](const std::string& event) { return !event.ends_with(" close"); });
        return found;
    }

    test::AutomationObject world;
    std::vector<ptk::Track> session;
    Strings selection;
    Strings created;
    Strings plays; // the file each created track plays; empty: the call's file at its position
    std::map<std::string, std::string> clipFiles; // track name -> file its clip plays
    Strings importReply;
    std::chrono::milliseconds importDuration{0};
    std::chrono::milliseconds readDuration{0};
    bool readsAfterImport = false; // the next list read is the one right after the Import call
    RecordingWindowOps ops{world.windowOps, world.time, session, selection};
    ProToolsAutomation automation{world.ptsl, world.ui,        world.routing, world.routeDiscovery,
                                  ops,        *world.defaults, world.time,    world.workspace,
                                  world.time};
    ImportSteps::ImportCallSettings settings;
    ImportSteps::ImportRequests requests;
    ImportSteps::ImportWorkLists lists;
};

// ---- colour runs and the file-name key ----

TEST(ColourRuns, NeighboursOfOneColourKeyShareARunAndAKeyMayComeBack)
{
    const std::uint32_t red = builtIn(1, 5);
    const std::uint32_t nearRed = red + 1; // another colour, the same cell
    const std::uint32_t blue = builtIn(2, 14);
    // GIVEN pairs whose keys run none, none, 1_5, 1_5, 2_14, 1_5
    const std::vector<Item> items{item("A.wav", "A"),          item("B.wav", "B"),       item("C.wav", "C", red),
                                  item("D.wav", "D", nearRed), item("E.wav", "E", blue), item("F.wav", "F", red)};

    // WHEN they are cut into colour runs
    const auto runs = ImportSteps::colourRuns(items);

    // THEN each change of key starts a run, and the returning key is not merged into its first run
    std::vector<Strings> names;
    for (const auto& run : runs) {
        names.emplace_back();
        for (const Item& i : run) {
            names.back().push_back(i.instrument.name);
        }
    }
    EXPECT_EQ(names, (std::vector<Strings>{{"A", "B"}, {"C", "D"}, {"E"}, {"F"}}));
    EXPECT_TRUE(ImportSteps::colourRuns({}).empty());
}

TEST(ColourRuns, APairsFileNameIsTheLastComponentWithItsExtension)
{
    EXPECT_EQ(ImportSteps::pairFileName(item("Kick L.wav", "Kick")), "Kick L.wav");
    EXPECT_EQ(ImportSteps::pairFileName({Instrument{}, "/Audio/Stems/Pad.aif"}), "Pad.aif");
    EXPECT_EQ(ImportSteps::pairFileName({Instrument{}, "Pad.01.wav"}), "Pad.01.wav");
}

// ---- the call itself ----

TEST_F(ImportColorBatch, AnEmptyBatchSendsNoCommand)
{
    EXPECT_TRUE(importBatch({}, "Quenda Anchor 1").empty());
    EXPECT_TRUE(world.ptsl.calls.empty());
    EXPECT_TRUE(ops.events.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(ImportColorBatch, TheCallSelectsTheAnchorAndImportsEveryFileAsNewTracksAtTheSpot)
{
    // GIVEN a spot and a copy import below an anchor
    settings.spot = {
        ptk::PTSLMediaLocation::spot,
        ptk::TimelineLocation{.time_type = ptk::PTSLTimelineLocationType::timeCode, .location = "00:00:10:00"}};
    settings.audioOperation = ptk::PTSLAudioOperation::convert;
    created = {"Kick", "Snare"};

    // WHEN the batch runs
    importBatch({item("Kick.wav", "Kick"), item("Snare.wav", "Snare")}, "Quenda Anchor 1");

    // THEN the anchor alone was selected first, the lists were read around one Import call that
    // carried the files in pair order
    ASSERT_GE(world.ptsl.calls.size(), 4u);
    EXPECT_EQ(Strings(world.ptsl.calls.begin(), world.ptsl.calls.begin() + 4),
              (Strings{"selectTracksByName", "trackList", "importAudioFile", "trackList"}));
    EXPECT_EQ(world.ptsl.selectedNames.front(), Strings{"Quenda Anchor 1"});
    ASSERT_EQ(world.ptsl.importCalls.size(), 1u);
    const auto& call = world.ptsl.importCalls.front();
    EXPECT_EQ(call.files, (std::vector<std::filesystem::path>{"/Audio/Kick.wav", "/Audio/Snare.wav"}));
    EXPECT_EQ(call.operation, ptk::PTSLAudioOperation::convert);
    EXPECT_EQ(call.destination, ptk::PTSLMediaDestination::newTrack);
    EXPECT_EQ(call.location, ptk::PTSLMediaLocation::spot);
    EXPECT_EQ(call.destinationFolder, std::nullopt);
    EXPECT_EQ(call.spotTime, settings.spot.timelineLocation);
}

TEST_F(ImportColorBatch, AnAnchorThatCannotBeSelectedIsLoggedAndTheImportStillRuns)
{
    world.ptsl.fail("selectTracksByName", refusal);
    created = {"Kick"};

    const Strings result = importBatch({item("Kick.wav", "Kick")}, "Quenda Anchor 1");

    const std::string line = "importColorBatch: couldn't select anchor/folder 'Quenda Anchor 1' \u2014 tracks import "
                             "at the default position: "
                             + described(refusal);
    EXPECT_EQ(linesBeforeTiming(), Strings{line});
    EXPECT_EQ(levelOf(line), sk::log::Level::error);
    EXPECT_EQ(world.ptsl.importCalls.size(), 1u);
    EXPECT_EQ(result, Strings{"Kick"});
}

TEST_F(ImportColorBatch, AFailedListReadOrImportEndsTheBatchWithItsError)
{
    struct Case {
        const char* name;
        const char* operation;
        int failingRead; // the trackList read that fails; 0 for none
        std::size_t importCalls;
    };
    const Case cases[] = {
        {"list before", "trackList", 1, 0},
        {"Import call", "importAudioFile", 0, 1},
        {"list after", "trackList", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ptsl.importCalls.clear();
        world.ptsl.succeed("trackList");
        world.ptsl.succeed("importAudioFile");
        created = {"Kick"};
        session.clear();
        int reads = 0;
        world.ptsl.onCall = [&](const std::string& operation) {
            if (operation == "trackList" && ++reads == c.failingRead) {
                world.ptsl.fail("trackList", refusal);
            }
        };
        if (c.failingRead == 0) {
            world.ptsl.fail(c.operation, refusal);
        }

        EXPECT_THROW(importBatch({item("Kick.wav", "Kick")}), ptk::PTSLError);
        EXPECT_EQ(world.ptsl.importCalls.size(), c.importCalls);
        world.ptsl.onCall = {};
    }
}

// ---- matching ----

TEST_F(ImportColorBatch, CreatedTracksAreMatchedByNameThenByPositionOnlyWhenTheCountsLeaveNoDoubt)
{
    struct Case {
        const char* name;
        std::vector<Item> items;
        Strings created; // as Pro Tools lists them
        Strings result;
        Strings skipped;
        Strings lines;   // before the timing line
        Strings plays{}; // the file each created track plays; empty: the call's at its position
        Strings warnings{};
    };
    const auto byClip = [](const std::string& instrument, const std::string& track) {
        return "importAudio: '" + instrument + "' paired with '" + track + "' by the clip it holds (no name match)";
    };
    const auto unconfirmed = [](const std::string& track, const std::string& instrument, const std::string& file) {
        return "importAudio: '" + track + "' not renamed to '" + instrument
               + "' \u2014 its clip does not confirm it "
                 "holds '"
               + file + "'";
    };
    const Case cases[] = {
        {"by name whatever the creation order",
         {item("Kick.wav", "Kick"), item("Snare.wav", "Snare")},
         {"Snare", "Kick"},
         {"Snare", "Kick"},
         {},
         {}},
        {"a copy number", {item("Kick.wav", "Kick")}, {"Kick.01"}, {"Kick"}, {}, {}},
        {"a channel-format tag", {item("Pad.wav", "Pad")}, {"Pad (Stereo)"}, {"Pad"}, {}, {}},
        {"another tag is no name match",
         {item("Pad.wav", "Pad")},
         {"Pad (Live)"},
         {"Pad"},
         {},
         {byClip("Pad", "Pad (Live)")}},
        {"two files of one name",
         {item("Kick.wav", "Kick"), {item("Kick.wav", "Kick").instrument, "/Other/Kick.wav"}},
         {"Kick", "Kick.1"},
         {"Kick 1", "Kick 2"},
         {},
         {}},
        {"three of three, one by name",
         {item("Kick.wav", "Kick"), item("Snare.wav", "Snare"), item("Hat.wav", "Hat")},
         {"Audio 1", "Kick", "Audio 2"},
         {"Snare", "Kick", "Hat"},
         {},
         {byClip("Snare", "Audio 1"), byClip("Hat", "Audio 2")},
         {"Snare.wav", "Kick.wav", "Hat.wav"}},
        // Pro Tools made the tracks in the reverse order and named them itself: the clips tell.
        {"created in reverse under Pro Tools' names",
         {item("Kick.wav", "Kick"), item("Snare.wav", "Snare")},
         {"Audio 1", "Audio 2"},
         {"Snare", "Kick"},
         {},
         {byClip("Kick", "Audio 2"), byClip("Snare", "Audio 1")},
         {"Snare.wav", "Kick.wav"}},
        // The position is the only evidence and the clip does not back it: no rename on a guess.
        {"a clip that does not confirm the position",
         {item("Kick.wav", "Kick")},
         {"Audio 1"},
         {"Audio 1"},
         {"Kick"},
         {"importAudio: no confident track match for 1 of 1 file(s) \u2014 Pro Tools created 1 track(s), 1 of them "
          "unidentifiable [Audio 1]. Leaving Pro Tools' own naming on those: renaming a track on a guess is what "
          "puts one instrument's name on another's audio.",
          unconfirmed("Audio 1", "Kick", "Kick.wav")},
         {"Click Track.wav"},
         {"Not renamed \u2014 Audio 1: Quenda could not confirm that it holds Kick.wav"}},
        // A numbered copy Pro Tools made in the session's folder is still the imported file.
        {"Pro Tools' numbered copy of the file",
         {item("Kick.wav", "Kick")},
         {"Audio 1"},
         {"Kick"},
         {},
         {byClip("Kick", "Audio 1")},
         {"Kick_01.wav"}},
        {"three files, two tracks, one by name",
         {item("Kick.wav", "Kick"), item("Snare.wav", "Snare"), item("Hat.wav", "HiHat")},
         {"Kick", "Audio 1"},
         {"Kick", "Audio 1"},
         {"Snare", "HiHat"},
         {"importAudio: no confident track match for 2 of 3 file(s) \u2014 Pro Tools created 2 track(s), 1 of them "
          "unidentifiable [Audio 1]. Leaving Pro Tools' own naming on those: renaming a track on a guess is what "
          "puts one instrument's name on another's audio.",
          "importAudio: no track for instrument 'Snare' (candidates [Snare | Snare | Snare]) \u2014 skipping",
          "importAudio: no track for instrument 'HiHat' (candidates [Hat | Hat | HiHat]) \u2014 skipping"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        session = {ptk::Track{.name = "Click"}};
        lists = {};
        created = c.created;
        plays = c.plays;
        clipFiles.clear();

        const Strings result = importBatch(c.items);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lists.skipped, c.skipped);
        EXPECT_EQ(linesBeforeTiming(), c.lines);
        for (const std::string& line : c.lines) {
            EXPECT_EQ(levelOf(line),
                      line.find("by the clip") != std::string::npos ? sk::log::Level::notice : sk::log::Level::error);
        }
        EXPECT_EQ(lists.warnings, c.warnings);
        // Pro Tools shows the final names, and an unidentified track keeps its own
        Strings expectedSession{"Click"};
        expectedSession.insert(expectedSession.end(), c.result.begin(), c.result.end());
        EXPECT_EQ(ptk::names(session), expectedSession);
    }
}

TEST_F(ImportColorBatch, ResultsFollowTheTrackListAndTheSessionNamesHoldEveryTrackAfterTheCall)
{
    // GIVEN a session with a Kick already, a name an earlier call added, and Pro Tools listing
    // the new Snare before the new Kick
    session = {ptk::Track{.name = "Click"}, ptk::Track{.name = "Kick"}};
    lists.sessionTrackNames = {"Vox"};
    created = {"Snare", "Kick.1"};

    // WHEN Kick.wav and Snare.wav are imported
    const Strings result = importBatch({item("Kick.wav", "Kick"), item("Snare.wav", "Snare")});

    // THEN the new tracks are listed in track-list order under final names that clash with none
    EXPECT_EQ(result, (Strings{"Snare", "Kick 1"}));
    EXPECT_EQ(lists.sessionTrackNames, (sk::text::CanonicalSet{"Vox", "Click", "Kick", "Snare", "Kick 1"}));
}

TEST_F(ImportColorBatch, ReStampedFilesAreLoggedAndCountedWhenTracksAreMissing)
{
    struct Case {
        const char* name;
        Strings earlierWarnings;
        Strings created;
        Strings warnings;
    };
    const Case cases[] = {
        {"one track fewer", {}, {"Kick", "Snare"}, {"2 " + restampText}},
        {"an earlier warning is raised",
         {"Colour \u2014 Bass", "1 " + restampText},
         {"Kick", "Snare"},
         {"Colour \u2014 Bass", "3 " + restampText}},
        {"as many tracks as files", {}, {"Kick", "Snare", "Hat"}, {}},
    };
    const std::string line =
        "importAudio: Pro Tools re-stamped 2 file(s) whose embedded unique id was already present in this session "
        "[Kick.wav | Hat.wav] \u2014 this happens on FIRST-time imports too (stems exported together out of one DAW "
        "share a UMID, and our own byte-for-byte temp copies preserve it), and PT may reuse an existing take instead "
        "of creating a track for them";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        session.clear();
        lists = {};
        lists.warnings = c.earlierWarnings;
        created = c.created;
        importReply = {"/Audio/Kick.wav has the same unique identifier as a file already in the session",
                       "Some clips could not be placed",
                       "Macintosh HD:Audio:Hat.wav has the same unique identifier as a file in the session"};

        importBatch({item("Kick.wav", "Kick"), item("Snare.wav", "Snare"), item("Hat.wav", "Hat")});

        EXPECT_EQ(lists.warnings, c.warnings);
        EXPECT_TRUE(hasLine(line));
        EXPECT_EQ(levelOf(line), sk::log::Level::error);
    }
}

// ---- the per-track work ----

TEST_F(ImportColorBatch, StripSilenceLooksTheCategoryUpByItsNormalisedKey)
{
    const StripSilenceParams vocal{.thresholdDBFS = -40};
    const StripSilenceParams bass{.thresholdDBFS = -45};
    const StripSilenceParams keys{.thresholdDBFS = -55};
    const StripSilenceParams bus{.thresholdDBFS = -60};
    settings.stripSilenceByCategory = {
        {"vocal", vocal}, {"bas", bass}, {"key", keys}, {"bus", bus}, {"drums", StripSilenceParams{}}};
    created = {"Lead", "Bass", "Keys", "Bus", "Drums"};

    importBatch({item("Lead.wav", "Lead", Instrument::opaqueBlack, "Vocals"),
                 item("Bass.wav", "Bass", Instrument::opaqueBlack, "Bass"),
                 item("Keys.wav", "Keys", Instrument::opaqueBlack, "Keys "),
                 item("Bus.wav", "Bus", Instrument::opaqueBlack, "Bus"),
                 item("Drums.wav", "Drums", Instrument::opaqueBlack, "Drums")});

    // THEN "Vocals" is "vocal", "Bass" "bas", "Keys " "key", "Bus" stays "bus", and "Drums" is
    // "drum", which has no tuning
    EXPECT_EQ(lists.stripSilenceTracks, (std::vector<ImportSteps::StripSilenceEntry>{
                                            {"Lead", vocal}, {"Bass", bass}, {"Keys", keys}, {"Bus", bus}}));
}

TEST_F(ImportColorBatch, RequestsPansAndRoutesGoUnderTheFinalName)
{
    struct Case {
        const char* name;
        bool routing;
        bool lookups;
        std::vector<RouteAssignment> routes;
        std::vector<ImportSteps::TrackRequest> templates;
        std::vector<ImportSteps::TrackRequest> presets;
    };
    const Case cases[] = {
        {"routing with lookups", true, true, {{"Kick 1", "Drum Bus"}}, {{"Kick 1", "Kick In"}}, {{"Kick 1", "Punchy"}}},
        {"neither", false, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session = {ptk::Track{.name = "Kick"}};
        lists = {};
        requests = {};
        created = {"Kick.1", "Snare"};
        settings.routing = c.routing;
        settings.templateFor = {};
        settings.presetFor = {};
        if (c.lookups) {
            const auto forKick = [](std::string answer) {
                return [answer](const Instrument& instrument) -> std::optional<std::string> {
                    return instrument.name == "Kick" ? std::optional(answer) : std::nullopt;
                };
            };
            settings.templateFor = forKick("Kick In");
            settings.presetFor = forKick("Punchy");
        }
        Item kick = item("Kick.wav", "Kick");
        kick.instrument.outputRoute = RouteOutput{.name = "Active.  Drum   Bus ", .type = RouteOutputType::bus};
        Item snare = item("Snare.wav", "Snare");
        snare.instrument.pan = TrackPan::hardLeft;

        importBatch({kick, snare});

        EXPECT_EQ(lists.routeRequests, c.routes);
        EXPECT_EQ(requests.templateRequests, c.templates);
        EXPECT_EQ(requests.presetRequests, c.presets);
        EXPECT_EQ(lists.panRequests, (std::vector<std::pair<std::string, TrackPan>>{{"Snare", TrackPan::hardLeft}}));
    }
}

TEST_F(ImportColorBatch, ClipsTakeTheTrackNameOnlyWhenAskedAndWhenItDiffers)
{
    struct Case {
        const char* name;
        ClipRenaming mode;
        Item item;
        Strings created;
        std::vector<std::pair<std::string, std::string>> renamedClips;
    };
    const Case cases[] = {
        {"from track name",
         ClipRenaming::fromTrackName,
         item("Gtr L.wav", "Guitar L"),
         {"Gtr L"},
         {{"Gtr L", "Guitar L"}}},
        {"equal names", ClipRenaming::fromTrackName, item("Kick.wav", "Kick"), {"Kick"}, {}},
        {"no clip renaming", ClipRenaming::none, item("Gtr L.wav", "Guitar L"), {"Gtr L"}, {}},
        {"from file name", ClipRenaming::fromFileName, item("Gtr L.wav", "Guitar L"), {"Gtr L"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.clear();
        world.ptsl.renamedClips.clear();
        settings.clipRenaming = c.mode;
        created = c.created;

        importBatch({c.item});

        EXPECT_EQ(world.ptsl.renamedClips, c.renamedClips);
    }
}

TEST_F(ImportColorBatch, ARefusedClipRenameIsIgnored)
{
    settings.clipRenaming = ClipRenaming::fromTrackName;
    world.ptsl.fail("renameTargetClip", refusal);
    created = {"Gtr L"};

    EXPECT_EQ(importBatch({item("Gtr L.wav", "Guitar L")}), Strings{"Guitar L"});
    EXPECT_TRUE(lists.warnings.empty());
}

// ---- colour ----

TEST_F(ImportColorBatch, EachTrackGetsItsColourOverPTSLOrThroughThePaletteWindow)
{
    const std::uint32_t colour = builtIn(1, 5);
    const Strings hostPalette{hexText(builtIn(1, 1)), hexText(builtIn(1, 3)), hexText(colour)};
    const auto withPreset = [](const Instrument&) -> std::optional<std::string> { return "Punchy"; };
    const auto withoutPreset = [](const Instrument&) -> std::optional<std::string> { return std::nullopt; };
    struct Case {
        const char* name;
        bool colouring;
        Strings paletteCells;
        std::uint32_t colour;
        bool presetMode;
        ImportSteps::NameLookup presetFor;
        Strings commands;
        Strings clicks;
    };
    const Case cases[] = {
        {"palette index", true, hostPalette, colour, false, {}, {"setTrackColor 3 Kick"}, {}},
        {"no PTSL palette",
         true,
         {},
         colour,
         false,
         {},
         {},
         {"300ms cell 1_5 import-selection", "700ms cell 1_5 Tracks"}},
        {"colour style none", false, hostPalette, colour, false, {}, {"setTrackColor -1 Kick"}, {}},
        {"colour style none, no PTSL palette", false, {}, colour, false, {}, {}, {"200ms none Tracks"}},
        {"no colour", true, hostPalette, Instrument::opaqueBlack, false, {}, {}, {}},
        {"no colour, no PTSL palette", true, {}, Instrument::opaqueBlack, false, {}, {}, {}},
        {"shows as None", true, hostPalette, ProToolsPalette::noneColour, false, {}, {"setTrackColor -1 Kick"}, {}},
        {"track preset", true, hostPalette, colour, true, withPreset, {}, {}},
        {"track preset, no PTSL palette", true, {}, colour, true, withPreset, {}, {}},
        {"no track preset", true, hostPalette, colour, true, withoutPreset, {"setTrackColor 3 Kick"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ops.events.clear();
        world.ptsl.calls.clear();
        session.clear();
        lists = {};
        requests = {};
        settings.colouring = c.colouring;
        settings.paletteCells = c.paletteCells;
        settings.notTrackPresetMode = !c.presetMode;
        settings.presetFor = c.presetFor;
        created = {"Kick"};
        ops.origin = world.time.monotonicNow();

        importBatch({item("Kick.wav", "Kick", c.colour)});

        EXPECT_EQ(colourCommands(), c.commands);
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_TRUE(lists.warnings.empty()) << lists.warnings.front();
    }
}

TEST_F(ImportColorBatch, TheBatchColourWaitsAroundItsClickAndTheTimingLineSplitsTheCall)
{
    // GIVEN no PTSL palette, an Import call of 1234 ms and a track list read of 56 ms after it
    const std::uint32_t colour = builtIn(1, 5);
    created = {"Kick", "Snare"};
    importDuration = 1234ms;
    readDuration = 56ms;

    // WHEN a batch of the one colour runs
    importBatch({item("Kick.wav", "Kick", colour), item("Snare.wav", "Snare", colour)});

    // THEN 300 ms after the list read that shows the new tracks the palette is closed, the
    // import's selection clicked and the palette closed again; 200 ms later naming begins; the
    // window painting checks each track and the palette window is closed, 300 ms before the batch
    // ends
    EXPECT_EQ(ops.events, (Strings{"1590ms close", "1590ms cell 1_5 import-selection", "1590ms close",
                                   "1990ms cell 1_5 Tracks", "2190ms close"}));
    EXPECT_EQ(lines().back(), "import batch: 2 file(s) \u2014 import 1790ms, name+colour 700ms");
    EXPECT_EQ(levelOf(lines().back()), sk::log::Level::notice);
}

TEST_F(ImportColorBatch, ACallThatMadeNoTrackClicksNoColourOnWhatIsSelected)
{
    // GIVEN no PTSL palette, the user's Lead selected, and an Import call that creates no track
    const std::uint32_t colour = builtIn(1, 5);
    session = {ptk::Track{.name = "Lead"}};
    selection = {"Lead"};
    created = {};

    // WHEN a batch of one colour runs
    importBatch({item("Kick.wav", "Kick", colour)});

    // THEN no cell was clicked for Pro Tools' selection: the user's track keeps its colour
    for (const std::string& event : ops.events) {
        EXPECT_EQ(event.find("import-selection"), std::string::npos) << event;
    }
    EXPECT_EQ(lists.skipped, Strings{"Kick"});
}

TEST_F(ImportColorBatch, ACancelledWaitOnlyShortensThePauses)
{
    // GIVEN the job's stop already requested
    std::stop_source stop;
    stop.request_stop();
    created = {"Kick"};

    // WHEN a batch painted through the window runs
    const Strings result = importBatch({item("Kick.wav", "Kick", builtIn(1, 5))}, std::nullopt, stop.get_token());

    // THEN every step still ran, without a pause of its own
    EXPECT_EQ(result, Strings{"Kick"});
    EXPECT_EQ(ops.events,
              (Strings{"0ms close", "0ms cell 1_5 import-selection", "0ms close", "0ms cell 1_5 Tracks", "0ms close"}));
    EXPECT_EQ(lines().back(), "import batch: 1 file(s) \u2014 import 0ms, name+colour 0ms");
}

TEST_F(ImportColorBatch, ColoursNotAppliedOrNotConfirmedBecomeWarnings)
{
    struct Case {
        const char* name;
        bool colouring;
        Strings paletteCells;
        bool refuseCommand;
        std::string line; // empty: the command's own
    };
    const Case cases[] = {
        {"window colour", true, {}, false, "importAudio: palette track colour unverified for 'Kick'"},
        {"window None", false, {}, false, "importAudio: palette 'None' unverified for 'Kick'"},
        {"refused index", true, {hexText(builtIn(1, 5))}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        session.clear();
        lists = {};
        settings.colouring = c.colouring;
        settings.paletteCells = c.paletteCells;
        ops.paints = false;
        if (c.refuseCommand) {
            world.ptsl.fail("setTrackColor", refusal);
        }
        created = {"Kick"};

        importBatch({item("Kick.wav", "Kick", builtIn(1, 5))});

        EXPECT_EQ(lists.warnings, Strings{"Colour \u2014 Kick"});
        if (!c.line.empty()) {
            EXPECT_TRUE(hasLine(c.line));
            EXPECT_EQ(levelOf(c.line), sk::log::Level::error);
        }
    }
}

// ---- a refused rename ----

TEST_F(ImportColorBatch, ARefusedRenameKeepsProToolsNameAndTheBatchGoesOn)
{
    // GIVEN two tracks matched by position, Pro Tools refusing both tries to rename the first
    const std::uint32_t colour = builtIn(1, 5);
    settings.paletteCells = {hexText(colour)};
    settings.stripSilenceByCategory = {{"kick", StripSilenceParams{}}};
    created = {"Audio 1", "Audio 2"};
    int renames = 0;
    world.ptsl.onCall = [&, pairing = world.ptsl.onCall](const std::string& operation) {
        pairing(operation);
        if (operation == "renameTargetTrack") {
            if (++renames <= 2) {
                world.ptsl.fail("renameTargetTrack", refusal);
            } else {
                world.ptsl.succeed("renameTargetTrack");
            }
        }
    };
    Item kick = item("Kick.wav", "Kick", colour, "Kick");
    kick.instrument.pan = TrackPan::hardLeft;

    // WHEN the batch runs
    const Strings result = importBatch({kick, item("Snare.wav", "Snare", colour)});

    // THEN the first track stays "Audio 1" with its work under that name, a warning and an error
    // line say so, and the second track is still renamed and coloured
    EXPECT_EQ(result, (Strings{"Audio 1", "Snare"}));
    EXPECT_EQ(ptk::names(session), (Strings{"Audio 1", "Snare"}));
    EXPECT_EQ(lists.warnings, Strings{"Rename \u2014 Audio 1 \u2192 Kick"});
    const std::string line =
        "importAudio: couldn't rename 'Audio 1' to 'Kick' \u2014 keeping Pro Tools' name: " + described(refusal);
    EXPECT_TRUE(hasLine(line));
    EXPECT_EQ(levelOf(line), sk::log::Level::error);
    EXPECT_EQ(lists.panRequests, (std::vector<std::pair<std::string, TrackPan>>{{"Audio 1", TrackPan::hardLeft}}));
    EXPECT_EQ(lists.stripSilenceTracks,
              (std::vector<ImportSteps::StripSilenceEntry>{{"Audio 1", StripSilenceParams{}}}));
    EXPECT_EQ(colourCommands(), Strings{"setTrackColor 1 Audio 1 | Snare"});
    EXPECT_EQ(lists.sessionTrackNames, (sk::text::CanonicalSet{"Audio 1", "Snare"}));
}

} // namespace
} // namespace quenda
