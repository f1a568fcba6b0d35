#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <cstdint>

namespace ptk {

// A new session's sample rate or bit depth that Pro Tools does not offer. Refused before
// anything is sent, so the caller never gets a session in a format it did not ask for.
class SessionFormatError : public sk::UserFacingError {
public:
    enum class Case { unsupportedSampleRate, unsupportedBitDepth };

    static SessionFormatError unsupportedSampleRate(std::int64_t hertz);
    static SessionFormatError unsupportedBitDepth(std::int64_t bits);

    Case kind() const { return case_; }
    // The refused number: hertz or bits.
    std::int64_t value() const { return value_; }

private:
    SessionFormatError(Case c, std::int64_t value, std::string message);
    Case case_;
    std::int64_t value_;
};

} // namespace ptk
