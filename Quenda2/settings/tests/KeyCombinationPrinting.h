#pragma once

// Readable failures for the tests of the shortcut keys: a key combination prints its code and
// modifiers.

#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include <ostream>

namespace quenda {

inline void PrintTo(const KeyCombination& c, std::ostream* out)
{
    *out << "{keyCode " << c.keyCode << ", modifiers " << c.normalizedModifiers << "}";
}

} // namespace quenda
