/*
 * Feeds queueErrorMessage one error at a time, wrapped in an exception_ptr as a failed job would
 * hand it over, and compares the sentence that comes back. The tests split the errors by how their
 * words are treated: text that passes through untouched, a fixed sentence for a missing
 * connection, transport wording that is replaced, and errors of other types. Nothing is shared
 * between the tests, so they can run in any order.
 */
#include <Quenda2/session/QueueErrorMessage.h>

#include <Quenda2/model/CoreError.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ptk::PTSLError;
using quenda::CoreError;
using quenda::queueErrorMessage;

// The leading spaces, the trailing newline and the empty text are there to catch any trimming or
// fallback. An empty commandFailed stays empty, while an empty connectionFailed gets a stock
// sentence in the transport test below.
TEST(QueueErrorMessage, APTSLErrorThatCarriesATextGivesThatTextUnchanged)
{
    // GIVEN each PTSL error case that carries a text
    const PTSLError cases[] = {
        PTSLError::connectionFailed("Could not connect to Pro Tools.", PTSLError::Fault::deadlineExceeded),
        PTSLError::timeout("Pro Tools took too long to answer."),
        PTSLError::commandFailed("  The track “Kick” could not be renamed.\n"),
        PTSLError::protocolVersionMismatch("Pro Tools 2022.12 or later is needed."),
        PTSLError::noOpenSession(std::string(PTSLError::noOpenSessionMessage)),
        PTSLError::commandFailed(""),
    };
    // The expected value is read from the error itself, so a new text-carrying case needs only a
    // new row.
    for (const PTSLError& error : cases) {
        // WHEN the job's message is made from it / THEN it is the carried text, byte for byte
        EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(error)), error.text());
    }
}

TEST(QueueErrorMessage, NotConnectedSaysProToolsIsNotReachable)
{
    EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(PTSLError::notConnected())), "Pro Tools is not reachable.");
}

// The fault is weighed before the words: a cancelled call gives the same message even when its
// text is a full sentence. A deadline fault replaces only the bare status words; the first test
// keeps a written sentence with that same fault. Without a fault, the rows replaced here have no
// closing full stop, and the one that is kept ends in one.
TEST(QueueErrorMessage, AConnectionFailureInTheTransportsOwnWordsReadsAsASentence)
{
    using Fault = PTSLError::Fault;
    const struct {
        const char* name;
        PTSLError error;
        const char* message;
    } cases[] = {
        {"a cancelled call", PTSLError::connectionFailed("CANCELLED", Fault::cancelled),
         "The connection to Pro Tools was closed before Pro Tools answered."},
        {"a cancelled call whatever its words", PTSLError::connectionFailed("Call was cancelled by the client.", Fault::cancelled),
         "The connection to Pro Tools was closed before Pro Tools answered."},
        {"too many waiting calls",
         PTSLError::connectionFailed("tooManyWaiters: 8 calls are already waiting for a connection to localhost:31416",
                                     Fault::tooManyWaiters),
         "Too many requests were already waiting for Pro Tools. Try again in a moment."},
        {"a bare deadline", PTSLError::connectionFailed("Deadline Exceeded", Fault::deadlineExceeded),
         "Pro Tools did not answer in time."},
        {"a bare status word", PTSLError::connectionFailed("UNAVAILABLE"), "The connection to Pro Tools failed."},
        {"a status number", PTSLError::connectionFailed("gRPC status unavailable (14)"),
         "The connection to Pro Tools failed."},
        {"the transport's phrase", PTSLError::connectionFailed("Socket closed"), "The connection to Pro Tools failed."},
        {"no words at all", PTSLError::connectionFailed(""), "The connection to Pro Tools failed."},
        {"a sentence of its own", PTSLError::connectionFailed("Could not connect to localhost:31416 within 5 s."),
         "Could not connect to localhost:31416 within 5 s."},
    };
    // The row's name is streamed into the failure because several rows expect the same message.
    for (const auto& c : cases) {
        EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(c.error)), c.message) << c.name;
    }
}

// The rows go from the known error types to a plain std::exception, which gives its what(), and
// last to a thrown int. The int matches no exception class, so only a catch-all handler can turn
// it into words.
TEST(QueueErrorMessage, OtherErrorsGiveTheirSentenceForTheUser)
{
    // Holding exception_ptr lets one table mix errors that have no common base, such as the int.
    const struct {
        std::exception_ptr error;
        const char* message;
    } cases[] = {
        // A CoreError shows its text alone, whatever its case: no "Invalid state: " in front.
        {std::make_exception_ptr(CoreError::invalidState("The session changed during the export.")),
         "The session changed during the export."},
        {std::make_exception_ptr(CoreError::automationFailed("Pro Tools did not open the Import dialog.")),
         "Pro Tools did not open the Import dialog."},
        {std::make_exception_ptr(CoreError::notImplemented("stems")), "stems"},
        {std::make_exception_ptr(ptk::SessionContentError()),
         "The session refers to AAF media, which is not supported."},
        {std::make_exception_ptr(std::runtime_error("Disk full")), "Disk full"},
        {std::make_exception_ptr(42), "an unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(queueErrorMessage(c.error), c.message);
    }
}

} // namespace
