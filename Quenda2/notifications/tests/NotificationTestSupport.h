#pragma once

#include <Quenda2/notifications/InAppNotificationsFetching.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/concurrency/AsyncLatch.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// Test failures show the values in their coded form.
inline void PrintTo(const InAppNotification& notification, std::ostream* out)
{
    *out << sk::coding::toJson(notification);
}
inline void PrintTo(const InAppNotification::Standard& standard, std::ostream* out)
{
    *out << sk::coding::toJson(standard);
}
inline void PrintTo(const InAppNotification::Custom& custom, std::ostream* out)
{
    *out << sk::coding::toJson(custom);
}

inline void PrintTo(const InAppNotificationsResult& result, std::ostream* out)
{
    if (const InAppNotificationsError* error = result.error()) {
        *out << debugDescription(*error);
        return;
    }
    *out << "[";
    for (const InAppNotification& notification : result.notifications()) {
        *out << ' ' << sk::coding::toJson(notification);
    }
    *out << " ]";
}

} // namespace quenda

namespace quenda::notificationtest {

inline InAppNotification standardNotice(std::int64_t id, InAppNotification::Delivery delivery,
                                        std::string title = "Notice")
{
    InAppNotification::Standard standard;
    standard.title = std::move(title);
    standard.body = "Body";
    return {id, delivery, standard};
}

inline InAppNotification bellNotice(std::int64_t id, std::string title = "Notice")
{
    return standardNotice(id, InAppNotification::Delivery::bell, std::move(title));
}

inline InAppNotification popupNotice(std::int64_t id, std::string title = "Notice")
{
    return standardNotice(id, InAppNotification::Delivery::popup, std::move(title));
}

inline std::vector<std::int64_t> idsOf(const std::vector<InAppNotification>& notifications)
{
    std::vector<std::int64_t> ids;
    for (const InAppNotification& notification : notifications) {
        ids.push_back(notification.id);
    }
    return ids;
}

// A fetcher that answers what the test sets, counts its calls and keeps the tokens it was
// given; with `hold()` the next fetch waits until `release()`.
class ScriptedNotificationsFetcher final : public InAppNotificationsFetching {
public:
    InAppNotificationsResult answer{std::vector<InAppNotification>{}};
    int calls = 0;
    std::vector<std::optional<std::string>> tokens;

    void hold() { gate_ = std::make_shared<sk::AsyncLatch>(); }
    void release()
    {
        if (gate_) {
            gate_->open();
        }
    }

    QCoro::Task<InAppNotificationsResult> fetchNotifications(std::optional<std::string> accessToken) override
    {
        ++calls;
        tokens.push_back(std::move(accessToken));
        if (std::shared_ptr<sk::AsyncLatch> gate = gate_) {
            co_await gate->wait();
            if (gate_ == gate) {
                gate_.reset();
            }
        }
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return InAppNotificationsResult(answer);
    }

private:
    std::shared_ptr<sk::AsyncLatch> gate_;
};

} // namespace quenda::notificationtest
