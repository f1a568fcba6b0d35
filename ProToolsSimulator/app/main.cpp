// ptsim: the simulated Pro Tools as a process, serving PTSL until SIGINT or SIGTERM.

#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <SystemKit/workspace/Workspace.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int defaultPort = 31416;

void printUsage(std::ostream& out)
{
    out << "Usage: ptsim [options]\n"
           "Simulated Avid Pro Tools: serves PTSL (gRPC, plaintext HTTP/2) on 127.0.0.1.\n"
           "\n"
           "Options:\n"
           "  --port N     listen on port N (default "
        << defaultPort
        << "; 0 picks a free port)\n"
           "  --verbose    print each call received to standard error\n"
           "  --help       show this help and exit\n";
}

std::optional<int> parsePort(std::string_view text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

int usageError(const std::string& message)
{
    std::cerr << "ptsim: " << message << "\n";
    printUsage(std::cerr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int port = defaultPort;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            return 0;
        }
        if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--port" || arg.starts_with("--port=")) {
            std::string_view value;
            if (arg == "--port") {
                if (i + 1 >= argc) {
                    return usageError("--port needs a port number");
                }
                value = argv[++i];
            } else {
                value = arg.substr(std::string_view("--port=").size());
            }
            const std::optional<int> parsed = parsePort(value);
            if (!parsed) {
                return usageError("not a port number: " + std::string(value));
            }
            port = *parsed;
        } else {
            return usageError("unknown option: " + std::string(arg));
        }
    }

    // Blocked before gRPC starts its threads, so they inherit the mask and only sigwait sees
    // the signals: the stop then runs on this thread, outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ptsim::PTSLServer server;
    if (verbose) {
        server.setCallObserver([](const ptsim::CallRecord& call) {
            std::fprintf(stderr, "ptsim: call %zu %s command %d task \"%s\" body %s\n", call.index,
                         call.kind == ptsim::CallKind::unary ? "unary" : "streaming", call.command(),
                         call.header.taskId.c_str(), call.rawBody.empty() ? "(none)" : call.rawBody.c_str());
        });
    }
    try {
        port = server.start(port);
    } catch (const ptsim::PTSLServerError& error) {
        std::cerr << "ptsim: error: " << error.what() << "\n";
        return 1;
    }
    std::cout << "ptsim: Pro Tools simulator (PTSL) listening on 127.0.0.1:" << port << std::endl;

    // Listed as a running Pro Tools for the other processes while it serves.
    const ptsim::HostVersion& host = server.host();
    const sk::ApplicationRegistrationFile registration(
        "com.avid.ProTools",
        std::to_string(host.version) + "." + std::to_string(host.minor) + "." + std::to_string(host.revision));

    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "ptsim: " << (received == SIGINT ? "SIGINT" : "SIGTERM") << " received, stopping" << std::endl;
    server.stop();
    return 0;
}
