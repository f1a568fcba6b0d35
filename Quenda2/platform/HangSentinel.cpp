#include <Quenda2/platform/HangSentinel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/time/Clock.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace quenda::HangSentinel {

namespace {

// Serialises the marker's writers, its remover and the hang report's reader in this process.
std::mutex& markerMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString markerPath(const std::filesystem::path& folder)
{
    return QString::fromStdString((folder / importPhaseFileName).string());
}

} // namespace

std::string iso8601(sk::Date date)
{
    using namespace std::chrono;
    // Unix seconds of 0001-01-01 and 9999-12-31T23:59:59: the range the text form can show.
    constexpr double earliest = -62135596800.0;
    constexpr double latest = 253402300799.0;
    double seconds = std::floor(date.unixSeconds());
    if (std::isnan(seconds)) {
        seconds = 0;
    }
    seconds = std::clamp(seconds, earliest, latest);
    const sys_seconds instant{std::chrono::seconds(static_cast<std::int64_t>(seconds))};
    const sys_days day = floor<days>(instant);
    const year_month_day ymd{day};
    const hh_mm_ss<std::chrono::seconds> time{instant - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder)
{
    recordImportPhase(phase, detail, folder, sk::systemClock().now());
}

void recordImportPhase(std::string_view phase, std::string_view detail, const std::filesystem::path& folder,
                       sk::Date now)
{
    std::string line = iso8601(now);
    line += " | ";
    line += std::to_string(::getpid());
    line += " | ";
    line += phase;
    line += " | ";
    line += detail;

    std::lock_guard lock(markerMutex());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return;
    }
    // Written beside the marker and renamed over it, so a reader sees the old line or the new.
    QSaveFile file(markerPath(folder));
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(line.data(), static_cast<qint64>(line.size()));
    file.commit();
}

void clearImportPhase(const std::filesystem::path& folder)
{
    std::lock_guard lock(markerMutex());
    std::error_code error;
    std::filesystem::remove(folder / importPhaseFileName, error);
}

std::optional<std::string> readImportPhase(const std::filesystem::path& folder)
{
    std::lock_guard lock(markerMutex());
    QFile file(markerPath(folder));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    std::string text = diagnostics::trimmedWhitespace(diagnostics::decodeUtf8Lossy(bytes.toStdString()));
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

EpisodeTracker::Step EpisodeTracker::step(sk::Date now, bool answered, double threshold)
{
    if (answered) {
        if (hasReported && pingSentAt) {
            hasReported = false;
            const auto seconds = static_cast<std::int64_t>(now.secondsSince(*pingSentAt));
            pingSentAt = now;
            return {Step::Kind::recovered, seconds};
        }
        pingSentAt = now;
        return {};
    }
    if (!pingSentAt) {
        return {};
    }
    const double waited = now.secondsSince(*pingSentAt);
    if (waited >= threshold && !hasReported) {
        hasReported = true;
        return {Step::Kind::hangDetected, static_cast<std::int64_t>(waited)};
    }
    return {};
}

namespace {
// Set as the application object goes, before the statics are torn down; read by the watchdog.
std::atomic<bool> applicationGone{false};
} // namespace

struct Watchdog::Flags {
    mutable std::mutex mutex;
    bool answered = true;
};

Watchdog::Watchdog(Environment environment) : environment_(std::move(environment)), flags_(std::make_shared<Flags>())
{
    if (!environment_.sleep) {
        environment_.sleep = [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); };
    }
    if (!environment_.logsFolder) {
        environment_.logsFolder = [] { return SystemInfo::logsDirectory(); };
    }
    if (!environment_.postToMainThread) {
        environment_.postToMainThread = [](std::function<void()> job) {
            // Once the application has gone (the process is ending) no main loop is left to
            // answer the ping: nothing is posted.
            if (!applicationGone.load() && QCoreApplication::instance() != nullptr) {
                sk::postToMain(std::move(job));
            }
        };
    }
}

bool Watchdog::mainThreadAnswered() const
{
    std::lock_guard lock(flags_->mutex);
    return flags_->answered;
}

void Watchdog::observe()
{
    const bool answered = mainThreadAnswered();
    const sk::Date now = environment_.clock->now();
    const EpisodeTracker::Step step = tracker_.step(now, answered, hangThreshold);
    if (step.kind == EpisodeTracker::Step::Kind::recovered) {
        AppLog::general().error("HangSentinel: main thread recovered after ", sk::log::pub(step.seconds), "s");
        std::error_code ignored;
        std::filesystem::remove(environment_.logsFolder() / hangFileName, ignored);
    } else if (step.kind == EpisodeTracker::Step::Kind::hangDetected) {
        writeHangReport(step.seconds, environment_.logsFolder(), environment_.clock->now());
    }
    if (answered) {
        {
            std::lock_guard lock(flags_->mutex);
            flags_->answered = false;
        }
        // The ping holds the flags, not the watchdog: it may run after a test's watchdog is gone.
        environment_.postToMainThread([flags = flags_] {
            std::lock_guard lock(flags->mutex);
            flags->answered = true;
        });
    }
}

void Watchdog::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        observe();
        environment_.sleep(observationInterval);
    }
}

namespace {

std::mutex& startMutex()
{
    static std::mutex mutex;
    return mutex;
}
bool startedFlag = false;

} // namespace

void start()
{
    {
        std::lock_guard lock(startMutex());
        if (startedFlag) {
            return;
        }
        startedFlag = true;
    }
    // Lives for the process: the thread is never joined. It stops observing when the application
    // object goes: the main thread answers nothing after that, and the statics the observations
    // read (the system clock) go at exit while the thread may still run. The end waits for an
    // observation under way; the state is never freed, so the thread can read it to the last.
    struct Lifetime {
        std::mutex observing;
        bool ended = false;
        Watchdog watchdog{Watchdog::Environment{}};
    };
    static Lifetime* processLifetime = nullptr;
    auto* lifetime = new Lifetime;
    processLifetime = lifetime;
    qAddPostRoutine([] {
        std::lock_guard lock(processLifetime->observing);
        processLifetime->ended = true;
        applicationGone.store(true);
    });
    std::thread([lifetime] {
        char name[16] = {};
        std::memcpy(name, threadName, std::min(sizeof name - 1, std::strlen(threadName)));
        ::pthread_setname_np(::pthread_self(), name);
        // Utility work: below the threads that serve the user.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
        for (;;) {
            {
                std::lock_guard lock(lifetime->observing);
                if (lifetime->ended) {
                    return;
                }
                lifetime->watchdog.observe();
            }
            std::this_thread::sleep_for(observationInterval);
        }
    }).detach();
}

bool isStarted()
{
    std::lock_guard lock(startMutex());
    return startedFlag;
}

std::string hangReportLine(sk::Date now, std::int64_t pid, std::int64_t seconds,
                           const std::optional<std::string>& importPhase)
{
    return iso8601(now) + " pid " + std::to_string(pid) + " main thread unresponsive for " + std::to_string(seconds)
           + "s \u2014 " + (importPhase ? *importPhase : std::string("no import active"));
}

void writeHangReport(std::int64_t seconds, const std::filesystem::path& folder, sk::Date now)
{
    const std::string line = hangReportLine(now, ::getpid(), seconds, readImportPhase(folder));
    diagnostics::createFolder(folder);
    diagnostics::writeFileAtomically(folder / hangFileName, line);
    AppLog::general().fault("HangSentinel: ", sk::log::pub(line));
}

} // namespace quenda::HangSentinel
