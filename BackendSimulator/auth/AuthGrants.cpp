// The token grants of the authentication API, the signed-in user and sign-out.

#include <BackendSimulator/auth/AuthService.h>

#include <BackendSimulator/auth/internal/Params.h>
#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/core/TextPatterns.h>

namespace backendsim {

namespace {

using internal::objectParam;
using internal::optionalStringParam;
using internal::readParams;
using internal::stringParam;

// Unknown addresses and wrong passwords both end in this one object, so status, code and message
// do not tell the caller which of the two it was.
const AuthError invalidCredentials(400, "invalid_credentials", "Invalid login credentials");

bool isUuid(const std::string& text)
{
    return isUuidShape(text);
}

// Spent on unknown addresses so that they take as long as a wrong password.
const std::string& decoyPasswordHash(crypto::HashCost cost)
{
    // Both hashes are made once, on the first call, from random passwords that are kept nowhere.
    // The caller passes the cost that real passwords are hashed with, because a check at another
    // cost would take a different time.
    static const std::string interactive = crypto::hashPassword(crypto::randomHex(16), crypto::HashCost::interactive);
    static const std::string minimum = crypto::hashPassword(crypto::randomHex(16), crypto::HashCost::minimum);
    return cost == crypto::HashCost::minimum ? minimum : interactive;
}

} // namespace

// Picks the grant by the query, while its parameters come from readParams. A missing grant_type
// becomes an empty string and ends in the same error as an unknown one. Names are compared
// exactly, so "Password" is refused.
HttpResponse AuthService::token(const HttpRequest& request)
{
    const std::string grant = request.queryValue("grant_type").value_or("");
    if (grant == "password") {
        return passwordGrant(readParams(request, "PasswordGrantParams"));
    }
    if (grant == "refresh_token") {
        return refreshGrant(readParams(request, "RefreshTokenGrantParams"));
    }
    if (grant == "pkce") {
        return pkceGrant(readParams(request, "PKCEGrantParams"));
    }
    throw AuthError(400, "invalid_credentials", "unsupported_grant_type");
}

HttpResponse AuthService::passwordGrant(const Json& params)
{
    const std::string email = stringParam(params, "email", "PasswordGrantParams");
    const std::string phone = stringParam(params, "phone", "PasswordGrantParams");
    const std::string password = stringParam(params, "password", "PasswordGrantParams");
    if (email.empty() && phone.empty()) {
        throw AuthError(400, "validation_failed", "missing email or phone");
    }
    if (!email.empty() && !phone.empty()) {
        throw AuthError(400, "validation_failed", "Only an email address or phone number should be provided on login.");
    }
    if (!phone.empty()) {
        throw AuthError(400, "phone_provider_disabled", "Phone logins are disabled");
    }
    const crypto::HashCost cost = settings_.fastHashing ? crypto::HashCost::minimum : crypto::HashCost::interactive;
    User* user = store_.userByEmail(asciiLower(email));
    if (user == nullptr) {
        // The result is dropped because only the time spent matters here.
        crypto::verifyPassword(password, decoyPasswordHash(cost));
        throw invalidCredentials;
    }
    if (!crypto::verifyPassword(password, user->passwordHash)) {
        throw invalidCredentials;
    }
    // This comes after the password check, so only a caller who knows the password learns that the
    // address is still unconfirmed.
    if (!user->emailConfirmedAt) {
        throw AuthError(400, "email_not_confirmed", "Email not confirmed");
    }
    Json body = newSessionBody(*user, "password");
    // Sign-in goes ahead with a password the current policy would refuse; the client is told.
    if (const auto weakness = passwordWeakness(password)) {
        body["weak_password"] = {{"reasons", weakness->first}, {"message", weakness->second}};
    }
    return HttpResponse::json(200, body);
}

// Swaps a refresh token for its successor. Say token A gave B at second 0 and refreshReuseSeconds
// is 10. While B is the active token, sending A again returns B, however late. Once B has been
// swapped for C, A at second 5 still gets a new token, but A at second 20 ends the family, C
// included.
HttpResponse AuthService::refreshGrant(const Json& params)
{
    const std::string text = stringParam(params, "refresh_token", "RefreshTokenGrantParams");
    if (text.empty()) {
        throw AuthError::oauth("refresh_token required");
    }
    RefreshToken* token = store_.refreshToken(text);
    if (token == nullptr) {
        throw AuthError(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    // The token leads to its session and the session to its user. A break in that chain refuses
    // the refresh before anything has been changed.
    Session* session = store_.session(token->sessionId);
    if (session == nullptr) {
        throw AuthError(400, "session_not_found", "Invalid Refresh Token: No Valid Session Found");
    }
    User* user = store_.userById(session->userId);
    if (user == nullptr) {
        throw AuthError(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    const sk::Date now = clock_.now();
    std::string granted;
    // This has to be asked before the revoked branch: a token of an ended family must reach
    // neither the repeated answer nor the grace period.
    if (token->familyRevoked) {
        throw AuthError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    if (token->revoked) {
        RefreshToken* active = store_.activeToken(session->id);
        // The parent link shows that the active token came directly from this one, so nobody has
        // used the successor yet.
        if (active != nullptr && active->parent == token->id) {
            // The client did not keep the answer of its last refresh: it gets that token again.
            granted = store_.tokenText(*active);
        } else if (now.secondsSince(token->updatedAt) > settings_.refreshReuseSeconds) {
            // Reuse outside the grace period looks like a stolen token: the whole family ends.
            store_.revokeFamily(session->id, now);
            throw AuthError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
        }
    }
    // Nothing was handed back above, so this is either the first use of the token or a reuse
    // within the grace period. Both get a new token with this one as its parent.
    if (granted.empty()) {
        // A token that is already revoked keeps its updatedAt. The grace period therefore counts
        // from the first use, and repeated reuse does not stretch it.
        if (!token->revoked) {
            token->revoked = true;
            token->updatedAt = now;
        }
        granted = store_.grantRefreshToken(session->id, token->id, now);
    }
    session->updatedAt = now;
    return HttpResponse::json(200, sessionBody(*user, *session, granted));
}

// Completes a PKCE sign-in: the auth code finds the flow state, and the verifier must fit the
// challenge stored by sendCode. A wrong verifier leaves the flow state in place, so the right one
// can still follow until it expires.
HttpResponse AuthService::pkceGrant(const Json& params)
{
    const std::string authCode = stringParam(params, "auth_code", "PKCEGrantParams");
    const std::string verifier = stringParam(params, "code_verifier", "PKCEGrantParams");
    if (authCode.empty() || verifier.empty()) {
        throw AuthError(400, "validation_failed",
                        "invalid request: both auth code and code verifier should be non-empty");
    }
    const AuthError notFound(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    // The flow state is looked up by the digest of the code, so the digest label must match the
    // one used when the code was stored.
    FlowState* flow = store_.flowStateByAuthCode(store_.digest("auth-code", authCode));
    // A flow whose code was not handed out yet gets the same answer as an unknown code.
    if (flow == nullptr || !flow->codeHandedOut) {
        throw notFound;
    }
    // An age equal to the limit still passes: with a limit of 300, second 300 is accepted and
    // second 301 is not.
    if (clock_.now().secondsSince(flow->createdAt) > settings_.flowStateExpirySeconds) {
        throw AuthError(422, "flow_state_expired", "invalid flow state, flow state has expired");
    }
    // pkceParams stores the method in lower case, so this exact comparison is enough. For "plain"
    // the verifier itself has to equal the challenge.
    const std::string expected = flow->method == "s256" ? crypto::base64UrlEncode(crypto::sha256(verifier)) : verifier;
    if (!crypto::constantTimeEquals(expected, flow->codeChallenge)) {
        throw AuthError(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
    }
    User* user = store_.userById(flow->userId);
    if (user == nullptr) {
        throw notFound;
    }
    // Copied out first, because the flow state is gone after the next line. Removing it before the
    // session is made lets an auth code be used once.
    const std::string method = flow->authenticationMethod;
    store_.removeFlowState(flow->id);
    return HttpResponse::json(200, newSessionBody(*user, method));
}

// Turns the bearer token into a user and, where the token names one, a session. The user in the
// result is never null, while the session is null for a token without a session_id claim, so
// callers must test it.
AuthService::Caller AuthService::authenticate(const HttpRequest& request)
{
    const auto bearer = request.bearerToken();
    if (!bearer || bearer->empty()) {
        throw AuthError(401, "no_authorization", "This endpoint requires a valid Bearer token");
    }
    auto verified = verifyAccessToken(*bearer);
    if (const auto* problem = std::get_if<TokenProblem>(&verified)) {
        const std::string prefix = "invalid JWT: unable to parse or verify signature, ";
        // Each value that verifyAccessToken returns as a problem throws here, so the code after
        // the switch can take the claims out of the variant.
        switch (*problem) {
        case TokenProblem::malformed:
            throw AuthError(403, "bad_jwt",
                            prefix + "token is malformed: token contains an invalid number of segments");
        case TokenProblem::unsupportedAlg:
            throw AuthError(403, "bad_jwt", prefix + "token is unverifiable: signing method is invalid");
        case TokenProblem::invalidSignature:
            throw AuthError(403, "bad_jwt", prefix + "token signature is invalid: signature is invalid");
        case TokenProblem::expired:
            throw AuthError(403, "bad_jwt", prefix + "token has invalid claims: token is expired");
        }
    }
    nlohmann::json claims = std::get<nlohmann::json>(std::move(verified));
    // The type is tested before reading, because get would throw on a number or an object. Such a
    // sub counts as missing.
    const std::string subject =
        claims.contains("sub") && claims["sub"].is_string() ? claims["sub"].get<std::string>() : "";
    if (subject.empty()) {
        throw AuthError(403, "bad_jwt", "invalid claim: missing sub claim");
    }
    if (!isUuid(subject)) {
        throw AuthError(400, "bad_jwt", "invalid claim: sub claim must be a UUID");
    }
    // A valid signature is not enough: the user must still be in the store.
    User* user = store_.userById(subject);
    if (user == nullptr) {
        throw AuthError(403, "user_not_found", "User from sub claim in JWT does not exist");
    }
    Session* session = nullptr;
    // Looking the session up means that ending it also cuts off its access tokens, even before
    // their exp is reached.
    if (claims.contains("session_id") && claims["session_id"].is_string()) {
        session = store_.session(claims["session_id"].get<std::string>());
        if (session == nullptr) {
            throw AuthError(403, "session_not_found", "Session from session_id claim in JWT does not exist");
        }
    }
    return {user, session, std::move(claims)};
}

// Only the user is needed, so a token without a session is accepted too.
HttpResponse AuthService::getUser(const HttpRequest& request)
{
    return HttpResponse::json(200, userBody(*authenticate(request).user));
}

// Changes the fields that were sent, in two passes: first the checks that can refuse, then the
// writes. New checks belong in the first pass.
HttpResponse AuthService::updateUser(const HttpRequest& request)
{
    const Caller caller = authenticate(request);
    const Json params = readParams(request, "UserUpdateParams");
    const auto password = optionalStringParam(params, "password", "UserUpdateParams");
    const auto email = optionalStringParam(params, "email", "UserUpdateParams");
    const auto phone = optionalStringParam(params, "phone", "UserUpdateParams");
    const auto data = objectParam(params, "data", "UserUpdateParams");
    User& user = *caller.user;

    // Everything is checked before anything changes, so a refusal leaves the user as it was.
    if (password) {
        // An empty password that was sent is checked like any other, whereas an empty email or
        // phone is passed over.
        checkPasswordLength(*password);
        checkPasswordStrength(*password);
        // Only a hash is stored, so sameness is found by verifying the new password against it.
        if (crypto::verifyPassword(*password, user.passwordHash)) {
            throw AuthError(422, "same_password", "New password should be different from the old password.");
        }
    }
    if (phone && !phone->empty()) {
        throw AuthError(400, "phone_provider_disabled", "Unsupported phone provider");
    }
    std::optional<std::string> newAddress;
    if (email && !email->empty() && asciiLower(*email) != user.email) {
        newAddress = validEmail(*email);
        if (User* other = store_.userByEmail(*newAddress); other != nullptr && other != &user) {
            throw AuthError(422, "email_exists", "A user with this email address has already been registered");
        }
        // With autoconfirm no mail goes out, so there is no gap to keep.
        if (!settings_.autoconfirm) {
            checkMailGap(user.emailChangeSentAt);
        }
    }
    // Used only by sendCode further down, but read here because it can throw.
    const std::optional<Pkce> pkce = pkceParams(params);

    const sk::Date now = clock_.now();
    if (password) {
        user.passwordHash = crypto::hashPassword(*password, settings_.fastHashing ? crypto::HashCost::minimum
                                                                                  : crypto::HashCost::interactive);
        // Confirmation and recovery codes mailed before the change stop working. The flow state
        // goes first, as its id is lost with the slot.
        for (std::optional<PendingCode>* pending : {&user.confirmation, &user.recovery}) {
            if (*pending && !(*pending)->flowStateId.empty()) {
                store_.removeFlowState((*pending)->flowStateId);
            }
            pending->reset();
        }
        // The other sessions end; the one that changed the password goes on.
        store_.endSessions(user.id, caller.session ? std::optional(caller.session->id) : std::nullopt);
    }
    if (data) {
        for (const auto& [key, value] : data->items()) {
            // Metadata is merged at the top level: {"name": "Ann", "age": null} sets name, erases
            // age and keeps all other keys. A nested object replaces the old one whole.
            if (value.is_null()) {
                user.userMetadata.erase(key);
            } else {
                user.userMetadata[key] = value;
            }
        }
    }
    if (newAddress) {
        if (settings_.autoconfirm) {
            user.email = *newAddress;
            user.userMetadata["email"] = *newAddress;
        } else {
            // The old address stays in force until applyVerification moves newEmail over. The code
            // goes to the new address, which proves that the user can read mail there.
            user.newEmail = *newAddress;
            sendCode(user, "email_change", pkce, allowedRedirect(request.queryValue("redirect_to")), *newAddress);
        }
    }
    user.updatedAt = now;
    return HttpResponse::json(200, userBody(user));
}

// Ends sessions by scope; a missing scope means global. A token without a session has nothing to
// end for "local", and for "others" it has no session to spare. An unknown scope is refused before
// any session ends.
HttpResponse AuthService::logout(const HttpRequest& request)
{
    const Caller caller = authenticate(request);
    const std::string scope = request.queryValue("scope").value_or("");
    if (scope.empty() || scope == "global") {
        store_.endSessions(caller.user->id);
    } else if (scope == "local") {
        if (caller.session != nullptr) {
            store_.endSession(caller.session->id);
        }
    } else if (scope == "others") {
        store_.endSessions(caller.user->id, caller.session ? std::optional(caller.session->id) : std::nullopt);
    } else {
        throw AuthError(400, "validation_failed", "Unsupported logout scope \"" + scope + "\"");
    }
    return HttpResponse::empty(204);
}

} // namespace backendsim
