/*
 * Turns an AuthError into the HTTP answer, with the body and headers picked from the request's API
 * version and the error's own form. The OAuth form takes precedence over the version for the body.
 */
#include <BackendSimulator/auth/AuthError.h>

#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/core/TextPatterns.h>

namespace backendsim {

AuthError AuthError::oauth(std::string description)
{
    AuthError error(400, "invalid_request", std::move(description));
    error.oauthForm = true;
    return error;
}

bool requestUsesApiVersion2024(const HttpRequest& request)
{
    const auto version = request.header("x-supabase-api-version");
    if (!version) {
        // Without the header the older form applies.
        return false;
    }
    // Dates in this form order as text.
    return isIsoDateShape(*version) && *version >= "2024-01-01";
}

HttpResponse authErrorResponse(const HttpRequest& request, const AuthError& error)
{
    const bool versioned = requestUsesApiVersion2024(request);
    Json body;
    if (error.oauthForm) {
        body = {{"error", error.code}, {"error_description", error.message}};
    } else if (versioned) {
        body = {{"code", error.code}, {"message", error.message}};
    } else {
        body = {{"code", error.status}, {"error_code", error.code}, {"msg", error.message}};
        if (error.status >= 500) {
            body["error_id"] = crypto::randomUuid();
        }
    }
    // Added last, so an extra member replaces a standard one of the same name.
    for (const auto& [key, value] : error.extra.items()) {
        body[key] = value;
    }
    HttpResponse response = HttpResponse::json(error.status, body);
    // Goes by version alone: an OAuth-style body also gets this header on a versioned request, and
    // neither header otherwise.
    if (versioned) {
        response.withHeader("X-Supabase-Api-Version", "2024-01-01");
    } else if (!error.oauthForm) {
        response.withHeader("x-sb-error-code", error.code);
    }
    return response;
}

} // namespace backendsim
