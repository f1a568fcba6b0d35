#pragma once

// The text rules the whole program shares. Strings are UTF-8; behaviour follows Swift and
// Foundation, which the stored data and the user-visible names were first written with.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sk::text {

// --- Canonical equivalence -------------------------------------------------------------
// User-visible names compare as Swift strings do: "é" precomposed equals "e" + U+0301.
// Text that is not valid UTF-8 is left as it is (and so equals only itself).

std::string nfc(std::string_view s);
bool equalCanonical(std::string_view a, std::string_view b);
std::size_t hashCanonical(std::string_view s); // equalCanonical(a, b) implies equal hashes

struct CanonicalHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return hashCanonical(s); }
};
struct CanonicalEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equalCanonical(a, b); }
};
using CanonicalSet = std::unordered_set<std::string, CanonicalHash, CanonicalEqual>;
template <class Value> using CanonicalMap = std::unordered_map<std::string, Value, CanonicalHash, CanonicalEqual>;

// --- Numbers, in the C locale whatever the process locale ------------------------------

// Shortest text that reads back to the same value, laid out as Swift's description:
// "1.0", "0.1", "0.0001", "1e-05", "9007199254740992.0", "1e+16", "-0.0", "inf", "nan".
// Exponential form is used below 1e-4 and above 2^53 (2^24 for Float).
std::string formatDouble(double value);
std::string formatFloat(float value);
std::string formatInteger(std::int64_t value);
std::string formatInteger(std::uint64_t value);
// Fixed notation with `decimals` digits after the point, as printf's "%.*f" in the C locale:
// formatFixed(1.5) is "1.500000"; "inf", "-inf" and "nan" for the values that have no digits.
std::string formatFixed(double value, int decimals = 6);

// Whole-text parses, as Swift's Double("…") and Int("…"): no surrounding spaces, no
// trailing garbage. Double accepts "+1.5", "1e3", ".5", "0x1p-2", "nan", "inf",
// "infinity", "snan" (any case); out-of-range values become ±inf or ±0 as strtod gives them.
// Int accepts an optional sign and ASCII digits and refuses values outside Int64.
std::optional<double> parseDouble(std::string_view text);
// A whole text that is a decimal floating-point number: an optional sign, digits with an
// optional point (".5" and "5." read), an optional exponent. No spaces, no hexadecimal, no
// "inf" or "nan"; a value beyond the range of a double does not read either.
std::optional<double> parseDecimal(std::string_view text);
std::optional<std::int64_t> parseInt(std::string_view text);

// --- Whitespace and case ---------------------------------------------------------------

// Foundation's CharacterSet.whitespaces: general category Zs and tab.
bool isWhitespace(char32_t c);
// Foundation's CharacterSet.whitespacesAndNewlines: the above, U+000A-U+000D, U+0085,
// U+2028 and U+2029 (Unicode's White_Space property).
bool isWhitespaceOrNewline(char32_t c);

std::string trimmingWhitespaceAndNewlines(std::string_view s);
std::string trimmingWhitespace(std::string_view s);

// The pieces between any of the separator bytes, empty pieces left out (as splitting with
// empty subsequences omitted). The views point into `text`.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, std::string_view separators);

// Full Unicode case mapping per character ("ß" uppercases to "SS"), no locale rules; as
// Swift's lowercased()/uppercased(), a final "Σ" lowercases to "σ" like any other.
std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);

// The parts in order with `separator` between each two.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

} // namespace sk::text
