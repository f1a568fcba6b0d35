#pragma once

// The analytics install marker: one keyring item under the service
// "com.velto-ai.quenda2.analytics" whose data is "1". The keyring outlives removing and
// reinstalling the program, so the marker tells a real first launch from a reinstall.

#include <QCoro/QCoroTask>
#include <QString>

namespace quenda {

namespace backend {
class SessionStorage;
}

class InstallMarker {
public:
    static constexpr const char* service = "com.velto-ai.quenda2.analytics";
    // The account the start of analytics asks about.
    static constexpr const char* firstLaunchAccount = "first-launch-seen";

    // `store` keeps items of the marker's service (the program's is the keyring's store for
    // `service`) and must outlive every operation started here.
    explicit InstallMarker(backend::SessionStorage& store) : store_(store) {}

    // Whether the item exists; a store that fails counts as having none.
    QCoro::Task<bool> exists(QString account);
    // Adds the item unless it exists. A store that cannot keep it is logged on the application's
    // general logger, "analytics: install marker not saved (<what the store said>)", and
    // nothing is reported to the caller.
    QCoro::Task<void> save(QString account);

private:
    backend::SessionStorage& store_;
};

} // namespace quenda
