// The session-event stream of the client: the PollEvents subscription of hosts from 2025.6 on,
// the session-name poller of older hosts, and what stopping the consumer does to each.
#include "ClientSimFixture.h"

namespace ptk::simtest {
namespace {

using namespace std::chrono_literals;
using Event = ProToolsSessionEvent;

std::optional<Event> nextOf(ProToolsSessionEventStream& events)
{
    return runTask(events.next());
}

ptsim::NewSession newSession(const std::string& name, const std::filesystem::path& location)
{
    ptsim::NewSession wanted;
    wanted.name = name;
    wanted.location = location;
    return wanted;
}

class SubscribedEvents : public ClientOnEveryHost {};

TEST_P(SubscribedEvents, TheStreamTellsCreatedClosedAndOpenedAndStoppingCancelsTheCall)
{
    sim.connect();
    ProToolsSessionEventStream events = sim.client->sessionEvents();
    // GIVEN the subscription is live
    ASSERT_EQ(nextOf(events), Event::subscribed);
    ASSERT_TRUE(sim.proTools.waitForEventStreams(1));
    const Json subscription = sim.lastBody(command::subscribeToEvents);
    std::vector<std::string> ids;
    for (const Json& entry : subscription.at("events")) {
        ids.push_back(entry.at("event_id"));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"EId_SessionOpened", "EId_SessionCreated", "EId_SessionClosed"}));
    EXPECT_EQ(sim.callsOf(command::pollEvents).at(0).header.sessionId, sim.client->sessionId());

    // WHEN the user creates, closes and reopens a session THEN each arrives in order
    sim.proTools.createSession(newSession("Live", sim.sessionsFolder()));
    EXPECT_EQ(nextOf(events), Event::created);
    sim.proTools.closeSession(true);
    EXPECT_EQ(nextOf(events), Event::closed);
    sim.proTools.openSession(sim.sessionsFolder() / "Live" / "Live.ptx");
    EXPECT_EQ(nextOf(events), Event::opened);

    // WHEN the consumer stops THEN Pro Tools sees its PollEvents call cancelled
    events.stop();
    const std::shared_ptr<ptsim::StreamController> stream = sim.proTools.server().waitForStream(0);
    ASSERT_TRUE(stream);
    bool cancelled = false;
    for (int round = 0; round < 500 && !cancelled; ++round) {
        quenda::test::drainEvents();
        cancelled = stream->waitUntilCancelled(10ms);
    }
    EXPECT_TRUE(cancelled);
}

INSTANTIATE_TEST_SUITE_P(Hosts, SubscribedEvents, ::testing::Values(host2025_6, host2025_10), hostName);

TEST(LegacySessionEvents, AnOlderHostIsPolledAndASessionChangeGivesOneOpened)
{
    SimulatedHost sim(olderHost);
    sim.openDemo(); // session A
    ProToolsSessionEventStream events = sim.client->sessionEvents();
    ASSERT_EQ(nextOf(events), Event::subscribed);
    // GIVEN the poller read the first name and sleeps
    ASSERT_TRUE(sim.time.waitForPendingSleeps(1));
    EXPECT_EQ(sim.callsOf(command::getSessionName).size(), 1u);

    // WHEN the user moves to session B and the next poll runs
    sim.proTools.createSession(newSession("Other", sim.sessionsFolder()));
    sim.time.advance(2s);
    // THEN one opened arrives
    EXPECT_EQ(nextOf(events), Event::opened);
    // AND later polls of the same session say nothing: the next event is the close
    ASSERT_TRUE(sim.time.waitForPendingSleeps(1));
    sim.time.advance(2s);
    ASSERT_TRUE(sim.time.waitForPendingSleeps(1));
    sim.proTools.closeSession(false);
    sim.time.advance(2s);
    EXPECT_EQ(nextOf(events), Event::closed);
    EXPECT_EQ(sim.callsOf(command::getSessionName).size(), 4u);
    EXPECT_TRUE(sim.callsOf(command::subscribeToEvents).empty());
    EXPECT_TRUE(sim.callsOf(command::pollEvents).empty());

    // WHEN the consumer stops THEN polling ends
    events.stop();
    quenda::test::drainEvents();
    sim.time.advance(10s);
    EXPECT_EQ(sim.time.pendingSleepCount(), 0u);
    EXPECT_EQ(sim.callsOf(command::getSessionName).size(), 4u);
}

} // namespace
} // namespace ptk::simtest
