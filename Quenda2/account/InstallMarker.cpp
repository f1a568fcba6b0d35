#include <Quenda2/account/InstallMarker.h>

#include <Quenda2/account/backend/SessionStorage.h>
#include <Quenda2/platform/AppLog.h>

#include <exception>
#include <string>

namespace quenda {

namespace {

const QByteArray installMarkerData = QByteArrayLiteral("1");

void logInstallMarkerNotSaved(const std::string& failure)
{
    AppLog::general().error("analytics: install marker not saved (", sk::log::pub(failure), ")");
}

} // namespace

QCoro::Task<bool> InstallMarker::exists(QString account)
{
    try {
        co_return (co_await store_.read(std::move(account))).has_value();
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> InstallMarker::save(QString account)
{
    if (co_await exists(account)) {
        co_return;
    }
    try {
        co_await store_.write(std::move(account), installMarkerData);
    } catch (const std::exception& error) {
        logInstallMarkerNotSaved(error.what());
        co_return;
    }
    // A keyring that does not answer leaves the store holding its items for this run only: the
    // marker would be gone at the next launch.
    if (const QString notice = store_.persistenceNotice(); !notice.isEmpty()) {
        logInstallMarkerNotSaved("kept in memory for this run only");
    }
}

} // namespace quenda
