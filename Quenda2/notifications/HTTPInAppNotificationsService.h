#pragma once

#include <Quenda2/notifications/InAppNotificationsFetching.h>

#include <QByteArray>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class QNetworkAccessManager;
class QUrl;

namespace quenda {

// The production fetcher: a GET of the backend's list endpoint with the signed-in user's bearer
// token and, when the backend has no list endpoint (404), of its latest-notification endpoint.
// Keeps no state between calls, caches nothing and never retries: when to ask again is the
// store's decision. Main thread only; the caller keeps it alive while a fetch runs.
class HTTPInAppNotificationsService final : public InAppNotificationsFetching {
public:
    // What the container configures.
    static constexpr std::string_view listPath = "/api/app/notifications?product=quenda&surface=app&limit=10";
    static constexpr std::string_view latestPath = "/api/app/notifications/latest?product=quenda&surface=app";
    // Per request, as an idle time-out: a transfer that stalls this long fails.
    static constexpr std::chrono::milliseconds defaultRequestTimeout{12000};

    // `baseURL`: the backend's origin (scheme and host, no trailing slash), a setting the
    // container reads and passes in; the paths are appended to it as plain text. An absent
    // `path` fetches nothing; an absent `fallbackPath` means there is no fallback. `session`
    // sends every request (the process-wide one in the application).
    HTTPInAppNotificationsService(std::string baseURL, std::optional<std::string> path,
                                  std::optional<std::string> fallbackPath, QNetworkAccessManager& session,
                                  std::chrono::milliseconds requestTimeout = defaultRequestTimeout);

    QCoro::Task<InAppNotificationsResult> fetchNotifications(std::optional<std::string> accessToken) override;

    const std::string& baseURL() const { return baseURL_; }
    const std::optional<std::string>& path() const { return path_; }
    const std::optional<std::string>& fallbackPath() const { return fallbackPath_; }

    // Whether a bearer token may travel to this address: to any https address, and over plain
    // http only to loopback (127.0.0.0/8, ::1, "localhost"), where nobody else can read it.
    static bool sendsBearerTokenTo(const QUrl& url);

private:
    using BodyResult = std::variant<QByteArray, InAppNotificationsError>;

    // The body of a 200 answer (an empty one included), or why there is none.
    QCoro::Task<BodyResult> fetchBody(std::string path, std::optional<std::string> accessToken);
    static InAppNotificationsResult decodeListResult(const QByteArray& body);
    static InAppNotificationsResult decodeSingleResult(const QByteArray& body);

    const std::string baseURL_;
    const std::optional<std::string> path_;
    const std::optional<std::string> fallbackPath_;
    QNetworkAccessManager& session_;
    const std::chrono::milliseconds requestTimeout_;
};

} // namespace quenda
