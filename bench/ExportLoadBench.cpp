// The export model's session load over a simulated Pro Tools of 512 tracks (8 basic folders holding
// 36 routing folders of 12 members each, aux returns, VCAs, a master; 16 outputs and 76 buses;
// a few closed, hidden and inactive tracks) with 40 export categories in folders mode, beside the
// PTSL and window reads that load needs, done directly in the same iteration (the floor). A child
// process runs the simulated Pro Tools: its PTSL service on a local port and its interface on a
// simulated desktop served on a socket, reached from here as the application reaches ptsim.
//
// The floor reads what a first load reads and nothing else: the session manager's refresh; PTSL
// registration, the track list, the memory locations and the host version; then the routing read
// (registration and the track list for the folders' open states, the closed folders opened, under
// the I/O Setup gate the route catalogue, then the routing folders' inputs, every track's input and
// output, the folders closed again). The model is a fresh ProToolsExportSessionViewModel each
// iteration (no routes known), configured over the same services and loaded.
//
//   BM_ExportLoadFloor         the floor alone.
//   BM_ExportLoadModel         floor and model in every iteration; the time is the model's, with
//                              `floorMs`, `modelMs` and `ratio` = model ÷ floor (target ≤ 1.3), and
//                              `activeRatio`, the same without the discovery's own fixed waits
//                              (`pausedMs`, the same in both), which dominate both.
//   BM_ExportRederiveAfterEdit one print edit after a load (togglePrintMode of a favourite, its
//                              prints list rebuilt); target under 5 ms.
//   BM_ExportRederiveAfterRename  the same with renamePrint.
//   BM_ExportRebuildPrintList  the rebuild alone, for comparison.
//
//   taskset -c 2-14 build/bench/quenda_bench --benchmark_filter=ExportLoad --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line; ExportRe for the edits)
#include "AcrossProcesses.h"
#include "BenchSupport.h"
#include "ProToolsChild.h"

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/exportmodel/TrackOutline.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>
#include <Quenda2/exportmodel/tests/ExportModelFakes.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>
#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>
#include <VeltoProToolsKit/transport/GRPCChannelPTSLTransport.h>

#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/accessibility/DesktopConnection.h>
#include <SystemKit/accessibility/DesktopServer.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/concurrency/AsyncChannel.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int exportTrackCount = 512;
constexpr int exportCategoryCount = 40;
constexpr const char* exportServerVariable = "QUENDA_BENCH_EXPORT_LOAD_SERVER_FD";

// --- The session ----------------------------------------------------------------------------------

// A routing folder of the session: its name, the word its members are named with, and whether it
// starts closed (its members hidden in the Edit window) or inactive.
struct ExportBenchFolder {
    const char* name;
    const char* memberWord;
    bool closed = false;
    bool inactive = false;
};

struct ExportBenchGroup {
    const char* name; // the basic folder
    bool closed;
    std::vector<ExportBenchFolder> folders;
};

// 8 basic folders holding 36 routing folders.
const std::vector<ExportBenchGroup>& exportBenchGroups()
{
    static const std::vector<ExportBenchGroup> groups{
        {"DRUMS",
         false,
         {{"KICK", "Kick"},
          {"SNARE", "Snare"},
          {"TOMS", "Tom", true},
          {"OH", "Overhead"},
          {"ROOM", "Room"},
          {"PERC", "Shaker"}}},
        {"LOW END", false, {{"BASS", "Bass"}, {"SUB", "808"}}},
        {"KEYBOARDS", false, {{"PIANO", "Piano"}, {"KEYS", "Rhodes"}, {"SYNTHS", "Synth"}, {"PADS", "Pad"}}},
        {"GUITARS", false, {{"EGTR", "Electric Gtr"}, {"AGTR", "Acoustic Gtr"}}},
        {"ORCH", false, {{"STRINGS", "Violin"}, {"BRASS", "Trumpet"}, {"WW", "Flute", true}}},
        {"VOCALS",
         false,
         {{"LV", "Lead Vox"},
          {"DBL", "Vox Double"},
          {"BV", "Backing Vox"},
          {"ADLIBS", "Adlib"},
          {"HARMS", "Harmony"},
          {"CHOIR", "Choir", true}}},
        {"FX RETURNS",
         false,
         {{"LV FX", "Vox Throw"},
          {"BV FX", "BV Verb"},
          {"VERB", "Plate"},
          {"DELAY", "Tape Delay"},
          {"FX", "Sweep"},
          {"RISERS", "Riser"},
          {"IMPACTS", "Impact"}}},
        {"POST",
         true,
         {{"DX", "Dialogue"},
          {"SFX", "Sound FX"},
          {"MX", "Score"},
          {"ATMOS", "Ambience"},
          {"FOLEY", "Foley"},
          {"CLICK", "Click", false, true}}},
    };
    return groups;
}

constexpr int membersPerFolder = 12;
constexpr int outputPairs = 16;
constexpr int sendBuses = 24;

std::string exportPairName(const std::string& prefix, int index)
{
    return prefix + " " + std::to_string(2 * index + 1) + "-" + std::to_string(2 * index + 2);
}

std::string folderBusName(const std::string& folder)
{
    return folder + " BUS";
}

std::string stemBusName(const std::string& group)
{
    return group + " STEM";
}

std::string sendBusName(int index)
{
    return "FX SEND " + std::to_string(index + 1);
}

// 16 stereo outputs; a bus per routing folder, a stem bus per basic folder, 24 send buses and
// a few print buses: 76.
ptsim::IOSetup exportBenchIO()
{
    ptsim::IOSetup io;
    for (int i = 0; i < outputPairs; ++i) {
        io.outputs.push_back({exportPairName("Out", i), true, "Stereo", exportPairName("A", i)});
    }
    int mapped = 0;
    for (const auto& group : exportBenchGroups()) {
        for (const auto& folder : group.folders) {
            io.buses.push_back({folderBusName(folder.name), true, "Stereo", ""});
        }
        io.buses.push_back({stemBusName(group.name), true, "Stereo", exportPairName("Out", 1 + mapped++ % 8)});
    }
    for (int i = 0; i < sendBuses; ++i) {
        io.buses.push_back({sendBusName(i), i % 9 != 8, i % 5 == 0 ? "Mono" : "Stereo", ""});
    }
    for (int i = 0; i < 8; ++i) {
        io.buses.push_back({"PRINT " + std::to_string(i + 1), true, "Stereo", exportPairName("Out", 8 + i)});
    }
    return io;
}

// The member names: the folder's word and one of these.
constexpr const char* memberSuffixes[membersPerFolder] = {"In", "Out", "Top", "Bottom", "L",   "R",
                                                          "DI", "Amp", "Alt", "Comp",   "Dbl", "Verb"};

// 512 tracks in Edit window order: each basic folder, its routing folders, each followed by its
// 12 members (audio tracks, mono and stereo, an instrument track in the keys, an aux listening to
// a send bus as the last); then 24 aux returns, 8 VCAs, a master and 3 MIDI tracks at the top.
// Members go to their folder's bus, the folders to their group's stem bus.
std::vector<ptsim::Track> exportBenchTracks()
{
    std::vector<ptsim::Track> tracks;
    int sendIndex = 0;
    int memberIndex = 0;
    for (const auto& group : exportBenchGroups()) {
        auto basic = ptsim::makeTrack(group.name, ptsim::TrackType::basicFolder, ptsim::TrackFormat::none);
        basic.open = !group.closed;
        const std::string basicId = basic.id;
        tracks.push_back(std::move(basic));
        for (const auto& folder : group.folders) {
            auto routing = ptsim::makeTrack(folder.name, ptsim::TrackType::routingFolder, ptsim::TrackFormat::stereo);
            routing.parentId = basicId;
            routing.input = folderBusName(folder.name);
            routing.output = stemBusName(group.name);
            routing.open = !folder.closed;
            routing.inactive = folder.inactive;
            const std::string routingId = routing.id;
            tracks.push_back(std::move(routing));
            for (int m = 0; m < membersPerFolder; ++m, ++memberIndex) {
                const std::string name = std::string(folder.memberWord) + " " + memberSuffixes[m];
                const bool aux = m == membersPerFolder - 1;
                const bool instrument = !aux && std::string(group.name) == "KEYBOARDS" && m % 4 == 1;
                auto track =
                    ptsim::makeTrack(name,
                                     aux          ? ptsim::TrackType::aux
                                     : instrument ? ptsim::TrackType::instrument
                                                  : ptsim::TrackType::audio,
                                     aux || m % 3 == 0 ? ptsim::TrackFormat::stereo : ptsim::TrackFormat::mono);
                if (aux) {
                    track.input = sendBusName(sendIndex++ % sendBuses);
                }
                track.output = folderBusName(folder.name);
                track.parentId = routingId;
                track.hidden = memberIndex % 31 == 7;
                track.inactive = memberIndex % 25 == 13;
                track.muted = memberIndex % 17 == 3;
                tracks.push_back(std::move(track));
            }
        }
    }
    for (int i = 0; i < sendBuses; ++i) {
        auto aux =
            ptsim::makeTrack("Return " + std::to_string(i + 1), ptsim::TrackType::aux, ptsim::TrackFormat::stereo);
        aux.input = sendBusName(i);
        aux.output = i % 3 == 0 ? stemBusName("FX RETURNS") : exportPairName("Out", 0);
        tracks.push_back(std::move(aux));
    }
    for (const char* vca :
         {"VCA Drums", "VCA Keys", "VCA Gtrs", "VCA Music", "VCA Vox", "VCA FX", "VCA Post", "VCA All"}) {
        tracks.push_back(ptsim::makeTrack(vca, ptsim::TrackType::vca, ptsim::TrackFormat::none));
    }
    tracks.push_back(ptsim::makeTrack("Master", ptsim::TrackType::master, ptsim::TrackFormat::stereo));
    for (const char* midi : {"Click Track", "Tempo Map", "Cues"}) {
        auto track = ptsim::makeTrack(midi, ptsim::TrackType::midi, ptsim::TrackFormat::none);
        track.output = "";
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// 16 markers and 4 stored selections, a bar apart at 48 kHz and 120 bpm.
std::vector<ptsim::MemoryLocation> exportBenchLocations()
{
    std::vector<ptsim::MemoryLocation> locations;
    const char* const sections[] = {"Intro", "Verse", "Pre", "Chorus", "Break", "Bridge", "Drop", "Outro"};
    for (int i = 0; i < 20; ++i) {
        ptsim::MemoryLocation location;
        location.number = i + 1;
        location.isMarker = i % 5 != 4;
        location.name = location.isMarker ? std::string(sections[i % 8]) + " " + std::to_string(i / 8 + 1)
                                          : "Selection " + std::to_string(i / 5 + 1);
        location.start = static_cast<long long>(i) * 8 * 96000;
        location.end = location.isMarker ? location.start : location.start + 4 * 96000;
        locations.push_back(std::move(location));
    }
    return locations;
}

// In the child: Pro Tools with the export session and its PTSL service (see ProToolsChild.h).
int serveExportSession(int parent)
{
    return bench::serveProToolsSession(
        parent, "Export Bench",
        [](ptsim::Session& session) {
            session.io = exportBenchIO();
            session.tracks = exportBenchTracks();
            session.memoryLocations = exportBenchLocations();
        },
        true);
}
[[maybe_unused]] const bool exportServerRegistered =
    bench::registerChildService(exportServerVariable, serveExportSession);

// The child's desktop and PTSL service, for the whole run.
using ExportProToolsServer = bench::ProToolsChild;

ExportProToolsServer& exportServer()
{
    static ExportProToolsServer instance{exportServerVariable, true};
    return instance;
}

// --- The services ---------------------------------------------------------------------------------

using ExportPauseCountingSleeper = bench::PauseCountingSleeper;

// 34 categories naming routing folders of the session (the shipped template's "ACCAPPELLA",
// "INSTRUMENTAL", "LV BUSS" and "LV FX" among them) and 6 naming folders it lacks.
std::vector<quenda::ExportCategory> exportBenchCategories()
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> table{
        {"KICK", {"KICK"}},
        {"SNARE", {"SNARE"}},
        {"TOMS", {"TOMS"}},
        {"OVERHEADS", {"OH", "ROOM"}},
        {"PERC", {"PERC"}},
        {"DRUMS", {"KICK", "SNARE", "TOMS", "OH", "ROOM", "PERC"}},
        {"BASS", {"BASS", "SUB"}},
        {"PIANO", {"PIANO"}},
        {"KEYS", {"KEYS"}},
        {"SYNTHS", {"SYNTHS", "PADS"}},
        {"GUITARS", {"EGTR", "AGTR"}},
        {"STRINGS", {"STRINGS"}},
        {"BRASS", {"BRASS"}},
        {"WOODWINDS", {"WW"}},
        {"LV BUSS", {"LV", "DBL"}},
        {"LV FX", {"LV FX"}},
        {"BV", {"BV", "HARMS"}},
        {"BV FX", {"BV FX"}},
        {"ADLIBS", {"ADLIBS"}},
        {"CHOIR", {"CHOIR"}},
        {"ACCAPPELLA", {"LV", "DBL", "BV", "ADLIBS", "HARMS", "CHOIR", "LV FX", "BV FX"}},
        {"INSTRUMENTAL",
         {"KICK", "SNARE", "TOMS", "OH", "ROOM", "PERC", "BASS", "SUB", "PIANO", "KEYS", "SYNTHS", "PADS", "EGTR",
          "AGTR", "STRINGS", "BRASS", "WW"}},
        {"VERB", {"VERB"}},
        {"DELAY", {"DELAY"}},
        {"FX", {"FX"}},
        {"RISERS", {"RISERS", "IMPACTS"}},
        {"DX", {"DX"}},
        {"SFX", {"SFX"}},
        {"MX", {"MX"}},
        {"ATMOS", {"ATMOS"}},
        {"FOLEY", {"FOLEY"}},
        {"CLICK", {"CLICK"}},
        {"SUB", {"SUB"}},
        {"ORCH", {"STRINGS", "BRASS", "WW"}},
        {"TALKBACK", {"TALKBACK"}},
        {"CUE", {"CUE MIX"}},
        {"SCRATCH", {"SCRATCH VOX"}},
        {"ARCHIVE", {"OLD STEMS"}},
        {"REFERENCE", {"REF MIX"}},
        {"LOOPS", {"LOOPS"}},
    };
    std::vector<quenda::ExportCategory> categories;
    int n = 0;
    for (const auto& [name, folders] : table) {
        quenda::ExportCategory category;
        category.id = "export-bench-category-" + std::to_string(++n);
        category.categoryName = name;
        category.folders = folders;
        category.colorArgb = 0xFF000000u | (static_cast<std::uint32_t>(n) * 2654435761u & 0xFFFFFFu);
        category.match = true;
        category.selected = n % 3 != 0;
        categories.push_back(std::move(category));
    }
    return categories;
}

// Four favourites over the categories: drums, vocals, a music stem, and a mix without the vocals.
quenda::PrintLibrarySnapshot exportBenchLibrary(const std::vector<quenda::ExportCategory>& categories)
{
    auto named = [&](const std::string& name) {
        for (const auto& category : categories) {
            if (category.categoryName == name) {
                return category;
            }
        }
        throw std::logic_error("no category " + name);
    };
    auto favorite = [&](const std::string& name, std::vector<std::string> names, quenda::Mode mode) {
        quenda::Print print;
        print.name = name;
        print.format = quenda::Format{.channel = quenda::Channel::stereo, .individualTracks = false};
        for (const auto& each : names) {
            print.categories.push_back(named(each));
        }
        print.mode = mode;
        print.isSetSoloExport = mode == quenda::Mode::solo;
        print.favorite = true;
        return print;
    };
    quenda::PrintLibrarySnapshot snapshot;
    snapshot.favorites = {
        favorite("Drums Only", {"DRUMS"}, quenda::Mode::solo),
        favorite("Vox Stem", {"LV BUSS", "BV", "ADLIBS"}, quenda::Mode::solo),
        favorite("Music Stem", {"INSTRUMENTAL"}, quenda::Mode::solo),
        favorite("No Vox", {"ACCAPPELLA"}, quenda::Mode::mute),
    };
    for (std::size_t i = 0; i < snapshot.favorites.size(); ++i) {
        snapshot.favorites[i].index = static_cast<std::int64_t>(i);
    }
    return snapshot;
}

// No watcher events: the manager learns of the session only by reading.
class ExportBenchSilentWatcher final : public ptk::ProToolsSessionWatching {
public:
    ExportBenchSilentWatcher()
    {
        auto [producer, consumer] = sk::AsyncChannel<ptk::ProToolsSessionEvent>::make();
        producer_ = std::move(producer);
        consumer_ = std::move(consumer);
    }
    ptk::ProToolsSessionEventStream events() override { return std::move(consumer_); }
    void start() override {}
    void stop() override {}

private:
    sk::AsyncChannel<ptk::ProToolsSessionEvent>::Producer producer_;
    ptk::ProToolsSessionEventStream consumer_;
};

// The load runs no import or export.
class ExportBenchUnusedAutomation final : public quenda::DAWAutomation {
public:
    QCoro::Task<quenda::AutomationOutcome> importAudio(quenda::MultiTrackImportData, quenda::ImportProgressHandler,
                                                       std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return quenda::AutomationOutcome{};
    }
    QCoro::Task<quenda::RoutingRetryResult> rerunRoutingPass(std::vector<quenda::RouteAssignment>) override
    {
        co_return quenda::RoutingRetryResult{};
    }
    QCoro::Task<quenda::AutomationOutcome> organize(quenda::MultiTrackImportData, quenda::ImportProgressHandler,
                                                    std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return quenda::AutomationOutcome{};
    }
    QCoro::Task<quenda::ExportOutcome> exportAudio(quenda::ExportData, quenda::ExportProgressHandler,
                                                   std::stop_token) override
    {
        throw std::logic_error("not used");
        co_return quenda::ExportOutcome{};
    }
};

// Everything the load reaches Pro Tools through, as the service container builds it: the child's
// desktop as the accessibility backend, event sink and desktop; a workspace where Pro Tools is
// registered with its pid; the window operations and route discovery on the counting sleeper;
// the production PTSL client; a session manager over the production PTSL repository; the
// settings, the print library, the track namer with the shipped vocabulary.
struct ExportLoadWorld {
    explicit ExportLoadWorld(ExportProToolsServer& fixture)
        : backend(fixture.connection)
        , sink(fixture.connection)
        , desktop(fixture.connection)
        , workspace(std::filesystem::path(registrations.path().toStdString()))
        , registration(workspace.registerApplication("com.avid.ProTools", "2025.10", fixture.proToolsPid))
        , previousLookup(
              quenda::AXUIAutomator::setRunningApplicationsLookup([this] { return workspace.runningApplications(); }))
        , windowOps(sleeper, workspace, defaults.get())
        , discovery(windowOps, sleeper, sk::systemClock(), workspace)
        , transport(std::make_shared<ptk::GRPCChannelPTSLTransport>("127.0.0.1", fixture.ptslPort))
        , ptsl("127.0.0.1", fixture.ptslPort, transport, std::string(), ptk::PTSLHeaderVersion::v2025_10, identity,
               sk::systemSleeper())
        , repository(ptsl, identity)
        , staging(std::filesystem::path(templates.path().toStdString()))
        , manager(quenda::SessionManager::Services{.automation = automation,
                                                   .sessionInfoRepository = repository,
                                                   .watcher = watcher,
                                                   .templateStaging = staging,
                                                   .probe = nullptr,
                                                   .clock = sk::systemClock(),
                                                   .sleeper = sk::systemSleeper(),
                                                   .workspace = workspace,
                                                   .ptslHost = "127.0.0.1",
                                                   .ptslPort = static_cast<std::uint16_t>(fixture.ptslPort),
                                                   .logsDirectory = std::filesystem::path(logs.path().toStdString())})
    {
        settings.categories = exportBenchCategories();
        settings.defaults.templateName = "Velto_Template";
        store = std::make_shared<quenda::test::MemoryPrintLibraryStore>(exportBenchLibrary(settings.categories));
        library = std::make_unique<quenda::PrintLibraryManager>(store, persister);
    }
    ~ExportLoadWorld()
    {
        library.reset();
        bench::runOnLoop(persister->drainedForTesting());
        quenda::AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup));
    }

    quenda::ProToolsExportSessionViewModel::Dependencies dependencies()
    {
        quenda::ProToolsExportSessionViewModel::Dependencies deps;
        deps.sessionManager = &manager;
        deps.settings = &settings;
        deps.printLibrary = library.get();
        deps.routeDiscovery = &discovery;
        deps.ptsl = &ptsl;
        deps.naming = &naming;
        deps.windowOps = &windowOps;
        deps.defaults = defaults.get();
        deps.runningProToolsVersion = [] { return std::optional<std::string>("2025.10.0"); };
        return deps;
    }

    const ptk::RegistrationIdentity identity{"Velto!", "Quenda 2"};
    sk::ax::ScopedBackend backend;
    sk::ScopedEventSink sink;
    sk::ScopedDesktop desktop;
    QTemporaryDir registrations;
    QTemporaryDir templates;
    QTemporaryDir logs;
    sk::Workspace workspace;
    std::unique_ptr<sk::Workspace::Registration> registration;
    quenda::AXUIAutomator::RunningApplicationsLookup previousLookup;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ExportPauseCountingSleeper sleeper;
    quenda::ProToolsWindowOps windowOps;
    quenda::ProToolsRouteDiscovery discovery;
    std::shared_ptr<ptk::GRPCChannelPTSLTransport> transport;
    ptk::GRPCPTSLClient ptsl;
    ptk::PTSLSessionInfoRepository repository;
    ExportBenchSilentWatcher watcher;
    ExportBenchUnusedAutomation automation;
    quenda::ProToolsTemplateStaging staging;
    quenda::SessionManager manager;
    quenda::test::FakeExportSettings settings;
    std::shared_ptr<quenda::BackgroundPersister> persister = std::make_shared<quenda::BackgroundPersister>();
    std::shared_ptr<quenda::test::MemoryPrintLibraryStore> store;
    std::unique_ptr<quenda::PrintLibraryManager> library;
    quenda::TrackNamingService naming;
};

// --- The floor ------------------------------------------------------------------------------------

// What the floor read, to check it read the session whole.
struct ExportFloorReading {
    std::size_t tracks = 0;
    std::size_t locations = 0;
    std::size_t closedFolders = 0;
    std::size_t routes = 0;
    std::size_t folderInputs = 0;
    std::size_t trackIO = 0;
    bool session = false;
};

QCoro::Task<void> exportFloorSetFoldersOpen(ptk::PTSLClient& ptsl, std::vector<std::string> names, bool open)
{
    if (names.empty()) {
        co_return;
    }
    co_await ptsl.connect("Velto!", "Quenda");
    co_await ptsl.setTrackOpenState(std::move(names), open);
    co_await ptsl.detectHostVersion();
}

// The reads of a first load, made directly, in the load's order.
QCoro::Task<void> exportFloorReads(ExportLoadWorld& world, ExportFloorReading& reading)
{
    co_await world.manager.refresh();
    reading.session = world.manager.currentSession().has_value();

    ptk::PTSLClient& ptsl = world.ptsl;
    co_await ptsl.connect("Velto!", "Quenda");
    reading.tracks = (co_await ptsl.trackList()).size();
    reading.locations = (co_await ptsl.memoryLocations()).size();
    co_await ptsl.detectHostVersion();

    // The routing read: the folders' present open states first.
    co_await ptsl.connect("Velto!", "Quenda");
    const std::vector<ptk::Track> now = co_await ptsl.trackList();
    std::vector<std::string> closed;
    for (const ptk::Track& track : quenda::activeSessionTracks(now)) {
        if ((track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder)
            && !track.isOpen) {
            closed.push_back(track.name);
        }
    }
    reading.closedFolders = closed.size();
    co_await exportFloorSetFoldersOpen(ptsl, closed, true);

    auto& gate = quenda::ProToolsRouteDiscovery::IOSetupGate::shared();
    co_await gate.acquire();
    const quenda::DiscoveredRoutes routes = co_await world.discovery.discoverAllRoutes();
    gate.release();
    reading.routes = routes.routes.size();
    reading.folderInputs = (co_await world.discovery.routingFolderInputs()).inputs.size();
    reading.trackIO = (co_await world.discovery.trackIO()).tracks.size();

    co_await exportFloorSetFoldersOpen(ptsl, closed, false);
}

double exportFloorOnce(ExportLoadWorld& world, ExportFloorReading& reading)
{
    const auto started = std::chrono::steady_clock::now();
    const std::string error = bench::runOnLoop(exportFloorReads(world, reading));
    const double ms = bench::millisecondsSince(started);
    if (!error.empty()) {
        throw std::runtime_error("the floor's reads failed: " + error);
    }
    return ms;
}

// Empty when the floor read the session whole; otherwise what it missed.
std::string exportFloorProblem(const ExportFloorReading& reading)
{
    if (!reading.session) {
        return "the session manager found no session";
    }
    if (reading.tracks != exportTrackCount) {
        return "the track list held " + std::to_string(reading.tracks) + " track(s)";
    }
    if (reading.routes == 0 || reading.folderInputs == 0 || reading.trackIO == 0) {
        return "the routing read found " + std::to_string(reading.routes) + " route(s), "
               + std::to_string(reading.folderInputs) + " folder input(s), " + std::to_string(reading.trackIO)
               + " track I/O row(s)";
    }
    return {};
}

void reportExportFloorReading(benchmark::State& state, const ExportFloorReading& reading)
{
    state.counters["tracks"] = static_cast<double>(reading.tracks);
    state.counters["markers"] = static_cast<double>(reading.locations);
    state.counters["closedFolders"] = static_cast<double>(reading.closedFolders);
    state.counters["routes"] = static_cast<double>(reading.routes);
    state.counters["folderInputs"] = static_cast<double>(reading.folderInputs);
    state.counters["trackIO"] = static_cast<double>(reading.trackIO);
}

void BM_ExportLoadFloor(benchmark::State& state)
{
    ExportLoadWorld world(exportServer());
    ExportFloorReading reading;
    exportFloorOnce(world, reading); // connects and warms the caches
    if (const std::string problem = exportFloorProblem(reading); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    double pausedTotal = 0;
    for (auto _ : state) {
        const double pausedBefore = world.sleeper.pausedMs();
        const double ms = exportFloorOnce(world, reading);
        pausedTotal += world.sleeper.pausedMs() - pausedBefore;
        state.SetIterationTime(ms / 1000.0);
    }
    reportExportFloorReading(state, reading);
    state.counters["pausedMs"] = pausedTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExportLoadFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The model ------------------------------------------------------------------------------------

// A fresh model configured over the world and loaded; what it published.
struct ExportModelLoad {
    std::unique_ptr<quenda::ProToolsExportSessionViewModel> model;
    double ms = 0;
};

ExportModelLoad exportModelLoadOnce(ExportLoadWorld& world)
{
    ExportModelLoad load;
    load.model = std::make_unique<quenda::ProToolsExportSessionViewModel>();
    const auto started = std::chrono::steady_clock::now();
    load.model->configure(world.dependencies());
    const std::string error = bench::runOnLoop(load.model->loadSession());
    load.ms = bench::millisecondsSince(started);
    if (!error.empty()) {
        throw std::runtime_error("the load failed: " + error);
    }
    return load;
}

std::string exportModelProblem(const quenda::ProToolsExportSessionViewModel& model)
{
    if (model.phase().kind != quenda::ExportSessionPhase::Kind::ready) {
        return "the load did not end ready: " + model.phase().message;
    }
    if (model.sessionTracks().empty() || model.routes().empty() || model.trackIO().empty()
        || model.folderInputs().empty() || model.prints().empty()) {
        return "the load published " + std::to_string(model.sessionTracks().size()) + " track(s), "
               + std::to_string(model.routes().size()) + " route(s), " + std::to_string(model.trackIO().size())
               + " track I/O row(s), " + std::to_string(model.folderInputs().size()) + " folder input(s), "
               + std::to_string(model.prints().size()) + " print(s)";
    }
    return {};
}

void BM_ExportLoadModel(benchmark::State& state)
{
    ExportLoadWorld world(exportServer());
    ExportFloorReading reading;
    exportFloorOnce(world, reading);
    if (const std::string problem = exportFloorProblem(reading); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    {
        const ExportModelLoad first = exportModelLoadOnce(world);
        if (const std::string problem = exportModelProblem(*first.model); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    bench::BesideFloor timing("floor", "model");
    double floorPaused = 0;
    double modelPaused = 0;
    double floorTotal = 0;
    double modelTotal = 0;
    std::size_t prints = 0;
    std::size_t sessionTracks = 0;
    for (auto _ : state) {
        const double floorPausedBefore = world.sleeper.pausedMs();
        const double floorMs = exportFloorOnce(world, reading);
        const double modelPausedBefore = world.sleeper.pausedMs();
        floorPaused += modelPausedBefore - floorPausedBefore;
        ExportModelLoad load = exportModelLoadOnce(world);
        modelPaused += world.sleeper.pausedMs() - modelPausedBefore;
        timing.add(state, floorMs, load.ms);
        floorTotal += floorMs;
        modelTotal += load.ms;
        prints = load.model->prints().size();
        sessionTracks = load.model->sessionTracks().size();
        state.PauseTiming();
        load.model.reset();
        state.ResumeTiming();
    }
    timing.report(state);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["pausedMs"] = floorPaused / iterations;
    state.counters["modelPausedMs"] = modelPaused / iterations;
    state.counters["activeRatio"] = (modelTotal - modelPaused) / (floorTotal - floorPaused);
    state.counters["prints"] = static_cast<double>(prints);
    state.counters["sessionTracks"] = static_cast<double>(sessionTracks);
    state.counters["categories"] = static_cast<double>(exportCategoryCount);
    state.counters["classifier"] = world.naming.classifier() ? 1.0 : 0.0;
}
BENCHMARK(BM_ExportLoadModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- One edit after a load ------------------------------------------------------------------------

// A world with one loaded model, and the favourite the edits work on.
struct ExportLoadedModel {
    explicit ExportLoadedModel(ExportProToolsServer& fixture) : world(fixture), load(exportModelLoadOnce(world)) {}
    ~ExportLoadedModel()
    {
        load.model.reset();
        bench::runOnLoop(world.persister->drainedForTesting());
    }

    std::optional<QUuid> favoriteNamed(const std::string& name) const
    {
        for (const quenda::Print& print : load.model->prints()) {
            if (print.name == name) {
                return print.id;
            }
        }
        return std::nullopt;
    }

    // The listed print with this id; an empty print when none is listed.
    quenda::Print printWithID(const QUuid& id) const
    {
        for (const quenda::Print& print : load.model->prints()) {
            if (print.id == id) {
                return print;
            }
        }
        return {};
    }

    ExportLoadWorld world;
    ExportModelLoad load;
};

void reportExportModelSize(benchmark::State& state, const quenda::ProToolsExportSessionViewModel& model)
{
    std::size_t tracks = 0;
    for (const quenda::Print& print : model.prints()) {
        tracks += print.tracks.size();
    }
    state.counters["prints"] = static_cast<double>(model.prints().size());
    state.counters["printTracks"] = static_cast<double>(tracks);
    state.counters["sessionTracks"] = static_cast<double>(model.sessionTracks().size());
}

void BM_ExportRederiveAfterEdit(benchmark::State& state)
{
    ExportLoadedModel loaded(exportServer());
    if (const std::string problem = exportModelProblem(*loaded.load.model); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto& model = *loaded.load.model;
    const std::optional<QUuid> id = loaded.favoriteNamed("Drums Only");
    if (!id) {
        state.SkipWithError("no print named Drums Only");
        return;
    }
    // One edit first, to see that it lands: the print keeps its id and changes its mode.
    const quenda::Mode before = loaded.printWithID(*id).mode;
    model.togglePrintMode(*id);
    if (loaded.printWithID(*id).mode == before) {
        state.SkipWithError("togglePrintMode left the print's mode as it was");
        return;
    }
    for (auto _ : state) {
        model.togglePrintMode(*id);
    }
    reportExportModelSize(state, model);
}
BENCHMARK(BM_ExportRederiveAfterEdit)->Unit(benchmark::kMicrosecond);

void BM_ExportRederiveAfterRename(benchmark::State& state)
{
    ExportLoadedModel loaded(exportServer());
    if (const std::string problem = exportModelProblem(*loaded.load.model); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto& model = *loaded.load.model;
    const std::optional<QUuid> id = loaded.favoriteNamed("Vox Stem");
    if (!id) {
        state.SkipWithError("no print named Vox Stem");
        return;
    }
    // The print keeps its id across a rename: one name, then the other.
    const std::string names[] = {"Vocal Stem", "Vox Stem"};
    model.renamePrint(*id, names[0]);
    if (loaded.printWithID(*id).name != names[0]) {
        state.SkipWithError("renamePrint did not rename the print under its id");
        return;
    }
    int turn = 1;
    for (auto _ : state) {
        model.renamePrint(*id, names[turn]);
        turn = 1 - turn;
    }
    reportExportModelSize(state, model);
}
BENCHMARK(BM_ExportRederiveAfterRename)->Unit(benchmark::kMicrosecond);

void BM_ExportRebuildPrintList(benchmark::State& state)
{
    ExportLoadedModel loaded(exportServer());
    if (const std::string problem = exportModelProblem(*loaded.load.model); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto& model = *loaded.load.model;
    for (auto _ : state) {
        model.rebuildPrintList();
    }
    reportExportModelSize(state, model);
}
BENCHMARK(BM_ExportRebuildPrintList)->Unit(benchmark::kMicrosecond);

} // namespace
