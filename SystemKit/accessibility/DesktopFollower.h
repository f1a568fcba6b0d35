#pragma once

#include <SystemKit/accessibility/DesktopAttachment.h>
#include <SystemKit/workspace/Workspace.h>

#include <QObject>

#include <memory>
#include <optional>

namespace sk {

// This process on the desktop a running application serves, kept on it across that
// application's restarts. It attaches to the first running application that serves a desktop
// (DesktopAttachment::attachToFirst) and, whenever the workspace reports a launch or a
// termination, or a call finds the connection lost, looks again: an attachment whose application
// still runs, serving the same desktop from the same process, over a connection still up, is
// kept; any other is let go, and a new one is made for whichever application serves a desktop
// now. A restarted application is a new process with a socket of its own, so it always gets a
// connection of its own, never the dead one of the process before.
//
// Main thread. Destroying it lets go of the attachment (which puts back what it replaced).
class DesktopFollower final : public QObject {
    Q_OBJECT
public:
    explicit DesktopFollower(Workspace& workspace, QObject* parent = nullptr);
    ~DesktopFollower() override;
    DesktopFollower(const DesktopFollower&) = delete;
    DesktopFollower& operator=(const DesktopFollower&) = delete;

    // Attaches where it can and starts following; a second call only looks again.
    void start();

    // The application whose desktop this process is on; none while it is on no desktop.
    const std::optional<RunningApplication>& attachedApplication() const { return attached_; }
    // Null while on no desktop.
    const DesktopAttachment* attachment() const { return attachment_.get(); }

Q_SIGNALS:
    // The process left a desktop, joined one, or both.
    void attachmentChanged();

private:
    struct LossMailbox;

    // Keeps, drops or makes the attachment, as described above.
    void follow();
    bool isStillServed(const std::vector<RunningApplication>& running) const;
    void detach();

    Workspace& workspace_;
    bool started_ = false;
    bool following_ = false;
    bool followAgain_ = false;
    std::unique_ptr<DesktopAttachment> attachment_;
    std::optional<RunningApplication> attached_;
    // Reached from the thread of the call that finds the connection lost.
    std::shared_ptr<LossMailbox> mailbox_;
};

} // namespace sk
