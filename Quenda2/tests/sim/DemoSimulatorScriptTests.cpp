// The main job's simulated Pro Tools as scripts/demo-simulator.sh starts it, run twice under a
// temporary data folder: the sessions folder is made once and private, the second start opens the
// same demo session, and what the first run did in it (a print bounced into its "Bounced Files",
// a track renamed and one added over PTSL) is still there after the quit, which saves it.
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/tests/support/ExportMixBody.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <TestSupport/Fixtures.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Names = std::vector<std::string>;

constexpr int scriptTimeoutMs = 60'000;

std::string scriptFileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One start of the script, as run.sh makes it: the demo session's file and the PTSL port it printed.
class ScriptRun {
public:
    ScriptRun(const fs::path& home, const QString& dataHome, const fs::path& runtime)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.string()));
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        process_.setProcessEnvironment(environment);
        const fs::path script =
            test::besideExecutable(QUENDA_TEST_FIXTURES_RELATIVE "/../../../scripts/demo-simulator.sh");
        process_.start(QString::fromStdString(script.string()),
                       {QString::fromStdString(test::besideExecutable(PTSIM_EXECUTABLE_RELATIVE).string())});
        if (!process_.waitForStarted(scriptTimeoutMs)) {
            return;
        }
        port_ = awaitLine(R"(listening on 127\.0\.0\.1:(\d+)\n)").toInt();
        session_ = awaitLine(R"(ptsim: demo session open: (.*)\n)").toStdString();
    }
    ~ScriptRun() { quit(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    int port() const { return port_; }
    const fs::path& session() const { return session_; }
    const QString& output() const { return seen_; }

    // What run.sh does when quenda quits: the helper is sent SIGTERM and waited for; what it said
    // to the end joins output().
    void quit()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(scriptTimeoutMs);
            seen_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
    }

    // One PTSL command over a connection of its own; the reply's body.
    Json call(ptsl::CommandId command, const Json& body = Json::object())
    {
        if (!client_) {
            client_ = std::make_unique<ptsim::test::TestClient>(port_);
            connection_ = call(ptsl::CId_RegisterConnection,
                               {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}})
                              .value("session_id", "");
        }
        ptsl::Request request = ptsim::test::makeRequest(command, body.dump());
        request.mutable_header()->set_session_id(connection_);
        ptsl::Response response;
        EXPECT_TRUE(client_->send(request, response).ok());
        EXPECT_EQ(response.header().status(), ptsl::TStatus_Completed) << response.response_error_json();
        return response.response_body_json().empty() ? Json::object() : Json::parse(response.response_body_json());
    }

    // The session's tracks as Pro Tools lists them.
    Names trackNames()
    {
        const Json body = {{"track_filter_list", {{{"filter", "TLFilter_All"}, {"is_inverted", false}}}},
                           {"is_filter_list_additive", true},
                           {"pagination_request", {{"limit", 0}, {"offset", 0}}}};
        Names names;
        for (const Json& track : call(ptsl::CId_GetTrackList, body).value("track_list", Json::array())) {
            names.push_back(track.value("name", std::string()));
        }
        return names;
    }

private:
    QString awaitLine(const char* pattern)
    {
        const QRegularExpression expression(QString::fromUtf8(pattern));
        while (true) {
            if (const auto match = expression.match(seen_); match.hasMatch()) {
                return match.captured(1);
            }
            if (!process_.waitForReadyRead(scriptTimeoutMs)) {
                return {};
            }
            seen_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
    }

    QProcess process_;
    QString seen_;
    int port_ = 0;
    fs::path session_;
    std::unique_ptr<ptsim::test::TestClient> client_;
    std::string connection_;
};

struct ScriptFolders {
    ScriptFolders()
    {
        fs::create_directories(home());
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    fs::path home() const { return root.path() / "home"; }
    fs::path data() const { return root.path() / "data"; }
    fs::path runtime() const { return root.path() / "runtime"; }

    ptsim::test::TempFolder root;
};

// The tracks of a session file, as the simulator reads it.
Names savedTrackNames(const fs::path& sessionFile)
{
    Names names;
    for (const ptsim::Track& track : ptsim::loadSession(sessionFile).tracks) {
        names.push_back(track.name);
    }
    return names;
}

TEST(DemoSimulatorScript, TheDemoSessionIsMadeOnceReopenedOnTheNextStartAndWhatWasDoneInItOutlivesAQuit)
{
    // GIVEN a user without a sessions folder yet
    const ScriptFolders folders;
    const fs::path sessions = folders.data() / "quenda" / "sessions";
    const fs::path demo = sessions / "Demo" / "Demo.ptx";
    const fs::path print = sessions / "Demo" / "Bounced Files" / "Print 1.wav";
    const Names changed{"Drums", "Kick In", "Snare", "Bass", "Keys", "Vox"};
    ASSERT_FALSE(fs::exists(sessions));

    // WHEN the main job's simulated Pro Tools starts
    std::string printBytes;
    {
        ScriptRun first(folders.home(), QString::fromStdString(folders.data().string()), folders.runtime());
        ASSERT_GT(first.port(), 0) << first.output().toStdString();

        // THEN the demo session is made in the lasting sessions folder, private to the user
        EXPECT_EQ(first.session(), demo);
        ASSERT_TRUE(fs::is_regular_file(demo));
        struct stat status {};
        ASSERT_EQ(::stat(sessions.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700U);
        EXPECT_EQ(savedTrackNames(demo), (Names{"Drums", "Kick", "Snare", "Bass", "Keys"}));

        // WHEN a print is bounced into the session's folder, a track is renamed and one added
        // over PTSL, and the run quits
        first.call(ptsl::CId_ExportMix,
                   ptsim::test::exportBody("Print 1", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000"));
        ASSERT_TRUE(fs::is_regular_file(print));
        printBytes = scriptFileBytes(print);
        EXPECT_FALSE(printBytes.empty());
        first.call(ptsl::CId_RenameTargetTrack, {{"current_name", "Kick"}, {"new_name", "Kick In"}});
        first.call(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                               {"track_name", "Vox"},
                                               {"track_format", "TF_Mono"},
                                               {"track_type", "TType_Audio"},
                                               {"track_timebase", "TTB_Samples"},
                                               {"pagination_request", {{"limit", 0}, {"offset", 0}}},
                                               {"insertion_point_position", "TIPoint_Last"}});
        ASSERT_EQ(first.trackNames(), changed);
        first.quit();
        // THEN the quit saved the session, as a person quitting Pro Tools answers "Save"
        EXPECT_TRUE(first.output().contains("ptsim: saved the session Demo")) << first.output().toStdString();
    }

    // THEN the session file holds the changes, and the print is still there
    EXPECT_EQ(savedTrackNames(demo), changed);
    const std::string demoBytes = scriptFileBytes(demo);
    const fs::file_time_type demoWritten = fs::last_write_time(demo);
    ASSERT_TRUE(fs::is_regular_file(print));
    EXPECT_EQ(scriptFileBytes(print), printBytes);

    // WHEN it starts again
    ScriptRun second(folders.home(), QString::fromStdString(folders.data().string()), folders.runtime());
    ASSERT_GT(second.port(), 0) << second.output().toStdString();

    // THEN it opens the same demo session as the quit left it, not a new one, and the print is
    // beside it
    EXPECT_EQ(second.session(), demo);
    EXPECT_EQ(scriptFileBytes(demo), demoBytes);
    EXPECT_EQ(fs::last_write_time(demo), demoWritten);
    const Json info = second.call(ptsl::CId_GetSessionPath);
    EXPECT_EQ(info.value("session_path", Json::object()).value("path", std::string()), demo.string()) << info.dump();
    EXPECT_EQ(second.trackNames(), changed);
    EXPECT_EQ(scriptFileBytes(print), printBytes);
    std::size_t sessionFolders = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(sessions)) {
        sessionFolders += fs::exists(entry.path() / (entry.path().filename().string() + ".ptx")) ? 1 : 0;
    }
    EXPECT_EQ(sessionFolders, 1U);
}

TEST(DemoSimulatorScript, ADataFolderThatIsNotAnAbsolutePathIsIgnoredForTheOneInHome)
{
    // GIVEN XDG_DATA_HOME set to a relative path, which the base directory rules say to ignore
    const ScriptFolders folders;

    // WHEN the script starts
    ScriptRun run(folders.home(), QStringLiteral("relative/data"), folders.runtime());
    ASSERT_GT(run.port(), 0) << run.output().toStdString();

    // THEN the sessions live in the home folder's data folder
    EXPECT_EQ(run.session(), folders.home() / ".local" / "share" / "quenda" / "sessions" / "Demo" / "Demo.ptx");
}

} // namespace
} // namespace quenda
