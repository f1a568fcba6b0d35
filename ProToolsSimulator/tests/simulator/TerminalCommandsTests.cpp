#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/terminal/TerminalCommands.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ptsim {
namespace {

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

TEST_F(TerminalCommandsTest, OtherLinesAreAnsweredWithTheWayToHelp)
{
    EXPECT_EQ(runTerminalCommand(proTools, "dance"), "ptsim: unknown command \"dance\" (try \"help\")");
    EXPECT_NE(runTerminalCommand(proTools, "help").find("select NAME, NAME..."), std::string::npos);
}

TEST(TerminalCommands, WithoutASessionNothingCanBeSelected)
{
    ProTools proTools;
    EXPECT_EQ(runTerminalCommand(proTools, "select Kick"), "ptsim: no session is open");
    EXPECT_EQ(runTerminalCommand(proTools, "outputs"), "ptsim: no session is open");
}

} // namespace
} // namespace ptsim
