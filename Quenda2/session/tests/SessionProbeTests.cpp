#include "SessionTestSupport.h"

#include <Quenda2/session/PTSLSessionProbe.h>

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ptk::PTSLError;
using quenda::PTSLSessionProbe;
using quenda::SessionReading;
using quenda::test::categoryLines;
using quenda::test::drainEvents;
using quenda::test::runTask;

using Calls = std::vector<std::string>;

const ptk::SessionInfo songA{"Song A", std::filesystem::path("/Sessions/A/Song A.ptx"), 48000, 24};
const ptk::SessionInfo songB{"Song B", std::filesystem::path("/Sessions/B/Song B.ptx"), 44100, 16};

// A caller of read() that runs beside the test, as the watch loop and the safety poll do.
sk::TaskHandle<SessionReading> startRead(PTSLSessionProbe& probe)
{
    return sk::TaskHandle<SessionReading>::start([&probe](std::stop_token) { return probe.read(); });
}

TEST(PTSLSessionProbe, ASecondReadConnectsOnlyAfterTheFirstDisconnectedAndEachGetsItsOwnReading)
{
    // GIVEN a probe whose first query is held inside sessionInfo
    ptk::FakePTSLClient client;
    PTSLSessionProbe probe(client);
    const auto firstHold = client.hold("sessionInfo");
    const auto first = startRead(probe);
    drainEvents();
    ASSERT_EQ(client.calls, (Calls{"connect", "sessionInfo"}));

    // WHEN a second read is asked for while the first is under way
    const auto secondHold = client.hold("sessionInfo");
    const auto second = startRead(probe);
    drainEvents();

    // THEN it sends nothing yet
    EXPECT_EQ(client.calls, (Calls{"connect", "sessionInfo"}));
    EXPECT_FALSE(first.isFinished());

    // WHEN the first query's answer arrives
    client.sessionInfoResult = songA;
    firstHold->open();
    EXPECT_EQ(runTask(first.value()), SessionReading::open(songA));
    drainEvents();

    // THEN the second connects only after the first disconnected, and waits in its own sessionInfo
    EXPECT_EQ(client.calls, (Calls{"connect", "sessionInfo", "disconnect", "connect", "sessionInfo"}));
    EXPECT_FALSE(second.isFinished());

    client.sessionInfoResult = songB;
    secondHold->open();
    EXPECT_EQ(runTask(second.value()), SessionReading::open(songB));
    EXPECT_EQ(client.calls, (Calls{"connect", "sessionInfo", "disconnect", "connect", "sessionInfo", "disconnect"}));
    EXPECT_EQ(client.registrations, (Calls{"Velto! / Quenda 2", "Velto! / Quenda 2"}));
}

TEST(PTSLSessionProbe, ACancelledCallersQueryStillRunsAndTheNextReadWaitsForIt)
{
    // GIVEN a caller whose query is held, then cancelled, and a second caller behind it
    ptk::FakePTSLClient client;
    PTSLSessionProbe probe(client);
    const auto hold = client.hold("connect");
    const auto cancelled = startRead(probe);
    drainEvents();
    cancelled.cancel();
    const auto later = startRead(probe);
    drainEvents();
    EXPECT_EQ(client.calls, (Calls{"connect"}));

    // WHEN Pro Tools answers
    hold->open();
    const SessionReading reading = runTask(later.value());

    // THEN the cancelled caller's query ran to its end before the later one began
    EXPECT_EQ(reading, SessionReading::open(client.sessionInfoResult));
    EXPECT_EQ(client.calls, (Calls{"connect", "sessionInfo", "disconnect", "connect", "sessionInfo", "disconnect"}));
}

TEST(PTSLSessionProbe, AQueryUnderWayEndsNormallyWhenTheProbeIsGone)
{
    // GIVEN a query held in connect
    ptk::FakePTSLClient client;
    auto probe = std::make_unique<PTSLSessionProbe>(client);
    const auto hold = client.hold("connect");
    const auto caller = startRead(*probe);
    drainEvents();

    // WHEN the probe is dropped before Pro Tools answers
    probe.reset();
    hold->open();

    // THEN the caller still gets the reading, and the client was disconnected
    EXPECT_EQ(runTask(caller.value()), SessionReading::open(client.sessionInfoResult));
    EXPECT_EQ(client.calls, (Calls{"connect", "sessionInfo", "disconnect"}));
}

TEST(PTSLSessionProbe, ACancelledProbesQueriesCallTheClientNoMore)
{
    // GIVEN a query held in connect, a second one queued behind it
    ptk::FakePTSLClient client;
    PTSLSessionProbe probe(client);
    const auto hold = client.hold("connect");
    const auto underWay = startRead(probe);
    drainEvents();
    const auto queued = startRead(probe);
    drainEvents();

    // WHEN the probe is cancelled (its client is about to go), then Pro Tools answers, then
    // another read is asked for
    probe.cancel();
    hold->open();

    // THEN every read ends with a reading and the client saw only the first connect
    EXPECT_EQ(runTask(underWay.value()), SessionReading::unreadable());
    EXPECT_EQ(runTask(queued.value()), SessionReading::unreadable());
    EXPECT_EQ(runTask(probe.read()), SessionReading::unreadable());
    EXPECT_EQ(runTask(probe.query()), SessionReading::unreadable());
    EXPECT_EQ(client.calls, (Calls{"connect"}));
}

TEST(PTSLSessionProbe, EveryOutcomeIsAReadingWithOneDisconnectAndItsLogLine)
{
    const struct {
        const char* name;
        const char* failing; // the client operation that fails; none: both succeed
        std::exception_ptr error;
        SessionReading reading;
        Calls calls;
        std::vector<std::string> lines;
    } cases[] = {
        {"success", nullptr, nullptr, SessionReading::open(songA), {"connect", "sessionInfo", "disconnect"}, {}},
        {"no Pro Tools",
         "connect",
         std::make_exception_ptr(PTSLError::connectionFailed("Could not reach Pro Tools.")),
         SessionReading::proToolsUnreachable(),
         {"connect", "disconnect"},
         {"debug session probe: proToolsUnreachable"}},
        {"not connected",
         "connect",
         std::make_exception_ptr(PTSLError::notConnected()),
         SessionReading::proToolsUnreachable(),
         {"connect", "disconnect"},
         {"debug session probe: proToolsUnreachable"}},
        {"no session",
         "sessionInfo",
         std::make_exception_ptr(PTSLError::noOpenSession("No session.")),
         SessionReading::noSession(),
         {"connect", "sessionInfo", "disconnect"},
         {"debug session probe: noSession"}},
        {"timeout",
         "sessionInfo",
         std::make_exception_ptr(PTSLError::timeout("Pro Tools took longer than 30 seconds to answer.")),
         SessionReading::unreadable(),
         {"connect", "sessionInfo", "disconnect"},
         {"notice session probe: Pro Tools did not answer \u2014 Pro Tools took longer than 30 seconds to answer."}},
        {"not a PTSL error",
         "sessionInfo",
         std::make_exception_ptr(std::runtime_error("socket closed")),
         SessionReading::unreadable(),
         {"connect", "sessionInfo", "disconnect"},
         {"notice session probe: Pro Tools did not answer \u2014 socket closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools in the case's state
        ptk::FakePTSLClient client;
        client.sessionInfoResult = songA;
        if (c.failing) {
            client.fail(c.failing, c.error);
        }
        PTSLSessionProbe probe(client);
        sk::log::ScopedCapture capture;

        // WHEN the session is read
        const SessionReading reading = runTask(probe.read());

        // THEN the case's reading, a disconnect whatever happened, and the case's log line
        EXPECT_EQ(reading, c.reading);
        EXPECT_EQ(client.calls, c.calls);
        EXPECT_EQ(categoryLines(capture.sink(), "ptsl"), c.lines);
    }
}

TEST(PTSLSessionProbe, ClassifiesEachErrorOfTheAttempt)
{
    const std::string noSessionSentence(PTSLError::noOpenSessionMessage);
    const struct {
        std::exception_ptr error;
        SessionReading reading;
    } cases[] = {
        {std::make_exception_ptr(PTSLError::connectionFailed("")), SessionReading::proToolsUnreachable()},
        {std::make_exception_ptr(PTSLError::connectionFailed("refused", PTSLError::Fault::deadlineExceeded)),
         SessionReading::proToolsUnreachable()},
        {std::make_exception_ptr(PTSLError::notConnected()), SessionReading::proToolsUnreachable()},
        {std::make_exception_ptr(PTSLError::noOpenSession("anything")), SessionReading::noSession()},
        {std::make_exception_ptr(PTSLError::commandFailed(noSessionSentence)), SessionReading::noSession()},
        {std::make_exception_ptr(PTSLError::commandFailed(noSessionSentence + " ")), SessionReading::unreadable()},
        {std::make_exception_ptr(PTSLError::commandFailed("Track not found.")), SessionReading::unreadable()},
        {std::make_exception_ptr(PTSLError::timeout(noSessionSentence)), SessionReading::unreadable()},
        {std::make_exception_ptr(PTSLError::protocolVersionMismatch("v5")), SessionReading::unreadable()},
        {std::make_exception_ptr(quenda::CoreError::invalidState(noSessionSentence)), SessionReading::unreadable()},
        {std::make_exception_ptr(ptk::SessionContentError()), SessionReading::unreadable()},
        {std::make_exception_ptr(7), SessionReading::unreadable()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(PTSLSessionProbe::readingForError(cases[i].error), cases[i].reading) << "case " << i;
    }
}

} // namespace
