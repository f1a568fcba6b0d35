/*
 * Keeps one process-wide identity behind an atomic pointer: a mutex serialises installs, while
 * readers just load the pointer.
 */
#include <SystemKit/platform/AppIdentity.h>

#include <SystemKit/errors/ContractViolation.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace sk {

namespace {

// Installed once and never freed: loggers on any thread may read it while the process exits.
std::atomic<const AppIdentity*> installed{nullptr};
std::mutex installing;

} // namespace

void AppIdentity::install(AppIdentity identity)
{
    if (identity.applicationName.empty() || identity.defaultsDomain.empty()) {
        throw std::invalid_argument("sk::AppIdentity::install: the application name and defaults domain are required");
    }
    std::lock_guard lock(installing);
    // Checked under the lock, so two threads installing at once cannot both find it null and both
    // store.
    if (const AppIdentity* current = installed.load(std::memory_order_acquire)) {
        if (*current == identity) {
            return;
        }
        throwContractViolation("sk::AppIdentity::install",
                               "a different identity than the one installed (\"" + current->applicationName + "\")");
    }
    // Release pairs with the acquire loads: a thread that sees the pointer also sees the finished
    // strings.
    installed.store(new AppIdentity(std::move(identity)), std::memory_order_release);
}

bool AppIdentity::isInstalled()
{
    return installed.load(std::memory_order_acquire) != nullptr;
}

const AppIdentity& appIdentity()
{
    // A reference taken before install() stays bound to this empty identity, so callers must ask
    // again afterwards.
    static const AppIdentity none;
    const AppIdentity* current = installed.load(std::memory_order_acquire);
    return current != nullptr ? *current : none;
}

} // namespace sk
