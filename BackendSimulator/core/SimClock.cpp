/*
 * Turns dates into UTC text with six fraction digits and reads such text back. Both directions
 * split the time into whole seconds, which the C calendar functions handle, and a fraction carried
 * separately.
 */
#include <BackendSimulator/core/SimClock.h>

#include <cmath>
#include <cstdio>
#include <ctime>

namespace backendsim {

std::string formatTimestamp(sk::Date date)
{
    const double unix = date.unixSeconds();
    // Rounding down, not towards zero, keeps the fraction positive before 1970: -0.25 becomes
    // whole -1 and micros 750000.
    auto whole = static_cast<std::int64_t>(std::floor(unix));
    auto micros = static_cast<std::int64_t>(std::llround((unix - static_cast<double>(whole)) * 1e6));
    // Rounding can fill the second: a fraction of 0.9999996 gives 1000000 micros, which would
    // print as seven digits, so it carries into whole.
    if (micros >= 1'000'000) {
        whole += 1;
        micros -= 1'000'000;
    }
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<long long>(micros));
    return text;
}

std::optional<sk::Date> parseTimestamp(std::string_view text)
{
    std::tm parts{};
    int consumed = 0;
    const std::string copy(text);
    // %n stores how many characters were read and doesn't count towards the six results.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed)
        != 6) {
        return std::nullopt;
    }
    double fraction = 0;
    std::string_view rest = std::string_view(copy).substr(static_cast<std::size_t>(consumed));
    if (!rest.empty() && rest.front() == '.') {
        std::size_t digits = 1;
        double scale = 0.1;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
            fraction += (rest[digits] - '0') * scale;
            scale /= 10;
            ++digits;
        }
        rest.remove_prefix(digits);
    }
    // Only a closing Z is accepted, so a numeric offset such as +00:00 yields none.
    if (rest != "Z") {
        return std::nullopt;
    }
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const std::time_t seconds = timegm(&parts);
    return sk::Date::fromUnixSeconds(static_cast<double>(seconds) + fraction);
}

} // namespace backendsim
