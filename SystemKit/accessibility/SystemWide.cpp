#include <SystemKit/accessibility/SystemWide.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace sk::ax {

namespace {

// Where the process stands before anything is installed: not trusted, so every call fails as
// it does on a machine where the user has not granted the permission.
class UntrustedBackend final : public Backend {
public:
    Answer<Value> read(const Element&, std::string_view, std::chrono::nanoseconds) override
    {
        return {Status::apiDisabled, {}};
    }
    Answer<std::vector<Answer<Value>>> readMany(const Element&, const std::vector<std::string>&,
                                                std::chrono::nanoseconds) override
    {
        return {Status::apiDisabled, {}};
    }
    Answer<std::vector<std::string>> attributeNames(const Element&, std::chrono::nanoseconds) override
    {
        return {Status::apiDisabled, {}};
    }
    Answer<bool> isSettable(const Element&, std::string_view, std::chrono::nanoseconds) override
    {
        return {Status::apiDisabled, false};
    }
    Answer<std::vector<std::string>> actionNames(const Element&, std::chrono::nanoseconds) override
    {
        return {Status::apiDisabled, {}};
    }
    Status write(const Element&, std::string_view, const Value&, std::chrono::nanoseconds) override
    {
        return Status::apiDisabled;
    }
    Status perform(const Element&, std::string_view, std::chrono::nanoseconds) override { return Status::apiDisabled; }
    bool isTrusted() const override { return false; }
};

std::atomic<std::chrono::nanoseconds::rep> systemWideTimeout{defaultSystemWideMessagingTimeout.count()};

std::mutex& backendMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Backend>& backendSlot()
{
    static std::shared_ptr<Backend> backend = std::make_shared<UntrustedBackend>();
    return backend;
}

} // namespace

bool setSystemWideMessagingTimeout(std::chrono::nanoseconds timeout)
{
    if (timeout < std::chrono::nanoseconds::zero()) {
        return false;
    }
    const auto value = timeout == std::chrono::nanoseconds::zero() ? defaultSystemWideMessagingTimeout : timeout;
    systemWideTimeout.store(value.count());
    return true;
}

std::chrono::nanoseconds systemWideMessagingTimeout()
{
    return std::chrono::nanoseconds(systemWideTimeout.load());
}

std::shared_ptr<Backend> installBackend(std::shared_ptr<Backend> backend)
{
    if (!backend) {
        backend = std::make_shared<UntrustedBackend>();
    }
    const std::lock_guard lock(backendMutex());
    return std::exchange(backendSlot(), std::move(backend));
}

std::shared_ptr<Backend> installedBackend()
{
    const std::lock_guard lock(backendMutex());
    return backendSlot();
}

bool isProcessTrusted()
{
    return installedBackend()->isTrusted();
}

ScopedBackend::ScopedBackend(std::shared_ptr<Backend> backend)
    : previous_(installBackend(std::move(backend)))
    , previousTimeout_(systemWideMessagingTimeout())
{
}

ScopedBackend::~ScopedBackend()
{
    installBackend(std::move(previous_));
    setSystemWideMessagingTimeout(previousTimeout_);
}

} // namespace sk::ax
