/*
 * Holds users, sessions, refresh tokens and flow states in maps in memory and converts the whole
 * set to and from one JSON file. The constructor loads the file once; lookups then return pointers
 * into the maps, callers edit records through them, and nothing reaches the disk until save() is
 * called. Links and authorization codes are looked up in digested form, so a caller digests the
 * presented text with the purpose used when it was stored. Refresh tokens belong to a session by
 * its id and go when it ends. Token ids are handed out in rising order, which activeToken relies
 * on.
 */
#include <BackendSimulator/auth/AccountStore.h>

#include <BackendSimulator/core/Crypto.h>
#include <BackendSimulator/core/DataFiles.h>

#include <stdexcept>

namespace backendsim {

namespace {

using nlohmann::json;

json dateValue(sk::Date date)
{
    return date.unixSeconds();
}

sk::Date readDate(const json& value)
{
    // Read as a double, so a stored 1700000000.25 is not cut to whole seconds on the way in.
    return sk::Date::fromUnixSeconds(value.get<double>());
}

void putOptionalDate(json& object, const char* key, const std::optional<sk::Date>& date)
{
    // An unset date leaves the key out instead of writing null; optionalDate accepts both forms as
    // unset.
    if (date) {
        object[key] = dateValue(*date);
    }
}

std::optional<sk::Date> optionalDate(const json& object, const char* key)
{
    // The contains test has to come first: operator[] on a const json object is undefined for a
    // missing key.
    if (!object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    return readDate(object[key]);
}

json codeValue(const PendingCode& code)
{
    // Every element is a pair that starts with a string, which is what makes the json library
    // build an object here and not an array.
    return {{"code_digest", code.codeDigest},
            {"link_digest", code.linkDigest},
            {"sent_at", dateValue(code.sentAt)},
            {"flow_state_id", code.flowStateId}};
}

std::optional<PendingCode> optionalCode(const json& object, const char* key)
{
    if (!object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    const json& value = object[key];
    // The digests and the time are required, and at() throws when one is missing; the flow id
    // falls back to empty, meaning no PKCE flow. load() turns the throw into its own error.
    return PendingCode{value.at("code_digest").get<std::string>(), value.at("link_digest").get<std::string>(),
                       readDate(value.at("sent_at")), value.value("flow_state_id", std::string())};
}

json userValue(const User& user)
{
    // Fields that every user has are written unconditionally. Optional dates and pending codes
    // follow only when set, so a missing key reads back as unset in readUser. A field added here
    // needs its counterpart there, or it is lost at the next restart.
    json value = {{"id", user.id},
                  {"email", user.email},
                  {"password_hash", user.passwordHash},
                  {"user_metadata", user.userMetadata},
                  {"identity_id", user.identityId},
                  {"created_at", dateValue(user.createdAt)},
                  {"updated_at", dateValue(user.updatedAt)},
                  {"new_email", user.newEmail}};
    putOptionalDate(value, "email_confirmed_at", user.emailConfirmedAt);
    putOptionalDate(value, "confirmation_sent_at", user.confirmationSentAt);
    putOptionalDate(value, "recovery_sent_at", user.recoverySentAt);
    putOptionalDate(value, "email_change_sent_at", user.emailChangeSentAt);
    putOptionalDate(value, "last_sign_in_at", user.lastSignInAt);
    if (user.confirmation) {
        value["confirmation"] = codeValue(*user.confirmation);
    }
    if (user.recovery) {
        value["recovery"] = codeValue(*user.recovery);
    }
    if (user.emailChange) {
        value["email_change"] = codeValue(*user.emailChange);
    }
    return value;
}

User readUser(const json& value)
{
    User user;
    user.id = value.at("id").get<std::string>();
    user.email = value.at("email").get<std::string>();
    user.passwordHash = value.at("password_hash").get<std::string>();
    // Metadata and the new address have defaults, so a file without them still loads; the ids, the
    // e-mail address, the password hash and the two dates must be present.
    user.userMetadata = value.value("user_metadata", json::object());
    user.identityId = value.at("identity_id").get<std::string>();
    user.createdAt = readDate(value.at("created_at"));
    user.updatedAt = readDate(value.at("updated_at"));
    user.newEmail = value.value("new_email", std::string());
    user.emailConfirmedAt = optionalDate(value, "email_confirmed_at");
    user.confirmationSentAt = optionalDate(value, "confirmation_sent_at");
    user.recoverySentAt = optionalDate(value, "recovery_sent_at");
    user.emailChangeSentAt = optionalDate(value, "email_change_sent_at");
    user.lastSignInAt = optionalDate(value, "last_sign_in_at");
    user.confirmation = optionalCode(value, "confirmation");
    user.recovery = optionalCode(value, "recovery");
    user.emailChange = optionalCode(value, "email_change");
    return user;
}

} // namespace

AccountStore::AccountStore(std::filesystem::path file, std::string hashKey)
    : file_(std::move(file))
    , hashKey_(std::move(hashKey))
{
    load();
}

void AccountStore::load()
{
    // No file means a first start: the maps stay empty and token ids begin at 1.
    const auto text = readWholeFile(file_);
    if (!text) {
        return;
    }
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // either, so the next check handles broken JSON and a wrong top-level type alike.
    const json root = json::parse(*text, nullptr, false);
    if (!root.is_object()) {
        throw std::runtime_error(file_.string() + " is not a JSON object");
    }
    // A missing list counts as empty, but a bad record inside a list stops the load. Since load()
    // runs in the constructor, the throw means no store comes into being, so a later save() cannot
    // overwrite the unreadable file with partial data.
    try {
        for (const json& value : root.value("users", json::array())) {
            User user = readUser(value);
            // emplace keeps the first record when an id occurs twice in the file.
            users_.emplace(user.id, std::move(user));
        }
        for (const json& value : root.value("sessions", json::array())) {
            Session session{value.at("id").get<std::string>(), value.at("user_id").get<std::string>(),
                            readDate(value.at("created_at")), readDate(value.at("updated_at")),
                            value.value("amr", json::array())};
            sessions_.emplace(session.id, std::move(session));
        }
        for (const json& value : root.value("refresh_tokens", json::array())) {
            RefreshToken token;
            token.id = value.at("id").get<std::int64_t>();
            token.nonce = value.at("nonce").get<std::string>();
            token.digest = value.at("digest").get<std::string>();
            token.sessionId = value.at("session_id").get<std::string>();
            // A token without a parent is stored as null, so both a missing key and null leave
            // parent unset. The contains test protects the const operator[] as in optionalDate.
            if (value.contains("parent") && !value["parent"].is_null()) {
                token.parent = value["parent"].get<std::int64_t>();
            }
            token.revoked = value.value("revoked", false);
            token.familyRevoked = value.value("family_revoked", false);
            token.createdAt = readDate(value.at("created_at"));
            token.updatedAt = readDate(value.at("updated_at"));
            refreshTokens_.emplace(token.id, std::move(token));
        }
        for (const json& value : root.value("flow_states", json::array())) {
            FlowState flow{value.at("id").get<std::string>(),
                           value.at("auth_code").get<std::string>(),
                           value.at("code_challenge").get<std::string>(),
                           value.at("method").get<std::string>(),
                           value.at("user_id").get<std::string>(),
                           value.at("authentication_method").get<std::string>(),
                           readDate(value.at("created_at")),
                           value.value("code_handed_out", false)};
            flowStates_.emplace(flow.id, std::move(flow));
        }
        // The counter is stored by itself and not worked out from the tokens: after the highest
        // token has been deleted with its session, its id still must not be given out again.
        nextTokenId_ = root.value("next_token_id", std::int64_t{1});
        tokensExpiredThrough = root.value("tokens_expired_through", std::int64_t{0});
    } catch (const json::exception& error) {
        throw std::runtime_error(file_.string() + " cannot be read: " + error.what());
    }
}

void AccountStore::save() const
{
    // The whole store is rebuilt as one document on every call, so the cost grows with the number
    // of records, not with the size of the change.
    json users = json::array();
    for (const auto& [id, user] : users_) {
        users.push_back(userValue(user));
    }
    json sessions = json::array();
    for (const auto& [id, session] : sessions_) {
        sessions.push_back({{"id", session.id},
                            {"user_id", session.userId},
                            {"created_at", dateValue(session.createdAt)},
                            {"updated_at", dateValue(session.updatedAt)},
                            {"amr", session.amr}});
    }
    json tokens = json::array();
    for (const auto& [id, token] : refreshTokens_) {
        // The nonce is stored but the token text is not; tokenText can rebuild the text from the
        // nonce and the hash key. A store opened with another key therefore recognises none of the
        // old tokens.
        tokens.push_back({{"id", token.id},
                          {"nonce", token.nonce},
                          {"digest", token.digest},
                          {"session_id", token.sessionId},
                          {"parent", token.parent ? json(*token.parent) : json(nullptr)},
                          {"revoked", token.revoked},
                          {"family_revoked", token.familyRevoked},
                          {"created_at", dateValue(token.createdAt)},
                          {"updated_at", dateValue(token.updatedAt)}});
    }
    json flows = json::array();
    for (const auto& [id, flow] : flowStates_) {
        flows.push_back({{"id", flow.id},
                         {"auth_code", flow.authCode},
                         {"code_challenge", flow.codeChallenge},
                         {"method", flow.method},
                         {"user_id", flow.userId},
                         {"authentication_method", flow.authenticationMethod},
                         {"created_at", dateValue(flow.createdAt)},
                         {"code_handed_out", flow.codeHandedOut}});
    }
    const json root = {
        {"users", users},       {"sessions", sessions},          {"refresh_tokens", tokens},
        {"flow_states", flows}, {"next_token_id", nextTokenId_}, {"tokens_expired_through", tokensExpiredThrough}};
    writeFileAtomically(file_, root.dump(1) + "\n");
}

std::string AccountStore::digest(const std::string& purpose, const std::string& text) const
{
    // The purpose is part of the authenticated text, so equal inputs give unrelated digests for
    // different uses: ("link", "abc") hashes "link\nabc", while ("refresh", "abc") hashes
    // "refresh\nabc". Changing a purpose string orphans every digest already stored under it.
    return crypto::hex(crypto::hmacSha256(hashKey_, purpose + '\n' + text));
}

User* AccountStore::userById(const std::string& id)
{
    const auto found = users_.find(id);
    // The pointer stays valid while other users are added, because map nodes do not move.
    return found == users_.end() ? nullptr : &found->second;
}

User* AccountStore::userByEmail(const std::string& email)
{
    for (auto& [id, user] : users_) {
        // An exact, case-sensitive comparison over all users; the address must be passed in the
        // form it was stored in.
        if (user.email == email) {
            return &user;
        }
    }
    return nullptr;
}

User* AccountStore::userWithNewEmail(const std::string& email)
{
    for (auto& [id, user] : users_) {
        // An empty newEmail means that no change is pending, so a search for an empty address must
        // not match such users.
        if (!user.newEmail.empty() && user.newEmail == email) {
            return &user;
        }
    }
    return nullptr;
}

User* AccountStore::userWithLink(const std::string& linkDigest)
{
    for (auto& [id, user] : users_) {
        // Tells which user holds the link, but not for which purpose, nor whether it has expired.
        // The caller has to check the code of the requested kind again.
        for (const auto* code : {&user.confirmation, &user.recovery, &user.emailChange}) {
            if (*code && crypto::constantTimeEquals((*code)->linkDigest, linkDigest)) {
                return &user;
            }
        }
    }
    return nullptr;
}

User& AccountStore::addUser(User user)
{
    // Copied before user is moved from. A user with the same id is replaced; the returned
    // reference is to the stored record, so later edits must go through it.
    const std::string id = user.id;
    return users_.insert_or_assign(id, std::move(user)).first->second;
}

Session& AccountStore::createSession(const std::string& userId, const std::string& method, sk::Date now)
{
    // The session starts with one authentication entry, such as
    // {"method":"otp","timestamp":1700000000}, the time cut to whole seconds. json::array keeps it
    // a list even with a single entry.
    Session session{crypto::randomUuid(), userId, now, now,
                    json::array({{{"method", method}, {"timestamp", static_cast<std::int64_t>(now.unixSeconds())}}})};
    const std::string id = session.id;
    return sessions_.emplace(id, std::move(session)).first->second;
}

Session* AccountStore::session(const std::string& id)
{
    const auto found = sessions_.find(id);
    return found == sessions_.end() ? nullptr : &found->second;
}

void AccountStore::endSession(const std::string& sessionId)
{
    // A copy: the caller's text may live in the session that goes.
    const std::string id = sessionId;
    // The tokens go with the session, so none is left pointing to an id that no longer exists. An
    // unknown id simply removes nothing.
    std::erase_if(refreshTokens_, [&](const auto& entry) { return entry.second.sessionId == id; });
    sessions_.erase(id);
}

void AccountStore::endSessions(const std::string& userId, const std::optional<std::string>& except)
{
    // Ids are collected first because endSession erases from sessions_, which would invalidate the
    // iterator of a loop still running over it. An exception id that belongs to no session of this
    // user spares nothing.
    std::vector<std::string> ending;
    for (const auto& [id, session] : sessions_) {
        if (session.userId == userId && (!except || *except != id)) {
            ending.push_back(id);
        }
    }
    for (const std::string& id : ending) {
        endSession(id);
    }
}

void AccountStore::endAllSessions()
{
    // Users, flow states and nextTokenId_ stay, so tokens granted afterwards do not reuse earlier
    // ids.
    sessions_.clear();
    refreshTokens_.clear();
}

std::string AccountStore::tokenText(const RefreshToken& token) const
{
    // 12 bytes of a keyed digest: opaque to the client, reproducible only with the key.
    return crypto::hex(crypto::hmacSha256(hashKey_, "refresh-token\n" + token.nonce)).substr(0, 24);
}

std::string AccountStore::grantRefreshToken(const std::string& sessionId, std::optional<std::int64_t> parent,
                                            sk::Date now)
{
    RefreshToken token;
    // The id is used up at once and later tokens get higher ones, so the order of the map is the
    // order of granting.
    token.id = nextTokenId_++;
    token.nonce = crypto::randomHex(16);
    token.sessionId = sessionId;
    token.parent = parent;
    token.createdAt = now;
    token.updatedAt = now;
    // The text is derived from the nonce, then digested for lookup; both steps must come before
    // token is moved into the map. The parent is only recorded here, not revoked: that is left to
    // the caller.
    const std::string text = tokenText(token);
    token.digest = digest("refresh", text);
    refreshTokens_.emplace(token.id, std::move(token));
    return text;
}

RefreshToken* AccountStore::refreshToken(const std::string& text)
{
    // The presented text is digested as in grantRefreshToken and compared with every stored
    // digest. Revoked tokens are found too, so the caller must look at revoked and familyRevoked
    // before accepting one.
    const std::string wanted = digest("refresh", text);
    for (auto& [id, token] : refreshTokens_) {
        if (crypto::constantTimeEquals(token.digest, wanted)) {
            return &token;
        }
    }
    return nullptr;
}

RefreshToken* AccountStore::activeToken(const std::string& sessionId)
{
    RefreshToken* newest = nullptr;
    for (auto& [id, token] : refreshTokens_) {
        if (token.sessionId == sessionId && !token.revoked) {
            // No break: the map runs by rising id, so the last match is the newest. With tokens 3
            // (revoked), 5 and 8 of one session, the result is 8; with all of them revoked it is
            // null.
            newest = &token;
        }
    }
    return newest;
}

void AccountStore::revokeFamily(const std::string& sessionId, sk::Date now)
{
    for (auto& [id, token] : refreshTokens_) {
        if (token.sessionId == sessionId) {
            // A token revoked earlier keeps its updatedAt, which still tells when that happened;
            // the family mark is set on every token of the session either way.
            if (!token.revoked) {
                token.revoked = true;
                token.updatedAt = now;
            }
            token.familyRevoked = true;
        }
    }
}

FlowState& AccountStore::addFlowState(FlowState flow)
{
    const std::string id = flow.id;
    // A flow with the same id is replaced, and the reference is to the stored copy.
    return flowStates_.insert_or_assign(id, std::move(flow)).first->second;
}

FlowState* AccountStore::flowStateById(const std::string& id)
{
    const auto found = flowStates_.find(id);
    return found == flowStates_.end() ? nullptr : &found->second;
}

FlowState* AccountStore::flowStateByAuthCode(const std::string& authCode)
{
    for (auto& [id, flow] : flowStates_) {
        // Compared as given, without digesting. verifyLink stores the code as a digest with
        // purpose "auth-code", so a lookup for it needs the same digest.
        if (crypto::constantTimeEquals(flow.authCode, authCode)) {
            return &flow;
        }
    }
    return nullptr;
}

void AccountStore::removeFlowState(const std::string& id)
{
    const std::string key = id; // the caller's text may live in the flow that goes
    flowStates_.erase(key);
}

} // namespace backendsim
