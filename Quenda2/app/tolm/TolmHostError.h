#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <string>

namespace quenda::app::tolm {

// Every message the fixture harness produces itself; its description is also its printed form.
// Errors of the file system and of the JSON coder pass through as they are.
class TolmHostError : public sk::UserFacingError {
public:
    explicit TolmHostError(std::string description) : sk::UserFacingError(std::move(description)) {}

    const std::string& description() const noexcept { return message(); }
};

} // namespace quenda::app::tolm
