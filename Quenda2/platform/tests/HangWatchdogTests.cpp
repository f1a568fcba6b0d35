#include <Quenda2/platform/HangSentinel.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/logging/Logger.h>

#include <QCoreApplication>

#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace hang = quenda::HangSentinel;
using namespace quenda::diagnosticstest;
using Step = hang::EpisodeTracker::Step;

TEST(HangEpisode, OneReportAndOneRecoveryPerEpisode)
{
    const sk::Date t0 = sk::Date::fromUnixSeconds(1'740'821'400);
    hang::EpisodeTracker tracker;
    const struct {
        double at;
        bool answered;
        Step step;
    } steps[] = {
        {0, false, {}}, // nothing sent yet
        {0, true, {}},  // answer seen: the ping goes out now
        {2, false, {}},
        {8, false, {}},
        {10.5, false, {Step::Kind::hangDetected, 10}},
        {12, false, {}}, // no second report
        {25.9, true, {Step::Kind::recovered, 25}},
        {27, true, {}},  // answering again
        {33, false, {}}, // a 7-second stall leaves no trace
        {34, true, {}},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(tracker.step(t0.addingSeconds(s.at), s.answered, 10.0), s.step) << "at " << s.at;
    }
}

TEST(HangEpisode, TheReportLineNamesTheProcessTheSecondsAndTheImport)
{
    const sk::Date when = sk::Date::fromUnixSeconds(1'740'821'412);
    EXPECT_EQ(hang::hangReportLine(when, 4242, 12, std::nullopt),
              "2025-03-01T09:30:12Z pid 4242 main thread unresponsive for 12s \u2014 no import active");
    EXPECT_EQ(hang::hangReportLine(when, 4242, 10, "x | 4242 | organizingTracks | Ordering tracks\u2026"),
              "2025-03-01T09:30:12Z pid 4242 main thread unresponsive for 10s \u2014 x | 4242 | organizingTracks | "
              "Ordering tracks\u2026");
}

TEST(HangEpisode, AMarkerOfBlanksReadsAsNoImport)
{
    const quenda::testsupport::TemporaryFolder folder;
    writeBytes(folder.path() / "import-phase.txt", " \n\t\r\n");
    EXPECT_EQ(hang::readImportPhase(folder.path()), std::nullopt);
    writeBytes(folder.path() / "import-phase.txt", "\n a | 1 | b | c \n");
    EXPECT_EQ(hang::readImportPhase(folder.path()), "a | 1 | b | c");
}

// Virtual time for the watchdog's own thread: each sleep moves the clock on and then waits
// until the test allows the next observation, so the test decides how far the watchdog gets
// while the main loop is held.
class SteppedTime {
public:
    explicit SteppedTime(sk::Date start) : clock_({start}), now_(start) {}

    void sleep(std::chrono::nanoseconds duration)
    {
        std::unique_lock lock(mutex_);
        now_ = now_.addingSeconds(std::chrono::duration<double>(duration).count());
        clock_.set(now_);
        ++observations_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return observations_ < allowed_ || stopping_; });
    }
    // Lets the watchdog run until it has made `count` observations in all, and waits for that.
    void runUntilObservation(int count)
    {
        std::unique_lock lock(mutex_);
        allowed_ = count;
        changed_.notify_all();
        changed_.wait(lock, [&] { return observations_ >= count; });
    }
    void stop()
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    const sk::Clock& clock() const { return clock_; }

private:
    ScriptedClock clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    sk::Date now_;
    int observations_ = 0;
    int allowed_ = 0;
    bool stopping_ = false;
};

TEST(HangWatchdog, AMainLoopHeldPastTenSecondsIsReportedOnceAndItsRecoveryLogged)
{
    // GIVEN a watchdog on its own thread, on stepped time, pinging this (main) thread's loop
    const quenda::testsupport::TemporaryFolder root;
    const fs::path logs = root.path() / "Logs";
    sk::log::ScopedCapture capture;
    SteppedTime time(sk::Date::fromUnixSeconds(1'740'821'400));
    hang::Watchdog::Environment environment;
    environment.clock = &time.clock();
    environment.sleep = [&](std::chrono::nanoseconds d) { time.sleep(d); };
    environment.logsFolder = [logs] { return logs; };
    hang::Watchdog watchdog(environment);
    std::stop_source stop;
    std::thread thread([&] { watchdog.run(stop.get_token()); });

    // WHEN the main loop is held (this thread does not turn it) for 6 observations: 0 s to 10 s
    time.runUntilObservation(6);

    // THEN the report is written with the seconds since the ping
    const std::string report = fileBytes(logs / "hang.txt");
    EXPECT_TRUE(report.starts_with("2025-03-01T09:30:10Z pid " + std::to_string(::getpid())
                                   + " main thread unresponsive for 10s \u2014 no import active"))
        << report;
    EXPECT_EQ(report.find('\n'), std::string::npos);

    // and held on to 24 s, no second report
    time.runUntilObservation(13);
    auto faults = [&] {
        int n = 0;
        for (const auto& entry : capture.sink().entries()) {
            n += entry.level == sk::log::Level::fault && entry.message(false).starts_with("HangSentinel: ") ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(faults(), 1);

    // WHEN the loop turns again and the watchdog looks once more
    QCoreApplication::processEvents();
    time.runUntilObservation(14);

    // THEN one recovery with the whole time since the ping, and the report is gone
    const auto lines = capture.lines("com.velto.Quenda2", "general");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "HangSentinel: main thread recovered after 26s"), 1);
    EXPECT_FALSE(fs::exists(logs / "hang.txt"));
    EXPECT_EQ(faults(), 1);

    stop.request_stop();
    time.stop();
    thread.join();
}

} // namespace
