/*
 * Fetches notifications over HTTP and reports the outcome as a list or an InAppNotificationsError.
 * fetchNotifications asks fetchBody for the list body and, after a 404, for the latest one; the
 * two decode functions then turn the bytes into notifications. All network work sits in fetchBody:
 * it builds the request, decides whether the token goes along, caps the size and sorts the outcome
 * into a body, unreachable, refused or malformed. The members are const values and one session
 * reference, so overlapping fetches share nothing but the session.
 */
#include <Quenda2/notifications/HTTPInAppNotificationsService.h>
#include <Quenda2/notifications/NotificationsLog.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/text/Text.h>

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace quenda {

namespace {

// Frees the reply through the event loop. The coroutine can be resumed from one of the reply's own
// signals, and deleting the sender inside its signal would pull it away under Qt.
struct NotificationReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (reply != nullptr) {
            reply->deleteLater();
        }
    }
};

// A token with a line break or another control character could end the header line and add
// headers of its own; such a value is no bearer token and is never sent.
bool isSendableBearerToken(std::string_view token)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // wrongly count as below 0x20.
    return std::none_of(token.begin(), token.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// Reduces a URL to scheme, host and port for the log, so that credentials, path and query do not
// end up there.
std::string notificationOriginText(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString()
        .toStdString();
}

// Errors of the connection itself (refused, closed, timed out, cancelled, TLS, redirects not
// followed): the transfer failed, whatever status may have arrived before.
bool isTransferFailure(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    // The range covers Qt's network-layer codes. A 404 comes as ContentNotFoundError, 203, and so
    // falls outside it: the server did answer, and fetchBody goes on to read the status.
    return code >= 1 && code <= 99;
}

// Ids 7 and 5 give "7 5"; the log line names notifications by id and leaves their texts out.
std::string notificationIdsText(const std::vector<InAppNotification>& notifications)
{
    std::vector<std::string> ids;
    ids.reserve(notifications.size());
    for (const InAppNotification& notification : notifications) {
        ids.push_back(std::to_string(notification.id));
    }
    return sk::text::joined(ids, " ");
}

} // namespace

// The session is kept as a reference and not owned, so it has to outlive this object.
HTTPInAppNotificationsService::HTTPInAppNotificationsService(std::string baseURL, std::optional<std::string> path,
                                                             std::optional<std::string> fallbackPath,
                                                             QNetworkAccessManager& session,
                                                             std::chrono::milliseconds requestTimeout)
    : baseURL_(std::move(baseURL))
    , path_(std::move(path))
    , fallbackPath_(std::move(fallbackPath))
    , session_(session)
    , requestTimeout_(requestTimeout)
{
}

bool HTTPInAppNotificationsService::sendsBearerTokenTo(const QUrl& url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) {
        return true;
    }
    // setAddress only parses a literal address and looks no name up. A host name other than
    // "localhost" therefore gets no token over http, even if it would resolve to loopback.
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QCoro::Task<InAppNotificationsResult>
HTTPInAppNotificationsService::fetchNotifications(std::optional<std::string> accessToken)
{
    if (!path_) {
        co_return InAppNotificationsResult(std::vector<InAppNotification>{});
    }
    // The token is passed as a copy here because the fallback request may need it again; the
    // second call can move it.
    BodyResult list = co_await fetchBody(*path_, accessToken);
    if (const auto* body = std::get_if<QByteArray>(&list)) {
        co_return decodeListResult(*body);
    }
    // The reference points into `list`, which lives in the coroutine frame until the end, so it
    // stays valid across the next co_await.
    const InAppNotificationsError& error = std::get<InAppNotificationsError>(list);
    // Only a missing list endpoint sends us to the latest one; its 404 is not reported further.
    if (error.kind() != InAppNotificationsError::Kind::refused || error.status() != 404 || !fallbackPath_) {
        co_return InAppNotificationsResult(error);
    }
    notificationsNetworkLogger().notice("notifications: no list endpoint yet, asking for the latest one");
    BodyResult latest = co_await fetchBody(*fallbackPath_, std::move(accessToken));
    if (const auto* body = std::get_if<QByteArray>(&latest)) {
        co_return decodeSingleResult(*body);
    }
    // After the fallback the caller gets the second request's error. A list 404 followed by a 500
    // is reported as refused with 500.
    co_return InAppNotificationsResult(std::get<InAppNotificationsError>(latest));
}

// Both parameters are taken by value: a coroutine keeps its own copies in its frame, while a
// reference could dangle once the caller's argument is gone.
QCoro::Task<HTTPInAppNotificationsService::BodyResult>
HTTPInAppNotificationsService::fetchBody(std::string path, std::optional<std::string> accessToken)
{
    const sk::log::Logger& log = notificationsNetworkLogger();
    const QUrl url(QString::fromStdString(baseURL_ + path), QUrl::StrictMode);
    if (!url.isValid()) {
        co_return InAppNotificationsError::unreachable();
    }
    // Only HTTP answers count; other schemes (files, resources, data) are never asked.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        co_return InAppNotificationsError::unreachable();
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(static_cast<int>(requestTimeout_.count()));
    // A token that fails either check is withheld, but the request still goes out, just without an
    // Authorization header.
    if (accessToken) {
        if (!sendsBearerTokenTo(url)) {
            log.notice("notifications: not sending the access token to ", sk::log::pub(notificationOriginText(url)),
                       ", which is neither https nor loopback");
        } else if (!isSendableBearerToken(*accessToken)) {
            log.error("notifications: not sending an access token that holds control characters");
        } else {
            request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(*accessToken));
            // A redirect to another origin would carry the token there: such redirects are not
            // followed while a token is sent.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        }
    }

    std::unique_ptr<QNetworkReply, NotificationReplyDeleter> reply(session_.get(request));
    // No notification list comes near this: past it the transfer is cut, unread.
    constexpr qint64 maximumBodyBytes = 4 * 1024 * 1024;
    // Tells our own abort apart from a cancelled transfer, since both leave the same kind of error
    // on the reply.
    bool tooLarge = false;
    QNetworkReply* running = reply.get();
    const auto cutPastCap = [running, &tooLarge](qint64 received, qint64) {
        if (received > maximumBodyBytes && !tooLarge) {
            // Set before abort(), which can emit signals at once: a nested progress call then does
            // nothing, and the waiting code finds the flag already up. Nothing is touched after
            // abort().
            tooLarge = true;
            running->abort();
        }
    };
    const QMetaObject::Connection watch =
        QObject::connect(running, &QNetworkReply::downloadProgress, running, cutPastCap);
    co_await reply.get();
    // The lambda refers to `tooLarge` in this coroutine's frame, while the reply lives on until
    // its deferred deletion, so the connection must not outlast the wait.
    QObject::disconnect(watch);
    // Tested before the error code, because an aborted reply would otherwise pass for unreachable.
    // The byte count also catches a large body that no progress signal reported. Exactly 4194304
    // bytes still pass; one more does not.
    if (tooLarge || reply->bytesAvailable() > maximumBodyBytes) {
        log.error("notifications: ", sk::log::pub(path), " answered with more than 4 MiB");
        co_return InAppNotificationsError::malformed();
    }

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection closed halfway through a 200 body ends here, so a truncated body is not handed
    // to the decoder. The second half catches errors outside 1 to 99, such as proxy failures, when
    // no HTTP status came with them.
    if (isTransferFailure(error) || (!status.isValid() && error != QNetworkReply::NoError)) {
        log.error("notifications: unreachable \u2014 ", sk::log::pub(reply->errorString()));
        co_return InAppNotificationsError::unreachable();
    }
    if (!status.isValid()) {
        co_return InAppNotificationsError::unreachable();
    }
    const std::int64_t code = status.toLongLong();
    // Only 200 carries a usable body. Other success codes count as refusals too: a 204 gives
    // refused(204).
    if (code == 200) {
        co_return reply->readAll();
    }
    log.error("notifications: ", sk::log::pub(path), " refused with ", sk::log::pub(code));
    co_return InAppNotificationsError::refused(code);
}

// Malformed means that the body as a whole could not be read; single bad elements are already left
// out by decodeList. Exceptions other than DecodingError pass through to the awaiting caller.
InAppNotificationsResult HTTPInAppNotificationsService::decodeListResult(const QByteArray& body)
{
    const sk::log::Logger& log = notificationsNetworkLogger();
    try {
        std::vector<InAppNotification> notifications =
            InAppNotification::decodeList(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        log.notice("notifications: ", sk::log::pub(notifications.size()), " online [",
                   sk::log::pub(notificationIdsText(notifications)), "]");
        return notifications;
    } catch (const sk::coding::DecodingError&) {
        log.error("notifications: 200 with a body that is not the contract");
        return InAppNotificationsError::malformed();
    }
}

InAppNotificationsResult HTTPInAppNotificationsService::decodeSingleResult(const QByteArray& body)
{
    try {
        std::optional<InAppNotification> notification =
            InAppNotification::decodeSingle(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        std::vector<InAppNotification> notifications;
        // No notification is a success with an empty list, not an error. The difference matters to
        // the store, which replaces its list after a success and keeps it after an error.
        if (notification) {
            notifications.push_back(std::move(*notification));
        }
        return notifications;
    } catch (const sk::coding::DecodingError&) {
        notificationsNetworkLogger().error("notifications: 200 with a body that is not the contract");
        return InAppNotificationsError::malformed();
    }
}

} // namespace quenda
