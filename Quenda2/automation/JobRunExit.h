#pragma once

// How an automation job's run is framed: registered with Pro Tools' scripting service around its
// body, the user brought back to this program on every way out, and the failure as the job's
// caller may see it.

#include <Quenda2/model/AutomationOutcome.h>

#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace ptk {
class PTSLClient;
}

namespace quenda {
class DAWWindowOps;
}

namespace quenda::jobrun {

// Whichever way the run ends, the user comes back to this program rather than to Pro Tools.
void bringApplicationBack(sk::Workspace& workspace);

// The failure as a log line or a wrapping message names it: a CoreError with its case, as it
// describes itself for logs, anything else by its own text.
std::string describeFailure(const std::exception_ptr& failure);

// A cancellation, an interruption (JobInterrupted) or a CoreError leaves as it is; anything else as the job's own
// failure, a CoreError automationFailed with `prefix` ("import failed: ") before the description.
std::exception_ptr leavingError(const std::exception_ptr& failure, const std::string& prefix,
                                const std::string& description);

// What names one job's run.
struct JobNames {
    std::string company;                     // registered with PTSL: "Velto-AI"
    std::string application;                 // "Quenda"
    std::string failurePrefix;               // "import failed: "
    std::optional<std::string> failureLog{}; // logged before a failure leaves: "importAudio failed: "
};

// Registers, closes a Color Palette window left open, runs `body`, disconnects whichever way the
// body ended and brings this program back. A failed registration throws CoreError automationFailed
// "PTSL connect failed: …" without disconnecting; the body's failure leaves as leavingError says.
QCoro::Task<AutomationOutcome> registeredRun(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Workspace& workspace,
                                             JobNames names, std::function<QCoro::Task<AutomationOutcome>()> body,
                                             std::stop_token stop);

} // namespace quenda::jobrun
