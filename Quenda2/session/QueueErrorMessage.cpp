#include <Quenda2/session/QueueErrorMessage.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/errors/UserFacingError.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <string_view>

namespace quenda {

namespace {

// The transport's own words ("CANCELLED", "Socket closed", "tooManyWaiters: 8 calls…") are for
// the log; a text already written as a sentence for the user starts with a capital and ends with
// its stop.
bool isSentence(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    const bool capital = text.front() >= 'A' && text.front() <= 'Z';
    const bool stop = text.back() == '.' || text.back() == '!' || text.back() == '?';
    bool lowercase = false;
    for (const char c : text) {
        lowercase = lowercase || (c >= 'a' && c <= 'z');
    }
    return capital && stop && lowercase;
}

std::string connectionFailureSentence(const ptk::PTSLError& failure)
{
    using Fault = ptk::PTSLError::Fault;
    switch (failure.fault()) {
    case Fault::cancelled:
        return "The connection to Pro Tools was closed before Pro Tools answered.";
    case Fault::tooManyWaiters:
        return "Too many requests were already waiting for Pro Tools. Try again in a moment.";
    case Fault::deadlineExceeded:
        return isSentence(failure.text()) ? failure.text() : "Pro Tools did not answer in time.";
    case Fault::unspecified:
        break;
    }
    return isSentence(failure.text()) ? failure.text() : "The connection to Pro Tools failed.";
}

} // namespace

std::string queueErrorMessage(std::exception_ptr error)
{
    if (!error) {
        return sk::describe(error);
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        switch (failure.kind()) {
        case ptk::PTSLError::Case::notConnected:
            return std::string(ptk::PTSLError::notConnectedMessage);
        case ptk::PTSLError::Case::connectionFailed:
            return connectionFailureSentence(failure);
        default:
            // The four other cases carry Pro Tools' (or the client's) sentence: shown unchanged.
            return failure.text();
        }
    } catch (const sk::UserFacingError& failure) {
        // A CoreError's message is its text alone; the case prefix is for logs only.
        return failure.message();
    } catch (...) {
        return sk::describe(std::current_exception());
    }
}

} // namespace quenda
