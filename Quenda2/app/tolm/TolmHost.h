#pragma once

// The developer fixture harness: a process started with "--tolm-socket <path>" serves renders of
// the registered fixtures to PNG files, one newline-ended JSON request per connection on a
// Unix-domain socket (ops "ping", "list", "load", "render", "quit").
//
// Only development builds carry it (QUENDA_FIXTURE_HARNESS), and it serves only its own user:
// the socket must lie in a private folder (0700, ours) of the runtime folder ($XDG_RUNTIME_DIR),
// peers of another user are hung up on, and "load" opens only libraries inside the fixtures
// folder given with "--tolm-fixtures <folder>" that no one else may write.

#include <app/tolm/TolmHostError.h>
#include <app/tolm/TolmRegistry.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

class QQmlEngine;
class QQuickWindow;

namespace quenda::app::tolm::TolmHost {

using RegistrationCallback = std::function<void(TolmRegistry&)>;

// Returns at once unless the arguments hold "--tolm-socket" followed by a path; then the process
// becomes the harness and never returns (exit status 0 after "quit", 1 when it cannot listen).
// Call on the main thread before the application starts; a QGuiApplication is made from the
// arguments when none exists. The callback registers the fixtures (and may set up `engine()`).
void runIfRequested(int& argc, char** argv, const RegistrationCallback& registration);
void runIfRequested(const QStringList& arguments, const RegistrationCallback& registration);

// Binds and listens on `path` and starts the accept thread; throws TolmHostError.
void listen(const std::string& path);
// Reads one request from a connected socket, answers it and closes the socket.
void serveConnection(int socket);
// The reply (without its newline) to the received request bytes; on the main thread.
QByteArray handleRequest(const QByteArray& bytes);
nlohmann::json dispatch(const nlohmann::json& request);
void loadPatch(const std::string& path);
// The render entries of a "render" request, in rendering order.
nlohmann::json renderFixtures(const nlohmann::json& request);
// Renders one view at width × height points into a PNG at `path`; returns the scale used. The
// window is the frame: a view without a size of its own fills it, one with a size (set or implicit)
// keeps it and is centred, as a fixed-size view is in the platform's frame.
int renderFixture(TolmView view, long long width, long long height, bool dark, const std::string& path);
// The image of the render window, or a null image: on Linux the window renders itself into an
// image (QQuickWindow::grabWindow) where the platform asked its window server for one.
QImage windowImage(QQuickWindow& window);

// The folder "load" may open libraries from; none refuses every "load".
void setFixturesFolder(std::optional<std::filesystem::path> folder);
// The window background behind the fixture in each appearance; by default the platform's own
// (dark #323232, light #ECECEC). An application passes its theme's.
void setWindowBackgrounds(const QColor& dark, const QColor& light);
// The QML engine the fixtures are built in (made on first use, on the main thread).
QQmlEngine& engine();

// Whether the peer at the other end of a connected socket may be served: the same user only.
bool peerMaySpeak(int socket);
bool peerAllowed(std::optional<uid_t> peerUid, uid_t ownUid);

} // namespace quenda::app::tolm::TolmHost
