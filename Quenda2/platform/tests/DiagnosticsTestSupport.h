#pragma once

// What the diagnostics tests share: local dates, a clock that reads from a script, file reads.

#include <SystemKit/time/Clock.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace quenda::diagnosticstest {

// The moment of a local wall-clock time, as the day files' names and times are local.
inline sk::Date localDate(int year, int month, int day, int hour, int minute, int second, int millis = 0)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    // A quarter millisecond past the mark, so that the floor of the fraction is the mark.
    return sk::Date::fromUnixSeconds(static_cast<double>(std::mktime(&parts)) + millis / 1000.0 + 0.00025);
}

// Answers now() from a script, then stays at its last answer. Steady readings follow it.
class ScriptedClock final : public sk::Clock {
public:
    explicit ScriptedClock(std::vector<sk::Date> readings) : readings_(readings.begin(), readings.end()) {}
    void set(sk::Date date)
    {
        std::lock_guard lock(mutex_);
        readings_ = {date};
    }
    sk::Date now() const override
    {
        std::lock_guard lock(mutex_);
        const sk::Date date = readings_.front();
        if (readings_.size() > 1) {
            readings_.pop_front();
        }
        return date;
    }
    sk::MonotonicInstant monotonicNow() const override { return sk::MonotonicInstant{}; }
    sk::ContinuousInstant continuousNow() const override { return sk::ContinuousInstant{}; }

private:
    mutable std::mutex mutex_;
    mutable std::deque<sk::Date> readings_;
};

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> sortedNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quenda::diagnosticstest
