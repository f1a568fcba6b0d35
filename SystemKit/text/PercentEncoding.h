#pragma once

// Percent-encoded text, as URLs and form bodies carry it.

#include <string>
#include <string_view>

namespace sk::text {

// 0 to 15 for an ASCII hexadecimal digit of either case, -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// `text` with each "%" and two hexadecimal digits replaced by the byte they name; a "%" without
// two digits after it stays as it is. With `plusIsSpace` (query strings and form bodies) a "+"
// reads as a space.
std::string percentDecoded(std::string_view text, bool plusIsSpace = false);

} // namespace sk::text
