#include <SystemKit/concurrency/Cancellation.h>

namespace sk {

const char* CancellationError::what() const noexcept
{
    return "The operation was cancelled.";
}

void throwIfCancelled(const std::stop_token& stop)
{
    if (stop.stop_requested()) {
        throw CancellationError();
    }
}

} // namespace sk
