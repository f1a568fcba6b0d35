#include <SystemKit/accessibility/internal/DesktopWire.h>

#include <algorithm>

namespace sk::ax::wire {

namespace {

enum class ValueTag : std::uint8_t { absent, text, number, boolean, element, list, point, size };

} // namespace

bool isRequestKind(std::uint8_t kind)
{
    return kind >= static_cast<std::uint8_t>(FrameKind::hello) && kind <= static_cast<std::uint8_t>(FrameKind::hide);
}

void Writer::begin(FrameKind kind, std::uint64_t requestId)
{
    out_.clear();
    u32(0);
    u8(static_cast<std::uint8_t>(kind));
    u64(requestId);
}

const std::string& Writer::finish()
{
    const auto length = static_cast<std::uint32_t>(out_.size() - 4);
    std::memcpy(out_.data(), &length, sizeof length);
    return out_;
}

void Writer::text(std::string_view value)
{
    u32(static_cast<std::uint32_t>(value.size()));
    out_.append(value);
}

void Writer::element(const Element& value)
{
    i32(value.pid());
    u64(value.id());
}

void Writer::value(const Value& value)
{
    if (value.isAbsent()) {
        u8(static_cast<std::uint8_t>(ValueTag::absent));
    } else if (const auto text = value.text()) {
        u8(static_cast<std::uint8_t>(ValueTag::text));
        this->text(*text);
    } else if (const auto number = value.number()) {
        u8(static_cast<std::uint8_t>(ValueTag::number));
        f64(*number);
    } else if (const auto flag = value.boolean()) {
        u8(static_cast<std::uint8_t>(ValueTag::boolean));
        boolean(*flag);
    } else if (const auto item = value.element()) {
        u8(static_cast<std::uint8_t>(ValueTag::element));
        element(*item);
    } else if (const auto point = value.point()) {
        u8(static_cast<std::uint8_t>(ValueTag::point));
        f64(point->x);
        f64(point->y);
    } else if (const auto size = value.size()) {
        u8(static_cast<std::uint8_t>(ValueTag::size));
        f64(size->width);
        f64(size->height);
    } else {
        const auto list = value.list().value_or(Value::List{});
        u8(static_cast<std::uint8_t>(ValueTag::list));
        u32(static_cast<std::uint32_t>(list.size()));
        for (const auto& item : list) {
            this->value(item);
        }
    }
}

void Writer::names(const std::vector<std::string>& value)
{
    u32(static_cast<std::uint32_t>(value.size()));
    for (const auto& name : value) {
        text(name);
    }
}

void Writer::event(const PostedEvent& value)
{
    u32(static_cast<std::uint32_t>(value.type));
    u16(value.keyCode);
    u32(static_cast<std::uint32_t>(value.text.size()));
    for (const auto unit : value.text) {
        u16(static_cast<std::uint16_t>(unit));
    }
    u64(value.flags);
    f64(value.location.x);
    f64(value.location.y);
    i32(value.button);
}

void Writer::target(const EventTarget& value)
{
    boolean(value.pid.has_value());
    i32(value.pid.value_or(0));
}

void Writer::applications(const std::vector<DesktopApplication>& value)
{
    u32(static_cast<std::uint32_t>(value.size()));
    for (const auto& application : value) {
        i32(application.pid);
        text(application.bundleIdentifier);
        text(application.name);
        boolean(application.hidden);
    }
}

bool Reader::take(std::size_t size)
{
    if (!ok_ || in_.size() < size) {
        ok_ = false;
        return false;
    }
    in_.remove_prefix(size);
    return true;
}

std::uint32_t Reader::count(std::size_t itemSize)
{
    const auto n = u32();
    if (!ok_ || static_cast<std::uint64_t>(n) * itemSize > in_.size()) {
        ok_ = false;
        return 0;
    }
    return n;
}

std::uint8_t Reader::u8()
{
    if (!take(1)) {
        return 0;
    }
    return static_cast<std::uint8_t>(in_.data()[-1]);
}

bool Reader::boolean()
{
    const auto byte = u8();
    if (byte > 1) {
        ok_ = false;
    }
    return byte == 1;
}

std::string Reader::text()
{
    const auto size = count(1);
    if (!take(size)) {
        return {};
    }
    return std::string(in_.data() - size, size);
}

Status Reader::status()
{
    const auto byte = u8();
    if (byte > static_cast<std::uint8_t>(Status::noValue)) {
        ok_ = false;
        return Status::failure;
    }
    return static_cast<Status>(byte);
}

Element Reader::element(const std::shared_ptr<Backend>& backend)
{
    const auto pid = i32();
    const auto id = u64();
    return Element(backend, pid, id);
}

Value Reader::value(const std::shared_ptr<Backend>& backend)
{
    return valueAt(backend, 0);
}

Value Reader::valueAt(const std::shared_ptr<Backend>& backend, int depth)
{
    if (valuesLeft_ == 0) {
        ok_ = false;
        return {};
    }
    --valuesLeft_;
    switch (static_cast<ValueTag>(u8())) {
    case ValueTag::absent:
        return {};
    case ValueTag::text:
        return Value(text());
    case ValueTag::number:
        return Value(f64());
    case ValueTag::boolean:
        return Value(boolean());
    case ValueTag::element:
        return Value(element(backend));
    case ValueTag::point: {
        const auto x = f64();
        return Value(Point{x, f64()});
    }
    case ValueTag::size: {
        const auto width = f64();
        return Value(Size{width, f64()});
    }
    case ValueTag::list: {
        if (depth >= maximumListDepth) {
            ok_ = false;
            return {};
        }
        const auto n = count(1);
        Value::List items;
        items.reserve(std::min<std::size_t>(n, 4096));
        for (std::uint32_t i = 0; i < n && ok_; ++i) {
            items.push_back(valueAt(backend, depth + 1));
        }
        return Value(std::move(items));
    }
    }
    ok_ = false;
    return {};
}

std::vector<std::string> Reader::names()
{
    const auto n = count(4);
    std::vector<std::string> result;
    result.reserve(n);
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
        result.push_back(text());
    }
    return result;
}

PostedEvent Reader::event()
{
    PostedEvent event;
    event.type = static_cast<EventType>(u32());
    event.keyCode = u16();
    const auto units = count(2);
    event.text.reserve(units);
    for (std::uint32_t i = 0; i < units && ok_; ++i) {
        event.text.push_back(static_cast<char16_t>(u16()));
    }
    event.flags = u64();
    event.location.x = f64();
    event.location.y = f64();
    event.button = i32();
    return event;
}

EventTarget Reader::target()
{
    const auto hasPid = boolean();
    const auto pid = i32();
    return hasPid ? EventTarget::process(pid) : EventTarget::hidTap();
}

std::vector<DesktopApplication> Reader::applications()
{
    const auto n = count(4 + 4 + 4 + 1);
    std::vector<DesktopApplication> result;
    result.reserve(n);
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
        DesktopApplication application;
        application.pid = i32();
        application.bundleIdentifier = text();
        application.name = text();
        application.hidden = boolean();
        result.push_back(std::move(application));
    }
    return result;
}

Cut cutFrame(std::string_view buffer, Frame& frame, std::size_t& consumed)
{
    if (buffer.size() < 4) {
        return Cut::needMore;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, buffer.data(), sizeof length);
    if (length < headerSize - 4 || length > maximumFrameLength) {
        return Cut::malformed;
    }
    if (buffer.size() - 4 < length) {
        return Cut::needMore;
    }
    frame.kind = static_cast<std::uint8_t>(buffer[4]);
    std::memcpy(&frame.requestId, buffer.data() + 5, sizeof frame.requestId);
    frame.payload = buffer.substr(headerSize, length - (headerSize - 4));
    consumed = 4 + std::size_t{length};
    return Cut::frame;
}

const log::Logger& transportLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "accessibility");
    return logger;
}

} // namespace sk::ax::wire
