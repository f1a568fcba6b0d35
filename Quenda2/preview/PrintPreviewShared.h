#pragma once

// What the print preview's work chain shares with its controller, and the Pro Tools steps that
// need no controller: the restore runs from here, so it also runs once the controller is gone.

#include <Quenda2/model/PrintPreview.h>

#include <VeltoProToolsKit/model/PTSLTransportState.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/Sleeper.h>

#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <stop_token>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class PrintPreviewController;
class ProToolsExportSessionViewModel;

// What a preview changed in Pro Tools, to be undone by the restore.
struct PreviewRestoreRecord {
    std::optional<PreviewIsolationPlan> applied;
    std::optional<std::pair<std::string, std::string>> savedSelection; // sample positions as text
    bool startedTransport = false;
    bool movedLegacySelection = false;
    // The session the preview changed: its file's path (or name when Pro Tools gave no path).
    std::optional<std::string> session;
};

struct PrintPreviewShared {
    QPointer<ProToolsExportSessionViewModel> viewModel;
    sk::Sleeper* sleeper = nullptr;
    QPointer<PrintPreviewController> owner;
    sk::TaskHandle<void> work; // tail of the serial chain
    PreviewRestoreRecord record;
    // A restore that could not reach Pro Tools, kept to be retried with the same session open.
    std::optional<PreviewRestoreRecord> pending;
    bool retryQueued = false; // one retry at a time waits on the chain, however often it is asked for
    QMetaObject::Connection sessionWatch;
    // Requested when the export model goes, and with it the client the queued steps talk through:
    // a restore still waiting then sends nothing more.
    std::stop_source modelGone;

    void enqueue(std::function<QCoro::Task<void>()> body);

    // The queued body of stop(): undoes `record` and empties it.
    static QCoro::Task<void> restoreSession(std::shared_ptr<PrintPreviewShared> self);
    // After a successful connect: restores a pending record when the open session is the one it
    // changed. Never fails.
    static QCoro::Task<void> settlePending(std::shared_ptr<PrintPreviewShared> self, ptk::PTSLClient& ptsl);
    // The open session's identity as Pro Tools reports it; none when it cannot be read.
    static QCoro::Task<std::optional<std::string>> openSessionIdentity(ptk::PTSLClient& ptsl);

    void setPending(std::optional<PreviewRestoreRecord> record);
};

const sk::log::Logger& previewLog();
std::string previewErrorText(const std::exception_ptr& error);

// GetTransportState, with a "TState_" name read as its "TS_" spelling.
QCoro::Task<ptk::PTSLTransportState> readPreviewTransportState(ptk::PTSLClient& ptsl);
// Up to six reads 100 ms apart until the transport reports stopped. Never fails.
QCoro::Task<void> waitUntilPreviewStopped(ptk::PTSLClient& ptsl, sk::Sleeper& sleeper, std::stop_token stop = {});
// Stops the transport unless it reads as stopped (an unreadable state counts as rolling), then
// waits until it reports stopped. Throws what the toggle throws.
QCoro::Task<void> haltPreviewTransport(ptk::PTSLClient& ptsl, sk::Sleeper& sleeper);
// The plan's writes in order; the first failure ends it with its error.
QCoro::Task<void> applyPreviewIsolation(const PreviewIsolationPlan& plan, ptk::PTSLClient& ptsl);

} // namespace quenda
