#pragma once

#include <SystemKit/coding/Codec.h>

#include <concepts>
#include <optional>
#include <string>

namespace ptk {

// A PTSL request body: a value that writes its own members (snake_case keys, spellings chosen
// by host version) through its Codec, and may fail while doing so.
template <class Body>
concept BodyMessage = requires(const Body& body) {
    {
        sk::coding::Codec<Body>::encode(body)
    } -> std::convertible_to<sk::coding::Value>;
};

// The body of commands without parameters; they pass it absent, so it is sent as no body.
struct Empty {
    bool operator==(const Empty&) const = default;
};

// The body as compact JSON text ("/" written "\/", members in the order the body writes them);
// an absent body is the empty text, not "{}". Encoding errors reach the caller unchanged.
template <BodyMessage Body> std::string encodeBody(const std::optional<Body>& body)
{
    if (!body) {
        return {};
    }
    return sk::coding::writeJson(sk::coding::Codec<Body>::encode(*body));
}

} // namespace ptk

template <> struct sk::coding::Codec<ptk::Empty> {
    static Value encode(const ptk::Empty&) { return Value(Object()); }
};
