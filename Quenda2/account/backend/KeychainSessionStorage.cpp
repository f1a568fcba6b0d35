#include <Quenda2/account/backend/KeychainSessionStorage.h>

#include <Quenda2/account/internal/AccountLog.h>

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace quenda::backend {

namespace {

// What one finished keyring job reports.
struct KeychainOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

template <class Job> QCoro::Task<KeychainOutcome> runKeychainJob(std::unique_ptr<Job> job)
{
    job->setAutoDelete(false);
    // Never the plain-text settings file QtKeychain offers when the keyring is missing.
    job->setInsecureFallback(false);
    Job* running = job.get();
    QMetaObject::invokeMethod(
        running, [running] { running->start(); }, Qt::QueuedConnection);
    co_await qCoro(running, &QKeychain::Job::finished);
    KeychainOutcome outcome{running->error(), running->errorString(), {}};
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) {
        outcome.data = running->binaryData();
    }
    job.release()->deleteLater();
    co_return outcome;
}

} // namespace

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

QCoro::Task<std::optional<QByteArray>> KeychainSessionStorage::read(QString key)
{
    if (!memoryOnly_) {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(serviceName_);
        job->setKey(key);
        const KeychainOutcome outcome = co_await runKeychainJob(std::move(job));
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
    if (!memoryOnly_) {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(serviceName_);
        job->setKey(key);
        job->setBinaryData(data);
        const KeychainOutcome outcome = co_await runKeychainJob(std::move(job));
        if (outcome.error == QKeychain::NoError) {
            co_return;
        }
        fallBackToMemory(outcome.errorText);
    }
    memory_.setItem(key, std::move(data));
}

QCoro::Task<void> KeychainSessionStorage::remove(QString key)
{
    memory_.removeItem(key);
    // Asked even while items live in memory: an earlier run may have left this one in the keyring.
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(serviceName_);
    job->setKey(key);
    const KeychainOutcome outcome = co_await runKeychainJob(std::move(job));
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) {
        co_return;
    }
    // Gone for this run; the keyring may still hold it for the next one.
    fallBackToMemory(outcome.errorText);
    throw SessionStorageError("the keyring did not remove the item (" + outcome.errorText.toStdString() + ")");
}

} // namespace quenda::backend
