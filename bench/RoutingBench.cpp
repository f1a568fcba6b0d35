// Route discovery across processes, beside the bare round trip of the same run (a ping on the same
// socket): discoverAllRoutes over a session of 256 outputs and 256 buses, and trackIO over 512
// tracks. A child process runs a simulated Pro Tools (its state model and its interface on a
// simulated desktop) and serves that desktop on a socket; this process reaches it through a
// DesktopConnection installed as its accessibility backend, event sink and desktop, as the
// application reaches ptsim.
//
// Counters: `messages` (what one call sends, counted by the serving tree), `floorNs` (one ping),
// `ratio` = time / (messages × floor), the rows or tracks read, and `pausedMs`, the time one call
// spends in its own fixed waits (sleeps shorter than a second; the budgets' timers run beside the
// work and are left out), with `activeRatio` = (time − pausedMs) / (messages × floor).
// discoverAllRoutes waits by design: 100 ms for each tab's row count to settle (two reads at
// least), 150 ms before it looks whether the window went after its close, and a 600 ms pause once
// this application is brought back, so its `ratio` cannot reach the 1.3 target; `activeRatio` is
// the figure to hold to it. `readMs` is the reading of the window itself (from the reading's first
// log line to its catalogue line) and `tabsMs` the two tabs' own timings; the catalogue should be
// read in under a second. Nearly all the catalogue's messages go from its reader thread, not the
// main one, and a round trip from a thread other than the main one costs more on this machine:
// `floorOffMainNs` is the same ping from such a thread, and `activeRatioOffMain` the active time
// against that floor.
//   build/bench/quenda_bench --benchmark_filter=Routing --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include "AcrossProcesses.h"
#include "BenchSupport.h"
#include "ProToolsChild.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int pathCount = 256;  // outputs, and as many buses
constexpr int folderCount = 32; // routing folders of 16 tracks each (the folder and 15 members)
constexpr int trackCount = 512;
constexpr const char* serverVariable = "QUENDA_BENCH_ROUTING_SERVER_FD";

std::string pairName(const std::string& prefix, int index)
{
    return prefix + " " + std::to_string(2 * index + 1) + "-" + std::to_string(2 * index + 2);
}

// 256 stereo outputs on the interface's channels; 256 buses, every other one mapped to an output.
ptsim::IOSetup routingIO()
{
    ptsim::IOSetup io;
    for (int i = 0; i < pathCount; ++i) {
        io.outputs.push_back({pairName("Out", i), true, "Stereo", pairName("A", i)});
        io.buses.push_back({pairName("Bus", i), i % 7 != 3, "Stereo", i % 2 == 0 ? pairName("Out", i / 2) : ""});
    }
    return io;
}

// 32 open routing folders listening to a bus each, holding audio tracks (mono and stereo) and aux
// inputs listening to a bus; outputs spread over the outputs and the buses.
std::vector<ptsim::Track> routingTracks()
{
    std::vector<ptsim::Track> tracks;
    for (int f = 0; f < folderCount; ++f) {
        auto folder = ptsim::makeTrack("Folder " + std::to_string(f + 1), ptsim::TrackType::routingFolder,
                                       ptsim::TrackFormat::stereo);
        folder.input = pairName("Bus", 200 + f);
        folder.output = pairName("Out", f);
        const std::string folderId = folder.id;
        tracks.push_back(std::move(folder));
        for (int m = 0; m < trackCount / folderCount - 1; ++m) {
            const int n = f * 15 + m;
            const bool aux = m % 4 == 3;
            auto track = ptsim::makeTrack((aux ? "Aux " : "Track ") + std::to_string(n + 1),
                                          aux ? ptsim::TrackType::aux : ptsim::TrackType::audio,
                                          aux || m % 3 == 0 ? ptsim::TrackFormat::stereo : ptsim::TrackFormat::mono);
            if (aux) {
                track.input = pairName("Bus", n % 200);
            }
            track.output = m % 2 == 0 ? pairName("Bus", 200 + f) : pairName("Out", n % pathCount);
            track.parentId = folderId;
            tracks.push_back(std::move(track));
        }
    }
    return tracks;
}

// In the child: Pro Tools with the routing session (see ProToolsChild.h).
int serveProTools(int parent)
{
    return bench::serveProToolsSession(
        parent, "Routing",
        [](ptsim::Session& session) {
            session.io = routingIO();
            session.tracks = routingTracks();
        },
        false);
}
[[maybe_unused]] const bool registered = bench::registerChildService(serverVariable, serveProTools);

using bench::PauseCountingSleeper;
// The child's desktop, installed in this process for the whole run.
using ProToolsServer = bench::ProToolsChild;

ProToolsServer& server()
{
    static ProToolsServer instance{serverVariable, false};
    return instance;
}

// Everything the automation reaches Pro Tools through, for one benchmark: the connection as the
// backend, the event sink and the desktop; a workspace where Pro Tools is registered with its pid;
// and the window operations and the discovery on the counting sleeper.
struct Automation {
    explicit Automation(ProToolsServer& fixture)
        : backend(fixture.connection)
        , sink(fixture.connection)
        , desktop(fixture.connection)
        , workspace(std::filesystem::path(registrations.path().toStdString()))
        , registration(workspace.registerApplication("com.avid.ProTools", "2025.10", fixture.proToolsPid))
        , previousLookup(
              quenda::AXUIAutomator::setRunningApplicationsLookup([this] { return workspace.runningApplications(); }))
        , windowOps(sleeper, workspace)
        , discovery(windowOps, sleeper, sk::systemClock(), workspace)
    {
    }
    ~Automation() { quenda::AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup)); }

    sk::ax::ScopedBackend backend;
    sk::ScopedEventSink sink;
    sk::ScopedDesktop desktop;
    QTemporaryDir registrations;
    sk::Workspace workspace;
    std::unique_ptr<sk::Workspace::Registration> registration;
    quenda::AXUIAutomator::RunningApplicationsLookup previousLookup;
    PauseCountingSleeper sleeper;
    quenda::ProToolsWindowOps windowOps;
    quenda::ProToolsRouteDiscovery discovery;
};

// As callers do: the gate held across the whole call.
QCoro::Task<quenda::DiscoveredRoutes> discoverHoldingTheGate(quenda::ProToolsRouteDiscovery& discovery)
{
    auto& gate = quenda::ProToolsRouteDiscovery::IOSetupGate::shared();
    co_await gate.acquire();
    auto routes = co_await discovery.discoverAllRoutes();
    gate.release();
    co_return routes;
}

// The reading's own timings in one call's log: from its first line to its catalogue line, and
// the sum of the two tabs' "in Nms".
struct ReadTimings {
    double readMs = 0;
    double tabsMs = 0;
};

ReadTimings readTimings(const std::vector<sk::log::Entry>& entries)
{
    static const std::regex tabLine("^discoverAllRoutes: '[^']*' tab → .* in ([0-9]+)ms$");
    ReadTimings timings;
    std::optional<sk::Date> started;
    for (const auto& entry : entries) {
        const std::string line = entry.message(false);
        std::smatch match;
        if (line.starts_with("discoverAllRoutes: reading the catalogue off the main thread")) {
            started = entry.time;
        } else if (line.starts_with("discoverAllRoutes: catalogue outputs") && started) {
            timings.readMs += entry.time.secondsSince(*started) * 1000.0;
            started.reset();
        } else if (std::regex_match(line, match, tabLine)) {
            timings.tabsMs += std::stod(match[1].str());
        }
    }
    return timings;
}

// The floor from a thread other than the main one, as the catalogue's reader thread sends.
double floorOffMain(sk::DesktopConnection& connection)
{
    double floor = 0;
    std::thread([&] { floor = bench::floorNanoseconds(connection); }).join();
    return floor;
}

// One benchmark's timed calls, per call.
struct TimedCalls {
    double calls = 1;
    double messages = 0;
    double perCallNs = 0;
    double pausedNs = 0;
};

// Times the calls with the floor measured on both sides (the machine's load drifts over a run of
// seconds) and reports them against it: messages, floor, ratio, activeRatio, pausedMs, and under
// `readCounter` what the last call read (`call` gives its count).
template <typename Call>
TimedCalls timeAgainstFloor(benchmark::State& state, ProToolsServer& fixture, PauseCountingSleeper& sleeper,
                            const char* readCounter, Call call)
{
    sleeper.reset();
    const double floorBefore = bench::floorNanoseconds(*fixture.connection);
    const long long before = fixture.messages();
    std::size_t read = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        read = call();
    }
    const auto spent = std::chrono::steady_clock::now() - started;
    TimedCalls timed;
    timed.calls = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    timed.messages = static_cast<double>(fixture.messages() - before) / timed.calls;
    const double floor = (floorBefore + bench::floorNanoseconds(*fixture.connection)) / 2;
    timed.perCallNs = static_cast<double>(spent.count()) / timed.calls;
    timed.pausedNs = static_cast<double>(sleeper.paused().count()) / timed.calls;

    bench::reportAgainstFloor(state, timed.messages, floor, timed.perCallNs);
    state.counters["activeRatio"] = (timed.perCallNs - timed.pausedNs) / (timed.messages * floor);
    state.counters["pausedMs"] = timed.pausedNs / 1e6;
    state.counters[readCounter] = static_cast<double>(read);
    return timed;
}

void BM_RoutingPingAcrossProcesses(benchmark::State& state)
{
    bench::pingLoop(state, *server().connection);
}
BENCHMARK(BM_RoutingPingAcrossProcesses)->UseRealTime();

void BM_RoutingDiscoverAllRoutesAcrossProcesses(benchmark::State& state)
{
    auto& fixture = server();
    Automation automation(fixture);
    sk::log::ScopedCapture capture;

    const auto first = QCoro::waitFor(discoverHoldingTheGate(automation.discovery));
    if (first.routes.size() != 2 * pathCount || !first.missing.empty() || !first.reservations.empty()) {
        state.SkipWithError(("the catalogue did not read whole: " + std::to_string(first.routes.size()) + " route(s), "
                             + std::to_string(first.missing.size()) + " missing, "
                             + std::to_string(first.reservations.size()) + " reservation(s) "
                             + (first.missing.empty() ? std::string() : first.missing.front()))
                                .c_str());
        return;
    }
    capture.sink().clear();
    // The off-main floor on both sides of the timed calls too.
    const double offMainBefore = floorOffMain(*fixture.connection);
    const TimedCalls timed = timeAgainstFloor(state, fixture, automation.sleeper, "rows", [&] {
        return QCoro::waitFor(discoverHoldingTheGate(automation.discovery)).routes.size();
    });
    const auto timings = readTimings(capture.sink().entries());
    const double offMain = (offMainBefore + floorOffMain(*fixture.connection)) / 2;

    state.counters["readMs"] = timings.readMs / timed.calls;
    state.counters["tabsMs"] = timings.tabsMs / timed.calls;
    state.counters["floorOffMainNs"] = offMain;
    state.counters["activeRatioOffMain"] = (timed.perCallNs - timed.pausedNs) / (timed.messages * offMain);
}
// A few calls per repetition rather than one: the floor under them drifts with the machine's load.
BENCHMARK(BM_RoutingDiscoverAllRoutesAcrossProcesses)->UseRealTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

void BM_RoutingTrackIOAcrossProcesses(benchmark::State& state)
{
    auto& fixture = server();
    Automation automation(fixture);

    const auto first = QCoro::waitFor(automation.discovery.trackIO());
    if (first.tracks.size() != trackCount || !first.missing.empty()) {
        state.SkipWithError(("the tracks did not read whole: " + std::to_string(first.tracks.size()) + " track(s), "
                             + std::to_string(first.missing.size()) + " missing")
                                .c_str());
        return;
    }
    timeAgainstFloor(state, fixture, automation.sleeper, "tracks",
                     [&] { return QCoro::waitFor(automation.discovery.trackIO()).tracks.size(); });
}
BENCHMARK(BM_RoutingTrackIOAcrossProcesses)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
