#include <SystemKit/accessibility/DesktopFollower.h>

#include <SystemKit/accessibility/internal/DesktopWire.h>

#include <QMetaObject>

#include <algorithm>
#include <mutex>

namespace sk {

using log::pub;

namespace {

// The process that serves an application's desktop: its own, or its host's.
qint64 servingPid(const RunningApplication& application)
{
    return application.hostPid != 0 ? application.hostPid : application.pid;
}

} // namespace

// Where the connection's loss handler, on whichever thread found the loss, finds the follower:
// the follower clears it before it goes, under the same lock the handler posts under.
struct DesktopFollower::LossMailbox {
    std::mutex mutex;
    DesktopFollower* follower = nullptr;

    void post()
    {
        const std::lock_guard lock(mutex);
        if (follower != nullptr) {
            QMetaObject::invokeMethod(
                follower, [follower = follower] { follower->follow(); }, Qt::QueuedConnection);
        }
    }
};

DesktopFollower::DesktopFollower(Workspace& workspace, QObject* parent)
    : QObject(parent)
    , workspace_(workspace)
    , mailbox_(std::make_shared<LossMailbox>())
{
    mailbox_->follower = this;
}

DesktopFollower::~DesktopFollower()
{
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->follower = nullptr;
    }
    detach();
}

void DesktopFollower::start()
{
    if (!started_) {
        started_ = true;
        connect(&workspace_, &Workspace::applicationLaunched, this, [this] { follow(); });
        connect(&workspace_, &Workspace::applicationTerminated, this, [this] { follow(); });
    }
    follow();
}

bool DesktopFollower::isStillServed(const std::vector<RunningApplication>& running) const
{
    return std::any_of(running.begin(), running.end(), [this](const RunningApplication& application) {
        return application.desktopSocket == attached_->desktopSocket
               && servingPid(application) == servingPid(*attached_);
    });
}

void DesktopFollower::detach()
{
    if (attachment_) {
        attachment_->connection()->setLossHandler(nullptr);
    }
    // Put back before another is installed, so that each attachment restores what came before it.
    attachment_.reset();
    attached_.reset();
}

void DesktopFollower::follow()
{
    // Reading the running applications refreshes the workspace, which may report launches and
    // terminations from inside this call: those ask for one more look once this one is done.
    if (following_) {
        followAgain_ = true;
        return;
    }
    following_ = true;
    bool changed = false;
    do {
        followAgain_ = false;
        const std::vector<RunningApplication> running = workspace_.runningApplications();
        if (attachment_) {
            const bool served = isStillServed(running);
            if (served && attachment_->connection()->isConnected()) {
                continue;
            }
            ax::wire::transportLogger().notice("desktop: left the desktop of ", pub(attached_->bundleIdentifier),
                                               " (pid ", pub(attached_->pid), "), ",
                                               pub(served ? "its connection lost" : "no longer running"));
            detach();
            changed = true;
        }
        for (const RunningApplication& application : running) {
            if (auto attachment = DesktopAttachment::attach(application)) {
                attachment_ = std::move(attachment);
                attached_ = application;
                changed = true;
                ax::wire::transportLogger().notice("desktop: joined the desktop of ", pub(application.bundleIdentifier),
                                                   " (pid ", pub(application.pid), ")");
                attachment_->connection()->setLossHandler([mailbox = mailbox_] { mailbox->post(); });
                break;
            }
        }
    } while (followAgain_);
    following_ = false;
    if (changed) {
        Q_EMIT attachmentChanged();
    }
}

} // namespace sk
