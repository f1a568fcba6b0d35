#pragma once

#include <exception>
#include <string>

namespace quenda::account {

// The fully qualified name of a caught failure's dynamic type ("quenda::backend::TransportError"),
// for log lines that name the kind of failure; "unknown" for what is no standard exception.
std::string failureTypeName(const std::exception_ptr& failure);

} // namespace quenda::account
