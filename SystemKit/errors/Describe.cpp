#include <SystemKit/errors/Describe.h>

namespace sk {

std::string describe(const std::exception_ptr& failure)
{
    if (!failure) {
        return "no error";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace sk
