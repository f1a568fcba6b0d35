// The client meeting Pro Tools' refusals and restarts: header-version fallback, a forgotten
// connection, warnings that do not fail a command, and the refusals that do.
#include "ClientSimFixture.h"

#include <TestSupport/AudioProbe.h>

namespace ptk::simtest {
namespace {

using Faults = ClientOnEveryHost;

TEST_P(Faults, ARefusedHeaderVersionFallsBackToTheNextOne)
{
    // GIVEN a Pro Tools that refuses every 2025 header
    sim.proTools.faults().refuseHeaderVersion(2025);
    // WHEN the client connects THEN it registers with the next header version and keeps it
    sim.connect();
    const auto registrations = sim.callsOf(command::registerConnection);
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[0].header.version, 2025);
    EXPECT_EQ(registrations[1].header.version, 5);
    EXPECT_EQ(sim.client->headerVersion().major, 5);
    EXPECT_EQ(sim.proTools.connectionCount(), 1u);
    sim.openDemo();
    EXPECT_EQ(runTask(sim.client->sessionName()), "Demo");
    EXPECT_EQ(sim.callsOf(command::getSessionName).back().header.version, 5);
}

TEST_P(Faults, EveryHeaderRefusedFailsWithAVersionMismatch)
{
    for (int major : {2025, 5, 4}) {
        sim.proTools.faults().refuseHeaderVersion(major);
    }
    const auto failure = failureOf(sim.client->connect("Velto!", "Quenda 2"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::protocolVersionMismatch);
    EXPECT_NE(failure->text().find("is not supported by Pro Tools"), std::string::npos) << failure->text();
    EXPECT_TRUE(sim.client->sessionId().empty());
}

TEST_P(Faults, AfterARestartTheClientReregistersAndResendsOnce)
{
    sim.connect();
    sim.openDemo();
    const std::string firstConnection = sim.client->sessionId();
    // GIVEN Pro Tools restarted and forgot the connection
    sim.proTools.forgetConnections();
    const std::size_t from = sim.proTools.server().callCount();

    // WHEN a command is sent THEN it succeeds after one re-registration and one resend
    EXPECT_EQ(runTask(sim.client->trackList()).size(), 5u);
    EXPECT_EQ(sim.commandsFrom(from),
              (std::vector<int>{command::getTrackList, command::registerConnection, command::getTrackList}));
    EXPECT_NE(sim.client->sessionId(), firstConnection);
    EXPECT_EQ(sim.callsOf(command::getTrackList).back().header.sessionId, sim.client->sessionId());
    // AND the resent body is the body first sent
    const auto sends = sim.callsOf(command::getTrackList);
    EXPECT_EQ(sends[sends.size() - 2].body, sends.back().body);
}

// Warnings reach the caller without failing the import, and stay the last command's warnings.
TEST_P(Faults, ImportWarningsReachTheCallerAndStayTheLastCommandsWarnings)
{
    sim.connect();
    sim.openDemo();
    sim.proTools.faults().setDuplicateIdentifierWarnings(true);
    const std::filesystem::path wav = sim.folder.path() / "Again.wav";
    quenda::test::writeToneFile(wav, 220.0, 4800, 48000, 1);

    const std::vector<std::string> warnings =
        runTask(sim.client->importAudioFile({wav}, PTSLAudioOperation::copy, PTSLMediaDestination::newTrack,
                                            PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("has the same unique identifier"), std::string::npos) << warnings[0];
    EXPECT_TRUE(sim.simTrack("Again")); // the import happened
    EXPECT_EQ(sim.client->warningsOfLastCommand(), warnings);
    // AND the next command starts without them
    runTask(sim.client->sessionName());
    EXPECT_TRUE(sim.client->warningsOfLastCommand().empty());
}

struct Refusal {
    const char* name;
    std::function<void(ptsim::FaultSwitches&)> turnOn;
    PTSLError::Case kind;
    const char* textPart;
};

TEST_P(Faults, RefusalsFailTheCommandWithWhatProToolsSaid)
{
    const std::vector<Refusal> refusals = {
        {"no session", [](ptsim::FaultSwitches& f) { f.setNoOpenSession(true); }, PTSLError::Case::noOpenSession, ""},
        {"busy", [](ptsim::FaultSwitches& f) { f.setHostBusy(true, {command::getTrackList}); },
         PTSLError::Case::commandFailed, ""},
        {"no payload", [](ptsim::FaultSwitches& f) { f.setFailWithoutPayload(true, {command::getTrackList}); },
         PTSLError::Case::commandFailed, "with no error payload"},
    };
    sim.connect();
    sim.openDemo();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ptsim::FaultSwitches& faults = sim.proTools.faults();
        refusal.turnOn(faults);
        const auto failure = failureOf(sim.client->trackList());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), refusal.kind) << failure->text();
        EXPECT_NE(failure->text().find(refusal.textPart), std::string::npos) << failure->text();
        faults.setNoOpenSession(false);
        faults.setHostBusy(false);
        faults.setFailWithoutPayload(false);
        // AND the registration survives: the next command gets through on the same connection
        EXPECT_EQ(runTask(sim.client->trackList()).size(), 5u);
    }
    EXPECT_EQ(sim.callsOf(command::registerConnection).size(), 1u);
}

TEST_P(Faults, ADroppedCallFailsAsALostConnectionAndTheNextConnectReregisters)
{
    sim.connect();
    sim.openDemo();
    sim.proTools.faults().setDropCalls(true, {command::getSessionName});
    const auto failure = failureOf(sim.client->sessionName());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PTSLError::Case::connectionFailed);
    EXPECT_TRUE(sim.client->sessionId().empty());
    sim.proTools.faults().setDropCalls(false);
    sim.connect();
    EXPECT_EQ(sim.callsOf(command::registerConnection).size(), 2u);
    EXPECT_EQ(runTask(sim.client->sessionName()), "Demo");
}

TEST(ClientTimelineRolls, AHostThatWantsRollsGetsThemAfterOneRefusal)
{
    SimulatedHost sim(host2025_10);
    sim.proTools.faults().setRequireTimelineRolls(true);
    sim.connect();
    sim.openDemo();

    runTask(sim.client->setTimelineSelectionWithRolls("100", "200", "100", PTSLTimelineLocationType::samples));
    runTask(sim.client->setTimelineSelectionWithRolls("300", "400", "300", PTSLTimelineLocationType::samples));

    EXPECT_TRUE(sim.client->hostWantsTimelineRolls());
    std::vector<bool> withRolls;
    for (const ptsim::CallRecord& call : sim.callsOf(command::setTimelineSelection)) {
        withRolls.push_back(call.body.contains("pre_roll_start_time"));
    }
    // the first write without rolls is refused; every later one carries them
    EXPECT_EQ(withRolls, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(sim.proTools.session()->selection.in, 300);
    EXPECT_EQ(sim.proTools.session()->selection.out, 400);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Faults, ::testing::ValuesIn(everyHost), hostName);

} // namespace
} // namespace ptk::simtest
