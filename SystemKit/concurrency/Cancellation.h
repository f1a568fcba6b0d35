#pragma once

#include <exception>
#include <stop_token>

namespace sk {

// Thrown where a cancelled operation gives up: the stand-in for Swift's CancellationError.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override;
};

// Throws CancellationError once stop has been requested on `stop`; a default token never throws.
void throwIfCancelled(const std::stop_token& stop);

// Whether the error is a CancellationError; false for none.
bool isCancellation(const std::exception_ptr& failure);

} // namespace sk
