#include <Quenda2/session/QueueErrorMessage.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/errors/UserFacingError.h>
#include <VeltoProToolsKit/client/PTSLError.h>

namespace quenda {

std::string queueErrorMessage(std::exception_ptr error)
{
    if (!error) {
        return sk::describe(error);
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        if (failure.kind() == ptk::PTSLError::Case::notConnected) {
            return "Pro Tools is not reachable";
        }
        // The five other cases carry Pro Tools' (or the transport's) sentence: shown unchanged.
        return failure.text();
    } catch (const sk::UserFacingError& failure) {
        // A CoreError's message is its text alone; the case prefix is for logs only.
        return failure.message();
    } catch (...) {
        return sk::describe(std::current_exception());
    }
}

} // namespace quenda
