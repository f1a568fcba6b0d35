/*
 * Checks the notification list and the latest notification as a client reads them: who may read
 * them, in what order they come, and where they come from. Each test starts its own simulator
 * process and sends most requests through one helper that adds the bearer token if there is one.
 * The entries are the built-in samples until a file given at start or a control call replaces
 * them. Start options decide whether a token is needed and whether the list endpoint exists, and
 * the latter can also be switched while the process runs.
 */
#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

#include <fstream>

namespace backendsim::test {
namespace {

// The limit of 10 is also the number of sample ids expected below. With a further sample the
// oldest would fall off this list.
const std::string listTarget = "/api/app/notifications?product=quenda&surface=app&limit=10";
const std::string latestTarget = "/api/app/notifications/latest?product=quenda&surface=app";

// Without a token no Authorization header is sent at all. An empty token still sends one, holding
// the scheme and nothing after it, so the two are different requests.
SimResponse fetchNotifications(const BackendSimProcess& backend, const std::string& target,
                               const std::optional<std::string>& token)
{
    Headers headers = {{"Accept", "application/json"}};
    if (token) {
        headers.emplace_back("Authorization", "Bearer " + *token);
    }
    return backend.request("GET", target, headers);
}

// Throws on an id that isn't a number, so it suits the samples; the test with a textual id reads
// its entries one by one.
std::vector<std::int64_t> idsOf(const nlohmann::json& list)
{
    std::vector<std::int64_t> ids;
    for (const nlohmann::json& entry : list) {
        ids.push_back(entry["id"].get<std::int64_t>());
    }
    return ids;
}

TEST(NotificationEndpointTest, TheSamplesAreServedNewestFirstToASignedInUser)
{
    BackendSimProcess backend;
    const std::string token = confirmedSession(backend, "ana@example.com")["access_token"];

    const SimResponse list = fetchNotifications(backend, listTarget, token);
    ASSERT_EQ(list.status, 200) << list.body;
    const nlohmann::json notifications = list.json()["notifications"];
    // Compares ids and order together. Newest first shows here as descending ids, although the
    // numbers have gaps.
    EXPECT_EQ(idsOf(notifications),
              (std::vector<std::int64_t>{9022, 9014, 9013, 9012, 9006, 9005, 9004, 9003, 9002, 9001}));
    // Returns a copy of the entry, or a null value if there is none. Looking up a field in that
    // null gives null again, so a missing entry fails the comparison and doesn't crash the test.
    const auto byId = [&](std::int64_t id) {
        for (const nlohmann::json& entry : notifications) {
            if (entry["id"] == id) {
                return entry;
            }
        }
        return nlohmann::json();
    };
    EXPECT_EQ(byId(9001)["delivery"], "bell");
    EXPECT_EQ(byId(9001)["ctaText"], "See what's new");
    EXPECT_FALSE(byId(9004).contains("ctaText"));
    // size() counts bytes, not characters, so changing a single character of this sample's text
    // can change the number.
    EXPECT_EQ(byId(9002)["body"].get<std::string>().size(), 856u);
    EXPECT_EQ(byId(9005)["custom"]["format"], "html");
    EXPECT_NE(byId(9005)["custom"]["content"].get<std::string>().find("Start every session already routed"),
              std::string::npos);
    EXPECT_NE(byId(9005)["custom"]["content"].get<std::string>().find("#15151a"), std::string::npos);
    const std::string markdown = byId(9006)["custom"]["content"];
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // text begins with the heading.
    EXPECT_EQ(markdown.rfind("# What's new in Quenda 2.4\n\n", 0), 0u);
    EXPECT_NE(markdown.back(), '\n');
    EXPECT_EQ(byId(9006)["custom"]["width"], 420);
    EXPECT_FALSE(byId(9006)["custom"].contains("clickUrl"));
    // The views' cases: a custom page without a title, a page whose links lead to a file and to
    // our own scheme, a page with a click URL, a standard notification with a call to action.
    EXPECT_FALSE(byId(9006).contains("title"));
    const std::string linked = byId(9012)["custom"]["content"];
    EXPECT_NE(linked.find("](file:"), std::string::npos);
    EXPECT_NE(linked.find("](quenda2:"), std::string::npos);
    EXPECT_EQ(byId(9022)["custom"]["clickUrl"], "https://www.velto.example/");
    EXPECT_EQ(byId(9013)["ctaUrl"], "https://www.velto.example/");

    const SimResponse two =
        fetchNotifications(backend, "/api/app/notifications?product=quenda&surface=app&limit=2", token);
    // The limit is applied after sorting: the two newest are kept, not the first two of the stored
    // order.
    EXPECT_EQ(idsOf(two.json()["notifications"]), (std::vector<std::int64_t>{9022, 9014}));

    const SimResponse latest = fetchNotifications(backend, latestTarget, token);
    ASSERT_EQ(latest.status, 200);
    EXPECT_EQ(latest.json()["notification"]["id"], 9022);
}

TEST(NotificationEndpointTest, WithoutAValidBearerTokenTheAnswerIs401)
{
    // Tokens live for 60 seconds here, so the clock step at the end of the test outlasts them.
    BackendSimProcess backend({"--jwt-exp", "60"});
    const std::string token = confirmedSession(backend, "bea@example.com")["access_token"];
    struct Case {
        const char* name;
        std::optional<std::string> token;
    };
    // The anonymous key is a real key of this backend but stands for no signed-in user, so it is
    // refused like the made-up token.
    for (const Case& c : {Case{"none", std::nullopt}, Case{"empty", ""}, Case{"not ours", "a.b.c"},
                          Case{"the anonymous key", backend.anonKey()}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fetchNotifications(backend, listTarget, c.token).status, 401);
        EXPECT_EQ(fetchNotifications(backend, latestTarget, c.token).status, 401);
    }
    // Moves the simulator's clock one second past the token's life, so the test doesn't have to
    // wait. The token was issued properly and fails on its age alone.
    backend.advanceClock(std::chrono::seconds(61));
    EXPECT_EQ(fetchNotifications(backend, listTarget, token).status, 401);
}

TEST(NotificationEndpointTest, AnonymousServingAndTheMissingListAreOptions)
{
    BackendSimProcess backend({"--notifications-anonymous", "--notifications-list-missing"});
    // The missing list answers 404 while the latest notification is still served, so a client can
    // fall back to it. Neither request has a token, which the anonymous option allows.
    EXPECT_EQ(fetchNotifications(backend, listTarget, std::nullopt).status, 404);
    const SimResponse latest = fetchNotifications(backend, latestTarget, std::nullopt);
    ASSERT_EQ(latest.status, 200);
    EXPECT_EQ(latest.json()["notification"]["id"], 9022);

    backend.setNotificationsListMissing(false);
    EXPECT_EQ(fetchNotifications(backend, listTarget, std::nullopt).status, 200);
    backend.setNotificationsListMissing(true);
    EXPECT_EQ(fetchNotifications(backend, listTarget, std::nullopt).status, 404);
}

TEST(NotificationEndpointTest, AFileOrTheControlsReplaceTheSamples)
{
    // The random part keeps test runs that share the temporary folder from writing to the same
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("backendsim-notes-" + crypto::randomHex(6) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the simulator starts. Entry 3 names no product or surface and is served; entry 7
    // names another product and is not; entry 5 lists app among its surfaces and is.
    std::ofstream(file) << R"({"notifications":[
        {"id":3,"delivery":"bell","type":"standard","title":"a"},
        {"id":"x","delivery":"bell"},
        {"id":7,"delivery":"popup","type":"standard","title":"b","product":"other"},
        {"id":5,"delivery":"popup","type":"standard","title":"c","surface":["app","web"]}]})";
    BackendSimProcess backend({"--notifications-anonymous", "--notifications", QString::fromStdString(file.string())});
    // The file is gone before the first request, so the entries have to be loaded by the time the
    // constructor returns and are served from memory.
    std::filesystem::remove(file);

    // Entries for another product stay out; entries without a whole-number id are served last
    const nlohmann::json list = fetchNotifications(backend, listTarget, std::nullopt).json()["notifications"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["id"], 5);
    EXPECT_EQ(list[1]["id"], 3);
    EXPECT_EQ(list[2]["id"], "x");
    // The latest follows the same filter as the list: 7 is the highest id in the file but belongs
    // to another product, so 5 is the answer.
    EXPECT_EQ(fetchNotifications(backend, latestTarget, std::nullopt).json()["notification"]["id"], 5);

    backend.setNotifications({{"notifications", nlohmann::json::array()}});
    EXPECT_EQ(fetchNotifications(backend, listTarget, std::nullopt).json(),
              (nlohmann::json{{"notifications", nlohmann::json::array()}}));
    // With nothing to serve, the latest is an explicit null under its usual name, still a JSON
    // object and not an empty body.
    EXPECT_EQ(fetchNotifications(backend, latestTarget, std::nullopt).json(),
              (nlohmann::json{{"notification", nullptr}}));
    // The control wants the list under "notifications". The singular name is refused, and the
    // helper reports that as an exception.
    EXPECT_THROW(backend.setNotifications({{"notification", nullptr}}), std::runtime_error);

    struct Case {
        std::string target;
        int status;
    };
    // Product and surface are both required, and a limit must be a whole number above zero. A bad
    // limit is refused, not replaced by a default.
    for (const Case& c :
         {Case{"/api/app/notifications?surface=app", 400}, Case{"/api/app/notifications?product=quenda", 400},
          Case{"/api/app/notifications?product=quenda&surface=app&limit=0", 400},
          Case{"/api/app/notifications?product=quenda&surface=app&limit=ten", 400}}) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(fetchNotifications(backend, c.target, std::nullopt).status, c.status);
    }
    EXPECT_EQ(backend.request("POST", listTarget, {}, "{}").status, 405);
}

} // namespace
} // namespace backendsim::test
