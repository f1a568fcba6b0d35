#pragma once

// The accounts of the authentication API with their sessions, refresh tokens and pending
// e-mailed codes, kept in "accounts.json" under the data folder and written whole after every
// change, so that a sign-in survives a restart.
//
// Nothing a client could sign in with is kept in the clear: passwords as libsodium password
// hashes; codes, links and refresh tokens as digests keyed with the folder's hash key. A
// refresh token is derived from a random nonce and that key, so the server can hand the
// current one out again when a client lost it, as the hosted service does.

#include <SystemKit/time/Date.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backendsim {

// A code and a link e-mailed to the user for one purpose (confirming the sign-up, resetting
// the password, confirming a new address).
struct PendingCode {
    std::string codeDigest; // of the address and the code
    std::string linkDigest; // of the link's token
    sk::Date sentAt;
    std::string flowStateId; // the PKCE flow the link completes; empty for the implicit flow
};

struct User {
    std::string id;
    std::string email;
    std::string passwordHash;
    nlohmann::json userMetadata = nlohmann::json::object(); // keys in order, as the service writes maps
    std::string identityId;
    sk::Date createdAt;
    sk::Date updatedAt;
    std::optional<sk::Date> emailConfirmedAt;
    std::optional<sk::Date> confirmationSentAt;
    std::optional<sk::Date> recoverySentAt;
    std::optional<sk::Date> emailChangeSentAt;
    std::optional<sk::Date> lastSignInAt;
    std::string newEmail;
    std::optional<PendingCode> confirmation;
    std::optional<PendingCode> recovery;
    std::optional<PendingCode> emailChange;
};

struct Session {
    std::string id;
    std::string userId;
    sk::Date createdAt;
    sk::Date updatedAt;
    nlohmann::json amr = nlohmann::json::array(); // [{"method":..,"timestamp":..}]
};

struct RefreshToken {
    std::int64_t id = 0;
    std::string nonce;
    std::string digest;
    std::string sessionId;
    std::optional<std::int64_t> parent;
    bool revoked = false;
    bool familyRevoked = false; // its session's tokens were revoked for a reuse: none is good again
    sk::Date createdAt;
    sk::Date updatedAt;
};

// A PKCE flow: the client's challenge, and the one-time code the e-mailed link hands out.
struct FlowState {
    std::string id;
    std::string authCode;
    std::string codeChallenge;
    std::string method; // "s256" or "plain"
    std::string userId;
    std::string authenticationMethod; // "recovery", "email/signup", "email_change"
    sk::Date createdAt;
    bool codeHandedOut = false; // the link was followed; only then may the code be exchanged
};

class AccountStore {
public:
    // Reads the file when there is one; throws std::runtime_error when it cannot be read.
    AccountStore(std::filesystem::path file, std::string hashKey);

    void save() const;

    // A digest keyed with the folder's hash key, for a purpose ("code", "link", ...).
    std::string digest(const std::string& purpose, const std::string& text) const;

    User* userById(const std::string& id);
    User* userByEmail(const std::string& email);
    User* userWithLink(const std::string& linkDigest);
    // The user waiting to change to this address.
    User* userWithNewEmail(const std::string& email);
    User& addUser(User user);

    Session& createSession(const std::string& userId, const std::string& method, sk::Date now);
    Session* session(const std::string& id);
    // Ends sessions of the user (all, or all but one) with their refresh tokens.
    void endSessions(const std::string& userId, const std::optional<std::string>& except = std::nullopt);
    void endSession(const std::string& sessionId);
    void endAllSessions();

    // Makes a new refresh token of the session and gives its text.
    std::string grantRefreshToken(const std::string& sessionId, std::optional<std::int64_t> parent, sk::Date now);
    RefreshToken* refreshToken(const std::string& text);
    std::string tokenText(const RefreshToken& token) const;
    // The session's newest token that is not revoked.
    RefreshToken* activeToken(const std::string& sessionId);
    void revokeFamily(const std::string& sessionId, sk::Date now);

    FlowState& addFlowState(FlowState flow);
    FlowState* flowStateById(const std::string& id);
    FlowState* flowStateByAuthCode(const std::string& authCode);
    void removeFlowState(const std::string& id);

    // Access tokens signed up to this time (unix seconds) count as expired.
    std::int64_t tokensExpiredThrough = 0;

    std::size_t userCount() const { return users_.size(); }
    std::size_t sessionCount() const { return sessions_.size(); }

private:
    void load();

    std::filesystem::path file_;
    std::string hashKey_;
    std::map<std::string, User> users_; // by id
    std::map<std::string, Session> sessions_;
    std::map<std::int64_t, RefreshToken> refreshTokens_;
    std::map<std::string, FlowState> flowStates_;
    std::int64_t nextTokenId_ = 1;
};

} // namespace backendsim
