#pragma once

// The account services against backendsim, started by the test on a free loopback port: one
// session store for the whole test (as the keyring outlives the program), and a "launch" that
// builds a fresh gateway and manager over it, as a new run of the program would.

#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/SupabaseQueries.h>
#include <Quenda2/account/backend/SessionStorage.h>

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <analytics/capture/Analytics.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/Clock.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace quenda::test {

// The system's time moved by a fixed offset: a client that lives later than now.
class ShiftedClock final : public sk::Clock {
public:
    explicit ShiftedClock(std::chrono::seconds offset) : offset_(offset) {}
    sk::MonotonicInstant monotonicNow() const override { return sk::systemClock().monotonicNow() + offset_; }
    sk::ContinuousInstant continuousNow() const override { return sk::systemClock().continuousNow() + offset_; }
    sk::Date now() const override
    {
        return sk::systemClock().now().addingSeconds(static_cast<double>(offset_.count()));
    }

private:
    std::chrono::seconds offset_;
};

// A store that, like a keyring that refuses a deletion, may keep what it is told to remove.
class KeyringLikeStorage final : public backend::InMemorySessionStorage {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override
    {
        std::optional<QByteArray> data = item(key);
        if (auto hook = std::exchange(afterNextRead, nullptr)) {
            hook();
        }
        co_return data;
    }
    QCoro::Task<void> remove(QString key) override
    {
        if (refusesRemovals) {
            throw backend::SessionStorageError("the keyring refused to remove the item");
        }
        removeItem(key);
        co_return;
    }

    bool refusesRemovals = false;
    // Runs once, after the next read has taken its item.
    std::function<void()> afterNextRead;
};

// How one run of the program is built.
struct AccountLaunch {
    sk::Clock* clock = &sk::systemClock();
    sk::Sleeper* sleeper = &sk::systemSleeper();
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(5);
};

struct AccountBackendWorld {
    using Launch = AccountLaunch;

    explicit AccountBackendWorld(QStringList arguments = {})
        : AccountBackendWorld(std::make_shared<backendsim::test::BackendSimProcess>(std::move(arguments)))
    {
    }
    // Over a server that other worlds share (tables of cases, one server per set of options).
    explicit AccountBackendWorld(std::shared_ptr<backendsim::test::BackendSimProcess> shared)
        : process(std::move(shared))
        , server(*process)
    {
        launch();
    }
    ~AccountBackendWorld()
    {
        manager.reset();
        queries.reset();
    }

    // A new run of the program over the same store.
    void launch(Launch how = {})
    {
        manager.reset();
        queries.reset();
        SupabaseQueries::Environment environment;
        environment.requiredValue = [url = server.baseUrl(), key = server.anonKey()](const std::string& name) {
            return name == "SUPABASE_URL" ? url : key;
        };
        environment.makeStorage = [store = store] { return store; };
        environment.clock = how.clock;
        environment.requestTimeout = how.requestTimeout;
        environment.signedOutRecord = handoffFolder() / "signed-out-login";
        queries = std::make_unique<SupabaseQueries>(environment);
        manager = std::make_unique<AuthManager>(
            AuthManager::Services{*queries, *defaults, handoffFolder(), *how.clock, *how.sleeper});
    }

    std::filesystem::path handoffFolder() const { return std::filesystem::path(handoff.path().toStdString()); }
    std::optional<QByteArray> storedSession() const
    {
        return store->item(QString::fromLatin1(SupabaseQueries::storageKey));
    }

    // An address no other world of the process uses, for tables that share one server.
    static std::string freshEmail()
    {
        static int counter = 0;
        return "user" + std::to_string(++counter) + "@example.com";
    }

    sk::log::ScopedCapture log;
    const std::string email = freshEmail();
    std::shared_ptr<backendsim::test::BackendSimProcess> process;
    backendsim::test::BackendSimProcess& server;
    std::shared_ptr<KeyringLikeStorage> store = std::make_shared<KeyringLikeStorage>();
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    QTemporaryDir handoff;
    std::unique_ptr<SupabaseQueries> queries;
    std::unique_ptr<AuthManager> manager;
};

} // namespace quenda::test
