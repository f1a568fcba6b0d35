#pragma once

// One HTTP exchange with the account backend over Qt Network. A request that gets an HTTP answer
// of any status returns it; one that gets none (no connection, refused, time-out, host not found,
// TLS failure) throws TransportError. Main thread; replies resume the caller there.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quenda::backend {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or none.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

// The URL-loading layer failed: no HTTP answer came back.
class TransportError : public std::runtime_error {
public:
    TransportError(int urlErrorCode, const std::string& description)
        : std::runtime_error(description)
        , urlErrorCode_(urlErrorCode)
    {
    }
    // Qt's QNetworkReply::NetworkError of the failure.
    int urlErrorCode() const { return urlErrorCode_; }

private:
    int urlErrorCode_;
};

// The answer's body grew past HttpClient::maximumBodyBytes: the backend is at fault, and the
// rest is not read.
class ReplyTooLargeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    // No answer of the account backend comes near this; a larger one is refused unread.
    static constexpr qint64 maximumBodyBytes = 4 * 1024 * 1024;

    // A request with no answer after `timeout` is abandoned as a transport failure.
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    std::chrono::milliseconds timeout_;
    // Made on the first request: a launch that finds its stored session valid sends none.
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace quenda::backend
