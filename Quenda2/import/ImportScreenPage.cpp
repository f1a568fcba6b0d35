/*
 * Keeps the import screen's model fed from outside while the page shows, and builds the placement,
 * routing and alert parts around that one model. Most handlers take a fresh snapshot from the
 * services_ callbacks, push it into the model, fill the routes in again and emit changed(). The
 * model's own change signal comes back through followRouteInputs(), which reacts to a new
 * destination or new route choices and is held off by a flag while a prefill or an appearance is
 * under way. The session and settings handlers do nothing until appeared() has set shown_.
 */
#include <Quenda2/import/ImportScreenPage.h>

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <SystemKit/defaults/UserDefaults.h>

namespace quenda::importscreen {
namespace {

QString pageText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ImportScreenPage::ImportScreenPage(ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                                   sk::UserDefaults& defaults, Services services, QObject* parent)
    : QObject(parent)
    , model_(model)
    , destination_(destination)
    , defaults_(defaults)
    , services_(std::move(services))
{
    // Built before placement_, which takes the raw pointer and gets null when there is no PTSL
    // client. The header declares reads_ ahead of placement_ too, so it is also destroyed after
    // it.
    if (services_.ptsl) {
        reads_ = std::make_unique<ImportSessionReads>(*services_.ptsl, model_);
    }
    placement_ = std::make_unique<ImportPlacementViewModel>(model_, reads_.get());
    // The rows get copies of the service callbacks, but both rescan entries go through this page
    // to the destination step. They capture `this`, which holds because the page owns routing_.
    routing_ = std::make_unique<ImportRoutingViewModel>(
        model_, ImportRoutingViewModel::Services{
                    .tracks = services_.tracks,
                    .editor = services_.editor,
                    .settings = services_.settings,
                    .setTrackCategory = services_.setTrackCategory,
                    .stereoPlan = services_.stereoPlan,
                    .rescan = [this] { destination_.step().rescanSessionIO(); },
                    .rescanNotice = [this] { return destination_.step().rescanNotice; },
                });
    if (services_.detection) {
        noSourceAlert_ = std::make_unique<ImportNoSourceAlert>(model_, *services_.detection,
                                                               [this] { emit leaveWithoutSource(); });
    }
    // Every change is told through changed(): what was worked out for the last one goes first.
    connect(this, &ImportScreenPage::changed, this, [this] { sampleRateNote_.reset(); }, Qt::DirectConnection);
    // Direct slots run in the order they were connected, so the reset above comes before later
    // listeners of changed() read the note. The page's own changed() is also told before
    // followRouteInputs() looks at the same model change.
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, &ImportScreenPage::changed);
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, &ImportScreenPage::followRouteInputs);
    // The rescan notice is kept in the destination step, so the routing part's bindings can only
    // learn of a new one when the step's signal is passed on.
    connect(&destination_.step(), &ImportDestinationStep::changed, routing_.get(), &ImportRoutingViewModel::changed);
    // Any key may be one the import defaults are read from.
    connect(&defaults_, &sk::UserDefaults::changed, this, &ImportScreenPage::settingsChanged);
}

ImportScreenPage::~ImportScreenPage()
{
    *alive_ = false;
    // The destructor body runs before the members are destroyed, so the reads are stopped while
    // the parts that point at them still exist.
    if (reads_) {
        reads_->cancelAll();
    }
}

void ImportScreenPage::setIsImport(bool isImport)
{
    // A write of the same value stays silent. A real change must emit, because both the Template
    // Tracks card and the cached sample rate note depend on this flag.
    if (isImport != isImport_) {
        isImport_ = isImport;
        emit changed();
    }
}

bool ImportScreenPage::showsTemplateTracks() const
{
    return model_.showsTemplateTracksCard(isImport_ ? AppState::import_ : AppState::organize);
}

bool ImportScreenPage::templateIsSet() const
{
    const auto path = services_.settings ? services_.settings().templatePath : std::nullopt;
    return path && !path->empty();
}

bool ImportScreenPage::importsTemplateTracks() const
{
    // Reads false without a template even if the model's flag is on. The flag itself is left
    // alone, so the user's choice shows again once a template is set.
    return templateIsSet() && model_.importsTemplateTracks();
}

void ImportScreenPage::setImportsTemplateTracks(bool imports)
{
    // Without a template the switch has nothing to act on, so the write is dropped instead of
    // changing a flag the getter would hide.
    if (!templateIsSet() || imports == model_.importsTemplateTracks()) {
        return;
    }
    model_.setImportsTemplateTracks(imports);
    emit changed();
}

QString ImportScreenPage::templateTracksHelp() const
{
    return pageText(ImportScreenTexts::templateTracksHelp(templateIsSet()));
}

const std::pair<QString, QString>& ImportScreenPage::sampleRateNote() const
{
    // The kind and the text are separate properties read one after the other; both come from this
    // one result, so they cannot disagree. The cache holds until the next changed().
    if (!sampleRateNote_) {
        const auto mismatch = ImportScreenTexts::sampleRateMismatch(
            model_, isImport_ ? AppState::import_ : AppState::organize,
            services_.currentSession ? services_.currentSession() : std::nullopt,
            routing_->tracks());
        if (!mismatch) {
            // Two empty strings mean no card. They are cached like a real note, so a session
            // without a mismatch is not compared with its tracks again on the next read.
            sampleRateNote_.emplace();
        } else {
            const ImportScreenTexts::Note note = ImportScreenTexts::sampleRateNote(*mismatch);
            sampleRateNote_.emplace(note.kind == ImportScreenTexts::Note::Kind::warning ? QStringLiteral("warning")
                                                                                       : QStringLiteral("note"),
                                    pageText(note.text));
        }
    }
    return *sampleRateNote_;
}

QString ImportScreenPage::sampleRateKind() const
{
    return sampleRateNote().first;
}

QString ImportScreenPage::sampleRateText() const
{
    return sampleRateNote().second;
}

void ImportScreenPage::followFolderChoice(const ImportDefaults& d)
{
    model_.setMoveIntoMatchingFolders(d.moveIntoMatchingFolders);
}

void ImportScreenPage::applyTemplateDefaults(const ImportDefaults& d)
{
    model_.applyImportDefaults(d.templateSourcePath, d.templateName, d.mode, d.templateRoutes, d.templateTracks,
                               d.categories);
}

void ImportScreenPage::reloadTrackPresets(const ImportDefaults& d)
{
    // The folder is scanned only in track preset mode. In other modes the model gets an empty list
    // with the folder path, and a later switch of mode brings settingsChanged() back here for the
    // scan.
    std::vector<std::string> names;
    if (d.mode == ImportMode::trackPreset) {
        for (const ProToolsTrackPreset& preset :
             ProToolsTrackPreset::scanFolder(ProToolsTrackPreset::catalogue(d.trackPresetsFolderPath))) {
            names.push_back(preset.name);
        }
    }
    model_.setTrackPresets(d.trackPresetsFolderPath, std::move(names));
}

void ImportScreenPage::refreshPrefill()
{
    // Asks the service for the whole track list, so it does not depend on the rows having been
    // reloaded. A missing service counts as an empty list, for the tracks and the categories
    // alike.
    const std::vector<ve::Track> tracks = services_.tracks ? services_.tracks() : std::vector<ve::Track>{};
    model_.prefillRoutes(tracks, services_.settings ? services_.settings().categories
                                                    : std::vector<ImportCategoryDefault>{});
}

void ImportScreenPage::rememberRouteInputs()
{
    // Called after a prefill, so that whatever the prefill changed is part of the baseline and
    // does not look new at the next model change.
    seenDestination_ = model_.state().destinationSession;
    seenRouteChoices_ = model_.routeChoices();
}

void ImportScreenPage::followRouteInputs()
{
    if (!shown_ || followingRouteInputs_) {
        return;
    }
    // The model's change signal does not say what changed, so the two inputs that matter are
    // compared with the remembered ones. A change to anything else, such as the selection, ends
    // here without a prefill.
    const bool destinationChanged = seenDestination_ != model_.state().destinationSession;
    const bool choicesChanged = seenRouteChoices_ != model_.routeChoices();
    if (!destinationChanged && !choicesChanged) {
        return;
    }
    // The prefill tells its own changes through the model: they are not followed again.
    followingRouteInputs_ = true;
    // Only a new destination can call for another catalogue; new route choices alone just need the
    // rows filled in from them.
    if (destinationChanged && services_.discovery) {
        model_.loadRouteCatalogueIfNeeded(*services_.discovery);
    }
    refreshPrefill();
    followingRouteInputs_ = false;
    rememberRouteInputs();
}

void ImportScreenPage::appeared()
{
    shown_ = true;
    // What the appearance changes is its own to follow up.
    followingRouteInputs_ = true;
    // Settings and session are read once, so every step below works from the same snapshot.
    const ImportDefaults d = services_.settings ? services_.settings() : ImportDefaults{};
    const std::optional<ptk::SessionInfo> session =
        services_.currentSession ? services_.currentSession() : std::nullopt;
    {
        // The appearance changes the model many times over: its watchers (the rows, the cards,
        // every binding over them) hear of it once, when it is done.
        const ProToolsImportSessionViewModel::ChangeBatch batch(model_);
        followFolderChoice(d);
        applyTemplateDefaults(d);
        reloadTrackPresets(d);
        // Has to follow applyTemplateDefaults(), since the last argument asks whether the model
        // now holds a template from the settings.
        model_.seedDestination(session.has_value(), services_.proToolsIsRunning && services_.proToolsIsRunning(),
                               model_.state().settingsTemplateURL.has_value());
        model_.setLiveSessionName(session ? std::optional<std::string>(session->name) : std::nullopt);
        model_.setOpenSessionPath(session ? session->path : std::nullopt);
        model_.setImportAudioMode(d.proTools.importAudio);
        if (services_.tempo) {
            model_.setEditorTempo(services_.tempo());
        }
        if (services_.discovery) {
            model_.loadRouteCatalogueIfNeeded(*services_.discovery);
        }
        routing_->forgetRowToRestore();
        // The reload comes first because the prefill and the pruning both read the rows' copy of
        // the tracks, which would otherwise date from before the page was last hidden.
        routing_->reload();
        const std::vector<ve::Track>& tracks = routing_->tracks();
        model_.prefillRoutes(tracks, d.categories);
        // Tracks may have left the editor while the page was hidden. Their ids are dropped from
        // the selection, so a later pick for the selected rows does not address tracks that are
        // gone.
        std::set<QUuid> ids;
        for (const ve::Track& track : tracks) {
            ids.insert(track.id);
        }
        model_.pruneRoutingSelection(ids);
    }
    // Cleared only after the batch has closed above, so the model's single combined signal still
    // finds the flag set and does not start a second prefill.
    followingRouteInputs_ = false;
    rememberRouteInputs();
    // The reads start outside the batch, when the model already holds the new destination, session
    // and mode they depend on.
    if (reads_) {
        reads_->importTypeChanged();
        reads_->sessionChanged(session);
        reads_->placeTracksChanged();
    }
    if (noSourceAlert_) {
        noSourceAlert_->pageAppeared();
    }
}

void ImportScreenPage::disappeared()
{
    // Lowered before the cancelling, so a model change that comes out of it is ignored by
    // followRouteInputs().
    shown_ = false;
    if (reads_) {
        reads_->cancelAll();
    }
    model_.cancelRouteDiscovery();
}

void ImportScreenPage::sessionChanged()
{
    if (!shown_) {
        return;
    }
    const std::optional<ptk::SessionInfo> session =
        services_.currentSession ? services_.currentSession() : std::nullopt;
    // An open session makes an earlier rescan notice out of date. With none open the notice stays,
    // as it may be the explanation the user still needs.
    if (session) {
        destination_.step().rescanNotice.reset();
    }
    // The destination is seeded before the catalogue is asked for and the routes are filled in,
    // since both depend on which session is the destination.
    destination_.step().seedDestinationFromSession(session);
    model_.setLiveSessionName(session ? std::optional<std::string>(session->name) : std::nullopt);
    model_.setOpenSessionPath(session ? session->path : std::nullopt);
    if (services_.discovery) {
        model_.loadRouteCatalogueIfNeeded(*services_.discovery);
    }
    refreshPrefill();
    if (reads_) {
        reads_->sessionChanged(session);
    }
    emit changed();
}

void ImportScreenPage::tracksChanged()
{
    // The rows follow the editor even while the page is hidden; only the prefill waits for it to
    // show, and appeared() makes up for that.
    routing_->reload();
    if (shown_) {
        // The rows have just taken the editor's tracks in: the prefill reads them there rather than
        // copying the whole list once more for each batch a load lands.
        model_.prefillRoutes(routing_->tracks(), services_.settings ? services_.settings().categories
                                                                    : std::vector<ImportCategoryDefault>{});
    }
    emit changed();
}

void ImportScreenPage::tempoChanged()
{
    if (services_.tempo) {
        model_.setEditorTempo(services_.tempo());
    }
}

void ImportScreenPage::settingsChanged()
{
    if (!shown_ || !services_.settings) {
        return;
    }
    const ImportDefaults d = services_.settings();
    model_.setImportAudioMode(d.proTools.importAudio);
    followFolderChoice(d);
    // Taken before applyTemplateDefaults() can hand the new mode to the model; afterwards the two
    // would be equal and the change would go unnoticed.
    const bool modeChanged = d.mode != model_.state().placementMode;
    if (modeChanged || d.trackPresetsFolderPath != model_.trackPresetsFolderPath()) {
        reloadTrackPresets(d);
    }
    // The model keeps no template for an empty path.
    const std::optional<std::string> templatePath =
        d.templateSourcePath && !d.templateSourcePath->empty() ? d.templateSourcePath : std::nullopt;
    // Both paths are brought to the same optional form first. A stored "" becomes no value and
    // equals a model without a template, so unrelated writes to the defaults do not apply the
    // template again.
    const std::optional<std::string> modelTemplatePath =
        model_.state().settingsTemplateURL ? std::optional<std::string>(model_.state().settingsTemplateURL->string())
                                           : std::nullopt;
    // Changed categories count too: their routes, template tracks and presets fill the rows in.
    if (modeChanged || templatePath != modelTemplatePath || d.templateName != model_.state().settingsTemplateName
        || d.categories != model_.state().templateCategories) {
        applyTemplateDefaults(d);
        refreshPrefill();
    }
    // The Template Tracks card and the rows' category menus read the settings as they are now.
    emit changed();
    // The category menus belong to the routing part, which has a changed() of its own that the
    // page's signal does not reach.
    emit routing_->changed();
}

void ImportScreenPage::chooseFolder(QObject* presenter)
{
    ui::FileImportPicker& picker = services_.picker ? *services_.picker : ui::FileImportPicker::shared();
    ui::FileImportRequest request;
    request.allowedContentTypes = {uikit::ContentType::folder()};
    request.presenter = presenter;
    request.startingFolder =
        ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::sessionDestination, defaults_);
    // The picker answers later, and the page may be gone by then. The weak pointer expires with
    // the page, so the callback tests it before it touches `this`.
    const std::weak_ptr<bool> alive = alive_;
    picker.open(request, [this, alive](std::optional<QList<QUrl>> urls) {
        if (alive.expired() || !urls || urls->isEmpty()) {
            return;
        }
        const QString path = urls->front().toLocalFile();
        // The folder is remembered only for a real choice; a cancelled or empty answer has already
        // returned and leaves both the memory and the destination as they were.
        ui::RememberedFileDialogDirectory::store(std::filesystem::path(path.toStdString()),
                                                 ui::FilePickerLocation::sessionDestination, defaults_);
        destination_.view().chooseFolder(path);
    });
}

void ImportScreenPage::chooseSessionFile(QObject* presenter)
{
    ui::FileImportPicker& picker = services_.picker ? *services_.picker : ui::FileImportPicker::shared();
    ui::FileImportRequest request;
    // Pro Tools' session files: ".ptx", whatever type the desktop's database gives them.
    request.allowedContentTypes = {uikit::ContentType::forFilenameExtension(QStringLiteral("ptx"))
                                       .value_or(uikit::ContentType::data())};
    request.nameFilters = {QStringLiteral("Pro Tools Session (*.ptx)")};
    request.presenter = presenter;
    // Kept under a different location than the folder chooser's, so browsing for an existing
    // session does not move the starting folder for new ones.
    request.startingFolder =
        ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::existingSession, defaults_);
    const std::weak_ptr<bool> alive = alive_;
    picker.open(request, [this, alive](std::optional<QList<QUrl>> urls) {
        if (alive.expired() || !urls || urls->isEmpty()) {
            return;
        }
        const QString path = urls->front().toLocalFile();
        ui::RememberedFileDialogDirectory::store(std::filesystem::path(path.toStdString()),
                                                 ui::FilePickerLocation::existingSession, defaults_);
        destination_.view().chooseSessionFile(path);
    });
}

} // namespace quenda::importscreen
