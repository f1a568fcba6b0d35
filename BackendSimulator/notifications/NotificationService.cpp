/*
 * Serves a JSON array held in memory, either as a list or as its newest entry alone. A request
 * meets the checks in a fixed order (route, method, token, parameters) and the first that fails
 * sets the status. Entries matching the product and surface are copied, sorted by id and cut to
 * the limit. Loading checks the array but not its entries, so the filter and the sort must cope
 * with values of any type.
 */
#include <BackendSimulator/notifications/NotificationService.h>

#include <BackendSimulator/core/DataFiles.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace backendsim {

namespace {

HttpResponse notificationError(int status, const std::string& error, const std::string& message)
{
    return HttpResponse::json(status, Json{{"error", error}, {"message", message}});
}

// A missing key, or a value that is neither text nor list, restricts nothing and the entry is
// served; an empty list matches nobody. With "surface": ["web", "app"], a wanted "app" passes and
// "desktop" does not.
bool servedTo(const Json& entry, const char* key, const std::string& wanted)
{
    if (!entry.is_object() || !entry.contains(key)) {
        return true;
    }
    const Json& value = entry[key];
    if (value.is_string()) {
        return value.get<std::string>() == wanted;
    }
    if (value.is_array()) {
        return std::any_of(value.begin(), value.end(),
                           [&](const Json& each) { return each.is_string() && each.get<std::string>() == wanted; });
    }
    return true;
}

// The text "7" and the fraction 7.0 both give none.
std::optional<std::int64_t> entryId(const Json& entry)
{
    if (entry.is_object() && entry.contains("id") && entry["id"].is_number_integer()) {
        return entry["id"].get<std::int64_t>();
    }
    return std::nullopt;
}

} // namespace

// Throws before the caller can replace its entries: a bad body in PUT /_sim/notifications becomes
// a 400 and the old notifications stay.
Json readNotifications(const Json& listBody)
{
    if (!listBody.is_object() || !listBody.contains("notifications") || !listBody["notifications"].is_array()) {
        throw std::runtime_error("the notifications must be a list body: {\"notifications\": [...]}");
    }
    return listBody["notifications"];
}

Json loadNotifications(const std::optional<std::filesystem::path>& file)
{
    return readNotifications(readJsonDocument(file, ":/backendsim/notifications.json", "the sample notifications"));
}

NotificationService::NotificationService(TokenCheck checkToken, bool anonymous, Json entries)
    : checkToken_(std::move(checkToken))
    , anonymous_(anonymous)
    , entries_(std::move(entries))
{
}

HttpResponse NotificationService::handle(const HttpRequest& request, std::string_view route, bool listMissing) const
{
    const bool latest = route == "/latest";
    if (!latest && !route.empty() && route != "/") {
        return notificationError(404, "not_found", "No such endpoint");
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return notificationError(405, "method_not_allowed", "Only GET is served here").withHeader("Allow", "GET, HEAD");
    }
    // Tested before the token, so callers without one get the 404 too, while /latest goes on
    // working.
    if (!latest && listMissing) {
        return notificationError(404, "not_found", "No such endpoint");
    }
    if (!anonymous_) {
        const auto token = request.bearerToken();
        if (!token || token->empty()) {
            return notificationError(401, "unauthorized", "A bearer token of a signed-in user is required")
                .withHeader("WWW-Authenticate", "Bearer");
        }
        const auto verified = checkToken_(*token);
        const auto* claims = std::get_if<nlohmann::json>(&verified);
        // Claims without "sub" are refused like a bad token. std::get below runs only when the
        // variant holds no claims; otherwise it would throw.
        if (claims == nullptr || !claims->contains("sub")) {
            const bool expired = claims == nullptr && std::get<TokenProblem>(verified) == TokenProblem::expired;
            return notificationError(401, "invalid_token", expired ? "The token has expired" : "The token is not valid")
                .withHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        }
    }
    const auto product = request.queryValue("product");
    const auto surface = request.queryValue("surface");
    if (!product || product->empty() || !surface || surface->empty()) {
        return notificationError(400, "bad_request", "product and surface are required");
    }
    std::size_t limit = 10;
    if (const auto text = request.queryValue("limit"); text && !latest) {
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        // "12x" stops at the x and gives 400. A number too big for long is clamped by strtol and
        // fails the upper bound.
        if (text->empty() || *end != '\0' || value < 1 || value > 100) {
            return notificationError(400, "bad_request", "limit must be a whole number from 1 to 100");
        }
        limit = static_cast<std::size_t>(value);
    }

    std::vector<Json> served;
    for (const Json& entry : entries_) {
        if (servedTo(entry, "product", *product) && servedTo(entry, "surface", *surface)) {
            served.push_back(entry);
        }
    }
    // Newest first; entries without a whole-number id go last, in their order.
    std::stable_sort(served.begin(), served.end(), [](const Json& a, const Json& b) {
        const auto x = entryId(a);
        const auto y = entryId(b);
        // Two entries without an id compare as equal, which keeps the order consistent for the
        // sort: ids 3, none, 7 come out as 7, 3, none.
        return x && (!y || *x > *y);
    });
    if (latest) {
        // After the sort the first entry with an id has the highest one. The test is for an id
        // being there, not for its value, so id 0 counts.
        const auto newest = std::find_if(served.begin(), served.end(), [](const Json& e) { return entryId(e); });
        return HttpResponse::json(200, Json{{"notification", newest == served.end() ? Json(nullptr) : *newest}});
    }
    Json list = Json::array();
    for (std::size_t i = 0; i < served.size() && i < limit; ++i) {
        list.push_back(served[i]);
    }
    return HttpResponse::json(200, Json{{"notifications", list}});
}

} // namespace backendsim
