#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sk::text {

// The order of names in the system's file browser: the user's locale's collation with digit
// runs compared as numbers and letter case ignored ("Take 2" before "take 10", "Ébauche"
// before "Zebra"). A process in the C locale, which has no collation of its own, sorts as
// American English does. UTF-8 in; any thread.
bool localizedStandardLess(std::string_view a, std::string_view b);

// The positions of the names in that order, names that compare the same in their given order:
// a stable sort that works out each name's collation key once, for sorting many names at once.
std::vector<std::size_t> localizedStandardOrder(std::span<const std::string> names);

} // namespace sk::text
