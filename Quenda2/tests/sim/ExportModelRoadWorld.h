#pragma once

// The export workflow model over the simulated Pro Tools, as the export screen builds it: the
// session manager, route discovery, PTSL client and window operations of the Road world (see
// ExportRoadWorld.h), settings of the test's own, a real print library over a store in memory,
// and a commit sink that queues the job in the world's real queue and starts just that job.
//
// Before the load the user has added to the open Road session a hidden audio track "Pad" and an
// inactive audio track "Guide" (each with one second of its own tone, as the Road tracks have),
// two markers "Verse" and "Chorus" and, between them in number, a stored selection "Loop".
// The export categories: "Percussion" soloing the folder "Perc" (in the session) and
// "INSTRUMENTAL" soloing a folder "Band" the session lacks; the import defaults name the shipped
// template "Velto_Template", whose default prints the model derives.

#include "exportmodel/tests/ExportModelFakes.h"
#include "tests/sim/ExportRoadWorld.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/PrintLibraryManager.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/settings/SettingsManager.h>

#include <ProToolsSimulator/model/Timeline.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test::exportmodelroad {

using exportroad::Strings;
namespace fs = std::filesystem;

inline ExportCategory roadModelCategory(std::string id, std::string name, std::vector<std::string> folders)
{
    ExportCategory category;
    category.id = std::move(id);
    category.categoryName = std::move(name);
    category.folders = std::move(folders);
    return category;
}

// The tone of the two tracks the user added (after the Road session's nine tracks).
inline double roadModelTone(const std::string& track)
{
    if (track == "Pad") {
        return ptsim::test::trackToneFrequency(9);
    }
    if (track == "Guide") {
        return ptsim::test::trackToneFrequency(10);
    }
    return exportroad::toneOf(track);
}

// The tracks heard in the file, the Road's audio tracks and the two added ones, in session
// order ("Name (faint)" for a trace), as exportroad::heardIn reads them.
inline Strings roadModelHeardIn(const fs::path& file)
{
    const WrittenAudio audio = readWritten(file);
    Strings heard;
    Strings tracks = exportroad::audioTracks;
    tracks.push_back("Pad");
    tracks.push_back("Guide");
    for (const std::string& track : tracks) {
        const double level = toneAmplitude(audio, 0, roadModelTone(track));
        if (level >= 0.05) {
            heard.push_back(track);
        } else if (level >= 0.005) {
            heard.push_back(track + " (faint)");
        }
    }
    return heard;
}

// The file's length in seconds.
inline double roadModelSeconds(const fs::path& file)
{
    const WrittenAudio audio = readWritten(file);
    return audio.info.samplerate == 0 ? 0.0 : static_cast<double>(audio.info.frames) / audio.info.samplerate;
}

// A print as "<name> [<tracks>] {<categories>}", with " fav" for a favourite.
inline std::string roadModelPrintLine(const Print& print)
{
    Strings tracks;
    for (const ptk::Track& track : print.tracks) {
        tracks.push_back(track.name);
    }
    Strings categories;
    for (const ExportCategory& category : print.categories) {
        categories.push_back(category.categoryName);
    }
    return print.name + " [" + sk::text::joined(tracks, ", ") + "] {" + sk::text::joined(categories, ", ") + "}"
           + (print.favorite ? " fav" : "");
}

struct ExportModelRoadWorld : exportroad::ExportRoadWorld {
    using Model = ProToolsExportSessionViewModel;

    ExportModelRoadWorld()
    {
        settings.categories = {roadModelCategory("cat-perc", "Percussion", {"Perc"}),
                               roadModelCategory("cat-instrumental", "INSTRUMENTAL", {"Band"})};
        settings.defaults.templateName = "Velto_Template";
        // The user opens Road and adds to it before opening the export screen.
        openRoad();
        pt.proTools.editSession([](ptsim::Session& session) {
            const long long second = session.sampleRate;
            ptsim::Track pad = ptsim::makeTrack("Pad");
            pad.hidden = true;
            addTrackWithClip(session, pad, second);
            ptsim::Track guide = ptsim::makeTrack("Guide");
            guide.inactive = true;
            addTrackWithClip(session, guide, second);
            session.memoryLocations = {
                ptsim::MemoryLocation{1, "Verse", 0, 0, true, "", 0, ""},
                ptsim::MemoryLocation{2, "Loop", second / 4, second / 2, false, "", 0, ""},
                ptsim::MemoryLocation{3, "Chorus", second / 2, second / 2, true, "", 0, ""},
            };
        });
    }
    ~ExportModelRoadWorld()
    {
        model.reset();
        pt.world.time.runUntilIdle();
        flush();
    }

    // The sink queues the job and starts only it, as the export screen's sink does.
    ExportCommitSink sink()
    {
        ExportCommitSink result;
        result.runNow = [this](ExportJobPayload payload, std::string title, std::string subtitle) {
            const QUuid id = QUuid::createUuid();
            committed.push_back(id);
            committedTitles.push_back(title + " | " + subtitle);
            queue->enqueue(QueueJobKind::export_(std::move(payload)), std::move(title), std::move(subtitle), id);
            queue->start(QueueManager::Subset(std::set<QUuid>{id}));
        };
        return result;
    }

    Model::Dependencies dependencies()
    {
        Model::Dependencies deps;
        deps.sessionManager = &sessions.manager;
        deps.settings = &settings;
        deps.printLibrary = &library;
        deps.commit = sink();
        deps.routeDiscovery = &discovery;
        deps.ptsl = &pt.ptsl();
        deps.naming = &naming;
        deps.windowOps = &ops;
        deps.defaults = defaults.get();
        deps.runningProToolsVersion = [] { return std::optional<std::string>("2026.12.0"); };
        deps.clock = &pt.world.time;
        return deps;
    }

    // A task of the model run to its end on the world's time.
    template <class T> auto runModel(QCoro::Task<T> task)
    {
        CompletionOf<T> completion = runToCompletion(std::move(task), pt.world.time, std::chrono::seconds(30), {},
                                                     [this] { return pt.callInMotion(); });
        EXPECT_TRUE(completion.finished) << "the model's task did not finish";
        return completion.take();
    }

    // The export screen opened: configured, entered and loaded.
    void openExportScreen()
    {
        model->configure(dependencies());
        model->enterExportScreen();
        runModel(model->loadSession());
    }

    // The listed print of that name (the first), or none.
    std::optional<Print> listed(const std::string& name) const
    {
        for (const Print& print : model->prints()) {
            if (print.name == name) {
                return print;
            }
        }
        return std::nullopt;
    }
    QUuid idOf(const std::string& name) const
    {
        const std::optional<Print> print = listed(name);
        EXPECT_TRUE(print) << "no print named " << name;
        return print ? print->id : QUuid();
    }
    Strings printLines() const
    {
        Strings lines;
        for (const Print& print : model->prints()) {
            lines.push_back(roadModelPrintLine(print));
        }
        return lines;
    }
    Strings favoriteLines() const
    {
        Strings lines;
        for (const Print& print : library.favorites()) {
            lines.push_back(roadModelPrintLine(print));
        }
        return lines;
    }
    // Each outline row as "<depth>:<name>".
    Strings outlineLines() const
    {
        Strings lines;
        for (const TrackOutlineRow& row : model->draftTrackOutline()) {
            lines.push_back(std::to_string(row.depth) + ":" + row.track.name);
        }
        return lines;
    }
    Strings sessionTrackNames() const
    {
        Strings names;
        for (const ptk::Track& track : model->sessionTracks()) {
            names.push_back(track.name);
        }
        return names;
    }
    Strings markerLines() const
    {
        Strings lines;
        for (const MarkerOption& marker : model->markers()) {
            lines.push_back(std::to_string(marker.number) + " " + marker.name);
        }
        return lines;
    }

    // A new print made in the editor: the rows clicked one by one, under `name`.
    void createPrint(const std::string& name, const Strings& clicks, bool favorite = false)
    {
        model->beginCreatePrint();
        for (const std::string& click : clicks) {
            model->selectDraftTracks(click, false);
        }
        Model::PrintDraft draft = model->draft();
        draft.name = name;
        draft.addToFavorites = favorite;
        model->draftStore().setDraft(draft);
        model->saveDraft();
    }

    FakeExportSettings settings;
    std::shared_ptr<MemoryPrintLibraryStore> shelf = std::make_shared<MemoryPrintLibraryStore>();
    PrintLibraryManager library{shelf, persister};
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ProToolsRouteDiscovery discovery{ops, pt.world.time, pt.world.time, pt.world.workspace};
    TrackNamingService naming{std::shared_ptr<const vrk::VeltoClassifier>()};
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::vector<QUuid> committed;
    Strings committedTitles;
    std::unique_ptr<ProToolsExportSessionViewModel> model = std::make_unique<ProToolsExportSessionViewModel>();
};

} // namespace quenda::test::exportmodelroad
