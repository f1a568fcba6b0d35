#pragma once

#include <string>

namespace ptk {

// The names a PTSL client registers under. The application passes its own in; this module
// names no product.
struct RegistrationIdentity {
    std::string companyName;
    std::string applicationName;
};

} // namespace ptk
