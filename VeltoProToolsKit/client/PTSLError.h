#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <optional>
#include <string>
#include <string_view>

namespace ptk {

// Every failure of the PTSL client reaches callers as this one error, whose text is a whole
// sentence for the user.
class PTSLError : public sk::UserFacingError {
public:
    enum class Case { connectionFailed, timeout, commandFailed, protocolVersionMismatch, noOpenSession, notConnected };
    // Why an exchange failed, as far as the transport knows: its own refusal or gRPC's status.
    // Failures are classified by it, never by the wording of the text.
    enum class Fault { unspecified, tooManyWaiters, cancelled, deadlineExceeded };

    static PTSLError connectionFailed(std::string text, Fault fault = Fault::unspecified)
    {
        return {Case::connectionFailed, std::move(text), fault};
    }
    static PTSLError timeout(std::string text) { return {Case::timeout, std::move(text)}; }
    static PTSLError commandFailed(std::string text) { return {Case::commandFailed, std::move(text)}; }
    static PTSLError protocolVersionMismatch(std::string text)
    {
        return {Case::protocolVersionMismatch, std::move(text)};
    }
    static PTSLError noOpenSession(std::string text) { return {Case::noOpenSession, std::move(text)}; }
    static PTSLError notConnected() { return {Case::notConnected, {}}; }

    static constexpr std::string_view notConnectedMessage = "Pro Tools is not reachable.";
    static constexpr std::string_view noOpenSessionMessage =
        "No Pro Tools session is open. Open or create a session, then try again.";
    static constexpr std::string_view noOpenSessionErrorType = "PT_NoOpenedSession";

    Case kind() const { return case_; }
    Fault fault() const { return fault_; }
    // The payload text; empty for notConnected.
    const std::string& text() const { return text_; }
    const std::string& userFacingMessage() const { return message(); }

    static bool isNoOpenSessionMessage(std::string_view text) { return text == noOpenSessionMessage; }

    // Equal when the case and the text are, what the user sees; the fault only classifies.
    bool operator==(const PTSLError& other) const { return case_ == other.case_ && text_ == other.text_; }

private:
    PTSLError(Case c, std::string text, Fault fault = Fault::unspecified);
    Case case_;
    std::string text_;
    Fault fault_;
};

// Turns Pro Tools' error payloads into the user's sentences; used for every command's failures.
namespace ProToolsImportErrors {
inline constexpr std::string_view duplicateIdentifierMarker = "has the same unique identifier";
std::string userMessage(std::string_view payload);
std::string errorField(std::string_view name, std::string_view payload);
std::optional<std::string> duplicateIdentifierFileName(std::string_view warning);
} // namespace ProToolsImportErrors

// The name of the file an Import warning says Pro Tools gave a new unique identifier ("re-stamped"),
// the import automation's name for the rule above; nothing for any other warning.
inline std::optional<std::string> restampedFileName(std::string_view warning)
{
    return ProToolsImportErrors::duplicateIdentifierFileName(warning);
}

// Raised by the session-information services when clips refer to AAF media.
class SessionContentError : public std::exception {
public:
    enum class Case { aafMediaNotSupported };
    explicit SessionContentError(Case c = Case::aafMediaNotSupported) : case_(c) {}
    Case kind() const { return case_; }
    const char* what() const noexcept override { return "The session refers to AAF media, which is not supported."; }
    bool operator==(const SessionContentError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

} // namespace ptk
