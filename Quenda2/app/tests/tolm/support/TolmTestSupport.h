#pragma once

// What the fixture harness's tests share: a private runtime folder, requests over the socket
// with the main thread's event loop running (the host answers on it), and the test host process.

#include <app/tolm/TolmHost.h>
#include <app/tolm/internal/TolmHostState.h>

#include <TestSupport/Fixtures.h>

#include <QByteArray>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace quenda::app::tolm::test {

namespace fs = std::filesystem;
using nlohmann::json;

// A fresh folder (0700) that stands as $XDG_RUNTIME_DIR while the object lives.
class TolmRuntimeFolder {
public:
    TolmRuntimeFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tolm-run.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root = pattern;
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
            saved = previous;
        }
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
    ~TolmRuntimeFolder()
    {
        if (saved) {
            ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    TolmRuntimeFolder(const TolmRuntimeFolder&) = delete;
    TolmRuntimeFolder& operator=(const TolmRuntimeFolder&) = delete;

    const fs::path& path() const { return root; }
    // A socket path in the private folder "tolm" of the runtime folder (made by the host).
    std::string socketPath(const std::string& name = "tolm.sock") const { return (root / "tolm" / name).string(); }

private:
    fs::path root;
    std::optional<std::string> saved;
};

// Sends `request` on a new connection to `path` and returns everything received until the host
// hung up; the main thread's event loop runs meanwhile. A watchdog turns a hang into a failure.
inline QByteArray tolmExchange(const std::string& path, const QByteArray& request)
{
    QLocalSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, [&] {
        received += socket.readAll();
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError error) {
        if (error != QLocalSocket::PeerClosedError) {
            loop.quit();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    watchdog.start(std::chrono::seconds(20));
    socket.connectToServer(QString::fromStdString(path));
    loop.exec();
    return received;
}

// The reply to one request object, sent as one line.
inline json tolmAskOverSocket(const std::string& path, const json& request)
{
    const auto reply = tolmExchange(path, QByteArray::fromStdString(request.dump() + "\n"));
    if (!reply.endsWith('\n')) {
        throw std::runtime_error("no reply line: " + reply.toStdString());
    }
    return json::parse(reply.toStdString());
}

// The reply object that handleRequest gives for the bytes.
inline json tolmAsk(const std::string& bytes)
{
    return json::parse(TolmHost::handleRequest(QByteArray::fromStdString(bytes)).toStdString());
}

// A "render" request; sizes and appearances given as JSON text.
inline json tolmRenderRequest(const std::string& fixture, const std::string& sizes, const std::string& appearances,
                              const std::string& out)
{
    json request = json::object();
    request["op"] = "render";
    request["fixture"] = fixture;
    request["sizes"] = json::parse(sizes);
    request["appearances"] = json::parse(appearances);
    request["out"] = out;
    return request;
}

inline fs::path tolmBuilt(const char* relative)
{
    return quenda::test::besideExecutable(relative);
}

// The test host (tests/tolm/host) as a process of its own; it prints "ready" once it listens.
class TolmHostProcess {
public:
    explicit TolmHostProcess(const QStringList& arguments,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(tolmBuilt(TOLM_TEST_HOST_RELATIVE).string()), arguments);
    }
    ~TolmHostProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits for the "ready" line; false when the process ended first.
    bool waitUntilReady()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000)) {
                return false;
            }
        }
        return process.readLine().trimmed() == "ready";
    }
    bool waitUntilFinished() { return process.state() == QProcess::NotRunning || process.waitForFinished(20000); }

    QProcess process;
};

} // namespace quenda::app::tolm::test
