/*
 * Carries a command's refusal as an exception holding one or more PTSLErrors, with the first one's
 * message as what(). Handlers throw it, mostly through invalidParameter() or with a name from
 * errorType.
 */
#pragma once

#include <ProToolsSimulator/ptsl/Reply.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ptsim {

// A command refused the way Pro Tools refuses it: error types of the schema with their messages.
class CommandError : public std::runtime_error {
public:
    CommandError(std::string type, const std::string& message)
        : std::runtime_error(message)
        , errors_{{std::move(type), message, false}}
    {
    }
    // The base is initialised before errors_, so the first message is copied out before the list
    // is moved. An empty list gives an empty message instead of reading front().
    explicit CommandError(std::vector<PTSLError> errors)
        : std::runtime_error(errors.empty() ? std::string() : errors.front().message)
        , errors_(std::move(errors))
    {
    }

    // Needs at least one error in the list, as front() of an empty vector is undefined.
    const std::string& type() const { return errors_.front().type; }
    const std::vector<PTSLError>& errors() const { return errors_; }

private:
    std::vector<PTSLError> errors_;
};

namespace errorType {
inline constexpr const char* invalidParameter = "PT_InvalidParameter";
inline constexpr const char* noOpenedSession = "PT_NoOpenedSession";
inline constexpr const char* noTracksFound = "PT_NoTracksFound";
inline constexpr const char* noClipsFound = "PT_NoClipsFound";
inline constexpr const char* fileNotFound = "PT_FileNotFound";
inline constexpr const char* sampleRateMismatch = "PT_SampleRateMismatch";
inline constexpr const char* invalidSelection = "PT_InvalidSelection";
inline constexpr const char* unsupportedCommand = "PT_UnsupportedCommand";
inline constexpr const char* hostIsBusy = "PT_HostIsBusy";
inline constexpr const char* unknownError = "PT_UnknownError";
inline constexpr const char* versionMismatch = "SDK_VersionMismatch";
} // namespace errorType

// Only builds the error; the caller has to write the throw.
inline CommandError invalidParameter(const std::string& message)
{
    return CommandError(errorType::invalidParameter, message);
}

} // namespace ptsim
