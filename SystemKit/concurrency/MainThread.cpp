#include <SystemKit/concurrency/MainThread.h>

#include <SystemKit/errors/ContractViolation.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <shared_mutex>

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

namespace {

// Held shared by every post and alone by the application's end, so that no post reaches an
// application object that is going. Never destroyed: workers may post during the exit's
// destruction of statics.
std::shared_mutex& postingLock()
{
    static auto* const lock = new std::shared_mutex;
    return *lock;
}
std::atomic<bool> applicationSeen = false; // set once, under the shared lock
bool applicationEnded = false; // guarded by postingLock

// Called by the application object's destructor, before it is gone.
void endPosting()
{
    const std::unique_lock lock(postingLock());
    applicationEnded = true;
}

} // namespace

void postToMain(std::function<void()> job)
{
    {
        const std::shared_lock lock(postingLock());
        auto* app = QCoreApplication::instance();
        if (!applicationEnded && app != nullptr) {
            static std::once_flag watched;
            std::call_once(watched, [] {
                qAddPostRoutine(endPosting);
                applicationSeen = true;
            });
            QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
            return;
        }
        if (!applicationEnded && !applicationSeen) {
            terminateOnContractViolation("sk::postToMain", "no QCoreApplication: the job could never run");
        }
    }
    // The application has gone: the job goes here, outside the lock, with what it holds.
    job = nullptr;
}

} // namespace sk
