#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>

namespace sk::detail {

void TaskStateBase::complete()
{
    QObject::disconnect(ownerWatch);
    finished = true;
    // Awaiters that begin awaiting while these resume find the task finished.
    auto resuming = std::move(awaiters);
    awaiters.clear();
    for (auto h : resuming) {
        h.resume();
    }
}

void TaskStateBase::watchOwner(QObject* owner)
{
    if (owner == nullptr) {
        stop.request_stop();
        return;
    }
    // Only the stop source is captured: the connection must not keep the task's result alive.
    ownerWatch = QObject::connect(owner, &QObject::destroyed, [source = stop]() mutable { source.request_stop(); });
}

} // namespace sk::detail
