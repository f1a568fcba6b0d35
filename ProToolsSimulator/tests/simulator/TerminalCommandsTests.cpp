#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/terminal/TerminalCommands.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> entriesOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::string> selectedTracks(const ProTools& proTools)
{
    std::vector<std::string> names;
    const std::optional<Session> session = proTools.session();
    for (const Track& track : session->tracks) {
        if (track.selected) {
            names.push_back(track.name);
        }
    }
    return names;
}

class TerminalCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { proTools.openSession(writeDemoSession(sessions.path())); }

    test::TempFolder sessions;
    ProTools proTools;
};

TEST_F(TerminalCommandsTest, SelectChoosesExactlyTheNamedTracksAndSaysWhich)
{
    const struct {
        const char* line;
        std::string answer;
        std::vector<std::string> selected;
    } cases[] = {
        {"select Kick, Snare", "ptsim: selected 2 tracks: Kick, Snare", {"Kick", "Snare"}},
        {"  select   Bass ", "ptsim: selected 1 track: Bass", {"Bass"}},
        {"select", "ptsim: no track selected", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(runTerminalCommand(proTools, c.line), c.answer);
        EXPECT_EQ(selectedTracks(proTools), c.selected);
    }
}

TEST_F(TerminalCommandsTest, AnUnknownTrackLeavesTheSelectionAsItWas)
{
    runTerminalCommand(proTools, "select Keys");

    EXPECT_EQ(runTerminalCommand(proTools, "select Keys, Tuba"),
              "ptsim: no track named \"Tuba\"; the selection is unchanged");
    EXPECT_EQ(selectedTracks(proTools), std::vector<std::string>{"Keys"});
}

TEST_F(TerminalCommandsTest, OutputsTellsEachTrackWithChannelsWhereItGoes)
{
    proTools.runUserCommand([](ProToolsState& state) -> std::vector<SessionEvent> {
        state.session->tracks[2].output = "Bus 3-4";
        return {};
    });

    // The demo's Drums is a basic folder: it has no output of its own.
    EXPECT_EQ(runTerminalCommand(proTools, "outputs"),
              "ptsim: outputs: Kick \u2192 Out 1-2, Snare \u2192 Bus 3-4, Bass \u2192 Out 1-2, Keys \u2192 Out 1-2");
}

TEST_F(TerminalCommandsTest, SaveWritesTheOpenSessionToItsFileAsItStandsNow)
{
    // GIVEN the demo changed since it was opened: a track renamed, one added, and what the
    // finishing steps of a job set (tempo, meter, a height, inserts, a pan)
    const fs::path file = proTools.session()->sessionFile();
    proTools.runUserCommand([](ProToolsState& state) -> std::vector<SessionEvent> {
        Session& session = *state.session;
        session.findTrack("Kick")->name = "Kick In";
        Track vox = makeTrack("Vox", TrackType::audio, TrackFormat::mono);
        vox.height = TrackHeight::jumbo;
        vox.inserts = {"EQ3 7-Band", "Dyn3 Compressor/Limiter"};
        vox.panLeft = -40;
        session.tracks.push_back(vox);
        session.tempo = 96.5;
        session.meter = {6, 8};
        return {};
    });

    // WHEN "save" is typed
    const std::string answer = runTerminalCommand(proTools, "save");

    // THEN it says so, and the file read back holds the session as it is now
    EXPECT_EQ(answer, "ptsim: saved the session Demo (" + file.string() + ")");
    const Session saved = loadSession(file);
    std::vector<std::string> names;
    for (const Track& track : saved.tracks) {
        names.push_back(track.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Drums", "Kick In", "Snare", "Bass", "Keys", "Vox"}));
    const Track& vox = *saved.findTrack("Vox");
    EXPECT_EQ(vox.height, TrackHeight::jumbo);
    EXPECT_EQ(vox.inserts, (std::vector<std::string>{"EQ3 7-Band", "Dyn3 Compressor/Limiter"}));
    EXPECT_EQ(vox.panLeft, -40);
    EXPECT_EQ(saved.findTrack("Snare")->height, TrackHeight::medium);
    EXPECT_EQ(saved.tempo, 96.5);
    EXPECT_EQ(saved.meter, (TimeSignature{6, 8}));
    EXPECT_EQ(saved.clips.size(), proTools.session()->clips.size());
    // AND nothing but the session's own entries is beside it
    EXPECT_EQ(entriesOf(file.parent_path()), (std::set<std::string>{"Audio Files", "Bounced Files", "Demo.ptx"}));
}

TEST_F(TerminalCommandsTest, ASessionThatCannotBeWrittenIsSaidAndLeavesNoPartOfANewFile)
{
    const fs::path file = proTools.session()->sessionFile();
    const struct {
        const char* name;
        fs::path folderInTheWay; // a folder, with a file in it, where the save must write
    } cases[] = {
        {"the session file's place is taken", file},
        {"the place of the file it writes first is taken", file.string() + ".saving"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a renamed track, and a folder where the save must write
        proTools.runUserCommand([](ProToolsState& state) -> std::vector<SessionEvent> {
            state.session->tracks[1].name = "Kick " + std::to_string(state.session->tracks.size());
            return {};
        });
        saveSession(*proTools.session());
        const std::string before = fileBytes(file);
        proTools.runUserCommand([](ProToolsState& state) -> std::vector<SessionEvent> {
            state.session->tracks[1].name = "Kick Out";
            return {};
        });
        if (c.folderInTheWay == file) {
            fs::remove(file);
        }
        fs::create_directories(c.folderInTheWay);
        std::ofstream(c.folderInTheWay / "kept.txt") << "not the session's";
        const std::set<std::string> entries = entriesOf(file.parent_path());

        // WHEN "save" is typed
        const std::string answer = runTerminalCommand(proTools, "save");

        // THEN it says the session could not be saved, nothing beside it was added or taken away,
        // and the folder in the way is as it was
        EXPECT_TRUE(answer.starts_with("ptsim: error: cannot save the session Demo, its file is as it was: "))
            << answer;
        EXPECT_EQ(entriesOf(file.parent_path()), entries);
        EXPECT_EQ(fileBytes(c.folderInTheWay / "kept.txt"), "not the session's");
        // AND a session file there is the one saved before
        if (c.folderInTheWay != file) {
            EXPECT_EQ(fileBytes(file), before);
        }
        // AND Pro Tools still holds the change, saved once the way is clear
        fs::remove_all(c.folderInTheWay);
        EXPECT_EQ(runTerminalCommand(proTools, "save"), "ptsim: saved the session Demo (" + file.string() + ")");
        EXPECT_NE(loadSession(file).findTrack("Kick Out"), nullptr);
    }
}

TEST_F(TerminalCommandsTest, OtherLinesAreAnsweredWithTheWayToHelp)
{
    EXPECT_EQ(runTerminalCommand(proTools, "dance"), "ptsim: unknown command \"dance\" (try \"help\")");
    EXPECT_NE(runTerminalCommand(proTools, "help").find("select NAME, NAME..."), std::string::npos);
    EXPECT_NE(runTerminalCommand(proTools, "help").find("\"save\" saves the open session"), std::string::npos);
    EXPECT_EQ(runTerminalCommand(proTools, "save as Other"),
              "ptsim: \"save\" saves the open session in its own file, and takes nothing after it");
}

// A new mono track named `name`, as a CreateNewTracks body.
test::Json newTrack(const std::string& name)
{
    return {{"number_of_tracks", 1},
            {"track_name", name},
            {"track_format", "TF_Mono"},
            {"track_type", "TType_Audio"},
            {"track_timebase", "TTB_Samples"},
            {"pagination_request", {{"limit", 0}, {"offset", 0}}},
            {"insertion_point_position", "TIPoint_Last"}};
}

class TerminalHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Held").ok());
    }

    // A CreateNewTracks call answered on another thread, so that the test can type while it waits.
    std::future<test::Answer> createLater(const std::string& name)
    {
        return std::async(std::launch::async, [this, request = sim.request(ptsl::CId_CreateNewTracks, newTrack(name))] {
            ptsl::Response response;
            sim.client.send(request, response);
            return test::toAnswer(response);
        });
    }

    bool hasTrack(const std::string& name) const { return sim.proTools.session()->findTrack(name) != nullptr; }

    test::Simulator sim;
};

TEST_F(TerminalHoldTest, AHeldCommandsCallsWaitUntilReleaseWhileTheOthersAnswerAtOnce)
{
    // WHEN CreateNewTracks is held and a call of it comes
    EXPECT_EQ(runTerminalCommand(sim.proTools, "hold CreateNewTracks"),
              "ptsim: CreateNewTracks calls wait from now on, until \"release\"");
    std::future<test::Answer> late = createLater("Late");

    // THEN "held" tells it waits, it has made nothing yet, and another command still answers
    EXPECT_EQ(runTerminalCommand(sim.proTools, "held"), "ptsim: 1 call waiting");
    EXPECT_FALSE(hasTrack("Late"));
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionName).ok());

    // WHEN it is released THEN the call is answered as it would have been, and the next is not held
    EXPECT_EQ(runTerminalCommand(sim.proTools, "release"), "ptsim: answered 1 call; calls are answered at once again");
    EXPECT_TRUE(late.get().ok());
    EXPECT_TRUE(hasTrack("Late"));
    EXPECT_TRUE(createLater("Prompt").get().ok());
    EXPECT_TRUE(hasTrack("Prompt"));
}

TEST_F(TerminalHoldTest, AHoldNeedsACommandOfTheSchemaAndOtherwiseHoldsNothing)
{
    for (const char* line : {"hold", "hold Dance", "hold CId_CreateNewTracks"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(runTerminalCommand(sim.proTools, line),
                  "ptsim: \"hold\" takes a PTSL command's name, as \"hold Import\"");
    }
    EXPECT_TRUE(createLater("Prompt").get().ok());
    EXPECT_EQ(runTerminalCommand(sim.proTools, "release"), "ptsim: answered 0 calls; calls are answered at once again");
}

TEST(TerminalCommands, WithoutASessionNothingCanBeSelected)
{
    ProTools proTools;
    EXPECT_EQ(runTerminalCommand(proTools, "select Kick"), "ptsim: no session is open");
    EXPECT_EQ(runTerminalCommand(proTools, "outputs"), "ptsim: no session is open");
    EXPECT_EQ(runTerminalCommand(proTools, "save"), "ptsim: no session is open, nothing to save");
    EXPECT_FALSE(saveOpenSession(proTools).failed);
}

} // namespace
} // namespace ptsim
