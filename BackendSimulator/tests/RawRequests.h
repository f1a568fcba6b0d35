/*
 * Builds and sends HTTP requests to a running BackendSimProcess and picks the answers apart. The
 * account helpers go through postJson, which like withBearer takes its headers from withKey, so
 * the gateway key is on all of these requests. The senders hand back the response unjudged,
 * leaving the status to the test; confirmedSession alone expects success at each of its steps.
 */
#pragma once

// Requests the tests send as any client of the hosted API would, written out by hand: the
// gateway key, JSON bodies, bearer tokens.

#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace backendsim::test {

// Works on its own copy of the headers and puts the key in front, so the caller's list is
// unchanged.
inline Headers withKey(const BackendSimProcess& backend, Headers extra = {})
{
    extra.insert(extra.begin(), {"apikey", backend.anonKey()});
    return extra;
}

inline SimResponse postJson(const BackendSimProcess& backend, const std::string& target, const nlohmann::json& body,
                            Headers extra = {})
{
    extra.emplace_back("Content-Type", "application/json;charset=UTF-8");
    return backend.request("POST", target, withKey(backend, extra), body.dump());
}

inline SimResponse withBearer(const BackendSimProcess& backend, const std::string& method, const std::string& target,
                              const std::string& token, const std::string& body = {})
{
    Headers headers = withKey(backend, {{"Authorization", "Bearer " + token}});
    // Only methods other than GET are labelled as carrying JSON, even when the body is empty.
    if (method != "GET") {
        headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
    }
    return backend.request(method, target, headers, body);
}

inline SimResponse signUp(const BackendSimProcess& backend, const std::string& email, const std::string& password,
                          const nlohmann::json& data = nlohmann::json::object())
{
    return postJson(backend, "/auth/v1/signup", {{"email", email}, {"password", password}, {"data", data}});
}

inline SimResponse signIn(const BackendSimProcess& backend, const std::string& email, const std::string& password)
{
    return postJson(backend, "/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
}

inline SimResponse refresh(const BackendSimProcess& backend, const std::string& refreshToken)
{
    return postJson(backend, "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refreshToken}});
}

// Signs up and confirms with the e-mailed code; gives the session.
inline nlohmann::json confirmedSession(const BackendSimProcess& backend, const std::string& email,
                                       const std::string& password = "correct horse")
{
    const SimResponse created = signUp(backend, email, password);
    // EXPECT is used because ASSERT only works in functions returning void. A failed sign-up is
    // therefore reported and the helper still goes on.
    EXPECT_EQ(created.status, 200) << created.body;
    // The code is fetched after the sign-up, since that request is what sends the mail.
    const SimResponse verified = postJson(backend, "/auth/v1/verify",
                                          {{"type", "signup"}, {"email", email}, {"token", backend.latestCode(email)}});
    EXPECT_EQ(verified.status, 200) << verified.body;
    return verified.json();
}

// The claims of a token, read without checking it.
inline nlohmann::json jwtClaims(const std::string& token)
{
    // A token is header.payload.signature, and the claims are the middle part. In "aa.bbb.cc" the
    // dots are at 2 and 6, so three characters are taken from position 3. A payload that does not
    // decode gives a null value.
    const std::size_t first = token.find('.');
    const std::size_t second = token.find('.', first + 1);
    const auto payload = crypto::base64UrlDecode(token.substr(first + 1, second - first - 1));
    return payload ? nlohmann::json::parse(*payload) : nlohmann::json();
}

// The error code of an authentication API error, in whichever of its forms it came.
inline std::string errorCode(const SimResponse& response)
{
    // Parsing without exceptions lets a body that is not JSON show up in the test's failure
    // message instead of ending the test.
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object()) {
        return "(not JSON: " + response.body + ")";
    }
    if (body.contains("error_code")) {
        return body["error_code"].get<std::string>();
    }
    // The code field counts only when it is a string; a numeric one is passed over in favour of
    // the error field.
    if (body.contains("code") && body["code"].is_string()) {
        return body["code"].get<std::string>();
    }
    return body.value("error", std::string("(none)"));
}

} // namespace backendsim::test
