#pragma once

// A PulseAudio server of the test process's own, for the tests that play through the real output:
// one null sink at 48 kHz in stereo floats that never rewinds (a stream that ran dry is heard as
// silence, then on from its next frame), reached through a socket in a private folder, and a
// recorder on the sink's monitor that keeps every frame the sink played and when it arrived.
// Linking SoundServer.cpp starts it before the first test of the process; after the last it
// freezes the server and stops the recorder, and the server ends with the process, after the
// process's sound clients (Qt Multimedia's among them, which let go of it only at exit) have gone.
// Those clients are pointed at it, so no test reaches the machine's own sound server.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sk::audio::test {

class SoundServer {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;
    static constexpr const char* sinkName = "quenda_test";

    using Clock = std::chrono::steady_clock;

    // Starts the server and the recorder; throws std::runtime_error saying why when it cannot.
    SoundServer();
    // Freezes the server, stops the recorder and removes the folder; the server, frozen, ends
    // with the process.
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Every frame recorded so far, interleaved.
    std::vector<float> recording() const;
    std::int64_t recordedFrames() const;
    // How many frames had arrived from the recorder by `time`.
    std::int64_t framesArrivedBy(Clock::time_point time) const;

private:
    struct Child {
        int pid = -1;
        int output = -1; // the read end of its standard output, when kept
    };
    Child spawn(const std::vector<std::string>& arguments, bool keepOutput, const std::string& log = {});
    // Runs a command to its end; its exit status, or -1 past the time-out.
    int run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);
    std::string runForOutput(const std::vector<std::string>& arguments);
    // Ends a child (politely, then not) and reaps it; its output stays open.
    void stopChild(Child& child);
    // Stops the recorder and the server: for a server that did not come up whole, before any
    // client of the process has reached it.
    void shutDown();
    // Stops the server where it is (SIGSTOP) and returns once it has stopped.
    void freezeServer();
    void stopRecorder();
    void removeFolder();
    void readRecording();
    std::string serverLog() const;

    std::string folder_;
    std::string socket_;
    std::vector<std::string> environment_;
    Child server_;
    Child recorder_;
    std::thread reader_;

    struct Arrival {
        Clock::time_point time;
        std::int64_t frames = 0; // recorded by then
    };
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<Arrival> arrivals_;
};

// The process's server, or null when it could not start: then soundServerFailure() says why,
// and soundServerInstalled() whether PulseAudio is there at all. A test skips on a machine
// without it and fails where it is installed and would not run.
SoundServer* soundServer();
const std::string& soundServerFailure();
bool soundServerInstalled();

} // namespace sk::audio::test
