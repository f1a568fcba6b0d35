/*
 * Builds and checks HS256 tokens: three base64url parts joined by dots, the last an HMAC over the
 * first two. Signing and checking both hash the encoded text, so neither depends on how the JSON
 * is laid out. Checking goes from shape to algorithm to signature and returns the first fault it
 * meets.
 */
#include <BackendSimulator/auth/Jwt.h>

#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/core/TextPatterns.h>

#include <vector>

namespace backendsim {

std::string signJwt(const nlohmann::ordered_json& claims, std::string_view secret)
{
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const std::string signingInput =
        crypto::base64UrlEncode(header.dump()) + "." + crypto::base64UrlEncode(claims.dump());
    return signingInput + "." + crypto::base64UrlEncode(crypto::hmacSha256(secret, signingInput));
}

std::variant<nlohmann::json, JwtFault> verifyJwt(std::string_view token, std::string_view secret)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = token.find('.', start);
        // Empty pieces are kept: "a..c" gives three parts with an empty middle, while "a.b" gives
        // two and fails the count below.
        parts.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() != 3) {
        return JwtFault::malformed;
    }
    const auto headerText = crypto::base64UrlDecode(parts[0]);
    const auto claimsText = crypto::base64UrlDecode(parts[1]);
    const auto signature = crypto::base64UrlDecode(parts[2]);
    // A token's parts are small objects: one nested deeper is no token of the service's.
    if (!headerText || !claimsText || !signature || jsonNestingDepth(*headerText) > 64
        || jsonNestingDepth(*claimsText) > 64) {
        return JwtFault::malformed;
    }
    // Parsing without exceptions gives a discarded value for bad JSON; that is no object either,
    // so the next test catches both cases.
    const nlohmann::json header = nlohmann::json::parse(*headerText, nullptr, false);
    nlohmann::json claims = nlohmann::json::parse(*claimsText, nullptr, false);
    if (!header.is_object() || !claims.is_object()) {
        return JwtFault::malformed;
    }
    if (!header.contains("alg") || header["alg"] != "HS256") {
        return JwtFault::unsupportedAlg;
    }
    // The signature is recomputed over the parts as received: dumping the parsed JSON again could
    // change spacing or key order and fail a valid token.
    const std::string signingInput = std::string(parts[0]) + "." + std::string(parts[1]);
    if (!crypto::constantTimeEquals(crypto::hmacSha256(secret, signingInput), *signature)) {
        return JwtFault::invalidSignature;
    }
    return claims;
}

} // namespace backendsim
