#pragma once

#include <Quenda2/model/InAppNotificationsError.h>
#include <Quenda2/notifications/InAppNotification.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quenda {

// What one fetch gives: the notifications, or why there are none. Failures travel here, never
// as exceptions.
class InAppNotificationsResult {
public:
    InAppNotificationsResult(std::vector<InAppNotification> notifications) : value_(std::move(notifications)) {}
    InAppNotificationsResult(InAppNotificationsError error) : value_(std::move(error)) {}

    bool succeeded() const { return value_.index() == 0; }
    // Empty on a failure.
    const std::vector<InAppNotification>& notifications() const;
    // Present on a failure.
    const InAppNotificationsError* error() const { return std::get_if<InAppNotificationsError>(&value_); }

    bool operator==(const InAppNotificationsResult&) const = default;

private:
    std::variant<std::vector<InAppNotification>, InAppNotificationsError> value_;
};

// The one operation through which the store asks for the current notifications.
class InAppNotificationsFetching {
public:
    virtual ~InAppNotificationsFetching() = default;
    // The token, when present (an empty one included), is sent as the bearer token. Never throws.
    virtual QCoro::Task<InAppNotificationsResult> fetchNotifications(std::optional<std::string> accessToken) = 0;
};

// The error as the logs name it: "malformed", "unreachable", "refused(status: 404)".
std::string debugDescription(const InAppNotificationsError& error);

} // namespace quenda
