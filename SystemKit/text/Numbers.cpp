// Number formatting and parsing from Text.h. Everything here is independent of the process
// locale: std::to_chars never consults it, and parsing uses strtod_l with a private C locale.

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <strings.h>

namespace sk::text {

namespace {

// What the formatting code needs to know about each type. Bits must be as wide as the type itself,
// because formatNaN copies the raw value into it.
template <class F> struct FloatTraits;
template <> struct FloatTraits<double> {
    using Bits = std::uint64_t;
    static constexpr int significandBits = 52;
    // Integers up to 2^53 are exact in a Double, so they print without an exponent.
    static constexpr double decimalLimit = 9007199254740992.0;
};
template <> struct FloatTraits<float> {
    using Bits = std::uint32_t;
    static constexpr int significandBits = 23;
    // This is 2^24, the same bound for a float's 24-bit precision.
    static constexpr float decimalLimit = 16777216.0F;
};

// Writes the sign, an "s" for a signaling NaN, and the payload in hexadecimal if there is one. The
// double with bits 0x7FF0000000000001 gives "snan(0x1)".
template <class F> std::string formatNaN(F value)
{
    using Bits = typename FloatTraits<F>::Bits;
    constexpr int n = FloatTraits<F>::significandBits;
    Bits raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    std::string out = std::signbit(value) ? "-" : "";
    // The top significand bit, bit 51 in a double, marks a quiet NaN.
    if (((raw >> (n - 1)) & 1) == 0) {
        out += 's';
    }
    out += "nan";
    // Keeps the bits below the top two of the significand, which are bits 0 to 49 in a double.
    const Bits payload = raw & ((Bits(1) << (n - 2)) - 1);
    if (payload != 0) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, payload, 16);
        (void)ec;
        out += "(0x" + std::string(buf, end) + ")";
    }
    return out;
}

template <class F> std::string formatFloating(F value)
{
    // NaN, infinity and zero are dealt with first, because the digit handling below expects a
    // finite value other than zero.
    if (std::isnan(value)) {
        return formatNaN(value);
    }
    // Read from the sign bit, since -0.0 < 0 is false and negative zero has to print as "-0.0".
    const bool negative = std::signbit(value);
    std::string out = negative ? "-" : "";
    if (std::isinf(value)) {
        return out + "inf";
    }
    if (value == 0) {
        return out + "0.0";
    }

    // Shortest round-trip digits, read off the scientific form "d.ddde±XX".
    const F magnitude = std::fabs(value);
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    (void)ec;
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    std::string_view exponentText = sci.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign.
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int scientificExponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), scientificExponent);
    // value = 0.<digits> x 10^decimalExponent
    const int decimalExponent = scientificExponent + 1;
    // For 1234.5 the scientific form is "1.2345e+03", which gives the digits "12345", a count of 5
    // and a decimalExponent of 4.
    const int count = static_cast<int>(digits.size());

    // 0.0001 has decimalExponent -3 and is still written out, while 0.00001 has -4 and becomes
    // "1e-05". The upper bound is strict, so 2^53 itself prints as "9007199254740992.0".
    if (decimalExponent < -3 || magnitude > FloatTraits<F>::decimalLimit) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int shown = decimalExponent - 1;
        out += shown < 0 ? "e-" : "e+";
        const std::string exponent = std::to_string(std::abs(shown));
        // The exponent has at least two digits; longer ones such as 308 stay as they are.
        if (exponent.size() < 2) {
            out += '0';
        }
        out += exponent;
    } else if (decimalExponent <= 0) {
        // 0.05 has the digits "5" and decimalExponent -1, so one zero goes between the point and
        // the digits.
        out += "0.";
        out.append(static_cast<std::size_t>(-decimalExponent), '0');
        out += digits;
    } else if (decimalExponent < count) {
        // The point falls inside the digits: "12345" with decimalExponent 4 becomes "1234.5".
        out.append(digits, 0, static_cast<std::size_t>(decimalExponent));
        out += '.';
        out.append(digits, static_cast<std::size_t>(decimalExponent));
    } else {
        // 100 has the single digit "1" and decimalExponent 3, so two zeros fill it up. The closing
        // ".0" keeps a whole number recognizable as floating-point.
        out += digits;
        out.append(static_cast<std::size_t>(decimalExponent - count), '0');
        out += ".0";
    }
    return out;
}

template <class Int> std::string formatIntegral(Int value)
{
    // The longest results, the smallest signed and the largest unsigned 64-bit value, take 20
    // characters.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    return std::string(buf, end);
}

locale_t cLocale()
{
    // Created on the first call and kept for the life of the process. Initialization of a local
    // static is thread-safe, so concurrent first calls get the same locale.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::string formatDouble(double value)
{
    return formatFloating(value);
}

std::string formatFixed(double value, int decimals)
{
    // The widest finite double takes 309 integer digits; the precision is capped to match.
    char buf[400];
    // A negative count is treated as 0. At the cap, a sign, 309 digits, the point and 60 decimals
    // make 371 characters, which fit the buffer.
    const int precision = std::clamp(decimals, 0, 60);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    (void)ec;
    return std::string(buf, end);
}

std::string formatFloat(float value)
{
    return formatFloating(value);
}

std::string formatInteger(std::int64_t value)
{
    return formatIntegral(value);
}

std::string formatInteger(std::uint64_t value)
{
    return formatIntegral(value);
}

std::optional<double> parseDouble(std::string_view text)
{
    // Swift refuses leading C-locale spaces up front; trailing ones fail the whole-text check.
    if (text.empty() || std::strchr("\t\n\v\f\r ", text.front()) != nullptr
        || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // strtod_l needs a terminated string, which a string_view does not promise. The refusal of
    // embedded zeros above means the copy is not read short.
    const std::string copy(text);
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        body.remove_prefix(1);
    }
    // Handled here because strtod has no spelling for a signaling NaN, though formatNaN writes
    // one.
    if (body.size() == 4 && strncasecmp(body.data(), "snan", 4) == 0) {
        return std::numeric_limits<double>::signaling_NaN();
    }
    char* end = nullptr;
    // The range error is not consulted, so "1e999" gives infinity here, whereas parseDecimal
    // refuses it.
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // The whole text must be used up: "1.5x" stops at the "x", and a lone sign stops at the start.
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// Reads plain decimal notation, with an optional exponent. The sign is taken off by hand because
// from_chars does not accept "+", and a second sign, as in "+-5", then fails the digit check.
std::optional<double> parseDecimal(std::string_view text)
{
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (!body.empty() && (body.front() == '+' || negative)) {
        body.remove_prefix(1);
    }
    // from_chars reads "inf" and "nan" too: a decimal number starts with a digit or its point.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Refuses a lone ".", trailing text and values out of a double's range.
    if (error != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    // Negating afterwards keeps the sign of zero, so "-0" gives -0.0.
    return negative ? -value : value;
}

std::optional<std::int64_t> parseInt(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The negative range reaches one further: 2^63 is allowed after a minus sign, but only 2^63 -
    // 1 without.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the magnitude cannot pass the limit or wrap. With
        // 922337203685477580 read so far and no minus sign, a 7 still fits, but for an 8 the bound
        // drops to 922337203685477579 and the text is refused.
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // 2^63 has no positive counterpart in int64_t, so the minimum is returned directly instead
        // of being made by negation.
        return magnitude == (std::uint64_t(1) << 63) ? std::numeric_limits<std::int64_t>::min()
                                                     : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

} // namespace sk::text
