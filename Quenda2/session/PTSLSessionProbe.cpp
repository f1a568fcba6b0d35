#include <Quenda2/session/PTSLSessionProbe.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/platform/AppIdentity.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <optional>
#include <variant>

namespace quenda {

using sk::log::pub;

namespace {

// The attempt works on the client alone, so a query already queued runs safely to its end
// even when the probe that queued it is gone. Once `cancelled` is requested the client may be
// gone: the attempt calls it no more after any of its steps.
QCoro::Task<SessionReading> attempt(ptk::PTSLClient& client, std::stop_token cancelled)
{
    if (cancelled.stop_requested()) {
        co_return SessionReading::unreadable();
    }
    std::optional<ptk::SessionInfo> session;
    std::exception_ptr failure;
    try {
        const sk::AppIdentity identity = applicationIdentity();
        co_await client.connect(identity.organisation, identity.applicationName);
        sk::throwIfCancelled(cancelled);
        session = co_await client.sessionInfo();
    } catch (...) {
        failure = std::current_exception();
    }
    if (cancelled.stop_requested()) {
        co_return session ? SessionReading::open(std::move(*session)) : SessionReading::unreadable();
    }
    // Pro Tools keeps a registration per client: end it after every query, whatever happened.
    try {
        co_await client.disconnect();
    } catch (...) {
        // Disconnecting cannot fail; a client that throws anyway must not break the queue.
    }
    if (session) {
        co_return SessionReading::open(std::move(*session));
    }
    SessionReading reading = PTSLSessionProbe::readingForError(failure);
    if (std::holds_alternative<SessionReading::Unreadable>(reading.value)) {
        ptslCategoryLogger().notice("session probe: Pro Tools did not answer \u2014 ", pub(sk::describe(failure)));
    } else {
        ptslCategoryLogger().debug("session probe: ", pub(describe(reading)));
    }
    co_return reading;
}

} // namespace

PTSLSessionProbe::PTSLSessionProbe(ptk::PTSLClient& client) : client_(client) {}

QCoro::Task<SessionReading> PTSLSessionProbe::read()
{
    const sk::TaskHandle<SessionReading> previous = tail_;
    ptk::PTSLClient& client = client_;
    tail_ = sk::TaskHandle<SessionReading>::start(
        [previous, &client, cancelled = cancelled_.get_token()](std::stop_token) -> QCoro::Task<SessionReading> {
            if (previous) {
                try {
                    co_await previous.value(); // only its end matters, not its reading
                } catch (...) {
                }
            }
            co_return co_await attempt(client, cancelled);
        });
    const sk::TaskHandle<SessionReading> mine = tail_;
    co_return co_await mine.value();
}

QCoro::Task<SessionReading> PTSLSessionProbe::query()
{
    return attempt(client_, cancelled_.get_token());
}

void PTSLSessionProbe::cancel()
{
    cancelled_.request_stop();
}

SessionReading PTSLSessionProbe::readingForError(std::exception_ptr error)
{
    using Case = ptk::PTSLError::Case;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ptk::PTSLError& failure) {
        switch (failure.kind()) {
        case Case::connectionFailed:
        case Case::notConnected:
            return SessionReading::proToolsUnreachable();
        case Case::noOpenSession:
            return SessionReading::noSession();
        case Case::commandFailed:
            // A host may report a missing session as a failed command carrying this very sentence.
            return ptk::PTSLError::isNoOpenSessionMessage(failure.text()) ? SessionReading::noSession()
                                                                          : SessionReading::unreadable();
        case Case::timeout:
        case Case::protocolVersionMismatch:
            break;
        }
    } catch (...) {
    }
    return SessionReading::unreadable();
}

} // namespace quenda
