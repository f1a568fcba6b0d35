#include <Quenda2/account/backend/KeychainSessionStorage.h>

#include <Quenda2/account/internal/AccountLog.h>

#include <SystemKit/concurrency/Actor.h>
#include <SystemKit/concurrency/AsyncLatch.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include <mutex>
#include <type_traits>

namespace quenda::backend {

namespace {

// What one finished keyring job reports.
struct KeychainOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

// Every keyring job of the program runs on this one thread: QtKeychain queues its jobs in one
// executor of its own, which must stay on one thread, and the Secret Service's first answer
// (loading libsecret, the bus connection, the session's key exchange) takes tens of milliseconds,
// which the start spends loading and drawing the window instead of waiting for it.
sk::Actor& keyringThread()
{
    static sk::Actor thread("keyring");
    return thread;
}

// Runs on the keyring thread: the job's D-Bus calls are answered in that thread's own event loop.
template <class Job> KeychainOutcome runKeychainJob(Job& job)
{
    if (QCoreApplication::instance() == nullptr) {
        // No event loop can run any more: the program is ending.
        return {QKeychain::OtherError, QStringLiteral("the program is ending"), {}};
    }
    job.setAutoDelete(false);
    // Never the plain-text settings file QtKeychain offers when the keyring is missing.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    job.start();
    loop.exec();
    KeychainOutcome outcome{job.error(), job.errorString(), {}};
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
        outcome.data = job.binaryData();
    }
    return outcome;
}

KeychainOutcome readOnKeyringThread(const QString& service, const QString& key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    return runKeychainJob(job);
}

QCoro::Task<KeychainOutcome> readItem(QString service, QString key)
{
    return keyringThread().run(
        [service = std::move(service), key = std::move(key)] { return readOnKeyringThread(service, key); });
}

QCoro::Task<KeychainOutcome> writeItem(QString service, QString key, QByteArray data)
{
    return keyringThread().run([service = std::move(service), key = std::move(key), data = std::move(data)] {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setBinaryData(data);
        return runKeychainJob(job);
    });
}

QCoro::Task<KeychainOutcome> removeItem(QString service, QString key)
{
    return keyringThread().run([service = std::move(service), key = std::move(key)] {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        return runKeychainJob(job);
    });
}

} // namespace

// A read asked ahead of its callers: its answer, once the keyring gave it, for every read of the
// key until the store drops it. Answered on the keyring thread: a read that comes after the answer
// takes it at once, without a turn of the event loop.
struct KeychainSessionStorage::PendingRead {
    void answer(KeychainOutcome outcome)
    {
        {
            const std::lock_guard lock(mutex);
            answered = std::move(outcome);
        }
        ready.open();
    }
    std::optional<KeychainOutcome> answer() const
    {
        const std::lock_guard lock(mutex);
        return answered;
    }

    mutable std::mutex mutex;
    std::optional<KeychainOutcome> answered;
    sk::AsyncLatch ready;
};

const QString KeychainSessionStorage::memoryOnlyNotice = QStringLiteral(
    "Quenda can't reach your keyring, so your sign-in is kept only until you quit. You'll need to sign in again "
    "next time.");

KeychainSessionStorage::KeychainSessionStorage(QString serviceName, QObject* parent)
    : SessionStorage(parent)
    , serviceName_(std::move(serviceName))
{
}

QString KeychainSessionStorage::persistenceNotice() const
{
    return memoryOnly_ ? memoryOnlyNotice : QString();
}

void KeychainSessionStorage::fallBackToMemory(const QString& reason)
{
    if (memoryOnly_) {
        return;
    }
    memoryOnly_ = true;
    account::backendLog().error("Auth: no Secret Service keeps the sign-in (", sk::log::pub(reason),
                                ") — it is kept in memory for this run only");
    emit persistenceNoticeChanged();
}

void KeychainSessionStorage::readAhead(const QStringList& keys)
{
    if (memoryOnly_) {
        return;
    }
    for (const QString& key : keys) {
        if (readAhead_.contains(key)) {
            continue;
        }
        auto pending = std::make_shared<PendingRead>();
        readAhead_[key] = pending;
        const bool queued = keyringThread().post(
            [service = serviceName_, key, pending] { pending->answer(readOnKeyringThread(service, key)); });
        if (!queued) {
            readAhead_.erase(key);
        }
    }
}

void KeychainSessionStorage::dropReadAhead()
{
    readAhead_.clear();
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStorage::read(QString key)
{
    if (!memoryOnly_) {
        KeychainOutcome outcome;
        if (const auto ahead = readAhead_.find(key); ahead != readAhead_.end()) {
            const std::shared_ptr<PendingRead> pending = ahead->second;
            std::optional<KeychainOutcome> answer = pending->answer();
            if (!answer) {
                co_await pending->ready.wait();
                answer = pending->answer();
            }
            outcome = std::move(*answer);
        } else {
            outcome = co_await readItem(serviceName_, key);
        }
        if (outcome.error == QKeychain::NoError) {
            co_return outcome.data;
        }
        if (outcome.error == QKeychain::EntryNotFound) {
            co_return std::nullopt;
        }
        fallBackToMemory(outcome.errorText);
    }
    co_return memory_.item(key);
}

QCoro::Task<void> KeychainSessionStorage::write(QString key, QByteArray data)
{
    readAhead_.erase(key);
    if (!memoryOnly_) {
        const KeychainOutcome outcome = co_await writeItem(serviceName_, key, data);
        if (outcome.error == QKeychain::NoError) {
            co_return;
        }
        fallBackToMemory(outcome.errorText);
    }
    memory_.setItem(key, std::move(data));
}

QCoro::Task<void> KeychainSessionStorage::remove(QString key)
{
    readAhead_.erase(key);
    memory_.removeItem(key);
    // Asked even while items live in memory: an earlier run may have left this one in the keyring.
    const KeychainOutcome outcome = co_await removeItem(serviceName_, key);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) {
        co_return;
    }
    // Gone for this run; the keyring may still hold it for the next one.
    fallBackToMemory(outcome.errorText);
    throw SessionStorageError("the keyring did not remove the item (" + outcome.errorText.toStdString() + ")");
}

} // namespace quenda::backend
