#pragma once

// A simulated Pro Tools in a child process of the benchmark, reached as the application reaches
// ptsim: its desktop over a socket (installed here as the accessibility backend by whoever uses
// it) and, when asked, its PTSL service on a free port. Also the sleeper that counts the time
// spent in the caller's own short waits.

#include "AcrossProcesses.h"
#include "BenchSupport.h"
#include "SelfChild.h"

#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace bench {

// In the child: Pro Tools with a new session `sessionName`, as `edit` leaves it, open and the
// Edit window's I/O view on, on a desktop served as ptsim serves its own (a client that connects
// joins the desktop in front); with `servePTSL`, its PTSL service on a free port. Tells the
// parent the socket's path, Pro Tools' pid and (with PTSL) the port, one per line, then answers
// its message-count questions until it closes its end.
inline int serveProToolsSession(int parent, const std::string& sessionName,
                                const std::function<void(ptsim::Session&)>& edit, bool servePTSL)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    char folderName[] = "/tmp/quenda-bench-protools-XXXXXX";
    if (::mkdtemp(folderName) == nullptr) {
        return 1;
    }
    {
        ptsim::ProTools proTools;
        ptsim::NewSession wanted;
        wanted.name = sessionName;
        wanted.location = folderName;
        proTools.createSession(wanted);
        proTools.editSession(edit);
        const int port = servePTSL ? proTools.server().start(0) : 0;
        auto desktop = std::make_shared<ptsim::SimulatedDesktop>();
        const auto selfPid = static_cast<sk::ProcessId>(::getpid());
        const auto input = std::make_shared<ptsim::ForwardedInput>();
        desktop->addApplication("com.avid.ProTools", "Pro Tools", input, selfPid);
        const auto ui = std::make_shared<ptsim::ProToolsInterface>(desktop->tree(), selfPid, proTools);
        input->target = ui;
        desktop->bringToFront(selfPid);
        ui->setViewSwitch({"View", "Edit Window Views", "I/O"}, true);
        {
            sk::DesktopServer::ClientCallbacks callbacks;
            callbacks.connected = [desktop](sk::ProcessId pid, const std::string& bundleIdentifier,
                                            const std::string& name) {
                if (!desktop->hasApplication(pid)) {
                    desktop->addApplication(bundleIdentifier, name, {}, pid);
                }
                desktop->bringToFront(pid);
            };
            callbacks.disconnected = [desktop, selfPid](sk::ProcessId pid) {
                if (pid != selfPid) {
                    desktop->removeApplication(pid);
                }
            };
            sk::DesktopServer server(desktop->tree(), desktop, desktop, std::move(callbacks), folderName);
            std::string line = server.socketPath().string() + "\n" + std::to_string(selfPid) + "\n";
            if (servePTSL) {
                line += std::to_string(port) + "\n";
            }
            if (::write(parent, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                return 1;
            }
            answerMessageCounts(parent, *desktop->tree());
        }
        ui->quit();
    }
    std::filesystem::remove_all(folderName);
    return 0;
}

// The child started through `variable` (its service registered with registerChildService) and
// the connection to its desktop, for the whole run.
struct ProToolsChild {
    ProToolsChild(const char* variable, bool withPTSL) : child(variable)
    {
        ensureApplication();
        const std::string path = child.readLine(std::chrono::seconds(60));
        proToolsPid = std::stoll(child.readLine());
        if (withPTSL) {
            ptslPort = std::stoi(child.readLine());
        }
        connection = sk::DesktopConnection::connect(path, "com.example.bench", "Bench");
        if (!connection) {
            throw std::runtime_error("no connection to the desktop server");
        }
    }
    ~ProToolsChild() { connection.reset(); }

    long long messages() const { return askMessageCount(child); }

    SelfChild child;
    std::shared_ptr<sk::DesktopConnection> connection;
    qint64 proToolsPid = 0;
    int ptslPort = 0;
};

// Real time, with the time spent in the caller's own short waits added up. Sleeps of a second or
// more are the budgets' timers, which run beside the work rather than in its way.
class PauseCountingSleeper final : public sk::Sleeper {
public:
    QCoro::Task<sk::SleepResult> sleep(std::chrono::nanoseconds duration, std::stop_token stop = {}) override
    {
        const auto started = std::chrono::steady_clock::now();
        const auto result = co_await sk::systemSleeper().sleep(duration, std::move(stop));
        count(duration, std::chrono::steady_clock::now() - started);
        co_return result;
    }
    QCoro::Task<sk::SleepResult> sleepUntil(sk::MonotonicInstant deadline, std::stop_token stop = {}) override
    {
        const auto duration = deadline - sk::systemClock().monotonicNow();
        const auto started = std::chrono::steady_clock::now();
        const auto result = co_await sk::systemSleeper().sleepUntil(deadline, std::move(stop));
        count(duration, std::chrono::steady_clock::now() - started);
        co_return result;
    }
    void pause(std::chrono::nanoseconds duration) override
    {
        const auto started = std::chrono::steady_clock::now();
        sk::systemSleeper().pause(duration);
        count(duration, std::chrono::steady_clock::now() - started);
    }

    std::chrono::nanoseconds paused() const
    {
        const std::lock_guard lock(mutex_);
        return paused_;
    }
    double pausedMs() const { return std::chrono::duration<double, std::milli>(paused()).count(); }
    void reset()
    {
        const std::lock_guard lock(mutex_);
        paused_ = {};
    }

private:
    void count(std::chrono::nanoseconds asked, std::chrono::nanoseconds spent)
    {
        if (asked < std::chrono::seconds(1)) {
            const std::lock_guard lock(mutex_);
            paused_ += spent;
        }
    }

    mutable std::mutex mutex_;
    std::chrono::nanoseconds paused_{};
};

} // namespace bench
