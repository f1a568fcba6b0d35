#pragma once

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/workspace/Workspace.h>

#include <memory>

namespace sk {

// This process on the desktop a running application serves: one connection to the socket its
// registration names, installed as the process's accessibility backend, event sink and desktop.
// Destroying it puts back what was installed before.
class DesktopAttachment {
public:
    // Connects as the installed application identity (bundle identifier and name). Null when the
    // application serves no desktop or its socket cannot be reached.
    static std::unique_ptr<DesktopAttachment> attach(const RunningApplication& application);
    // The first running application that serves a desktop, in the workspace's order.
    static std::unique_ptr<DesktopAttachment> attachToFirst(Workspace& workspace);

    ~DesktopAttachment();
    DesktopAttachment(const DesktopAttachment&) = delete;
    DesktopAttachment& operator=(const DesktopAttachment&) = delete;

    const std::shared_ptr<DesktopConnection>& connection() const { return connection_; }

private:
    explicit DesktopAttachment(std::shared_ptr<DesktopConnection> connection);

    std::shared_ptr<DesktopConnection> connection_;
    std::shared_ptr<ax::Backend> previousBackend_;
    std::shared_ptr<EventSink> previousSink_;
    std::shared_ptr<DesktopBackend> previousDesktop_;
};

} // namespace sk
