/*
 * Checks that a transport without a connection fails sends and stream reads with notConnected, and
 * that a stop requested beforehand takes precedence.
 */
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <stop_token>

namespace {

using ptk::PTSLError;

const ptk::PTSLRequest request{1, ptk::PTSLCommand::getSessionName, "", "", ptk::PTSLHeaderVersion::v2025_10};

// Returns nullopt when nothing was thrown, so a missing error fails the comparison in the test.
// Exceptions of other types pass through.
template <class F> std::optional<PTSLError> errorOf(F&& body)
{
    try {
        body();
    } catch (const PTSLError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(UnavailablePTSLTransport, SendFailsWithNotConnected)
{
    ptk::UnavailablePTSLTransport transport;
    const auto error = errorOf([&] { quenda::test::runTask(transport.send(request)); });
    EXPECT_EQ(error, PTSLError::notConnected());
}

TEST(UnavailablePTSLTransport, ACallAlreadyStoppedFailsAsACancelledCall)
{
    ptk::UnavailablePTSLTransport transport;
    std::stop_source stopped;
    // Requested before send is called, so the call starts out stopped.
    stopped.request_stop();
    const auto error = errorOf([&] { quenda::test::runTask(transport.send(request, stopped.get_token())); });
    EXPECT_EQ(error, ptk::cancelledCallError());
    EXPECT_EQ(error->fault(), PTSLError::Fault::cancelled);
}

TEST(UnavailablePTSLTransport, TheStreamFailsWithNotConnectedAtItsFirstRead)
{
    ptk::UnavailablePTSLTransport transport;
    ptk::PTSLResponseStream stream = transport.stream(request);
    // stream() is called outside errorOf, so the error has to come from next(); one thrown by
    // stream() itself would fail the test.
    const auto error = errorOf([&] { quenda::test::runTask(stream.next()); });
    EXPECT_EQ(error, PTSLError::notConnected());
}

} // namespace
