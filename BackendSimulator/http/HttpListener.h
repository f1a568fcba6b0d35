#pragma once

// The HTTP/1.1 server over Qt HttpServer: reads each request into an HttpRequest, hands it to
// the service handler and writes the HttpResponse back. Listens on 127.0.0.1 only: a main port
// for the services and an admin port for the test controls, which stays open while the main
// port refuses connections.

#include <BackendSimulator/http/HttpMessage.h>

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QTcpServer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>

class QTcpSocket;

namespace backendsim {

class ListenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace internal {
// Accepts connections, or, while told to drop them, closes each the moment it arrives.
class DroppingTcpServer final : public QTcpServer {
public:
    bool dropping = false;

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};
} // namespace internal

class HttpListener final : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using DelayFor = std::function<std::chrono::milliseconds(const HttpRequest&)>;

    HttpListener(Handler main, Handler admin, DelayFor delayFor, QObject* parent = nullptr);
    ~HttpListener() override;

    // Port 0 picks a free one. Throws ListenError when the port cannot be had.
    std::uint16_t listenMain(std::uint16_t port);
    std::uint16_t listenAdmin(std::uint16_t port);
    std::uint16_t mainPort() const { return mainPort_; }
    std::uint16_t adminPort() const { return adminPort_; }

    // The main port stops accepting (clients see the connection refused) and its open
    // connections are closed; resume listens on the same port again.
    void stopListening();
    void resumeListening();
    bool isListening() const;
    // Every connection to the main port, new or kept alive, is closed without an answer.
    void setDropConnections(bool drop);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler main_;
    Handler admin_;
    DelayFor delayFor_;
    internal::DroppingTcpServer* mainServer_ = nullptr;
    internal::DroppingTcpServer* adminServer_ = nullptr;
    std::uint16_t mainPort_ = 0;
    std::uint16_t adminPort_ = 0;
    QList<QPointer<QTcpSocket>> mainSockets_;
};

} // namespace backendsim
