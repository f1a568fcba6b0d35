#pragma once

#include <SystemKit/time/Date.h>

#include <QString>

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sk::log {

enum class Level { debug, info, notice, error, fault };
const char* levelName(Level level);

// One piece of a message: fixed text of the call site, or an interpolated value that is
// marked public (shown everywhere) or private (redacted outside the test capture).
struct Piece {
    std::string text;
    bool isPrivate = false;
};

struct Entry {
    Date time;
    Level level = Level::notice;
    std::string subsystem;
    std::string category;
    std::vector<Piece> pieces;

    // The message text; private values become "<private>" when `redactPrivate` is set.
    std::string message(bool redactPrivate) const;
};

class Sink {
public:
    virtual ~Sink() = default;
    // Called on the logging thread; implementations are thread-safe.
    virtual void write(const Entry& entry) = 0;
};

// Sinks are process-wide. The stderr sink is installed on first use unless
// QUENDA_LOG_STDERR=0; later sinks (the daily log files) are added here too.
void addSink(std::shared_ptr<Sink> sink);
void removeSink(const std::shared_ptr<Sink>& sink);

// Keeps every entry it receives, for tests that assert exact lines.
class CapturingSink : public Sink {
public:
    void write(const Entry& entry) override;
    std::vector<Entry> entries() const;
    // Unredacted messages, in order, optionally only those of one subsystem.
    std::vector<std::string> lines(std::string_view subsystem = {}) const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_ = makeState();
    static std::shared_ptr<State> makeState();
};

// Adds a CapturingSink for its lifetime.
class ScopedCapture {
public:
    ScopedCapture();
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;
    CapturingSink& sink() { return *sink_; }
    std::vector<std::string> lines(std::string_view subsystem = {}) const { return sink_->lines(subsystem); }

private:
    std::shared_ptr<CapturingSink> sink_;
};

namespace detail {
template <class T> std::string toText(const T& v)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<D, QString>) {
        return v.toStdString();
    } else if constexpr (std::is_arithmetic_v<D>) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc{} ? std::string(buf, end) : std::string("?");
    } else {
        return std::string(v.toLogText());
    }
}
} // namespace detail

struct Marked {
    std::string text;
    bool isPrivate;
};
template <class T> Marked pub(const T& v) { return {detail::toText(v), false}; }
template <class T> Marked priv(const T& v) { return {detail::toText(v), true}; }

// A logger per (subsystem, category). Messages are built from string literals and
// pub()/priv() values only, so an unmarked value cannot slip into a log file:
//   logger.info("PTSL registered [", pub(label), "] id=", priv(connectionId));
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    template <class... Args> void debug(const Args&... a) const { emit(Level::debug, a...); }
    template <class... Args> void info(const Args&... a) const { emit(Level::info, a...); }
    template <class... Args> void notice(const Args&... a) const { emit(Level::notice, a...); }
    template <class... Args> void error(const Args&... a) const { emit(Level::error, a...); }
    template <class... Args> void fault(const Args&... a) const { emit(Level::fault, a...); }

    void write(Level level, std::vector<Piece> pieces) const;

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

private:
    template <std::size_t N> static Piece piece(const char (&literal)[N]) { return {std::string(literal), false}; }
    static Piece piece(const Marked& m) { return {m.text, m.isPrivate}; }

    template <class... Args> void emit(Level level, const Args&... a) const
    {
        write(level, std::vector<Piece>{piece(a)...});
    }

    std::string subsystem_;
    std::string category_;
};

} // namespace sk::log
