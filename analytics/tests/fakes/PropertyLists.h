#pragma once

// Building and reading analytics property maps in tests.

#include <SystemKit/coding/Value.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace analytics::test {

inline sk::coding::Object props(std::initializer_list<std::pair<std::string, sk::coding::Value>> entries)
{
    sk::coding::Object out;
    for (const auto& [key, value] : entries) {
        out.append(key, value);
    }
    return out;
}

// Member order matters on the wire; compare it, not only the set of keys.
inline std::vector<std::string> keysOf(const sk::coding::Object& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace analytics::test
