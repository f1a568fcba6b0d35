#pragma once

#include <stdexcept>
#include <string>

namespace sk {

// The base of every error the program reports: it carries the whole sentence that the
// user reads (UTF-8). Subclasses add the case and payload the caller branches on.
class UserFacingError : public std::runtime_error {
public:
    explicit UserFacingError(std::string message) : std::runtime_error(message), message_(std::move(message)) {}

    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace sk
