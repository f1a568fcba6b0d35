#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <cstdint>

namespace quenda {

// A failure of the in-app notification service: the server answered with a status other than
// 200 (`refused`), a 200 answer was not in the expected form (`malformed`), or no answer came.
class InAppNotificationsError : public sk::UserFacingError {
public:
    enum class Kind { refused, malformed, unreachable };

    static InAppNotificationsError refused(std::int64_t status) { return {Kind::refused, status}; }
    static InAppNotificationsError malformed() { return {Kind::malformed, 0}; }
    static InAppNotificationsError unreachable() { return {Kind::unreachable, 0}; }

    Kind kind() const { return kind_; }
    std::int64_t status() const { return status_; } // the HTTP status of `refused`, else 0

    bool operator==(const InAppNotificationsError& other) const
    {
        return kind_ == other.kind_ && (kind_ != Kind::refused || status_ == other.status_);
    }

private:
    InAppNotificationsError(Kind kind, std::int64_t status);

    Kind kind_;
    std::int64_t status_;
};

} // namespace quenda
