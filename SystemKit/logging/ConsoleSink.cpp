/*
 * Writes each log entry at or above a minimum level as one line to a C stream. Whether stderr is
 * used, and from which level, comes from environment variables named by a prefix, the app
 * identity's unless the caller gives one. With an empty prefix no variable is read and the
 * defaults hold: stderr on, level info.
 */
#include <SystemKit/logging/ConsoleSink.h>

#include <SystemKit/platform/AppIdentity.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace sk::log {

namespace {

// The variable <prefix><suffix>; none without a prefix, so no program reads another's.
const char* environmentValue(std::string_view prefix, std::string_view suffix)
{
    if (prefix.empty()) {
        return nullptr;
    }
    // getenv() needs a terminated string, which a string_view does not promise.
    const std::string name = std::string(prefix) + std::string(suffix);
    return std::getenv(name.c_str());
}

} // namespace

ConsoleSink::ConsoleSink(std::FILE* out, Level minimum) : out_(out), minimum_(minimum) {}

void ConsoleSink::write(const Entry& entry)
{
    if (entry.level < minimum_) {
        return;
    }
    // One fwrite per line: stdio locks the stream per call, so lines from threads never mix.
    const std::string line = formatLine(entry) + '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
    // Pushes the line out at once, so it is not left in the stream's buffer if the process ends
    // abruptly.
    std::fflush(out_);
}

std::string ConsoleSink::formatLine(const Entry& entry)
{
    // Whole milliseconds, truncated; the small bias keeps x.123 stored as x.12299999 at .123.
    const auto totalMs = static_cast<long long>(std::floor(entry.time.unixSeconds() * 1000.0 + 1e-3));
    // The remainder of a negative number is negative in C++, so times before 1970 need the shift
    // into 0 to 999. Example: -1 gives 999, and the next line gets (-1 - 999) / 1000 = -1 seconds,
    // an exact division.
    const long long ms = ((totalMs % 1000) + 1000) % 1000;
    const std::time_t seconds = static_cast<std::time_t>((totalMs - ms) / 1000);
    std::tm local{};
    // Fills the caller's own struct, where localtime() would use one shared by all threads.
    localtime_r(&seconds, &local);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);

    std::string line = stamp;
    line += ' ';
    line += levelName(entry.level);
    line += " [";
    line += entry.subsystem;
    line += ':';
    line += entry.category;
    line += "] ";
    line += entry.message(true);
    return line;
}

Level ConsoleSink::minimumLevelFromEnvironment()
{
    return minimumLevelFromEnvironment(appIdentity().logEnvironmentPrefix);
}

Level ConsoleSink::minimumLevelFromEnvironment(std::string_view prefix)
{
    const char* value = environmentValue(prefix, "_LOG_LEVEL");
    // An unset variable and a name that is no level both end at info.
    return value != nullptr ? levelNamed(value).value_or(Level::info) : Level::info;
}

std::shared_ptr<ConsoleSink> ConsoleSink::stderrFromEnvironment()
{
    return stderrFromEnvironment(appIdentity().logEnvironmentPrefix);
}

std::shared_ptr<ConsoleSink> ConsoleSink::stderrFromEnvironment(std::string_view prefix)
{
    const char* enabled = environmentValue(prefix, "_LOG_STDERR");
    // Only the exact text "0" turns the sink off; an empty value or "false" leaves it on. Callers
    // must be ready for the null pointer.
    if (enabled != nullptr && std::string_view(enabled) == "0") {
        return nullptr;
    }
    return std::make_shared<ConsoleSink>(stderr, minimumLevelFromEnvironment(prefix));
}

} // namespace sk::log
