#pragma once
// The doubles that are not finite, as the value tests feed them in.

#include <limits>

namespace ve::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace ve::test
