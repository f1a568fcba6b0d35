#pragma once

// The Codable layer: records are written once as Codec<T> specialisations over Value and
// stored or sent as JSON or binary property lists.
//
//   template <> struct sk::coding::Codec<Track> {
//       static Value encode(const Track& t) {
//           return ObjectEncoder().set("name", t.name).set("comment", t.comment).finish();
//       }
//       static Track decode(const Decoder& d) {
//           auto o = d.object();
//           return {o.required<std::string>("name", LegacyKey{"title"}), o.optional<std::string>("comment")};
//       }
//   };

#include <SystemKit/coding/Decoder.h>
#include <SystemKit/coding/Json.h>
#include <SystemKit/coding/Plist.h>
#include <SystemKit/coding/StandardCodecs.h>

#include <optional>
#include <span>
#include <string>

namespace sk::coding {

template <class T> Value encode(const T& value)
{
    return Codec<T>::encode(value);
}
template <class T> T decode(const Value& value)
{
    return Codec<T>::decode(Decoder(value));
}

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Builds a record's object; absent optional members are left out.
class ObjectEncoder {
public:
    template <class T> ObjectEncoder& set(std::string key, const T& value)
    {
        if constexpr (IsOptional<T>::value) {
            if (!value) {
                return *this;
            }
            object_.set(std::move(key), Codec<typename T::value_type>::encode(*value));
        } else {
            object_.set(std::move(key), Codec<T>::encode(value));
        }
        return *this;
    }
    ObjectEncoder& set(std::string key, const char* text) { return set(std::move(key), std::string(text)); }

    Object& object() { return object_; }
    Value finish() { return Value(std::move(object_)); }

private:
    Object object_;
};

template <class T> std::string toJson(const T& value, const JsonWriteOptions& options = {})
{
    return writeJson(encode(value), options);
}
template <class T> T fromJson(std::string_view text, const JsonReadOptions& options = {})
{
    return decode<T>(readJson(text, options));
}
template <class T> Data toPlist(const T& value)
{
    return writeBinaryPlist(encode(value));
}
template <class T> T fromPlist(std::span<const std::uint8_t> bytes)
{
    return decode<T>(readPlist(bytes));
}

} // namespace sk::coding
