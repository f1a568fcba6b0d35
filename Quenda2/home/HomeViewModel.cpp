/*
 * Loads a Pro Tools session into the multi-track editor as one cancellable coroutine. loadSession
 * hands setSession to runLoad, which replaces the load in progress; setSession then resets the
 * editor, opens the session, reads and classifies its tracks, merges stereo pairs, places and
 * renames the lanes, and records the outcome. The free functions are its steps, handing on the
 * arrangement, the collapsed pairs and the lane categories. Two counters, the view model's load
 * generation and the engine's document generation, decide whether a finished load may still write.
 * Code that resumes after a suspension rechecks its QPointers, because the view model or the
 * editor may be gone by then.
 */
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

// Used for log text only: {"Kick", "Snare"} gives "Kick | Snare", and an empty list gives an empty
// string.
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

// The mask drops the alpha byte, so 0xFF3366CC becomes 0x3366CC.
ve::TrackCategory homeTrackCategory(const RecognizedCategory::Appearance& appearance)
{
    return {appearance.name, appearance.colorArgb & 0x00FFFFFFu}; // the editor keeps 0xRRGGBB
}

// A track is recognised by its first clip alone, so this file is the key under which its
// classification is looked up later. A track without clips has no such key and yields nullopt.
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
    // The size doubles as "not found" and compares greater than any real position, so an unlisted
    // category ranks behind every listed one.
    return categories.size();
}

// Gives each pair one category out of its two members' categories: the one listed earlier in the
// import defaults wins. With {Drums, Bass, Keys}, a left side in Keys (2) and a right side in
// Drums (0) give Drums. The left side is kept on a tie, when the right category is not listed, and
// when no categories are configured.
std::map<std::string, ve::TrackCategory>
homePairCategories(const std::vector<StereoTrackPair>& pairs,
                   const std::map<std::string, const ptk::SessionTrackImport*>& tracksByName,
                   const RecognitionManager& recognition, const ImportDefaults& defaults)
{
    // A member with no track, no clip or no recognition result still gets an appearance, worked
    // out from an empty result.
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
        // Keyed by the pair's base name; a later pair with the same base replaces the earlier
        // entry.
        categories[pair.base] = homeTrackCategory(chosen);
    }
    return categories;
}

// Both paths go through the same standardising step before they are compared, so the raw text of
// the two need not match.
bool homeSameSession(const std::optional<std::string>& current, const std::filesystem::path& own)
{
    if (!current) {
        return true; // Pro Tools named no file: nothing to tell the sessions apart by
    }
    return standardisedSessionURL(*current) == standardisedSessionURL(own);
}

// What opening the session and reading its arrangement came to: the arrangement, the failure of
// either, or neither when the load was abandoned (its view model gone, or the task cancelled,
// which is logged).
struct ArrangementRead {
    // At most one of the two fields is set. Callers test failure first and then arrangement;
    // finding neither means stop without reporting anything.
    std::optional<std::vector<ptk::SessionTrackImport>> arrangement;
    std::exception_ptr failure;
};

// Exceptions from either step are caught and returned in the result, so setSession has a single
// place to report them. The reference parameters must outlive the coroutine. sessionFileExists
// refers to a member of the view model and is therefore read only before the first co_await; after
// each suspension self is tested before anything else is used.
QCoro::Task<ArrangementRead>
openSessionAndReadArrangement(QPointer<HomeViewModel> self,
                              const std::function<bool(const std::filesystem::path&)>& sessionFileExists,
                              SessionManager& sessionManager, ptk::SessionInfoRepository& repository,
                              const std::filesystem::path& sessionFile, const std::string& fileName,
                              std::stop_token stop)
{
    const sk::log::Logger& general = AppLog::general();
    ArrangementRead read;
    // Pro Tools only says a file is missing after the whole wait for the session: a session file
    // that is gone fails the load at once.
    if (sessionFileExists && !sessionFileExists(sessionFile)) {
        read.failure = std::make_exception_ptr(
            CoreError::automationFailed("The session file \u201c" + fileName + "\u201d no longer exists."));
        co_return read;
    }
    try {
        co_await sessionManager.openSession(sessionFile);
    } catch (...) {
        read.failure = std::current_exception();
    }
    // Failure is tested before cancellation, so an open that throws after a stop request still
    // comes back as a failure and not as an abandoned load.
    if (!self || read.failure) {
        co_return read;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after openSession \u2014 abandoning load for '", pub(fileName), "'");
        co_return read;
    }
    std::vector<ptk::SessionTrackImport> arrangement;
    try {
        arrangement = co_await repository.sessionArrangement();
    } catch (...) {
        read.failure = std::current_exception();
    }
    if (!self || read.failure) {
        co_return read;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after reading arrangement (",
                       pub(static_cast<std::int64_t>(arrangement.size())), " track(s)) \u2014 abandoning load");
        co_return read;
    }
    read.arrangement = std::move(arrangement);
    co_return read;
}

// Tracks whose clips could not be read at all: the session uses media the editor cannot map.
bool tracksWithoutAnyClip(const std::vector<ptk::SessionTrackImport>& arrangement)
{
    // Three tracks with no clips between them count as unreadable, while one clip on any track is
    // enough to go on. An arrangement with no tracks at all is an empty session, not an unreadable
    // one, and returns false.
    std::size_t clipCount = 0;
    for (const ptk::SessionTrackImport& track : arrangement) {
        clipCount += track.clips.size();
    }
    return !arrangement.empty() && clipCount == 0;
}

void reportUnreadableClips(const std::vector<ptk::SessionTrackImport>& arrangement, SessionManager& sessionManager)
{
    // The message needs a name even when the session manager holds no current session, hence the
    // neutral fallback.
    const std::string name =
        sessionManager.currentSession() ? sessionManager.currentSession()->name : std::string("the session");
    AppLog::ptsl().error("setSession: ", pub(static_cast<std::int64_t>(arrangement.size())),
                         " tracks but 0 clips parsed for '", pub(name), "'");
    const CoreError error = CoreError::automationFailed(
        "Opened \u201c" + name
        + "\u201d, but couldn\u2019t read its clips \u2014 the session may use media Quenda can\u2019t map yet "
          "(e.g. an AAF import).");
    sessionManager.reportLoadFailure(std::make_exception_ptr(error), std::nullopt);
}

// The first clip file of every track that has clips.
std::vector<sk::FileURL> recognisedFilesOf(const std::vector<ptk::SessionTrackImport>& arrangement)
{
    // Tracks without clips add nothing, so the list can be shorter than the arrangement and its
    // indices must not be used to find tracks.
    std::vector<sk::FileURL> recognisedFiles;
    for (const ptk::SessionTrackImport& track : arrangement) {
        if (const auto file = homeFirstClipFile(track)) {
            recognisedFiles.push_back(*file);
        }
    }
    return recognisedFiles;
}

// The category each stereo pair of the session's track names would take as one lane.
std::map<std::string, ve::TrackCategory> sessionPairCategories(const std::vector<ptk::SessionTrackImport>& arrangement,
                                                               const RecognitionManager& recognition,
                                                               const ImportDefaults& defaults)
{
    // The map holds pointers into arrangement, which therefore has to stay unchanged while the map
    // is in use. It does not outlive this call.
    std::map<std::string, const ptk::SessionTrackImport*> tracksByName;
    std::vector<std::string> trackNames;
    for (const ptk::SessionTrackImport& track : arrangement) {
        tracksByName.emplace(track.name, &track); // the first of a name wins
        trackNames.push_back(track.name);
    }
    // Pairs are detected on the full list of names, duplicates included, while a pair's members
    // are looked up in the map, which holds one track for each name.
    const std::vector<StereoTrackPair> detected = ProToolsStereoCombine::detectPairs(trackNames);
    return homePairCategories(detected, tracksByName, recognition, defaults);
}

// The session's tracks with each stereo pair merged into one interleaved track, when the stereo
// rule interleaves; else the tracks as they are.
QCoro::Task<ProToolsStereoCombine::SessionPairs>
collapsedStereoPairs(const std::vector<ptk::SessionTrackImport>& arrangement, const ImportDefaults& defaults)
{
    // When the rule does not interleave, only tracks is filled in. With pairs and originals left
    // at their defaults, the later steps have no pair to handle, and each lane takes the category
    // of its own first clip.
    ProToolsStereoCombine::SessionPairs collapsed;
    if (defaults.stereoContent.splitStereoContent == StereoContentAction::interleavedStereo) {
        auto detecting = ProToolsStereoCombine::detectPairsInSession(arrangement, true);
        collapsed = co_await std::move(detecting);
    } else {
        collapsed.tracks = arrangement;
    }
    co_return collapsed;
}

// An interleaved file stands for its left source: it takes that file's recognition result and
// joins the stereo-content service's interleaved files.
void carryResultsToInterleavedFiles(const ProToolsStereoCombine::SessionPairs& collapsed,
                                    RecognitionManager& recognition, StereoContentService* stereoContentService)
{
    // Has to run before the lanes are built: lane categories and instrument ordering look results
    // up by the file of the lane's first clip, which for a merged track is the interleaved file.
    // That file was not in the batch that was classified, so without this copy the lookup could
    // not find the source's result.
    for (const auto& [merged, source] : collapsed.originals) {
        if (auto result = recognition.classification(source)) {
            recognition.insertResult(merged, std::move(*result));
        }
        // Registration does not depend on recognition: a merged file whose source has no result is
        // still listed as interleaved. A null service skips this part only.
        if (stereoContentService != nullptr) {
            stereoContentService->interleaved().insert(merged);
        }
    }
}

// The pair categories of the collapsed pairs, under their base names; the collapse is logged.
std::map<std::string, ve::TrackCategory>
collapsedLaneCategories(const ProToolsStereoCombine::SessionPairs& collapsed,
                        const std::map<std::string, ve::TrackCategory>& pairCategories)
{
    // pairCategories comes from names alone, so it may hold pairs that were not merged; only those
    // in collapsed.pairs are carried over. A merged pair without an entry is left out, and
    // lanePlacement then classifies its track like any other.
    std::map<std::string, ve::TrackCategory> laneCategories;
    std::vector<std::string> collapsedBases;
    for (const StereoTrackPair& pair : collapsed.pairs) {
        collapsedBases.push_back(pair.base);
        if (const auto found = pairCategories.find(pair.base); found != pairCategories.end()) {
            laneCategories.insert_or_assign(pair.base, found->second);
        }
    }
    if (!collapsed.pairs.empty()) {
        AppLog::general().notice("setSession: collapsed ", pub(static_cast<std::int64_t>(collapsed.pairs.size())),
                                 " stereo pair(s) into one lane each [", pub(homeJoined(collapsedBases)), "]");
    }
    return laneCategories;
}

// One lane per track of the collapse, in the configured categories' order.
std::vector<ve::TrackPlacement> orderedLanes(const ProToolsStereoCombine::SessionPairs& collapsed,
                                             const std::map<std::string, ve::TrackCategory>& laneCategories,
                                             const RecognitionManager& recognition, const ImportDefaults& defaults)
{
    std::vector<ve::TrackPlacement> lanes;
    lanes.reserve(collapsed.tracks.size());
    for (const ptk::SessionTrackImport& track : collapsed.tracks) {
        lanes.push_back(HomeViewModel::lanePlacement(track, laneCategories, recognition, defaults));
    }
    // The ordering gets each lane's category name and its recognised instruments through two
    // callbacks. A lane with no clips or no recognition result reports an empty instrument list.
    return ImportCategoryDefault::orderedByCategory(
        std::move(lanes), [](const ve::TrackPlacement& lane) { return lane.category.name; },
        [&](const ve::TrackPlacement& lane) {
            if (lane.clips.empty()) {
                return std::vector<std::string>{};
            }
            const auto result = recognition.classification(lane.clips.front().fileURL);
            return result ? result->instruments : std::vector<std::string>{};
        },
        defaults.categories);
}

// The names the naming rules propose for the lanes, by lane name.
HomeViewModel::LaneRenames laneRenames(const std::vector<ve::TrackPlacement>& lanes,
                                       const RecognitionManager& recognition, const ImportDefaults& defaults)
{
    // fileNames is built in lane order, because the proposals are matched back to the lanes by
    // index. The naming service is given file names, so each canonical lane name gets a ".wav"
    // ending: a canonical name "Kick" goes in as "Kick.wav".
    std::vector<std::string> fileNames;
    fileNames.reserve(lanes.size());
    for (const ve::TrackPlacement& lane : lanes) {
        fileNames.push_back(ProToolsNameMatching::canonicalName(lane.name) + ".wav");
    }
    // Without a naming component in the recognition manager the service is built with a null
    // classifier.
    const TrackNamingService naming(recognition.naming() ? recognition.naming()->classifier() : nullptr);
    const std::vector<std::string> proposed =
        naming.trackNames(fileNames, defaults.naming.rename, defaults.naming.namingStyle);
    HomeViewModel::LaneRenames renames;
    // The smaller of the two sizes bounds the loop, so a shorter list of proposals leaves the
    // remaining lanes without a rename. Lanes that share a name share one entry, because the map
    // is keyed by lane name.
    for (std::size_t i = 0; i < std::min(lanes.size(), proposed.size()); ++i) {
        renames.emplace(lanes[i].name, proposed[i]); // the first pairing of a name wins
    }
    return renames;
}

// Whether the editor still shows the document this load reset it to.
bool stillOwnDocument(const QPointer<ve::MultiTrackEngine>& engine, std::uint64_t ownDocument)
{
    // The pointer is tested first because the engine may have been destroyed while the load was
    // suspended.
    return engine && engine->documentGeneration() == ownDocument;
}

// The lanes loaded into the editor inside the undo group "Add Tracks", which the caller closes.
// Renames land as the engine publishes each track, only into this load's document.
QCoro::Task<void> loadLanesRenamingAsTheyLand(QPointer<ve::MultiTrackEngine> engine, std::uint64_t ownDocument,
                                              const std::vector<ve::TrackPlacement>& lanes,
                                              std::shared_ptr<const HomeViewModel::LaneRenames> renames)
{
    // engine is used without a null test, so the caller must have checked it with no suspension in
    // between. Opening the group before loading puts the new tracks and their renames into the
    // same undo group.
    engine->beginUndoGroup("Add Tracks");
    // The queued connection runs the renames from the event loop, not in the middle of the
    // engine's own signal. The lambda captures by value and shares ownership of the renames, so it
    // does not depend on this coroutine's frame. With the engine as context object, the connection
    // ends when the engine is destroyed.
    const QMetaObject::Connection subscription = QObject::connect(
        engine.data(), &ve::MultiTrackEngine::tracksChanged, engine.data(),
        [engine, renames, ownDocument](const ve::TrackList&) {
            if (stillOwnDocument(engine, ownDocument)) {
                HomeViewModel::applyLaneRenames(engine, *renames);
            }
        },
        Qt::QueuedConnection);
    if (!lanes.empty()) {
        auto loading = engine->loadAudioFiles(lanes);
        co_await std::move(loading);
    }
    // From here on, track changes no longer trigger automatic renames. Tracks whose queued call
    // has not yet run are covered by the final pass in setSession.
    QObject::disconnect(subscription);
}

// The tracks that got a lane, and the pairs whose lane landed: what organise may later delete.
void recordLoadedBaseline(const ve::MultiTrackEngine& engine, const ProToolsStereoCombine::SessionPairs& collapsed,
                          SessionManager& sessionManager)
{
    // Matches on sourceName because name may already have changed: a lane loaded as "Audio 1" and
    // renamed to "Kick" still counts as landed for the session track "Audio 1".
    std::set<std::string> landed;
    for (const ve::Track& track : engine.tracks()) {
        landed.insert(track.sourceName);
    }
    std::vector<std::string> withLane;
    std::vector<std::string> withoutLane;
    for (const ptk::SessionTrackImport& track : collapsed.tracks) {
        (landed.contains(track.name) ? withLane : withoutLane).push_back(track.name);
    }
    if (!withoutLane.empty()) {
        AppLog::general().notice(
            "setSession: ", pub(static_cast<std::int64_t>(withoutLane.size())),
            " track(s) have no lane (empty or undecodable) \u2014 kept out of organize's delete baseline [",
            pub(homeJoined(withoutLane)), "]");
    }
    // A merged track carries its pair's base name, so the base is what shows whether the pair's
    // lane exists.
    std::vector<StereoTrackPair> pairsWithLane;
    for (const StereoTrackPair& pair : collapsed.pairs) {
        if (landed.contains(pair.base)) {
            pairsWithLane.push_back(pair);
        }
    }
    sessionManager.recordLoadedTracks(std::move(withLane), std::move(pairsWithLane));
}

} // namespace

SessionLoadInputs SessionLoadInputs::from(const AppContainer& container, ve::MultiTrackEngine& engine)
{
    // The stereo-content service goes in as a pointer because the load treats it as optional;
    // inputs built here always have one.
    return SessionLoadInputs{container.sessionManager(),
                             container.sessionInfoRepository(),
                             engine,
                             container.recognitionManager(),
                             container.recentsManager(),
                             &container.stereoContentService(),
                             container.settingsManager().importDefaults()};
}

// raiseHost and sessionFileExists are replaceable callables. Both are tested before use, so an
// empty one skips the window raise or the file check.
HomeViewModel::HomeViewModel(QObject* parent)
    : QObject(parent)
    , raiseHost(&HomeViewModel::defaultRaiseHost)
    , sessionFileExists([](const std::filesystem::path& file) {
        // The overload with an error code reports through it instead of throwing. A path that
        // cannot be queried counts as missing, and so does a directory.
        std::error_code error;
        return std::filesystem::is_regular_file(file, error);
    })
{
}

HomeViewModel::~HomeViewModel() = default;

// Loading is reported as finished at once, without waiting for the coroutine to notice the stop
// request. The load generation stays as it is; should the cancelled operation still run to its
// end, its own setLoading(false) finds no change and emits nothing.
void HomeViewModel::cancelLoad()
{
    loadTask_.cancel();
    loadTask_ = {};
    setLoading(false);
}

// Signals real changes only, and stores the value before emitting so that listeners read the new
// state. Replacing a running load therefore emits no second "loading" signal.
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
        // A minimised window qualifies even if it does not count as visible; other hidden windows
        // are passed over. The first match is raised and ends the search.
        if (window->isVisible() || (window->windowStates() & Qt::WindowMinimized)) {
            if (window->windowStates() & Qt::WindowMinimized) {
                // Clears the minimised bit alone, so a window that was maximised before being
                // minimised comes back maximised.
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
    // The order matters: the old load is told to stop, then the counter rises, and only then does
    // the new task start, because setSession reads the counter as its own generation. If load 7 is
    // replaced by load 8, the end of load 7 finds 8 in the counter and leaves the loading state
    // on.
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
    // The path and inputs are moved into the operation, so the caller's own objects need not last
    // as long as the load. Services that the inputs refer to must.
    runLoad([this, sessionFile = std::move(sessionFile), operation,
             inputs = std::move(inputs)](std::stop_token stop) -> QCoro::Task<void> {
        return setSession(sessionFile, operation, inputs, stop);
    });
}

void HomeViewModel::raiseWindow(const std::filesystem::path& sessionFile, std::stop_token stop) const
{
    // A cancelled load must not pull the window to the front, even when it ends in a failure.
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
    // A category decided for a stereo pair takes precedence over the track's own classification,
    // so a merged lane keeps the choice made from both of its sides.
    if (const auto found = laneCategories.find(track.name); found != laneCategories.end()) {
        lane.category = found->second;
    } else {
        lane.category = homeTrackCategory(
            RecognizedCategory::appearance(recognitionManager.classification(homeFirstClipFile(track)),
                                           importDefaults.categories, importDefaults.naming.colourStyle));
    }
    lane.clips.reserve(track.clips.size());
    for (const ptk::SessionClipImport& clip : track.clips) {
        // Each clip gets a fresh id, so several clips cut from the same file remain distinct in
        // the editor.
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
        // Only a track still carrying its source name is renamed. This keeps a name given by the
        // user and makes repeated passes harmless: once "Audio 1" has become "Kick", the next pass
        // skips it. It also ends the cycle in which a rename publishes a list that triggers
        // another pass.
        if (track.name != track.sourceName) {
            continue;
        }
        const auto found = renames.find(track.sourceName);
        // An empty proposal must not blank a track's name, and an identical one would publish a
        // new list for nothing.
        if (found == renames.end() || found->second.empty() || found->second == track.name) {
            continue;
        }
        engine->renameTrack(track.id, found->second);
    }
}

// Runs the whole load and must be started through runLoad, which sets the generation it compares
// against. Parameters are taken by value so that they live in the coroutine frame across
// suspensions; defaults refers into that copy. Failures are reported and the window is raised,
// whereas abandoned loads return without a report.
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
    const ImportDefaults& defaults = inputs.importDefaults;
    SessionManager& sessionManager = inputs.sessionManager;
    RecognitionManager& recognition = inputs.recognitionManager;
    const QPointer<ve::MultiTrackEngine> engine(&inputs.engine);

    // 1–2
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled before start \u2014 abandoning load for '", pub(fileName), "'");
        co_return;
    }
    // The generation must be read after the reset, since the reset itself raises it. If the reset
    // moves it from 4 to 5, this load owns document 5, and a later reset to 6 shuts it out.
    engine->reset();
    const std::uint64_t ownDocument = engine->documentGeneration();

    // 3–6
    auto opening = openSessionAndReadArrangement(self, sessionFileExists, sessionManager,
                                                 inputs.sessionInfoRepository, sessionFile, fileName, stop);
    const ArrangementRead read = co_await std::move(opening);
    if (!self) {
        co_return;
    }
    if (read.failure) {
        AppLog::ptsl().error("Error to open PT session: ", pub(sk::describe(read.failure)));
        sessionManager.reportLoadFailure(read.failure, std::nullopt);
        raiseWindow(sessionFile, stop);
        co_return;
    }
    // Neither failure nor arrangement: the load was abandoned, so there is nothing to report and
    // the window stays where it is.
    if (!read.arrangement) {
        co_return;
    }
    const std::vector<ptk::SessionTrackImport>& arrangement = *read.arrangement;

    // 7: zero clips
    if (tracksWithoutAnyClip(arrangement)) {
        reportUnreadableClips(arrangement, sessionManager);
        raiseWindow(sessionFile, stop);
        co_return;
    }

    // 8–9
    std::vector<sk::FileURL> recognisedFiles = recognisedFilesOf(arrangement);
    // Taken before the vector is moved into the batch, because the cancellation message below
    // still needs the count.
    const std::int64_t recognisedCount = static_cast<std::int64_t>(recognisedFiles.size());
    auto classifying = recognition.classifyBatch(std::move(recognisedFiles));
    co_await std::move(classifying);
    if (!self || !engine) {
        co_return;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled after recognition (", pub(recognisedCount),
                       " file(s)) \u2014 abandoning before tracks land");
        co_return;
    }

    // 10
    const std::map<std::string, ve::TrackCategory> pairCategories =
        sessionPairCategories(arrangement, recognition, defaults);

    // 11–12
    auto collapsing = collapsedStereoPairs(arrangement, defaults);
    // The pair categories had to be worked out before this point from the original arrangement,
    // because a merged track replaces the two members whose names and clips they are based on.
    const ProToolsStereoCombine::SessionPairs collapsed = co_await std::move(collapsing);
    if (!self || !engine) {
        co_return;
    }
    if (stop.stop_requested()) {
        general.notice("setSession: cancelled while interleaving stereo pairs \u2014 abandoning before tracks land");
        co_return;
    }

    // 13–14
    carryResultsToInterleavedFiles(collapsed, recognition, inputs.stereoContentService);
    // 15–16
    const std::map<std::string, ve::TrackCategory> laneCategories = collapsedLaneCategories(collapsed, pairCategories);
    // 17
    const std::vector<ve::TrackPlacement> lanes = orderedLanes(collapsed, laneCategories, recognition, defaults);
    // 18
    const auto renames = std::make_shared<const LaneRenames>(laneRenames(lanes, recognition, defaults));

    // 19–20
    auto landing = loadLanesRenamingAsTheyLand(engine, ownDocument, lanes, renames);
    co_await std::move(landing);
    // No stop request is tested here: the tracks have been handed to the editor and the undo group
    // is open, so the run goes on to close it. Whether the result is recorded is decided by the
    // fence below.
    if (!self) {
        co_return;
    }

    // The fence: a newer load, or a reset of the editor by anyone, since this one began; or
    // Pro Tools now has another session open. Then this load's results are not the editor's.
    // 21, only into this load's own document: a reset since closed its undo group, and the
    // group open now would be a newer load's.
    const bool ownEditor = stillOwnDocument(engine, ownDocument);
    // The last rename pass comes before endUndoGroup so that its renames still belong to "Add
    // Tracks". The group is closed whenever the document is still this load's, even if the other
    // two conditions then stop the recording.
    if (ownEditor) {
        applyLaneRenames(engine, *renames);
        engine->endUndoGroup();
    }
    const bool newest = loadGeneration_ == ownGeneration;
    const bool ownSession = homeSameSession(sessionManager.currentSessionPath(), sessionFile);
    // A destroyed engine also makes ownEditor false, which is why the code after this return can
    // dereference engine without another test.
    if (!ownEditor || !newest || !ownSession) {
        general.notice("setSession: superseded while its tracks landed \u2014 not recording '", pub(fileName),
                       "' as the loaded session");
        co_return;
    }

    // 22–23
    recordLoadedBaseline(*engine, collapsed, sessionManager);

    // 24–25
    if (const auto& current = sessionManager.currentSession()) {
        // The count recorded is that of the tracks in the editor, not in the session: with 12
        // session tracks of which 2 got no lane, it is 10.
        inputs.recents.record(*current, operation, static_cast<std::uint64_t>(engine->tracks().size()));
    }
    raiseWindow(sessionFile, stop);
}

} // namespace quenda
