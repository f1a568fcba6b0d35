/*
 * Builds the error through two named factories, so that the case, the refused number and the
 * message agree.
 */
#include <VeltoProToolsKit/session/SessionFormatError.h>

#include <string>
#include <utility>

namespace ptk {

SessionFormatError::SessionFormatError(Case c, std::int64_t value, std::string message)
    : sk::UserFacingError(std::move(message))
    , case_(c)
    , value_(value)
{
}

SessionFormatError SessionFormatError::unsupportedSampleRate(std::int64_t hertz)
{
    // A value of 22050 reads "Unsupported sample rate: 22050 Hz."
    return {Case::unsupportedSampleRate, hertz, "Unsupported sample rate: " + std::to_string(hertz) + " Hz."};
}

SessionFormatError SessionFormatError::unsupportedBitDepth(std::int64_t bits)
{
    return {Case::unsupportedBitDepth, bits, "Unsupported bit depth: " + std::to_string(bits) + "-bit."};
}

} // namespace ptk
