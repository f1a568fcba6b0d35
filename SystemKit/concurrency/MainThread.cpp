#include <SystemKit/concurrency/MainThread.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace sk {

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void postToMain(std::function<void()> job)
{
    auto* app = QCoreApplication::instance();
    Q_ASSERT(app != nullptr);
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

} // namespace sk
