#include <Quenda2/signin/EmailPattern.h>

namespace quenda::signin {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLocalCharacter(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool isDomainCharacter(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '-';
}

} // namespace

bool matchesEmailPattern(std::string_view text)
{
    if (text.size() > maximumEmailLength) {
        return false;
    }
    // The local part's characters exclude "@", so the first "@" ends it.
    const std::size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos) {
        return false;
    }
    for (const char c : text.substr(0, at)) {
        if (!isLocalCharacter(c)) {
            return false;
        }
    }
    const std::string_view domain = text.substr(at + 1);
    for (const char c : domain) {
        if (!isDomainCharacter(c)) {
            return false;
        }
    }
    // The top-level part holds no dot, so it follows the last one; something must precede that dot.
    const std::size_t dot = domain.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) {
        return false;
    }
    const std::string_view top = domain.substr(dot + 1);
    if (top.size() < 2 || top.size() > 64) {
        return false;
    }
    for (const char c : top) {
        if (!isAsciiLetter(c)) {
            return false;
        }
    }
    return true;
}

} // namespace quenda::signin
