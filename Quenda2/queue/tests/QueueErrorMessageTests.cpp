#include <Quenda2/session/QueueErrorMessage.h>

#include <Quenda2/model/CoreError.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ptk::PTSLError;
using quenda::CoreError;
using quenda::queueErrorMessage;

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
    for (const PTSLError& error : cases) {
        // WHEN the job's message is made from it / THEN it is the carried text, byte for byte
        EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(error)), error.text());
    }
}

TEST(QueueErrorMessage, NotConnectedSaysProToolsIsNotReachable)
{
    EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(PTSLError::notConnected())), "Pro Tools is not reachable");
}

TEST(QueueErrorMessage, OtherErrorsGiveTheirSentenceForTheUser)
{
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
