#pragma once

#include <SystemKit/text/Text.h>
#include <SystemKit/time/Date.h>

#include <QString>

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sk::log {

enum class Level { debug, info, notice, error, fault };
const char* levelName(Level level);
std::optional<Level> levelNamed(std::string_view name); // "debug" ... "fault", any case

// One piece of a message: fixed text of the call site, or an interpolated value that is
// marked public (shown everywhere) or private (redacted outside the test capture).
struct Piece {
    std::string text;
    bool isPrivate = false;
};

// Everything a sink needs to write a line or a file record.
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
    // Called on the logging thread, which may be any thread; implementations are thread-safe.
    virtual void write(const Entry& entry) = 0;
    // Entries below this level are not built at all when no sink wants them.
    virtual Level minimumLevel() const { return Level::debug; }
};

// Sinks are process-wide; adding or removing one is safe while other threads log. A write
// that started before removeSink() returns may still reach the removed sink. The stderr
// sink is installed on first use unless <prefix>_LOG_STDERR=0, the prefix coming from the
// installed AppIdentity; later sinks (the daily log files) are added here too.
void addSink(std::shared_ptr<Sink> sink);
void removeSink(const std::shared_ptr<Sink>& sink);
bool isEnabled(Level level);

// Keeps every entry it receives, for tests that assert exact lines.
class CapturingSink : public Sink {
public:
    void write(const Entry& entry) override;
    std::vector<Entry> entries() const;
    // Unredacted messages, in order, optionally only those of one subsystem (and one category).
    std::vector<std::string> lines(std::string_view subsystem = {}, std::string_view category = {}) const;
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
    const std::shared_ptr<CapturingSink>& sharedSink() const { return sink_; }
    std::vector<std::string> lines(std::string_view subsystem = {}, std::string_view category = {}) const
    {
        return sink_->lines(subsystem, category);
    }

private:
    std::shared_ptr<CapturingSink> sink_;
};

// A value can be logged if it is text, a number or a bool, or if its type says how to
// print itself: a `toLogText()` member, or a free `toLogText(const T&)` found beside the
// type. Both return something convertible to std::string.
namespace detail {
template <class T>
concept HasLogTextMember = requires(const T& v) { std::string(v.toLogText()); };
template <class T>
concept HasLogTextFunction = requires(const T& v) { std::string(toLogText(v)); };
} // namespace detail

template <class T>
concept Loggable =
    std::is_arithmetic_v<std::decay_t<T>> || std::is_convertible_v<const T&, std::string_view>
    || std::is_same_v<std::decay_t<T>, QString> || detail::HasLogTextMember<T> || detail::HasLogTextFunction<T>;

namespace detail {
template <Loggable T> std::string toText(const T& v)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_same_v<D, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return v != nullptr ? std::string(v) : std::string("(null)");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<D, QString>) {
        return v.toStdString();
    } else if constexpr (std::is_same_v<D, float>) {
        return text::formatFloat(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        return text::formatDouble(static_cast<double>(v));
    } else if constexpr (std::is_arithmetic_v<D>) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc{} ? std::string(buf, end) : std::string("?");
    } else if constexpr (HasLogTextMember<T>) {
        return std::string(v.toLogText());
    } else {
        return std::string(toLogText(v));
    }
}
} // namespace detail

struct Marked {
    std::string text;
    bool isPrivate;
};
template <Loggable T> Marked pub(const T& v)
{
    return {detail::toText(v), false};
}
template <Loggable T> Marked priv(const T& v)
{
    return {detail::toText(v), true};
}

// What a message may be built from: string literals and pub()/priv() values.
template <class T>
concept LogArgument =
    std::is_same_v<T, Marked> || (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char>);

// A logger per (subsystem, category). Messages are built from string literals and
// pub()/priv() values only, so an unmarked value cannot slip into a log file:
//   logger.info("PTSL registered [", pub(label), "] id=", priv(connectionId));
// Cheap to construct and immutable, so a function-local `static const Logger` is the
// usual way to hold one.
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    template <LogArgument... Args> void debug(const Args&... a) const { send(Level::debug, a...); }
    template <LogArgument... Args> void info(const Args&... a) const { send(Level::info, a...); }
    template <LogArgument... Args> void notice(const Args&... a) const { send(Level::notice, a...); }
    template <LogArgument... Args> void error(const Args&... a) const { send(Level::error, a...); }
    template <LogArgument... Args> void fault(const Args&... a) const { send(Level::fault, a...); }

    void write(Level level, std::vector<Piece> pieces) const;

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

private:
    // A part of a message as the call site holds it: views of its literals and of its marked
    // values, which live until the call returns, so that nothing is copied before a sink asks.
    struct PartView {
        std::string_view text;
        bool isPrivate;
    };
    static PartView part(const char* literal) { return {std::string_view(literal), false}; }
    static PartView part(const Marked& m) { return {m.text, m.isPrivate}; }
    void writeViews(Level level, std::initializer_list<PartView> parts) const;

    // Not "emit": Qt defines that word away.
    template <class... Args> void send(Level level, const Args&... a) const
    {
        if (isEnabled(level)) {
            writeViews(level, {part(a)...});
        }
    }

    std::string subsystem_;
    std::string category_;
};

} // namespace sk::log
