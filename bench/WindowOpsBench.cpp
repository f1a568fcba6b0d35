// trackGroup in an Edit window of 512 track headers served across processes (a DesktopServer in a
// child process, this process's DesktopConnection installed as the accessibility backend), beside
// the bare round trip of the same run (a ping on the same socket). Counters: the messages one
// trackGroup sends (counted by the serving tree), the elements its search visits, the floor (one
// ping) and `ratio` = time / (messages × floor), which should stay at or below 1.3.
//   build/bench/quenda_bench --benchmark_filter=WindowOps --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include "AcrossProcesses.h"
#include "BenchSupport.h"

#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

constexpr sk::ax::Pid pid = 4343;
constexpr int trackCount = 512;
const std::string wanted = "Track 300";
constexpr const char* serverVariable = "QUENDA_BENCH_EDIT_WINDOW_SERVER_FD";

// Pro Tools with an Edit window whose track list holds `trackCount` headers, each with its name
// pop-up, solo, mute and record buttons, an Audio IO section (input, output, pan) and a volume
// slider.
std::shared_ptr<sk::ax::TreeBackend> editWindowTree()
{
    auto tree = std::make_shared<sk::ax::TreeBackend>();
    tree->addApplication(pid, "Pro Tools");
    const auto menuBar = *tree->addChild(pid, sk::ax::Element::applicationId, "AXMenuBar");
    tree->addChild(pid, menuBar, "AXMenuBarItem", "File");
    const auto edit = *tree->addChild(pid, sk::ax::Element::applicationId, "AXWindow", "Edit: Bench");
    const auto toolbar = *tree->addChild(pid, edit, "AXGroup", "Toolbar");
    const auto cluster = *tree->addChild(pid, toolbar, "AXGroup", "Counter Display Cluster");
    tree->addChild(pid, cluster, "AXTextField", "Main Counter");
    const auto scroll = *tree->addChild(pid, edit, "AXScrollArea", "Tracks");
    const auto list = *tree->addChild(pid, scroll, "AXGroup", "Track List");
    for (int i = 1; i <= trackCount; ++i) {
        const std::string name = "Track " + std::to_string(i);
        const auto header = *tree->addChild(pid, list, "AXGroup", name + " - Audio Track ");
        tree->addChild(pid, header, "AXPopUpButton", "Track name " + name);
        tree->addChild(pid, header, "AXButton", "Solo");
        tree->addChild(pid, header, "AXButton", "Mute");
        tree->addChild(pid, header, "AXButton", "Record");
        const auto io = *tree->addChild(pid, header, "AXGroup", "Audio IO");
        tree->addChild(pid, io, "AXPopUpButton", "Input");
        tree->addChild(pid, io, "AXPopUpButton", "Output");
        const auto pan = *tree->addChild(pid, io, "AXSlider", "Pan");
        tree->setAttribute(pid, pan, "AXIdentifier", sk::ax::Value("panl"));
        tree->addChild(pid, header, "AXSlider", "Volume");
    }
    return tree;
}

// In the child: serves the tree, tells the parent the socket's path, then answers the parent's
// questions for the tree's message count until the parent closes its end.
int serveEditWindow(int parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    char folderName[] = "/tmp/quenda-bench-edit-XXXXXX";
    if (::mkdtemp(folderName) == nullptr) {
        return 1;
    }
    {
        const auto tree = editWindowTree();
        sk::DesktopServer server(tree, nullptr, nullptr, {}, folderName);
        const auto line = server.socketPath().string() + "\n";
        if (::write(parent, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
        bench::answerMessageCounts(parent, *tree);
    }
    std::filesystem::remove_all(folderName);
    return 0;
}
[[maybe_unused]] const bool registered = bench::registerChildService(serverVariable, serveEditWindow);

struct EditWindowServer {
    EditWindowServer()
    {
        bench::ensureApplication();
        const std::string path = child.readLine();
        connection = sk::DesktopConnection::connect(path, "com.example.bench", "Bench");
        if (!connection) {
            throw std::runtime_error("no connection to the desktop server");
        }
    }
    ~EditWindowServer() { connection.reset(); }

    long long messages() const { return bench::askMessageCount(child); }

    bench::SelfChild child{serverVariable};
    std::shared_ptr<sk::DesktopConnection> connection;
};

EditWindowServer& server()
{
    static EditWindowServer instance;
    return instance;
}

// The elements trackGroup visits: its search's, counted on an in-process copy of the same tree.
long long elementsVisited()
{
    const auto tree = editWindowTree();
    const sk::ax::ScopedBackend installed(tree);
    const auto edit =
        *quenda::AXUIAutomator::axWindowTitled(tree->element(pid, sk::ax::Element::applicationId), "Edit: ");
    long long visited = 0;
    std::vector<sk::ax::Element> found;
    quenda::AXElementSearch::collectDescendants(12, false, found, edit, [&visited](const sk::ax::Element& element) {
        ++visited;
        const auto batch = quenda::AXUIAutomator::axAttributeBatch(element);
        return batch.role == "AXGroup" && batch.title && batch.title->find(wanted) != std::string::npos;
    });
    return visited + 1; // and the application element, whose window list is read to find the Edit window
}

void BM_WindowOpsPingAcrossProcesses(benchmark::State& state)
{
    bench::pingLoop(state, *server().connection);
}
BENCHMARK(BM_WindowOpsPingAcrossProcesses)->UseRealTime();

void BM_WindowOpsTrackGroupAcrossProcesses(benchmark::State& state)
{
    auto& fixture = server();
    const sk::ax::ScopedBackend installed(fixture.connection);
    const auto previous = quenda::AXUIAutomator::setRunningApplicationsLookup([] {
        sk::RunningApplication proTools;
        proTools.bundleIdentifier = "com.avid.ProTools";
        proTools.pid = pid;
        proTools.version = "2025.10";
        return std::vector<sk::RunningApplication>{proTools};
    });
    QTemporaryDir registrations;
    sk::Workspace workspace(std::filesystem::path(registrations.path().toStdString()));
    const auto registration = workspace.registerApplication("com.avid.ProTools", "2025.10", ::getpid());
    quenda::ProToolsWindowOps ops(sk::systemSleeper(), workspace);

    const auto groups = ops.trackGroup(wanted);
    if (!groups || groups->size() != 1) {
        state.SkipWithError("the track's group was not found");
        quenda::AXUIAutomator::setRunningApplicationsLookup(previous);
        return;
    }
    const long long before = fixture.messages();
    ops.trackGroup(wanted);
    const long long messages = fixture.messages() - before;
    const long long visited = elementsVisited();
    const double floor = bench::floorNanoseconds(*fixture.connection);

    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto found = ops.trackGroup(wanted);
        benchmark::DoNotOptimize(found);
    }
    const auto spent = std::chrono::steady_clock::now() - started;
    const double perCall = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count())
                           / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    bench::reportAgainstFloor(state, static_cast<double>(messages), floor, perCall);
    state.counters["visited"] = static_cast<double>(visited);
    state.counters["messagesPerVisited"] = static_cast<double>(messages) / static_cast<double>(visited);
    quenda::AXUIAutomator::setRunningApplicationsLookup(previous);
}
BENCHMARK(BM_WindowOpsTrackGroupAcrossProcesses)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
