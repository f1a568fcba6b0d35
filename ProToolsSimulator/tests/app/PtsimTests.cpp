#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <TestSupport/Fixtures.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace ptsim {
namespace {

constexpr int processTimeoutMs = 20'000;

QString ptsimExecutable()
{
    return QString::fromStdString(quenda::test::besideExecutable(PTSIM_EXECUTABLE_RELATIVE).string());
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runPtsim(const QStringList& arguments)
{
    QProcess process;
    process.start(ptsimExecutable(), arguments);
    EXPECT_TRUE(process.waitForFinished(processTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(PtsimTest, AnswersItsOptionsWithoutServing)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QString stdoutHas;
        QString stderrHas;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "--port", ""},
        {{"--help"}, 0, "--demo", ""},
        {{"--help"}, 0, "--sessions DIR", ""},
        {{"--help"}, 0, "--companion", ""},
        {{"--help"}, 0, "--bystander", ""},
        {{"--bogus"}, 2, "", "unknown option: --bogus"},
        {{"--host", "2025"}, 2, "", "--host needs a version"},
        {{"--sessions"}, 2, "", "--sessions needs a folder"},
        {{"--port", "http"}, 2, "", "not a port number: http"},
        {{"--port"}, 2, "", "--port needs a port number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = runPtsim(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(outcome.out.contains(c.stdoutHas)) << outcome.out.toStdString();
        EXPECT_TRUE(outcome.err.contains(c.stderrHas)) << outcome.err.toStdString();
    }
}

TEST(PtsimTest, ATakenPortIsAnErrorWithExitCodeOne)
{
    PTSLServer occupant;
    const int port = occupant.start(0);
    const Outcome outcome = runPtsim({"--port", QString::number(port)});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port)))
        << outcome.err.toStdString();
}

TEST(PtsimTest, ServesUntilTerminatedThenStopsCleanly)
{
    QProcess process;
    process.start(ptsimExecutable(), {"--port", "0"});
    ASSERT_TRUE(process.waitForStarted(processTimeoutMs));

    // THEN it says where it listens
    QString line;
    while (!line.endsWith('\n') && process.waitForReadyRead(processTimeoutMs)) {
        line += QString::fromUtf8(process.readAllStandardOutput());
    }
    const QRegularExpressionMatch match =
        QRegularExpression(R"(^ptsim: Pro Tools simulator \(PTSL\) listening on 127\.0\.0\.1:(\d+)\n)").match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();

    // AND answers PTSL there
    test::TestClient client(match.captured(1).toInt());
    ptsl::Response response;
    ASSERT_TRUE(client.send(test::makeRequest(ptsl::CId_GetPTSLVersion), response).ok());
    EXPECT_EQ(response.response_body_json(), R"({"version":2025,"version_minor":10,"version_revision":0})");

    // WHEN it is sent SIGTERM THEN it stops and exits normally
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(processTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Reads standard output until a line matching `pattern` has arrived; returns its first capture.
QString awaitLine(QProcess& process, const QRegularExpression& pattern, QString& seen)
{
    while (true) {
        const QRegularExpressionMatch match = pattern.match(seen);
        if (match.hasMatch()) {
            return match.captured(1);
        }
        if (!process.waitForReadyRead(processTimeoutMs)) {
            return {};
        }
        seen += QString::fromUtf8(process.readAllStandardOutput());
    }
}

TEST(PtsimTest, TheDemoOpensASessionWithTracksAndAnswersAsTheHostAsked)
{
    test::TempFolder sessions;
    QProcess process;
    process.start(ptsimExecutable(), {"--port", "0", "--demo", "--host", "2025.6.0", "--sessions",
                                      QString::fromStdString(sessions.path().string())});
    ASSERT_TRUE(process.waitForStarted(processTimeoutMs));
    QString seen;
    const QString port = awaitLine(process, QRegularExpression(R"(listening on 127\.0\.0\.1:(\d+)\n)"), seen);
    ASSERT_FALSE(port.isEmpty()) << seen.toStdString();
    ASSERT_FALSE(awaitLine(process, QRegularExpression(R"(demo session open: (.*)\n)"), seen).isEmpty());
    EXPECT_TRUE(std::filesystem::exists(sessions.path() / "Demo" / "Demo.ptx"));
    EXPECT_TRUE(std::filesystem::exists(sessions.path() / "Demo" / "Audio Files" / "Kick.wav"));

    test::TestClient client(port.toInt());
    ptsl::Response response;
    ASSERT_TRUE(client
                    .send(test::makeRequest(ptsl::CId_RegisterConnection,
                                            R"({"company_name":"Velto!","application_name":"Quenda 2"})"),
                          response)
                    .ok());
    EXPECT_EQ(response.header().version_minor(), 6);
    ptsl::Request name = test::makeRequest(ptsl::CId_GetSessionName);
    name.mutable_header()->set_session_id(nlohmann::json::parse(response.response_body_json()).at("session_id"));
    ASSERT_TRUE(client.send(name, response).ok());
    EXPECT_EQ(response.response_body_json(), R"({"session_name":"Demo"})");

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(processTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
} // namespace ptsim
