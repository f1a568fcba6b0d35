#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TestClient.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace ptsim {
namespace {

constexpr int processTimeoutMs = 20'000;

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome runPtsim(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PTSIM_EXECUTABLE), arguments);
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
        {{"--bogus"}, 2, "", "unknown option: --bogus"},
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
    process.start(QStringLiteral(PTSIM_EXECUTABLE), {"--port", "0"});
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

} // namespace
} // namespace ptsim
