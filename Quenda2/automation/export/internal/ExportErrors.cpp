// How the export writes an error into its log lines, its records and the job's failure, and which
// errors mean that Pro Tools can no longer be reached.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace quenda {

namespace {

// Turns a caught exception into text in two forms, both found by rethrowing the stored exception
// and letting its type pick the handler. describeError gives the technical form, which the failure
// chain logs and searches for the words that allow a retry. bounceFailureSentence gives the full
// sentence for the user, and takes its cause from describeError when the error is not a PTSLError.
// The helpers strip nested wrapping from that cause and then look for a disk or folder problem in
// it. Nothing is kept between calls.
std::string_view caseName(ptk::PTSLError::Case kind)
{
    switch (kind) {
    case ptk::PTSLError::Case::connectionFailed:
        return "connectionFailed";
    case ptk::PTSLError::Case::timeout:
        return "timeout";
    case ptk::PTSLError::Case::commandFailed:
        return "commandFailed";
    case ptk::PTSLError::Case::protocolVersionMismatch:
        return "protocolVersionMismatch";
    case ptk::PTSLError::Case::noOpenSession:
        return "noOpenSession";
    case ptk::PTSLError::Case::notConnected:
        return "notConnected";
    }
    return "commandFailed";
}

// Compares exact characters, so the caller lowercases the text first and lists its words in lower
// case.
bool containsAny(const std::string& lowered, std::initializer_list<std::string_view> words)
{
    for (const std::string_view word : words) {
        if (lowered.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Pro Tools' words with the wrapping the connection layer puts round a failed call taken off:
// that wording is the import's, and its advice fits no bounce.
std::string proToolsWords(std::string text)
{
    constexpr std::string_view front = "Pro Tools could not complete the import: ";
    constexpr std::string_view back = ". Close any open Pro Tools dialog/window, then try again.";
    if (text.starts_with(front)) {
        text.erase(0, front.size());
        // The closing advice goes only when the opening was there too. Its leading full stop goes
        // with it, so "Pro Tools could not complete the import: Disk full. Close any open …"
        // leaves "Disk full".
        if (text.ends_with(back)) {
            text.erase(text.size() - back.size());
        }
    }
    // Tested after the outer wrapping is off, because this prefix may sit inside it; left in
    // place, it would be said twice once a write cause is found.
    constexpr std::string_view written = "The bounce could not be written: ";
    if (text.starts_with(written)) {
        text.erase(0, written.size());
    }
    // The caller ends the sentence with its own full stop. A text of nothing but dots and spaces
    // becomes empty, and the sentence then names no cause.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The cause of a failed write in the user's words, when the text names one.
std::optional<std::string> writeCause(const std::string& text)
{
    // The first group that matches wins: a text with both "disk full" and "permission denied" is
    // told as a full disk.
    const std::string lowered = sk::text::lowercased(text);
    if (containsAny(lowered, {"no space", "disk full", "disk is full", "enospc"})) {
        return "the disk is full";
    }
    if (containsAny(lowered, {"read-only", "read only", "permission denied", "cannot be created", "not writable"})) {
        return "the folder is read-only";
    }
    if (containsAny(lowered, {"no such file", "does not exist", "no longer exists"})) {
        return "the folder no longer exists";
    }
    return std::nullopt;
}

} // namespace

// The error must hold an exception, since rethrowing a null pointer is undefined; describeError
// alone accepts null.
std::string ProToolsExport::bounceFailureSentence(const std::exception_ptr& error, const std::string& file)
{
    const std::string quoted = "\u201c" + file + "\u201d";
    std::string cause;
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        switch (failure.kind()) {
        case ptk::PTSLError::Case::connectionFailed:
            cause = "the connection to Pro Tools broke off";
            break;
        case ptk::PTSLError::Case::timeout:
            cause = "Pro Tools did not answer in time";
            break;
        case ptk::PTSLError::Case::notConnected:
            cause = "Pro Tools is not connected";
            break;
        case ptk::PTSLError::Case::noOpenSession:
            cause = "no session is open in Pro Tools";
            break;
        // A failed command or a version mismatch has no fixed phrase here, so the error's own text
        // is the cause.
        default:
            cause = proToolsWords(failure.text());
            break;
        }
    } catch (...) {
        cause = proToolsWords(describeError(error));
    }
    // A write cause replaces the original words: "Disk full." for Mix.wav gives "The bounce of
    // “Mix.wav” could not be written: the disk is full."
    if (const std::optional<std::string> written = writeCause(cause)) {
        return "The bounce of " + quoted + " could not be written: " + *written + ".";
    }
    if (cause.empty()) {
        return "Pro Tools did not bounce " + quoted + ".";
    }
    return "Pro Tools did not bounce " + quoted + ": " + cause + ".";
}

std::string ProToolsExport::describeError(const std::exception_ptr& error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        // Pro Tools' own words stay whole inside the quotes: the fallbacks look for "mix source".
        if (failure.kind() == ptk::PTSLError::Case::notConnected) {
            return std::string(caseName(failure.kind()));
        }
        // A failed command reads commandFailed("…"), with the text unshortened.
        return std::string(caseName(failure.kind())) + "(\"" + failure.text() + "\")";
    } catch (const CoreError& failure) {
        // The specific types stand before std::exception because the first handler that fits is
        // taken.
        return failure.description();
    } catch (const sk::CancellationError&) {
        return "CancellationError()";
    } catch (const sk::UserFacingError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

// When this is true for the first error, bounceFailed waits to see whether Pro Tools has quit
// before it words the failure.
bool ProToolsExport::isConnectionLoss(const std::exception_ptr& error)
{
    return JobSessionGuard::isConnectionLoss(error);
}

} // namespace quenda
