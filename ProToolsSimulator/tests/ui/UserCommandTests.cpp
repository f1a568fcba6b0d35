#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/commands/SessionLifecycle.h>
#include <ProToolsSimulator/simulator/ProTools.h>

namespace ptsim::test {
namespace {

using UserCommandTest = InterfaceTest;

// The event ids one PollEvents call of the test receives.
class EventStream {
public:
    explicit EventStream(Simulator& sim)
    {
        TestClient::setDeadline(context_);
        reader_ = sim.client.stub().SendGrpcStreamingRequest(&context_, sim.request(ptsl::CId_PollEvents, nullptr));
    }

    std::string next()
    {
        ptsl::Response response;
        if (!reader_->Read(&response)) {
            return {};
        }
        return Json::parse(response.response_body_json()).at("event").at("event_id").get<std::string>();
    }

private:
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReader<ptsl::Response>> reader_;
};

TEST_F(UserCommandTest, AMenuCommandChangesTheStatePtslSeesAndPublishesItsEvents)
{
    // GIVEN an open session, a client subscribed to its closing, and a menu command that closes it
    openSession("Live");
    sim.expectOk(ptsl::CId_SubscribeToEvents,
                 {{"events", {{{"event_id", eventId::sessionClosed}, {"event_data_json", "{}"}}}}});
    EventStream stream(sim);
    ASSERT_TRUE(sim.proTools.waitForEventStreams(1));
    const auto close = [](ProToolsInterface& pt) {
        pt.proTools().runUserCommand([](ProToolsState& state) { return closeSession(state, true); });
    };
    const auto sessionOpen = [](const ProToolsState& state) { return state.session.has_value(); };
    ASSERT_TRUE(ui->addMenuItem(MenuItem::command({"File", "Close Session"}, close, sessionOpen)));

    // WHEN it is pressed in the menu bar
    ASSERT_TRUE(ax::performAction(*menuItemAtPath({"File", "Close Session"}), ax::action::press));

    // THEN the subscriber hears of it, PTSL finds no session, and the windows are gone
    EXPECT_EQ(stream.next(), eventId::sessionClosed);
    EXPECT_EQ(sim.send(ptsl::CId_GetSessionName).errorType(), "PT_NoOpenedSession");
    EXPECT_FALSE(windowTitled("Edit: "));
    EXPECT_EQ(ax::boolAttribute(*menuItemAtPath({"File", "Close Session"}), "AXEnabled"), false);
}

TEST_F(UserCommandTest, ObserversHearOfEveryChangeUntilRemoved)
{
    // GIVEN an observer of the state
    int heard = 0;
    const std::size_t token = sim.proTools.addStateObserver([&] { ++heard; });

    // WHEN PTSL, the simulator's controls and a user command change it THEN it hears each
    openSession();
    createTrack("Kick");
    sim.proTools.editSession([](Session& session) { session.tracks.front().muted = true; });
    sim.proTools.runUserCommand([](ProToolsState&) { return std::vector<SessionEvent>{}; });
    EXPECT_EQ(heard, 4);

    // WHEN it is removed THEN it hears nothing more
    sim.proTools.removeStateObserver(token);
    createTrack("Snare");
    EXPECT_EQ(heard, 4);
}

} // namespace
} // namespace ptsim::test
