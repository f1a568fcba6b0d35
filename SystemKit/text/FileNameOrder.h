#pragma once

#include <string_view>

namespace sk::text {

// The order of names in the system's file browser: the user's locale's collation with digit
// runs compared as numbers and letter case ignored ("Take 2" before "take 10", "Ébauche"
// before "Zebra"). A process in the C locale, which has no collation of its own, sorts as
// American English does. UTF-8 in; any thread.
bool localizedStandardLess(std::string_view a, std::string_view b);

} // namespace sk::text
