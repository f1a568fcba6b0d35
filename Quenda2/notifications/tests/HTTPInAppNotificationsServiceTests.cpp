// The HTTP service without a backend: the bearer rule, and the answers that need no server.
// The exchanges with a served backend are in backend/.

#include <Quenda2/notifications/HTTPInAppNotificationsService.h>

#include "NotificationTestSupport.h"

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::HTTPInAppNotificationsService;
using quenda::InAppNotificationsError;

// Filters by the subsystem and category of the service's own log lines, so other logging during a
// test cannot disturb the checks. An empty result means the service reported no network outcome.
std::vector<std::string> serviceNetworkLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "network");
}

// The rule is checked as a pure function of the URL, so no request is made. For https a host is
// enough, wherever it is; for http the host itself must be loopback; other schemes never qualify,
// even on a loopback host.
TEST(HTTPInAppNotificationsService, TheTokenGoesOnlyToHttpsOrLoopback)
{
    const struct {
        const char* url;
        bool sends;
    } cases[] = {
        {"https://api.velto.ai/api/app/notifications", true},
        {"https://10.1.2.3:8443/x", true},
        {"HTTPS://API.VELTO.AI/x", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.42.0.9/api", true},
        {"http://[::1]:9000/api", true},
        {"http://localhost:3000/api", true},
        {"http://LocalHost/api", true},
        {"http://api.velto.ai/api", false},
        {"http://10.0.0.1/api", false},
        {"http://192.168.1.20:8080/api", false},
        {"http://128.0.0.1/api", false},
        {"http://[::2]/api", false},
        {"http://127.0.0.1.example.com/api", false},
        {"http://localhost.example.com/api", false},
        {"http://example.com@127.0.0.1.example.com/", false},
        {"ftp://127.0.0.1/file", false},
        {"file:///etc/passwd", false},
        {"ws://localhost/socket", false},
        {"https:///no-host", false},
        {"/api/app/notifications", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HTTPInAppNotificationsService::sendsBearerTokenTo(QUrl(c.url)), c.sends) << c.url;
    }
}

TEST(HTTPInAppNotificationsService, KeepsTheConfigurationItWasGiven)
{
    QNetworkAccessManager session;
    // Besides the base URL the service takes a list path and a fallback path. They are kept apart
    // and unchanged, query included, and are not joined to the base URL in what the accessors
    // return.
    const HTTPInAppNotificationsService service("https://api.velto.ai",
                                                std::string(HTTPInAppNotificationsService::listPath),
                                                std::string(HTTPInAppNotificationsService::latestPath), session);
    EXPECT_EQ(service.baseURL(), "https://api.velto.ai");
    EXPECT_EQ(service.path(), "/api/app/notifications?product=quenda&surface=app&limit=10");
    EXPECT_EQ(service.fallbackPath(), "/api/app/notifications/latest?product=quenda&surface=app");
}

// Two different answers need no request: without a path the result is a successful empty list,
// while an address that cannot be asked over HTTP gives unreachable. Callers can thus tell nothing
// to fetch from a failed fetch.
TEST(HTTPInAppNotificationsService, AnswersWithoutAskingWhenThereIsNothingToAsk)
{
    QNetworkAccessManager session;
    const struct {
        const char* name;
        const char* baseURL;
        std::optional<std::string> path;
        quenda::InAppNotificationsResult expected;
    } cases[] = {
        {"no path", "http://127.0.0.1:9", std::nullopt, std::vector<quenda::InAppNotification>{}},
        {"a URL that does not parse", "http://exa mple.com", "/api", InAppNotificationsError::unreachable()},
        {"a file address", "file:///etc", "/passwd", InAppNotificationsError::unreachable()},
        {"no scheme", "", "/api/app/notifications", InAppNotificationsError::unreachable()},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps one row's log lines from counting against the next.
        // No line may appear, since these answers are given before any network exchange.
        sk::log::ScopedCapture capture;
        HTTPInAppNotificationsService service(c.baseURL, c.path, "/latest", session);
        EXPECT_EQ(quenda::test::runTask(service.fetchNotifications("secret-token")), c.expected) << c.name;
        EXPECT_TRUE(serviceNetworkLines(capture).empty()) << c.name;
    }
}

TEST(HTTPInAppNotificationsService, ARefusedConnectionIsUnreachableAndTriesNoFallback)
{
    // Listening on port 0 lets the system pick a free port. Closing the probe again leaves a port
    // number on which a connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The port has to be read while the probe still listens; QTcpServer reports 0 once it is
    // closed.
    const quint16 closedPort = probe.serverPort();
    probe.close();

    QNetworkAccessManager session;
    HTTPInAppNotificationsService service("http://127.0.0.1:" + std::to_string(closedPort),
                                          std::string(HTTPInAppNotificationsService::listPath),
                                          std::string(HTTPInAppNotificationsService::latestPath), session);
    sk::log::ScopedCapture capture;
    EXPECT_EQ(quenda::test::runTask(service.fetchNotifications(std::nullopt)),
              quenda::InAppNotificationsResult(InAppNotificationsError::unreachable()));
    const std::vector<std::string> lines = serviceNetworkLines(capture);
    // One failed attempt gives one line, although a fallback path is configured. The check is an
    // ASSERT because the lines below index the first element.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check. The wording after the dash is checked loosely, for one word.
    EXPECT_EQ(lines[0].rfind("notifications: unreachable \u2014 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
}

// Answers every request with one fixed HTTP/1.1 response and keeps the request heads it read.
class CannedHttpAnswer {
public:
    // Passing port 0 to listen lets several of these servers run side by side. The listen check is
    // an EXPECT because gtest's fatal assertions cannot be used in a constructor.
    CannedHttpAnswer(const QHostAddress& address, std::string response) : response_(std::move(response))
    {
        EXPECT_TRUE(server_.listen(address, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting sockets, so the loop takes
            // them until none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is also the context object, which ends this connection when the
                // socket is destroyed.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Each read is taken as one whole request, so the number of heads equals the
                    // number of requests as long as a request arrives in one piece.
                    heads.push_back(socket->readAll().toStdString());
                    socket->write(QByteArray::fromStdString(response_));
                    // Qt sends the bytes still waiting to be written before it closes, so the
                    // answer is not cut off.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // Gives scheme, address and port without a trailing slash, so a path can be appended directly.
    // It suits the IPv4 addresses used here; an IPv6 address would need brackets.
    std::string origin() const
    {
        return "http://" + server_.serverAddress().toString().toStdString() + ":"
               + std::to_string(server_.serverPort());
    }
    std::vector<std::string> heads;

private:
    QTcpServer server_;
    std::string response_;
};

TEST(HTTPInAppNotificationsService, ARedirectToAnotherOriginIsNotFollowedWithTheToken)
{
    // The list answered by a second loopback host, another origin than the first.
    CannedHttpAnswer elsewhere(QHostAddress("127.0.0.2"),
                               "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 21\r\n"
                               "Connection: close\r\n\r\n{\"notifications\": []}");
    // The second server has to exist first, because its port, picked at run time, goes into the
    // Location header.
    CannedHttpAnswer backend(QHostAddress::LocalHost, "HTTP/1.1 302 Found\r\nLocation: " + elsewhere.origin()
                                                          + "/list\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    QNetworkAccessManager session;
    // With no fallback path, the single request seen by the first server can only be the one for
    // the list.
    HTTPInAppNotificationsService service(backend.origin(), "/api/app/notifications", std::nullopt, session);

    EXPECT_EQ(quenda::test::runTask(service.fetchNotifications("secret-token")),
              quenda::InAppNotificationsResult(InAppNotificationsError::unreachable()));
    // The redirect is dropped altogether, not followed with the header removed: the second server
    // sees no request at all.
    EXPECT_TRUE(elsewhere.heads.empty());
    ASSERT_EQ(backend.heads.size(), 1u);
    // Proves that the token really was sent to the first server, so the empty list of heads above
    // means something.
    EXPECT_NE(backend.heads[0].find("Authorization: Bearer secret-token\r\n"), std::string::npos);

    // Without a token the platform's default redirects apply.
    EXPECT_EQ(quenda::test::runTask(service.fetchNotifications(std::nullopt)),
              quenda::InAppNotificationsResult(std::vector<quenda::InAppNotification>{}));
    // The first request to reach the second server is this one, made without a token and therefore
    // without the header.
    ASSERT_EQ(elsewhere.heads.size(), 1u);
    EXPECT_EQ(elsewhere.heads[0].find("Authorization"), std::string::npos);
}

// These texts also end up in the log: the store's line about a failed refresh finishes with the
// same description, status included.
TEST(HTTPInAppNotificationsService, ErrorsAreDescribedByCase)
{
    EXPECT_EQ(quenda::debugDescription(InAppNotificationsError::refused(404)), "refused(status: 404)");
    EXPECT_EQ(quenda::debugDescription(InAppNotificationsError::malformed()), "malformed");
    EXPECT_EQ(quenda::debugDescription(InAppNotificationsError::unreachable()), "unreachable");
}

} // namespace
