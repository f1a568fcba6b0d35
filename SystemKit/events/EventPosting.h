#pragma once

// Posting synthesised keyboard and mouse events. Where they go is one process, or the HID event
// tap: keys to the focused element of the frontmost application, clicks to whatever window lies
// under the point, across applications. The installed sink carries them there (the desktop the
// program runs on); until one is installed they are dropped, as the platform drops the events of
// a process it does not trust.

#include <SystemKit/events/KeyEvent.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace sk {

using ProcessId = std::int32_t;

// A point in global screen coordinates, origin at the top left of the main display: the space
// of the elements' "AXPosition" and "AXSize".
struct ScreenPoint {
    double x = 0;
    double y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

namespace mouseButton {
inline constexpr std::int32_t left = 0;
inline constexpr std::int32_t right = 1;
} // namespace mouseButton

// One event as it is posted.
struct PostedEvent {
    EventType type = EventType::null;
    // Key events: the virtual key code and, for a character-carrying event (key code 0), the
    // UTF-16 units it carries; empty for a plain key.
    KeyCode keyCode = 0;
    std::u16string text;
    EventFlags flags = eventFlags::none;
    // Mouse events: where, and which button.
    ScreenPoint location;
    std::int32_t button = mouseButton::left;

    bool isKey() const { return type == EventType::keyDown || type == EventType::keyUp; }
    bool operator==(const PostedEvent&) const = default;

    static PostedEvent key(EventType type, KeyCode keyCode, EventFlags flags = eventFlags::none);
    static PostedEvent unicode(EventType type, std::u16string text);
    static PostedEvent mouse(EventType type, std::int32_t button, ScreenPoint location,
                             EventFlags flags = eventFlags::none);
};

// Readable in test failures: "keyDown 56 flags 0x20000", "keyDown 0 text U+00E9", "leftMouseDown (10, 20)".
std::ostream& operator<<(std::ostream& out, const PostedEvent& event);

// One process, or the HID event tap when no process is named.
struct EventTarget {
    std::optional<ProcessId> pid;

    static EventTarget hidTap() { return {}; }
    static EventTarget process(ProcessId pid) { return EventTarget{pid}; }
    bool isHidTap() const { return !pid.has_value(); }
    bool operator==(const EventTarget&) const = default;
};

// Where posted events go. Synchronous, callable from any thread; posting never fails (an event
// nobody takes is dropped).
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void post(const PostedEvent& event, const EventTarget& target) = 0;
};

// The process's sink; never null (until one is installed, one that drops everything). Returns the
// one it replaces; null installs the dropping one again.
std::shared_ptr<EventSink> installEventSink(std::shared_ptr<EventSink> sink);
std::shared_ptr<EventSink> installedEventSink();

// Posts through the installed sink.
void postEvent(const PostedEvent& event, const EventTarget& target);

// Installs a sink for a scope (a test) and puts the previous one back at its end.
class ScopedEventSink {
public:
    explicit ScopedEventSink(std::shared_ptr<EventSink> sink);
    ~ScopedEventSink();
    ScopedEventSink(const ScopedEventSink&) = delete;
    ScopedEventSink& operator=(const ScopedEventSink&) = delete;

private:
    std::shared_ptr<EventSink> previous_;
};

} // namespace sk
