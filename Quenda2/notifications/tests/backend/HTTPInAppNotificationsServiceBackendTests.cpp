#include <Quenda2/notifications/HTTPInAppNotificationsService.h>

#include "notifications/tests/NotificationTestSupport.h"
#include "notifications/tests/backend/NotificationBackendWorld.h"

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quenda::InAppNotificationsError;
using quenda::InAppNotificationsResult;
using quenda::notificationtest::idsOf;
using quenda::notificationtest::NotificationBackendWorld;
using quenda::notificationtest::servedList;
using quenda::notificationtest::servedStandard;

const std::string notificationListTarget = "/api/app/notifications";
const std::string notificationLatestTarget = "/api/app/notifications/latest";

std::vector<std::string> fetchLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "network");
}

InAppNotificationsResult fetchFrom(quenda::HTTPInAppNotificationsService& service,
                                   std::optional<std::string> token = std::nullopt)
{
    return quenda::test::runTask(service.fetchNotifications(std::move(token)));
}

TEST(HTTPInAppNotificationsServiceBackend, TheListGivesItsValidNotificationsNewestFirst)
{
    NotificationBackendWorld world(servedList({servedStandard(4), servedStandard(12, "popup"), "not an object",
                                               servedStandard(7, "Popup"), servedStandard(9)}));
    auto service = world.service();
    sk::log::ScopedCapture capture;
    const InAppNotificationsResult result = fetchFrom(*service);
    ASSERT_TRUE(result.succeeded()) << testing::PrintToString(result);
    EXPECT_EQ(idsOf(result.notifications()), (std::vector<std::int64_t>{12, 9, 4}));
    EXPECT_EQ(result.notifications()[0].delivery, quenda::InAppNotification::Delivery::popup);
    EXPECT_EQ(fetchLines(capture), (std::vector<std::string>{"notifications: 3 online [12 9 4]"}));

    const auto requests = world.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, notificationListTarget);
    EXPECT_EQ(requests[0].query, "product=quenda&surface=app&limit=10");
    EXPECT_EQ(requests[0].accept, "application/json");
    EXPECT_EQ(requests[0].authorization, std::nullopt);
}

TEST(HTTPInAppNotificationsServiceBackend, AnEmptyListIsASuccess)
{
    NotificationBackendWorld world(servedList({}));
    auto service = world.service();
    sk::log::ScopedCapture capture;
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(std::vector<quenda::InAppNotification>{}));
    EXPECT_EQ(fetchLines(capture), (std::vector<std::string>{"notifications: 0 online []"}));
}

TEST(HTTPInAppNotificationsServiceBackend, AnAnswerLargerThan4MiBIsRefusedUnread)
{
    auto huge = servedStandard(4);
    huge["body"] = std::string(5 * 1024 * 1024, 'x');
    NotificationBackendWorld world(servedList({huge}));
    auto service = world.service();
    sk::log::ScopedCapture capture;
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::malformed()));
    EXPECT_EQ(fetchLines(capture),
              (std::vector<std::string>{"notifications: " + notificationListTarget
                                        + "?product=quenda&surface=app&limit=10 answered with more "
                                          "than 4 MiB"}));
}

TEST(HTTPInAppNotificationsServiceBackend, WithoutAListEndpointTheLatestOneIsAsked)
{
    NotificationBackendWorld world(servedList({servedStandard(4), servedStandard(12, "popup"), servedStandard(9)}));
    world.backend.setNotificationsListMissing(true);
    auto service = world.service();
    sk::log::ScopedCapture capture;
    const InAppNotificationsResult result = fetchFrom(*service);
    ASSERT_TRUE(result.succeeded()) << testing::PrintToString(result);
    EXPECT_EQ(idsOf(result.notifications()), (std::vector<std::int64_t>{12}));
    EXPECT_EQ(fetchLines(capture), (std::vector<std::string>{
                                       "notifications: " + std::string(quenda::HTTPInAppNotificationsService::listPath)
                                           + " refused with 404",
                                       "notifications: no list endpoint yet, asking for the latest one",
                                   }));
    const auto requests = world.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, notificationLatestTarget);
    EXPECT_EQ(requests[1].query, "product=quenda&surface=app");

    // Nothing to show there: {"notification": null} is an empty success.
    world.backend.setNotifications(servedList({}));
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(std::vector<quenda::InAppNotification>{}));
    // A latest item the conversion refuses is no notification either.
    world.backend.setNotifications(servedList({{{"id", 3}, {"delivery", "bell"}, {"type", "standard"}}}));
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(std::vector<quenda::InAppNotification>{}));
}

TEST(HTTPInAppNotificationsServiceBackend, ARefusedFallbackIsReportedAndA404WithoutOneIsNot)
{
    NotificationBackendWorld world(servedList({servedStandard(1)}));
    world.backend.failNext(404, 2, notificationListTarget);
    auto service = world.service();
    sk::log::ScopedCapture capture;
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::refused(404)));
    EXPECT_EQ(
        fetchLines(capture),
        (std::vector<std::string>{
            "notifications: " + std::string(quenda::HTTPInAppNotificationsService::listPath) + " refused with 404",
            "notifications: no list endpoint yet, asking for the latest one",
            "notifications: " + std::string(quenda::HTTPInAppNotificationsService::latestPath) + " refused with 404",
        }));

    auto withoutFallback = world.service(std::nullopt);
    world.backend.setNotificationsListMissing(true);
    capture.sink().clear();
    EXPECT_EQ(fetchFrom(*withoutFallback), InAppNotificationsResult(InAppNotificationsError::refused(404)));
    EXPECT_EQ(fetchLines(capture).size(), 1u);
    EXPECT_EQ(world.requests().size(), 3u);
}

TEST(HTTPInAppNotificationsServiceBackend, OtherStatusesAreRefusedWithoutAFallback)
{
    NotificationBackendWorld world(servedList({servedStandard(1)}));
    auto service = world.service();
    for (int status : {500, 503, 204, 403, 409}) {
        world.backend.failNext(status, 1, notificationListTarget);
        sk::log::ScopedCapture capture;
        EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::refused(status))) << status;
        EXPECT_EQ(
            fetchLines(capture),
            (std::vector<std::string>{"notifications: " + std::string(quenda::HTTPInAppNotificationsService::listPath)
                                      + " refused with " + std::to_string(status)}))
            << status;
    }
    for (const auto& request : world.requests()) {
        EXPECT_EQ(request.path, notificationListTarget); // the latest endpoint was never asked
    }
}

TEST(HTTPInAppNotificationsServiceBackend, A200WhoseBodyIsNotTheContractIsMalformed)
{
    NotificationBackendWorld world(servedList({servedStandard(1)}));
    auto service = world.service();
    for (const nlohmann::json& body :
         {nlohmann::json{{"notification", nullptr}}, nlohmann::json{{"notifications", nullptr}},
          nlohmann::json::object(), nlohmann::json("notifications"), nlohmann::json::array()}) {
        world.backend.failNext(200, 1, notificationListTarget, {{"body", body}});
        sk::log::ScopedCapture capture;
        EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::malformed())) << body.dump();
        EXPECT_EQ(fetchLines(capture),
                  (std::vector<std::string>{"notifications: 200 with a body that is not the contract"}))
            << body.dump();
    }

    // The latest endpoint's body must be the single form.
    world.backend.setNotificationsListMissing(true);
    world.backend.failNext(200, 1, notificationLatestTarget, {{"body", {{"notifications", nlohmann::json::array()}}}});
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::malformed()));
    world.backend.failNext(200, 1, notificationLatestTarget, {{"body", {{"notification", {{"delivery", "bell"}}}}}});
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::malformed()));
}

TEST(HTTPInAppNotificationsServiceBackend, NoAnswerIsUnreachableAndTriesNoFallback)
{
    NotificationBackendWorld world(servedList({servedStandard(1)}));
    auto service = world.service();
    for (auto mode : {backendsim::test::RefusalMode::stopListening, backendsim::test::RefusalMode::dropConnections}) {
        world.backend.refuseConnections(mode);
        sk::log::ScopedCapture capture;
        EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::unreachable()));
        const std::vector<std::string> lines = fetchLines(capture);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("notifications: unreachable \u2014 ", 0), 0u) << lines[0];
        world.backend.acceptConnections();
    }

    // A transfer that stalls past the time-out (kept short here) is unreachable too.
    world.backend.setDelay(2s, notificationListTarget);
    auto impatient = world.service(std::string(quenda::HTTPInAppNotificationsService::latestPath), std::nullopt, 100ms);
    EXPECT_EQ(fetchFrom(*impatient), InAppNotificationsResult(InAppNotificationsError::unreachable()));
    for (const auto& request : world.requests()) {
        EXPECT_EQ(request.path, notificationListTarget);
    }
}

TEST(HTTPInAppNotificationsServiceBackend, TheBearerTokenReachesALoopbackBackend)
{
    NotificationBackendWorld world(servedList({servedStandard(5)}), {"--autoconfirm"});
    const std::string token = world.signedUpAccessToken();
    ASSERT_FALSE(token.empty());
    auto service = world.service();

    EXPECT_EQ(idsOf(fetchFrom(*service, token).notifications()), (std::vector<std::int64_t>{5}));
    // Without a token there is no Authorization header at all, and the backend refuses.
    EXPECT_EQ(fetchFrom(*service), InAppNotificationsResult(InAppNotificationsError::refused(401)));
    // A token that would end the header line is never sent.
    EXPECT_EQ(fetchFrom(*service, token + "\r\nX-Injected: 1"),
              InAppNotificationsResult(InAppNotificationsError::refused(401)));

    const auto requests = world.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].authorization, "Bearer <redacted>");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[1].authorization, std::nullopt);
    EXPECT_EQ(requests[2].authorization, std::nullopt);
}

} // namespace
