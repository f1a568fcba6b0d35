// ptsim: the simulated Pro Tools as a process, serving PTSL until SIGINT or SIGTERM, then saving
// its open session as a person quitting Pro Tools answers "Save".

#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/host/HostPersonality.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/simulator/RealTimeScheduler.h>
#include <ProToolsSimulator/terminal/TerminalCommands.h>
#include <ProToolsSimulator/terminal/TerminalReader.h>
#include <ProToolsSimulator/ui/MenuLanguage.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/defaults/DefaultsTool.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/workspace/Workspace.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int defaultPort = 31416;

void printUsage(std::ostream& out)
{
    out << "Usage: ptsim [options]\n"
           "Simulated Avid Pro Tools: serves PTSL (gRPC, plaintext HTTP/2) on 127.0.0.1.\n"
           "\n"
           "Options:\n"
           "  --port N          listen on port N (default "
        << defaultPort
        << "; 0 picks a free port)\n"
           "  --host VERSION    answer as this Pro Tools release: 2024.10.0 (older words and\n"
           "                    commands), 2025.6.0 or 2025.10.0 (default)\n"
           "  --demo            open a small demo session (tracks, clips and generated audio)\n"
           "  --sessions DIR    where the demo session and the session templates live\n"
           "                    (default with --demo: a new folder under the temporary folder)\n"
           "  --companion       put Avid Link (com.avid.link) on the desktop beside Pro Tools\n"
           "  --bystander       put a bystander application on the desktop, whose window\n"
           "                    counts every key and click that reaches it\n"
           "  --language CODE   show the menu bar in this language, en or fr (default en), and\n"
           "                    keep it as Pro Tools' preferred language in its preferences\n"
           "  --verbose         print each call received to standard error\n"
           "  --help            show this help and exit\n"
           "\n"
           "While it runs, lines on standard input stand for clicks in its windows:\n"
           "  select NAME, NAME...   select those tracks; \"select\" alone deselects all\n"
           "  outputs                tell each track's output, as the Edit window's I/O view shows it\n"
           "  save                   save the open session (File > Save)\n"
           "and, for tests that act while Pro Tools works on a call:\n"
           "  hold COMMAND           calls of that PTSL command (as Import) wait from now on\n"
           "  held                   wait until a call waits, and tell how many do\n"
           "  release                answer the waiting calls, and hold no more\n"
           "\n"
           "Stopped with SIGINT or SIGTERM, it saves the open session first, as a person quitting\n"
           "Pro Tools answers \"Save\"; not when it quits on its own (a simulated crash).\n";
}

std::optional<int> parseNumber(std::string_view text, int low, int high)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<ptsim::HostVersion> parseVersion(std::string_view text)
{
    ptsim::HostVersion version{0, 0, 0};
    int* parts[] = {&version.version, &version.minor, &version.revision};
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = text.find('.');
        const std::string_view piece = i < 2 ? text.substr(0, dot) : text;
        if (i < 2 && dot == std::string_view::npos) {
            return std::nullopt;
        }
        const auto number = parseNumber(piece, 0, 9999);
        if (!number) {
            return std::nullopt;
        }
        *parts[i] = *number;
        text = i < 2 ? text.substr(dot + 1) : text;
    }
    return version;
}

int usageError(const std::string& message)
{
    std::cerr << "ptsim: " << message << "\n";
    printUsage(std::cerr);
    return 2;
}

std::filesystem::path temporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a folder under " + std::filesystem::temp_directory_path().string());
    }
    return pattern;
}

struct Options {
    int port = defaultPort;
    bool verbose = false;
    bool demo = false;
    bool companion = false;
    bool bystander = false;
    std::optional<std::filesystem::path> sessions;
    ptsim::HostVersion host{2025, 10, 0};
    // Only a language asked for is written to Pro Tools' preferences.
    std::optional<ptsim::MenuLanguage> language;
};

// Pro Tools' preferred languages, as the system keeps them in its preferences domain.
void storePreferredLanguage(ptsim::MenuLanguage language)
{
    const std::filesystem::path folder = sk::DefaultsTool::preferencesFolder();
    std::filesystem::create_directories(folder);
    const auto preferences = sk::UserDefaults::open("com.avid.ProTools", QString::fromStdString(folder.string()));
    preferences->setStringArray("AppleLanguages", {ptsim::preferredLanguageCode(language)});
}

// A folder ptsim made for itself (the published bundle, the demo's sessions without --sessions),
// removed with everything in it when ptsim stops.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Returns an exit code when the program must stop (help, usage error).
std::optional<int> parseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
            if (arg == name) {
                if (i + 1 >= argc) {
                    return std::nullopt;
                }
                return std::string_view(argv[++i]);
            }
            return arg.substr(name.size() + 1);
        };
        const auto is = [&](std::string_view name) {
            return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
        };
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            return 0;
        }
        if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--companion") {
            options.companion = true;
        } else if (arg == "--bystander") {
            options.bystander = true;
        } else if (is("--port")) {
            const auto text = value("--port");
            if (!text) {
                return usageError("--port needs a port number");
            }
            const auto port = parseNumber(*text, 0, 65535);
            if (!port) {
                return usageError("not a port number: " + std::string(*text));
            }
            options.port = *port;
        } else if (is("--host")) {
            const auto text = value("--host");
            const auto version = text ? parseVersion(*text) : std::nullopt;
            if (!version) {
                return usageError("--host needs a version such as 2025.6.0");
            }
            options.host = *version;
        } else if (is("--sessions")) {
            const auto text = value("--sessions");
            if (!text || text->empty()) {
                return usageError("--sessions needs a folder");
            }
            options.sessions = std::filesystem::absolute(std::filesystem::path(*text));
        } else if (is("--language")) {
            const auto text = value("--language");
            const auto language = text ? ptsim::menuLanguageNamed(*text) : std::nullopt;
            if (!language) {
                return usageError("--language needs en or fr");
            }
            options.language = *language;
        } else {
            return usageError("unknown option: " + std::string(arg));
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // Its own identity, not the application's: its log reads PTSIM_LOG_LEVEL and PTSIM_LOG_STDERR.
    sk::AppIdentity::install({"Velto!", "ptsim", "ptsim", "PTSIM", ""});

    Options options;
    if (const auto exitCode = parseArguments(argc, argv, options)) {
        return *exitCode;
    }

    // Blocked before gRPC starts its threads, so they inherit the mask and only sigwait sees
    // the signals: the stop then runs on this thread, outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::optional<std::filesystem::path> demoSession;
    // The demo's sessions folder when ptsim made it; one given with --sessions is the user's and stays.
    // Made before Pro Tools, so that it goes after Pro Tools has let go of the session.
    std::optional<TemporaryFolder> sessionsFolder;
    try {
        if (options.demo && !options.sessions) {
            sessionsFolder.emplace(temporaryFolder("ptsim-sessions"));
            options.sessions = sessionsFolder->path();
        }
        if (options.demo) {
            demoSession = ptsim::writeDemoSession(*options.sessions);
        }
    } catch (const std::exception& error) {
        std::cerr << "ptsim: error: cannot write the demo session: " << error.what() << "\n";
        return 1;
    }

    // Set when Pro Tools quits on its own: a crash saves nothing.
    std::atomic<bool> quitOnItsOwn{false};
    ptsim::ProToolsOptions proToolsOptions;
    proToolsOptions.host = options.host;
    if (options.sessions) {
        proToolsOptions.templatesFolder = ptsim::templatesFolderIn(*options.sessions);
    }
    ptsim::ProTools proTools(proToolsOptions);
    // Its renders take their time for real; quitting on its own (a crash mid-bounce) stops the
    // process as SIGTERM does.
    ptsim::RealTimeScheduler timedWork;
    proTools.setScheduler([&timedWork](std::chrono::nanoseconds delay, std::function<void()> work) {
        timedWork.schedule(delay, std::move(work));
    });
    proTools.setQuitHandler([&quitOnItsOwn] {
        quitOnItsOwn = true;
        ::kill(::getpid(), SIGTERM);
    });
    if (options.verbose) {
        proTools.server().setCallObserver([](const ptsim::CallRecord& call) {
            std::fprintf(stderr, "ptsim: call %zu %s command %d task \"%s\" body %s\n", call.index,
                         call.kind == ptsim::CallKind::unary ? "unary" : "streaming", call.command(),
                         call.header.taskId.c_str(), call.rawBody.empty() ? "(none)" : call.rawBody.c_str());
        });
    }
    if (demoSession) {
        try {
            proTools.openSession(*demoSession);
        } catch (const std::exception& error) {
            std::cerr << "ptsim: error: cannot open the demo session: " << error.what() << "\n";
            return 1;
        }
    }
    int port = 0;
    try {
        port = proTools.server().start(options.port);
    } catch (const ptsim::PTSLServerError& error) {
        std::cerr << "ptsim: error: " << error.what() << "\n";
        return 1;
    }
    std::cout << "ptsim: Pro Tools simulator (PTSL) listening on 127.0.0.1:" << port << std::endl;
    std::cout << "ptsim: answering as Pro Tools " << ptsim::versionText(options.host) << std::endl;
    if (demoSession) {
        std::cout << "ptsim: demo session open: " << demoSession->string() << std::endl;
    }

    // The desktop Pro Tools' windows live on, served to the other processes of this user. A
    // client that connects is an application that has just started: it joins the desktop in front.
    ptsim::SimulatedDesktop desktop;
    const auto selfPid = static_cast<sk::ProcessId>(::getpid());
    const auto input = std::make_shared<ptsim::ForwardedInput>();
    desktop.addApplication("com.avid.ProTools", "Pro Tools", input, selfPid);
    const auto interface = std::make_shared<ptsim::ProToolsInterface>(desktop.tree(), selfPid, proTools);
    input->target = interface;
    desktop.bringToFront(selfPid);
    // Its language shows in its menu bar, its preferences and the localizations of its bundle.
    std::optional<TemporaryFolder> bundleFolder;
    std::filesystem::path bundle;
    try {
        if (options.language) {
            ptsim::showMenuBarIn(*interface, *options.language);
            storePreferredLanguage(*options.language);
        }
        bundleFolder.emplace(temporaryFolder("ptsim-bundle"));
        bundle = ptsim::writeProToolsBundle(bundleFolder->path());
    } catch (const std::exception& error) {
        std::cerr << "ptsim: error: cannot set up Pro Tools' language: " << error.what() << "\n";
        return 1;
    }
    std::optional<sk::ProcessId> companion;
    if (options.companion) {
        companion = desktop.addApplication("com.avid.link", "Avid Link");
    }
    std::optional<sk::ProcessId> bystander;
    if (options.bystander) {
        bystander = desktop.addBystander("org.ptsim.Bystander", "Bystander", {1320, 600}, {400, 300});
    }
    std::unique_ptr<sk::DesktopServer> desktopServer;
    try {
        // Non-owning: the desktop outlives the server, which stops serving first.
        const auto served = std::shared_ptr<ptsim::SimulatedDesktop>(&desktop, [](ptsim::SimulatedDesktop*) {});
        sk::DesktopServer::ClientCallbacks callbacks;
        callbacks.connected = [&desktop](sk::ProcessId pid, const std::string& bundleIdentifier,
                                         const std::string& name) {
            if (!desktop.hasApplication(pid)) {
                desktop.addApplication(bundleIdentifier, name, {}, pid);
            }
            desktop.bringToFront(pid);
        };
        callbacks.disconnected = [&desktop, selfPid](sk::ProcessId pid) {
            if (pid != selfPid) {
                desktop.removeApplication(pid);
            }
        };
        desktopServer = std::make_unique<sk::DesktopServer>(desktop.tree(), served, served, std::move(callbacks));
    } catch (const std::exception& error) {
        std::cerr << "ptsim: error: cannot serve the desktop: " << error.what() << "\n";
        return 1;
    }
    const std::string socket = desktopServer->socketPath().string();

    // Listed as running applications for the other processes while it serves: Pro Tools, and the
    // other applications of its desktop, which live as long as this process.
    const sk::ApplicationRegistrationFile registration("com.avid.ProTools", ptsim::versionText(options.host), {},
                                                       {.desktopSocket = socket, .bundleURL = bundle});
    std::optional<sk::ApplicationRegistrationFile> companionRegistration;
    if (companion) {
        companionRegistration.emplace("com.avid.link", "1.0", std::filesystem::path{},
                                      sk::RegistrationDetails{*companion, selfPid, socket});
    }
    std::optional<sk::ApplicationRegistrationFile> bystanderRegistration;
    if (bystander) {
        bystanderRegistration.emplace("org.ptsim.Bystander", "1.0", std::filesystem::path{},
                                      sk::RegistrationDetails{*bystander, selfPid, socket});
    }
    // Said once the registrations are in place: a client that reads it finds the desktop listed.
    std::cout << "ptsim: desktop served on " << socket << std::endl;
    // Lines typed at its terminal stand for clicks in its windows ("select Kick, Snare").
    std::optional<ptsim::TerminalReader> terminal;
    terminal.emplace(proTools);

    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "ptsim: " << (received == SIGINT ? "SIGINT" : "SIGTERM") << " received, stopping" << std::endl;
    terminal.reset();
    timedWork.stop();
    desktopServer.reset();
    proTools.server().stop();
    // Once no command can change it any more: the file holds the session as the last one left it.
    if (quitOnItsOwn) {
        std::cout << "ptsim: Pro Tools quit on its own; the open session is not saved" << std::endl;
        return 0;
    }
    const ptsim::SaveAnswer saved = ptsim::saveOpenSession(proTools);
    (saved.failed ? std::cerr : std::cout) << saved.line << std::endl;
    return saved.failed ? 1 : 0;
}
