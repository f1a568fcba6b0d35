#include <SystemKit/concurrency/MainThread.h>

#include <SystemKit/errors/ContractViolation.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace sk {

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void requireMainThread(const char* where)
{
    if (!isMainThread()) {
        terminateOnContractViolation(where, QCoreApplication::instance() == nullptr
                                                ? "called with no QCoreApplication (main thread only)"
                                                : "called off the main thread (main thread only)");
    }
}

void postToMain(std::function<void()> job)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        terminateOnContractViolation("sk::postToMain", "no QCoreApplication: the job could never run");
    }
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

} // namespace sk
