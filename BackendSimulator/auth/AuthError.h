#pragma once

// A refusal of the authentication API and the body it goes out with. The API has three error
// bodies: the one for clients that name API version 2024-01-01 or later, the older one, and the
// OAuth-style body of some token requests; which one is the request's to decide.

#include <BackendSimulator/http/HttpMessage.h>

#include <stdexcept>
#include <string>

namespace backendsim {

struct AuthError : std::runtime_error {
    AuthError(int status, std::string code, std::string message, Json extra = Json::object())
        : std::runtime_error(message)
        , status(status)
        , code(std::move(code))
        , message(std::move(message))
        , extra(std::move(extra))
    {
    }

    // {"error":"invalid_request","error_description":...}, whatever the version.
    static AuthError oauth(std::string description);

    int status;
    std::string code;
    std::string message;
    Json extra; // members added to the body ("weak_password")
    bool oauthForm = false;
};

// The version the request names in X-Supabase-Api-Version, when it is a date of 2024-01-01 or
// later; such requests get the newer error body and the version header back on every answer.
bool requestUsesApiVersion2024(const HttpRequest& request);

HttpResponse authErrorResponse(const HttpRequest& request, const AuthError& error);

} // namespace backendsim
