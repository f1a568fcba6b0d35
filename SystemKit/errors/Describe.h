#pragma once

#include <exception>
#include <string>

namespace sk {

// The text of a caught failure for a log line: what() of a standard exception, otherwise
// "an unknown error". An empty pointer reads as "no error".
std::string describe(const std::exception_ptr& failure);

} // namespace sk
