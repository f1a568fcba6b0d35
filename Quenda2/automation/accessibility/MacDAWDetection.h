#pragma once

#include <VeltoProToolsKit/session/ProToolsDetecting.h>

#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

namespace quenda {

// The detection service the container builds first: whether Pro Tools runs, and launching and
// activating it. Its callers use the service itself; the session watcher sees it as
// ptk::ProToolsDetecting. Main thread; nothing throws.
class DAWDetectionService : public ptk::ProToolsDetecting {
public:
    // Launches Pro Tools behind the program's window when it is installed and not running.
    virtual QCoro::Task<void> autoLaunch() = 0;
    // Asks the running Pro Tools forward.
    virtual QCoro::Task<void> activate() = 0;
    virtual QCoro::Task<bool> isInstalled() = 0;
};

class MacDAWDetection final : public DAWDetectionService {
public:
    explicit MacDAWDetection(sk::Workspace& workspace = sk::Workspace::shared()) : workspace_(workspace) {}

    // A known Pro Tools has a running application.
    QCoro::Task<bool> isProToolsRunning() override;
    // Logs its outcome; nothing is retried, and no error reaches the caller.
    QCoro::Task<void> autoLaunch() override;
    QCoro::Task<void> activate() override;
    QCoro::Task<bool> isInstalled() override;

private:
    sk::Workspace& workspace_;
};

} // namespace quenda
