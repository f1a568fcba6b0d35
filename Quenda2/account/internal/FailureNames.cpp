/*
 * Rethrows a caught exception to reach its dynamic type and demangles the name that typeid
 * reports.
 */
#include <Quenda2/account/internal/FailureNames.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace quenda::account {

std::string failureTypeName(const std::exception_ptr& failure)
{
    if (!failure) {
        return "none";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const char* mangled = typeid(error).name();
        int status = 0;
        // The demangler allocates its result with malloc, hence std::free as the deleter; if it
        // fails, the mangled name is returned instead.
        const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               std::free);
        return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
    } catch (...) {
        return "unknown";
    }
}

} // namespace quenda::account
