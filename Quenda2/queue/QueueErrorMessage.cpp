/*
 * Defines the error-to-text function, which throws CoreError::notImplemented for every error
 * passed in.
 */
#include <Quenda2/queue/QueueErrorMessage.h>

#include <Quenda2/model/CoreError.h>

namespace quenda {

std::string queueErrorMessage(std::exception_ptr error)
{
    static_cast<void>(error);
    throw CoreError::notImplemented("queueErrorMessage");
}

} // namespace quenda
