#include <Quenda2/account/backend/BackendHttp.h>

#include <QCoro/QCoroNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace quenda::backend {

std::optional<QByteArray> HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

HttpClient::HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        // Credentials go only where they were addressed: a redirect comes back as the answer it is.
        network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkRequest wire(request.url);
    for (const auto& [name, value] : request.headers) {
        wire.setRawHeader(name, value);
    }
    wire.setTransferTimeout(static_cast<int>(timeout_.count()));
    wire.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    wire.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        request.body ? network_->sendCustomRequest(wire, request.method, *request.body)
                     : network_->sendCustomRequest(wire, request.method),
        [](QNetworkReply* r) { r->deleteLater(); });
    // Past the cap the transfer is cut, so that no answer can fill the memory.
    bool tooLarge = false;
    QNetworkReply* running = reply.get();
    const auto cutPastCap = [running, &tooLarge](qint64 received, qint64) {
        if (received > maximumBodyBytes && !tooLarge) {
            tooLarge = true;
            running->abort();
        }
    };
    const QMetaObject::Connection watch =
        QObject::connect(running, &QNetworkReply::downloadProgress, running, cutPastCap);
    co_await reply.get();
    QObject::disconnect(watch);
    if (tooLarge || reply->bytesAvailable() > maximumBodyBytes) {
        throw ReplyTooLargeError("the backend's answer is larger than " + std::to_string(maximumBodyBytes) + " bytes");
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw TransportError(static_cast<int>(reply->error()), reply->errorString().toStdString());
    }
    HttpResponse response;
    response.status = status.toInt();
    for (const auto& pair : reply->rawHeaderPairs()) {
        response.headers.append({pair.first, pair.second});
    }
    response.body = reply->readAll();
    co_return response;
}

} // namespace quenda::backend
