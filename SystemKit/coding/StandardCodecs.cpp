/*
 * Turns Value nodes into C++ scalars, bytes, dates and UUIDs, and encodes the cases that need more
 * than wrapping a value. The decoders look for the kind that matches their type and, where one is
 * allowed, for a looser one, such as a number for a date or Base64 text for bytes. A value of an
 * unusable kind goes to typeMismatch, and a usable kind with bad content goes to dataCorrupted.
 * The code after both calls relies on their not returning.
 */
#include <SystemKit/coding/StandardCodecs.h>
#include <SystemKit/coding/internal/Base64.h>
#include <SystemKit/coding/internal/NumberText.h>
#include <SystemKit/text/PercentEncoding.h>

#include <cmath>

namespace sk::coding {
namespace {

std::string numberText(double n)
{
    std::string text;
    internal::appendNumberText(text, n);
    return text;
}

// The number a value holds, if it is one.
std::optional<double> realOf(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::integer:
        // Integers beyond 2^53 may be rounded here, so the integer decoders below handle the
        // integer kind before they call this.
        return static_cast<double>(*v.as<std::int64_t>());
    case Value::Kind::real:
        return *v.as<double>();
    case Value::Kind::float32:
        return static_cast<double>(*v.as<float>());
    // Booleans and strings land here too, so neither "1" nor true passes for a number.
    default:
        return std::nullopt;
    }
}

} // namespace

namespace detail {

// The range runs from lowest up to, but not including, beyondHighest: Int8 passes -128 and 128.
std::int64_t decodeInteger(const Decoder& d, std::string_view typeName, double lowest, double beyondHighest)
{
    const Value& v = d.value();
    if (const auto* n = v.as<std::int64_t>()) {
        // Compared as integers: the double nearest INT64_MAX is 2^63 itself, so comparing it as a
        // double would refuse the largest Int64.
        const bool aboveLowest = lowest <= -0x1.0p63 || *n >= static_cast<std::int64_t>(lowest);
        // Casting 2^63 to Int64 would overflow, so a bound that large skips the cast and counts as
        // met.
        const bool belowBeyond = beyondHighest >= 0x1.0p63 || *n < static_cast<std::int64_t>(beyondHighest);
        if (aboveLowest && belowBeyond) {
            return *n;
        }
        d.dataCorrupted("Number " + std::to_string(*n) + " does not fit in " + std::string(typeName) + ".");
    }
    std::optional<double> real = realOf(v);
    if (!real) {
        d.typeMismatch(typeName);
    }
    // 3.0 passes as 3, 3.5 fails the trunc test and 128.0 fails the bound for Int8. The cast below
    // depends on these tests, since converting an out-of-range real to an integer is undefined.
    if (!std::isfinite(*real) || std::trunc(*real) != *real || *real < lowest || *real >= beyondHighest) {
        d.dataCorrupted("Number " + numberText(*real) + " does not fit in " + std::string(typeName) + ".");
    }
    return static_cast<std::int64_t>(*real);
}

std::uint64_t decodeUnsigned64(const Decoder& d)
{
    const Value& v = d.value();
    if (const auto* n = v.as<std::int64_t>()) {
        if (*n >= 0) {
            return static_cast<std::uint64_t>(*n);
        }
        d.dataCorrupted("Number " + std::to_string(*n) + " does not fit in UInt64.");
    }
    // Reals can reach the upper half of the range, which the integer kind cannot hold: 2^63
    // decodes, while 2^64 is refused.
    std::optional<double> real = realOf(v);
    if (!real) {
        d.typeMismatch("UInt64");
    }
    if (!std::isfinite(*real) || std::trunc(*real) != *real || *real < 0 || *real >= 0x1.0p64) {
        d.dataCorrupted("Number " + numberText(*real) + " does not fit in UInt64.");
    }
    return static_cast<std::uint64_t>(*real);
}

// The tree stores integers as Int64, so a larger number throws instead of wrapping to a negative
// one.
Value encodeUnsigned64(std::uint64_t n)
{
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw EncodingError({}, "UInt64 value " + std::to_string(n) + " is beyond the range of a coded integer.");
    }
    return Value(static_cast<std::int64_t>(n));
}

} // namespace detail

bool Codec<bool>::decode(const Decoder& d)
{
    if (const bool* b = d.value().as<bool>()) {
        return *b;
    }
    d.typeMismatch(typeName);
}

double Codec<double>::decode(const Decoder& d)
{
    if (std::optional<double> real = realOf(d.value())) {
        return *real;
    }
    d.typeMismatch(typeName);
}

float Codec<float>::decode(const Decoder& d)
{
    if (const float* f = d.value().as<float>()) {
        return *f;
    }
    std::optional<double> real = realOf(d.value());
    if (!real) {
        d.typeMismatch(typeName);
    }
    // Infinity and NaN skip this test and are converted as they are, while a finite 1e39 is
    // refused instead of becoming infinity.
    if (std::isfinite(*real) && std::fabs(*real) > std::numeric_limits<float>::max()) {
        d.dataCorrupted("Number " + numberText(*real) + " does not fit in Float.");
    }
    return static_cast<float>(*real);
}

std::string Codec<std::string>::decode(const Decoder& d)
{
    if (const std::string* s = d.value().as<std::string>()) {
        return *s;
    }
    d.typeMismatch(typeName);
}

Data Codec<Data>::decode(const Decoder& d)
{
    if (const Data* data = d.value().as<Data>()) {
        return *data;
    }
    // Text is tried only when the value holds no bytes of its own; "AQI=" gives the bytes 1 and 2.
    const std::string* text = d.value().as<std::string>();
    if (!text) {
        d.typeMismatch(typeName);
    }
    std::optional<Data> data = internal::decodeBase64(*text);
    if (!data) {
        d.dataCorrupted("Encountered Data is not valid Base64.");
    }
    // Moves the bytes out of the optional, which would otherwise be copied.
    return std::move(*data);
}

Date Codec<Date>::decode(const Decoder& d)
{
    if (const Date* date = d.value().as<Date>()) {
        return *date;
    }
    if (std::optional<double> seconds = realOf(d.value())) {
        return Date{*seconds};
    }
    d.typeMismatch(typeName);
}

Value Codec<QUuid>::encode(const QUuid& v)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Shifts put the most significant byte first on any machine, so data1 0xE621E1F8 begins the
    // text with E621E1F8.
    std::uint8_t bytes[16] = {
        static_cast<std::uint8_t>(v.data1 >> 24), static_cast<std::uint8_t>(v.data1 >> 16),
        static_cast<std::uint8_t>(v.data1 >> 8),  static_cast<std::uint8_t>(v.data1),
        static_cast<std::uint8_t>(v.data2 >> 8),  static_cast<std::uint8_t>(v.data2),
        static_cast<std::uint8_t>(v.data3 >> 8),  static_cast<std::uint8_t>(v.data3),
    };
    for (int i = 0; i < 8; ++i) {
        bytes[8 + i] = v.data4[i];
    }
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 make groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 15];
    }
    return Value(std::move(text));
}

QUuid Codec<QUuid>::decode(const Decoder& d)
{
    const std::string* text = d.value().as<std::string>();
    if (!text) {
        d.typeMismatch(typeName);
    }
    std::uint8_t bytes[16] = {};
    // The length is settled first so that reading a pair stays inside the text: the last pair sits
    // at 34 and 35.
    bool valid = text->size() == 36;
    for (std::size_t at = 0, out = 0; valid && at < 36;) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            valid = (*text)[at] == '-';
            ++at;
            continue;
        }
        int high = sk::text::hexDigitValue((*text)[at]);
        int low = sk::text::hexDigitValue((*text)[at + 1]);
        // A bad digit ends the loop at its next test, and the bytes gathered so far are not used.
        valid = high >= 0 && low >= 0;
        bytes[out++] = static_cast<std::uint8_t>(high << 4 | low);
        at += 2;
    }
    if (!valid) {
        d.dataCorrupted("Attempted to decode UUID from invalid UUID string.");
    }
    auto word = [&](int at) { return static_cast<ushort>(bytes[at] << 8 | bytes[at + 1]); };
    // Without the casts to uint, a byte of 0x80 or more shifted by 24 would run into the sign bit
    // of an int.
    uint first = uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3];
    return QUuid(first, word(4), word(6), bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                 bytes[15]);
}

} // namespace sk::coding
