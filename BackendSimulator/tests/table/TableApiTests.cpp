#include <BackendSimulator/tests/RawRequests.h>

#include <gtest/gtest.h>

#include <fstream>

namespace backendsim::test {
namespace {

const std::string objectAccept = "application/vnd.pgrst.object+json";

TEST(GatewayTest, EveryApiCallMustCarryTheProjectKey)
{
    BackendSimProcess backend;
    struct Case {
        std::string target;
        std::optional<std::string> key;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"/auth/v1/settings", std::nullopt, 401, "No API key found in request"},
        {"/auth/v1/settings", "wrong", 401, "Invalid API key"},
        {"/rest/v1/utils?select=*", std::nullopt, 401, "No API key found in request"},
        {"/rest/v1/utils?select=*", "wrong", 401, "Invalid API key"},
        {"/auth/v1/settings", backend.anonKey(), 200, ""},
        {"/auth/v1/health", backend.anonKey(), 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + c.key.value_or("(none)"));
        const SimResponse response = backend.request("GET", c.target, c.key ? Headers{{"apikey", *c.key}} : Headers{});
        EXPECT_EQ(response.status, c.status) << response.body;
        if (!c.message.empty()) {
            EXPECT_EQ(response.json()["message"], c.message);
            EXPECT_TRUE(response.json().contains("hint"));
        }
    }
    // The key may also come as a parameter
    EXPECT_EQ(backend.request("GET", "/rest/v1/utils?select=id&apikey=" + backend.anonKey()).status, 200);
    EXPECT_EQ(backend.request("GET", "/nowhere").status, 404);
    EXPECT_EQ(backend.request("GET", "/auth/v1/settings", withKey(backend)).json()["mailer_autoconfirm"], false);
}

TEST(TableApiTest, TheConfigurationRowIsReadAsOneObject)
{
    BackendSimProcess backend;
    const SimResponse row = backend.request("GET", "/rest/v1/utils?select=dynamic_components",
                                            withKey(backend, {{"Accept", objectAccept},
                                                              {"Accept-Profile", "public"},
                                                              {"Authorization", "Bearer " + backend.anonKey()}}));
    ASSERT_EQ(row.status, 200) << row.body;
    EXPECT_EQ(row.header("content-type"), "application/vnd.pgrst.object+json; charset=utf-8");
    const nlohmann::json body = row.json();
    EXPECT_EQ(body.size(), 1u);
    EXPECT_EQ(body["dynamic_components"]["login_button"]["url"], "https://www.velto.example/signin?app={appname}");
    EXPECT_EQ(body["dynamic_components"]["login_button"]["is_active"], false);
}

TEST(TableApiTest, QueriesSelectFilterOrderAndPage)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("backendsim-table-" + crypto::randomHex(6) + ".json");
    std::ofstream(file) << R"({"utils":[
        {"id":1,"name":"one","dynamic_components":{"login_button":{"url":"https://a.example/{appname}","is_active":true}}},
        {"id":2,"name":"two","dynamic_components":{}},
        {"id":3,"name":null,"dynamic_components":{"login_button":null}}]})";
    BackendSimProcess backend({"--table", QString::fromStdString(file.string())});
    std::filesystem::remove(file);

    struct Case {
        std::string query;
        Headers headers;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"select=id", {}, 200, R"([{"id":1},{"id":2},{"id":3}])"},
        {"select=id&id=eq.2", {}, 200, R"([{"id":2}])"},
        {"select=id&id=neq.2", {}, 200, R"([{"id":1},{"id":3}])"},
        {"select=id&id=gte.2&order=id.desc", {}, 200, R"([{"id":3},{"id":2}])"},
        {"select=id&id=in.(1,3)", {}, 200, R"([{"id":1},{"id":3}])"},
        {"select=id&name=is.null", {}, 200, R"([{"id":3}])"},
        {"select=id&name=not.is.null", {}, 200, R"([{"id":1},{"id":2}])"},
        {"select=id&name=like.t*", {}, 200, R"([{"id":2}])"},
        {"select=id&limit=1&offset=1", {}, 200, R"([{"id":2}])"},
        {"select=id,label:name&order=name.asc.nullsfirst",
         {},
         200,
         R"([{"id":3,"label":null},{"id":1,"label":"one"},{"id":2,"label":"two"}])"},
        {"select=url:dynamic_components->login_button->>url&id=eq.1",
         {},
         200,
         R"([{"url":"https://a.example/{appname}"}])"},
        {"select=id::text&id=eq.1", {}, 200, R"([{"id":"1"}])"},
        {"select=dynamic_components&id=eq.2", {{"Accept", objectAccept}}, 200, R"({"dynamic_components":{}})"},
        {"select=id,name&id=eq.3", {{"Accept", objectAccept + ";nulls=stripped"}}, 200, R"({"id":3})"},
        {"select=id&id=eq.9",
         {{"Accept", objectAccept}},
         406,
         R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,"message":"Cannot coerce the result to a single JSON object"})"},
        {"select=id",
         {{"Accept", objectAccept}},
         406,
         R"({"code":"PGRST116","details":"The result contains 3 rows","hint":null,"message":"Cannot coerce the result to a single JSON object"})"},
        {"select=nope",
         {},
         400,
         R"({"code":"42703","details":null,"hint":null,"message":"column utils.nope does not exist"})"},
        {"select=id&id=eq.abc",
         {},
         400,
         R"({"code":"22P02","details":null,"hint":null,"message":"invalid input syntax for type bigint: \"abc\""})"},
        {"select=id&id=zz.1", {}, 400, ""},
        {"select=id", {{"Accept", "text/html"}}, 406, ""},
        {"select=id", {{"Accept-Profile", "private"}}, 406, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const SimResponse response = backend.request("GET", "/rest/v1/utils?" + c.query, withKey(backend, c.headers));
        EXPECT_EQ(response.status, c.status) << response.body;
        if (!c.body.empty()) {
            EXPECT_EQ(response.json(), nlohmann::json::parse(c.body));
        }
    }
}

TEST(TableApiTest, CountsAndRangesAreReportedInTheHeaders)
{
    BackendSimProcess backend;
    const SimResponse plain = backend.request("GET", "/rest/v1/utils?select=id", withKey(backend));
    EXPECT_EQ(plain.header("content-range"), "0-0/*");
    const SimResponse counted =
        backend.request("GET", "/rest/v1/utils?select=id&limit=0", withKey(backend, {{"Prefer", "count=exact"}}));
    EXPECT_EQ(counted.status, 206);
    EXPECT_EQ(counted.header("content-range"), "*/1");
    EXPECT_EQ(counted.json(), nlohmann::json::array());
    const SimResponse head = backend.request("HEAD", "/rest/v1/utils?select=id", withKey(backend));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST(TableApiTest, TokensRolesAndTablesAreCheckedAsTheRestServerChecksThem)
{
    BackendSimProcess backend({"--jwt-exp", "60"});
    const std::string token = confirmedSession(backend, "zoe@example.com")["access_token"];

    const SimResponse signedIn = withBearer(backend, "GET", "/rest/v1/utils?select=id", token);
    EXPECT_EQ(signedIn.status, 200) << signedIn.body;

    const SimResponse missing = backend.request("GET", "/rest/v1/nothing?select=*", withKey(backend));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["code"], "PGRST205");
    EXPECT_EQ(missing.json()["message"], "Could not find the table 'public.nothing' in the schema cache");

    // Writes are not granted: 401 for the anonymous role, 403 for a user
    EXPECT_EQ(backend.request("PATCH", "/rest/v1/utils?id=eq.1", withKey(backend), "{}").status, 401);
    const SimResponse userWrite = withBearer(backend, "DELETE", "/rest/v1/utils?id=eq.1", token);
    EXPECT_EQ(userWrite.status, 403);
    EXPECT_EQ(userWrite.json()["code"], "42501");

    const SimResponse bad = withBearer(backend, "GET", "/rest/v1/utils?select=id", "a.b");
    EXPECT_EQ(bad.status, 401);
    EXPECT_EQ(bad.json()["code"], "PGRST301");
    EXPECT_NE(bad.header("www-authenticate").value_or("").find("invalid_token"), std::string::npos);

    backend.advanceClock(std::chrono::seconds(61));
    const SimResponse expired = withBearer(backend, "GET", "/rest/v1/utils?select=id", token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json()["code"], "PGRST303");
    EXPECT_EQ(expired.json()["message"], "JWT expired");
}

TEST(TableApiTest, TablesCanBeReplacedWhileRunning)
{
    BackendSimProcess backend;
    backend.setTables({{"utils", nlohmann::json::array({{{"id", 1}}, {{"id", 2}}})}});
    const SimResponse two =
        backend.request("GET", "/rest/v1/utils?select=id", withKey(backend, {{"Accept", objectAccept}}));
    EXPECT_EQ(two.status, 406);
    EXPECT_EQ(two.json()["details"], "The result contains 2 rows");
    EXPECT_THROW(backend.setTables(nlohmann::json::array({1})), std::runtime_error);
}

} // namespace
} // namespace backendsim::test
