/*
 * Builds the services, hands them the requests of one HTTP listener and keeps a journal of the
 * answers. handle() wraps route(), turns an exception into a 500 and records the result. route()
 * tries the test controls first, then the failure rules, then the key check of the auth and table
 * APIs, and last the other services by path. The constructor only prepares: start() must open the
 * ports before it can tell the auth service its public address.
 */
#include <BackendSimulator/server/BackendSimulator.h>

#include <BackendSimulator/core/Crypto.h>

namespace backendsim {

namespace {

constexpr std::size_t journalLength = 200;

// Matches whole path segments: "/auth/v1" and "/auth/v1/token" are under "/auth/v1", but
// "/auth/v10" is not.
bool pathUnder(const std::string& path, std::string_view prefix)
{
    return path == prefix || (path.starts_with(prefix) && path.size() > prefix.size() && path[prefix.size()] == '/');
}

// Used when a failure rule names no error code of its own: 503 gives "unexpected_failure", 422
// gives "unknown".
std::string defaultAuthErrorCode(int status)
{
    if (status == 429) {
        return "over_request_rate_limit";
    }
    if (status >= 500) {
        return "unexpected_failure";
    }
    if (status == 401) {
        return "no_authorization";
    }
    if (status == 403) {
        return "bad_jwt";
    }
    return status == 404 ? "not_found" : "unknown";
}

// What the journal shows of a header: keys and tokens are not repeated.
std::string journalValue(const std::string& name, const std::string& value)
{
    // Header names arrive in lower case, so plain comparison is enough. The scheme stays readable:
    // "Bearer abc" becomes "Bearer <redacted>", and a value without a space is replaced whole.
    if (name == "authorization") {
        const std::size_t space = value.find(' ');
        return (space == std::string::npos ? std::string() : value.substr(0, space + 1)) + "<redacted>";
    }
    if (name == "apikey" || name == "cookie" || name == "x-sim-admin") {
        return "<redacted>";
    }
    return value;
}

} // namespace

BackendSimulator::BackendSimulator(Settings settings, const sk::Clock& clock, LogLine log)
    : settings_(std::move(settings))
    , clock_(clock)
    , log_(std::move(log))
{
    secrets_ = loadSecrets(settings_.dataFolder, {settings_.jwtSecret, settings_.anonKey, settings_.adminKey});
    // The order matters from here on: the auth service is given the store and the outbox by
    // dereferencing them, so both must exist by then.
    store_ = std::make_unique<AccountStore>(settings_.dataFolder / "accounts.json", secrets_.hashKey);
    outbox_ = std::make_unique<Outbox>(settings_.outboxFolder.value_or(settings_.dataFolder / "outbox"), log_);
    auth_ = std::make_unique<AuthService>(settings_, clock_, *store_, *outbox_, secrets_);
    // Looks up auth_ at each call through this, so the table and notification services accept the
    // same tokens as the auth service.
    const auto checkToken = [this](std::string_view token) { return auth_->verifyAccessToken(token); };
    tables_ = std::make_unique<TableService>(secrets_.anonKey, checkToken, loadTables(settings_.tableFile));
    notifications_ = std::make_unique<NotificationService>(checkToken, settings_.notificationsAnonymous,
                                                           loadNotifications(settings_.notificationsFile));
    captures_ = std::make_unique<CaptureService>(settings_.captureKey);
    storage_ = std::make_unique<StorageService>(settings_.storageFolder);

    faults_.setDelay(settings_.delay);
    for (const StartFailure& failure : settings_.failures) {
        // The empty last fields leave error code, message and body unset, so failureResponse()
        // fills in its defaults.
        faults_.addFailure(FailureRule{failure.status, failure.count, failure.pathPrefix, {}, {}, {}});
    }
    faults_.notificationsListMissing = settings_.notificationsListMissing;
    // Only noted here, as there is no listener yet; start() applies it.
    if (settings_.dropConnections) {
        faults_.refusal = Refusal::dropConnections;
    }

    listener_ = std::make_unique<HttpListener>([this](const HttpRequest& request) { return handle(request); },
                                               [this](const HttpRequest& request) { return handleAdmin(request); },
                                               [this](const HttpRequest& request) {
                                                   // The controls are never delayed, so a test can lift
                                                   // a long delay at once.
                                                   return pathUnder(request.path, "/_sim")
                                                              ? std::chrono::milliseconds(0)
                                                              : faults_.delayFor(request.path);
                                               });
}

// Members go in reverse order of declaration, so the listener is destroyed before the services its
// callbacks use. Keep it declared after them.
BackendSimulator::~BackendSimulator() = default;

void BackendSimulator::start()
{
    listener_->listenMain(settings_.port);
    listener_->listenAdmin(settings_.adminPort);
    // baseUrl() asks the listener for its port, so this has to follow listenMain(). The refusal
    // comes last because it may stop the listening just begun.
    auth_->setPublicUrl(baseUrl());
    applyRefusal(faults_.refusal);
}

std::string BackendSimulator::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port());
}

HttpResponse BackendSimulator::handle(const HttpRequest& request)
{
    HttpResponse response;
    try {
        response = route(request);
    } catch (const std::exception& error) {
        // Each service answers its own refusals; this is a fault of the stand-in itself.
        if (log_) {
            log_("internal error on " + request.method + " " + request.path + ": " + error.what());
        }
        response = HttpResponse::json(500, Json{{"message", "internal error of backendsim"}});
    }
    // Calls to the controls stay out of the journal; otherwise reading it would add entries and
    // push out the requests under test.
    if (!pathUnder(request.path, "/_sim")) {
        record(request, response);
    }
    if (settings_.verbose && log_) {
        log_(request.method + " " + request.path + (request.rawQuery.empty() ? "" : "?" + request.rawQuery) + " -> "
             + std::to_string(response.status));
    }
    return response;
}

HttpResponse BackendSimulator::route(const HttpRequest& request)
{
    const std::string& path = request.path;
    if (pathUnder(path, "/_sim")) {
        return handleAdmin(request);
    }
    // A failure rule comes before the key check, so a request without a key gets the simulated
    // status and not a 401. The controls above are out of its reach and can still reset it.
    if (const auto rule = faults_.takeFailure(path)) {
        return failureResponse(request, *rule);
    }
    const bool auth = pathUnder(path, "/auth/v1");
    if (auth || pathUnder(path, "/rest/v1")) {
        // The platform's gateway: every call carries the project's key, as a header or parameter,
        // but for the routes a browser opens from a mail and the public keys.
        const bool open = path == "/auth/v1/verify" || path == "/auth/v1/callback" || path == "/auth/v1/authorize"
                          || path == "/auth/v1/.well-known/jwks.json";
        std::optional<std::string> key = request.header("apikey");
        // The parameter counts only when the header is absent. A header that is present but empty
        // is not replaced and ends in the 401 below.
        if (!key) {
            key = request.queryValue("apikey");
        }
        if (open) {
            return auth_->handle(request, std::string_view(path).substr(std::string_view("/auth/v1").size()));
        }
        if (!key || key->empty()) {
            return HttpResponse::json(401, Json{{"message", "No API key found in request"},
                                                {"hint", "No `apikey` request header or url param was found."}});
        }
        if (!crypto::constantTimeEquals(*key, secrets_.anonKey)) {
            return HttpResponse::json(401,
                                      Json{{"message", "Invalid API key"},
                                           {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
        }
        // One cut serves both APIs because "/auth/v1" and "/rest/v1" have the same length:
        // "/rest/v1/items" becomes "/items". A prefix of another length would need its own cut.
        const std::string_view rest = std::string_view(path).substr(std::string_view("/auth/v1").size());
        return auth ? auth_->handle(request, rest) : tables_->handle(request, rest);
    }
    // From here on no gateway key is asked for. The flag is read for each request, so a change by
    // the controls holds from the next one.
    if (pathUnder(path, "/api/app/notifications")) {
        return notifications_->handle(request,
                                      std::string_view(path).substr(std::string_view("/api/app/notifications").size()),
                                      faults_.notificationsListMissing);
    }
    if (CaptureService::serves(path)) {
        return captures_->handle(request);
    }
    if (StorageService::serves(path)) {
        return storage_->handle(request);
    }
    if (HostedForms::serves(path)) {
        return forms_.handle(request);
    }
    return HttpResponse::json(404, Json{{"message", "no Route matched with those values"}});
}

HttpResponse BackendSimulator::failureResponse(const HttpRequest& request, const FailureRule& rule) const
{
    // HTTP allows no body with these two statuses, so a body or message in the rule is ignored.
    if (rule.status == 204 || rule.status == 304) {
        return HttpResponse::empty(rule.status);
    }
    // A body given by the rule goes out as it is and wins over its error code and message.
    if (rule.body) {
        return HttpResponse::json(rule.status, *rule.body);
    }
    const std::string message = rule.message.value_or("Simulated failure (HTTP " + std::to_string(rule.status) + ")");
    // Without a body of its own, the failure takes the error shape of the API it hits, so a
    // client's usual error parsing is exercised. A bare 429 here carries
    // "over_request_rate_limit".
    if (pathUnder(request.path, "/auth/v1")) {
        return authErrorResponse(
            request, AuthError(rule.status, rule.errorCode.value_or(defaultAuthErrorCode(rule.status)), message));
    }
    if (pathUnder(request.path, "/rest/v1")) {
        return HttpResponse::json(rule.status,
                                  Json{{"code", rule.errorCode.value_or("PGRST000")},
                                       {"details", nullptr},
                                       {"hint", nullptr},
                                       {"message", message}},
                                  "application/json; charset=utf-8");
    }
    if (CaptureService::serves(request.path)) {
        return CaptureService::refusal(rule.status, rule.errorCode.value_or("simulated_failure"), message);
    }
    // The shape for all remaining paths, including those no service would answer.
    return HttpResponse::json(rule.status,
                              Json{{"error", rule.errorCode.value_or("simulated_failure")}, {"message", message}});
}

void BackendSimulator::record(const HttpRequest& request, const HttpResponse& response)
{
    // Keyed by name, so of a repeated header the last value remains.
    Json headers = Json::object();
    for (const auto& [name, value] : request.headers) {
        headers[name] = journalValue(name, value);
    }
    // A dropped answer still has a status in its response, so "dropped" is what tells that the
    // client never got it.
    journal_.push_back(Json{{"method", request.method},
                            {"path", request.path},
                            {"query", request.rawQuery},
                            {"headers", headers},
                            {"status", response.status},
                            {"dropped", response.dropConnection}});
    // The 201st entry pushes out the oldest.
    while (journal_.size() > journalLength) {
        journal_.pop_front();
    }
}

} // namespace backendsim
