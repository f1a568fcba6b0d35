#pragma once

// The backend client's failures beyond the transport's (BackendHttp.h): the backend answered,
// but not with what was asked for. Each names its own type for log lines.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda::backend {

// The authentication kind of failure: every failure of the client that is not the transport's.
class AuthClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The fully qualified name of the concrete type.
    virtual const char* typeName() const noexcept = 0;
};

// The backend refused the request with an error code, a message and an HTTP status.
class AuthApiError : public AuthClientError {
public:
    AuthApiError(int status, std::optional<std::string> code, const std::string& message)
        : AuthClientError(message)
        , status_(status)
        , code_(std::move(code))
    {
    }
    const char* typeName() const noexcept override { return "quenda::backend::AuthApiError"; }
    int status() const { return status_; }
    // The backend's error code ("invalid_credentials", ...), none when the answer carried none.
    const std::optional<std::string>& code() const { return code_; }

private:
    int status_;
    std::optional<std::string> code_;
};

// The backend refused a password as too weak, with its message and reasons.
class AuthWeakPasswordError : public AuthClientError {
public:
    AuthWeakPasswordError(int status, const std::string& message, std::vector<std::string> reasons)
        : AuthClientError(message)
        , status_(status)
        , reasons_(std::move(reasons))
    {
    }
    const char* typeName() const noexcept override { return "quenda::backend::AuthWeakPasswordError"; }
    int status() const { return status_; }
    const std::vector<std::string>& reasons() const { return reasons_; }

private:
    int status_;
    std::vector<std::string> reasons_;
};

// No session is stored, or the backend no longer knows the one the request carried.
class AuthSessionMissingError : public AuthClientError {
public:
    AuthSessionMissingError() : AuthClientError("Auth session missing!") {}
    const char* typeName() const noexcept override { return "quenda::backend::AuthSessionMissingError"; }
};

// An answer that does not read as the protocol says (no JSON where JSON belongs, a session
// without a user, ...).
class AuthUnexpectedAnswerError : public AuthClientError {
public:
    AuthUnexpectedAnswerError(int status, const std::string& message) : AuthClientError(message), status_(status) {}
    const char* typeName() const noexcept override { return "quenda::backend::AuthUnexpectedAnswerError"; }
    int status() const { return status_; }

private:
    int status_;
};

// A link that does not carry what a session can be made from, or whose flow was not started here.
class AuthInvalidLinkError : public AuthClientError {
public:
    using AuthClientError::AuthClientError;
    const char* typeName() const noexcept override { return "quenda::backend::AuthInvalidLinkError"; }
};

// The client cannot be used at this address: plain HTTP to another machine would send the key
// and the user's password in the clear.
class InsecureBackendAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quenda::backend
