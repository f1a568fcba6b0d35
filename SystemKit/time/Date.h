#pragma once

#include <chrono>

namespace sk {

// A point in wall-clock time, kept as seconds since 2001-01-01 00:00:00 UTC so that
// property-list dates and stored numbers round-trip without loss.
struct Date {
    double secondsSinceReferenceDate = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double referenceDateUnixOffset = 978307200.0;

    static Date fromUnixSeconds(double seconds) { return Date{seconds - referenceDateUnixOffset}; }
    double unixSeconds() const { return secondsSinceReferenceDate + referenceDateUnixOffset; }

    static Date fromSystemTime(std::chrono::system_clock::time_point t)
    {
        using namespace std::chrono;
        return fromUnixSeconds(duration<double>(t.time_since_epoch()).count());
    }
    std::chrono::system_clock::time_point systemTime() const
    {
        using namespace std::chrono;
        return system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(unixSeconds())));
    }

    Date addingSeconds(double s) const { return Date{secondsSinceReferenceDate + s}; }
    double secondsSince(Date other) const { return secondsSinceReferenceDate - other.secondsSinceReferenceDate; }

    auto operator<=>(const Date&) const = default;
};

} // namespace sk
