#include <SystemKit/events/EventPosting.h>

#include <iomanip>
#include <mutex>
#include <ostream>

namespace sk {

namespace {

class DroppingSink final : public EventSink {
public:
    void post(const PostedEvent&, const EventTarget&) override {}
};

std::shared_ptr<EventSink> droppingSink()
{
    static const auto sink = std::make_shared<DroppingSink>();
    return sink;
}

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<EventSink>& currentSink()
{
    static std::shared_ptr<EventSink> sink = droppingSink();
    return sink;
}

const char* typeName(EventType type)
{
    switch (type) {
    case EventType::null: return "null";
    case EventType::leftMouseDown: return "leftMouseDown";
    case EventType::leftMouseUp: return "leftMouseUp";
    case EventType::rightMouseDown: return "rightMouseDown";
    case EventType::rightMouseUp: return "rightMouseUp";
    case EventType::mouseMoved: return "mouseMoved";
    case EventType::leftMouseDragged: return "leftMouseDragged";
    case EventType::rightMouseDragged: return "rightMouseDragged";
    case EventType::keyDown: return "keyDown";
    case EventType::keyUp: return "keyUp";
    case EventType::flagsChanged: return "flagsChanged";
    case EventType::scrollWheel: return "scrollWheel";
    case EventType::otherMouseDown: return "otherMouseDown";
    case EventType::otherMouseUp: return "otherMouseUp";
    case EventType::otherMouseDragged: return "otherMouseDragged";
    }
    return "unknown";
}

} // namespace

PostedEvent PostedEvent::key(EventType type, KeyCode keyCode, EventFlags flags)
{
    PostedEvent event;
    event.type = type;
    event.keyCode = keyCode;
    event.flags = flags;
    return event;
}

PostedEvent PostedEvent::unicode(EventType type, std::u16string text)
{
    PostedEvent event;
    event.type = type;
    event.text = std::move(text);
    return event;
}

PostedEvent PostedEvent::mouse(EventType type, std::int32_t button, ScreenPoint location, EventFlags flags)
{
    PostedEvent event;
    event.type = type;
    event.button = button;
    event.location = location;
    event.flags = flags;
    return event;
}

std::ostream& operator<<(std::ostream& out, const PostedEvent& event)
{
    out << typeName(event.type);
    if (event.isKey()) {
        out << ' ' << event.keyCode;
        for (const char16_t unit : event.text) {
            out << " U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
                << static_cast<unsigned>(unit) << std::dec << std::nouppercase << std::setfill(' ');
        }
    } else if (event.type != EventType::null) {
        out << " button " << event.button << " (" << event.location.x << ", " << event.location.y << ')';
    }
    if (event.flags != eventFlags::none) {
        out << " flags 0x" << std::hex << event.flags << std::dec;
    }
    return out;
}

std::shared_ptr<EventSink> installEventSink(std::shared_ptr<EventSink> sink)
{
    std::scoped_lock lock(sinkMutex());
    auto previous = std::move(currentSink());
    currentSink() = sink ? std::move(sink) : droppingSink();
    return previous;
}

std::shared_ptr<EventSink> installedEventSink()
{
    std::scoped_lock lock(sinkMutex());
    return currentSink();
}

void postEvent(const PostedEvent& event, const EventTarget& target)
{
    installedEventSink()->post(event, target);
}

ScopedEventSink::ScopedEventSink(std::shared_ptr<EventSink> sink)
    : previous_(installEventSink(std::move(sink)))
{
}

ScopedEventSink::~ScopedEventSink()
{
    installEventSink(std::move(previous_));
}

} // namespace sk
