/*
 * Puts coroutine wrappers around synchronous access to one map, so reads and writes finish without
 * waiting on anything. A missing key reads as none, while an item stored with empty data still
 * counts as present.
 */
#include <Quenda2/account/backend/SessionStorage.h>

namespace quenda::backend {

QCoro::Task<std::optional<QByteArray>> InMemorySessionStorage::read(QString key)
{
    co_return item(key);
}

QCoro::Task<void> InMemorySessionStorage::write(QString key, QByteArray data)
{
    setItem(key, std::move(data));
    co_return;
}

QCoro::Task<void> InMemorySessionStorage::remove(QString key)
{
    removeItem(key);
    co_return;
}

std::optional<QByteArray> InMemorySessionStorage::item(const QString& key) const
{
    const auto found = items_.find(key);
    if (found == items_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace quenda::backend
