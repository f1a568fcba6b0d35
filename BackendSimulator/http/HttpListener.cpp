/*
 * Carries requests from Qt's server to the main or admin handler and writes their responses to the
 * socket. The local port of a connection decides which handler runs; main requests may first be
 * delayed, dropped or cut off by the fault controls, while admin requests skip all of these. The
 * two servers are separate objects, so closing the main one leaves the admin port reachable to
 * open it again. Main sockets are remembered so that stopping can also close connections kept
 * alive.
 */
#include <BackendSimulator/http/HttpListener.h>

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <unistd.h>

namespace backendsim {

namespace {

std::string methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// Copies everything the handlers need into a plain value, so a delayed answer doesn't depend on
// Qt's request object.
HttpRequest readRequest(const QHttpServerRequest& request, bool onAdmin)
{
    HttpRequest out;
    out.method = methodName(request.method());
    const QUrl url = request.url();
    out.path = url.path(QUrl::FullyDecoded).toStdString();
    // The query stays encoded until parseQuery has split it; decoded earlier, a "%26" inside a
    // value would turn into a separator.
    out.rawQuery = url.query(QUrl::FullyEncoded).toStdString();
    out.query = parseQuery(out.rawQuery);
    for (const auto& [name, value] : request.headers()) {
        // Lower-case names give handlers that walk the list one spelling to compare with.
        out.headers.emplace_back(asciiLower(name.toStdString()), value.toStdString());
    }
    out.body = request.body().toStdString();
    out.fromLoopback = request.remoteAddress().isLoopback();
    out.onAdminListener = onAdmin;
    return out;
}

void writeResponse(QHttpServerResponder& responder, const HttpResponse& response, bool headOnly)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto& [name, value] : response.headers) {
        responder.writeHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    // 204 and 304 carry no body and no length.
    const bool bodiless = response.status == 204 || response.status == 304;
    if (!bodiless) {
        // For HEAD this is still the length of the body that GET would have sent, although no body
        // follows.
        responder.writeHeader("Content-Length", QByteArray::number(static_cast<qsizetype>(response.body.size())));
    }
    responder.writeBody(headOnly || bodiless ? QByteArray() : QByteArray::fromStdString(response.body));
}

// The order decides: a dropped connection wins over a stream, and a stream over an ordinary body.
// A stream writes to the socket itself, so status, headers and body of the response are not
// written here.
void respondTo(QTcpSocket* socket, QHttpServerResponder& responder, const HttpResponse& response, bool headOnly)
{
    if (response.dropConnection) {
        socket->abort();
        return;
    }
    if (response.stream) {
        response.stream(*socket);
        return;
    }
    writeResponse(responder, response, headOnly);
}

} // namespace

// While dropping, the raw descriptor is closed before any QTcpSocket exists for it, so the HTTP
// server never learns of the connection.
void internal::DroppingTcpServer::incomingConnection(qintptr socketDescriptor)
{
    if (dropping) {
        ::close(static_cast<int>(socketDescriptor));
        return;
    }
    QTcpServer::incomingConnection(socketDescriptor);
}

HttpListener::HttpListener(Handler main, Handler admin, DelayFor delayFor, QObject* parent)
    : QAbstractHttpServer(parent)
    , main_(std::move(main))
    , admin_(std::move(admin))
    , delayFor_(std::move(delayFor))
{
}

HttpListener::~HttpListener() = default;

namespace {
// Returns the port actually in use, which for a requested 0 is the one the system chose.
std::uint16_t listenOn(QTcpServer& server, std::uint16_t port)
{
    if (!server.listen(QHostAddress::LocalHost, port)) {
        throw ListenError("cannot listen on 127.0.0.1:" + std::to_string(port) + ": "
                          + server.errorString().toStdString());
    }
    return server.serverPort();
}
} // namespace

std::uint16_t HttpListener::listenMain(std::uint16_t port)
{
    // The unique_ptr owns the server until listening has succeeded; if listenOn throws, the server
    // is deleted and mainServer_ stays null.
    auto server = std::make_unique<internal::DroppingTcpServer>();
    mainPort_ = listenOn(*server, port);
    mainServer_ = server.release();
    // bind() accepts only a server that is already listening and then makes this object its
    // parent, which is why it comes after listenOn and the raw pointer is never deleted here.
    bind(mainServer_);
    return mainPort_;
}

std::uint16_t HttpListener::listenAdmin(std::uint16_t port)
{
    auto server = std::make_unique<internal::DroppingTcpServer>();
    adminPort_ = listenOn(*server, port);
    adminServer_ = server.release();
    bind(adminServer_);
    return adminPort_;
}

void HttpListener::stopListening()
{
    if (mainServer_ == nullptr) {
        return;
    }
    // Only the listening socket closes. The server object, its binding and mainPort_ remain for
    // resumeListening().
    mainServer_->close();
    // What is already written still goes out (the answer that asked for this, say).
    for (const QPointer<QTcpSocket>& socket : std::as_const(mainSockets_)) {
        if (socket) {
            socket->disconnectFromHost();
        }
    }
    mainSockets_.clear();
}

void HttpListener::resumeListening()
{
    if (mainServer_ == nullptr || mainServer_->isListening()) {
        return;
    }
    // mainPort_ holds the real number even if 0 was asked for, so clients find the same address
    // again. This throws ListenError if another program has taken the port meanwhile.
    listenOn(*mainServer_, mainPort_);
}

bool HttpListener::isListening() const
{
    return mainServer_ != nullptr && mainServer_->isListening();
}

// Has no effect before listenMain(), as there is no server yet to hold the flag. New connections
// meet it in incomingConnection, those already open at their next request in handleRequest.
void HttpListener::setDropConnections(bool drop)
{
    if (mainServer_ != nullptr) {
        mainServer_->dropping = drop;
    }
}

bool HttpListener::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The null test matters because adminPort_ is 0 until the admin server listens.
    const bool onAdmin = adminServer_ != nullptr && socket->localPort() == adminPort_;
    if (!onAdmin) {
        if (mainServer_ != nullptr && mainServer_->dropping) {
            socket->abort();
            return true;
        }
        // Clears out sockets that Qt has deleted, so the list doesn't grow with every past
        // connection. A kept-alive connection brings several requests but is listed once.
        mainSockets_.removeIf([](const QPointer<QTcpSocket>& s) { return s.isNull(); });
        if (!mainSockets_.contains(socket)) {
            mainSockets_.append(socket);
        }
    }
    HttpRequest read = readRequest(request, onAdmin);
    const bool headOnly = read.method == "HEAD";
    // The responder can only be moved; the shared pointer lets the timer's callback hold it after
    // this function returns.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const std::chrono::milliseconds delay = onAdmin ? std::chrono::milliseconds(0) : delayFor_(read);
    if (delay.count() <= 0) {
        respondTo(socket, *responder, onAdmin ? admin_(read) : main_(read), headOnly);
        return true;
    }
    // The request takes effect when the answer goes out, as on a slow server; a client that
    // gave up in between has closed the socket and gets nothing.
    QTimer::singleShot(delay, this,
                       [this, read = std::move(read), responder, socket = QPointer<QTcpSocket>(socket), headOnly] {
                           if (socket.isNull() || socket->state() != QAbstractSocket::ConnectedState) {
                               return;
                           }
                           // Only main requests get this far, since the delay for admin is fixed
                           // at 0.
                           respondTo(socket, *responder, main_(read), headOnly);
                       });
    // True tells Qt that the request is taken care of, even though the answer is still to come.
    return true;
}

void HttpListener::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Every request is handled above; this is never reached.
    socket->abort();
}

} // namespace backendsim
