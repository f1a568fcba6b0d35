#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <SystemKit/time/VirtualTime.h>

#include <functional>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Json;
using test::Simulator;

// What the session queries say: the open session's name, or the refusal's error type.
std::string sessionNameOrError(Simulator& sim)
{
    const test::Answer answer = sim.send(ptsl::CId_GetSessionName);
    return answer.ok() ? answer.body.value("session_name", "") : "!" + answer.errorType();
}

class LoadingTest : public ::testing::Test {
public: // the table of load starts below calls these
    void SetUp() override { sim.registerConnection(); }

    fs::path sessionFile(const std::string& name) const { return sim.sessionsFolder() / name / (name + ".ptx"); }

    // A session file on disk that Pro Tools does not hold open.
    fs::path savedSession(const std::string& name)
    {
        sim.proTools.createSession(test::newSession(name, sim.sessionsFolder()));
        sim.proTools.closeSession(true);
        return sessionFile(name);
    }

    test::Answer openThroughPTSL(const fs::path& file)
    {
        return sim.send(ptsl::CId_OpenSession, {{"session_path", file.string()}, {"behavior_options", Json::object()}});
    }

    Simulator sim;
};

// The ways a session comes to be loading: PTSL's OpenSession and CreateSession, and the user's
// own open (as with the document Pro Tools is launched with).
struct LoadStart {
    const char* name;
    const char* session;
    std::function<void(LoadingTest&, Simulator&)> begin;
};

TEST_F(LoadingTest, AHeldLoadReportsNoSessionUntilItIsReleased)
{
    savedSession("Opened");
    savedSession("ByUser");
    const std::vector<LoadStart> starts = {
        {"OpenSession", "Opened",
         [](LoadingTest& t, Simulator&) { ASSERT_TRUE(t.openThroughPTSL(t.sessionFile("Opened")).ok()); }},
        {"CreateSession", "Created",
         [](LoadingTest&, Simulator& sim) { ASSERT_TRUE(sim.createSession("Created").ok()); }},
        {"user's open", "ByUser",
         [](LoadingTest& t, Simulator& sim) { sim.proTools.openSession(t.sessionFile("ByUser")); }},
    };
    for (const LoadStart& start : starts) {
        SCOPED_TRACE(start.name);
        // GIVEN Pro Tools holds every load
        sim.proTools.closeSession(false);
        sim.proTools.holdLoading();
        // WHEN a session starts loading
        start.begin(*this, sim);
        // THEN Pro Tools has no session yet, and says which file it is loading
        EXPECT_EQ(sessionNameOrError(sim), "!PT_NoOpenedSession");
        EXPECT_EQ(sim.send(ptsl::CId_GetSessionPath).errorType(), "PT_NoOpenedSession");
        EXPECT_FALSE(sim.proTools.session().has_value());
        EXPECT_EQ(sim.proTools.loadingSessionFile(), sessionFile(start.session));
        // WHEN the test releases the load
        EXPECT_TRUE(sim.proTools.finishLoading());
        // THEN the session is open and reported
        EXPECT_EQ(sessionNameOrError(sim), start.session);
        EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionPath).at("session_path").value("path", ""),
                  sessionFile(start.session).string());
        EXPECT_FALSE(sim.proTools.loadingSessionFile().has_value());
        EXPECT_FALSE(sim.proTools.finishLoading());
    }
}

TEST_F(LoadingTest, ByDefaultASessionIsReportedAsSoonAsItIsOpened)
{
    // GIVEN the default loading
    // WHEN sessions are created and opened THEN each is reported at once
    ASSERT_TRUE(sim.createSession("AtOnce").ok());
    EXPECT_EQ(sessionNameOrError(sim), "AtOnce");
    EXPECT_FALSE(sim.proTools.loadingSessionFile().has_value());
    // AND after a held load, going back to loading at once works the same
    sim.proTools.holdLoading();
    sim.proTools.loadAtOnce();
    ASSERT_TRUE(openThroughPTSL(savedSession("Again")).ok());
    EXPECT_EQ(sessionNameOrError(sim), "Again");
}

TEST_F(LoadingTest, ADelayedLoadFinishesOnceItsTimeHasPassed)
{
    // GIVEN loads that take five seconds of virtual time
    sk::VirtualTime time;
    sim.proTools.loadAfter(time, 5s);
    // WHEN a session is opened
    ASSERT_TRUE(openThroughPTSL(savedSession("Slow")).ok());
    // THEN it is not reported before the five seconds
    time.pause(4900ms);
    EXPECT_EQ(sessionNameOrError(sim), "!PT_NoOpenedSession");
    EXPECT_EQ(sim.proTools.loadingSessionFile(), sessionFile("Slow"));
    // AND is reported from then on
    time.pause(100ms);
    EXPECT_EQ(sessionNameOrError(sim), "Slow");
    EXPECT_FALSE(sim.proTools.loadingSessionFile().has_value());
}

TEST_F(LoadingTest, TheOpenedEventWaitsForTheLoadAndANewerOpenReplacesTheLoad)
{
    // GIVEN a session open and a stream subscribed to the session events
    ASSERT_TRUE(sim.createSession("Before").ok());
    sim.expectOk(ptsl::CId_SubscribeToEvents, {{"events",
                                                {{{"event_id", "EId_SessionOpened"}, {"event_data_json", "{}"}},
                                                 {{"event_id", "EId_SessionClosed"}, {"event_data_json", "{}"}}}}});
    grpc::ClientContext context;
    test::TestClient::setDeadline(context);
    auto reader = sim.client.stub().SendGrpcStreamingRequest(&context, sim.request(ptsl::CId_PollEvents, nullptr));
    ASSERT_TRUE(sim.proTools.waitForEventStreams(1));
    const auto nextEvent = [&] {
        ptsl::Response response;
        if (!reader->Read(&response)) {
            return std::string();
        }
        const Json event = Json::parse(response.response_body_json()).at("event");
        return event.at("event_id").get<std::string>() + " "
               + Json::parse(event.at("event_data_json").get<std::string>()).value("session_name", "");
    };
    // (saving Other closes Before; Before2 is open when the hold starts)
    const fs::path other = savedSession("Other");
    ASSERT_TRUE(sim.createSession("Before2").ok());
    sim.proTools.holdLoading();

    // WHEN Other starts loading, and before it has, Before is opened instead
    ASSERT_TRUE(openThroughPTSL(other).ok());
    ASSERT_TRUE(openThroughPTSL(sessionFile("Before")).ok());
    EXPECT_EQ(sim.proTools.loadingSessionFile(), sessionFile("Before"));
    EXPECT_TRUE(sim.proTools.finishLoading());

    // THEN the stream tells of each close at once and of the one load that finished, never of
    // Other's opening
    for (const char* expected : {"EId_SessionClosed Before", "EId_SessionClosed Other", "EId_SessionClosed Before2",
                                 "EId_SessionOpened Before"}) {
        EXPECT_EQ(nextEvent(), expected);
    }
    EXPECT_EQ(sessionNameOrError(sim), "Before");
    context.TryCancel();
}

} // namespace
} // namespace ptsim
