#include <Quenda2/platform/HangSentinel.h>

#include <SystemKit/time/Clock.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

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
    return file.readAll().toStdString();
}

} // namespace quenda::HangSentinel
