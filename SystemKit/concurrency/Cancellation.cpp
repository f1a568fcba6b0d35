/*
 * Raises cancellation as an exception and recognises it again in a stored one.
 */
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

bool isCancellation(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered before the try.
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace sk
