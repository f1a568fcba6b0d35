#pragma once

#include <SystemKit/coding/Codec.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sk::coding {

// Enumerations with string raw values. Specialise with the type's name and its cases, and
// Codec<E> follows:
//   template <> struct EnumCases<Kind> {
//       static constexpr std::string_view typeName = "Kind";
//       static constexpr std::array cases{std::pair{Kind::audio, std::string_view("audio")}, ...};
//   };
template <class E> struct EnumCases;

template <class E>
concept StringEnum = std::is_enum_v<E> && requires {
    EnumCases<E>::typeName;
    EnumCases<E>::cases;
};

template <StringEnum E> constexpr std::string_view rawValue(E value)
{
    for (const auto& [item, name] : EnumCases<E>::cases) {
        if (item == value) {
            return name;
        }
    }
    return {};
}

template <StringEnum E> constexpr std::optional<E> fromRawValue(std::string_view name)
{
    for (const auto& [item, itemName] : EnumCases<E>::cases) {
        if (itemName == name) {
            return item;
        }
    }
    return std::nullopt;
}

template <StringEnum E> struct Codec<E> {
    static constexpr std::string_view typeName = EnumCases<E>::typeName;
    static Value encode(E value) { return Value(rawValue(value)); }
    static E decode(const Decoder& d)
    {
        std::string name = d.decode<std::string>();
        if (std::optional<E> value = fromRawValue<E>(name)) {
            return *value;
        }
        d.dataCorrupted("Cannot initialize " + std::string(typeName) + " from invalid String value " + name);
    }
};

// Enumerations with payloads, in the form the platform synthesises:
//   {"case": {}}                 no payload
//   {"case": {"_0": payload}}    one unnamed payload
//   {"case": {"label": v, ...}}  labelled payloads
//   encodeCase("bus", ObjectEncoder().set("index", 3).set("stereo", true))
Value encodeCase(std::string_view caseName);
Value encodeCase(std::string_view caseName, ObjectEncoder& labelled);
inline Value encodeCase(std::string_view caseName, ObjectEncoder&& labelled)
{
    return encodeCase(caseName, labelled);
}
template <class T> Value encodeCase(std::string_view caseName, const T& payload)
{
    return encodeCase(caseName, ObjectEncoder().set("_0", payload));
}

// Reads which case an encoded enumeration holds. Keys that are not among `knownCases` are
// ignored; other than exactly one known key is a typeMismatch, as the platform's decoder
// reports it ("Invalid number of keys found, expected one.").
class CaseDecoder {
public:
    CaseDecoder(const Decoder& decoder, std::initializer_list<std::string_view> knownCases);
    CaseDecoder(const Decoder& decoder, std::span<const std::string_view> knownCases);

    std::string_view name() const { return name_; }
    bool is(std::string_view caseName) const { return name_ == caseName; }
    // The labelled payload; for `{"case": {"_0": v}}` use value<T>().
    ObjectDecoder payload() const { return ObjectDecoder(payload_); }
    template <class T> T value() const { return payload().required<T>("_0"); }

private:
    struct Found {
        const Value* payload;
        std::string_view name;
    };
    CaseDecoder(const Decoder& decoder, Found found);
    static Found find(const Decoder& decoder, std::span<const std::string_view> knownCases);

    std::string_view name_;
    Decoder payload_;
};

} // namespace sk::coding
