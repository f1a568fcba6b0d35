// One attribute read ("AXTitle") through the desktop transport, and the role-and-title batch read,
// each beside its floor: in-process (an InProcessDesktop over a tree; floor: a bare hop to its
// serving thread and back) and across processes (a DesktopConnection to a DesktopServer in a child
// process; floor: a bare ping on the same socket).
//   build/bench/quenda_bench --benchmark_filter=Accessibility --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true   (one command line)
#include "AcrossProcesses.h"

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/InProcessDesktop.h>
#include <SystemKit/accessibility/TreeBackend.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr sk::ax::Pid pid = 4242;
constexpr auto timeout = std::chrono::nanoseconds(2s);
// Set in the child process that serves the desktop: the descriptor it talks to its parent on.
constexpr const char* serverVariable = "QUENDA_BENCH_DESKTOP_SERVER_FD";

struct Tree {
    Tree()
    {
        tree->addApplication(pid, "Pro Tools");
        const auto window = *tree->addChild(pid, sk::ax::Element::applicationId, "AXWindow", "Edit: Demo");
        button = *tree->addChild(pid, window, "AXButton", "OK");
    }
    std::shared_ptr<sk::ax::TreeBackend> tree = std::make_shared<sk::ax::TreeBackend>();
    sk::ax::ElementId button = 0;
};

// In the child: serves a tree in a fresh folder, tells the parent the socket's path, and serves
// until the parent closes its end.
int serveDesktop(int parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    char folderName[] = "/tmp/quenda-bench-desktop-XXXXXX";
    if (::mkdtemp(folderName) == nullptr) {
        return 1;
    }
    {
        Tree served;
        sk::DesktopServer server(served.tree, nullptr, nullptr, {}, folderName);
        const auto line = server.socketPath().string() + "\n" + std::to_string(served.button) + "\n";
        if (::write(parent, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
        char byte = 0;
        while (::read(parent, &byte, 1) > 0) {
        }
    }
    std::filesystem::remove_all(folderName);
    return 0;
}
[[maybe_unused]] const bool registered = bench::registerChildService(serverVariable, serveDesktop);

// A desktop server in a child process of its own, and this process's connection to it.
struct ChildServer {
    ChildServer()
    {
        connection = sk::DesktopConnection::connect(child.readLine(), "com.example.bench", "Bench");
        button = std::stoull(child.readLine());
        if (!connection) {
            throw std::runtime_error("no connection to the desktop server");
        }
    }
    ~ChildServer() { connection.reset(); }

    bench::SelfChild child{serverVariable};
    std::shared_ptr<sk::DesktopConnection> connection;
    sk::ax::ElementId button = 0;
};

struct InProcess {
    Tree served;
    std::shared_ptr<sk::InProcessDesktop> desktop =
        std::make_shared<sk::InProcessDesktop>(served.tree, nullptr, nullptr);
};

InProcess& inProcess()
{
    static InProcess instance;
    return instance;
}

ChildServer& acrossProcesses()
{
    static ChildServer instance;
    return instance;
}

void readTitle(benchmark::State& state, const sk::ax::Element& button)
{
    if (sk::ax::textAttribute(button, "AXTitle") != "OK") {
        state.SkipWithError("the title did not come back");
        return;
    }
    for (auto _ : state) {
        auto title = sk::ax::textAttribute(button, "AXTitle");
        benchmark::DoNotOptimize(title);
    }
}

void readRoleAndTitle(benchmark::State& state, const sk::ax::Element& button)
{
    const std::vector<std::string> attributes{"AXRole", "AXTitle"};
    if (sk::ax::attributeValues(button, attributes).value_or(std::vector<sk::ax::Value>{}).size() != 2) {
        state.SkipWithError("the batch did not come back");
        return;
    }
    for (auto _ : state) {
        auto values = sk::ax::attributeValues(button, attributes);
        benchmark::DoNotOptimize(values);
    }
}

sk::ax::Element inProcessButton()
{
    auto& fixture = inProcess();
    sk::ax::Element button(fixture.desktop, pid, fixture.served.button);
    button.setMessagingTimeout(timeout);
    return button;
}

sk::ax::Element acrossProcessesButton()
{
    auto& fixture = acrossProcesses();
    sk::ax::Element button(fixture.connection, pid, fixture.button);
    button.setMessagingTimeout(timeout);
    return button;
}

void BM_AccessibilityHopInProcess(benchmark::State& state)
{
    auto& desktop = *inProcess().desktop;
    const std::function<void()> nothing = [] {};
    for (auto _ : state) {
        desktop.runOnServingThread(nothing);
    }
}
BENCHMARK(BM_AccessibilityHopInProcess)->UseRealTime();

void BM_AccessibilityReadTitleInProcess(benchmark::State& state)
{
    readTitle(state, inProcessButton());
}
BENCHMARK(BM_AccessibilityReadTitleInProcess)->UseRealTime();

void BM_AccessibilityReadRoleAndTitleInProcess(benchmark::State& state)
{
    readRoleAndTitle(state, inProcessButton());
}
BENCHMARK(BM_AccessibilityReadRoleAndTitleInProcess)->UseRealTime();

void BM_AccessibilityPingAcrossProcesses(benchmark::State& state)
{
    bench::pingLoop(state, *acrossProcesses().connection);
}
BENCHMARK(BM_AccessibilityPingAcrossProcesses)->UseRealTime();

void BM_AccessibilityReadTitleAcrossProcesses(benchmark::State& state)
{
    readTitle(state, acrossProcessesButton());
}
BENCHMARK(BM_AccessibilityReadTitleAcrossProcesses)->UseRealTime();

void BM_AccessibilityReadRoleAndTitleAcrossProcesses(benchmark::State& state)
{
    readRoleAndTitle(state, acrossProcessesButton());
}
BENCHMARK(BM_AccessibilityReadRoleAndTitleAcrossProcesses)->UseRealTime();

} // namespace
