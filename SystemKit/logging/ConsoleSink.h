#pragma once

#include <SystemKit/logging/Logger.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace sk::log {

// The development sink: one line per entry, private values redacted, e.g.
//   2026-12-16 10:00:00.123 notice [com.velto.VeltoProToolsKit:ptsl] PTSL registered …
class ConsoleSink : public Sink {
public:
    ConsoleSink(std::FILE* out, Level minimum);

    void write(const Entry& entry) override;
    Level minimumLevel() const override { return minimum_; }

    // The line for an entry, in local time, without the trailing newline.
    static std::string formatLine(const Entry& entry);
    // <prefix>_LOG_LEVEL (debug|info|notice|error|fault); info when unset or unknown, or
    // when the prefix is empty. The prefix is the installed AppIdentity's unless given.
    static Level minimumLevelFromEnvironment();
    static Level minimumLevelFromEnvironment(std::string_view prefix);
    // The stderr sink installed on first use, unless <prefix>_LOG_STDERR=0.
    static std::shared_ptr<ConsoleSink> stderrFromEnvironment();
    static std::shared_ptr<ConsoleSink> stderrFromEnvironment(std::string_view prefix);

private:
    std::FILE* out_;
    Level minimum_;
};

} // namespace sk::log
