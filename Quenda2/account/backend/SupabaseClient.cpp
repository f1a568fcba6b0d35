/*
 * Sends authentication calls and single-row table reads over HTTP, turns refusals into typed
 * exceptions, and keeps the session and the PKCE verifier in the store. An authentication call
 * gets its URL from endpoint and its headers from authHeaders; authCall then returns parsed JSON
 * or leaves through throwAuthFailure. requireSessionAnswer wraps such a call and saves the session
 * before handing it on. Table reads have their own path, fail with TableApiError and do not
 * refresh a token. The session lies under storageKey, which the constructor settles, and the
 * verifier under that key with a suffix.
 */
#include <Quenda2/account/backend/SupabaseClient.h>

#include <Quenda2/account/backend/ClientErrors.h>

#include <SystemKit/coding/Json.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <array>

namespace quenda::backend {

using sk::coding::Object;
using sk::coding::Value;

namespace {

// The dated behaviour of the auth service this client speaks: error bodies carry "code".
constexpr const char* supabaseApiVersion = "2024-01-01";

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // QHostAddress parses literal addresses and looks no name up, so a host name other than
    // localhost gives a null address and counts as another machine, even if it resolves to this
    // one.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

Value parseJson(const QByteArray& body)
{
    // An empty body gives a default Value instead of a parse error, so authCall accepts a 2xx
    // answer without content.
    if (body.trimmed().isEmpty()) {
        return Value();
    }
    return sk::coding::readJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                                {.allowFragments = true});
}

// The transport error of a gateway that could not reach the service, or a service that is down:
// no verdict came from the backend itself.
bool isUnavailableStatus(int status)
{
    return status == 502 || status == 503 || status == 504;
}

int urlErrorCodeForStatus(int status)
{
    return status == 503 ? QNetworkReply::ServiceUnavailableError : QNetworkReply::UnknownServerError;
}

[[noreturn]] void throwAuthFailure(const HttpResponse& response)
{
    // Tested before the body is parsed: whatever page a gateway sends with a 502 is ignored, and
    // the failure is reported as one of transport.
    if (isUnavailableStatus(response.status)) {
        throw TransportError(urlErrorCodeForStatus(response.status),
                             "the backend is unavailable (HTTP " + std::to_string(response.status) + ")");
    }
    Value body;
    try {
        body = parseJson(response.body);
    } catch (const std::exception&) {
        throw AuthUnexpectedAnswerError(response.status, "HTTP " + std::to_string(response.status));
    }
    const auto* object = body.as<Object>();
    if (object == nullptr) {
        throw AuthUnexpectedAnswerError(response.status, "HTTP " + std::to_string(response.status));
    }
    // The dated error form names the code "code"; the older one "error_code" (its "code" is the status).
    std::optional<std::string> code;
    const auto version = response.header("X-Supabase-Api-Version");
    const std::string* datedCode = stringMember(*object, "code");
    // Versions compare as text, which orders year-month-day dates correctly: 2023-12-31 sorts
    // below 2024-01-01. With an older version or no header, "code" is passed over and the other
    // names are tried. If none fits, the code stays unset, which isRefusedRefresh takes as a
    // refusal by the gateway.
    if (version && version->trimmed() >= QByteArray(supabaseApiVersion) && datedCode != nullptr) {
        code = *datedCode;
    } else if (const std::string* legacyCode = stringMember(*object, "error_code")) {
        code = *legacyCode;
    } else if (const std::string* oauthCode = stringMember(*object, "error");
               oauthCode != nullptr && stringMember(*object, "error_description") != nullptr) {
        // The OAuth form of a token grant's refusal ("invalid_grant").
        code = *oauthCode;
    }
    std::string message;
    // The first key that holds a string wins, even an empty one; an empty message then falls back
    // to the status, such as "HTTP 422".
    for (const char* key : {"msg", "message", "error_description", "error"}) {
        if (const std::string* text = stringMember(*object, key)) {
            message = *text;
            break;
        }
    }
    if (message.empty()) {
        message = "HTTP " + std::to_string(response.status);
    }
    // Each step towards the reasons gives null when a member is missing or of another type. A list
    // of reasons marks a weak password whatever the code says, and its entries that are not
    // strings are skipped. With the code but no list, the error carries no reasons.
    const Value* weak = object->find("weak_password");
    const auto* weakObject = weak != nullptr ? weak->as<Object>() : nullptr;
    const Value* reasonsValue = weakObject != nullptr ? weakObject->find("reasons") : nullptr;
    const auto* reasonList = reasonsValue != nullptr ? reasonsValue->as<sk::coding::Array>() : nullptr;
    if (code == "weak_password" || reasonList != nullptr) {
        std::vector<std::string> reasons;
        if (reasonList != nullptr) {
            for (const Value& reason : *reasonList) {
                if (const auto* text = reason.as<std::string>()) {
                    reasons.push_back(*text);
                }
            }
        }
        throw AuthWeakPasswordError(response.status, message, std::move(reasons));
    }
    // Thrown as a missing session, so isRefusedRefresh accepts it without looking at a code or
    // status.
    if (code == "session_not_found") {
        throw AuthSessionMissingError();
    }
    throw AuthApiError(response.status, std::move(code), message);
}

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

const QString SupabaseClient::defaultKeychainService = QString::fromUtf8("com.velto.supabase.auth");

QString SupabaseClient::defaultStorageKey(const QUrl& url)
{
    // Only the first label of the host counts: abc.example gives sb-abc-auth-token. Changing this
    // form would leave sessions already stored under the old key unfound.
    const QString host = url.host();
    return QString::fromUtf8("sb-") + host.section(QLatin1Char('.'), 0, 0) + QString::fromUtf8("-auth-token");
}

// The timeout is read from options_ because the parameter has been moved from by then; options_
// must therefore be declared before http_ in the class.
SupabaseClient::SupabaseClient(Options options) : options_(std::move(options)), http_(options_.requestTimeout)
{
    if (options_.url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        && !isLoopbackHost(options_.url.host())) {
        throw InsecureBackendAddressError("The backend address " + options_.url.toString().toStdString()
                                          + " is plain HTTP to another machine; use HTTPS.");
    }
    if (!options_.storage) {
        options_.storage = std::make_shared<InMemorySessionStorage>();
    }
    if (options_.storageKey.isEmpty()) {
        options_.storageKey = defaultStorageKey(options_.url);
    }
}

QUrl SupabaseClient::endpoint(const QString& path, const QList<std::pair<QString, QString>>& query) const
{
    // The trailing slash goes because each path brings its own: a base path /api/ and
    // /auth/v1/token join as /api/auth/v1/token.
    QString base = options_.url.toString(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    QUrl url(base + path);
    QStringList pairs;
    for (const auto& [name, value] : query) {
        // Names and values are encoded before the join, so an & inside a value cannot start
        // another parameter: a&b is sent as a%26b.
        pairs.append(percentEncoded(name) + QLatin1Char('=') + percentEncoded(value));
    }
    if (!pairs.isEmpty()) {
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return url;
}

// Without an access token the API key also serves as the bearer token, as for sign-in, where no
// session exists yet.
HttpHeaders SupabaseClient::authHeaders(const std::optional<std::string>& accessToken, bool hasBody) const
{
    const QByteArray key = QByteArray::fromStdString(options_.apiKey);
    HttpHeaders headers{{"apikey", key},
                        {"Authorization", "Bearer " + (accessToken ? QByteArray::fromStdString(*accessToken) : key)},
                        {"X-Supabase-Api-Version", supabaseApiVersion},
                        {"Accept", "application/json"}};
    if (hasBody) {
        headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json;charset=UTF-8"));
    }
    return headers;
}

QCoro::Task<Value> SupabaseClient::authCall(QByteArray method, QUrl url, std::optional<Object> body,
                                            std::optional<std::string> accessToken)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    // The method is read back from the request because the parameter has been moved from. Calls
    // other than GET declare a JSON body even when it is empty, as in a sign-out.
    request.headers = authHeaders(accessToken, request.method != "GET");
    if (request.method != "GET") {
        request.body = body ? QByteArray::fromStdString(sk::coding::writeJson(Value(std::move(*body)))) : QByteArray();
    }
    const HttpResponse response = co_await http_.send(std::move(request));
    if (response.status < 200 || response.status > 299) {
        throwAuthFailure(response);
    }
    try {
        co_return parseJson(response.body);
    } catch (const std::exception&) {
        throw AuthUnexpectedAnswerError(response.status, "the answer is not JSON");
    }
}

QCoro::Task<AuthSession> SupabaseClient::requireSessionAnswer(QCoro::Task<Value> call)
{
    const Value body = co_await std::move(call);
    std::optional<AuthSession> session;
    try {
        session = sessionFromBody(body, now());
    } catch (const MalformedAnswerError& failure) {
        throw AuthUnexpectedAnswerError(200, failure.what());
    }
    if (!session) {
        throw AuthUnexpectedAnswerError(200, "the answer holds no session");
    }
    // Saved before it is returned: if the store throws, the caller gets that error and not the
    // session.
    co_await save(*session);
    co_return *session;
}

QCoro::Task<void> SupabaseClient::save(const AuthSession& session)
{
    co_await options_.storage->write(options_.storageKey, storedForm(session));
}

QCoro::Task<void> SupabaseClient::removeStoredSession()
{
    co_await options_.storage->remove(options_.storageKey);
}

QCoro::Task<std::optional<AuthSession>> SupabaseClient::storedSession()
{
    const std::optional<QByteArray> data = co_await options_.storage->read(options_.storageKey);
    if (!data) {
        co_return std::nullopt;
    }
    co_return sessionFromStoredForm(*data);
}

// Callers await this before sending their request, so the verifier is stored by the time a mailed
// link can come back. Only its challenge is returned. There is one key for it, so a new request
// replaces the verifier of an earlier one.
QCoro::Task<QString> SupabaseClient::storePkceVerifier(const QString& purpose)
{
    const std::string verifier = makePkceVerifier();
    QByteArray item = QByteArray::fromStdString(verifier);
    if (!purpose.isEmpty()) {
        // sessionFromLink splits the item at the slash to recover the purpose; the verifier is
        // hexadecimal and cannot contain one itself.
        item += '/' + purpose.toUtf8();
    }
    co_await options_.storage->write(options_.storageKey + QString::fromUtf8("-code-verifier"), item);
    co_return QString::fromStdString(pkceChallenge(verifier));
}

QCoro::Task<Value> SupabaseClient::selectSingle(QString table, QString columns)
{
    std::optional<std::string> accessToken;
    // With a margin of 0 a token is used until its expiry. An expired one is not renewed here: the
    // read goes out with the API key as bearer, unlike currentSession, which refreshes.
    if (const auto stored = co_await storedSession(); stored && !stored->expiresWithin(now(), 0)) {
        accessToken = stored->accessToken;
    }
    const QByteArray key = QByteArray::fromStdString(options_.apiKey);
    HttpRequest request;
    request.url =
        endpoint(QString::fromUtf8("/rest/v1/") + percentEncoded(table), {{QString::fromUtf8("select"), columns}});
    request.headers = {{"apikey", key},
                       {"Authorization", "Bearer " + (accessToken ? QByteArray::fromStdString(*accessToken) : key)},
                       {"Accept", "application/vnd.pgrst.object+json"}};
    const HttpResponse response = co_await http_.send(std::move(request));
    Value body;
    // Parsed before the status is looked at, so an error page that is not JSON is reported as
    // such, with its HTTP status kept in the exception.
    try {
        body = parseJson(response.body);
    } catch (const std::exception&) {
        throw TableApiError(response.status, {}, "the answer is not JSON");
    }
    if (response.status >= 200 && response.status <= 299) {
        if (!body.is<Object>()) {
            throw TableApiError(response.status, {}, "the answer is not one object");
        }
        co_return body;
    }
    std::string code;
    std::string message = "HTTP " + std::to_string(response.status);
    if (const auto* object = body.as<Object>()) {
        if (const std::string* text = stringMember(*object, "code")) {
            code = *text;
        }
        if (const std::string* text = stringMember(*object, "message")) {
            message = *text;
        }
    }
    throw TableApiError(response.status, std::move(code), message);
}

std::string makePkceVerifier()
{
    // 14 words of 4 bytes make 56 random bytes, or 112 hexadecimal characters, within the 43 to
    // 128 that PKCE allows.
    std::array<quint32, 14> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), static_cast<qsizetype>(sizeof words));
    return bytes.toHex().toStdString();
}

std::string pkceChallenge(const std::string& verifier)
{
    // The digest is taken over the verifier's text, not the bytes behind it, as the S256 method
    // requires. Its 32 bytes give 43 characters once the padding is dropped.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256);
    return digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

// Decides whether performRefresh may remove the stored session, so doubtful cases answer false. A
// 400 with invalid_grant is a refusal; a 401 without a code, a 429 or a 500 is not. The pointer
// must not be null, since it is rethrown to find its type.
bool isRefusedRefresh(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthSessionMissingError&) {
        return true;
    } catch (const AuthApiError& error) {
        // Only the authentication service itself names why it refuses; a refusal without a code
        // comes from the gateway in front of it (a rotated or wrong project key), which says
        // nothing about the session.
        return error.code().has_value() && error.status() >= 400 && error.status() <= 499 && error.status() != 408
               && error.status() != 429;
    } catch (...) {
        return false;
    }
}

} // namespace quenda::backend
