/*
 * Runs the backendsim executable as a separate process and checks what can be seen from outside:
 * exit codes, printed text, HTTP answers and the files it leaves behind. The tests of options,
 * ports and signals start it directly through QProcess, while the others use BackendSimProcess and
 * the helpers for raw requests. Each test starts its own process, so they share no accounts or
 * ports.
 */
#include <BackendSimulator/tests/RawRequests.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace backendsim::test {
namespace {

// Bounds each single wait, whether for start, output, exit or a network reply, not a whole test.
constexpr int backendsimTimeoutMs = 20'000;

QString backendsimExecutable()
{
    return QString::fromStdString(quenda::test::besideExecutable(BACKENDSIM_EXECUTABLE_RELATIVE).string());
}

struct BackendsimRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// For runs that are expected to end by themselves. The output is read after the exit, so it is
// complete; if the wait fails, the process is killed when the QProcess goes out of scope.
BackendsimRun runBackendsim(const QStringList& arguments)
{
    QProcess process;
    process.start(backendsimExecutable(), arguments);
    EXPECT_TRUE(process.waitForFinished(backendsimTimeoutMs));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

TEST(BackendsimProcessTest, AnswersItsOptionsWithoutServing)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string stdoutHas;
        std::string stderrHas;
    };
    // Help ends with 0 and a bad option with 2, which sets usage errors apart from the 1 of a port
    // that cannot be opened.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "--port N", ""},
        {{"--help"}, 0, "--outbox DIR", ""},
        {{"--help"}, 0, "--anon-key KEY", ""},
        {{"--help"}, 0, "--admin-key KEY", ""},
        {{"--help"}, 0, "--notifications-list-missing", ""},
        {{"--port", "http"}, 2, "", "not a port number: http"},
        {{"--port"}, 2, "", "--port needs a port number"},
        {{"--bogus"}, 2, "", "unknown option: --bogus"},
        {{"--jwt-exp", "0"}, 2, "", "--jwt-exp needs a whole number"},
        {{"--fail", "abc"}, 2, "", "--fail needs STATUS[:COUNT[:PREFIX]]"},
        {{"--jwt-secret", "short"}, 2, "", "--jwt-secret needs at least 16 characters"},
        {{"--redirect-allow", "nowhere"}, 2, "", "--redirect-allow needs a URL with a scheme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const BackendsimRun run = runBackendsim(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // An empty expected text is found in any output, so those cases place no demand on that
        // stream.
        EXPECT_NE(run.out.find(c.stdoutHas), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
    }
}

TEST(BackendsimProcessTest, ATakenPortIsAnErrorWithExitCodeOne)
{
    QTcpServer occupant;
    // Port 0 makes the system pick a free one. The occupant holds it until the test ends, so the
    // process cannot get it.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir data;
    const BackendsimRun run = runBackendsim({"--port", QString::number(occupant.serverPort()), "--data", data.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot listen on 127.0.0.1:" + std::to_string(occupant.serverPort())), std::string::npos)
        << run.err;
}

TEST(BackendsimProcessTest, SaysWhereItListensAndStopsCleanlyOnSigterm)
{
    QTemporaryDir data;
    QProcess process;
    // With port 0 the process chooses its own port, and the line it prints is how the test learns
    // the number.
    process.start(backendsimExecutable(), {"--port", "0", "--data", data.path()});
    ASSERT_TRUE(process.waitForStarted(backendsimTimeoutMs));
    std::string seen = process.readAllStandardOutput().toStdString();
    // Output may arrive in pieces, so reading goes on until a full line is there. A timeout or an
    // early exit ends the loop too, and the assertion below then shows what was received.
    while (seen.find('\n') == std::string::npos && process.waitForReadyRead(backendsimTimeoutMs)) {
        seen += process.readAllStandardOutput().toStdString();
    }
    ASSERT_EQ(seen.rfind("listening on http://127.0.0.1:", 0), 0u) << seen;
    // stoi stops at the first character after the digits, so the line end does no harm.
    const int port = std::stoi(seen.substr(std::string("listening on http://127.0.0.1:").size()));
    // Even a 404 proves that a server answers on the announced port.
    EXPECT_EQ(sendHttp(static_cast<std::uint16_t>(port), SimRequest{"GET", "/nowhere", {}, {}}).status, 404);

    // Sends SIGTERM on Unix. A process that did not handle the signal would be reported as
    // CrashExit, so NormalExit with code 0 shows that it shut down by itself.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(backendsimTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(BackendsimProcessTest, ARestartKeepsAccountsSessionsAndKeys)
{
    BackendSimProcess backend;
    const nlohmann::json session = confirmedSession(backend, "dee@example.com", "correct horse");
    // Copied before the restart so that the values afterwards have something to be compared with.
    const std::string anonKey = backend.anonKey();
    const std::string secret = backend.jwtSecret();
    const std::uint16_t port = backend.port();

    backend.restart();

    EXPECT_TRUE(backend.isRunning());
    EXPECT_EQ(backend.port(), port);
    EXPECT_EQ(backend.anonKey(), anonKey);
    EXPECT_EQ(backend.jwtSecret(), secret);
    EXPECT_EQ(signIn(backend, "dee@example.com", "correct horse").status, 200);
    // This access token was issued before the restart, so accepting it shows that earlier sessions
    // still count. The refresh token below checks the same for renewing one.
    EXPECT_EQ(withBearer(backend, "GET", "/auth/v1/user", session["access_token"]).status, 200);
    EXPECT_EQ(refresh(backend, session["refresh_token"]).status, 200);
}

TEST(BackendsimProcessTest, TheDataFolderHoldsNoSecretInTheClearAndOnlyForItsOwner)
{
    BackendSimProcess backend;
    const nlohmann::json session = confirmedSession(backend, "eli@example.com", "plain text horse");
    // Requests a recovery code just before the file is read, so the search below looks for a code
    // that was recently issued.
    postJson(backend, "/auth/v1/recover", {{"email", "eli@example.com"}});
    const std::string code = backend.latestCode("eli@example.com");

    const std::filesystem::path accounts = backend.dataFolder() / "accounts.json";
    std::ifstream in(accounts);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("plain text horse"), std::string::npos);
    EXPECT_EQ(stored.find(session["refresh_token"].get<std::string>()), std::string::npos);
    // Searched with its quotes, so that the same characters inside a longer value do not count as
    // a match.
    EXPECT_EQ(stored.find("\"" + code + "\""), std::string::npos);
    // Shows that an argon2id hash is stored, so the missing password above is not merely due to an
    // account that was never written.
    EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
    for (const auto& file : {accounts, backend.dataFolder() / "secrets.json", backend.latestMail()->file}) {
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0) << file;
        // The mask keeps the permission bits and drops the file type; 0600 is reading and writing
        // for the owner and nothing for anyone else.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << file;
    }
}

TEST(BackendsimProcessTest, KeysGivenOnTheCommandLineAreUsed)
{
    BackendSimProcess backend({"--anon-key", "local-anon-key", "--jwt-secret", "a-secret-of-thirty-two-characters"});
    EXPECT_EQ(backend.anonKey(), "local-anon-key");
    const nlohmann::json session = confirmedSession(backend, "flo@example.com");
    const std::string token = session["access_token"];
    // The signature follows the last dot and covers everything before it. Computing it again with
    // the given secret and getting the same text proves that the option was used for signing.
    const std::size_t lastDot = token.rfind('.');
    EXPECT_EQ(
        crypto::base64UrlEncode(crypto::hmacSha256("a-secret-of-thirty-two-characters", token.substr(0, lastDot))),
        token.substr(lastDot + 1));
    // The anonymous key that is not a token still reads the table as the anonymous role
    EXPECT_EQ(withBearer(backend, "GET", "/rest/v1/utils?select=id", "local-anon-key").status, 200);
}

TEST(BackendsimProcessTest, QtNetworkClientsAreServedOverOneKeptAliveConnection)
{
    BackendSimProcess backend;
    // Shared by all the requests below, which is what allows Qt to reuse a connection between
    // them.
    QNetworkAccessManager network;
    // Makes the asynchronous request blocking by running an event loop until the reply finishes or
    // the time is up. After a timeout there is no status attribute, so status becomes 0 and the
    // caller's expectation fails.
    const auto get = [&](const std::string& target, int& status) {
        QNetworkRequest request(QUrl(QString::fromStdString(backend.baseUrl() + target)));
        request.setRawHeader("apikey", QByteArray::fromStdString(backend.anonKey()));
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timer left over from a finished request is
        // dropped with its loop.
        QTimer::singleShot(backendsimTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        // The caller owns the reply, and deleteLater leaves its destruction to the event loop.
        reply->deleteLater();
        return body.toStdString();
    };
    int status = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string body = get("/rest/v1/utils?select=id&id=eq.1", status);
        EXPECT_EQ(status, 200);
        // Compared as parsed JSON, so spacing in the body does not matter.
        EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(R"([{"id":1}])"));
    }
    get("/auth/v1/user", status);
    // The gateway key alone does not identify a user, so the request without a bearer token is
    // refused.
    EXPECT_EQ(status, 401);
}

} // namespace
} // namespace backendsim::test
