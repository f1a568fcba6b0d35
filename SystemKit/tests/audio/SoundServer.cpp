#include "SoundServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace sk::audio::test {

namespace {

using namespace std::chrono_literals;

// Whether a program of this name is on the PATH.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool acceptsConnections(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// Polls `done` every few milliseconds until it holds or the time is up.
template <class Condition> bool pollUntil(Condition done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool hasExited(int pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

std::unique_ptr<SoundServer> processServer;
std::string processServerFailure;
bool processServerInstalled = true;

bool pulseAudioInstalled()
{
    return onPath("pulseaudio") && onPath("parec") && onPath("pactl");
}

class SoundServerEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        processServerInstalled = pulseAudioInstalled();
        try {
            processServer = std::make_unique<SoundServer>();
        } catch (const std::exception& error) {
            processServerFailure = error.what();
        }
    }

    void TearDown() override { processServer.reset(); }
};

[[maybe_unused]] const ::testing::Environment* const soundServerEnvironment =
    ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);

} // namespace

SoundServer* soundServer()
{
    return processServer.get();
}

const std::string& soundServerFailure()
{
    return processServerFailure;
}

bool soundServerInstalled()
{
    return processServerInstalled;
}

SoundServer::SoundServer()
{
    if (!pulseAudioInstalled()) {
        throw std::runtime_error("no sound server for this test: PulseAudio is not installed (Debian's pulseaudio "
                                 "and pulseaudio-utils, which scripts/install-deps.sh installs)");
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quenda-sound-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no folder for the sound server: " + std::string(std::strerror(errno)));
    }
    folder_ = pattern;
    socket_ = folder_ + "/native";

    // The server and every client of this process keep their runtime files, state and cookie in
    // the folder; the server's HOME is the folder too, so no user's configuration is read or made.
    const std::vector<std::pair<std::string, std::string>> shared{{"PULSE_SERVER", "unix:" + socket_},
                                                                  {"PULSE_RUNTIME_PATH", folder_},
                                                                  {"PULSE_STATE_PATH", folder_},
                                                                  {"PULSE_COOKIE", folder_ + "/cookie"}};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.rfind("PULSE_", 0) != 0 && variable.rfind("HOME=", 0) != 0) {
            environment_.push_back(variable);
        }
    }
    environment_.push_back("HOME=" + folder_);
    for (const auto& [name, value] : shared) {
        environment_.push_back(name + "=" + value);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    try {
        // The sink never rewinds. One that may rewinds when a stream that ran dry fills again, to
        // play it at once; its monitor has passed part of the rewound stretch on already, so the
        // recording would lose the first frames after every dry spell, though the stream had
        // delivered them. Without rewinds a dry spell is recorded as silence, and every frame a
        // stream delivers is recorded, in order.
        server_ = spawn({"pulseaudio", "--daemonize=no", "--system=no", "-n", "--exit-idle-time=-1",
                         "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--disable-shm=yes",
                         "--log-target=stderr", "--log-level=error", "-L",
                         std::string("module-null-sink sink_name=") + sinkName + " rate=" + std::to_string(sampleRate)
                             + " channels=" + std::to_string(channels) + " format=float32le norewinds=1",
                         "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                        false, folder_ + "/server.log");
        const bool up = pollUntil(
            [&] {
                if (hasExited(server_.pid)) {
                    server_.pid = -1;
                    throw std::runtime_error("the sound server did not start: " + serverLog());
                }
                return acceptsConnections(socket_);
            },
            10s);
        if (!up) {
            throw std::runtime_error("the sound server did not take connections within 10 s: " + serverLog());
        }

        recorder_ = spawn({"parec", "--raw", "--format=float32le", "--rate=" + std::to_string(sampleRate),
                           "--channels=" + std::to_string(channels), std::string("--device=") + sinkName + ".monitor",
                           "--latency-msec=5"},
                          true, folder_ + "/recorder.log");
        reader_ = std::thread([this] { readRecording(); });
        if (!pollUntil([&] { return !runForOutput({"pactl", "list", "short", "source-outputs"}).empty(); }, 5s)) {
            throw std::runtime_error("the recorder did not reach the sound server");
        }
        // A null sink made with no stream renders two seconds ahead at once and plays nothing new
        // until they have passed. Suspended and resumed under the recorder's 5 ms, it runs at
        // that latency from now on.
        if (run({"pactl", "suspend-sink", sinkName, "1"}, 5s) != 0
            || run({"pactl", "suspend-sink", sinkName, "0"}, 5s) != 0) {
            throw std::runtime_error("the null sink could not be restarted");
        }
        if (!pollUntil([&] { return recordedFrames() > 0; }, 5s)) {
            throw std::runtime_error("the recorder heard nothing from the null sink within 5 s");
        }
    } catch (...) {
        shutDown();
        throw;
    }
}

SoundServer::~SoundServer()
{
    // Qt Multimedia's PulseAudio clients of this process (one for the device list, one for the
    // sinks) let go of the server only in the process's exit handlers, the last as Qt Multimedia
    // is unloaded, and they free their connection there without holding the lock of libpulse's
    // thread. Whatever the server sends them then (the hang-up of a server stopped, or the news
    // of the recorder leaving) wakes that thread on the connection being freed, and the two race:
    // an abort in libpulse's pstream.c, or a crash, at exit. So the server is frozen first, and
    // sends nothing more; the recorder then leaves unnoticed, and the server, still frozen, ends
    // with the process (spawn() sees to that), after every client has gone. Its folder may go
    // now: connected clients no longer need the socket's name.
    freezeServer();
    stopRecorder();
    removeFolder();
}

void SoundServer::shutDown()
{
    stopRecorder();
    stopChild(server_);
    removeFolder();
}

void SoundServer::freezeServer()
{
    if (server_.pid > 0 && ::kill(server_.pid, SIGSTOP) == 0) {
        int status = 0;
        while (::waitpid(server_.pid, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
    }
}

void SoundServer::stopRecorder()
{
    stopChild(recorder_);
    if (reader_.joinable()) {
        reader_.join();
    }
    if (recorder_.output >= 0) {
        ::close(recorder_.output);
        recorder_.output = -1;
    }
}

void SoundServer::removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<float> SoundServer::recording() const
{
    const std::lock_guard lock(mutex_);
    return samples_;
}

std::int64_t SoundServer::recordedFrames() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(samples_.size()) / channels;
}

std::int64_t SoundServer::framesArrivedBy(Clock::time_point time) const
{
    const std::lock_guard lock(mutex_);
    const auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), time,
                                        [](Clock::time_point t, const Arrival& arrival) { return t < arrival.time; });
    return after == arrivals_.begin() ? 0 : std::prev(after)->frames;
}

SoundServer::Child SoundServer::spawn(const std::vector<std::string>& arguments, bool keepOutput,
                                      const std::string& log)
{
    // Everything the child needs is made before the fork: between fork and exec it only calls
    // the system.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment_) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (keepOutput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for " + arguments.front());
    }
    const int logFile = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test process, however it ends: the signal comes when the thread that
        // started it ends, which is the main thread, the last to end.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(126);
        }
        ::dup2(nullInput, STDIN_FILENO);
        ::dup2(keepOutput ? pipeEnds[1] : logFile, STDOUT_FILENO);
        ::dup2(logFile, STDERR_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(logFile);
    ::close(nullInput);
    if (keepOutput) {
        ::close(pipeEnds[1]);
    }
    if (pid < 0) {
        if (keepOutput) {
            ::close(pipeEnds[0]);
        }
        throw std::runtime_error("cannot start " + arguments.front());
    }
    return {pid, keepOutput ? pipeEnds[0] : -1};
}

int SoundServer::run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout)
{
    Child child = spawn(arguments, false);
    int status = 0;
    const bool ended = pollUntil([&] { return ::waitpid(child.pid, &status, WNOHANG) == child.pid; }, timeout);
    if (!ended) {
        stopChild(child);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SoundServer::runForOutput(const std::vector<std::string>& arguments)
{
    Child child = spawn(arguments, true);
    std::string output;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(child.output, buffer, sizeof(buffer))) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    ::close(child.output);
    ::waitpid(child.pid, nullptr, 0);
    return output;
}

void SoundServer::stopChild(Child& child)
{
    if (child.pid > 0) {
        ::kill(child.pid, SIGTERM);
        if (!pollUntil([&] { return hasExited(child.pid); }, 3s)) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, nullptr, 0);
        }
        child.pid = -1;
    }
}

void SoundServer::readRecording()
{
    // Until the recorder has gone and everything it wrote is read.
    std::vector<char> buffer(1 << 16);
    std::vector<char> partial;
    while (true) {
        const ssize_t got = ::read(recorder_.output, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const auto now = Clock::now();
        partial.insert(partial.end(), buffer.begin(), buffer.begin() + got);
        const std::size_t whole = partial.size() / (sizeof(float) * channels) * (sizeof(float) * channels);
        const std::lock_guard lock(mutex_);
        const std::size_t first = samples_.size();
        samples_.resize(first + whole / sizeof(float));
        std::memcpy(samples_.data() + first, partial.data(), whole);
        partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole));
        arrivals_.push_back({now, static_cast<std::int64_t>(samples_.size()) / channels});
    }
}

std::string SoundServer::serverLog() const
{
    std::ifstream file(folder_ + "/server.log");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.empty() ? std::string("(it wrote nothing)") : text;
}

} // namespace sk::audio::test
