#pragma once

// The frames a desktop client and the desktop server exchange over their socket:
//   [u32 length of what follows][u8 kind][u64 request id][payload]
// in the machine's own byte order (both ends run on the same machine). Every request but the
// one-way ones (hello, post) gets one reply frame carrying the request's id. The reader never
// trusts its peer: every read is bounds-checked and a malformed frame fails as a whole.

#include <SystemKit/accessibility/Backend.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Desktop.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::ax::wire {

enum class FrameKind : std::uint8_t {
    hello = 1, // bundle identifier, name; no reply
    ping,
    read,
    readMany,
    attributeNames,
    isSettable,
    actionNames,
    write,
    perform,
    isTrusted,
    post, // no reply
    applications,
    frontmostApplication,
    activate,
    hide,
    reply = 0x80,
};

inline constexpr std::size_t headerSize = 4 + 1 + 8;
// A longer frame is an attack or a fault, never a real answer.
inline constexpr std::uint32_t maximumFrameLength = 16u << 20;
inline constexpr int maximumListDepth = 32;
// Values one frame may hold: a value in memory is many times its one-byte encoding at least.
inline constexpr std::size_t maximumValuesPerFrame = std::size_t{1} << 20;

bool isRequestKind(std::uint8_t kind);

// Builds one frame; the length is filled in by finish().
class Writer {
public:
    void begin(FrameKind kind, std::uint64_t requestId);
    // The whole frame, length included.
    const std::string& finish();

    void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value) { raw(&value, sizeof value); }
    void u32(std::uint32_t value) { raw(&value, sizeof value); }
    void i32(std::int32_t value) { raw(&value, sizeof value); }
    void u64(std::uint64_t value) { raw(&value, sizeof value); }
    void i64(std::int64_t value) { raw(&value, sizeof value); }
    void f64(double value) { raw(&value, sizeof value); }
    void boolean(bool value) { u8(value ? 1 : 0); }
    void text(std::string_view value);

    void status(Status value) { u8(static_cast<std::uint8_t>(value)); }
    void duration(std::chrono::nanoseconds value) { i64(value.count()); }
    void element(const Element& value);
    void value(const Value& value);
    void names(const std::vector<std::string>& value);
    void event(const PostedEvent& value);
    void target(const EventTarget& value);
    void applications(const std::vector<DesktopApplication>& value);

private:
    void raw(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }

    std::string out_;
};

// Reads one frame's payload. A read past the end, or a value out of range, fails the reader
// for good; callers check ok() once at the end.
class Reader {
public:
    explicit Reader(std::string_view payload) : in_(payload) {}

    bool ok() const { return ok_; }
    // Every byte consumed and nothing failed.
    bool finished() const { return ok_ && in_.empty(); }

    std::uint8_t u8();
    std::uint16_t u16() { return fixed<std::uint16_t>(); }
    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::int32_t i32() { return fixed<std::int32_t>(); }
    std::uint64_t u64() { return fixed<std::uint64_t>(); }
    std::int64_t i64() { return fixed<std::int64_t>(); }
    double f64() { return fixed<double>(); }
    bool boolean();
    std::string text();

    Status status();
    std::chrono::nanoseconds duration() { return std::chrono::nanoseconds(i64()); }
    // Elements are made on `backend`: the one the reading side names them on.
    Element element(const std::shared_ptr<Backend>& backend);
    Value value(const std::shared_ptr<Backend>& backend);
    std::vector<std::string> names();
    PostedEvent event();
    EventTarget target();
    std::vector<DesktopApplication> applications();

    void fail() { ok_ = false; }

private:
    template <typename T> T fixed()
    {
        T value{};
        if (!take(sizeof value)) {
            return value;
        }
        std::memcpy(&value, in_.data() - sizeof value, sizeof value);
        return value;
    }
    // Consumes `size` bytes; false (and failed) when there are fewer.
    bool take(std::size_t size);
    // A count of items each at least `itemSize` bytes long, refused when the rest cannot hold them.
    std::uint32_t count(std::size_t itemSize);
    Value valueAt(const std::shared_ptr<Backend>& backend, int depth);

    std::string_view in_;
    bool ok_ = true;
    std::size_t valuesLeft_ = maximumValuesPerFrame;
};

// One frame cut out of a byte stream.
struct Frame {
    std::uint8_t kind = 0;
    std::uint64_t requestId = 0;
    std::string_view payload;
};

enum class Cut { frame, needMore, malformed };

// Cuts the frame at the start of `buffer`; `consumed` is its whole length.
Cut cutFrame(std::string_view buffer, Frame& frame, std::size_t& consumed);

const log::Logger& transportLogger();

} // namespace sk::ax::wire
