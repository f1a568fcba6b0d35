#pragma once

// The program's one gateway to the hosted account backend. It builds its backend client on the
// first operation (after adopting a login stored under the client's default key), turns the
// client's sessions into BackendUserSession values and its failures into BackendAuthError, or,
// for the restore at launch, into a SessionRestore. Main thread.

#include <Quenda2/account/SupabaseRepository.h>
#include <Quenda2/account/backend/AuthWire.h>
#include <Quenda2/account/backend/SessionStorage.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

namespace backend {
class SupabaseClient;
}

class SupabaseQueries final : public SupabaseRepository {
public:
    // The row of the table "utils" that holds the remote components, decoded only.
    struct LoginButtonJSON {
        std::string url;
        bool is_active = false;
    };
    struct DynamicComponents {
        std::optional<LoginButtonJSON> login_button;
    };
    struct UtilsRow {
        DynamicComponents dynamic_components;
    };

    // How a failed refresh of the stored session is judged.
    enum class RefreshVerdict { rejected, unreachable };

    // The store item of the signed-in session.
    static constexpr const char* storageKey = "rryiyg-ofyf-hdixo";

    // What the gateway is built over; the defaults are the program's.
    struct Environment {
        // Configuration lookups (AppConfig::requiredValue); throws for a missing key.
        std::function<std::string(const std::string&)> requiredValue;
        // The session store, made once on first need (the desktop keyring).
        std::function<std::shared_ptr<backend::SessionStorage>()> makeStorage;
        sk::Clock* clock = &sk::systemClock();
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
        // The file that names a stored sign-in the user signed out of but the store would not
        // remove (a digest of the item, never the item): it is not restored. Empty: none kept.
        std::filesystem::path signedOutRecord;

        static Environment standard();
    };

    SupabaseQueries();
    explicit SupabaseQueries(Environment environment);
    ~SupabaseQueries() override;
    SupabaseQueries(const SupabaseQueries&) = delete;
    SupabaseQueries& operator=(const SupabaseQueries&) = delete;

    QCoro::Task<BackendUserSession> signIn(std::string email, std::string password) override;
    QCoro::Task<std::optional<BackendUserSession>> signUp(std::string email, std::string password,
                                                          std::string firstName, std::string lastName) override;
    QCoro::Task<BackendUserSession> verifyOTP(std::string email, std::string code) override;
    QCoro::Task<void> resendOTP(std::string email) override;
    QCoro::Task<std::optional<WebLoginButton>> loginButton() override;
    QCoro::Task<BackendUserSession> exchangeRefreshToken(std::string refreshToken) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<SessionRestore> restoreSession() override;
    // Starts building the client and reading the stored session and its password-reset mark;
    // what was read ahead serves until restoreSession() ends.
    void prepareRestore() override;
    QCoro::Task<void> resetPassword(std::string email, QUrl redirectTo) override;
    QCoro::Task<BackendUserSession> sessionFromLink(QUrl link) override;
    QCoro::Task<void> updatePassword(std::string newPassword) override;

    // --- Internal steps, open to tests ---

    // The client, built once. Throws MissingSecretError for a missing configuration key and
    // backend::InsecureBackendAddressError for plain HTTP to another machine; a later call tries
    // again.
    QCoro::Task<backend::SupabaseClient*> client();
    // The session store, made on first need (also when the client cannot be built).
    backend::SessionStorage& storage();
    // Copies a login that only `defaultKey` holds to `storageKey`; failures are logged, not thrown.
    static QCoro::Task<void> adoptLegacyLogin(backend::SessionStorage& storage, QString defaultKey);
    static BackendUserSession userSession(const backend::AuthSession& session);
    static BackendUserSession userSession(const backend::AuthUser& user, std::string accessToken);
    // A MissingSecretError is thrown again as it is rather than classified.
    static BackendAuthError classifyAuthError(const std::exception_ptr& failure, BackendAuthError fallback);
    static RefreshVerdict refreshVerdict(const std::exception_ptr& failure);

private:
    // No HTTP answer came back.
    static bool isTransportFailure(const std::exception_ptr& failure);
    // The client could not be built: the program is not configured to reach the backend.
    static bool isConfigurationFailure(const std::exception_ptr& failure);
    // Maps the failures every operation shares (no configuration, no answer); rethrows the rest.
    static BackendAuthError transportOr(const std::exception_ptr& failure, BackendAuthError other);
    // The stored item as it is now, none when it cannot be read.
    QCoro::Task<std::optional<QByteArray>> storedItem();
    // Starts building the client unless it is built or being built.
    void startBuildingClient();
    // restoreSession() but for the read-ahead it leaves behind.
    QCoro::Task<SessionRestore> restoreFromStore();
    // Notes that the user signed out of `item` although the store still holds it.
    void recordSignedOut(const std::optional<QByteArray>& item) const;
    // Whether the stored item is one the user signed out of; tries once more to remove it. A
    // record that names another item is dropped; one whose item cannot be read now is kept.
    QCoro::Task<bool> isSignedOutItem();

    Environment environment_;
    std::shared_ptr<backend::SessionStorage> storage_;
    std::unique_ptr<backend::SupabaseClient> client_;
    sk::TaskHandle<void> building_;
    // The build under way or done was started by prepareRestore() and no caller has awaited it yet.
    bool buildingPrepared_ = false;
    // The build runs at the next turn of the event loop; it touches this object only while it lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::string_view toString(SupabaseQueries::RefreshVerdict verdict);

} // namespace quenda

template <> struct sk::coding::Codec<quenda::SupabaseQueries::LoginButtonJSON> {
    static constexpr std::string_view typeName = "LoginButtonJSON";
    static quenda::SupabaseQueries::LoginButtonJSON decode(const Decoder& decoder);
};
template <> struct sk::coding::Codec<quenda::SupabaseQueries::DynamicComponents> {
    static constexpr std::string_view typeName = "DynamicComponents";
    static quenda::SupabaseQueries::DynamicComponents decode(const Decoder& decoder);
};
template <> struct sk::coding::Codec<quenda::SupabaseQueries::UtilsRow> {
    static constexpr std::string_view typeName = "UtilsRow";
    static quenda::SupabaseQueries::UtilsRow decode(const Decoder& decoder);
};
