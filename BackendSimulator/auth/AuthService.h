#pragma once

// The authentication API under /auth/v1: sign-up confirmed by an e-mailed code, the password,
// refresh-token and PKCE grants, password-reset links, the signed-in user, sign-out. Requests
// are read as the hosted service reads them (JSON bodies by Go's rules: unknown keys ignored,
// null strings empty) and answered with its statuses, bodies and error codes.

#include <BackendSimulator/auth/AccountStore.h>
#include <BackendSimulator/auth/AuthError.h>
#include <BackendSimulator/auth/Outbox.h>
#include <BackendSimulator/core/DataFiles.h>
#include <BackendSimulator/core/Settings.h>
#include <BackendSimulator/core/SimClock.h>
#include <BackendSimulator/http/HttpMessage.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace backendsim {

enum class TokenProblem { malformed, unsupportedAlg, invalidSignature, expired };

class AuthService {
public:
    AuthService(const Settings& settings, SimClock& clock, AccountStore& store, Outbox& outbox, const Secrets& secrets);

    // Where the server is reached, for the links in mails and the tokens' "iss" claim.
    void setPublicUrl(std::string url) { publicUrl_ = std::move(url); }

    // `route` is the path after "/auth/v1".
    HttpResponse handle(const HttpRequest& request, std::string_view route);

    // The claims of an access token this server signed and that has not expired.
    std::variant<nlohmann::json, TokenProblem> verifyAccessToken(std::string_view token) const;

    // The test control: every access token signed so far is expired from now on.
    void expireAllAccessTokens();

private:
    Json health() const;
    Json settingsBody() const;
    HttpResponse signup(const HttpRequest& request);
    HttpResponse verifyPost(const HttpRequest& request);
    HttpResponse verifyLink(const HttpRequest& request);
    HttpResponse resend(const HttpRequest& request);
    HttpResponse recover(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse passwordGrant(const Json& params);
    HttpResponse refreshGrant(const Json& params);
    HttpResponse pkceGrant(const Json& params);
    HttpResponse getUser(const HttpRequest& request);
    HttpResponse updateUser(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);

    struct Caller {
        User* user;
        Session* session;
        nlohmann::json claims;
    };
    // The user and session of the request's bearer token, or the API's refusal.
    Caller authenticate(const HttpRequest& request);

    // Validation shared by the endpoints; each throws the API's refusal.
    std::string validEmail(const std::string& email) const;
    void checkPasswordLength(const std::string& password) const;
    // Reasons and message when the password breaks the policy; none when it keeps it.
    std::optional<std::pair<Json, std::string>> passwordWeakness(const std::string& password) const;
    void checkPasswordStrength(const std::string& password) const;
    struct Pkce {
        std::string challenge;
        std::string method;
    };
    std::optional<Pkce> pkceParams(const Json& params) const;
    void checkMailGap(const std::optional<sk::Date>& lastSent) const;
    void countVerification(const std::string& email);
    std::string allowedRedirect(const std::optional<std::string>& requested) const;

    // Mails a new code and link for `type`, replacing any pending one of that purpose.
    void sendCode(User& user, const std::string& type, const std::optional<Pkce>& pkce, const std::string& redirect,
                  const std::string& address);
    bool codeMatches(const std::optional<PendingCode>& pending, const std::string& email,
                     const std::string& code) const;
    bool codeExpired(const PendingCode& pending) const;
    // Applies a verified code or link of `type` to the user.
    void applyVerification(User& user, const std::string& type);

    Json userBody(const User& user) const;
    // Starts a session for the user and gives the API's session body.
    Json newSessionBody(User& user, const std::string& method);
    Json sessionBody(const User& user, const Session& session, const std::string& refreshToken);
    std::string accessToken(const User& user, const Session& session, std::int64_t& signedAt) const;

    const Settings& settings_;
    SimClock& clock_;
    AccountStore& store_;
    Outbox& outbox_;
    const Secrets& secrets_;
    std::string publicUrl_;
    std::map<std::string, std::deque<sk::Date>> verifications_;
};

} // namespace backendsim
