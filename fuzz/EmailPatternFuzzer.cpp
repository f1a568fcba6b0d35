// The e-mail rule of the account screens over any text: it never fails or recurses, refuses
// whatever is longer than an address can be, and what it accepts has the address's shape.

#include "FuzzSupport.h"

#include <Quenda2/signin/EmailPattern.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace quenda::fuzz;
using quenda::signin::matchesEmailPattern;
using quenda::signin::maximumEmailLength;

namespace {

void requireEmailRule(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = textOf(data, size);
    if (!matchesEmailPattern(text)) {
        return 0;
    }
    requireEmailRule(text.size() <= maximumEmailLength);
    requireEmailRule(std::count(text.begin(), text.end(), '@') == 1);
    const std::size_t at = text.find('@');
    requireEmailRule(at > 0);
    const std::string_view domain = text.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    requireEmailRule(dot != std::string_view::npos && dot > 0);
    const std::string_view top = domain.substr(dot + 1);
    requireEmailRule(top.size() >= 2 && top.size() <= 64 && std::all_of(top.begin(), top.end(), isAsciiLetter));
    // Text before or after an address makes it no address.
    requireEmailRule(!matchesEmailPattern(std::string(text) + "\n"));
    requireEmailRule(!matchesEmailPattern(" " + std::string(text)));
    return 0;
}
