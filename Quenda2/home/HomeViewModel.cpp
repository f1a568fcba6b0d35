#include <Quenda2/home/HomeViewModel.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/settings/RecognizedCategory.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/session/RecentsManager.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/errors/Describe.h>

#include <QGuiApplication>
#include <QPointer>
#include <QUuid>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

namespace quenda {
namespace {

using sk::log::pub;

std::string homeFileName(const std::filesystem::path& file)
{
    return file.filename().string();
}

std::string homeJoined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) {
            out += " | ";
        }
        out += name;
    }
    return out;
}

ve::TrackCategory homeTrackCategory(const RecognizedCategory::Appearance& appearance)
{
    return {appearance.name, appearance.colorArgb & 0x00FFFFFFu}; // the editor keeps 0xRRGGBB
}

std::optional<sk::FileURL> homeFirstClipFile(const ptk::SessionTrackImport& track)
{
    if (track.clips.empty()) {
        return std::nullopt;
    }
    return track.clips.front().fileURL;
}

// The position of the first category with exactly this name; after every category when none.
std::size_t homeCategoryPosition(const std::string& name, const std::vector<ImportCategoryDefault>& categories)
{
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].name == name) {
            return i;
        }
    }
    return categories.size();
}

std::map<std::string, ve::TrackCategory>
homePairCategories(const std::vector<StereoTrackPair>& pairs,
                   const std::map<std::string, const ptk::SessionTrackImport*>& tracksByName,
                   const RecognitionManager& recognition, const ImportDefaults& defaults)
{
    const auto memberAppearance = [&](const std::string& member) {
        std::optional<AudioClassification> result;
        if (const auto found = tracksByName.find(member); found != tracksByName.end()) {
            if (const auto file = homeFirstClipFile(*found->second)) {
                result = recognition.classification(file);
            }
        }
        return RecognizedCategory::appearance(result, defaults.categories, defaults.naming.colourStyle);
    };
    std::map<std::string, ve::TrackCategory> categories;
    for (const StereoTrackPair& pair : pairs) {
        const RecognizedCategory::Appearance left = memberAppearance(pair.left);
        const RecognizedCategory::Appearance right = memberAppearance(pair.right);
        RecognizedCategory::Appearance chosen = left;
        if (!defaults.categories.empty()) {
            const std::size_t leftPosition = homeCategoryPosition(left.name, defaults.categories);
            const std::size_t rightPosition = homeCategoryPosition(right.name, defaults.categories);
            if (rightPosition < defaults.categories.size() && rightPosition < leftPosition) {
                chosen = right;
            }
        }
        categories[pair.base] = homeTrackCategory(chosen);
    }
    return categories;
}

bool homeSameSession(const std::optional<std::string>& current, const std::filesystem::path& own)
{
    if (!current) {
        return true; // Pro Tools named no file: nothing to tell the sessions apart by
    }
    return standardisedSessionURL(*current) == standardisedSessionURL(own);
}

} // namespace

SessionLoadInputs SessionLoadInputs::from(const AppContainer& container, ve::MultiTrackEngine& engine)
{
    return SessionLoadInputs{container.sessionManager(),
                             container.sessionInfoRepository(),
                             engine,
                             container.recognitionManager(),
                             container.recentsManager(),
                             &container.stereoContentService(),
                             container.settingsManager().importDefaults()};
}

HomeViewModel::HomeViewModel(QObject* parent)
    : QObject(parent)
    , raiseHost(&HomeViewModel::defaultRaiseHost)
    , sessionFileExists([](const std::filesystem::path& file) {
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    })
{
}

HomeViewModel::~HomeViewModel() = default;

void HomeViewModel::cancelLoad()
{
    loadTask_.cancel();
    loadTask_ = {};
    setLoading(false);
}

void HomeViewModel::setLoading(bool loading)
{
    if (loading != isLoading_) {
        isLoading_ = loading;
        emit loadingChanged();
    }
}

void HomeViewModel::defaultRaiseHost()
{
    if (QGuiApplication::instance() == nullptr) {
        return;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Only a normal window can be the main one: not a tool tip, pop-up or splash.
        if ((window->flags() & Qt::WindowType_Mask) != Qt::Window) {
            continue;
        }
        if (window->isVisible() || (window->windowStates() & Qt::WindowMinimized)) {
            if (window->windowStates() & Qt::WindowMinimized) {
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            }
            window->raise();
            window->requestActivate();
            return;
        }
    }
}

void HomeViewModel::runLoad(LoadOperation operation)
{
    loadTask_.cancel();
    const std::uint64_t generation = ++loadGeneration_;
    setLoading(true);
    QPointer<HomeViewModel> self(this);
    loadTask_ = sk::TaskHandle<void>::start(
        [operation = std::move(operation), self, generation](std::stop_token stop) -> QCoro::Task<void> {
            co_await operation(stop);
            // Only the latest load says when loading ends.
            if (self && self->loadGeneration_ == generation) {
                self->setLoading(false);
            }
        });
}

void HomeViewModel::loadSession(std::filesystem::path sessionFile, AppState operation, SessionLoadInputs inputs)
{
    runLoad([this, sessionFile = std::move(sessionFile), operation,
             inputs = std::move(inputs)](std::stop_token stop) -> QCoro::Task<void> {
        return setSession(sessionFile, operation, inputs, stop);
    });
}

void HomeViewModel::raiseWindow(const std::filesystem::path& sessionFile, std::stop_token stop) const
{
    if (stop.stop_requested()) {
        AppLog::general().notice("setSession: cancelled \u2014 skipping raiseWindow for '",
                                 pub(homeFileName(sessionFile)), "'");
        return;
    }
    if (raiseHost) {
        raiseHost();
    }
}

ve::TrackPlacement HomeViewModel::lanePlacement(const ptk::SessionTrackImport& track,
                                                const std::map<std::string, ve::TrackCategory>& laneCategories,
                                                const RecognitionManager& recognitionManager,
                                                const ImportDefaults& importDefaults)
{
    ve::TrackPlacement lane;
    lane.name = track.name;
    if (const auto found = laneCategories.find(track.name); found != laneCategories.end()) {
        lane.category = found->second;
    } else {
        lane.category = homeTrackCategory(
            RecognizedCategory::appearance(recognitionManager.classification(homeFirstClipFile(track)),
                                           importDefaults.categories, importDefaults.naming.colourStyle));
    }
    lane.clips.reserve(track.clips.size());
    for (const ptk::SessionClipImport& clip : track.clips) {
        lane.clips.push_back(ve::ClipPlacement{QUuid::createUuid(), clip.fileURL, clip.startTime, clip.sourceStart,
                                               clip.duration, std::nullopt});
    }
    return lane;
}

void HomeViewModel::applyLaneRenames(const QPointer<ve::MultiTrackEngine>& engine, const LaneRenames& renames)
{
    if (!engine) {
        return;
    }
    const ve::TrackList tracks = engine->tracks(); // a copy: renaming publishes a new list
    for (const ve::Track& track : tracks) {
        if (track.name != track.sourceName) {
            continue;
        }
        const auto found = renames.find(track.sourceName);
        if (found == renames.end() || found->second.empty() || found->second == track.name) {
            continue;
        }
        engine->renameTrack(track.id, found->second);
    }
}

QCoro::Task<void> HomeViewModel::setSession(std::filesystem::path sessionFile, AppState operation,
                                            SessionLoadInputs inputs, std::stop_token stop)
{
    // The load this run belongs to: a newer runLoad raises the counter, and a reset of the editor
    // by anyone raises the engine's document generation. A load fenced off by either writes
    // nothing more into the editor nor into the session manager's baseline.
    const std::uint64_t ownGeneration = loadGeneration_;
    const QPointer<HomeViewModel> self(this);
    const std::string fileName = homeFileName(sessionFile);
    const sk::log::Logger& general = AppLog::general();
    const sk::log::Logger& ptsl = AppLog::ptsl();
    const ImportDefaults& defaults = inputs.importDefaults;
    SessionManager& sessionManager = inputs.sessionManager;
    RecognitionManager& recognition = inputs.recognitionManager;
    const QPointer<ve::MultiTrackEngine> engine(&inputs.engine);

    // 1–2
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled before start \u2014 abandoning load for '", pub(fileName), "'");
        co_return;
    }
    engine->reset();
    const std::uint64_t ownDocument = engine->documentGeneration();

    const auto openFailure = [&](std::exception_ptr error) {
        ptsl.error("Error to open PT session: ", pub(sk::describe(error)));
        sessionManager.reportLoadFailure(error, std::nullopt);
        raiseWindow(sessionFile, stop);
    };

    // 3–6
    std::vector<ptk::SessionTrackImport> arrangement;
    std::exception_ptr failure;
    // Pro Tools only says a file is missing after the whole wait for the session: a session file
    // that is gone fails the load at once.
    if (sessionFileExists && !sessionFileExists(sessionFile)) {
        openFailure(std::make_exception_ptr(
            CoreError::automationFailed("The session file \u201c" + fileName + "\u201d no longer exists.")));
        co_return;
    }
    try {
        co_await sessionManager.openSession(sessionFile);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        openFailure(failure);
        co_return;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after openSession \u2014 abandoning load for '", pub(fileName), "'");
        co_return;
    }
    try {
        arrangement = co_await inputs.sessionInfoRepository.sessionArrangement();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        openFailure(failure);
        co_return;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after reading arrangement (",
                       pub(static_cast<std::int64_t>(arrangement.size())), " track(s)) \u2014 abandoning load");
        co_return;
    }

    // 7: zero clips
    std::size_t clipCount = 0;
    for (const ptk::SessionTrackImport& track : arrangement) {
        clipCount += track.clips.size();
    }
    if (!arrangement.empty() && clipCount == 0) {
        const std::string name =
            sessionManager.currentSession() ? sessionManager.currentSession()->name : std::string("the session");
        ptsl.error("setSession: ", pub(static_cast<std::int64_t>(arrangement.size())),
                   " tracks but 0 clips parsed for '", pub(name), "'");
        const CoreError error = CoreError::automationFailed(
            "Opened \u201c" + name
            + "\u201d, but couldn\u2019t read its clips \u2014 the session may use media Quenda can\u2019t map yet "
              "(e.g. an AAF import).");
        sessionManager.reportLoadFailure(std::make_exception_ptr(error), std::nullopt);
        raiseWindow(sessionFile, stop);
        co_return;
    }

    // 8–9
    std::vector<sk::FileURL> recognisedFiles;
    for (const ptk::SessionTrackImport& track : arrangement) {
        if (const auto file = homeFirstClipFile(track)) {
            recognisedFiles.push_back(*file);
        }
    }
    co_await recognition.classifyBatch(recognisedFiles);
    if (!self || !engine) {
        co_return;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after recognition (",
                       pub(static_cast<std::int64_t>(recognisedFiles.size())),
                       " file(s)) \u2014 abandoning before tracks land");
        co_return;
    }

    // 10
    std::map<std::string, const ptk::SessionTrackImport*> tracksByName;
    std::vector<std::string> trackNames;
    for (const ptk::SessionTrackImport& track : arrangement) {
        tracksByName.emplace(track.name, &track); // the first of a name wins
        trackNames.push_back(track.name);
    }
    const std::vector<StereoTrackPair> detected = ProToolsStereoCombine::detectPairs(trackNames);
    const std::map<std::string, ve::TrackCategory> pairCategories =
        homePairCategories(detected, tracksByName, recognition, defaults);

    // 11–12
    const bool interleave = defaults.stereoContent.splitStereoContent == StereoContentAction::interleavedStereo;
    ProToolsStereoCombine::SessionPairs collapsed;
    if (interleave) {
        collapsed = co_await ProToolsStereoCombine::detectPairsInSession(arrangement, true);
        if (!self || !engine) {
            co_return;
        }
    } else {
        collapsed.tracks = arrangement;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled while interleaving stereo pairs \u2014 abandoning before tracks land");
        co_return;
    }

    // 13–14
    for (const auto& [merged, source] : collapsed.originals) {
        if (auto result = recognition.classification(source)) {
            recognition.insertResult(merged, std::move(*result));
        }
        if (inputs.stereoContentService != nullptr) {
            inputs.stereoContentService->interleaved().insert(merged);
        }
    }

    // 15–16
    std::map<std::string, ve::TrackCategory> laneCategories;
    std::vector<std::string> collapsedBases;
    for (const StereoTrackPair& pair : collapsed.pairs) {
        collapsedBases.push_back(pair.base);
        if (const auto found = pairCategories.find(pair.base); found != pairCategories.end()) {
            laneCategories.insert_or_assign(pair.base, found->second);
        }
    }
    if (!collapsed.pairs.empty()) {
        general.notice("setSession: collapsed ", pub(static_cast<std::int64_t>(collapsed.pairs.size())),
                       " stereo pair(s) into one lane each [", pub(homeJoined(collapsedBases)), "]");
    }

    // 17
    std::vector<ve::TrackPlacement> lanes;
    lanes.reserve(collapsed.tracks.size());
    for (const ptk::SessionTrackImport& track : collapsed.tracks) {
        lanes.push_back(lanePlacement(track, laneCategories, recognition, defaults));
    }
    lanes = ImportCategoryDefault::orderedByCategory(
        std::move(lanes), [](const ve::TrackPlacement& lane) { return lane.category.name; },
        [&](const ve::TrackPlacement& lane) {
            if (lane.clips.empty()) {
                return std::vector<std::string>{};
            }
            const auto result = recognition.classification(lane.clips.front().fileURL);
            return result ? result->instruments : std::vector<std::string>{};
        },
        defaults.categories);

    // 18
    std::vector<std::string> fileNames;
    fileNames.reserve(lanes.size());
    for (const ve::TrackPlacement& lane : lanes) {
        fileNames.push_back(ProToolsNameMatching::canonicalName(lane.name) + ".wav");
    }
    const TrackNamingService naming(recognition.naming() ? recognition.naming()->classifier() : nullptr);
    const std::vector<std::string> proposed =
        naming.trackNames(fileNames, defaults.naming.rename, defaults.naming.namingStyle);
    auto renames = std::make_shared<LaneRenames>();
    for (std::size_t i = 0; i < std::min(lanes.size(), proposed.size()); ++i) {
        renames->emplace(lanes[i].name, proposed[i]); // the first pairing of a name wins
    }

    // 19–20. Renames land as the engine publishes each track, only into this load's document.
    const auto ownDocumentStill = [engine, ownDocument] {
        return engine && engine->documentGeneration() == ownDocument;
    };
    engine->beginUndoGroup("Add Tracks");
    const QMetaObject::Connection subscription = QObject::connect(
        engine.data(), &ve::MultiTrackEngine::tracksChanged, engine.data(),
        [engine, renames, ownDocumentStill](const ve::TrackList&) {
            if (ownDocumentStill()) {
                applyLaneRenames(engine, *renames);
            }
        },
        Qt::QueuedConnection);
    if (!lanes.empty()) {
        co_await engine->loadAudioFiles(lanes);
    }
    QObject::disconnect(subscription);
    if (!self) {
        co_return;
    }

    // The fence: a newer load, or a reset of the editor by anyone, since this one began; or
    // Pro Tools now has another session open. Then this load's results are not the editor's.
    // 21, only into this load's own document: a reset since closed its undo group, and the
    // group open now would be a newer load's.
    const bool ownEditor = ownDocumentStill();
    if (ownEditor) {
        applyLaneRenames(engine, *renames);
        engine->endUndoGroup();
    }
    const bool newest = loadGeneration_ == ownGeneration;
    const bool ownSession = homeSameSession(sessionManager.currentSessionPath(), sessionFile);
    if (!ownEditor || !newest || !ownSession) {
        general.notice("setSession: superseded while its tracks landed \u2014 not recording '", pub(fileName),
                       "' as the loaded session");
        co_return;
    }

    // 22–23
    std::set<std::string> landed;
    for (const ve::Track& track : engine->tracks()) {
        landed.insert(track.sourceName);
    }
    std::vector<std::string> withLane;
    std::vector<std::string> withoutLane;
    for (const ptk::SessionTrackImport& track : collapsed.tracks) {
        (landed.contains(track.name) ? withLane : withoutLane).push_back(track.name);
    }
    if (!withoutLane.empty()) {
        general.notice("setSession: ", pub(static_cast<std::int64_t>(withoutLane.size())),
                       " track(s) have no lane (empty or undecodable) \u2014 kept out of organize's delete baseline [",
                       pub(homeJoined(withoutLane)), "]");
    }
    std::vector<StereoTrackPair> pairsWithLane;
    for (const StereoTrackPair& pair : collapsed.pairs) {
        if (landed.contains(pair.base)) {
            pairsWithLane.push_back(pair);
        }
    }
    sessionManager.recordLoadedTracks(std::move(withLane), std::move(pairsWithLane));

    // 24–25
    if (const auto& current = sessionManager.currentSession()) {
        inputs.recents.record(*current, operation, static_cast<std::uint64_t>(engine->tracks().size()));
    }
    raiseWindow(sessionFile, stop);
}

} // namespace quenda
