// The text an export writes for an error, and which errors mean Pro Tools cannot be reached.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/session/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda {
namespace {

// The error is held as an exception_ptr so that errors of unrelated types fit in one list and
// still keep their own type when they are examined. The name only labels a failing row.
struct ErrorCase {
    std::string name;
    std::exception_ptr error;
    std::string text;
    bool connectionLoss;
};

// Text and connection flag are checked on the same error, since the two answers are independent:
// noOpenSession is a PTSLError like connectionFailed, yet it does not count as a lost connection.
TEST(ExportErrors, EachErrorIsWrittenAsItsTypeDescribesItAndOnlyLostConnectionsCountAsLost)
{
    // The texts are compared exactly. An empty message still gets its quotes, timeout(""), while
    // notConnected carries no message and so has no parentheses. A session name of nullopt is
    // written as "no session".
    const std::vector<ErrorCase> cases{
        {"refusal", std::make_exception_ptr(ptk::PTSLError::commandFailed("Unknown mix source 'Bus 9' (bus)")),
         "commandFailed(\"Unknown mix source 'Bus 9' (bus)\")", false},
        {"connection", std::make_exception_ptr(ptk::PTSLError::connectionFailed("Connection refused")),
         "connectionFailed(\"Connection refused\")", true},
        {"timeout", std::make_exception_ptr(ptk::PTSLError::timeout("")), "timeout(\"\")", true},
        {"not connected", std::make_exception_ptr(ptk::PTSLError::notConnected()), "notConnected", true},
        {"no session", std::make_exception_ptr(ptk::PTSLError::noOpenSession("none")), "noOpenSession(\"none\")",
         false},
        {"core", std::make_exception_ptr(CoreError::automationFailed("Bounce dialog: no window")),
         "Automation failed: Bounce dialog: no window", false},
        {"cancellation", std::make_exception_ptr(sk::CancellationError()), "CancellationError()", false},
        {"session changed", std::make_exception_ptr(SessionChangedDuringExport("Song", std::nullopt)),
         "The session in Pro Tools changed from \u201cSong\u201d to \u201cno session\u201d during the export.", false},
        {"file system", std::make_exception_ptr(std::runtime_error("Permission denied")), "Permission denied", false},
    };
    // EXPECT is used instead of ASSERT, so one wrong row does not hide the rows after it.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProToolsExport::describeError(c.error), c.text);
        EXPECT_EQ(ProToolsExport::isConnectionLoss(c.error), c.connectionLoss);
    }
}

} // namespace
} // namespace quenda
