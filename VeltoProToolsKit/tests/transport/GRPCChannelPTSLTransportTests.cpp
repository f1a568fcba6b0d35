// The transport's own refusal, which needs no server: it carries its cause as a fault, so the
// client classifies it without reading the words.

#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

namespace {

using ptk::PTSLCommand;
using ptk::PTSLError;
using ptk::PTSLRequest;
using quenda::test::runTask;

TEST(GRPCChannelPTSLTransport, ACallTurnedAwayForTooManyWaitersSaysSoAsItsFault)
{
    // GIVEN a transport that lets no call wait for a connection, and no connection up
    sk::VirtualTime time;
    ptk::GRPCTransportSettings settings;
    settings.maxWaitingCalls = 0;
    ptk::GRPCChannelPTSLTransport transport("127.0.0.1", 1, settings, time);
    const PTSLRequest request{1, PTSLCommand::getSessionName, "", "", ptk::PTSLHeaderVersion::v2025_10};

    // WHEN a call and a stream are made THEN both are refused at once, with the fault
    std::optional<PTSLError> refused;
    try {
        runTask(transport.send(request));
    } catch (const PTSLError& error) {
        refused = error;
    }
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), PTSLError::Case::connectionFailed);
    EXPECT_EQ(refused->fault(), PTSLError::Fault::tooManyWaiters);

    ptk::PTSLResponseStream stream = transport.stream(request);
    try {
        runTask(stream.next());
        ADD_FAILURE() << "the stream was not refused";
    } catch (const PTSLError& error) {
        EXPECT_EQ(error, *refused);
        EXPECT_EQ(error.fault(), PTSLError::Fault::tooManyWaiters);
    }
}

} // namespace
