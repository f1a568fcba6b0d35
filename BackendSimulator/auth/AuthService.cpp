/*
 * Routes each authentication request to its handler, turns thrown errors into responses and saves
 * the store before a changing request is answered. Handlers simply throw AuthError at any depth,
 * and handle catches it. The rest are the helpers those handlers share. sendCode stores digests of
 * a mailed code and link, which codeMatches, codeExpired and applyVerification later work on.
 * newSessionBody opens a session and has sessionBody and accessToken build the answer;
 * verifyAccessToken reads such tokens back with the same secret. Every age and expiry is measured
 * on clock_, so moving that clock moves them all.
 */
#include <BackendSimulator/auth/AuthService.h>

#include <BackendSimulator/auth/Jwt.h>
#include <BackendSimulator/auth/internal/Params.h>
#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/core/TextPatterns.h>

#include <cmath>

namespace backendsim {

namespace {

// These lists serve twice: passwordWeakness searches a password for their characters and also
// prints them in its message. Editing one changes the rule and the text that clients see.
const std::string lowerLetters = "abcdefghijklmnopqrstuvwxyz";
const std::string upperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string digitCharacters = "0123456789";
const std::string symbolCharacters = "!@#$%^&*()_+-=[]{};'\\:\"|<>?,./`~";

// A password needs at least one character out of each returned set. The joined set for
// lettersDigits accepts "abc1", while lowerUpperLettersDigits refuses it for want of an upper-case
// letter. An empty result asks for nothing.
std::vector<std::string> requiredCharacterSets(PasswordCharacters characters)
{
    switch (characters) {
    case PasswordCharacters::lettersDigits:
        return {lowerLetters + upperLetters, digitCharacters};
    case PasswordCharacters::lowerUpperLettersDigits:
        return {lowerLetters, upperLetters, digitCharacters};
    case PasswordCharacters::lowerUpperLettersDigitsSymbols:
        return {lowerLetters, upperLetters, digitCharacters, symbolCharacters};
    case PasswordCharacters::any:
        break;
    }
    return {};
}

// Any type other than the two named here gets the sign-up wording; mailText and the slot choice in
// sendCode fall back the same way.
const char* mailSubject(const std::string& type)
{
    if (type == "recovery") {
        return "Reset Your Password";
    }
    if (type == "email_change") {
        return "Confirm Email Change";
    }
    return "Confirm Your Signup";
}

std::string mailText(const std::string& type, const std::string& code, const std::string& link)
{
    const std::string purpose = type == "recovery"       ? "reset the password of your account"
                                : type == "email_change" ? "confirm the change of your e-mail address"
                                                         : "confirm your e-mail address";
    return "Enter this code to " + purpose + ":\n\n    " + code + "\n\nOr follow this link:\n\n    " + link
           + "\n\nIf you did not ask for this, ignore this mail.\n";
}

} // namespace

// publicUrl_ is not among the arguments, yet it has to be set before a mail is sent or a token is
// signed, since links and the iss claim start with it.
AuthService::AuthService(const Settings& settings, SimClock& clock, AccountStore& store, Outbox& outbox,
                         const Secrets& secrets)
    : settings_(settings)
    , clock_(clock)
    , store_(store)
    , outbox_(outbox)
    , secrets_(secrets)
{
}

// Runs one request from route to response. The handler works first, the store is saved next, and
// only then is the response final, because a failed save replaces it with an error.
HttpResponse AuthService::handle(const HttpRequest& request, std::string_view route)
{
    const std::string& method = request.method;
    const bool reads = method == "GET" || method == "HEAD";
    HttpResponse response;
    try {
        // Throws unless the method is the allowed one. HEAD passes wherever GET does.
        const auto only = [&](const char* allowed) {
            if (method != allowed && !(reads && std::string_view(allowed) == "GET")) {
                throw AuthError(405, "method_not_allowed", "Method Not Allowed");
            }
        };
        if (route == "/health") {
            only("GET");
            response = HttpResponse::json(200, health());
        } else if (route == "/settings") {
            only("GET");
            response = HttpResponse::json(200, settingsBody());
        } else if (route == "/.well-known/jwks.json") {
            // Tokens are signed with the shared secret, which is never published.
            only("GET");
            response = HttpResponse::json(200, Json{{"keys", Json::array()}});
        } else if (route == "/signup") {
            only("POST");
            response = signup(request);
        } else if (route == "/verify") {
            // The comma operator runs the method check first and then yields the response of
            // verifyPost. GET and HEAD follow a mailed link instead.
            response = reads ? verifyLink(request) : (only("POST"), verifyPost(request));
        } else if (route == "/resend") {
            only("POST");
            response = resend(request);
        } else if (route == "/recover") {
            only("POST");
            response = recover(request);
        } else if (route == "/token") {
            only("POST");
            response = token(request);
        } else if (route == "/user") {
            // The same pattern as for /verify: reading returns the user, and anything else has to
            // be PUT.
            response = reads ? getUser(request) : (only("PUT"), updateUser(request));
        } else if (route == "/logout") {
            only("POST");
            response = logout(request);
        } else {
            throw AuthError(404, "not_found", "Not Found");
        }
    } catch (const AuthError& error) {
        // A wrong method is answered without a body; other errors get the JSON form that suits the
        // request.
        response = error.status == 405 ? HttpResponse::empty(405) : authErrorResponse(request, error);
    } catch (const std::exception&) {
        // Exceptions of other kinds become a general 500, so their text does not reach the client.
        response = authErrorResponse(request, AuthError(500, "unexpected_failure",
                                                        "Unexpected failure, please check server logs for more "
                                                        "information"));
    }
    // Failures change state too (a reused refresh token ends its family), and so does
    // following a mailed link.
    if (!reads || route == "/verify") {
        // This has its own try block because it runs outside the one above, and an exception from
        // the save would otherwise leave handle.
        try {
            store_.save();
        } catch (const std::exception&) {
            // Not kept is not done: the client must not take it for a success.
            response = authErrorResponse(request, AuthError(500, "unexpected_failure",
                                                            "Unexpected failure, please check server logs for more "
                                                            "information"));
        }
    }
    // A version header that is already on the response is kept.
    if (requestUsesApiVersion2024(request) && !response.header("X-Supabase-Api-Version")) {
        response.withHeader("X-Supabase-Api-Version", "2024-01-01");
    }
    return response;
}

Json AuthService::health() const
{
    return {{"version", "backendsim"},
            {"name", "GoTrue"},
            {"description", "GoTrue is a user registration and authentication API"}};
}

// Only disable_signup and mailer_autoconfirm follow the settings. The rest is fixed: email is the
// one provider switched on, and phone is false to agree with the refusals in passwordGrant and
// updateUser.
Json AuthService::settingsBody() const
{
    Json external = Json::object();
    for (const char* provider : {"anonymous_users", "apple", "azure", "bitbucket", "discord", "facebook", "figma",
                                 "github", "gitlab", "google", "keycloak", "linkedin_oidc", "notion", "slack_oidc",
                                 "spotify", "twitch", "twitter", "workos", "zoom"}) {
        external[provider] = false;
    }
    external["email"] = true;
    external["phone"] = false;
    return {{"external", external},
            {"disable_signup", settings_.disableSignup},
            {"mailer_autoconfirm", settings_.autoconfirm},
            {"phone_autoconfirm", false},
            {"sms_provider", ""},
            {"saml_enabled", false}};
}

// Returns the address in lower case, and callers must go on with that value rather than their
// input, since lookups and comparisons rely on it. Length is tested before shape, so the pattern
// check does not see overlong text.
std::string AuthService::validEmail(const std::string& email) const
{
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "An email address is required");
    }
    if (email.size() > 255) {
        throw AuthError(400, "validation_failed", "An email address is too long");
    }
    if (!isEmailShape(email)) {
        throw AuthError(400, "validation_failed", "Unable to validate email address: invalid format");
    }
    return asciiLower(email);
}

// Only the upper limit is checked here; the lower one depends on the settings and belongs to
// passwordWeakness. A size of 72 passes and 73 is refused.
void AuthService::checkPasswordLength(const std::string& password) const
{
    if (password.size() > 72) {
        throw AuthError(400, "validation_failed", "Password cannot be longer than 72 characters");
    }
}

// Reports instead of throwing, because sign-in only passes the finding on while
// checkPasswordStrength refuses. With a minimum of 8 and lettersDigits, "abc" gives the reasons
// "length" and "characters" and both sentences joined by a space. No value means that the password
// meets the policy.
std::optional<std::pair<Json, std::string>> AuthService::passwordWeakness(const std::string& password) const
{
    Json reasons = Json::array();
    std::vector<std::string> messages;
    if (password.size() < static_cast<std::size_t>(settings_.minPasswordLength)) {
        reasons.push_back("length");
        messages.push_back("Password should be at least " + std::to_string(settings_.minPasswordLength)
                           + " characters.");
    }
    const std::vector<std::string> sets = requiredCharacterSets(settings_.passwordCharacters);
    for (const std::string& set : sets) {
        if (password.find_first_of(set) == std::string::npos) {
            reasons.push_back("characters");
            std::string joined;
            // The message lists all the required sets, not just the missing one.
            for (const std::string& each : sets) {
                joined += (joined.empty() ? "" : ", ") + each;
            }
            messages.push_back("Password should contain at least one character of each: " + joined + ".");
            // One missing set is enough: going on would add the same reason and sentence again.
            break;
        }
    }
    if (reasons.empty()) {
        return std::nullopt;
    }
    std::string message;
    for (const std::string& each : messages) {
        message += (message.empty() ? "" : " ") + each;
    }
    return std::pair{reasons, message};
}

// The throwing form of passwordWeakness: the sentence becomes the error message, and the reasons
// travel as extra data.
void AuthService::checkPasswordStrength(const std::string& password) const
{
    if (const auto weakness = passwordWeakness(password)) {
        throw AuthError(422, "weak_password", weakness->second,
                        Json{{"weak_password", {{"reasons", weakness->first}}}});
    }
}

// No value means that the client did not ask for PKCE, which is fine; sending just one of the two
// parameters is an error.
std::optional<AuthService::Pkce> AuthService::pkceParams(const Json& params) const
{
    const std::string challenge = internal::stringParam(params, "code_challenge", "PKCEParams");
    const std::string method = internal::stringParam(params, "code_challenge_method", "PKCEParams");
    if (challenge.empty() && method.empty()) {
        return std::nullopt;
    }
    if (challenge.empty() || method.empty()) {
        throw AuthError(400, "validation_failed", "PKCE flow requires code_challenge_method and code_challenge");
    }
    // A SHA-256 digest in unpadded base64url is exactly 43 characters long, so an s256 challenge
    // sits on the lower limit.
    if (challenge.size() < 43 || challenge.size() > 128) {
        throw AuthError(400, "validation_failed", "code challenge has to be between 43 and 128 characters");
    }
    if (!isAsciiWord(challenge, "._~-")) {
        throw AuthError(400, "validation_failed",
                        "code challenge can only contain alphanumeric characters, hyphens, periods, underscores and "
                        "tildes");
    }
    const std::string lowered = asciiLower(method);
    if (lowered != "s256" && lowered != "plain") {
        // The hosted service fails such a method as an internal error, not as a bad request.
        throw AuthError(500, "unexpected_failure", "Unexpected failure, please check server logs for more information");
    }
    // The lowered method is what gets stored, so a client's "S256" meets the comparison with
    // "s256" in pkceGrant.
    return Pkce{challenge, lowered};
}

// Refuses a mail that follows the last one too soon. No earlier mail means no wait, and a gap of
// exactly emailGapSeconds is long enough.
void AuthService::checkMailGap(const std::optional<sk::Date>& lastSent) const
{
    if (!lastSent) {
        return;
    }
    const double elapsed = clock_.now().secondsSince(*lastSent);
    if (elapsed < settings_.emailGapSeconds) {
        // Rounded up so that waiting the stated time is enough: with a gap of 60 and 12.3 seconds
        // gone, 47.7 remain and the client is told 48.
        const int wait = static_cast<int>(std::ceil(settings_.emailGapSeconds - elapsed));
        throw AuthError(429, "over_email_send_rate_limit",
                        "For security purposes, you can only request this after " + std::to_string(wait) + " seconds.");
    }
}

// Allows verifyRateLimit attempts per key in a sliding window of 300 seconds. With a limit of 3
// and attempts at seconds 0, 10 and 20, one at 299 is refused and one at 300 passes, because the
// first has just dropped out. A limit of zero or less turns the check off.
void AuthService::countVerification(const std::string& key)
{
    if (settings_.verifyRateLimit <= 0) {
        return;
    }
    const sk::Date now = clock_.now();
    // An unknown key gets an empty queue here. New times go in at the back, so the oldest is at
    // the front and trimming can stop at the first recent one.
    std::deque<sk::Date>& times = verifications_[key];
    while (!times.empty() && now.secondsSince(times.front()) >= 300) {
        times.pop_front();
    }
    // A refused attempt throws before it is recorded, so asking again does not lengthen the wait.
    if (times.size() >= static_cast<std::size_t>(settings_.verifyRateLimit)) {
        throw AuthError(429, "over_request_rate_limit", "Request rate limit reached");
    }
    times.push_back(now);
}

// Falls back to the site address instead of failing, so callers always get a usable target. The
// site address itself needs no entry in the allow list.
std::string AuthService::allowedRedirect(const std::optional<std::string>& requested) const
{
    if (!requested || requested->empty()) {
        return settings_.siteUrl;
    }
    if (*requested == settings_.siteUrl) {
        return *requested;
    }
    // No address of an app or a site is this long: such a request gets the site.
    constexpr std::size_t maximumRedirectLength = 2048;
    // Tested before the patterns, so matching works on text of limited length only.
    if (requested->size() > maximumRedirectLength) {
        return settings_.siteUrl;
    }
    for (const std::string& pattern : settings_.redirectAllowList) {
        if (redirectPatternMatches(pattern, *requested)) {
            return *requested;
        }
    }
    // Anywhere else would make the mails an open redirect.
    return settings_.siteUrl;
}

// Mails a fresh code and link and remembers them in the user's slot for that type. A slot holds
// one pending code, so sending again makes the earlier mail of the same type useless.
void AuthService::sendCode(User& user, const std::string& type, const std::optional<Pkce>& pkce,
                           const std::string& redirect, const std::string& address)
{
    const sk::Date now = clock_.now();
    std::optional<PendingCode>& slot = type == "recovery"       ? user.recovery
                                       : type == "email_change" ? user.emailChange
                                                                : user.confirmation;
    // The old flow state has to go before the slot is overwritten, as the slot holds its id.
    if (slot && !slot->flowStateId.empty()) {
        store_.removeFlowState(slot->flowStateId);
    }
    const std::string code = crypto::randomDigits(settings_.otpLength);
    const std::string linkToken = (pkce ? "pkce_" : "") + crypto::randomHex(28);
    // The code and the link token leave only by mail; the user record keeps digests. The address
    // is part of the code's digest, so a code mailed to one address does not match for another.
    // codeMatches must build the same "address:code" text.
    PendingCode pending{store_.digest("code", address + ":" + code), store_.digest("link", linkToken), now, {}};
    if (pkce) {
        FlowState flow;
        flow.id = crypto::randomUuid();
        flow.codeChallenge = pkce->challenge;
        flow.method = pkce->method;
        flow.userId = user.id;
        // The sign-up method gets a name of its own. pkceGrant later passes this value on to the
        // new session.
        flow.authenticationMethod = type == "signup" ? "email/signup" : type;
        flow.createdAt = now;
        pending.flowStateId = store_.addFlowState(std::move(flow)).id;
    }
    slot = pending;
    // These times outlive the slot: checkMailGap measures from them, and userBody shows them.
    if (type == "recovery") {
        user.recoverySentAt = now;
    } else if (type == "email_change") {
        user.emailChangeSentAt = now;
    } else {
        user.confirmationSentAt = now;
    }
    // The token and the redirect are percent-encoded, so a redirect with its own "&" or "?" stays
    // a single parameter.
    const std::string link = publicUrl_ + "/auth/v1/verify?token=" + percentEncode(linkToken) + "&type=" + type
                             + "&redirect_to=" + percentEncode(redirect);
    outbox_.send(Mail{address, type, mailSubject(type), code, link, mailText(type, code, link)}, now);
}

// False when nothing is pending. The comparison takes the same time wherever the digests differ.
// Age is not looked at, so callers need codeExpired as well.
bool AuthService::codeMatches(const std::optional<PendingCode>& pending, const std::string& email,
                              const std::string& code) const
{
    return pending && crypto::constantTimeEquals(pending->codeDigest, store_.digest("code", email + ":" + code));
}

// A code is still good at exactly otpExpirySeconds: with 3600, it fails only after second 3600.
bool AuthService::codeExpired(const PendingCode& pending) const
{
    return clock_.now().secondsSince(pending.sentAt) > settings_.otpExpirySeconds;
}

// Carries out what a code proves, without checking the code itself, so callers must have done
// that. Resetting the slot makes the code work once. A linked flow state stays in the store,
// because pkceGrant still has to find it.
void AuthService::applyVerification(User& user, const std::string& type)
{
    const sk::Date now = clock_.now();
    if (type == "email_change") {
        // The new address must be copied before newEmail is cleared. The metadata holds a second
        // copy that has to follow.
        user.email = user.newEmail;
        user.newEmail.clear();
        user.emailChange.reset();
        user.userMetadata["email"] = user.email;
    } else if (type == "recovery") {
        user.recovery.reset();
    } else {
        user.confirmation.reset();
    }
    // An address confirmed earlier keeps its first date.
    if (!user.emailConfirmedAt) {
        // Following a reset link proves the address as well as a sign-up code does.
        user.emailConfirmedAt = now;
    }
    user.userMetadata["email_verified"] = true;
    user.updatedAt = now;
}

// Builds the user as clients see it. Times that are not set are left out rather than sent as null,
// and the password hash and pending codes are not included.
Json AuthService::userBody(const User& user) const
{
    Json body = {{"id", user.id}, {"aud", "authenticated"}, {"role", "authenticated"}, {"email", user.email}};
    if (user.emailConfirmedAt) {
        body["email_confirmed_at"] = formatTimestamp(*user.emailConfirmedAt);
    }
    body["phone"] = "";
    if (user.confirmationSentAt) {
        body["confirmation_sent_at"] = formatTimestamp(*user.confirmationSentAt);
    }
    if (user.emailConfirmedAt) {
        body["confirmed_at"] = formatTimestamp(*user.emailConfirmedAt);
    }
    if (user.recoverySentAt) {
        body["recovery_sent_at"] = formatTimestamp(*user.recoverySentAt);
    }
    // The time of the change mail is shown only while a change is pending, although the user
    // record keeps it afterwards.
    if (!user.newEmail.empty()) {
        body["new_email"] = user.newEmail;
        if (user.emailChangeSentAt) {
            body["email_change_sent_at"] = formatTimestamp(*user.emailChangeSentAt);
        }
    }
    if (user.lastSignInAt) {
        body["last_sign_in_at"] = formatTimestamp(*user.lastSignInAt);
    }
    body["app_metadata"] = {{"provider", "email"}, {"providers", Json::array({"email"})}};
    body["user_metadata"] = Json(user.userMetadata);
    nlohmann::json identityData = {{"email", user.email},
                                   {"email_verified", user.emailConfirmedAt.has_value()},
                                   {"phone_verified", false},
                                   {"sub", user.id}};
    // Each user has a single identity, built from the user record. The nested braces make an array
    // holding one object; with one pair fewer it would become an array of key and value pairs.
    body["identities"] = Json::array({{{"identity_id", user.identityId},
                                       {"id", user.id},
                                       {"user_id", user.id},
                                       {"identity_data", Json(identityData)},
                                       {"provider", "email"},
                                       {"last_sign_in_at", formatTimestamp(user.createdAt)},
                                       {"created_at", formatTimestamp(user.createdAt)},
                                       {"updated_at", formatTimestamp(user.updatedAt)},
                                       {"email", user.email}}});
    body["created_at"] = formatTimestamp(user.createdAt);
    body["updated_at"] = formatTimestamp(user.updatedAt);
    body["is_anonymous"] = false;
    return body;
}

// Signs the claims and hands the signing time back through signedAt, so sessionBody can state the
// same expiry. If tokens are expired through second 1000 and the clock still shows 1000, the new
// token gets iat 1001, which verifyAccessToken accepts.
std::string AuthService::accessToken(const User& user, const Session& session, std::int64_t& signedAt) const
{
    // A token signed in the second the controls expired every token must outlive that.
    signedAt = std::max(clock_.unixSeconds(), store_.tokensExpiredThrough + 1);
    const Json claims = {{"iss", publicUrl_ + "/auth/v1"},
                         {"sub", user.id},
                         {"aud", "authenticated"},
                         {"exp", signedAt + settings_.jwtExpirySeconds},
                         {"iat", signedAt},
                         {"email", user.email},
                         {"phone", ""},
                         {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
                         {"user_metadata", Json(user.userMetadata)},
                         {"role", "authenticated"},
                         {"aal", "aal1"},
                         {"amr", Json(session.amr)},
                         {"session_id", session.id},
                         {"is_anonymous", false}};
    return signJwt(claims, secrets_.jwtSecret);
}

// expires_at is worked out from the signing time returned by accessToken, not from a second look
// at the clock, so it equals the exp claim in the token.
Json AuthService::sessionBody(const User& user, const Session& session, const std::string& refreshToken)
{
    std::int64_t signedAt = 0;
    const std::string token = accessToken(user, session, signedAt);
    return {{"access_token", token},
            {"token_type", "bearer"},
            {"expires_in", settings_.jwtExpirySeconds},
            {"expires_at", signedAt + settings_.jwtExpirySeconds},
            {"refresh_token", refreshToken},
            {"user", userBody(user)}};
}

// Opens a session for a user who has just proved who they are; the callers do that check. The
// sign-in time is set first so that the user in the answer already shows it.
Json AuthService::newSessionBody(User& user, const std::string& method)
{
    const sk::Date now = clock_.now();
    user.lastSignInAt = now;
    const Session& session = store_.createSession(user.id, method, now);
    // The first token of a session has no parent; refreshGrant names one for each later token.
    const std::string refresh = store_.grantRefreshToken(session.id, std::nullopt, now);
    return sessionBody(user, session, refresh);
}

// Returns the claims or the reason for refusing them. The signature is verified first, so the time
// claims are read only from a token signed with the shared secret.
std::variant<nlohmann::json, TokenProblem> AuthService::verifyAccessToken(std::string_view token) const
{
    auto verified = verifyJwt(token, secrets_.jwtSecret);
    if (const auto* fault = std::get_if<JwtFault>(&verified)) {
        switch (*fault) {
        case JwtFault::malformed:
            return TokenProblem::malformed;
        case JwtFault::unsupportedAlg:
            return TokenProblem::unsupportedAlg;
        case JwtFault::invalidSignature:
            return TokenProblem::invalidSignature;
        }
    }
    nlohmann::json claims = std::get<nlohmann::json>(std::move(verified));
    // A claim that is missing or not a number gives no value instead of an exception.
    const auto number = [&](const char* key) -> std::optional<double> {
        if (!claims.contains(key) || !claims[key].is_number()) {
            return std::nullopt;
        }
        return claims[key].get<double>();
    };
    const auto exp = number("exp");
    // A token is already expired in the very second that exp names.
    if (exp && *exp <= static_cast<double>(clock_.unixSeconds())) {
        return TokenProblem::expired;
    }
    const auto iat = number("iat");
    // The anonymous key is not a session's token: expiring sessions leaves it alone.
    const bool sessionToken = claims.contains("session_id");
    // A session token without a usable iat cannot be placed before or after the cut, so it counts
    // as expired.
    if (sessionToken && (!iat || *iat <= static_cast<double>(store_.tokensExpiredThrough))) {
        return TokenProblem::expired;
    }
    return claims;
}

// Ends access tokens by moving a cut instead of listing them: after a call at second 500, session
// tokens with an iat of 500 or less are refused. Refresh tokens are not touched, so clients can
// fetch a new access token. It saves by itself because it does not run through handle.
void AuthService::expireAllAccessTokens()
{
    store_.tokensExpiredThrough = clock_.unixSeconds();
    store_.save();
}

} // namespace backendsim
