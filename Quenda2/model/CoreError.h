#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <string>

namespace quenda {

// The automation's error where no more specific one fits. The user reads the payload alone;
// logs and text conversions use `description()`, which puts the case's prefix in front.
class CoreError : public sk::UserFacingError {
public:
    enum class Kind { notImplemented, invalidState, automationFailed };

    static CoreError notImplemented(std::string text) { return {Kind::notImplemented, std::move(text)}; }
    static CoreError invalidState(std::string text) { return {Kind::invalidState, std::move(text)}; }
    static CoreError automationFailed(std::string text) { return {Kind::automationFailed, std::move(text)}; }

    CoreError(Kind kind, std::string text) : sk::UserFacingError(text), kind_(kind), text_(std::move(text)) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    // "Invalid state: abc"
    std::string description() const;

    bool operator==(const CoreError& other) const { return kind_ == other.kind_ && text_ == other.text_; }

private:
    Kind kind_;
    std::string text_;
};

} // namespace quenda
