// The test controls under /_sim, on both ports: only for peers on this machine that carry the
// admin key in "X-Sim-Admin". Bodies are JSON objects.
//
//   GET    /_sim/state                   faults, clock offset, accounts and sessions counted
//   POST   /_sim/reset                   no faults any more
//   POST   /_sim/delay                   {"ms": N, "path_prefix": "/auth/v1"}  (0 removes it)
//   POST   /_sim/fail                    {"status": 503, "count": 2, "path_prefix": "...",
//                                         "error_code": "...", "message": "...", "body": {...}}
//   POST   /_sim/refuse                  {"mode": "stop-listening" | "drop"}
//   POST   /_sim/accept                  listen and answer again
//   POST   /_sim/tokens/expire           every access token signed so far is expired
//   POST   /_sim/sessions/revoke         every session and refresh token ends
//   POST   /_sim/clock/advance           {"seconds": N}
//   POST   /_sim/notifications/list      {"missing": true}: the list endpoint answers 404
//   PUT    /_sim/notifications           a list body: the notifications served from now on
//   PUT    /_sim/tables                  the tables served from now on (as --table reads them)
//   GET    /_sim/requests                the last requests of the main port (keys redacted)
//   DELETE /_sim/requests                forget them
//   GET    /_sim/captures                the analytics events taken, oldest first
//   DELETE /_sim/captures                forget them
//   POST   /_sim/storage                 {"body": "truncated" | "endless" | "endless-chunked" | "drip" |
//                                         "oversized" | "none", "count": N, "seconds": S,
//                                         "expanded_bytes": B}: the next object answers break off
//                                        their body, never end it, drip it a byte every S seconds,
//                                        or carry an archive that expands to B bytes
//   GET    /_sim/storage                 that fault, and the body bytes its answers wrote so far

#include <BackendSimulator/server/BackendSimulator.h>

#include <BackendSimulator/core/Crypto.h>

#include <QTimer>

#include <stdexcept>

namespace backendsim {

namespace {

HttpResponse adminAnswer(int status, const Json& body)
{
    return HttpResponse::json(status, body);
}

HttpResponse adminRefusal(int status, const std::string& error, const std::string& message)
{
    return adminAnswer(status, Json{{"error", error}, {"message", message}});
}

} // namespace

HttpResponse BackendSimulator::handleAdmin(const HttpRequest& request)
{
    if (!request.path.starts_with("/_sim/")) {
        return adminRefusal(404, "not_found", "the admin port serves /_sim/ only");
    }
    if (!request.fromLoopback) {
        return adminRefusal(403, "forbidden", "the test controls answer peers on this machine only");
    }
    const auto key = request.header("x-sim-admin");
    if (!key || !crypto::constantTimeEquals(*key, secrets_.adminKey)) {
        return adminRefusal(401, "unauthorized", "X-Sim-Admin with the admin key is required");
    }
    try {
        return adminRoute(request);
    } catch (const std::exception& error) {
        return adminRefusal(400, "bad_request", error.what());
    }
}

HttpResponse BackendSimulator::adminRoute(const HttpRequest& request)
{
    const std::string route = request.path.substr(std::string_view("/_sim").size());
    const std::string& method = request.method;
    Json body = Json::object();
    if (request.body.find_first_not_of(" \t\r\n") != std::string::npos) {
        body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            throw std::runtime_error("the body must be a JSON object");
        }
    }
    const auto ok = [this] { return adminAnswer(200, Json{{"faults", faults_.describe()}}); };
    const auto is = [&](const char* wantedMethod, const char* wantedRoute) {
        return method == wantedMethod && route == wantedRoute;
    };

    if (is("GET", "/state")) {
        return adminAnswer(200, Json{{"faults", faults_.describe()},
                                     {"clock_offset_seconds", clock_.offsetSeconds()},
                                     {"listening", listener_->isListening()},
                                     {"users", store_->userCount()},
                                     {"sessions", store_->sessionCount()}});
    }
    if (is("POST", "/reset")) {
        faults_.reset();
        storage_->setBodyFault(StorageService::BodyFault::none, 0);
        applyRefusal(Refusal::none);
        return ok();
    }
    if (is("POST", "/delay")) {
        const auto ms = body.value("ms", std::int64_t{-1});
        if (ms < 0 || ms > 600'000) {
            throw std::runtime_error("\"ms\" must be a whole number from 0 to 600000");
        }
        faults_.setDelay(std::chrono::milliseconds(ms), body.value("path_prefix", std::string()));
        return ok();
    }
    if (is("POST", "/fail")) {
        FailureRule rule;
        rule.status = body.value("status", 0);
        rule.remaining = body.value("count", 1);
        rule.pathPrefix = body.value("path_prefix", std::string());
        if (rule.status < 100 || rule.status > 599 || rule.remaining < 1) {
            throw std::runtime_error("\"status\" must be from 100 to 599 and \"count\" at least 1");
        }
        if (body.contains("error_code")) {
            rule.errorCode = body["error_code"].get<std::string>();
        }
        if (body.contains("message")) {
            rule.message = body["message"].get<std::string>();
        }
        if (body.contains("body")) {
            rule.body = body["body"];
        }
        faults_.addFailure(std::move(rule));
        return ok();
    }
    if (is("POST", "/refuse") || is("POST", "/accept")) {
        const std::string mode = route == "/accept" ? "none" : body.value("mode", std::string());
        if (mode != "none" && mode != "stop-listening" && mode != "drop") {
            throw std::runtime_error("\"mode\" must be \"stop-listening\" or \"drop\"");
        }
        faults_.refusal = mode == "none"   ? Refusal::none
                          : mode == "drop" ? Refusal::dropConnections
                                           : Refusal::stopListening;
        if (request.onAdminListener) {
            applyRefusal(faults_.refusal);
        } else {
            // After this answer has gone out: it travels on a connection the refusal closes.
            QTimer::singleShot(0, this, [this, refusal = faults_.refusal] { applyRefusal(refusal); });
        }
        return ok();
    }
    if (is("POST", "/tokens/expire")) {
        auth_->expireAllAccessTokens();
        return ok();
    }
    if (is("POST", "/sessions/revoke")) {
        store_->endAllSessions();
        store_->save();
        return ok();
    }
    if (is("POST", "/clock/advance")) {
        if (!body.contains("seconds") || !body["seconds"].is_number() || body["seconds"].get<double>() < 0) {
            throw std::runtime_error("\"seconds\" must be a number of at least 0");
        }
        clock_.advance(body["seconds"].get<double>());
        return adminAnswer(200, Json{{"clock_offset_seconds", clock_.offsetSeconds()}});
    }
    if (is("POST", "/notifications/list")) {
        faults_.notificationsListMissing = body.value("missing", false);
        return ok();
    }
    if (is("PUT", "/notifications")) {
        notifications_->setEntries(readNotifications(body));
        return ok();
    }
    if (is("PUT", "/tables")) {
        tables_->setTables(readTables(body));
        return ok();
    }
    if (is("GET", "/requests")) {
        Json requests = Json::array();
        for (const Json& entry : journal_) {
            requests.push_back(entry);
        }
        return adminAnswer(200, Json{{"requests", requests}});
    }
    if (is("DELETE", "/requests")) {
        journal_.clear();
        return ok();
    }
    if (is("GET", "/captures")) {
        return adminAnswer(200, Json{{"captures", captures_->captures()}});
    }
    if (is("DELETE", "/captures")) {
        captures_->clear();
        return ok();
    }
    if (is("POST", "/storage")) {
        return storage_->control(body);
    }
    if (is("GET", "/storage")) {
        return adminAnswer(200, storage_->describe());
    }
    return adminRefusal(404, "not_found", "no test control " + method + " /_sim" + route);
}

void BackendSimulator::applyRefusal(Refusal refusal)
{
    listener_->setDropConnections(refusal == Refusal::dropConnections);
    if (refusal == Refusal::stopListening) {
        listener_->stopListening();
        return;
    }
    try {
        listener_->resumeListening();
    } catch (const ListenError& error) {
        if (log_) {
            log_(error.what());
        }
    }
}

} // namespace backendsim
