#pragma once

// Where the backend client keeps the signed-in session and its pending PKCE verifiers: items
// read and written by key, as the desktop's keyring holds them. The program's one store is the
// keyring (KeychainSessionStorage.h); tests use the in-memory one.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace quenda::backend {

// A read, write or removal the store could not carry out.
class SessionStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SessionStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString persistenceNotice READ persistenceNotice NOTIFY persistenceNoticeChanged)
public:
    using QObject::QObject;

    // None when nothing is stored under the key.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QByteArray data) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;

    // A sentence for the user while sign-ins cannot be kept beyond this run; empty otherwise.
    virtual QString persistenceNotice() const { return {}; }

    // Asks the store now for the items under `keys`, which a restore is about to read: a store
    // whose answers take a while answers those reads from what it is already fetching, until
    // dropReadAhead() or a write or removal of the key. A store that answers at once does nothing.
    virtual void readAhead(const QStringList& keys) { static_cast<void>(keys); }
    virtual void dropReadAhead() {}

signals:
    void persistenceNoticeChanged();
};

// Holds its items for the life of the object.
class InMemorySessionStorage : public SessionStorage {
    Q_OBJECT
public:
    using SessionStorage::SessionStorage;

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<void> write(QString key, QByteArray data) override;
    QCoro::Task<void> remove(QString key) override;

    // Synchronous access for tests and for the keyring's fallback.
    std::optional<QByteArray> item(const QString& key) const;
    void setItem(const QString& key, QByteArray data) { items_[key] = std::move(data); }
    void removeItem(const QString& key) { items_.erase(key); }
    const std::map<QString, QByteArray>& items() const { return items_; }

private:
    std::map<QString, QByteArray> items_;
};

} // namespace quenda::backend
