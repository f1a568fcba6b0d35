#pragma once

#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Date.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backendsim {

// The wall clock the backend reads: a base clock (the system's, or virtual time in tests)
// plus the seconds the test controls moved it forward, so that expiries can be reached
// without waiting for them.
class SimClock {
public:
    explicit SimClock(const sk::Clock& base) : base_(base) {}

    sk::Date now() const { return base_.now().addingSeconds(offsetSeconds_); }
    std::int64_t unixSeconds() const { return static_cast<std::int64_t>(now().unixSeconds()); }
    void advance(double seconds) { offsetSeconds_ += seconds; }
    double offsetSeconds() const { return offsetSeconds_; }

private:
    const sk::Clock& base_;
    double offsetSeconds_ = 0;
};

// RFC 3339 in UTC with microseconds, as the authentication API writes times:
// "2026-08-20T10:00:00.123456Z".
std::string formatTimestamp(sk::Date date);
// Reads what formatTimestamp writes (and the same without fraction); none for other text.
std::optional<sk::Date> parseTimestamp(std::string_view text);

} // namespace backendsim
