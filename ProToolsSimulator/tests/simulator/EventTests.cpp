#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

Json subscription(std::vector<std::string> ids)
{
    Json events = Json::array();
    for (const std::string& id : ids) {
        events.push_back({{"event_id", id}, {"event_data_json", "{}"}});
    }
    return {{"events", events}};
}

const std::vector<std::string> sessionEvents = {"EId_SessionOpened", "EId_SessionCreated", "EId_SessionClosed"};

// One open PollEvents call of the test, read message by message.
class EventStreamReader {
public:
    EventStreamReader(Simulator& sim)
    {
        test::TestClient::setDeadline(context_);
        reader_ = sim.client.stub().SendGrpcStreamingRequest(&context_, sim.request(ptsl::CId_PollEvents, nullptr));
    }

    // The next event's id; empty when the stream ended; "!" and the error type for a refusal.
    std::string next()
    {
        ptsl::Response response;
        if (!reader_->Read(&response)) {
            return {};
        }
        last = response;
        if (!response.response_error_json().empty()) {
            return "!" + test::toAnswer(response).errorType();
        }
        return Json::parse(response.response_body_json()).at("event").at("event_id").get<std::string>();
    }

    grpc::Status finish() { return reader_->Finish(); }

    ptsl::Response last;

private:
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReader<ptsl::Response>> reader_;
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { sim.registerConnection(); }

    std::string sessionFile(const std::string& name) const
    {
        return (sim.sessionsFolder() / name / (name + ".ptx")).string();
    }

    Simulator sim;
};

TEST_F(EventTest, ASubscribedStreamReceivesCreatedClosedAndOpenedAsTheyHappen)
{
    sim.expectOk(ptsl::CId_SubscribeToEvents, subscription(sessionEvents));
    EventStreamReader stream(sim);
    ASSERT_TRUE(sim.proTools.waitForEventStreams(1));

    ASSERT_TRUE(sim.createSession("Live").ok());
    EXPECT_EQ(stream.next(), "EId_SessionCreated");
    EXPECT_EQ(stream.last.header().status(), ptsl::TStatus_InProgress);
    const Json data =
        Json::parse(Json::parse(stream.last.response_body_json())["event"]["event_data_json"].get<std::string>());
    EXPECT_EQ(data.at("session_name"), "Live");

    sim.expectOk(ptsl::CId_CloseSession, {{"save_on_close", true}});
    EXPECT_EQ(stream.next(), "EId_SessionClosed");
    sim.expectOk(ptsl::CId_OpenSession, {{"session_path", sessionFile("Live")}, {"behavior_options", Json::object()}});
    EXPECT_EQ(stream.next(), "EId_SessionOpened");
    // AND opening another session closes this one first
    sim.proTools.createSession(test::newSession("Other", sim.sessionsFolder()));
    EXPECT_EQ(stream.next(), "EId_SessionClosed");
    EXPECT_EQ(stream.next(), "EId_SessionCreated");

    // WHEN Pro Tools forgets its connections (a restart) THEN the stream ends as a lost connection
    sim.proTools.forgetConnections();
    EXPECT_EQ(stream.next(), "");
    EXPECT_EQ(stream.finish().error_code(), grpc::StatusCode::UNAVAILABLE);
}

TEST_F(EventTest, EachConnectionHearsOnlyWhatItSubscribedTo)
{
    // GIVEN connection A subscribed to every session event, B only to creations
    const std::string a = sim.connectionId;
    sim.expectOk(ptsl::CId_SubscribeToEvents, subscription(sessionEvents));
    EventStreamReader streamA(sim);
    const std::string b = sim.registerConnection();
    sim.expectOk(ptsl::CId_SubscribeToEvents, subscription({"EId_SessionCreated"}));
    EventStreamReader streamB(sim);
    ASSERT_TRUE(sim.proTools.waitForEventStreams(2));

    // WHEN a session is created, closed and another created
    sim.proTools.createSession(test::newSession("One", sim.sessionsFolder()));
    sim.proTools.closeSession(false);
    sim.proTools.createSession(test::newSession("Two", sim.sessionsFolder()));

    // THEN A hears all three and B the two creations
    for (const char* expected : {"EId_SessionCreated", "EId_SessionClosed", "EId_SessionCreated"}) {
        EXPECT_EQ(streamA.next(), expected);
    }
    EXPECT_EQ(streamB.next(), "EId_SessionCreated");
    EXPECT_EQ(streamB.next(), "EId_SessionCreated");
}

TEST_F(EventTest, SubscribingAgainReportsEventsAlreadySubscribed)
{
    sim.expectOk(ptsl::CId_SubscribeToEvents, subscription({"EId_SessionOpened"}));
    // WHEN every event asked for is already subscribed THEN the command fails saying so for each
    const test::Answer again = sim.send(ptsl::CId_SubscribeToEvents, subscription({"EId_SessionOpened"}));
    EXPECT_EQ(again.status, ptsl::TStatus_Failed);
    ASSERT_EQ(again.errors.size(), 2u);
    EXPECT_NE(again.errors[0].value("command_error_message", "").find("already subscribed"), std::string::npos);
    EXPECT_NE(again.errors[1].value("command_error_message", "").find("No events were successfully subscribed"),
              std::string::npos);
    // WHEN some are new THEN it completes, with the others as warnings
    const test::Answer mixed =
        sim.send(ptsl::CId_SubscribeToEvents, subscription({"EId_SessionOpened", "EId_SessionClosed"}));
    EXPECT_EQ(mixed.status, ptsl::TStatus_Completed);
    ASSERT_EQ(mixed.errors.size(), 1u);
    EXPECT_EQ(mixed.errors[0].at("is_warning"), true);
    // AND an unknown event alone subscribes nothing
    EXPECT_EQ(sim.send(ptsl::CId_SubscribeToEvents, subscription({"EId_TrackAdded"})).status, ptsl::TStatus_Failed);
}

TEST_F(EventTest, PublishedEventsThatAreNeverRaisedAreRefusedOneByOneByTheirSchemaNames)
{
    // WHEN a session event is subscribed with two published events the simulator never raises,
    // one named and one by number, and an entry without an event id
    const Json body = {{"events",
                        {{{"event_id", "EId_SessionClosed"}},
                         {{"event_id", "EId_MenuItemSelected"}},
                         {{"event_id", 7}},
                         {{"event_data_json", "{}"}}}}};
    const test::Answer answer = sim.send(ptsl::CId_SubscribeToEvents, body);
    // THEN it completes, with a warning naming each of the others
    EXPECT_EQ(answer.status, ptsl::TStatus_Completed);
    std::vector<std::string> warnings;
    for (const Json& error : answer.errors) {
        EXPECT_EQ(error.at("is_warning"), true);
        warnings.push_back(error.value("command_error_message", ""));
    }
    EXPECT_EQ(warnings, std::vector<std::string>({"Unknown event id 'EId_MenuItemSelected'",
                                                  "Unknown event id 'EId_TrackSoloStateChanged'",
                                                  "Unknown event id 'EId_Unknown'"}));
    // AND such an event alone subscribes nothing
    const test::Answer alone = sim.send(ptsl::CId_SubscribeToEvents, {{"events", {{{"event_id", 9}}}}});
    EXPECT_EQ(alone.status, ptsl::TStatus_Failed);
    ASSERT_EQ(alone.errors.size(), 2u);
    EXPECT_EQ(alone.errors[0].value("command_error_message", ""), "Unknown event id 'EId_BatchJobStatusChanged'");
}

TEST(LegacyEventTest, AnOlderHostHasNoEventsAndIsWatchedThroughTheSessionName)
{
    Simulator sim(test::olderHost);
    sim.registerConnection();
    EXPECT_EQ(sim.send(ptsl::CId_SubscribeToEvents, subscription(sessionEvents)).errorType(), "PT_UnsupportedCommand");
    EventStreamReader stream(sim);
    EXPECT_EQ(stream.next(), "!PT_UnsupportedCommand");
    EXPECT_EQ(stream.next(), "");
    EXPECT_TRUE(stream.finish().ok());
    EXPECT_EQ(sim.send(ptsl::CId_GetSessionName).errorType(), "PT_NoOpenedSession");
    sim.proTools.createSession(test::newSession("Polled", sim.sessionsFolder()));
    EXPECT_EQ(sim.expectOk(ptsl::CId_GetSessionName).at("session_name"), "Polled");
}

} // namespace
} // namespace ptsim
