#include <Quenda2/content/OrganizePass.h>

#include <Quenda2/content/ContentScreens.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/settings/ImportCategoryDefault.h>
#include <Quenda2/settings/RecognizedCategory.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QPointer>

#include <algorithm>

namespace quenda::content {
namespace {

// Until the import model next changes or goes, or `stop` is requested. Not QCoro's signal
// awaiter: in the QCoro this program is built with, each change queued before the waiting
// coroutine resumes is delivered to the awaiter, the later ones after that coroutine may have
// finished and taken the awaiter with it. Here the changes open a latch, and the connections go
// with the wait.
QCoro::Task<void> nextChange(ProToolsImportSessionViewModel& model, std::stop_token stop)
{
    sk::AsyncLatch changed;
    const auto open = [&changed] { changed.open(); };
    struct Connections {
        QMetaObject::Connection change;
        QMetaObject::Connection end;
        ~Connections()
        {
            QObject::disconnect(change);
            QObject::disconnect(end);
        }
    } connections{QObject::connect(&model, &ProToolsImportSessionViewModel::changed, open),
                  QObject::connect(&model, &QObject::destroyed, open)};
    try {
        co_await changed.wait(stop);
    } catch (const sk::CancellationError&) {
        // The caller sees the stop itself.
    }
}

// The colour a category shows in the editor, 0xRRGGBB, by the settings' colour style.
std::uint32_t editorColour(const ImportCategoryDefault& category, ColourStyle style)
{
    switch (style) {
    case ColourStyle::colorPalette:
        return category.colorArgb & 0x00FFFFFFu;
    case ColourStyle::monochrome:
        return RecognizedCategory::monochromeColor & 0x00FFFFFFu;
    case ColourStyle::none:
        break;
    }
    return RecognizedCategory::neutralColor & 0x00FFFFFFu;
}

using DestinationKind = editsession::ImportDestinationFacts::Kind;

DestinationKind destinationKind(DestinationType type)
{
    switch (type) {
    case DestinationType::currentSession: return DestinationKind::currentSession;
    case DestinationType::newSession: return DestinationKind::newSession;
    case DestinationType::existingSession: return DestinationKind::existingSession;
    case DestinationType::template_: return DestinationKind::fromTemplate;
    }
    return DestinationKind::newSession;
}

editsession::ImportDestinationFacts importDestinationFacts(const ProToolsImportSessionViewModel& model,
                                                           bool sessionOpen)
{
    editsession::ImportDestinationFacts facts;
    facts.kind = destinationKind(model.state().destinationSession);
    facts.built = model.importDestination(sessionOpen).has_value();
    switch (facts.kind) {
    case DestinationKind::currentSession: facts.sessionIsOpen = sessionOpen; break;
    case DestinationKind::existingSession: facts.sessionIsOpen = model.existingSessionIsOpen(); break;
    case DestinationKind::newSession:
    case DestinationKind::fromTemplate: facts.sessionIsOpen = model.plannedSessionIsOpen(); break;
    }
    facts.sessionFileName = model.state().sessionFileName;
    facts.nameHasProblem = model.sessionNameProblem().has_value();
    facts.summary = model.destinationSummary(sessionOpen);
    return facts;
}

} // namespace

OrganizePass::OrganizePass(Hooks hooks, OrganizePassSources sources, QObject* parent)
    : QObject(parent)
    , hooks_(std::move(hooks))
    , sources_(std::move(sources))
    , editSession_(hooks_.engine)
{
    editSession_.setCategoriesSource([this] { return categories(); });
    editSession_.setCategoryOrder([this](const std::vector<ve::Track>& tracks) { return categoryOrder(tracks); });
    editSession_.setDefaults(&hooks_.defaults);
    editSession_.setLoadStatus(sources_.loadStatus.get());
    editSession_.setOnLeave([this] {
        if (hooks_.leave) {
            hooks_.leave();
        }
    });
    if (sources_.importFiles) {
        editSession_.setFilesImport([this](std::vector<sk::FileURL> files, std::stop_token stop) {
            return sources_.importFiles(hooks_.engine, std::move(files), std::move(stop));
        });
    }
    commit_.setRefresh([this] { refresh(); });
    commit_.setOnRunNow([this](const std::string& title, const std::string& subtitle) {
        commitWhenRoutesRead(hooks_.runNow, title, subtitle);
    });
    commit_.setOnEnqueue([this](const std::string& title, const std::string& subtitle) {
        commitWhenRoutesRead(hooks_.enqueue, title, subtitle);
    });
    connect(&hooks_.engine, &ve::MultiTrackEngine::tracksChanged, this, &OrganizePass::refresh);
    refresh();
}

OrganizePass::~OrganizePass()
{
    routeRead_.cancel();
    heldCommit_.cancel();
}

std::vector<ve::TrackCategory> OrganizePass::categories() const
{
    const ImportDefaults defaults = sources_.importDefaults ? sources_.importDefaults() : ImportDefaults{};
    std::vector<ve::TrackCategory> categories;
    for (const ImportCategoryDefault& category : defaults.categories) {
        categories.push_back({category.name, editorColour(category, defaults.naming.colourStyle)});
    }
    return categories;
}

std::vector<QUuid> OrganizePass::categoryOrder(const std::vector<ve::Track>& tracks) const
{
    const ImportDefaults defaults = sources_.importDefaults ? sources_.importDefaults() : ImportDefaults{};
    ProToolsImportSessionViewModel::JobInputs analysis;
    if (sources_.analysis) {
        sources_.analysis(analysis);
    }
    const std::vector<ve::Track> ordered = ImportCategoryDefault::orderedByCategory(
        tracks, [](const ve::Track& track) { return track.category.name; },
        [&](const ve::Track& track) {
            if (track.clips.empty()) {
                return std::vector<std::string>{};
            }
            const auto found = analysis.classifications.find(track.clips.front().sourceURL.path());
            return found == analysis.classifications.end() ? std::vector<std::string>{} : found->second.instruments;
        },
        defaults.categories);
    std::vector<QUuid> ids;
    ids.reserve(ordered.size());
    for (const ve::Track& track : ordered) {
        ids.push_back(track.id);
    }
    return ids;
}

void OrganizePass::refresh()
{
    editsession::OrganizeCommitInputs in;
    // Their clips are left behind: the checks read only which tracks there are, and this runs for
    // every batch a load lands, where copying every clip of every track cost the whole session.
    const std::vector<ve::Track>& tracks = hooks_.engine.tracks();
    in.tracks.reserve(tracks.size());
    for (const ve::Track& track : tracks) {
        in.tracks.emplace_back(track.id, track.name, std::vector<ve::TrackClip>{}, track.index, track.category,
                               track.sourceName);
    }
    const OrganizeSessionFacts facts = sources_.session ? sources_.session() : OrganizeSessionFacts{};
    in.sessionOpen = facts.openSession.has_value();
    if (facts.openSession) {
        in.openSessionName = facts.openSession->name;
        in.openSessionPath = facts.openSession->path;
    }
    in.loadedSessionPath = facts.loadedSessionPath;
    in.loadedAudioTrackNames = facts.loadedAudioTrackNames;
    in.loadedStereoPairs = facts.loadedStereoPairs;
    if (const ProToolsImportSessionViewModel* model = hooks_.importModel ? hooks_.importModel() : nullptr) {
        for (const auto& [id, route] : model->state().selectedRoutes) {
            in.routedTrackIds.insert(id);
        }
        in.importType = model->state().importType;
        in.placeTracksType = model->state().placeTracksType;
        in.placementIncomplete = model->isPlacementIncomplete();
        if (screen_ == AppState::import_) {
            in.importDestination = importDestinationFacts(*model, in.sessionOpen);
        }
    }
    commit_.setInputs(std::move(in));
}

void OrganizePass::selectPage(int page)
{
    hooks_.engine.stop();
    const int shown = page == ImportScreens::SessionSettings ? ImportScreens::SessionSettings : ImportScreens::Editor;
    if (hooks_.setPage) {
        hooks_.setPage(shown);
    }
    if (shown == ImportScreens::SessionSettings && screen_ == AppState::organize && sources_.readRoutes &&
        routeRead_.isFinished()) {
        // The body starts on a later turn of the event loop: the pass may be gone by then.
        routeRead_ = sk::TaskHandle<void>::start(
            this, [self = QPointer<OrganizePass>(this)](std::stop_token stop) -> QCoro::Task<void> {
                if (!self || stop.stop_requested()) {
                    co_return;
                }
                auto reading = self->sources_.readRoutes();
                co_await std::move(reading);
                if (self && !stop.stop_requested()) {
                    self->refresh();
                }
            });
    }
    refresh();
}

void OrganizePass::reset(AppState screen)
{
    screen_ = screen == AppState::import_ ? AppState::import_ : AppState::organize;
    routeRead_.cancel();
    routeRead_ = {};
    heldCommit_.cancel();
    heldCommit_ = {};
    commit_.dismiss();
    editSession_.dismissBatchRename();
    editSession_.refreshCategories();
    refresh();
}

std::optional<ImportJobPayload> OrganizePass::makePayload() const
{
    const ProToolsImportSessionViewModel* model = hooks_.importModel ? hooks_.importModel() : nullptr;
    if (model == nullptr) {
        return std::nullopt;
    }
    const std::vector<ve::Track> tracks = hooks_.engine.tracks();
    const OrganizeSessionFacts facts = sources_.session ? sources_.session() : OrganizeSessionFacts{};
    ProToolsImportSessionViewModel::JobInputs inputs;
    if (facts.openSession && facts.openSession->path) {
        inputs.sessionPath = facts.openSession->path->string();
    }
    inputs.settings = sources_.importDefaults ? sources_.importDefaults() : ImportDefaults{};
    // The editor's tempo and meter go into the job only on a musical grid with the tempo linked;
    // 4/4 is Pro Tools' own and gives no meter.
    const bool linked = hooks_.defaults.boolean(ContentViewModel::linkedBPMKey).value_or(true);
    if (linked && hooks_.engine.gridMode() == ve::MultiTrackEngine::GridMode::musical) {
        const ve::Tempo& tempo = hooks_.engine.tempo();
        inputs.sessionTempoBPM = tempo.bpm;
        if (!(tempo.signature.beats == 4 && tempo.signature.noteValue == 4)) {
            inputs.sessionMeter = SessionMeter{std::max<std::int64_t>(1, tempo.signature.beats),
                                               std::max<std::int64_t>(1, tempo.signature.noteValue)};
        }
    }
    inputs.tracksToDelete = editsession::tracksToDeleteFromSession(commit_.inputs());
    // An import keeps no session pairs: its tracks are files of its own.
    if (screen_ == AppState::organize) {
        for (const StereoTrackPair& pair : facts.loadedStereoPairs) {
            const bool kept = std::any_of(tracks.begin(), tracks.end(),
                                          [&](const ve::Track& track) { return track.sourceName == pair.base; });
            if (kept) {
                inputs.stereoPairs.push_back(pair);
            }
        }
    }
    if (sources_.analysis) {
        sources_.analysis(inputs);
    }
    return model->makeJobPayload(tracks, screen_, facts.openSession.has_value(), inputs);
}

bool OrganizePass::routesBeingRead() const
{
    const ProToolsImportSessionViewModel* model = hooks_.importModel ? hooks_.importModel() : nullptr;
    return !routeRead_.isFinished() || (model != nullptr && model->state().isDiscoveringRoutes);
}

void OrganizePass::commitWhenRoutesRead(const Handoff& handoff, const std::string& title, const std::string& subtitle)
{
    if (!handoff) {
        return;
    }
    if (!routesBeingRead()) {
        if (auto payload = makePayload()) {
            handoff(std::move(*payload), title, subtitle);
        }
        return;
    }
    // The routes are still being read: the job waits for them, so that each track takes its
    // category's route, then is built from the pass as it stands. The read may be the pass's own or
    // one the page started first (the model then turns the pass's away at once): it waits for both.
    heldCommit_ = sk::TaskHandle<void>::start(
        this, [self = QPointer<OrganizePass>(this), handoff, title, subtitle,
               reading = routeRead_](std::stop_token stop) -> QCoro::Task<void> {
            try {
                co_await reading.value();
            } catch (...) {
                // A dropped reading leaves the routes as they were.
            }
            while (self && !stop.stop_requested()) {
                const QPointer<ProToolsImportSessionViewModel> model(
                    self->hooks_.importModel ? self->hooks_.importModel() : nullptr);
                if (!model || !model->state().isDiscoveringRoutes) {
                    break;
                }
                co_await nextChange(*model, stop);
            }
            if (!self || stop.stop_requested()) {
                co_return;
            }
            self->refresh();
            if (!self->commit_.canCommit()) {
                co_return;
            }
            if (auto payload = self->makePayload()) {
                handoff(std::move(*payload), title, subtitle);
            }
        });
}

} // namespace quenda::content
