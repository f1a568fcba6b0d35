#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/workspace/Bundle.h>

#include <TestSupport/Fixtures.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// ptsim with the demo open in a sessions folder of the test's, and a PTSL connection to it.
class DemoRun {
public:
    explicit DemoRun(const std::filesystem::path& sessions, QStringList extra = {})
    {
        process.start(ptsimExecutable(), QStringList{"--port", "0", "--sessions",
                                                     QString::fromStdString(sessions.string())}
                                             + extra);
        if (!process.waitForStarted(processTimeoutMs)) {
            return;
        }
        port = awaitLine(process, QRegularExpression(R"(listening on 127\.0\.0\.1:(\d+)\n)"), seen).toInt();
        // The desktop line comes last: the terminal reads from then on.
        awaitLine(process, QRegularExpression(R"(desktop served on (.*)\n)"), seen);
    }

    // One PTSL command; the reply's status.
    ptsl::TaskStatus call(ptsl::CommandId command, const nlohmann::json& body)
    {
        ptsl::Response response;
        if (!client) {
            client = std::make_unique<test::TestClient>(port);
            ptsl::Request hello = test::makeRequest(
                ptsl::CId_RegisterConnection, R"({"company_name":"Velto!","application_name":"Quenda 2"})");
            EXPECT_TRUE(client->send(hello, response).ok());
            connection = nlohmann::json::parse(response.response_body_json()).value("session_id", "");
        }
        ptsl::Request request = test::makeRequest(command, body.dump());
        request.mutable_header()->set_session_id(connection);
        EXPECT_TRUE(client->send(request, response).ok());
        return response.header().status();
    }
    ptsl::TaskStatus rename(const std::string& from, const std::string& to)
    {
        return call(ptsl::CId_RenameTargetTrack, {{"current_name", from}, {"new_name", to}});
    }
    // Types a line at its terminal and waits for the answer that matches.
    QString type(const QByteArray& line, const char* answer)
    {
        process.write(line);
        EXPECT_TRUE(process.waitForBytesWritten(processTimeoutMs));
        return awaitLine(process, QRegularExpression(QString::fromUtf8(answer)), seen);
    }
    // Stops it with the signal and waits for its end; what it printed after it was running.
    Outcome stop(int signal)
    {
        ::kill(static_cast<pid_t>(process.processId()), signal);
        EXPECT_TRUE(process.waitForFinished(processTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), seen + QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QProcess process;
    QString seen;
    int port = 0;
    std::unique_ptr<test::TestClient> client;
    std::string connection;
};

std::vector<std::string> trackNames(const std::filesystem::path& sessionFile)
{
    std::vector<std::string> names;
    for (const Track& track : loadSession(sessionFile).tracks) {
        names.push_back(track.name);
    }
    return names;
}

TEST(PtsimTest, StoppedItSavesTheOpenSessionAsAPersonQuittingAnswersSave)
{
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN ptsim with the demo open, a track renamed over PTSL
        test::TempFolder sessions;
        const std::filesystem::path demo = sessions.path() / "Demo" / "Demo.ptx";
        DemoRun run(sessions.path(), {"--demo"});
        ASSERT_GT(run.port, 0) << run.seen.toStdString();
        ASSERT_EQ(run.rename("Kick", "Kick In"), ptsl::TStatus_Completed);
        EXPECT_EQ(trackNames(demo), (std::vector<std::string>{"Drums", "Kick", "Snare", "Bass", "Keys"}));

        // WHEN "save" is typed at its terminal THEN the file holds the rename at once
        EXPECT_EQ(run.type("save\n", R"((ptsim: saved the session Demo \(.*\))\n)"),
                  QString::fromStdString("ptsim: saved the session Demo (" + demo.string() + ")"));
        EXPECT_EQ(trackNames(demo), (std::vector<std::string>{"Drums", "Kick In", "Snare", "Bass", "Keys"}));

        // WHEN another track is renamed and ptsim is stopped
        ASSERT_EQ(run.rename("Bass", "Bass DI"), ptsl::TStatus_Completed);
        const Outcome outcome = run.stop(c.signal);

        // THEN it saved the session as it stood before it ended, and says so
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        const std::string said = std::string("ptsim: ") + c.name + " received, stopping\n"
                                 + "ptsim: saved the session Demo (" + demo.string() + ")\n";
        EXPECT_TRUE(outcome.out.contains(QString::fromStdString(said))) << outcome.out.toStdString();
        EXPECT_EQ(trackNames(demo), (std::vector<std::string>{"Drums", "Kick In", "Snare", "Bass DI", "Keys"}));
        EXPECT_FALSE(std::filesystem::exists(demo.string() + ".saving"));
    }
}

TEST(PtsimTest, AStopWithNothingToSaveOrASessionThatCannotBeWrittenEndsWithoutACrash)
{
    // GIVEN ptsim with no session open WHEN it is stopped THEN it says there was nothing to save
    {
        test::TempFolder sessions;
        DemoRun run(sessions.path());
        ASSERT_GT(run.port, 0) << run.seen.toStdString();
        const Outcome outcome = run.stop(SIGTERM);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.contains("ptsim: no session is open, nothing to save\n")) << outcome.out.toStdString();
    }
    // GIVEN the demo open, a track renamed, and a folder put where its session file was
    test::TempFolder sessions;
    const std::filesystem::path demo = sessions.path() / "Demo" / "Demo.ptx";
    DemoRun run(sessions.path(), {"--demo"});
    ASSERT_GT(run.port, 0) << run.seen.toStdString();
    ASSERT_EQ(run.rename("Kick", "Kick In"), ptsl::TStatus_Completed);
    std::filesystem::remove(demo);
    std::filesystem::create_directories(demo / "kept");

    // WHEN it is stopped
    const Outcome outcome = run.stop(SIGTERM);

    // THEN it ends normally with a failure's exit code, saying the session could not be saved,
    // and leaves no part of a new file behind
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.contains("ptsim: error: cannot save the session Demo, its file is as it was: "))
        << outcome.err.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(demo / "kept"));
    EXPECT_FALSE(std::filesystem::exists(demo.string() + ".saving"));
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
