/*
 * Streams a network reply into a file through Qt signals while one coroutine waits for the reply
 * to finish. The signal handlers, the stop callback and the watchdog share the locals of that
 * coroutine and end a transfer through abortWith, which keeps the first reason given. An abort
 * finishes the reply, so the wait wakes as it does after a normal end; the watchdog is then
 * stopped, the rest of the body taken and the result filled in. Failures are reported in the
 * result's error.
 */
#include <Quenda2/onboarding/DemoPackFetcher.h>

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <functional>

namespace quenda::onboarding {

bool isAllowedDemoPackAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host().toLower();
    // Nothing is looked up: a host name gives a null address, so over http only "localhost" or a
    // loopback address written as such passes.
    const QHostAddress address(host);
    return host == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

namespace {

// What the reply may hold unread: past it Qt stops reading the socket, and the sender waits.
constexpr qint64 readBufferBytes = 256 * 1024;

// Calls `onElapsed` when `bound` passes before `stop`.
QCoro::Task<void> endAfter(sk::Sleeper& sleeper, std::chrono::milliseconds bound, std::function<void()> onElapsed,
                           std::stop_token stop)
{
    // Awaited as a named task, outside the condition: GCC 12 miscompiles a co_await there.
    auto sleeping = sleeper.sleep(bound, stop);
    const sk::SleepResult slept = co_await sleeping;
    // The second test covers a stop requested just as the time ran out.
    if (slept == sk::SleepResult::elapsed && !stop.stop_requested()) {
        onElapsed();
    }
}

} // namespace

NetworkDemoPackFetcher::NetworkDemoPackFetcher(QNetworkAccessManager& network, Limits limits, sk::Sleeper& sleeper)
    : network_(network)
    , limits_(limits)
    , sleeper_(sleeper)
{
}

NetworkDemoPackFetcher::NetworkDemoPackFetcher(QNetworkAccessManager& network)
    : NetworkDemoPackFetcher(network, Limits{})
{
}

// A failed fetch leaves what it has written in `into`, so the caller must go by the result and not
// by the file's presence.
QCoro::Task<DemoPackDownload> NetworkDemoPackFetcher::fetch(QUrl url, std::filesystem::path into, std::stop_token stop)
{
    DemoPackDownload result;
    // Checked before the file is opened, so a refused address does not truncate what is already
    // there.
    if (!isAllowedDemoPackAddress(url)) {
        result.error = "not an https address";
        co_return result;
    }
    QFile file(QString::fromStdString(into.string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = "cannot write " + into.string();
        co_return result;
    }
    QNetworkRequest request(url);
    // Under this policy Qt follows a redirect only once redirectAllowed is emitted, which the
    // handler below does for https targets.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(static_cast<int>(limits_.idleTimeout.count()));
    QPointer<QNetworkReply> reply = network_.get(request);
    // Deletes the reply when the coroutine ends. The handlers below capture locals by reference
    // and have the reply as their context, so their connections go with it.
    std::unique_ptr<QNetworkReply> owner(reply.data());
    reply->setReadBufferSize(readBufferBytes);
    const std::uint64_t cap = limits_.maxBytes;
    std::uint64_t received = 0;
    bool refused = false;
    // refused and the reason are set before abort(), which emits signals at once: handlers that
    // run inside it find the transfer already refused, and a second reason cannot replace the
    // first.
    const auto abortWith = [&](const char* why) {
        if (!refused) {
            refused = true;
            result.error = why;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& next) {
        if (next.scheme().toLower() == QLatin1String("https")) {
            emit reply->redirectAllowed();
        } else {
            abortWith("a redirect away from https");
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An early refusal only. With a cap of 512 KiB a declared 524288 bytes pass and 524289 do
        // not; a reply without a length is held to the cap by the count of what arrives.
        if (length.isValid() && length.toULongLong() > cap) {
            abortWith("the pack is larger than allowed");
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (refused) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        received += static_cast<std::uint64_t>(chunk.size());
        // Checked before the write, so the file does not grow past the cap.
        if (received > cap) {
            abortWith("the pack is larger than allowed");
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            abortWith("cannot write the pack");
        }
    });
    // A stop requested earlier runs the callback right here. Otherwise it runs on the thread that
    // requests the stop, which must be the reply's own, as it aborts the reply.
    std::stop_callback onStop(stop, [&] { abortWith("cancelled"); });
    std::stop_source watchdogStop;
    // The time may run out after the reply has finished but before the watchdog is stopped; a
    // finished transfer must not become a failure then.
    const auto tooLong = [&] {
        if (!reply->isFinished()) {
            abortWith("the pack took longer than allowed");
        }
    };
    // A QCoro task starts running when it is called, so the time counts while the reply is awaited
    // below.
    QCoro::Task<void> watchdog = endAfter(sleeper_, limits_.overallTimeout, tooLong, watchdogStop.get_token());
    co_await qCoro(reply.data()).waitForFinished();
    // The watchdog refers to this frame: it ends before the frame does.
    watchdogStop.request_stop();
    co_await watchdog;
    // Takes what was still buffered when the reply finished. There is nothing left to abort, so
    // passing the cap only sets the flag and the reason.
    if (!refused) {
        const QByteArray rest = reply->readAll();
        received += static_cast<std::uint64_t>(rest.size());
        if (received > cap) {
            refused = true;
            result.error = "the pack is larger than allowed";
        } else {
            file.write(rest);
        }
    }
    file.close();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A refused transfer reports no status even if an answer had come. A plain 404 keeps its
    // status, with complete false and Qt's text as the error.
    if (status.isValid() && !refused) {
        result.status = status.toInt();
    }
    if (!refused && reply->error() == QNetworkReply::NoError) {
        result.complete = true;
    } else if (result.error.empty()) {
        result.error = reply->errorString().toStdString();
    }
    co_return result;
}

} // namespace quenda::onboarding
