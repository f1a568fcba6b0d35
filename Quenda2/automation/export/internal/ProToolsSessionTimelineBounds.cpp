/*
 * Connects the client, exports the session info as text, parses the tracks out of that report and
 * then reads start and end from the report and those tracks together. A failure while reading is
 * held until the disconnect has been started, then rethrown to the caller. The client is kept as a
 * bare pointer, so it must outlive this object and also the disconnect task, which may still run
 * after the bounds were returned.
 */
#include <Quenda2/automation/export/ProToolsSessionTimelineBounds.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <exception>
#include <stop_token>
#include <string>

namespace quenda {

using sk::log::pub;

ProToolsSessionTimelineBounds::ProToolsSessionTimelineBounds(ptk::PTSLClient& client, std::filesystem::path audioFolder)
    : client_(&client)
    , audioFolder_(std::move(audioFolder))
{
}

QCoro::Task<SessionTimelineBounds> ProToolsSessionTimelineBounds::timelineBounds()
{
    // A failed registration leaves nothing to disconnect.
    co_await client_->connect("Velto!", "Quenda");

    SessionTimelineBounds bounds;
    std::exception_ptr failure;
    try {
        const std::string report = co_await client_->exportSessionInfoAsText();
        const auto tracks = ptk::ProToolsSessionInfoParser::parse(report, audioFolder_);
        bounds = SessionTimelineBounds::parse(report, tracks);
        automationLogger().notice("session bounds: start '", pub(bounds.start), "' end '", pub(bounds.end), "'");
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after a failed reading too, because the handler above only stores the exception.
    startDisconnect();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return bounds;
}

void ProToolsSessionTimelineBounds::startDisconnect() const
{
    // Nobody waits for it: the body starts on a later turn of the main loop, after the reading
    // has answered.
    sk::TaskHandle<void>::start(
        [self = *this](std::stop_token) -> QCoro::Task<void> { co_await self.client_->disconnect(); });
}

} // namespace quenda
