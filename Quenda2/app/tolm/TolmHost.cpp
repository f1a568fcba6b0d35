/*
 * Turns the process into a render server that answers JSON requests on a Unix-domain socket.
 * Start-up makes the application object, lets the caller register fixtures, opens the socket and
 * then runs the event loop. A detached thread accepts and reads the connections one after another,
 * while the requests themselves run on the main thread, where the registry and the QML engine
 * live. Operations report failure by throwing, and the dispatcher turns that into an error reply.
 * A quit request only sets a flag in the shared state, which the connection thread acts on after
 * the reply is written.
 */
#include <app/tolm/TolmHost.h>

#include <app/tolm/internal/TolmAccess.h>
#include <app/tolm/internal/TolmHostState.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <limits>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quenda::app::tolm {

namespace internal {

TolmHostState& hostState()
{
    static TolmHostState* const state = new TolmHostState; // shared with the accept thread until exit
    return *state;
}

} // namespace internal

namespace TolmHost {

namespace {

using internal::hostState;
using nlohmann::json;

constexpr std::size_t tolmMaximumSocketPathBytes = 103; // the platform's address holds 104 with the zero
constexpr std::size_t tolmReadChunkBytes = 65536;

[[noreturn]] void tolmExitProcess(int status)
{
    // No destructors: the accept thread may still be blocked on the socket, and the QML engine and
    // the application object are process-long.
    std::fflush(nullptr);
    // _Exit skips exit handlers and static destructors and need not flush streams, so buffered
    // output depends on the fflush above.
    std::_Exit(status);
}

// Runs `work` on the main thread and waits for it; directly when already there.
template <class Work> void tolmOnMainThread(Work&& work)
{
    auto* application = QCoreApplication::instance();
    // A blocking queued call to the thread that makes it would wait for itself forever, so work
    // already on the main thread runs directly.
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // The caller sleeps until the main thread's event loop has run the work. That is why `work`
    // may capture the caller's locals by reference.
    QMetaObject::invokeMethod(application, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

void tolmWriteAll(int socket, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        // A send may take only part of the bytes, so the loop moves on by what was accepted.
        // MSG_NOSIGNAL makes a vanished client an error return here; otherwise SIGPIPE could end
        // the process.
        const auto sent = ::send(socket, next, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return; // the client went away; nothing to tell it
        }
        next += sent;
        left -= static_cast<std::size_t>(sent);
    }
}

[[noreturn]] void tolmAcceptLoop(int listening)
{
    while (true) {
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        // The pause keeps a lasting failure, such as having no free descriptors, from spinning the
        // processor.
        if (connection < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // Served on this same thread, so the next client waits until this one is finished and two
        // requests never overlap.
        serveConnection(connection);
    }
}

std::optional<long long> tolmWholeNumber(const json& value)
{
    if (value.is_number_integer()) {
        // Unsigned values count as integers too. One above 9223372036854775807 does not fit a long
        // long and would come out negative, so it is refused.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > std::numeric_limits<long long>::max()) {
            return std::nullopt;
        }
        return value.get<long long>();
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Accepts 800.0 as 800 and refuses 800.5. The bound lies below 2^63 (about 9.22e18), which
        // keeps the cast defined; it also stops infinity, while NaN already fails the equality.
        if (std::trunc(number) == number && std::abs(number) < 9.0e18) {
            return static_cast<long long>(number);
        }
    }
    return std::nullopt;
}

struct TolmRenderSize {
    long long width = 0;
    long long height = 0;
};

// "sizes" as a list of [width, height] entries of whole numbers; an entry of fewer than two
// numbers is refused with the rest (further numbers are ignored).
std::optional<std::vector<TolmRenderSize>> tolmSizes(const json& request)
{
    const auto found = request.find("sizes");
    if (found == request.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<TolmRenderSize> sizes;
    for (const auto& entry : *found) {
        if (!entry.is_array() || entry.size() < 2) {
            return std::nullopt;
        }
        std::vector<long long> numbers;
        // Every number is checked, even those not used: [800, 600, 2] gives 800 × 600, but [800,
        // 600, 2.5] refuses the whole list.
        for (const auto& number : entry) {
            const auto whole = tolmWholeNumber(number);
            if (!whole) {
                return std::nullopt;
            }
            numbers.push_back(*whole);
        }
        sizes.push_back({numbers[0], numbers[1]});
    }
    // An empty list is valid and leads to an empty list of renders. Zero and negative sizes pass
    // here too; renderFixture refuses them.
    return sizes;
}

// Any string is accepted as an appearance: "dark" selects the dark background and every other name
// the light one.
std::optional<std::vector<std::string>> tolmAppearances(const json& request)
{
    const auto found = request.find("appearances");
    if (found == request.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> appearances;
    for (const auto& entry : *found) {
        if (!entry.is_string()) {
            return std::nullopt;
        }
        appearances.push_back(entry.get<std::string>());
    }
    return appearances;
}

std::string tolmJoined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const auto& name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

} // namespace

void runIfRequested(int& argc, char** argv, const RegistrationCallback& registration)
{
    // Copied before the application object exists, because its constructor removes the options it
    // recognises from argc and argv.
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    // Tested here as well as in the overload below, so that a run without the option returns
    // before an application object is made.
    const auto found = arguments.indexOf(QStringLiteral("--tolm-socket"));
    if (found < 0 || found + 1 >= arguments.size()) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        new QGuiApplication(argc, argv); // the harness's for the rest of the process
    }
    runIfRequested(arguments, registration);
}

void runIfRequested(const QStringList& arguments, const RegistrationCallback& registration)
{
    const auto found = arguments.indexOf(QStringLiteral("--tolm-socket"));
    if (found < 0 || found + 1 >= arguments.size()) {
        return;
    }
    const std::string path = arguments.at(found + 1).toStdString();
    if (QCoreApplication::instance() == nullptr) {
        // QGuiApplication refers to argc and argv for as long as it lives, so these have to be
        // static rather than locals.
        static std::string program = arguments.value(0, QStringLiteral("tolm")).toStdString();
        static char* programArguments[] = {program.data(), nullptr};
        static int programArgumentCount = 1;
        new QGuiApplication(programArgumentCount, programArguments);
    }
    const auto fixtures = arguments.indexOf(QStringLiteral("--tolm-fixtures"));
    if (fixtures >= 0 && fixtures + 1 < arguments.size()) {
        setFixturesFolder(std::filesystem::path(arguments.at(fixtures + 1).toStdString()));
    }

    // Runs before the socket opens, so the first client already finds the fixtures. Calls the
    // callback queues on the application wait for exec below, and so happen only if listening
    // succeeded.
    registration(TolmRegistry::shared());

    // The harness shows nothing to the user: its render windows come and go, and only "quit" (or a
    // signal) ends it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    try {
        // Clients can connect from here on, but their requests wait until exec runs the event
        // loop.
        listen(path);
    } catch (const std::exception& error) {
        const std::string line = std::string("tolm host: ") + error.what() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        tolmExitProcess(1);
    }
    QCoreApplication::exec();
    tolmExitProcess(0);
}

void listen(const std::string& path)
{
    access::checkSocketPath(path);
    // bind fails on a path that already exists, so a socket file left by an earlier run has to go
    // first.
    access::removeStaleSocket(path);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The limit keeps the memcpy below inside sun_path, with room for the closing zero that the
    // zero-initialised address supplies.
    if (path.size() > tolmMaximumSocketPathBytes) {
        if (listening >= 0) {
            ::close(listening);
        }
        throw TolmHostError("socket path too long: " + path);
    }
    bool listens = false;
    if (listening >= 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        // Counts the bytes before sun_path, the path and its zero: with an offset of 2, a path of
        // 20 bytes gives 23.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        listens =
            ::bind(listening, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(listening, 8) == 0;
    }
    if (!listens) {
        // Read before the close below, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        if (listening >= 0) {
            ::close(listening);
        }
        throw TolmHostError("cannot listen on " + path + ": " + reason);
    }
    // The thread takes the descriptor by value and uses it until the process ends, so nothing here
    // closes it after success.
    std::thread([listening] { tolmAcceptLoop(listening); }).detach();
}

void serveConnection(int socket)
{
    // Decided before a single byte is read from the peer.
    if (!peerMaySpeak(socket)) {
        ::close(socket); // another user's process: hung up on without a word
        return;
    }
    QByteArray received;
    std::vector<char> buffer(tolmReadChunkBytes);
    // A request may arrive in several pieces. Whatever came in along with the newline stays in the
    // buffer and goes to the parser as well.
    while (!received.contains('\n')) {
        const auto count = ::read(socket, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the client finished sending before any newline; such an incomplete request
        // gets no reply.
        if (count <= 0) {
            ::close(socket);
            return;
        }
        received.append(buffer.data(), count);
    }
    QByteArray reply;
    // Only the handling runs on the main thread. Reading and writing stay on this one, so a slow
    // client does not hold up the event loop.
    tolmOnMainThread([&] { reply = handleRequest(received); });
    reply.append('\n');
    tolmWriteAll(socket, reply);
    ::close(socket);
    // "quit" ends the process only now, so that its reply is out first.
    if (internal::takeQuitRequest()) {
        // The queued exit makes exec return in runIfRequested, which then ends the process with
        // status 0.
        if (auto* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    }
}

QByteArray handleRequest(const QByteArray& bytes)
{
    // The final false makes the parser return a discarded value for malformed input instead of
    // throwing, and the next test catches it.
    const auto request = json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    json reply;
    if (request.is_discarded() || !request.is_object()) {
        reply = {{"ok", false}, {"error", "request is not a JSON object"}};
    } else {
        reply = dispatch(request);
    }
    // dump throws on text that is not valid UTF-8, which an error message quoting a file name can
    // contain. The fixed reply is still valid JSON.
    try {
        return QByteArray::fromStdString(reply.dump());
    } catch (const json::exception&) {
        return QByteArrayLiteral("{\"ok\":false}");
    }
}

json dispatch(const json& request)
{
    try {
        const auto op = request.find("op");
        if (op == request.end() || !op->is_string()) {
            throw TolmHostError("unknown op nil");
        }
        const auto name = op->get<std::string>();
        if (name == "ping") {
            return {{"ok", true}, {"pid", static_cast<long long>(::getpid())}};
        }
        if (name == "list") {
            return {{"ok", true}, {"fixtures", TolmRegistry::shared().names()}};
        }
        if (name == "load") {
            const auto path = request.find("path");
            if (path == request.end() || !path->is_string()) {
                throw TolmHostError("load needs a path");
            }
            loadPatch(path->get<std::string>());
            // The names are read after the patch has registered its fixtures, so the reply shows
            // the new set.
            return {{"ok", true}, {"fixtures", TolmRegistry::shared().names()}};
        }
        if (name == "render") {
            return {{"ok", true}, {"renders", renderFixtures(request)}};
        }
        if (name == "quit") {
            // Ending the loop here could cut off the reply; serveConnection takes the flag once
            // the reply has been sent.
            hostState().quitRequested = true;
            return {{"ok", true}};
        }
        throw TolmHostError("unknown op " + name);
    } catch (const std::exception& error) {
        // Errors from the file system and the JSON library end up here too, so their text reaches
        // the client as it is.
        return {{"ok", false}, {"error", error.what()}};
    } catch (...) {
        // A patch's builder may throw anything; a request never ends the process.
        return {{"ok", false}, {"error", "unknown error"}};
    }
}

void loadPatch(const std::string& path)
{
    const auto library = access::checkPatchPath(path, hostState().fixturesFolder);
    ::dlerror();
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later render.
    // RTLD_LOCAL keeps one patch's symbols out of the lookups of libraries loaded after it.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        throw TolmHostError(std::string("dlopen: ") + (reason != nullptr ? reason : "unknown error"));
    }
    // The library stays loaded for the life of the process, whatever happens next: its code may
    // already sit in the registry.
    void* symbol = ::dlsym(handle, "tolm_patch_entry");
    // Tested before the registry is emptied, so a library without the entry point leaves the
    // current fixtures in place.
    if (symbol == nullptr) {
        throw TolmHostError("patch has no tolm_patch_entry");
    }
    auto& registry = TolmRegistry::shared();
    // A patch replaces the whole set: afterwards only what it registers itself can be rendered.
    registry.removeAll();
    reinterpret_cast<TolmPatchEntry>(symbol)(&registry);
}

json renderFixtures(const json& request)
{
    const auto fixture = request.find("fixture");
    if (fixture == request.end() || !fixture->is_string()) {
        throw TolmHostError("render needs a fixture");
    }
    const auto name = fixture->get<std::string>();
    auto& registry = TolmRegistry::shared();
    // Points into the registry's map, so the registry must not change during the loops below.
    // Rendering runs a nested event loop, but the connection thread is still waiting for this
    // request and cannot deliver a "load" meanwhile.
    const TolmFactory* factory = registry.factory(name);
    if (factory == nullptr) {
        throw TolmHostError("no fixture named " + name + "; registered: " + tolmJoined(registry.names()));
    }
    const auto sizes = tolmSizes(request);
    const auto appearances = tolmAppearances(request);
    const auto out = request.find("out");
    // All arguments are checked before the output folder is created.
    if (!sizes || !appearances || out == request.end() || !out->is_string()) {
        throw TolmHostError("render needs sizes, appearances and out");
    }
    const auto folder = out->get<std::string>();
    std::filesystem::create_directories(folder);

    json renders = json::array();
    for (const auto& size : *sizes) {
        // Two sizes and two appearances give four images, size by size. If one fails, the
        // exception drops the entries gathered so far, but files already written stay on disk.
        for (const auto& appearance : *appearances) {
            const auto started = std::chrono::steady_clock::now();
            // With out "shots", 800 × 600 and "dark" give shots/800x600-dark.png. Repeating a size
            // and appearance overwrites the file and adds a second entry.
            const std::string path = folder + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "-"
                                     + appearance + ".png";
            // The view is built anew for each image because renderFixture takes ownership and
            // destroys it. Building counts towards the reported milliseconds.
            auto view = (*factory)(engine());
            const int scale = renderFixture(std::move(view), size.width, size.height, appearance == "dark", path);
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            renders.push_back({{"path", path},
                               {"width", size.width},
                               {"height", size.height},
                               {"appearance", appearance},
                               {"scale", scale},
                               {"ms", static_cast<long long>(elapsed.count())}});
        }
    }
    return renders;
}

void setFixturesFolder(std::optional<std::filesystem::path> folder)
{
    hostState().fixturesFolder = std::move(folder);
}

void setWindowBackgrounds(const QColor& dark, const QColor& light)
{
    // renderFixture reads these colours for each window, so a change applies from the next image
    // on.
    hostState().darkBackground = dark;
    hostState().lightBackground = light;
}

// The engine stays empty until the first call, so a process that builds no QML need not make one.
// The reference holds until the post routine resets the engine.
QQmlEngine& engine()
{
    auto& state = hostState();
    if (!state.engine) {
        state.engine = std::make_unique<QQmlEngine>();
        // The engine goes before the application does, with what it built and cached.
        qAddPostRoutine([] { hostState().engine.reset(); });
    }
    return *state.engine;
}

bool peerAllowed(std::optional<uid_t> peerUid, uid_t ownUid)
{
    // An unknown user is refused like a foreign one.
    return peerUid.has_value() && *peerUid == ownUid;
}

bool peerMaySpeak(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    std::optional<uid_t> peer;
    // If the query fails or returns another size, `peer` stays empty and the connection is
    // refused. The kernel recorded these credentials when the peer connected.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials) {
        peer = credentials.uid;
    }
    return peerAllowed(peer, ::geteuid());
}

} // namespace TolmHost

} // namespace quenda::app::tolm
