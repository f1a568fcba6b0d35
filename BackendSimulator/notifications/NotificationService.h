#pragma once

// The in-app notifications of the web origin (not of the authentication gateway: no apikey):
//   GET /api/app/notifications?product=P&surface=S&limit=N   {"notifications":[...]}, newest first
//   GET /api/app/notifications/latest?product=P&surface=S    {"notification": {...} or null}
// Both want "Authorization: Bearer <access token of a signed-in user>" and answer 401 without
// one, unless told to serve anyone. The notifications are the list body given at start; an entry
// may carry "product" and "surface" (a text or a list of texts) to be served only there. Entries
// are served as they are, invalid ones too, so that clients' handling of them can be tested.

#include <BackendSimulator/auth/AuthService.h>
#include <BackendSimulator/http/HttpMessage.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace backendsim {

// The entries of a list body; throws std::runtime_error when it is not one.
Json readNotifications(const Json& listBody);
// The file's list body, or the sample notifications when there is no file.
Json loadNotifications(const std::optional<std::filesystem::path>& file);

class NotificationService {
public:
    using TokenCheck = std::function<std::variant<nlohmann::json, TokenProblem>(std::string_view)>;

    NotificationService(TokenCheck checkToken, bool anonymous, Json entries);

    void setEntries(Json entries) { entries_ = std::move(entries); }
    // `route` is the path after "/api/app/notifications"; with `listMissing` the list answers 404.
    HttpResponse handle(const HttpRequest& request, std::string_view route, bool listMissing) const;

private:
    TokenCheck checkToken_;
    bool anonymous_;
    Json entries_;
};

} // namespace backendsim
