#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <future>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

class FaultSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Faults").ok());
    }

    // A unary call answered on another thread, so that the test can act while it is held.
    std::future<std::pair<grpc::Status, ptsl::Response>> sendLater(int command, const Json& body = nullptr)
    {
        return std::async(std::launch::async, [this, request = sim.request(command, body)] {
            ptsl::Response response;
            const grpc::Status status = sim.client.send(request, response);
            return std::make_pair(status, response);
        });
    }

    Simulator sim;
};

TEST_F(FaultSwitchTest, ErrorPayloadSwitchesApplyToTheirCommandsUntilTurnedOff)
{
    struct Case {
        const char* name;
        std::function<void(FaultSwitches&, bool)> set;
        const char* type;
    };
    const std::vector<Case> cases = {
        {"no open session", [](FaultSwitches& f, bool on) { f.setNoOpenSession(on); }, "PT_NoOpenedSession"},
        {"host busy", [](FaultSwitches& f, bool on) { f.setHostBusy(on, {ptsl::CId_GetSessionName}); },
         "PT_HostIsBusy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN the switch is on THEN the command is refused with Pro Tools' error
        c.set(sim.proTools.faults(), true);
        const test::Answer refused = sim.send(ptsl::CId_GetSessionName);
        EXPECT_EQ(refused.status, ptsl::TStatus_Failed);
        EXPECT_EQ(refused.errorType(), c.type);
        // AND commands that need no session, or are not listed, still answer
        EXPECT_TRUE(sim.send(ptsl::CId_GetPTSLVersion).ok());
        // WHEN it is off THEN the command answers again
        c.set(sim.proTools.faults(), false);
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionName).value("session_name", ""), "Faults");
    }
}

TEST_F(FaultSwitchTest, AnUnavailableSessionPathRefusesOnlyGetSessionPath)
{
    // WHEN the session path is made unavailable THEN GetSessionPath is refused, the name still answers
    sim.proTools.faults().setSessionPathUnavailable(true);
    const test::Answer refused = sim.send(ptsl::CId_GetSessionPath);
    EXPECT_EQ(refused.status, ptsl::TStatus_Failed);
    EXPECT_EQ(refused.errorType(), "PT_UnknownError");
    EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionName).value("session_name", ""), "Faults");
    // WHEN it is available again THEN the path answers
    sim.proTools.faults().setSessionPathUnavailable(false);
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionPath).ok());
}

TEST_F(FaultSwitchTest, AFailedStatusCanComeWithoutAnyErrorPayload)
{
    sim.proTools.faults().setFailWithoutPayload(true, {ptsl::CId_GetTrackList});
    const test::Answer answer = sim.send(ptsl::CId_GetTrackList);
    EXPECT_EQ(answer.status, ptsl::TStatus_Failed);
    EXPECT_TRUE(answer.response.response_error_json().empty());
    EXPECT_TRUE(answer.response.response_body_json().empty());
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionName).ok());
}

TEST_F(FaultSwitchTest, DroppedCallsFailWithUnavailable)
{
    sim.proTools.faults().setDropCalls(true);
    ptsl::Response response;
    EXPECT_EQ(sim.client.send(sim.request(ptsl::CId_GetSessionName, nullptr), response).error_code(),
              grpc::StatusCode::UNAVAILABLE);
    sim.proTools.faults().setDropCalls(false);
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionName).ok());
}

TEST_F(FaultSwitchTest, AHeldReplyRunsItsCommandOnlyWhenReleased)
{
    // GIVEN replies to CreateNewTracks held
    sim.proTools.faults().setHoldReplies(true, {ptsl::CId_CreateNewTracks});
    auto answer = sendLater(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                                        {"track_name", "Late"},
                                                        {"track_format", "TF_Mono"},
                                                        {"track_type", "TType_Audio"},
                                                        {"track_timebase", "TTB_Samples"},
                                                        {"pagination_request", {{"limit", 0}, {"offset", 0}}},
                                                        {"insertion_point_position", "TIPoint_Last"}});
    ASSERT_TRUE(sim.proTools.waitForHeldReplies(1));
    // THEN the command has not run, while other commands still answer
    EXPECT_TRUE(sim.proTools.session()->tracks.empty());
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionName).ok());
    // WHEN it is released THEN it runs and the client gets its reply
    EXPECT_EQ(sim.proTools.releaseHeldReplies(), 1u);
    const auto [status, response] = answer.get();
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(test::toAnswer(response).body.at("created_track_names"), Json({"Late"}));
    EXPECT_NE(sim.proTools.session()->findTrack("Late"), nullptr);
}

TEST_F(FaultSwitchTest, StoppingTheListenerDropsAHeldCallAndARestartServesAgain)
{
    sim.proTools.faults().setHoldReplies(true);
    auto answer = sendLater(ptsl::CId_GetSessionName);
    ASSERT_TRUE(sim.proTools.waitForHeldReplies(1));
    // WHEN the listener stops mid-call THEN the client sees the call fail
    sim.proTools.server().stop();
    EXPECT_FALSE(answer.get().first.ok());
    sim.proTools.faults().setHoldReplies(false);
    EXPECT_EQ(sim.proTools.releaseHeldReplies(), 1u); // answers nobody
    // WHEN it listens again THEN the same connection is still known
    sim.proTools.server().restart();
    ptsl::Response response;
    ASSERT_TRUE(sim.client.send(sim.request(ptsl::CId_GetSessionName, nullptr), response, /*waitForReady=*/true).ok());
    EXPECT_TRUE(test::toAnswer(response).ok());
}

Json newTrack(const std::string& name)
{
    return {{"number_of_tracks", 1},
            {"track_name", name},
            {"track_format", "TF_Mono"},
            {"track_type", "TType_Audio"},
            {"track_timebase", "TTB_Samples"},
            {"pagination_request", {{"limit", 0}, {"offset", 0}}},
            {"insertion_point_position", "TIPoint_Last"}};
}

std::vector<std::string> trackNames(const Session& session, bool selectedOnly = false)
{
    std::vector<std::string> names;
    for (const auto& track : session.tracks) {
        if (!selectedOnly || track.selected) {
            names.push_back(track.name);
        }
    }
    return names;
}

TEST_F(FaultSwitchTest, TheNthCallOfACommandFailsOnceAndChangesNothing)
{
    // GIVEN the second CreateNewTracks from now set to fail
    sim.proTools.faults().failNthCall(ptsl::CId_CreateNewTracks, 2);
    // WHEN three are sent
    EXPECT_TRUE(sim.send(ptsl::CId_CreateNewTracks, newTrack("One")).ok());
    const test::Answer failed = sim.send(ptsl::CId_CreateNewTracks, newTrack("Two"));
    EXPECT_TRUE(sim.send(ptsl::CId_CreateNewTracks, newTrack("Three")).ok());
    // THEN only the second failed, with Pro Tools' error, and its track was never made
    EXPECT_EQ(failed.status, ptsl::TStatus_Failed);
    EXPECT_EQ(failed.errorType(), "PT_UnknownError");
    EXPECT_FALSE(failed.errorMessage().empty());
    EXPECT_EQ(trackNames(*sim.proTools.session()), std::vector<std::string>({"One", "Three"}));
    // AND other commands were not counted
    EXPECT_TRUE(sim.send(ptsl::CId_GetSessionName).ok());
}

TEST_F(FaultSwitchTest, ASetNthCallCanBeClearedOrMovedBeforeItComes)
{
    sim.proTools.faults().failNthCall(ptsl::CId_CreateNewTracks, 1);
    sim.proTools.faults().failNthCall(ptsl::CId_CreateNewTracks, 0);
    EXPECT_TRUE(sim.send(ptsl::CId_CreateNewTracks, newTrack("One")).ok());
    sim.proTools.faults().failNthCall(ptsl::CId_CreateNewTracks, 1);
    EXPECT_EQ(sim.send(ptsl::CId_CreateNewTracks, newTrack("Two")).errorType(), "PT_UnknownError");
    EXPECT_EQ(trackNames(*sim.proTools.session()), std::vector<std::string>({"One"}));
}

TEST_F(FaultSwitchTest, TheNthTrackListReadOrSoloChangeFailsOnceAndChangesNothing)
{
    ASSERT_TRUE(sim.send(ptsl::CId_CreateNewTracks, newTrack("Vox")).ok());
    const Json list = {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                       {"is_filter_list_additive", true},
                       {"pagination_request", {{"limit", 0}, {"offset", 0}}}};
    auto solo = [](bool enabled) { return Json{{"track_names", {"Vox"}}, {"enabled", enabled}}; };
    struct Case {
        const char* name;
        int command;
        std::vector<Json> bodies; // three calls in a row; the second fails
    };
    const std::vector<Case> cases = {
        {"GetTrackList", ptsl::CId_GetTrackList, {list, list, list}},
        {"SetTrackSoloState", ptsl::CId_SetTrackSoloState, {solo(true), solo(false), solo(true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the second call from now set to fail
        sim.proTools.faults().failNthCall(c.command, 2);
        // WHEN three are sent
        std::vector<test::Answer> answers;
        std::vector<bool> soloed;
        for (const Json& body : c.bodies) {
            answers.push_back(sim.send(c.command, body));
            soloed.push_back(sim.proTools.session()->findTrack("Vox")->soloed);
        }
        // THEN only the second failed, with Pro Tools' error
        EXPECT_TRUE(answers[0].ok());
        EXPECT_EQ(answers[1].errorType(), "PT_UnknownError");
        EXPECT_TRUE(answers[2].ok());
        // AND the others answered as usual: the one track listed, the failed solo change not made
        if (c.command == ptsl::CId_GetTrackList) {
            EXPECT_EQ(answers[2].body.at("track_list").size(), 1u);
        } else {
            EXPECT_EQ(soloed, std::vector<bool>({true, true, true}));
        }
    }
}

TEST_F(FaultSwitchTest, CallsNamingATrackFailWhileOthersAnswer)
{
    for (const char* name : {"A", "B", "C", "BB"}) {
        ASSERT_TRUE(sim.send(ptsl::CId_CreateNewTracks, newTrack(name)).ok());
    }
    sim.proTools.faults().failCallsNaming(ptsl::CId_SelectTracksByName, "B");
    struct Case {
        const char* why;
        Json body;
        bool fails;
        std::vector<std::string> selectedAfter;
    };
    const std::vector<Case> cases = {
        {"the track alone", {{"track_names", {"A"}}, {"selection_mode", "SM_Replace"}}, false, {"A"}},
        {"among others", {{"track_names", {"C", "B"}}, {"selection_mode", "SM_Replace"}}, true, {"A"}},
        {"in camel case", {{"trackNames", {"B"}}, {"selectionMode", "SM_Replace"}}, true, {"A"}},
        {"a name that only contains it", {{"track_names", {"BB"}}, {"selection_mode", "SM_Replace"}}, false, {"BB"}},
        {"another track", {{"track_names", {"C"}}, {"selection_mode", "SM_Add"}}, false, {"C", "BB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const test::Answer answer = sim.send(ptsl::CId_SelectTracksByName, c.body);
        EXPECT_EQ(answer.errorType(), c.fails ? "PT_UnknownError" : "") << test::describe(answer);
        EXPECT_EQ(trackNames(*sim.proTools.session(), true), c.selectedAfter);
    }
    // AND other commands naming the track still answer
    EXPECT_TRUE(sim.send(ptsl::CId_SetTrackMuteState, {{"track_names", {"B"}}, {"enabled", true}}).ok());
    // WHEN cleared THEN the track can be selected again
    sim.proTools.faults().failCallsNaming(ptsl::CId_SelectTracksByName, "");
    EXPECT_TRUE(
        sim.send(ptsl::CId_SelectTracksByName, {{"track_names", {"B"}}, {"selection_mode", "SM_Replace"}}).ok());
}

} // namespace
} // namespace ptsim
