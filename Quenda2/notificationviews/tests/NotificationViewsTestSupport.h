/*
 * Supplies the sample notifications and the ready-made store that the notification view tests
 * share. A test builds notifications with the helpers, passes them to the world's receive(), and
 * finds them in the store when that call returns. Nothing here needs a network, a real clock or
 * saved settings.
 */
#pragma once

#include "../../notifications/tests/NotificationTestSupport.h"

#include <Quenda2/notifications/InAppNotificationStore.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::notifications::test {

using quenda::notificationtest::ScriptedNotificationsFetcher;

// Passing nullopt as the title makes an untitled page, which the bell and the list treat
// differently from a titled one.
inline InAppNotification customPage(std::int64_t id, std::optional<std::string> title,
                                    InAppNotification::Delivery delivery = InAppNotification::Delivery::bell)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::markdown;
    custom.source = "# Page " + std::to_string(id);
    custom.title = std::move(title);
    custom.summary = "A page";
    return {id, delivery, custom};
}

inline InAppNotification standardWithCallToAction(std::int64_t id, std::string url = "https://example.com/more")
{
    InAppNotification::Standard standard;
    standard.title = "Notice " + std::to_string(id);
    standard.body = "Body";
    standard.callToActionTitle = "Read more";
    standard.callToActionURL = QUrl(QString::fromStdString(url));
    return {id, InAppNotification::Delivery::bell, standard};
}

// The application's store over a scripted fetcher, virtual time and in-memory defaults.
struct StoreWorld {
    StoreWorld()
        : store(
              fetcher, []() -> QCoro::Task<std::optional<std::string>> { co_return std::optional<std::string>("token"); },
              *defaults, time)
    {
    }

    // Fetches `notifications` into the store now.
    void receive(std::vector<InAppNotification> notifications)
    {
        // The answer must be in place before the refresh runs, since the fetcher hands it out
        // during that call.
        fetcher->answer = std::move(notifications);
        quenda::test::runTask(store.refresh(false));
    }

    // Declaration order matters: the store is built from the time, defaults and fetcher, so they
    // must come before it and are destroyed after it.
    sk::VirtualTime time;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::shared_ptr<ScriptedNotificationsFetcher> fetcher = std::make_shared<ScriptedNotificationsFetcher>();
    InAppNotificationStore store;
};

} // namespace quenda::notifications::test
