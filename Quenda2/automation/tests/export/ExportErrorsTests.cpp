// The text an export writes for an error, and which errors mean Pro Tools cannot be reached.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda {
namespace {

struct ErrorCase {
    std::string name;
    // Held as an exception pointer so that one table can carry unrelated error types without
    // losing the type that decides the text.
    std::exception_ptr error;
    std::string text;
    // True for a failed connection, a timeout and a missing connection. A missing session is false
    // although it is the same error type, because Pro Tools can still be reached.
    bool connectionLoss;
};

TEST(ExportErrors, EachErrorIsWrittenAsItsTypeDescribesItAndOnlyLostConnectionsCountAsLost)
{
    // A PTSL error is written as its kind with the message in quotes, which stay even when the
    // message is empty, as in timeout(""). The kind without a message has no brackets. The other
    // errors give their own sentence, and a session that is no longer there reads "no session".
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
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProToolsExport::describeError(c.error), c.text);
        EXPECT_EQ(ProToolsExport::isConnectionLoss(c.error), c.connectionLoss);
    }
}

TEST(ExportErrors, AFailedBounceIsToldInWordsNamingTheFileAndTheCause)
{
    using ptk::PTSLError;
    // The name alone, without its folder. The first case's message holds the full path, yet the
    // sentence must show only this name.
    const std::string file = "Full Mix.wav";
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string sentence;
    };
    // Causes that lie with the disk or folder read "could not be written", the rest "did not
    // bounce". A refusal that already ends in a full stop must not get a second one, and an empty
    // message drops the colon as well, leaving no dangling end.
    const std::vector<Case> cases{
        {"read-only folder, in the import's wrapping",
         std::make_exception_ptr(PTSLError::commandFailed(
             "Pro Tools could not complete the import: The bounce could not be written: cannot write "
             "/S/Bounced Files/Full Mix.wav: the file cannot be created. Close any open Pro Tools dialog/window, then "
             "try again.")),
         "The bounce of \u201cFull Mix.wav\u201d could not be written: the folder is read-only."},
        {"full disk", std::make_exception_ptr(PTSLError::commandFailed("No space left on device")),
         "The bounce of \u201cFull Mix.wav\u201d could not be written: the disk is full."},
        {"folder deleted", std::make_exception_ptr(PTSLError::commandFailed("No such file or directory")),
         "The bounce of \u201cFull Mix.wav\u201d could not be written: the folder no longer exists."},
        {"cancelled call", std::make_exception_ptr(PTSLError::connectionFailed("CANCELLED")),
         "Pro Tools did not bounce \u201cFull Mix.wav\u201d: the connection to Pro Tools broke off."},
        {"Pro Tools' own refusal", std::make_exception_ptr(PTSLError::commandFailed("Unknown mix source 'Bus 9'.")),
         "Pro Tools did not bounce \u201cFull Mix.wav\u201d: Unknown mix source 'Bus 9'."},
        {"no words", std::make_exception_ptr(PTSLError::commandFailed("")),
         "Pro Tools did not bounce \u201cFull Mix.wav\u201d."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sentence = ProToolsExport::bounceFailureSentence(c.error, file);
        // Unlike describeError, which writes the error's kind into its text, this wording is meant
        // for reading as a plain sentence.
        EXPECT_EQ(sentence, c.sentence);
        // These two checks look redundant after the comparison, but they also guard the table: an
        // expected sentence edited to let the import's wrapping or the error's kind through would
        // still fail here. They work only while the file name contains neither word.
        EXPECT_EQ(sentence.find("import"), std::string::npos);
        EXPECT_EQ(sentence.find("commandFailed"), std::string::npos);
    }
}

} // namespace
} // namespace quenda
