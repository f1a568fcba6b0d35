#include <Quenda2/model/InAppNotificationsError.h>

#include <string>

namespace quenda {

// The service's callers fall back silently and never show these, so the sentence is the
// platform's generic one for an error without a message of its own.
InAppNotificationsError::InAppNotificationsError(Kind kind, std::int64_t status)
    : sk::UserFacingError("The operation couldn\u2019t be completed. (Quenda2.InAppNotificationsError error "
                          + std::to_string(static_cast<int>(kind)) + ".)")
    , kind_(kind)
    , status_(status)
{
}

} // namespace quenda
