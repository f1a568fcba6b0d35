/*
 * Gives callers of a fetch result a plain list whatever happened, and turns an error into its
 * short log text.
 */
#include <Quenda2/notifications/InAppNotificationsFetching.h>

namespace quenda {

const std::vector<InAppNotification>& InAppNotificationsResult::notifications() const
{
    // A failure holds no vector to refer to, so the reference goes to this one, which outlives
    // every result.
    static const std::vector<InAppNotification> none;
    const auto* notifications = std::get_if<std::vector<InAppNotification>>(&value_);
    return notifications ? *notifications : none;
}

std::string debugDescription(const InAppNotificationsError& error)
{
    switch (error.kind()) {
    case InAppNotificationsError::Kind::refused:
        return "refused(status: " + std::to_string(error.status()) + ")";
    case InAppNotificationsError::Kind::malformed:
        return "malformed";
    case InAppNotificationsError::Kind::unreachable:
        return "unreachable";
    }
    return "unreachable";
}

} // namespace quenda
