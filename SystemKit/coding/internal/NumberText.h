#pragma once

#include <string>

namespace sk::coding::internal {

// Appends a finite real as the platform's JSON encoder prints it: the shortest text that reads
// back to the same value (as a 32-bit float for `float`), in decimal unless the value is below
// 1e-4 or beyond the exactly representable integers, and without a trailing ".0".
void appendNumberText(std::string& out, double value);
void appendNumberText(std::string& out, float value);

} // namespace sk::coding::internal
