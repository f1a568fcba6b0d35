#pragma once

#include <SystemKit/accessibility/Backend.h>

#include <chrono>
#include <memory>

// The process-wide side of the element layer: which backend application elements are made on,
// the system-wide messaging time-out, and whether the process is trusted.
namespace sk::ax {

inline constexpr std::chrono::nanoseconds defaultSystemWideMessagingTimeout = std::chrono::seconds(2);

// Bounds every call through an element that has no time-out of its own. Zero puts the default
// back; a negative time-out is refused (false).
bool setSystemWideMessagingTimeout(std::chrono::nanoseconds timeout);
std::chrono::nanoseconds systemWideMessagingTimeout();

// The backend new application elements use; never null. Until one is installed it is one on
// which nothing is trusted and every call fails. Returns the one it replaces; null installs
// that default again. Elements already made keep their backend.
std::shared_ptr<Backend> installBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> installedBackend();

bool isProcessTrusted();

// Installs a backend for a scope (a test) and puts the previous backend and system-wide
// time-out back at its end.
class ScopedBackend {
public:
    explicit ScopedBackend(std::shared_ptr<Backend> backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::shared_ptr<Backend> previous_;
    std::chrono::nanoseconds previousTimeout_;
};

} // namespace sk::ax
