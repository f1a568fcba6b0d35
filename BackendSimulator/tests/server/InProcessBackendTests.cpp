// The services driven without a socket, on virtual time: what depends on the clock alone.

#include <BackendSimulator/auth/Jwt.h>
#include <BackendSimulator/server/BackendSimulator.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace backendsim {
namespace {

// Fixture that hands requests straight to BackendSimulator::handle and moves the clock by hand.
// The tests derive their times from the lifetimes set here: 3600 seconds for a mailed code, 600
// for an access token.
class InProcessBackend : public ::testing::Test {
protected:
    InProcessBackend()
    {
        settings.dataFolder = folder.path().toStdString();
        settings.fastHashing = true;
        settings.otpExpirySeconds = 3600;
        settings.jwtExpirySeconds = 600;
    }

    // Builds the simulator on first use and returns the same one afterwards, so a test that wants
    // other settings must change them before its first post() or backend() call.
    BackendSimulator& backend()
    {
        if (!simulator) {
            simulator = std::make_unique<BackendSimulator>(
                settings, time, [this](const std::string& line) { logLines.push_back(line); });
        }
        return *simulator;
    }

    HttpResponse post(const std::string& path, const Json& body, const std::string& query = {})
    {
        HttpRequest request;
        request.method = "POST";
        request.path = path;
        request.rawQuery = query;
        request.query = parseQuery(query);
        request.headers = {{"apikey", backend().secrets().anonKey}, {"content-type", "application/json"}};
        request.body = body.dump();
        request.fromLoopback = true;
        return backend().handle(request);
    }

    // Picks the outbox file whose path sorts last, so it relies on file names that sort in the
    // order of sending. With an empty outbox no file opens and the result is an empty string.
    std::string latestCode() const
    {
        std::string newest;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(settings.dataFolder) / "outbox")) {
            newest = std::max(newest, entry.path().string());
        }
        std::ifstream in(newest);
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("X-Backendsim-Code: ")) {
                // The prefix is 19 characters long with its colon and space, so only the code is
                // left.
                return line.substr(19);
            }
        }
        return {};
    }

    QTemporaryDir folder;
    sk::VirtualTime time;
    Settings settings;
    // Declared after the folder, the clock and the settings, so it is destroyed before them.
    std::unique_ptr<BackendSimulator> simulator;
    std::vector<std::string> logLines;
};

TEST_F(InProcessBackend, ACodeLivesExactlyItsLifetime)
{
    ASSERT_EQ(post("/auth/v1/signup", {{"email", "in@example.com"}, {"password", "correct horse"}}).status, 200);
    const std::string code = latestCode();
    ASSERT_EQ(code.size(), 6u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("mail to in@example.com (signup)"), std::string::npos);

    // One second past the fixture's 3600, so the right code is refused for its age alone.
    time.advance(std::chrono::seconds(3601));
    const HttpResponse late =
        post("/auth/v1/verify", {{"type", "signup"}, {"email", "in@example.com"}, {"token", code}});
    EXPECT_EQ(late.status, 403);
    EXPECT_EQ(late.header("x-sb-error-code"), "otp_expired");
}

TEST_F(InProcessBackend, TokensCarryTheVirtualClocksTimes)
{
    ASSERT_EQ(post("/auth/v1/signup", {{"email", "vt@example.com"}, {"password", "correct horse"}}).status, 200);
    // With 3599 of 3600 seconds gone the code still works. The session starts now, so its expiry
    // must be the advanced time plus 600, not the sign-up time plus 600.
    time.advance(std::chrono::seconds(3599));
    const HttpResponse verified =
        post("/auth/v1/verify", {{"type", "signup"}, {"email", "vt@example.com"}, {"token", latestCode()}});
    ASSERT_EQ(verified.status, 200) << verified.body;
    const Json session = Json::parse(verified.body);
    const auto expected = static_cast<std::int64_t>(time.now().unixSeconds()) + 600;
    EXPECT_EQ(session["expires_at"], expected);
    const std::string token = session["access_token"];
    const auto claims = verifyJwt(token, backend().secrets().jwtSecret);
    ASSERT_TRUE(std::holds_alternative<nlohmann::json>(claims));
    EXPECT_EQ(std::get<nlohmann::json>(claims)["exp"], expected);
}

TEST_F(InProcessBackend, RequestsFromAnotherMachineNeverReachTheControls)
{
    HttpRequest request;
    request.method = "GET";
    request.path = "/_sim/state";
    request.headers = {{"x-sim-admin", backend().secrets().adminKey}};
    request.fromLoopback = false;
    // Both calls carry the right admin key and differ only in fromLoopback, so the 403 can come
    // from nothing but the origin.
    EXPECT_EQ(backend().handle(request).status, 403);
    request.fromLoopback = true;
    EXPECT_EQ(backend().handle(request).status, 200);
}

} // namespace
} // namespace backendsim
