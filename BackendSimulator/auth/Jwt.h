#pragma once

// JSON Web Tokens signed with HMAC-SHA-256, the access tokens of the authentication API.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace backendsim {

std::string signJwt(const nlohmann::ordered_json& claims, std::string_view secret);

enum class JwtFault {
    malformed,        // not three base64url parts of JSON
    unsupportedAlg,   // a header that does not say HS256
    invalidSignature, // signed with another key, or altered
};

// The claims of a token whose signature holds; expiry is the caller's to judge.
std::variant<nlohmann::json, JwtFault> verifyJwt(std::string_view token, std::string_view secret);

} // namespace backendsim
