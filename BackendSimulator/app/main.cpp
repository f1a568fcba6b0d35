// backendsim: the local stand-in for the hosted backend, serving until SIGINT or SIGTERM.

#include <BackendSimulator/server/BackendSimulator.h>

#include <SystemKit/time/Clock.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <variant>
#include <vector>

int main(int argc, char** argv)
{
    // Skips argv[0], so parseOptions sees just the options.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = backendsim::parseOptions(arguments);
    // Parsing ends in settings or in a text with an exit code: code 0 prints to stdout, any other
    // code to stderr, and nothing has been started yet.
    if (const auto* exit = std::get_if<backendsim::OptionsExit>(&parsed)) {
        (exit->code == 0 ? std::cout : std::cerr) << exit->text;
        return exit->code;
    }
    const backendsim::Settings& settings = std::get<backendsim::Settings>(parsed);

    // The stop signals arrive as readable data on the event loop, never in a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before Qt or the simulator can create threads, because new threads inherit this
    // mask. An unblocked SIGINT would end the process by its default action instead of waiting in
    // the descriptor.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopSignalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    // Qt sees the program name alone, so it does not interpret the simulator's options.
    // QCoreApplication keeps a reference to this variable, which must outlive app.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    const auto log = [](const std::string& line) { std::cerr << "backendsim: " << line << std::endl; };

    std::unique_ptr<backendsim::BackendSimulator> simulator;
    try {
        simulator = std::make_unique<backendsim::BackendSimulator>(settings, sk::systemClock(), log);
        simulator->start();
    } catch (const std::exception& error) {
        std::cerr << "backendsim: error: " << error.what() << std::endl;
        return 1;
    }

    QSocketNotifier stop(stopSignalFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [&] {
        signalfd_siginfo info{};
        // Reading takes the signal off the descriptor; left unread, it would keep the notifier
        // firing.
        if (::read(stopSignalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            log(info.ssi_signo == SIGINT ? "SIGINT received, stopping" : "SIGTERM received, stopping");
        }
        app.quit();
    });

    // Printed once start() has returned, and flushed by endl, so a parent process reading the pipe
    // can wait for this line.
    std::cout << "listening on " << simulator->baseUrl() << std::endl;
    std::cout << "admin on http://127.0.0.1:" << simulator->adminPort() << std::endl;
    // The anonymous key is public by design: clients ship it.
    std::cout << "anon key " << simulator->secrets().anonKey << std::endl;
    std::cout << "outbox " << simulator->outboxFolder().string() << std::endl;
    if (!settings.adminKey) {
        log("the admin key is in " + (settings.dataFolder / "secrets.json").string());
    }
    const int code = app.exec();
    // Destroyed while app still exists and before the signal descriptor closes.
    simulator.reset();
    ::close(stopSignalFd);
    return code;
}
