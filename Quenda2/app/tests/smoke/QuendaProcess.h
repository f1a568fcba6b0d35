#pragma once

// The application and the simulated Pro Tools as processes of a test, and the test's end of the
// application's test driver (see app/driver/TestDriver.h): requests go out as JSON lines, and the
// calls wait for their answers on the socket.

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <nlohmann/json.hpp>

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenda::smoke {

// A program of the build, given relative to the running executable's folder.
std::filesystem::path builtProgram(const char* relative);

// ptsim with its demo session, on `port` (0: a free one), listed as the running Pro Tools in
// `runtime`; the demo's sessions live in `sessions` when one is given (a folder of ptsim's own
// otherwise). Destroying it quits it as a person quits Pro Tools, its session saved.
class PtsimProcess {
public:
    PtsimProcess(const std::filesystem::path& program, const std::filesystem::path& runtime,
                 const std::filesystem::path& sessions = {}, int port = 0);
    ~PtsimProcess();
    int port() const { return port_; }
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // Types a line at its terminal and returns its answer line ("ptsim: selected 2 tracks: ...").
    std::string command(const std::string& line);

private:
    QProcess process_;
    int port_ = 0;
};

class DriverConnection {
public:
    explicit DriverConnection(std::unique_ptr<QLocalSocket> socket);

    // Sends one request and returns its answer; throws std::runtime_error when the answer is not
    // ok (with its sentence) or none comes in time.
    nlohmann::json call(nlohmann::json request, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The same, returning the answer whatever it says.
    nlohmann::json answer(nlohmann::json request, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits for an event the application sends unasked ("firstFrame").
    void awaitEvent(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    void waitFor(const std::string& object, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void click(const std::string& object);
    // A click with these keys held ("Ctrl", "Shift", "Alt", "Meta").
    void click(const std::string& object, const std::vector<std::string>& modifiers);
    void rightClick(const std::string& object);
    void type(const std::string& object, const std::string& text);
    std::string read(const std::string& object, const std::string& property = "text");
    void trigger(const std::string& object);
    void grab(const std::filesystem::path& png);

private:
    nlohmann::json nextMessage(std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<QLocalSocket> socket_;
    std::vector<nlohmann::json> events_;
    long long nextId_ = 1;
};

// The configuration that points quenda at the two stand-ins.
std::vector<std::pair<QString, QString>> standInConfiguration(const backendsim::test::BackendSimProcess& backend,
                                                              int ptslPort);

// A program that speaks the test driver (quenda, or the start-up benchmark's empty window),
// started in a process group of its own with `runtime` as its runtime folder, the test driver
// connected.
class QuendaProcess {
public:
    // `workingFolder`: where it starts (the desktop's dialogs open there); the test's own when empty.
    QuendaProcess(const std::filesystem::path& program, const std::filesystem::path& runtime,
                  const std::vector<std::pair<QString, QString>>& environment,
                  const std::filesystem::path& workingFolder = {});
    ~QuendaProcess();

    DriverConnection& driver() { return *driver_; }
    // Waits for the process to end; its exit status, or -1 when it crashed or did not end in time.
    // The leak checker's own failure at exit (its tracer cannot stop the threads still winding
    // down, "LeakSanitizer has encountered a fatal error") is no finding: that exit counts as 0,
    // said on the test's output. A leak it finds, or any other sanitizer's report, still fails.
    int awaitExit(std::chrono::milliseconds timeout);
    // Whether any process of its group is still alive (what it started included).
    bool groupHasProcesses() const;
    // What it wrote to standard output and error.
    std::string standardError();
    // Just before the process was started, for the start-up benchmark.
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }
    qint64 processId() const { return group_; }

private:
    QProcess process_;
    QLocalServer server_;
    std::unique_ptr<DriverConnection> driver_;
    qint64 group_ = 0;
    std::filesystem::path log_;
    std::chrono::steady_clock::time_point startedAt_;
};

// A first start's sign-up as `email` with the code the stand-in mailed, up to the question whether
// to open Pro Tools by itself, answered "Not Now": the guided tour's hub comes next.
void signUpToOnboardingHub(DriverConnection& driver, const backendsim::test::BackendSimProcess& backend,
                           const std::string& email);

// A first start's sign-up with the code the stand-in mailed, through to the dashboard with the
// simulated Pro Tools' demo session; `step` names each screen on the way (for a screenshot).
void signUpToDashboard(DriverConnection& driver, const backendsim::test::BackendSimProcess& backend,
                       const std::function<void(const std::string&)>& step);

// The first start after sign-up offers the guided tour's hub over the content; two Escapes leave
// onboarding (the first shows the hint), so that the dashboard's own steps follow. `step` names
// the hub and the hint (for a screenshot); `watchesStage` waits for the stage's second cue first
// and names it too.
void leaveOnboardingHub(DriverConnection& driver, const std::function<void(const std::string&)>& step,
                        bool watchesStage = false);

// An `xdg-open` in `folder` that appends each address it is given, one per line, to the file
// named by $QUENDA_SMOKE_OPENED_LOG; the folder to put first on a program's path. Returns `folder`.
std::filesystem::path writeRecordingOpener(const std::filesystem::path& folder);
// A file's whole text; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

// What a bounced audio file is, as libsndfile reads it.
struct AudioFileFacts {
    std::string name;
    std::string format; // "WAV 24-bit PCM", "AIFF 16-bit PCM", "MP3", or what libsndfile said
    int sampleRate = 0;
    int channels = 0;
    long long frames = 0;
};
AudioFileFacts audioFileFacts(const std::filesystem::path& file);
// One line per file, for a failure's message.
std::string describe(const std::vector<AudioFileFacts>& files);

// A private folder (0700) for runtime files.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent, const std::string& name);

// A home of its own for a case's programs, laid out as the desktop's wrapper lays out the
// executable's: the XDG data, config, cache and state folders in it. What one case's quenda keeps
// there (settings, the run marker, stores, caches) is not found by a later case's on the same
// desktop, and the case reads it there.
struct PrivateHome {
    std::filesystem::path home;
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path cache;
    std::filesystem::path state;
    // HOME and the XDG folders, for a program's environment.
    std::vector<std::pair<QString, QString>> environment() const;
};
// Made in `parent`/home.
PrivateHome privateHome(const std::filesystem::path& parent);

// True when a program's log shows the leak checker failing to run at exit and no sanitizer's
// finding.
bool onlyTheLeakCheckerFailed(const std::string& log);

// QuendaSmokeTests-output/ beside the test executable, made when missing: where the cases'
// screenshots go.
std::filesystem::path smokeOutputFolder();

} // namespace quenda::smoke
