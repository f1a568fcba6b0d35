#include <SystemKit/accessibility/DesktopAttachment.h>

#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/platform/AppIdentity.h>

namespace sk {

std::unique_ptr<DesktopAttachment> DesktopAttachment::attach(const RunningApplication& application)
{
    if (application.desktopSocket.empty()) {
        return nullptr;
    }
    const AppIdentity& identity = appIdentity();
    auto connection =
        DesktopConnection::connect(application.desktopSocket, identity.bundleIdentifier, identity.applicationName);
    if (!connection) {
        return nullptr;
    }
    return std::unique_ptr<DesktopAttachment>(new DesktopAttachment(std::move(connection)));
}

std::unique_ptr<DesktopAttachment> DesktopAttachment::attachToFirst(Workspace& workspace)
{
    for (const RunningApplication& application : workspace.runningApplications()) {
        if (auto attachment = attach(application)) {
            return attachment;
        }
    }
    return nullptr;
}

DesktopAttachment::DesktopAttachment(std::shared_ptr<DesktopConnection> connection)
    : connection_(std::move(connection))
    , previousBackend_(ax::installBackend(connection_))
    , previousSink_(installEventSink(connection_))
    , previousDesktop_(installDesktop(connection_))
{
}

DesktopAttachment::~DesktopAttachment()
{
    installDesktop(std::move(previousDesktop_));
    installEventSink(std::move(previousSink_));
    ax::installBackend(std::move(previousBackend_));
}

} // namespace sk
