/*
 * Turns what the edit-session screen asks for into work on the editor engine, and the engine's and
 * settings' changes into signals for QML. Each track change comes through onTracksChanged, which
 * stops imports begun before a reset and hands the old and new counts to followLoad for the zoom.
 * Picked files go from addAudioFiles to handlePickedFiles, which starts a task per pick and keeps
 * it in imports_. The engine is held by a QPointer and tested before use, so the methods still run
 * once it is destroyed. Setters and readers compare before they signal where a repeat would make
 * QML redo work.
 */
#include <Quenda2/editsession/EditSessionModel.h>

#include <Quenda2/editsession/EditorPreferences.h>

#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/document/TrackBatchRenameApply.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace quenda::editsession {

// Takes the count of the tracks already there, so the first change is measured against them: an
// engine with 3 tracks that gains 2 gives followLoad 3 and 5, not 0 and 5, and is not taken for a
// document's first load.
EditSessionModel::EditSessionModel(ve::MultiTrackEngine& engine, QObject* parent)
    : QObject(parent)
    , engine_(&engine)
    , sleeper_(&sk::systemSleeper())
    , trackCount_(engine.tracks().size())
{
    connect(&engine, &ve::MultiTrackEngine::tracksChanged, this, &EditSessionModel::onTracksChanged);
    // Four engine signals feed one model signal, so a change in one of them makes QML read all
    // four undo properties again.
    for (auto signal : {&ve::MultiTrackEngine::canUndoChanged, &ve::MultiTrackEngine::canRedoChanged,
                        &ve::MultiTrackEngine::undoActionNameChanged, &ve::MultiTrackEngine::redoActionNameChanged}) {
        connect(&engine, signal, this, &EditSessionModel::undoStateChanged);
    }
}

EditSessionModel::~EditSessionModel() = default;

namespace {
// Keeps "no name" apart from an empty name: an absent one becomes an invalid QVariant, which QML
// sees as undefined.
QVariant actionName(const ve::OptionalText& name)
{
    return name ? QVariant(QString::fromStdString(*name)) : QVariant();
}
} // namespace

bool EditSessionModel::canUndo() const
{
    return engine_ && engine_->canUndo();
}

bool EditSessionModel::canRedo() const
{
    return engine_ && engine_->canRedo();
}

QVariant EditSessionModel::undoActionName() const
{
    return engine_ ? actionName(engine_->undoActionName()) : QVariant();
}

QVariant EditSessionModel::redoActionName() const
{
    return engine_ ? actionName(engine_->redoActionName()) : QVariant();
}

void EditSessionModel::undo()
{
    if (engine_) {
        engine_->undo();
    }
}

void EditSessionModel::redo()
{
    if (engine_) {
        engine_->redo();
    }
}

void EditSessionModel::setCategoriesSource(CategoriesSource source)
{
    categoriesSource_ = std::move(source);
    // Read at once, so the list never shows the former source's categories; an empty source clears
    // it.
    refreshCategories();
}

QVariantList EditSessionModel::trackCategories() const
{
    QVariantList list;
    for (const ve::TrackCategory& category : categories_) {
        // The color crosses to QML as a plain number: 0xFF8000 arrives as 16744448.
        list.push_back(QVariantMap{{"name", QString::fromStdString(category.name)},
                                   {"color", static_cast<qint64>(category.color)}});
    }
    return list;
}

void EditSessionModel::refreshCategories()
{
    std::vector<ve::TrackCategory> categories = categoriesSource_ ? categoriesSource_() : std::vector<ve::TrackCategory>{};
    // Vectors compare element by element, so a mere change of order also signals.
    if (categories != categories_) {
        categories_ = std::move(categories);
        emit categoriesChanged();
    }
}

void EditSessionModel::runTrackMenuAction(int index)
{
    // The index is a position in trackMenuActions, which holds one entry; other indexes do
    // nothing.
    if (index == 0) {
        reorderByCategory();
    }
}

void EditSessionModel::reorderByCategory()
{
    // Calling an empty std::function would throw, so a missing order ends here.
    if (!engine_ || !categoryOrder_) {
        return;
    }
    engine_->applyTrackOrder(categoryOrder_(engine_->tracks()));
}

void EditSessionModel::requestBatchRename(const QStringList& trackIds)
{
    std::set<QUuid> ids;
    for (const QString& text : trackIds) {
        // Text that is no UUID becomes the null id, and the set drops duplicates.
        ids.insert(QUuid::fromString(text));
    }
    requestBatchRename(ids);
}

void EditSessionModel::requestBatchRename(const std::set<QUuid>& trackIds)
{
    if (!engine_) {
        return;
    }
    ve::TrackBatchRenameRequest request;
    // Walking the document rather than the ids gives document order and drops unknown ids: tracks
    // A, B, C with ids {C, A, X} give lanes A, C and the other name B.
    for (const ve::Track& track : engine_->tracks()) {
        if (trackIds.count(track.id) > 0) {
            request.lanes.push_back({track.id, track.name});
        } else {
            request.otherNames.push_back(track.name);
        }
    }
    // Leaves before a new sheet is built, so one already showing stays.
    if (request.lanes.empty()) {
        return;
    }
    request.id = QUuid::createUuid();
    auto sheet = std::make_unique<TrackBatchRenameSheetModel>();
    sheet->setRequest(std::move(request));
    // Holds its own guarded pointer to the engine, not the model; with the engine gone a rename
    // does nothing.
    sheet->setOnRename([engine = engine_](const ve::TrackRenamePlan& plan) {
        if (engine) {
            ve::applyTrackBatchRename(*engine, plan);
        }
    });
    TrackBatchRenameSheetModel* shown = sheet.get();
    // A dismissed sheet lives on until its deferred deletion and could signal again; the pointer
    // test lets only the sheet now showing close itself.
    connect(shown, &TrackBatchRenameSheetModel::dismissRequested, this, [this, shown] {
        if (renameSheet_.get() == shown) {
            dismissBatchRename();
        }
    });
    renameSheet_ = std::move(sheet);
    emit renameSheetChanged();
}

void EditSessionModel::dismissBatchRename()
{
    if (!renameSheet_) {
        return;
    }
    // The sheet's QML may still be finishing the click that closed it: the model goes later.
    renameSheet_.release()->deleteLater();
    emit renameSheetChanged();
}

void EditSessionModel::onTracksChanged()
{
    if (!engine_) {
        return;
    }
    // A reset empties the document for another pass: imports begun before it must not land there.
    for (RunningImport& import : imports_) {
        // This only asks the task to stop; its entry stays until a later pick clears finished
        // ones.
        if (import.generation != engine_->documentGeneration()) {
            import.stop.request_stop();
        }
    }
    const std::size_t count = engine_->tracks().size();
    // Stores the new count and passes on the old one; going from 2 tracks to 5 calls followLoad(2,
    // 5). The member is up to date before followLoad signals, so a nested change counts from 5.
    followLoad(std::exchange(trackCount_, count), count);
}

void EditSessionModel::setImporting(bool importing)
{
    if (importing != isImporting_) {
        isImporting_ = importing;
        emit isImportingChanged();
    }
}

void EditSessionModel::addAudioFiles(QObject* presenter)
{
    if (isImporting_) {
        return;
    }
    // Set before the picker opens, so an answer given during open() still leaves the flag false.
    // The flag covers the dialog, not the import that follows; hasRunningImport tells of that.
    setImporting(true);
    ui::FileImportRequest request{{uikit::ContentType::audio()}, true, presenter, std::nullopt, {}};
    if (defaults_ != nullptr) {
        request.startingFolder = ui::RememberedFileDialogDirectory{ui::FilePickerLocation::audioFiles, std::nullopt}
                                     .directory(*defaults_);
    }
    ui::FileImportPicker& picker = picker_ ? *picker_ : ui::FileImportPicker::shared();
    // The answer may come after the model is destroyed, hence the guarded pointer instead of a
    // bare this.
    picker.open(request, [self = QPointer<EditSessionModel>(this)](std::optional<QList<QUrl>> chosen) {
        if (self) {
            self->setImporting(false);
            self->handlePickedFiles(chosen);
        }
    });
}

void EditSessionModel::handlePickedFiles(const std::optional<QList<QUrl>>& urls)
{
    if (!urls || urls->isEmpty() || !engine_) {
        return;
    }
    std::vector<sk::FileURL> files;
    for (const QUrl& url : *urls) {
        // URLs that are not local files are dropped; a pick with nothing else ends without
        // touching the remembered folder.
        if (url.isLocalFile()) {
            files.emplace_back(std::filesystem::path(url.toLocalFile().toStdString()));
        }
    }
    if (files.empty()) {
        return;
    }
    // The first local file stands for the whole pick, and its path is stored even when no importer
    // is set.
    if (defaults_ != nullptr) {
        ui::RememberedFileDialogDirectory::store(files.front().path(), ui::FilePickerLocation::audioFiles, *defaults_);
    }
    if (!filesImport_) {
        return;
    }
    // Finished entries go here, before the new one is added, so the list does not grow with each
    // pick.
    std::erase_if(imports_, [](const RunningImport& import) { return import.task.isFinished(); });
    // The reference holds only until imports_ next changes. The task takes a stop token by value,
    // which shares the source's state and stays valid when the vector moves its entries.
    RunningImport& import = imports_.emplace_back();
    import.generation = engine_->documentGeneration();
    import.task = sk::TaskHandle<void>::start(
        this, [importFiles = filesImport_, files = std::move(files),
               token = import.stop.get_token()](std::stop_token own) mutable -> QCoro::Task<void> {
            // The importer takes one token but there are two reasons to stop: a document reset and
            // the task's own cancellation. Both callbacks feed this source, which is declared
            // first so that it outlives them; a stop already requested fires as the callback is
            // built.
            std::stop_source stop;
            const std::stop_callback whenReset(token, [&stop] { stop.request_stop(); });
            const std::stop_callback whenGone(own, [&stop] { stop.request_stop(); });
            co_await importFiles(std::move(files), stop.get_token());
        });
}

// An import asked to stop still counts until its task has ended.
bool EditSessionModel::hasRunningImport() const
{
    return std::any_of(imports_.begin(), imports_.end(),
                       [](const RunningImport& import) { return !import.task.isFinished(); });
}

void EditSessionModel::fitOnAppear()
{
    // An empty document is left alone here: followLoad fits its first tracks when they come.
    if (engine_ && !engine_->tracks().empty()) {
        ++zoomToFitTick_;
        emit zoomToFitTickChanged();
    }
}

void EditSessionModel::followLoad(std::size_t oldCount, std::size_t newCount)
{
    // Equal counts end here too, so a reorder or rename does not move the view.
    if (oldCount >= newCount) {
        return; // removals leave the zoom alone
    }
    // With a 1500 ms window, batches at 0, 1 and 2 seconds all refit, since each restarts the
    // wait; one at 4 seconds does not. Growth from zero tracks refits whatever the timer says.
    if (oldCount > 0 && !isFollowingLoad()) {
        return; // the window closed: a later track does not refit the view
    }
    ++zoomToFitTick_;
    emit zoomToFitTickChanged();
    // The former wait is cancelled so the window runs from the latest batch. The new task only
    // sleeps: its being unfinished is what isFollowingLoad reports.
    loadFollow_.cancel();
    loadFollow_ = sk::TaskHandle<void>::start(this, [sleeper = sleeper_](std::stop_token stop) -> QCoro::Task<void> {
        co_await sleeper->sleep(loadFollowWindow, stop);
    });
}

void EditSessionModel::setLoadStatus(ui::SessionLoadStatusSource* source)
{
    if (loadStatus_ == source) {
        return;
    }
    loadStatus_ = source;
    emit loadStatusChanged();
}

void EditSessionModel::leave()
{
    if (engine_) {
        // Playback ends before the document is emptied, and the owner is told last, when both are
        // done. Without an engine the window still goes back.
        engine_->stop();
        engine_->reset();
    }
    if (onLeave_) {
        onLeave_();
    }
}

void EditSessionModel::setDefaults(sk::UserDefaults* defaults)
{
    // Drops the former store's connection first, or its changes would go on triggering reads of
    // the new one.
    disconnect(defaultsChanges_);
    defaults_ = defaults;
    if (defaults_ != nullptr) {
        // A string_view need not end in a null character, so the length is passed along.
        const auto keyOf = [](std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); };
        const QString bindingsKey = keyOf(EditorPreferences::editorKeyBindingsKey);
        const QString detailKey = keyOf(EditorPreferences::waveformDetailKey);
        defaultsChanges_ = connect(defaults_, &sk::UserDefaults::changed, this,
                                   [this, bindingsKey, detailKey](const QString& key) {
                                       if (key == bindingsKey) {
                                           readKeyBindings();
                                       } else if (key == detailKey) {
                                           readWaveformDetail();
                                       }
                                   });
    }
    // The width is never cached, so this signal is sent without a comparison to make readers look
    // in the new store; the two reads below signal only on a difference.
    emit trackPanelWidthChanged();
    readKeyBindings();
    readWaveformDetail();
}

void EditSessionModel::readKeyBindings()
{
    const std::string stored = defaults_ != nullptr
                                   ? defaults_->string(EditorPreferences::editorKeyBindingsKey).value_or(std::string())
                                   : std::string();
    ve::TimelineKeyBindings bindings = EditorKeyBindings::applyToEngine(stored);
    // A write that yields the same bindings ends without a signal.
    if (bindings == keyBindings_) {
        return;
    }
    keyBindings_ = std::move(bindings);
    emit keyBindingsChanged();
}

void EditSessionModel::readWaveformDetail()
{
    // A value that is no text (none stored, or one the settings never write) reads as the default.
    const std::optional<std::string> stored =
        defaults_ != nullptr ? defaults_->string(EditorPreferences::waveformDetailKey) : std::nullopt;
    // Stored "simplified" gives true; "detailed", unknown text and no value give false.
    const bool minMax = stored && !EditorPreferences::drawsDetailedWaveforms(*stored);
    if (minMax == minMaxWaveforms_) {
        return;
    }
    minMaxWaveforms_ = minMax;
    emit minMaxWaveformsChanged();
}

double EditSessionModel::trackPanelWidth() const
{
    const std::optional<double> stored = defaults_ != nullptr ? defaults_->real(trackPanelWidthKey) : std::nullopt;
    return stored && std::isfinite(*stored) ? *stored : defaultTrackPanelWidth;
}

void EditSessionModel::setTrackPanelWidth(double width)
{
    // Infinity and NaN are refused. The comparison includes the fallback, so setting 200 with
    // nothing stored writes nothing.
    if (defaults_ == nullptr || !std::isfinite(width) || width == trackPanelWidth()) {
        return;
    }
    defaults_->setReal(trackPanelWidthKey, width);
    emit trackPanelWidthChanged();
}

} // namespace quenda::editsession
