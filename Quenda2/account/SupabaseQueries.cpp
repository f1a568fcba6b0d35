/*
 * Builds the backend client on demand, looks after the stored login and translates the backend's
 * sessions and failures into the program's own values. client() starts or joins a build, which
 * first adopts a login kept under the default key and only then publishes client_. Failures travel
 * as exception pointers through small predicates until classifyAuthError or transportOr picks a
 * BackendAuthError. A digest file marks a stored login the user has signed out of, so that
 * isSignedOutItem can recognise it later. The codecs at the end decode the remote login button.
 */
#include <Quenda2/account/SupabaseQueries.h>

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/account/backend/ClientErrors.h>
#include <Quenda2/account/backend/KeychainSessionStorage.h>
#include <Quenda2/account/backend/SupabaseClient.h>
#include <Quenda2/account/internal/AccountLog.h>
#include <Quenda2/account/internal/FailureNames.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <Quenda2/platform/SystemInfo.h>

#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

#include <utility>

namespace quenda {

using account::backendLog;
using backend::AuthApiError;
using backend::AuthSessionMissingError;
using backend::AuthWeakPasswordError;
using backend::SupabaseClient;
using backend::TransportError;
using sk::log::pub;

namespace {

// An exception pointer can only be examined by throwing it again and seeing which handler takes
// it. The pointer must not be null, here and in the helpers below.
bool isTransportFailureOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A missing required key reaches the screen as itself: its sentence tells the user what to set.
void rethrowIfMissingSecret(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MissingSecretError&) {
        // Leaves this function with the original exception; any other type is swallowed, and the
        // caller goes on with its own pointer.
        throw;
    } catch (...) {
    }
}

bool isConfigurationFailureOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MissingSecretError&) {
        return true;
    } catch (const backend::InsecureBackendAddressError&) {
        // A refused address counts as configuration too: the client cannot be built until the
        // setting changes.
        return true;
    } catch (...) {
        return false;
    }
}

// What the answer's status alone says, whatever the operation: too many requests, or a backend
// that failed itself.
std::optional<BackendAuthError> statusVerdict(const std::exception_ptr& failure)
{
    int status = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const backend::ReplyTooLargeError&) {
        // Settled by its type alone, without looking at a status.
        return BackendAuthError::serverFailure();
    } catch (const AuthApiError& error) {
        status = error.status();
    } catch (const backend::AuthUnexpectedAnswerError& error) {
        status = error.status();
    } catch (...) {
        // Failures of other types carry no status to judge, so the caller's own choice stands.
        return std::nullopt;
    }
    // For example, 429 gives rateLimited, 503 gives serverFailure, and 400 gives no verdict.
    if (status == 429) {
        return BackendAuthError::rateLimited();
    }
    if (status >= 500) {
        return BackendAuthError::serverFailure();
    }
    return std::nullopt;
}

// Null metadata and a missing key both give no value. The text is copied, so the result does not
// depend on the metadata object staying alive.
std::optional<std::string> metadataString(const sk::coding::Object* metadata, std::string_view key)
{
    if (metadata == nullptr) {
        return std::nullopt;
    }
    const std::string* text = backend::stringMember(*metadata, key);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

} // namespace

std::string_view toString(SupabaseQueries::RefreshVerdict verdict)
{
    return verdict == SupabaseQueries::RefreshVerdict::rejected ? "rejected" : "unreachable";
}

SupabaseQueries::Environment SupabaseQueries::Environment::standard()
{
    Environment environment;
    environment.requiredValue = [](const std::string& key) { return AppConfig::requiredValue(key); };
    environment.makeStorage = [] {
        return std::make_shared<backend::KeychainSessionStorage>(SupabaseClient::defaultKeychainService);
    };
    environment.signedOutRecord = SystemInfo::storesDirectory() / "signed-out-login";
    return environment;
}

SupabaseQueries::SupabaseQueries() : SupabaseQueries(Environment::standard()) {}

SupabaseQueries::SupabaseQueries(Environment environment) : environment_(std::move(environment))
{
    // Fills in only what the caller left out, so an Environment may set just the members it cares
    // about. signedOutRecord is not filled in, because an empty path has a meaning of its own: no
    // record is kept.
    if (!environment_.requiredValue) {
        environment_.requiredValue = [](const std::string& key) { return AppConfig::requiredValue(key); };
    }
    if (!environment_.makeStorage) {
        environment_.makeStorage = [] {
            return std::make_shared<backend::KeychainSessionStorage>(SupabaseClient::defaultKeychainService);
        };
    }
    if (environment_.clock == nullptr) {
        environment_.clock = &sk::systemClock();
    }
}

SupabaseQueries::~SupabaseQueries() = default;

backend::SessionStorage& SupabaseQueries::storage()
{
    // makeStorage must not return null, as its result is dereferenced at once. The object is kept,
    // so the client and the gateway's own reads share one store.
    if (!storage_) {
        storage_ = environment_.makeStorage();
    }
    return *storage_;
}

void SupabaseQueries::startBuildingClient()
{
    // A build that failed is finished and left client_ empty, so the next call starts a new one.
    if (client_ || !building_.isFinished()) {
        return;
    }
    building_ = sk::TaskHandle<void>::start(
        [this, alive = std::weak_ptr<bool>(alive_)](std::stop_token) -> QCoro::Task<void> {
            // The task starts after this function has returned, when the gateway may already be
            // gone. The weak pointer is checked before the first use of a member.
            if (alive.expired()) {
                throw sk::CancellationError();
            }
            try {
                const std::string address = environment_.requiredValue("SUPABASE_URL");
                QUrl url(QString::fromStdString(address), QUrl::StrictMode);
                if (!url.isValid() || url.scheme().isEmpty()) {
                    url = QUrl::fromLocalFile(QString::fromUtf8("/"));
                }
                SupabaseClient::Options options;
                options.url = url;
                options.apiKey = environment_.requiredValue("SUPABASE_ANON_KEY");
                options.storageKey = QString::fromLatin1(storageKey);
                options.clock = environment_.clock;
                options.requestTimeout = environment_.requestTimeout;
                // Called for its effect of filling storage_, whose shared pointer the options
                // need.
                storage();
                options.storage = storage_;
                // Kept local until the adoption is over. If client_ were set now, another caller
                // could get the client during the wait below and look for a login that has not
                // been copied yet.
                auto made = std::make_unique<SupabaseClient>(std::move(options));
                // A share of its own keeps the store alive through the wait, even if the gateway
                // is destroyed meanwhile.
                const std::shared_ptr<backend::SessionStorage> store = storage_;
                co_await adoptLegacyLogin(*store, SupabaseClient::defaultStorageKey(url));
                // Checked again because the gateway may have gone during the wait; client_ is a
                // member of it.
                if (alive.expired()) {
                    throw sk::CancellationError();
                }
                client_ = std::move(made);
            } catch (const sk::CancellationError&) {
                // Passed on without a log entry: a cancelled build is not a backend failure.
                throw;
            } catch (const std::exception& failure) {
                // Not a stop of the program: every operation reports it as a backend it cannot reach.
                backendLog().error(pub(failure.what()));
                throw;
            }
        });
}

QCoro::Task<SupabaseClient*> SupabaseQueries::client()
{
    if (client_) {
        co_return client_.get();
    }
    // A build started for the restore and failed is that restore's answer: not built and logged twice.
    const bool prepared = std::exchange(buildingPrepared_, false);
    // The exchange spends the flag, so one caller takes the prepared build as it is, failed or
    // not. After a failure, the next call starts afresh.
    if (!prepared) {
        startBuildingClient();
    }
    // A copy of the handle, since a later call may replace building_ while this one is still
    // waiting.
    const sk::TaskHandle<void> building = building_;
    // A failed build throws here, so the line below is reached only with a client in place.
    co_await building.value();
    co_return client_.get();
}

QCoro::Task<void> SupabaseQueries::adoptLegacyLogin(backend::SessionStorage& storage, QString defaultKey)
{
    std::exception_ptr failure;
    try {
        // A login under the program's own key wins: an older one must not overwrite it.
        if (co_await storage.read(QString::fromLatin1(storageKey))) {
            co_return;
        }
        const std::optional<QByteArray> legacy = co_await storage.read(defaultKey);
        if (!legacy) {
            co_return;
        }
        // The old item is copied, not moved; it stays under the default key.
        co_await storage.write(QString::fromLatin1(storageKey), *legacy);
        backendLog().info("Auth: adopted the login stored under the SDK's default Keychain key");
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Logs the type of the failure only. The function then returns normally, so the client is
        // still built when the adoption fails.
        backendLog().error("Auth: could not adopt the legacy Keychain login: ", pub(account::failureTypeName(failure)));
    }
}

QCoro::Task<std::optional<QByteArray>> SupabaseQueries::storedItem()
{
    std::optional<QByteArray> item;
    try {
        item = co_await storage().read(QString::fromLatin1(storageKey));
    } catch (const std::exception&) {
        // An unreadable store looks the same as an empty one to the callers, which must not take
        // "none" as proof that the login is gone.
        item.reset();
    }
    co_return item;
}

namespace {

QByteArray itemDigest(const QByteArray& item)
{
    // Gives 64 hex characters, from which the item cannot be read back.
    return QCryptographicHash::hash(item, QCryptographicHash::Sha256).toHex();
}

} // namespace

void SupabaseQueries::recordSignedOut(const std::optional<QByteArray>& item) const
{
    if (!item || environment_.signedOutRecord.empty()) {
        return;
    }
    QFile record(QString::fromStdString(environment_.signedOutRecord.string()));
    // The order matters: truncating drops any earlier record, and access is narrowed to the owner
    // before the digest is written. The first step that fails skips the rest.
    if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !record.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || record.write(itemDigest(*item)) < 0) {
        backendLog().error("Auth: could not note the sign-out the keyring kept (", pub(record.errorString()), ")");
    }
}

QCoro::Task<bool> SupabaseQueries::isSignedOutItem()
{
    if (environment_.signedOutRecord.empty()) {
        co_return false;
    }
    QFile record(QString::fromStdString(environment_.signedOutRecord.string()));
    // Without a record there is nothing to compare, and the keyring is not asked at all.
    if (!record.open(QIODevice::ReadOnly)) {
        co_return false;
    }
    // The limit leaves ample room for the 64 characters of a digest and keeps a file of another
    // size from being read whole.
    const QByteArray digest = record.read(128);
    record.close();
    const std::optional<QByteArray> item = co_await storedItem();
    if (!item) {
        // Gone, or a keyring that does not answer now: the record stays for a launch that finds it.
        co_return false;
    }
    // Another digest means the item has changed since the sign-out, for example by a new login.
    // The record no longer applies and must not block that login.
    if (itemDigest(*item) != digest) {
        QFile::remove(record.fileName());
        co_return false;
    }
    backendLog().info("Auth: the stored login is one the user signed out of — not restored");
    try {
        // The item goes first and the record second: if the keyring refuses again, the exception
        // skips the second step, and the record still marks the item next time.
        co_await storage().remove(QString::fromLatin1(storageKey));
        QFile::remove(record.fileName());
    } catch (const std::exception&) {
    }
    // True even when the removal failed: the login is not to be restored either way.
    co_return true;
}

BackendUserSession SupabaseQueries::userSession(const backend::AuthSession& session)
{
    return userSession(session.user, session.accessToken);
}

BackendUserSession SupabaseQueries::userSession(const backend::AuthUser& user, std::string accessToken)
{
    BackendUserSession result;
    // Ids are brought to one spelling, upper case without braces, so that they compare equal as
    // text. An id that is not a UUID is only upper-cased: "user-7" becomes "USER-7".
    const QUuid uuid = QUuid::fromString(QString::fromStdString(user.id));
    result.userId =
        uuid.isNull() ? sk::text::uppercased(user.id) : uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
    result.email = user.email.value_or(std::string());
    const sk::coding::Object* userMetadata = user.userMetadata();
    result.name = metadataString(userMetadata, "full_name");
    // "name" is consulted only when "full_name" is missing.
    if (!result.name) {
        result.name = metadataString(userMetadata, "name");
    }
    result.accessToken = std::move(accessToken);
    result.accountCreatedAt = user.createdAt;
    const sk::coding::Object* appMetadata = user.appMetadata();
    result.authProvider = metadataString(appMetadata, "provider");
    if (appMetadata != nullptr) {
        if (const auto* providers = appMetadata->find("providers"); providers != nullptr) {
            // Anything but an array leaves the list empty, and elements that are not strings are
            // skipped.
            if (const auto* list = providers->as<sk::coding::Array>()) {
                for (const auto& element : *list) {
                    if (const auto* text = element.as<std::string>()) {
                        result.authProviders.push_back(*text);
                    }
                }
            }
        }
    }
    // The presence of a confirmation time is what counts; the time itself is not parsed.
    result.emailVerified = backend::stringMember(user.raw, "email_confirmed_at") != nullptr;
    result.lastSignInAt = user.lastSignInAt;
    return result;
}

// Goes from the general to the particular: a missing key is thrown on, no answer becomes
// network(), then the backend's error code decides, then the status, and last the caller's
// fallback. A code therefore beats the status: "email_exists" gives emailTaken whatever the status
// is.
BackendAuthError SupabaseQueries::classifyAuthError(const std::exception_ptr& failure, BackendAuthError fallback)
{
    rethrowIfMissingSecret(failure);
    // A missing key has already left by exception, so the configuration case that remains here is
    // the refused address.
    if (isTransportFailureOf(failure) || isConfigurationFailureOf(failure)) {
        return BackendAuthError::network();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AuthWeakPasswordError& error) {
        return BackendAuthError::weakPassword(error.what());
    } catch (const AuthApiError& error) {
        // An answer without a code becomes the empty string, which matches none of the codes below
        // and falls through to the status.
        const std::string code = error.code().value_or(std::string());
        if (code == "user_already_exists" || code == "email_exists") {
            return BackendAuthError::emailTaken();
        }
        if (code == "otp_expired" || code == "otp_disabled" || code == "validation_failed") {
            return BackendAuthError::invalidCode();
        }
        if (code == "over_email_send_rate_limit") {
            return BackendAuthError::rateLimited();
        }
        if (code == "weak_password") {
            return BackendAuthError::weakPassword(error.what());
        }
        return statusVerdict(failure).value_or(std::move(fallback));
    } catch (...) {
        return statusVerdict(failure).value_or(std::move(fallback));
    }
}

bool SupabaseQueries::isTransportFailure(const std::exception_ptr& failure)
{
    return isTransportFailureOf(failure);
}

bool SupabaseQueries::isConfigurationFailure(const std::exception_ptr& failure)
{
    return isConfigurationFailureOf(failure);
}

SupabaseQueries::RefreshVerdict SupabaseQueries::refreshVerdict(const std::exception_ptr& failure)
{
    // Only a refusal by the backend counts as rejected; every other failure, of whatever type, is
    // unreachable.
    return backend::isRefusedRefresh(failure) ? RefreshVerdict::rejected : RefreshVerdict::unreachable;
}

BackendAuthError SupabaseQueries::transportOr(const std::exception_ptr& failure, BackendAuthError other)
{
    rethrowIfMissingSecret(failure);
    if (isTransportFailureOf(failure) || isConfigurationFailureOf(failure)) {
        return BackendAuthError::network();
    }
    // Error codes are not looked at here, unlike in classifyAuthError: status 422 with the code
    // "weak_password" gives `other`.
    return statusVerdict(failure).value_or(std::move(other));
}

} // namespace quenda

quenda::SupabaseQueries::LoginButtonJSON
sk::coding::Codec<quenda::SupabaseQueries::LoginButtonJSON>::decode(const Decoder& decoder)
{
    const auto object = decoder.object();
    // Both members are required, so a button without "is_active" fails to decode rather than
    // counting as inactive.
    return {object.required<std::string>("url"), object.required<bool>("is_active")};
}

quenda::SupabaseQueries::DynamicComponents
sk::coding::Codec<quenda::SupabaseQueries::DynamicComponents>::decode(const Decoder& decoder)
{
    const auto object = decoder.object();
    // The button may be absent while its container may not: {"dynamic_components": {}} decodes to
    // a row without a button, and {} fails.
    return {object.optional<quenda::SupabaseQueries::LoginButtonJSON>("login_button")};
}

quenda::SupabaseQueries::UtilsRow sk::coding::Codec<quenda::SupabaseQueries::UtilsRow>::decode(const Decoder& decoder)
{
    const auto object = decoder.object();
    return {object.required<quenda::SupabaseQueries::DynamicComponents>("dynamic_components")};
}
