// The e-mail flows of the authentication API: sign-up, code and link verification, re-sending
// the sign-up code and the password-reset mail.

#include <BackendSimulator/auth/AuthService.h>

#include <BackendSimulator/auth/internal/Params.h>
#include <BackendSimulator/core/Crypto.h>

namespace backendsim {

namespace {

using internal::objectParam;
using internal::readParams;
using internal::stringParam;

// One error for an unknown address, a wrong code and an expired one, so that the answer does not
// tell which it was.
const AuthError invalidOrExpiredCode(403, "otp_expired", "Token has expired or is invalid");

// The pending code of a user that a verification of `type` may use; "email" takes a sign-up
// or a reset code, as the service does for its e-mail one-time codes.
std::optional<PendingCode>* pendingFor(User& user, const std::string& type)
{
    // The result points into the user, so it follows later changes to that field. A non-null
    // result only means the kind exists; the optional behind it may be empty.
    if (type == "signup") {
        return &user.confirmation;
    }
    if (type == "recovery") {
        return &user.recovery;
    }
    if (type == "email_change") {
        return &user.emailChange;
    }
    // "email" ends here as well: callers first split it into "signup" and "recovery". verifyPost
    // checks the type beforehand and dereferences directly, while verifyLink takes any type and
    // must test for null.
    return nullptr;
}

std::string withParameters(const std::string& url, char separator, const std::string& parameters)
{
    // Joins with "&" when the address already has a query: "app?x=1" with "code=7" becomes
    // "app?x=1&code=7", and plain "app" becomes "app?code=7". With '#' the parameters go into a
    // fragment instead.
    if (separator == '?') {
        return url + (url.find('?') == std::string::npos ? "?" : "&") + parameters;
    }
    return url + "#" + parameters;
}

} // namespace

HttpResponse AuthService::signup(const HttpRequest& request)
{
    const Json params = readParams(request, "SignupParams");
    const std::string email = stringParam(params, "email", "SignupParams");
    const std::string phone = stringParam(params, "phone", "SignupParams");
    const std::string password = stringParam(params, "password", "SignupParams");
    const std::optional<Json> data = objectParam(params, "data", "SignupParams");
    // Checked after the parameters are read, so a body that cannot be read is reported first, even
    // with sign-up disabled.
    if (settings_.disableSignup) {
        throw AuthError(422, "signup_disabled", "Signups not allowed for this instance");
    }
    if (email.empty() && phone.empty()) {
        throw AuthError(422, "anonymous_provider_disabled", "Anonymous sign-ins are disabled");
    }
    if (password.empty()) {
        throw AuthError(400, "validation_failed", "Signup requires a valid password");
    }
    // The password is judged before the contact details, so a request with a weak password and
    // both an address and a phone number is refused for the password.
    checkPasswordLength(password);
    checkPasswordStrength(password);
    if (!email.empty() && !phone.empty()) {
        throw AuthError(400, "validation_failed",
                        "Only an email address or phone number should be provided on signup.");
    }
    if (!phone.empty()) {
        throw AuthError(400, "phone_provider_disabled", "Phone signups are disabled");
    }
    const std::string address = validEmail(email);
    // Worked out before the store is touched, so a refusal at this point leaves no half-made
    // account behind.
    const std::optional<Pkce> pkce = pkceParams(params);
    const std::string redirect = allowedRedirect(request.queryValue("redirect_to"));
    const sk::Date now = clock_.now();

    // A known address has three outcomes: confirmed with autoconfirm is an open error, confirmed
    // without it gets an invented user, and unconfirmed gets another mail.
    if (User* existing = store_.userByEmail(address)) {
        if (existing->emailConfirmedAt) {
            // With autoconfirm a new address would be answered with a session at once, so an
            // invented user could not hide the difference anyway.
            if (settings_.autoconfirm) {
                throw AuthError(422, "user_already_exists", "User already registered");
            }
            // The service does not tell whether an address is registered: it answers with a
            // made-up user without identities, and sends nothing.
            return HttpResponse::json(
                200, Json{{"id", crypto::randomUuid()},
                          {"aud", "authenticated"},
                          {"role", ""},
                          {"email", address},
                          {"phone", ""},
                          {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
                          {"user_metadata", data.value_or(Json::object())},
                          {"identities", Json::array()},
                          {"created_at", formatTimestamp(now)},
                          {"updated_at", formatTimestamp(now)},
                          {"is_anonymous", false}});
        }
        // Not confirmed yet: the code goes out again; password and metadata stay as they were.
        checkMailGap(existing->confirmationSentAt);
        // checkMailGap is given the time of the previous mail, so it has to stand before this
        // call.
        sendCode(*existing, "signup", pkce, redirect, address);
        return HttpResponse::json(200, userBody(*existing));
    }

    User user;
    user.id = crypto::randomUuid();
    user.email = address;
    // fastHashing lowers the cost of the hash, not its kind; it trades resistance to guessing for
    // speed.
    user.passwordHash = crypto::hashPassword(password, settings_.fastHashing ? crypto::HashCost::minimum
                                                                             : crypto::HashCost::interactive);
    if (data) {
        // Copied member by member into the user's own object, before the fields the server sets
        // itself.
        for (const auto& [key, value] : data->items()) {
            user.userMetadata[key] = value;
        }
    }
    // Written after the client's data so that these values win: a sign-up sending
    // {"email_verified": true} still ends with false. Moving the copy below these lines would let
    // a client declare itself verified.
    user.userMetadata["email"] = address;
    user.userMetadata["email_verified"] = false;
    user.userMetadata["phone_verified"] = false;
    user.userMetadata["sub"] = user.id;
    user.identityId = crypto::randomUuid();
    user.createdAt = now;
    user.updatedAt = now;
    // user is moved from here; all further changes must go to stored, or they would not reach the
    // store.
    User& stored = store_.addUser(std::move(user));
    // Confirmation is recorded twice, as a date that the flows test and as a metadata flag that
    // clients see, and both must change together. The answer is a session instead of a bare user,
    // and no mail goes out.
    if (settings_.autoconfirm) {
        stored.emailConfirmedAt = now;
        stored.userMetadata["email_verified"] = true;
        return HttpResponse::json(200, newSessionBody(stored, "password"));
    }
    sendCode(stored, "signup", pkce, redirect, address);
    return HttpResponse::json(200, userBody(stored));
}

HttpResponse AuthService::verifyPost(const HttpRequest& request)
{
    const Json params = readParams(request, "VerifyParams");
    const std::string type = stringParam(params, "type", "VerifyParams");
    const std::string code = stringParam(params, "token", "VerifyParams");
    const std::string tokenHash = stringParam(params, "token_hash", "VerifyParams");
    const std::string email = stringParam(params, "email", "VerifyParams");
    const std::string phone = stringParam(params, "phone", "VerifyParams");
    if (type.empty()) {
        throw AuthError(400, "validation_failed", "Verify requires a verification type");
    }
    if (code.empty() && tokenHash.empty()) {
        throw AuthError(400, "validation_failed", "Verify requires either a token or a token hash");
    }
    // The hash finds its user by itself, so an address next to it is refused. A token and a token
    // hash together never pass: with an address they fail here, without one they fail at the
    // demand for an address below.
    if (!tokenHash.empty() && (!email.empty() || !phone.empty())) {
        throw AuthError(400, "validation_failed", "Only the token_hash and type should be provided");
    }
    // "magiclink" is treated as "email", which then tries the sign-up code and the reset code in
    // that order.
    const std::string kind = type == "magiclink" ? "email" : type;
    if (kind != "signup" && kind != "email" && kind != "recovery" && kind != "email_change") {
        throw AuthError(400, "validation_failed", "Unsupported verification type");
    }

    // The two branches below fill these in: whose code it is, and which kind matched. Both are
    // needed to pass the check after them; a user alone proves nothing.
    User* user = nullptr;
    std::string applied;
    if (!code.empty()) {
        if (email.empty()) {
            throw AuthError(400, "validation_failed",
                            "Verify requires an email address or a phone number with the token");
        }
        std::string address;
        // Whatever refusal validEmail gives becomes a 422 with a fixed message, unlike in signup,
        // which passes the original on.
        try {
            address = validEmail(email);
        } catch (const AuthError&) {
            throw AuthError(422, "validation_failed", "Invalid email format");
        }
        // Counted before the lookup, so attempts on unknown addresses count like the others.
        countVerification(address);
        user = store_.userByEmail(address);
        // The current address is tried first. For a user changing from a@x to b@x, a request
        // naming a@x finds the user directly; one naming b@x finds nobody, or an account without a
        // pending change, and falls through to the search by new address.
        if (kind == "email_change" && (user == nullptr || user->newEmail.empty())) {
            // An address change is confirmed with the code sent to the new address, which may
            // be the one given.
            user = store_.userWithNewEmail(address);
        }
        if (user == nullptr) {
            throw invalidOrExpiredCode;
        }
        // The first kind that matches and has not expired wins. An expired sign-up code does not
        // end the search: a valid reset code can still be accepted for "email".
        for (const std::string& candidate :
             kind == "email" ? std::vector<std::string>{"signup", "recovery"} : std::vector<std::string>{kind}) {
            std::optional<PendingCode>& pending = *pendingFor(*user, candidate);
            // The digest covers the address together with the code, so it must be the address the
            // mail went to. For an address change that is the new one, even if the request named
            // the current one.
            const std::string& mailedTo = candidate == "email_change" ? user->newEmail : address;
            if (codeMatches(pending, mailedTo, code) && !codeExpired(*pending)) {
                applied = candidate;
                break;
            }
        }
    } else {
        // A hash names no address, so all attempts of this kind are counted under one shared key.
        countVerification("token_hash");
        // The link may have been stored with or without the prefix, whichever form the client
        // sends. For "pkce_abc" and for "abc" alike, the loop looks for "abc" and then "pkce_abc";
        // the two have different digests.
        const std::string bare = tokenHash.starts_with("pkce_") ? tokenHash.substr(5) : tokenHash;
        for (const std::string& link : {bare, "pkce_" + bare}) {
            // Assigned inside the condition so that user is null after the loop when neither form
            // was found.
            if ((user = store_.userWithLink(store_.digest("link", link))) != nullptr) {
                for (const std::string& candidate : kind == "email" ? std::vector<std::string>{"signup", "recovery"}
                                                                    : std::vector<std::string>{kind}) {
                    std::optional<PendingCode>& pending = *pendingFor(*user, candidate);
                    // userWithLink matches a link of any kind, so the requested kind is checked
                    // again: a reset link sent with type "signup" finds the user but leaves
                    // applied empty, and is refused.
                    if (pending && crypto::constantTimeEquals(pending->linkDigest, store_.digest("link", link))
                        && !codeExpired(*pending)) {
                        applied = candidate;
                    }
                }
                // The link has found its owner; the other form is not tried, even if the kind or
                // the age did not fit.
                break;
            }
        }
    }
    if (user == nullptr || applied.empty()) {
        throw invalidOrExpiredCode;
    }
    // A code typed in completes the sign-in here; the PKCE flow the link would have used ends.
    if (const std::string flow = (*pendingFor(*user, applied))->flowStateId; !flow.empty()) {
        store_.removeFlowState(flow);
    }
    // Comes after the flow id has been read from the pending code, so the clean-up above does not
    // depend on what this call does to that code.
    applyVerification(*user, applied);
    return HttpResponse::json(200, newSessionBody(*user, "otp"));
}

HttpResponse AuthService::verifyLink(const HttpRequest& request)
{
    const std::string token = request.queryValue("token").value_or("");
    const std::string type = request.queryValue("type").value_or("");
    if (type.empty()) {
        throw AuthError(400, "validation_failed", "Verify requires a verification type");
    }
    if (token.empty()) {
        throw AuthError(400, "validation_failed", "Verify requires either a token or a token hash");
    }
    // Missing parameters are answered with a plain error above; from here on a bad link is
    // answered by redirecting to the app, since a browser is what follows it.
    const std::string redirect = allowedRedirect(request.queryValue("redirect_to"));
    const bool pkce = token.starts_with("pkce_");
    // A PKCE client reads the answer from the query, an implicit one from the fragment.
    const char separator = pkce ? '?' : '#';
    const auto redirectTo = [](const std::string& location) {
        return HttpResponse::empty(303).withHeader("Location", location);
    };
    // Prepared once for both failures below, an unknown link and one of the wrong kind or age, so
    // they look the same to the app.
    const HttpResponse refused =
        redirectTo(withParameters(redirect, separator,
                                  "error=access_denied&error_code=otp_expired&error_description="
                                      + percentEncode("Email link is invalid or has expired")));

    // The token is digested as received, prefix included, unlike in verifyPost, which tries both
    // forms.
    const std::string linkDigest = store_.digest("link", token);
    User* user = store_.userWithLink(linkDigest);
    if (user == nullptr) {
        return refused;
    }
    std::string applied;
    const std::string kind = type == "magiclink" ? "email" : type;
    for (const std::string& candidate :
         kind == "email" ? std::vector<std::string>{"signup", "recovery"} : std::vector<std::string>{kind}) {
        std::optional<PendingCode>* pending = pendingFor(*user, candidate);
        // The null test comes first because the type was not checked before: "sms", for instance,
        // has no pending code and ends in the refusal redirect.
        if (pending != nullptr && *pending && crypto::constantTimeEquals((*pending)->linkDigest, linkDigest)
            && !codeExpired(**pending)) {
            applied = candidate;
        }
    }
    if (applied.empty()) {
        return refused;
    }
    // A copy taken before applyVerification, so that changes to the pending code cannot affect the
    // lookup below.
    const std::string flowId = (*pendingFor(*user, applied))->flowStateId;
    applyVerification(*user, applied);
    // With a flow, the app gets a one-time code in the query and no session is made here. Without
    // a flow id, or when the store does not have that flow, the session goes into the fragment
    // instead.
    if (FlowState* flow = flowId.empty() ? nullptr : store_.flowStateById(flowId)) {
        const std::string authCode = crypto::randomUuid();
        // The store gets the digest and the redirect gets the code itself, so the stored file does
        // not reveal a usable code. Both this value and the mark below must be set before the app
        // can exchange it.
        flow->authCode = store_.digest("auth-code", authCode);
        flow->codeHandedOut = true;
        return redirectTo(withParameters(redirect, '?', "code=" + authCode));
    }
    // The session records how the user signed in: "signup" becomes "email/signup", while
    // "recovery" and "email_change" keep their names. The type in the fragment stays the plain
    // kind.
    const Json session = newSessionBody(*user, applied == "signup"     ? "email/signup"
                                               : applied == "recovery" ? "recovery"
                                                                       : applied);
    // A fragment is not sent to the server by browsers, so the tokens stay out of the request for
    // the app's page.
    const std::string fragment = "access_token=" + session["access_token"].get<std::string>()
                                 + "&expires_at=" + std::to_string(session["expires_at"].get<std::int64_t>())
                                 + "&expires_in=" + std::to_string(session["expires_in"].get<std::int64_t>())
                                 + "&refresh_token=" + session["refresh_token"].get<std::string>()
                                 + "&token_type=bearer&type=" + applied;
    return redirectTo(withParameters(redirect, '#', fragment));
}

HttpResponse AuthService::resend(const HttpRequest& request)
{
    const Json params = readParams(request, "ResendConfirmationParams");
    const std::string type = stringParam(params, "type", "ResendConfirmationParams");
    const std::string email = stringParam(params, "email", "ResendConfirmationParams");
    const std::string phone = stringParam(params, "phone", "ResendConfirmationParams");
    if (type != "signup" && type != "email_change" && type != "sms" && type != "phone_change") {
        throw AuthError(400, "validation_failed",
                        "Missing one of these types: signup, email_change, sms, phone_change");
    }
    // The phone types are recognised but never served: a missing number is reported first, and
    // with a number the answer is still a refusal.
    if (type == "sms" || type == "phone_change") {
        if (phone.empty()) {
            throw AuthError(400, "validation_failed", "Type provided requires a phone number");
        }
        throw AuthError(400, "phone_provider_disabled", "Unsupported phone provider");
    }
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "Type provided requires an email address");
    }
    const std::string address = validEmail(email);
    const std::optional<Pkce> pkce = pkceParams(params);
    const std::string redirect = allowedRedirect(request.queryValue("redirect_to"));
    // The two kinds differ in who gets mail: a sign-up code needs an account that is not
    // confirmed, an address change needs one with a change already pending.
    if (type == "signup") {
        User* user = store_.userByEmail(address);
        // Unknown and confirmed addresses get the same answer, and no mail.
        if (user != nullptr && !user->emailConfirmedAt) {
            // Tested only when a mail would really go out, so requests that send nothing do not
            // reach it.
            checkMailGap(user->confirmationSentAt);
            sendCode(*user, "signup", pkce, redirect, address);
        }
    } else if (User* user = store_.userByEmail(address); user != nullptr && user->emailChange) {
        // Asked for with the current address; the code goes to the new one.
        checkMailGap(user->emailChangeSentAt);
        // The user was found by the current address, but the last argument has to be the new one,
        // as verifyPost checks the code against newEmail.
        sendCode(*user, "email_change", pkce, redirect, user->newEmail);
    }
    // An empty object whether or not a mail was sent, also when no address change is pending.
    return HttpResponse::json(200, Json::object());
}

HttpResponse AuthService::recover(const HttpRequest& request)
{
    const Json params = readParams(request, "RecoverParams");
    const std::string email = stringParam(params, "email", "RecoverParams");
    if (email.empty()) {
        throw AuthError(400, "validation_failed", "Password recovery requires an email");
    }
    // The address, PKCE parameters and redirect are handled before the lookup, so a request with
    // bad parameters is treated alike for known and unknown addresses.
    const std::string address = validEmail(email);
    const std::optional<Pkce> pkce = pkceParams(params);
    const std::string redirect = allowedRedirect(request.queryValue("redirect_to"));
    // A confirmed address is not required: an account that never finished its sign-up can ask for
    // a reset too.
    if (User* user = store_.userByEmail(address)) {
        checkMailGap(user->recoverySentAt);
        // Uses the reset's own send time and kind, so a sign-up mail sent a moment ago does not
        // hold this one back.
        sendCode(*user, "recovery", pkce, redirect, address);
    }
    // The same answer for unknown addresses: the endpoint does not tell who has an account.
    return HttpResponse::json(200, Json::object());
}

} // namespace backendsim
