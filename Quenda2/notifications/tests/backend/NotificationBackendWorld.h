/*
 * Starts a backend process on a JSON file of notifications and gives tests the means to reach it
 * and to see what it was asked. The free functions build the JSON, and the world writes it to its
 * own temporary folder before the process starts. Services made by the world send their requests
 * through its network session, so they must not outlive it. The requests are read back from the
 * process's journal and cut down to the notification endpoints.
 */
#pragma once

// The backend stand-in serving a notifications file the test writes, and what the notification
// services asked of it.

#include <Quenda2/notifications/HTTPInAppNotificationsService.h>

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::notificationtest {

inline nlohmann::json servedStandard(std::int64_t id, const std::string& delivery = "bell",
                                     const std::string& title = "Notice")
{
    return {{"id", id}, {"delivery", delivery}, {"type", "standard"}, {"title", title}, {"body", "Body"}};
}

inline nlohmann::json servedList(const std::vector<nlohmann::json>& entries)
{
    // The inner pair starts with a string, so nlohmann::json reads the braces as an object with
    // one key. An empty vector gives {"notifications": []}.
    return {{"notifications", entries}};
}

// One request of backendsim's journal to the notification endpoints.
struct ServedRequest {
    std::string path;
    std::string query;
    std::optional<std::string> accept;
    std::optional<std::string> authorization; // "Bearer <redacted>" when one was sent
    // Stays 0 when the journal entry carries no status.
    int status = 0;
};

class NotificationBackendWorld {
public:
    // backendsim serving `listBody` from a file; `arguments` are added to its command line.
    explicit NotificationBackendWorld(const nlohmann::json& listBody,
                                      QStringList arguments = {"--notifications-anonymous"})
        : backend(withNotificationsFile(listBody, std::move(arguments)))
    {
    }

    // Without a base the service talks to this world's backend; a test can pass another address. A
    // fallbackPath of nullopt is handed on as it is, not replaced by the default.
    std::unique_ptr<HTTPInAppNotificationsService>
    service(std::optional<std::string> fallbackPath = std::string(HTTPInAppNotificationsService::latestPath),
            std::optional<std::string> base = std::nullopt,
            std::chrono::milliseconds timeout = HTTPInAppNotificationsService::defaultRequestTimeout)
    {
        return std::make_unique<HTTPInAppNotificationsService>(base.value_or(backend.baseUrl()),
                                                               std::string(HTTPInAppNotificationsService::listPath),
                                                               std::move(fallbackPath), session, timeout);
    }

    // The requests to the notification endpoints, oldest first.
    std::vector<ServedRequest> requests() const
    {
        std::vector<ServedRequest> served;
        // Each call fetches the journal anew, so a result held by a test does not grow with later
        // requests.
        const nlohmann::json journal = backend.admin("GET", "/requests");
        for (const nlohmann::json& entry : journal["requests"]) {
            const std::string path = entry.value("path", std::string());
            // A substring match: longer paths that contain this one, such as those below it, are
            // kept too.
            if (path.find("/api/app/notifications") == std::string::npos) {
                continue;
            }
            ServedRequest request{path, entry.value("query", std::string()), std::nullopt, std::nullopt,
                                  entry.value("status", 0)};
            // On a const json, operator[] needs the key to exist, so each kept entry must have
            // "headers"; value() above copes with a missing key.
            const nlohmann::json& headers = entry["headers"];
            // Key lookup is case-sensitive and relies on lower-case header names in the journal. A
            // header that was not sent stays nullopt, which differs from one sent empty.
            if (headers.contains("accept")) {
                request.accept = headers["accept"].get<std::string>();
            }
            if (headers.contains("authorization")) {
                request.authorization = headers["authorization"].get<std::string>();
            }
            served.push_back(std::move(request));
        }
        return served;
    }

    // An access token of a newly signed-up user (backendsim must run with --autoconfirm).
    std::string signedUpAccessToken(const std::string& email = "ada@example.com")
    {
        const backendsim::test::SimResponse answer = backend.request(
            "POST", "/auth/v1/signup", {{"apikey", backend.anonKey()}, {"Content-Type", "application/json"}},
            nlohmann::json{{"email", email}, {"password", "correct-horse-7"}}.dump());
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // failure the code goes on, and an answer without a token gives an empty string.
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json().value("access_token", std::string());
    }

    // Must stay declared before backend: the initializer of backend writes the notifications file
    // into this folder, and members are built in declaration order.
    QTemporaryDir folder;
    backendsim::test::BackendSimProcess backend;
    QNetworkAccessManager session;

private:
    QStringList withNotificationsFile(const nlohmann::json& listBody, QStringList arguments)
    {
        const std::string file = folder.filePath("notifications.json").toStdString();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the process is started with its path.
        std::ofstream(file) << listBody.dump(2);
        arguments << "--notifications" << QString::fromStdString(file);
        return arguments;
    }
};

} // namespace quenda::notificationtest
