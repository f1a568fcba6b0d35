#pragma once

// The import job's whole road over the simulated Pro Tools: a queue manager over a real queue file,
// its engine handing each job to the production job runner, which prepares the destination
// through the session manager and calls the real ProToolsAutomation built over the world's PTSL
// client, accessibility, window operations and routing. Audio files are generated into a source
// folder; the real recognition and track naming turn them into a job's instruments. Everything
// runs on the world's virtual time.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/QuietDriver.h"
#include "tests/sim/SessionManagerWorld.h"
#include "tests/support/TestWaves.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/queue/QueueManager.h>
#include <Quenda2/queue/SessionQueueJobRunner.h>
#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/queue/QueueStore.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>
#include <ProToolsSimulator/ui/TrackContextMenu.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/files/FileURL.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// A failing comparison shows the outcome's fields.
inline void PrintTo(const AutomationOutcome& outcome, std::ostream* out)
{
    const auto list = [out](const char* name, const std::vector<std::string>& texts) {
        *out << " " << name << "=[";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            *out << (i == 0 ? "" : " | ") << texts[i];
        }
        *out << "]";
    };
    *out << "requested=" << outcome.requested << " applied=" << outcome.applied
         << " routed=" << outcome.routedTrackCount;
    list("skipped", outcome.skipped);
    list("routingFailures", outcome.routingFailures);
    list("warnings", outcome.warnings);
    list("notApplied", outcome.notApplied);
    list("deletionFailures", outcome.deletionFailures);
}

} // namespace quenda

namespace quenda::test {

// --- Generated audio ---

// `seconds` of silence, then `toneSeconds` of a 440 Hz tone at `amplitude`, in every channel.
inline Wave silenceThenTone(double seconds, double toneSeconds, float amplitude, int sampleRate = 48000,
                            int channels = 1)
{
    Wave wave;
    wave.channels = channels;
    wave.sampleRate = sampleRate;
    wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    const auto silent = static_cast<long long>(seconds * sampleRate);
    const auto sounding = static_cast<long long>(toneSeconds * sampleRate);
    for (long long i = 0; i < silent + sounding; ++i) {
        const float value =
            i < silent
                ? 0.0F
                : amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / sampleRate));
        for (int c = 0; c < channels; ++c) {
            wave.samples.push_back(value);
        }
    }
    return wave;
}

// Half a second of a tone at half scale.
inline Wave shortTone(int sampleRate = 48000, int channels = 1)
{
    return silenceThenTone(0, 0.5, 0.5F, sampleRate, channels);
}

// A folder of source audio for the jobs.
struct SourceAudio {
    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    std::filesystem::path add(const std::string& fileName, const Wave& wave) const
    {
        const std::filesystem::path path = folder() / fileName;
        writeWave(path, wave);
        return path;
    }
    std::filesystem::path mono(const std::string& fileName) const { return add(fileName, shortTone()); }
    std::filesystem::path stereo(const std::string& fileName) const { return add(fileName, shortTone(48000, 2)); }

    QTemporaryDir dir;
};

// --- Recognition of the job's files ---

// The track-name classifier over the shipped vocabulary (read without the compiled cache), built
// once for all the road's jobs.
inline const std::shared_ptr<TrackNamingService>& shippedNaming()
{
    static const std::shared_ptr<TrackNamingService> naming =
        std::make_shared<TrackNamingService>(std::make_shared<const vrk::VeltoClassifier>(
            vrk::KnowledgeBase::fromData(vrk::readWholeFile(":/VeltoRenameKit/knowledge_base.json"))));
    return naming;
}

// A model file that does not exist, for roads about what follows recognition: with the model
// left out, a file whose name settles nothing stays unclassified whatever its sound.
inline std::filesystem::path modelLeftOut()
{
    static const QTemporaryDir folder;
    return std::filesystem::path(folder.path().toStdString()) / "models" / SoundClassificationModel::fileName;
}

// The import categories of a new user's settings, their colours on Pro Tools' built-in palette.
inline std::vector<ImportCategoryDefault> importCategories()
{
    return ImportDefaults{}.snappingColours({}).categories;
}

// The colour of the import category `name` as a track shows it ("#AARRGGBB").
inline std::string categoryColour(const std::string& name)
{
    for (const ImportCategoryDefault& category : importCategories()) {
        if (category.name == name) {
            return ptsim::colourText(category.colorArgb);
        }
    }
    ADD_FAILURE() << "no import category " << name;
    return {};
}

// A job's settings for these files, the rest as a new job has them. As the import screen makes
// them: the recognition manager classifies the files (by name, else by the model in `modelFile`,
// the shipped one unless told otherwise), each
// file's verdict resolves to one of the default import categories, which gives its type and
// colour, and the track names come from the naming service under the default naming settings,
// with each file's category as its hint.
inline MultiTrackImportData
importOf(const std::vector<std::filesystem::path>& files,
         const std::filesystem::path& modelFile = SoundClassificationModel::defaultModelFile())
{
    auto engine = std::make_shared<RecognitionEngine>(modelFile);
    auto analysis = std::make_shared<CoreMLAudioAnalysis>(AudioMetadataReader::make(), 0.6,
                                                          CoreMLAudioAnalysis::defaultLabels(), std::move(engine));
    RecognitionManager recognition(std::move(analysis), shippedNaming(), [] { return true; });
    runTask(recognition.classifyBatch(std::vector<sk::FileURL>(files.begin(), files.end())));

    const ImportDefaults defaults;
    const std::vector<ImportCategoryDefault> categories = importCategories();
    std::vector<std::string> fileNames;
    std::vector<std::optional<ImportCategoryDefault>> resolved;
    std::vector<std::optional<std::string>> hints;
    for (const std::filesystem::path& file : files) {
        fileNames.push_back(file.filename().string());
        const ImportCategoryResolution resolution =
            ImportCategoryResolution::resolve(recognition.classification(sk::FileURL(file)), categories);
        const bool configured = resolution.kind() == ImportCategoryResolution::Kind::configured;
        resolved.push_back(configured ? std::optional<ImportCategoryDefault>(resolution.category()) : std::nullopt);
        hints.push_back(configured ? std::optional<std::string>(resolution.category().name) : std::nullopt);
    }
    const std::vector<std::string> names =
        shippedNaming()->trackNames(fileNames, defaults.naming.rename, defaults.naming.namingStyle, hints);

    MultiTrackImportData data;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Instrument instrument;
        instrument.name = names[i];
        instrument.filePath = files[i].string();
        if (resolved[i]) {
            instrument.type = resolved[i]->name;
            instrument.colorArgb = resolved[i]->colorArgb;
        }
        data.tracks.push_back(std::move(instrument));
    }
    if (!files.empty()) {
        data.path = files.front().parent_path().string();
    }
    return data;
}

// --- What a job ended with ---

struct JobEnd {
    std::string state; // "completed", "failed", "cancelled", "queued", "running"
    std::optional<AutomationOutcome> outcome;
    std::string failure; // the failed job's message
};

// --- Sessions laid out track by track ---

inline const std::string mainOut = "Out 1-2";

// A track of a session or template as the cases write it: its folder by name (empty at the top
// level), and for a routing folder the bus that feeds it.
struct Row {
    std::string name;
    ptsim::TrackType type = ptsim::TrackType::audio;
    std::string folder;
    std::string input;
};

inline Row track(std::string name, std::string folder = {})
{
    return {std::move(name), ptsim::TrackType::audio, std::move(folder), {}};
}
inline Row basicFolder(std::string name)
{
    return {std::move(name), ptsim::TrackType::basicFolder, {}, {}};
}
inline Row routingFolder(std::string name, std::string inputBus)
{
    return {std::move(name), ptsim::TrackType::routingFolder, {}, std::move(inputBus)};
}

inline std::vector<ptsim::Track> tracksOf(const std::vector<Row>& rows)
{
    std::vector<ptsim::Track> tracks;
    for (const Row& row : rows) {
        // Folders carry audio as stereo tracks, so the Edit window shows a routing folder's input.
        ptsim::Track made = ptsim::makeTrack(row.name, row.type,
                                             row.type == ptsim::TrackType::audio ? ptsim::TrackFormat::mono
                                                                                 : ptsim::TrackFormat::stereo);
        made.input = row.input;
        if (!row.folder.empty()) {
            const auto folder =
                std::find_if(tracks.begin(), tracks.end(), [&](const ptsim::Track& t) { return t.name == row.folder; });
            made.parentId = folder != tracks.end() ? folder->id : std::string();
        }
        tracks.push_back(std::move(made));
    }
    return tracks;
}

inline RouteOutput bus(const std::string& name)
{
    return RouteOutput{name, RouteOutputType::bus, std::nullopt};
}
inline RouteOutput folderRoute(const std::string& name)
{
    return RouteOutput{name, RouteOutputType::routingFolder, std::nullopt};
}

// --- The world ---

struct ImportRoadWorld {
    explicit ImportRoadWorld(ptsim::ProToolsOptions options = {})
        : pt(std::move(options))
        , sessions(pt, &automation)
        , runner(std::make_shared<SessionQueueJobRunner>(
              sessions.manager,
              SessionQueueJobRunner::Services{
                  pt.world.workspace, pt.world.time, pt.world.time, logsFolder(), {&pt.ptsl()}}))
        , queue(std::make_unique<QueueManager>(QueueManager::Services{runner, std::make_shared<QueueStore>(queueFile()),
                                                                      persister, automation, defaults,
                                                                      pt.world.workspace, pt.world.time}))
    {
    }
    ~ImportRoadWorld()
    {
        queue.reset();
        runTask(persister->drainedForTesting());
    }
    ImportRoadWorld(const ImportRoadWorld&) = delete;
    ImportRoadWorld& operator=(const ImportRoadWorld&) = delete;

    std::filesystem::path queueFile() const
    {
        return std::filesystem::path(storeRoot.path().toStdString()) / "queue.vbin";
    }
    std::filesystem::path logsFolder() const { return std::filesystem::path(logs.path().toStdString()); }
    std::filesystem::path newSessionsFolder() const { return std::filesystem::path(created.path().toStdString()); }

    // Queues an import of `data` into `destination`; a job into the open session names the session
    // it was queued from, as the import screen does.
    QueueJob enqueueImport(const std::string& title, MultiTrackImportData data,
                           ImportDestination destination = ImportDestination::currentSession())
    {
        ImportJobPayload payload;
        payload.data = std::move(data);
        payload.destination = std::move(destination);
        if (std::holds_alternative<ImportDestination::CurrentSession>(payload.destination.value)) {
            if (const std::optional<ptsim::Session> open = pt.proTools.session()) {
                payload.sessionPath = open->sessionFile().string();
            }
        }
        return queue->enqueue(QueueJobKind::importJob(std::move(payload)), title, "", QUuid::createUuid());
    }

    // Queues an organise pass with the editor's decisions in `data`; `sessionFile` is the file of
    // the session the editor read, as the organise screen records it (none: it could not tell).
    QueueJob enqueueOrganize(const std::string& title, MultiTrackImportData data,
                             std::optional<std::filesystem::path> sessionFile)
    {
        ImportJobPayload payload;
        payload.data = std::move(data);
        payload.isOrganize = true;
        if (sessionFile) {
            payload.sessionPath = sessionFile->string();
        }
        return queue->enqueue(QueueJobKind::importJob(std::move(payload)), title, "", QUuid::createUuid());
    }
    // The file of the session open in Pro Tools.
    std::optional<std::filesystem::path> openSessionFile() const
    {
        const std::optional<ptsim::Session> open = pt.proTools.session();
        return open ? std::optional<std::filesystem::path>(open->sessionFile()) : std::nullopt;
    }

    // Starts the queue and runs until its run has ended; how the job ended.
    JobEnd run(const QueueJob& job)
    {
        queue->start();
        EXPECT_TRUE(runUntil([this] { return !queue->isProcessing(); })) << "the run did not end";
        return endOf(job);
    }

    // Asks the queue to route the completed job's failed tracks again and runs until that retry
    // has ended; how the job stands then.
    JobEnd retryRouting(const QueueJob& job)
    {
        queue->retryRouting(job.id);
        EXPECT_TRUE(runUntil([&] { return !queue->statusOf(job.id).is<QueueJobStatus::Running>(); }))
            << "the routing retry did not end";
        return endOf(job);
    }

    JobEnd endOf(const QueueJob& job) const
    {
        const QueueJobStatus status = queue->statusOf(job.id);
        if (const auto* completed = status.as<QueueJobStatus::Completed>()) {
            const auto* outcome = std::get_if<AutomationOutcome>(&completed->outcome.value);
            return {"completed", outcome ? std::optional<AutomationOutcome>(*outcome) : std::nullopt, {}};
        }
        if (const auto* failed = status.as<QueueJobStatus::Failed>()) {
            return {"failed", std::nullopt, failed->message};
        }
        if (status.is<QueueJobStatus::Cancelled>()) {
            return {"cancelled", std::nullopt, {}};
        }
        return {status.is<QueueJobStatus::Running>() ? "running" : "queued", std::nullopt, {}};
    }

    // The session manager reads which session is open, as the program does when the user looks
    // at a session; false when the read did not end.
    bool readOpenSession()
    {
        const auto done = std::make_shared<bool>(false);
        const auto reading = [](SessionManager& manager, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
            auto refreshed = manager.refresh();
            co_await std::move(refreshed);
            *ended = true;
        };
        QCoro::Task<void> task = reading(sessions.manager, done);
        return runUntil([&] { return *done; });
    }

    // Lets the main loop and virtual time run until `until` holds.
    bool runUntil(const std::function<bool()>& until, std::chrono::nanoseconds limit = std::chrono::minutes(10))
    {
        return runUntilQuiet(pt.world.time, activity, until, limit, std::chrono::seconds(120),
                             [this] { return pt.callInMotion(); });
    }

    // --- What the open session holds ---
    std::vector<std::string> trackNames() const { return pt.trackNames(); }
    // Each track's colour as "#AARRGGBB".
    std::map<std::string, std::string> colours() const
    {
        std::map<std::string, std::string> byName;
        forEachTrack([&](const ptsim::Track& track) { byName[track.name] = ptsim::colourText(track.argb); });
        return byName;
    }
    std::map<std::string, ptsim::TrackHeight> heights() const
    {
        std::map<std::string, ptsim::TrackHeight> byName;
        forEachTrack([&](const ptsim::Track& track) { byName[track.name] = track.height; });
        return byName;
    }
    // Each track's clips by name, sorted.
    std::map<std::string, std::vector<std::string>> clipNames() const
    {
        return pt.clipsByTrack([](const ptsim::Clip& clip) { return clip.name; });
    }
    // Each track's clips as "<name>@<start sample>", sorted.
    std::map<std::string, std::vector<std::string>> clipPlaces() const
    {
        return pt.clipsByTrack([](const ptsim::Clip& clip) { return clip.name + "@" + std::to_string(clip.start); });
    }
    // Each track's output.
    std::map<std::string, std::string> outputs() const
    {
        std::map<std::string, std::string> byName;
        forEachTrack([&](const ptsim::Track& track) { byName[track.name] = track.output; });
        return byName;
    }
    // The folder holding each track, empty at the top level.
    std::map<std::string, std::string> parents() const
    {
        std::map<std::string, std::string> byName;
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            if (state.session) {
                for (const ptsim::Track& track : state.session->tracks) {
                    const ptsim::Track* parent = state.session->trackWithId(track.parentId);
                    byName[track.name] = parent != nullptr ? parent->name : std::string();
                }
            }
        });
        return byName;
    }
    void forEachTrack(const std::function<void(const ptsim::Track&)>& visit) const
    {
        pt.proTools.inspect([&](const ptsim::ProToolsState& state) {
            if (state.session) {
                for (const ptsim::Track& track : state.session->tracks) {
                    visit(track);
                }
            }
        });
    }

    ProToolsWorld pt;
    QTemporaryDir logs;
    QTemporaryDir storeRoot;
    QTemporaryDir created; // where new sessions are made
    MainThreadActivity activity;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    AutomationStage stage{pt.ptsl(), ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
    // The application's defaults: the queue's and the automation's palette alike.
    sk::UserDefaults& defaults = *stage.defaults;
    SessionManagerWorld sessions;
    std::shared_ptr<SessionQueueJobRunner> runner;
    std::shared_ptr<BackgroundPersister> persister = std::make_shared<BackgroundPersister>();
    std::unique_ptr<QueueManager> queue;
};

// Opens the session "Song" holding these tracks, in order.
inline void openSong(ImportRoadWorld& w, const std::vector<Row>& rows)
{
    w.pt.openSession("Song");
    w.pt.proTools.editSession([&](ptsim::Session& session) { session.tracks = tracksOf(rows); });
}

// --- Track presets ---

// The user's Track Presets folder with the drum presets Kick and Snare, as Pro Tools' menus and
// this program's recall both find them.
class PresetHome {
public:
    explicit PresetHome(ImportRoadWorld& w)
    {
        previousHome_ = ProToolsTrackPreset::setHomeFolder(home());
        const std::vector<std::pair<std::string, std::string>> files{
            {"Avid/Drums/Kick.ptxp", R"({"output": "Bus 1-2", "color": "#FF0000", "plugIns": ["EQ3 7-Band"]})"},
            {"Avid/Drums/Snare.ptxp", R"({"output": "Bus 3-4"})"},
        };
        for (const auto& [path, text] : files) {
            std::filesystem::create_directories((presets() / path).parent_path());
            std::ofstream(presets() / path) << text;
        }
        ptsim::TrackContextMenuSwitches switches;
        switches.homeFolder = home();
        ptsim::setTrackContextMenuSwitches(*w.pt.ui, switches);
    }
    ~PresetHome() { ProToolsTrackPreset::setHomeFolder(previousHome_); }
    PresetHome(const PresetHome&) = delete;
    PresetHome& operator=(const PresetHome&) = delete;

    std::filesystem::path home() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::filesystem::path presets() const { return home() / "Documents/Pro Tools/Track Presets"; }

private:
    QTemporaryDir dir_;
    std::optional<std::filesystem::path> previousHome_;
};

// Whether the names include one of the anchor tracks the automation adds and names itself.
inline bool hasAnchorTrack(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.rfind("Quenda Anchor", 0) == 0; });
}

} // namespace quenda::test
