/*
 * Writes numbers as the shortest text that reads back to the same value, in the platform's layout.
 * std::to_chars supplies the digits and exponent, and layOut arranges them as decimal or
 * exponential text.
 */
#include <SystemKit/coding/internal/NumberText.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sk::coding::internal {
namespace {

// [first, last) is the shortest round-trip text from std::to_chars in scientific form, e.g.
// "-1.2345e+06". Lays it out again: exponential "1.2345e+06" or decimal "1234500". The platform
// writes fractions below 1e-4 and integers beyond its exact range in exponential form.
void layOut(std::string& out, const char* first, const char* last, bool beyondExactIntegers)
{
    if (*first == '-') {
        out += '-';
        ++first;
    }
    char digits[32];
    int count = 0;
    const char* p = first;
    // Collects the digits without the point: "1.2345e+06" leaves "12345" and the exponent 6.
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') {
            digits[count++] = *p;
        }
    }
    int exponent = 0;
    if (p != last) {
        // from_chars accepts a minus but not a plus, so the plus is skipped.
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
    }

    if (exponent < -4 || beyondExactIntegers) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, count - 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int magnitude = std::abs(exponent);
        // The exponent has at least two digits: 0.00001 gives "1e-05".
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return;
    }
    if (exponent >= 0) {
        int integerDigits = exponent + 1;
        // Whole numbers are filled up with zeros and get no point: "12345" with exponent 6 needs 7
        // digits and becomes "1234500".
        if (count <= integerDigits) {
            out.append(digits, count);
            out.append(integerDigits - count, '0');
        } else {
            out.append(digits, integerDigits);
            out += '.';
            out.append(digits + integerDigits, count - integerDigits);
        }
    } else {
        out += "0.";
        // For 0.00125 the exponent is -3, so two zeros precede "125".
        out.append(-exponent - 1, '0');
        out.append(digits, count);
    }
}

template <class Real> void appendReal(std::string& out, Real value, Real exponentialAbove)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    (void)ec;
    // The limit itself stays decimal: 2^53 prints as 9007199254740992, and the next double in
    // exponential form.
    layOut(out, buffer, end, std::fabs(value) > exponentialAbove);
}

} // namespace

void appendNumberText(std::string& out, double value)
{
    appendReal(out, value, 0x1.0p53);
}

void appendNumberText(std::string& out, float value)
{
    // Staying in float keeps the text short: 0.1f gives "0.1", where its double value would need
    // many more digits.
    appendReal(out, value, 0x1.0p24f);
}

} // namespace sk::coding::internal
