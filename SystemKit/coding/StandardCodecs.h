/*
 * Maps standard C++ and Qt types to and from the Value tree through specializations of Codec. Each
 * has an encode that builds a Value and a decode that reads one through a Decoder. Optionals,
 * vectors and maps hand their elements to the element type's own Codec, so nested types such as a
 * map of vectors work by recursion. The integer types share one template, which works out the
 * range and leaves the checks to plain functions in detail. The typeName constants are the names
 * that decoding errors report.
 */
#pragma once

#include <SystemKit/coding/Decoder.h>

#include <QUuid>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sk::coding {

namespace detail {
// The bounds are doubles so that the exclusive upper one can be 2^63, which Int64 itself cannot
// hold.
std::int64_t decodeInteger(const Decoder& d, std::string_view typeName, double lowest, double beyondHighest);
std::uint64_t decodeUnsigned64(const Decoder& d);
Value encodeUnsigned64(std::uint64_t n);

// Goes by size and sign alone, so long and long long get the same name wherever both have 8 bytes.
template <std::integral T> constexpr std::string_view integerName()
{
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
    case 1:
        return s ? "Int8" : "UInt8";
    case 2:
        return s ? "Int16" : "UInt16";
    case 4:
        return s ? "Int32" : "UInt32";
    default:
        return s ? "Int64" : "UInt64";
    }
}
} // namespace detail

// Passes the tree through untouched, nulls included, for members whose shape is not fixed in
// advance.
template <> struct Codec<Value> {
    static Value encode(const Value& v) { return v; }
    static Value decode(const Decoder& d) { return d.value(); }
};

template <> struct Codec<bool> {
    static constexpr std::string_view typeName = "Bool";
    static Value encode(bool v) { return Value(v); }
    static bool decode(const Decoder& d);
};

// Range-checked: a number that does not fit, or has a fraction, is dataCorrupted.
template <std::integral T>
    requires(!std::same_as<T, bool>)
struct Codec<T> {
    static constexpr std::string_view typeName = detail::integerName<T>();
    static Value encode(T v)
    {
        // UInt64 is the one integer type here whose values may not fit the Int64 that the tree
        // stores, so it takes a path of its own in both directions.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            return detail::encodeUnsigned64(v);
        } else {
            return Value(static_cast<std::int64_t>(v));
        }
    }
    static T decode(const Decoder& d)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            return detail::decodeUnsigned64(d);
        } else {
            constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
            // This is one past the highest value, 2 to the power of digits. Shifting by the full
            // digits would overflow T for the wide types, so the shift stops one short and the
            // doubling happens in floating point: Int8 has 7 digits, giving 64 and then 128, and
            // Int64 gives 2^62 and then 2^63.
            constexpr double beyond = 2.0 * static_cast<double>(T{1} << (std::numeric_limits<T>::digits - 1));
            // The narrowing cast loses nothing, because decodeInteger has already held the number
            // to T's range.
            return static_cast<T>(detail::decodeInteger(d, typeName, lowest, beyond));
        }
    }
};

template <> struct Codec<double> {
    static constexpr std::string_view typeName = "Double";
    static Value encode(double v) { return Value(v); }
    static double decode(const Decoder& d);
};

template <> struct Codec<float> {
    static constexpr std::string_view typeName = "Float";
    static Value encode(float v) { return Value(v); }
    static float decode(const Decoder& d);
};

template <> struct Codec<std::string> {
    static constexpr std::string_view typeName = "String";
    static Value encode(const std::string& v) { return Value(v); }
    static std::string decode(const Decoder& d);
};

// Data in a property list; Base64 text in JSON.
template <> struct Codec<Data> {
    static constexpr std::string_view typeName = "Data";
    static Value encode(const Data& v) { return Value(v); }
    static Data decode(const Decoder& d);
};

// A date in a property list; seconds since 2001-01-01 in JSON.
template <> struct Codec<Date> {
    static constexpr std::string_view typeName = "Date";
    static Value encode(Date v) { return Value(v); }
    static Date decode(const Decoder& d);
};

// Upper-case text "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"; either case is read.
template <> struct Codec<QUuid> {
    static constexpr std::string_view typeName = "UUID";
    static Value encode(const QUuid& v);
    static QUuid decode(const Decoder& d);
};

template <class T> struct Codec<std::optional<T>> {
    // Borrows the name of T, so an error for an optional names the same type as one for a plain
    // member.
    static constexpr std::string_view typeName = codingTypeName<T>();
    // An empty optional becomes null, and null reads back as empty. With nested optionals the
    // levels merge: an outer optional that holds an empty inner one comes back as an empty outer
    // one.
    static Value encode(const std::optional<T>& v) { return v ? Codec<T>::encode(*v) : Value(); }
    static std::optional<T> decode(const Decoder& d)
    {
        if (d.value().isNull()) {
            return std::nullopt;
        }
        return Codec<T>::decode(d);
    }
};

template <class T> struct Codec<std::vector<T>> {
    static constexpr std::string_view typeName = "Array";
    // Keeps the order of the items; an empty vector gives an empty array, not null.
    static Value encode(const std::vector<T>& items)
    {
        Array array;
        array.reserve(items.size());
        for (const T& item : items) {
            array.push_back(Codec<T>::encode(item));
        }
        return Value(std::move(array));
    }
    static std::vector<T> decode(const Decoder& d) { return d.array().template decodeAll<T>(); }
};

namespace detail {
// Shared by both map types. A value that fails to decode ends the whole call by its exception, so
// no partly filled map is returned.
template <class Map> Map decodeMap(const Decoder& d)
{
    ObjectDecoder object = d.object();
    Map map;
    for (const auto& [key, value] : object.members()) {
        // The child Decoder receives its parent and key along with the value. emplace does not
        // overwrite, so the first of two equal keys would win.
        map.emplace(key, Decoder(value, d, key).decode<typename Map::mapped_type>());
    }
    return map;
}
} // namespace detail

template <class T> struct Codec<std::map<std::string, T>> {
    static constexpr std::string_view typeName = "Dictionary";
    static Value encode(const std::map<std::string, T>& map)
    {
        Object object;
        object.reserve(map.size());
        for (const auto& [key, value] : map) {
            // append does no search for the key, which is fine here because a map's keys are
            // unique; set would make this loop quadratic.
            object.append(key, Codec<T>::encode(value));
        }
        return Value(std::move(object));
    }
    static std::map<std::string, T> decode(const Decoder& d) { return detail::decodeMap<std::map<std::string, T>>(d); }
};

// Written in key order, so that equal maps give equal bytes.
template <class T> struct Codec<std::unordered_map<std::string, T>> {
    static constexpr std::string_view typeName = "Dictionary";
    static Value encode(const std::unordered_map<std::string, T>& map)
    {
        // Sorts pointers to the entries so that no key or value is copied; they stay valid because
        // the map is not changed meanwhile.
        std::vector<const std::pair<const std::string, T>*> sorted;
        sorted.reserve(map.size());
        for (const auto& entry : map) {
            sorted.push_back(&entry);
        }
        // The same ordering as std::map uses by default, so both map types encode equal content to
        // equal objects. Object comparison depends on member order.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        Object object;
        object.reserve(map.size());
        for (const auto* entry : sorted) {
            object.append(entry->first, Codec<T>::encode(entry->second));
        }
        return Value(std::move(object));
    }
    static std::unordered_map<std::string, T> decode(const Decoder& d)
    {
        return detail::decodeMap<std::unordered_map<std::string, T>>(d);
    }
};

} // namespace sk::coding
