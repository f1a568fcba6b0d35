/*
 * Checks the message a cancellation error carries, and walks a table of token states to show that
 * the cancellation check throws just when a stop was requested.
 */
#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cancellation, ErrorReadsAsTheCancelledSentence)
{
    const sk::CancellationError error;
    // Calling what() through the base reference covers handlers that catch only std::exception.
    const std::exception& asStd = error;
    EXPECT_EQ(std::string(asStd.what()), "The operation was cancelled.");
}

TEST(Cancellation, ThrowIfCancelledThrowsOnlyOnceStopIsRequested)
{
    struct Case {
        const char* name;
        bool hasSource;
        bool requestStop;
        bool throws;
    };
    const Case cases[] = {
        {"default token", false, false, false},
        {"live source", true, false, false},
        {"stop requested", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a token in the case's state
        std::stop_source source;
        if (c.requestStop) {
            source.request_stop();
        }
        // A default-constructed token has no stop state, so stop can never be requested on it; the
        // first row shows that such a token passes the check like a live, unstopped one.
        const std::stop_token token = c.hasSource ? source.get_token() : std::stop_token();
        // WHEN checked / THEN it throws CancellationError exactly when stop was requested
        if (c.throws) {
            EXPECT_THROW(sk::throwIfCancelled(token), sk::CancellationError);
        } else {
            EXPECT_NO_THROW(sk::throwIfCancelled(token));
        }
    }
}

} // namespace
