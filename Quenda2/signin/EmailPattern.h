#pragma once

// The e-mail rule of the account screens, plain C++ so that it can be fuzzed on its own:
// "^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}$" over the whole text, as given (no
// trimming), matched in one pass with no recursion. A text longer than an address can be is
// refused before it is looked at.

#include <cstddef>
#include <string_view>

namespace quenda::signin {

// The longest address in bytes: 64 before the "@" and 255 after it.
inline constexpr std::size_t maximumEmailLength = 320;

bool matchesEmailPattern(std::string_view text);

} // namespace quenda::signin
