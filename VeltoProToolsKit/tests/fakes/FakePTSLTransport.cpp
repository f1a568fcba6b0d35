/*
 * Answers PTSL calls from a script kept per command and logs what was sent, so client code can be
 * tested without a running service. A call to send() logs its request, takes the next scripted
 * answer or the default, waits for the answer's gate if it has one, then returns a reply or
 * throws. A call to stream() logs its request too, but consults no script: the test feeds the
 * channel through a Stream handle. The waitFor functions spin the Qt event loop, which lets
 * coroutines on the main thread progress while the test blocks.
 */
#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/coding/Codec.h>
#include <SystemKit/concurrency/Cancellation.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace ptk {
namespace {

// Tests the condition before the clock, so a condition that already holds succeeds even with a
// watchdog of zero, and one met by the last batch of events still counts.
template <class Done> bool runLoopUntil(Done done, std::chrono::milliseconds watchdog)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the blocking wait below when nothing else happens, so the watchdog can end it.
    QTimer wake;
    wake.start(watchdog);
    while (!done()) {
        if (elapsed.elapsed() >= watchdog.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Text that isn't JSON gives the same absent body as empty text, so a malformed request is still
// logged; its raw text stays in the logged request.
std::optional<sk::coding::Value> readBody(const std::string& bodyJSON)
{
    if (bodyJSON.empty()) {
        return std::nullopt;
    }
    try {
        return sk::coding::readJson(bodyJSON);
    } catch (const sk::coding::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

// Shared by every copy of a Stream handle. The copy in streams_ keeps the producer alive even when
// the test drops its own.
struct FakePTSLTransport::Stream::State {
    PTSLRequest request;
    sk::AsyncChannel<PTSLResponse>::Producer producer;
    // Tells an end made by the test from a consumer that stopped reading; isCancelled() reports
    // only the latter.
    bool endedByTest = false;
};

PTSLResponse FakePTSLTransport::ok(std::string bodyJSON, std::optional<PTSLVersion> hostVersion)
{
    return {std::move(bodyJSON), std::nullopt, PTSLTaskStatus::completed, hostVersion};
}

PTSLResponse FakePTSLTransport::registered(const std::string& connectionId, std::optional<PTSLVersion> hostVersion)
{
    sk::coding::Object body;
    body.set("session_id", connectionId);
    return ok(sk::coding::writeJson(sk::coding::Value(std::move(body))), hostVersion);
}

PTSLResponse FakePTSLTransport::refused(std::string errorJSON, PTSLTaskStatus status)
{
    return {"{}", std::move(errorJSON), status, std::nullopt};
}

std::string FakePTSLTransport::errorPayload(std::optional<std::string> type, std::optional<std::string> message,
                                            std::optional<bool> isWarning)
{
    sk::coding::Object entry;
    if (type) {
        entry.set("command_error_type", *type);
    }
    if (message) {
        entry.set("command_error_message", *message);
    }
    if (isWarning) {
        entry.set("is_warning", *isWarning);
    }
    sk::coding::Object payload;
    // The list has one entry even when all three arguments are absent, which gives
    // {"errors":[{}]}.
    payload.set("errors", sk::coding::Array{sk::coding::Value(std::move(entry))});
    return sk::coding::writeJson(sk::coding::Value(std::move(payload)));
}

void FakePTSLTransport::reply(PTSLCommand command, PTSLResponse response, Gate held)
{
    scripted_[command].push_back({std::move(response), std::move(held)});
}

void FakePTSLTransport::fail(PTSLCommand command, std::exception_ptr error, Gate held)
{
    scripted_[command].push_back({std::move(error), std::move(held)});
}

void FakePTSLTransport::failConnection(PTSLCommand command, std::string text, Gate held)
{
    failConnection(command, std::move(text), PTSLError::Fault::unspecified, std::move(held));
}

void FakePTSLTransport::failConnection(PTSLCommand command, std::string text, PTSLError::Fault fault, Gate held)
{
    fail(command, std::make_exception_ptr(PTSLError::connectionFailed(std::move(text), fault)), std::move(held));
}

void FakePTSLTransport::answerByDefault(PTSLCommand command, PTSLResponse response)
{
    // Replaces any earlier default for the command, whether reply or failure. The empty gate means
    // a default is answered without waiting.
    defaults_[command] = {std::move(response), {}};
}

void FakePTSLTransport::failByDefault(PTSLCommand command, std::exception_ptr error)
{
    defaults_[command] = {std::move(error), {}};
}

std::vector<PTSLCommand> FakePTSLTransport::sentCommands() const
{
    std::vector<PTSLCommand> commands;
    for (const Sent& s : sent_) {
        commands.push_back(s.request.command);
    }
    return commands;
}

std::size_t FakePTSLTransport::count(PTSLCommand command) const
{
    std::size_t n = 0;
    for (const Sent& s : sent_) {
        n += s.request.command == command ? 1 : 0;
    }
    return n;
}

// Searches from the newest entry back. The reference points into sent_, so a later send() or
// stream() may invalidate it; copy what must outlive the next request.
const FakePTSLTransport::Sent& FakePTSLTransport::last(PTSLCommand command) const
{
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
        if (it->request.command == command) {
            return *it;
        }
    }
    throw std::logic_error("FakePTSLTransport: no " + std::string(rawValue(command)) + " was sent");
}

bool FakePTSLTransport::waitForRequests(std::size_t n, std::chrono::milliseconds watchdog) const
{
    return runLoopUntil([&] { return sent_.size() >= n; }, watchdog);
}

bool FakePTSLTransport::waitForStreams(std::size_t n, std::chrono::milliseconds watchdog) const
{
    return runLoopUntil([&] { return streams_.size() >= n; }, watchdog);
}

bool FakePTSLTransport::waitForCancelledStream(std::size_t index, std::chrono::milliseconds watchdog) const
{
    // The size is tested first, so a test may start waiting before the stream has been opened.
    return runLoopUntil([&] { return streams_.size() > index && streams_[index].isCancelled(); }, watchdog);
}

// Scripted answers are moved out and used once, while a default is copied and serves any number of
// calls. A used-up queue stays in the map, hence the test for emptiness.
FakePTSLTransport::Answer FakePTSLTransport::takeAnswer(PTSLCommand command)
{
    auto queue = scripted_.find(command);
    if (queue != scripted_.end() && !queue->second.empty()) {
        Answer answer = std::move(queue->second.front());
        queue->second.pop_front();
        return answer;
    }
    const auto fallback = defaults_.find(command);
    if (fallback != defaults_.end()) {
        return fallback->second;
    }
    return {ok(), {}};
}

void FakePTSLTransport::record(const PTSLRequest& request, bool streamed)
{
    sent_.push_back({request, readBody(request.bodyJSON), streamed});
}

QCoro::Task<PTSLResponse> FakePTSLTransport::send(PTSLRequest request, std::stop_token stop)
{
    if (stop.stop_requested()) {
        throw cancelledCallError();
    }
    record(request, false);
    // Taken before the wait, so overlapping calls get answers in the order they were sent: if the
    // first is held and the second is not, the second finishes first but still with the second
    // answer.
    Answer answer = takeAnswer(request.command);
    if (answer.held) {
        try {
            co_await answer.held->wait(stop);
        } catch (const sk::CancellationError&) {
            if (!stop.stop_requested()) {
                throw; // the gate went without opening
            }
        }
        // Reached both after an interrupted wait and after a gate that opened. A stop requested by
        // then wins over the scripted answer, which is already used up.
        if (stop.stop_requested()) {
            throw cancelledCallError();
        }
    }
    if (auto* error = std::get_if<std::exception_ptr>(&answer.outcome)) {
        std::rethrow_exception(*error);
    }
    co_return std::get<PTSLResponse>(std::move(answer.outcome));
}

PTSLResponseStream FakePTSLTransport::stream(PTSLRequest request)
{
    // Must come before the request is moved into the stream's state below.
    record(request, true);
    auto [producer, consumer] = sk::AsyncChannel<PTSLResponse>::make();
    Stream handle;
    handle.state_ = std::make_shared<Stream::State>(Stream::State{std::move(request), std::move(producer), false});
    streams_.push_back(handle);
    // A structured binding is not moved implicitly on return, so the move is spelled out.
    return std::move(consumer);
}

void FakePTSLTransport::Stream::push(PTSLResponse response) const
{
    state_->producer.send(std::move(response));
}

void FakePTSLTransport::Stream::finish() const
{
    // Set before the channel is closed, so a stop request that follows from closing it can't be
    // read as a cancellation.
    state_->endedByTest = true;
    state_->producer.finish();
}

void FakePTSLTransport::Stream::fail(std::exception_ptr error) const
{
    state_->endedByTest = true;
    state_->producer.fail(std::move(error));
}

bool FakePTSLTransport::Stream::isCancelled() const
{
    return !state_->endedByTest && state_->producer.stopToken().stop_requested();
}

const PTSLRequest& FakePTSLTransport::Stream::request() const
{
    return state_->request;
}

} // namespace ptk
