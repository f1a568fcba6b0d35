#pragma once

// The session store on the desktop's Secret Service (the keyring), through QtKeychain: one item
// per key under one service name, never in a file in the clear. When no Secret Service answers,
// or it refuses an item, the store keeps its items in memory for the rest of the run, says so in
// the log and in `persistenceNotice`, and writes nothing to disk. A removal the keyring refuses
// throws SessionStorageError: the item may still be there for the next run. Every keyring call
// runs on a thread of its own; callers are resumed on the main thread.

#include <Quenda2/account/backend/SessionStorage.h>

#include <QString>

#include <map>
#include <memory>

namespace quenda::backend {

class KeychainSessionStorage : public SessionStorage {
    Q_OBJECT
public:
    // The sentence of `persistenceNotice` once the store holds sign-ins in memory only.
    static const QString memoryOnlyNotice;

    explicit KeychainSessionStorage(QString serviceName, QObject* parent = nullptr);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray data) override;
    QCoro::Task<void> remove(QString key) override;

    QString persistenceNotice() const override;
    void readAhead(const QStringList& keys) override;
    void dropReadAhead() override;
    bool isMemoryOnly() const { return memoryOnly_; }
    const QString& serviceName() const { return serviceName_; }

private:
    // Called with the keyring's failure; from then on every item lives in `memory_`.
    void fallBackToMemory(const QString& reason);

    struct PendingRead;

    QString serviceName_;
    bool memoryOnly_ = false;
    InMemorySessionStorage memory_;
    std::map<QString, std::shared_ptr<PendingRead>> readAhead_;
};

} // namespace quenda::backend
