#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/workspace/Bundle.h>

#include <TestSupport/Fixtures.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include <QProcess>
#include <QProcessEnvironment>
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
        {{"--help"}, 0, "--language CODE", ""},
        {{"--language", "de"}, 2, "", "--language needs en or fr"},
        {{"--language"}, 2, "", "--language needs en or fr"},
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
    // AND the sessions folder it was given is the user's: it stays, with the demo in it
    EXPECT_TRUE(std::filesystem::exists(sessions.path() / "Demo" / "Demo.ptx"));
}

// The entries of `folder` whose names start with `prefix`.
std::vector<std::string> entriesStartingWith(const std::filesystem::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(PtsimTest, TheDemoSessionsFolderItMadeForItselfGoesWhenItStops)
{
    // GIVEN a temporary folder of the test's own
    test::TempFolder temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(temporary.path().string()));
    // WHEN ptsim opens the demo without --sessions
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(ptsimExecutable(), {"--port", "0", "--demo"});
    ASSERT_TRUE(process.waitForStarted(processTimeoutMs));
    QString seen;
    const QString session = awaitLine(process, QRegularExpression(R"(demo session open: (.*)\n)"), seen);
    ASSERT_FALSE(session.isEmpty()) << seen.toStdString();
    // THEN the demo is in a sessions folder it made there
    ASSERT_EQ(entriesStartingWith(temporary.path(), "ptsim-sessions-").size(), 1u);
    EXPECT_TRUE(session.startsWith(QString::fromStdString((temporary.path() / "ptsim-sessions-").string())))
        << session.toStdString();
    EXPECT_TRUE(std::filesystem::exists(session.toStdString()));

    // WHEN it stops THEN that folder is gone with everything in it
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(processTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(entriesStartingWith(temporary.path(), "ptsim-sessions-"), std::vector<std::string>{});
}

TEST(PtsimTest, InFrenchItKeepsFrenchAsItsLanguageAndPublishesItsBundle)
{
    // GIVEN private runtime and preferences folders
    test::TempFolder runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::filesystem::path preferences = runtime.path() / "preferences";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    environment.insert("SYSTEMKIT_PREFERENCES_FOLDER", QString::fromStdString(preferences.string()));
    // WHEN ptsim starts in French
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(ptsimExecutable(), {"--port", "0", "--language", "fr"});
    ASSERT_TRUE(process.waitForStarted(processTimeoutMs));
    QString seen;
    ASSERT_FALSE(awaitLine(process, QRegularExpression(R"(desktop served on (.*)\n)"), seen).isEmpty())
        << seen.toStdString();

    // THEN its preferences say French
    {
        const sk::ScopedPreferencesFolder scoped(preferences);
        EXPECT_EQ(sk::DefaultsTool::run({"read", "com.avid.ProTools", "AppleLanguages"}).standardOutput,
                  "(\n    \"fr-FR\"\n)\n");
    }
    // AND its registration names a bundle offering the localizations
    const std::filesystem::path registration = runtime.path() / "systemkit" / "running-apps"
                                               / ("com.avid.ProTools." + std::to_string(process.processId()) + ".json");
    std::ifstream file(registration);
    ASSERT_TRUE(file) << registration;
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(json.contains("bundleURL")) << json.dump();
    const std::filesystem::path bundlePath = json.at("bundleURL").get<std::string>();
    const auto bundle = sk::Bundle::open(bundlePath);
    ASSERT_TRUE(bundle) << bundlePath;
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "de", "en", "fr", "ja"}));

    // WHEN it stops THEN the bundle goes with it
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(processTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(bundlePath));
}

} // namespace
} // namespace ptsim
