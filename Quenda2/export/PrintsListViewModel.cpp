/*
 * Joins the export session model to the prints list: it turns the model's prints into two sections
 * of rows, and sends what the user does on a row back to the model. A change in the model comes in
 * through the connections made in setModel, mostly ends in rebuildRows, and leaves as change
 * signals for the QML. Prints and selection live in the model, while a pending rename, a pending
 * delete, open panels and the created print's outline are kept here and pruned or cleared as
 * prints come and go. Reload and reveal run as coroutines that may outlive the list, so they reach
 * it through a QPointer.
 */
#include <Quenda2/export/PrintsListViewModel.h>

#include <Quenda2/model/PrintImportPlan.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

// Text that is no UUID gives the null QUuid, not an error, so a lookup by it normally finds no
// print.
QUuid plvmParseID(const QString& text)
{
    return QUuid::fromString(text);
}

// Ids go to QML without braces; QUuid::fromString reads that form too, so an id survives the round
// trip through plvmParseID.
QString plvmIDText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

const QString plvmFavoritesTitle = QStringLiteral("Favorite Prints");
const QString plvmCustomTitle = QStringLiteral("Custom Prints");

} // namespace

// Both row models exist from the start and are children of this object, so they can be read
// without a null check before a session model is set, and Qt deletes them with their parent.
PrintsListViewModel::PrintsListViewModel(QObject* parent)
    : QObject(parent)
    , favoriteRows_(new PrintsListRows(this))
    , customRows_(new PrintsListRows(this))
    , sleeper_(&sk::systemSleeper())
    , clock_(&sk::systemClock())
{
}

PrintsListViewModel::~PrintsListViewModel()
{
    // Cancelling asks the coroutines to stop; they also test their QPointer after each wait, so a
    // late wake-up does not touch the destroyed list.
    revealTask_.cancel();
    reloadTask_.cancel();
    // Disconnected before the delete below, so that nothing the preview emits on its way down
    // reaches a handler of this half-destroyed object.
    for (const QMetaObject::Connection& connection : previewConnections_) {
        disconnect(connection);
    }
    // Leaving the list ends its preview; the restore runs on without the controller.
    delete preview_;
    preview_ = nullptr;
}

// Setting the same model again is a no-op without signals. A null model is allowed: both sections
// become empty and the getters fall back to their defaults.
void PrintsListViewModel::setModel(ProToolsExportSessionViewModel* model)
{
    if (model_ == model) {
        return;
    }
    // The old model's connections go before model_ changes, otherwise its later signals would
    // still rebuild this list.
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection);
    }
    connections_.clear();
    model_ = model;
    if (model) {
        using M = ProToolsExportSessionViewModel;
        // Rows hold computed copies of the model's state, so whatever feeds a row (prints,
        // selection, routes, settings, track inputs) has to trigger a whole rebuild.
        // PrintsListRows::setRows then narrows it to the rows that differ.
        auto rows = [this] { rebuildRows(); };
        auto banners = [this] { emit bannersChanged(); };
        connections_.push_back(connect(model, &M::printsChanged, this, rows));
        connections_.push_back(connect(model, &M::selectedPrintIDsChanged, this, rows));
        connections_.push_back(connect(model, &M::routesChanged, this, rows));
        connections_.push_back(connect(model, &M::routesLoadingChanged, this, rows));
        connections_.push_back(connect(model, &M::settingsChanged, this, rows));
        connections_.push_back(connect(model, &M::trackIOChanged, this, rows));
        connections_.push_back(connect(model, &M::phaseChanged, this, banners));
        connections_.push_back(connect(model, &M::loadedSessionChanged, this, banners));
        connections_.push_back(connect(model, &M::openSessionChanged, this, banners));
        // The open editor blocks the keyboard delete, see canDeleteWithKeyboard, so that state has
        // to be announced along with the editor's own.
        connections_.push_back(connect(model, &M::isEditorPresentedChanged, this, [this] {
            emit editorPresentedChanged();
            emit keyboardDeleteChanged();
            emit spaceCommandChanged();
        }));
        connections_.push_back(
            connect(model, &M::printImportReportChanged, this, &PrintsListViewModel::importReportChanged));
        // The rebuild also runs when the id was cleared, because a row's onboarding focus comes
        // from comparing its print with lastCreatedPrintID.
        connections_.push_back(connect(model, &M::lastCreatedPrintIDChanged, this, [this] {
            if (model_ && model_->lastCreatedPrintID()) {
                revealCreatedPrint(*model_->lastCreatedPrintID());
            }
            rebuildRows();
        }));
        connections_.push_back(
            connect(model, &M::isFavoritesExpandedChanged, this, &PrintsListViewModel::expansionChanged));
        connections_.push_back(
            connect(model, &M::isCustomExpandedChanged, this, &PrintsListViewModel::expansionChanged));
    }
    // Must come before rebuildRows, which reads preview_ for the preview state of each row.
    makePreview();
    lastAnyPrintHasRange_ = anyPrintHasRange();
    rebuildRows();
    // Sent once the rows are in place, so that a handler reading the list back sees the new
    // model's prints.
    emit modelChanged();
    emit expansionChanged();
    emit bannersChanged();
    emit editorPresentedChanged();
    emit importReportChanged();
}

// --- Sections -----------------------------------------------------------------------------------

bool PrintsListViewModel::hasPrints() const
{
    return model_ && !model_->prints().empty();
}

// "Favorite Prints" with 3 rows becomes "Favorite Prints (3)"; the accessible label below reads
// "Favorite Prints, 3 prints" instead.
QString PrintsListViewModel::headerTitle(const QString& title, int count)
{
    return title + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
}

QString PrintsListViewModel::headerAccessibleLabel(const QString& title, int count)
{
    return title + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" prints");
}

QString PrintsListViewModel::favoritesHeaderTitle() const
{
    return headerTitle(plvmFavoritesTitle, favoriteRows_->count());
}

QString PrintsListViewModel::customHeaderTitle() const
{
    return headerTitle(plvmCustomTitle, customRows_->count());
}

QString PrintsListViewModel::favoritesHeaderAccessibleLabel() const
{
    return headerAccessibleLabel(plvmFavoritesTitle, favoriteRows_->count());
}

QString PrintsListViewModel::customHeaderAccessibleLabel() const
{
    return headerAccessibleLabel(plvmCustomTitle, customRows_->count());
}

// Without a model both sections count as expanded.
bool PrintsListViewModel::isFavoritesExpanded() const
{
    return !model_ || model_->isFavoritesExpanded();
}

bool PrintsListViewModel::isCustomExpanded() const
{
    return !model_ || model_->isCustomExpanded();
}

// The flag is the model's. Nothing is emitted here because setModel forwards the model's change
// signal as expansionChanged.
void PrintsListViewModel::toggleFavoritesExpanded()
{
    if (model_) {
        model_->setIsFavoritesExpanded(!model_->isFavoritesExpanded());
    }
}

void PrintsListViewModel::toggleCustomExpanded()
{
    if (model_) {
        model_->setIsCustomExpanded(!model_->isCustomExpanded());
    }
}

QString PrintsListViewModel::emptyTitle()
{
    return QStringLiteral("No prints yet");
}

QString PrintsListViewModel::emptyMessage()
{
    return QStringLiteral(
        "A print is a render — a set of tracks, a format and a range. Create your first one to start.");
}

// Builds both sections anew from the model, then drops the list's own state for prints that are
// gone. It has to run after a change to justCreatedID_, rowPanels_ or the preview too, since rows
// carry copies of these.
void PrintsListViewModel::rebuildRows()
{
    std::vector<PrintsListRow> favorites;
    std::vector<PrintsListRow> customs;
    if (model_) {
        PrintsListRowContext base;
        // Counts the whole selection across both sections, not the selected rows of the section
        // being built.
        base.selectedCount = static_cast<std::int64_t>(model_->selectedPrintIDs().size());
        base.routes = model_->mixSourceOptions();
        base.routesLoading = model_->routesLoading();
        base.projectAudioFormat = projectAudioFormatSummary().toStdString();
        base.projectMixSource = model_->settings().mixSource;
        auto rowsOf = [&](const std::vector<Print>& prints) {
            std::vector<PrintsListRow> rows;
            for (std::size_t i = 0; i < prints.size(); ++i) {
                const Print& print = prints[i];
                // A fresh copy per print matters: heardTrackCount is set only when the model has
                // tracks for the print, and a shared context would carry the previous print's
                // count into the next row.
                PrintsListRowContext context = base;
                context.isSelected = model_->selectedPrintIDs().contains(print.id);
                context.mixSourceWarning = model_->printMixSourceWarning(print);
                // An empty optional equals no id, so with no created print this is false for the
                // row; the same holds for justCreatedID_ below.
                context.isOnboardingFocus = model_->lastCreatedPrintID() == print.id;
                if (const auto heard = model_->printTracks(print)) {
                    context.heardTrackCount = static_cast<std::int64_t>(heard->size());
                }
                context.isJustCreated = justCreatedID_ == print.id;
                // Restarts at 0 in each section, because rowsOf runs once per section.
                context.position = static_cast<std::int64_t>(i);
                context.preview = PrintRowPreviewState::of(preview_, print.id);
                const RowPanels& panels = panelsFor(print.id);
                context.isTracksExpanded = panels.tracksExpanded;
                context.showWaveformPanel = panels.waveformShown;
                rows.push_back(makePrintsListRow(print, context));
            }
            return rows;
        };
        favorites = rowsOf(model_->favoritePrints());
        customs = rowsOf(model_->customPrints());
    }
    // The new rows must be set before the clean-up, as listed() looks prints up in them.
    favoriteRows_->setRows(std::move(favorites));
    customRows_->setRows(std::move(customs));
    auto listed = [this](const std::optional<QUuid>& id) {
        return id && (favoriteRows_->row(*id) || customRows_->row(*id));
    };
    // A print that moves between favorites and customs is still listed, so its panels stay open; a
    // removed print's entry goes.
    std::erase_if(rowPanels_, [&](const auto& entry) { return !listed(entry.first); });
    // The print being renamed may have been removed by this change; its rename ends with it.
    if (renamingID_ && !listed(renamingID_)) {
        renamingID_.reset();
        emit renamingChanged();
    }
    // No signal in here: rowDeleteChanged follows in either case, since the question and the
    // button title are read from rows that may just have changed.
    if (confirmingDeleteID_ && !listed(confirmingDeleteID_)) {
        confirmingDeleteID_.reset();
    }
    emit rowDeleteChanged();
    emit listChanged();
    emit keyboardDeleteChanged();
    emit bannersChanged();
    emit spaceCommandChanged();

    // The columns depend on whether some print has a range, so they are worked out again when that
    // answer flips. Before the first measurement there is no width to work with, and measureWidth
    // will do it.
    const bool hasRange = anyPrintHasRange();
    if (hasRange != lastAnyPrintHasRange_) {
        lastAnyPrintHasRange_ = hasRange;
        if (lastMeasuredWidth_) {
            updateColumns(*lastMeasuredWidth_, false);
        }
    }
}

// --- Banners ------------------------------------------------------------------------------------

QString PrintsListViewModel::sessionSwitchNotice() const
{
    if (!model_) {
        return {};
    }
    const std::optional<std::string> notice = model_->sessionSwitchNotice();
    return notice ? QString::fromStdString(*notice) : QString();
}

// No notice gives an empty list, not a list holding one empty line.
QStringList PrintsListViewModel::sessionSwitchMessages() const
{
    const QString notice = sessionSwitchNotice();
    return notice.isEmpty() ? QStringList() : QStringList{notice};
}

QStringList PrintsListViewModel::problemLines() const
{
    QStringList lines;
    if (model_) {
        for (const std::string& line : model_->printIssuesSummary()) {
            lines << QString::fromStdString(line);
        }
    }
    return lines;
}

QString PrintsListViewModel::reloadTitle()
{
    return QStringLiteral("Reload");
}

QString PrintsListViewModel::reloadHelp()
{
    return QStringLiteral("Clear this session’s custom prints and read the session open in Pro Tools.");
}

// The same summary serves as projectAudioFormat in the rows' context, so the header and the rows
// word the project's format alike.
QString PrintsListViewModel::projectAudioFormatSummary() const
{
    return model_ ? printrow::audioFormatSummary(model_->settings().formats) : QString();
}

// isReloading_ stays set until runReload ends, so a second call in the meantime is ignored.
void PrintsListViewModel::reload()
{
    if (!model_ || isReloading_) {
        return;
    }
    isReloading_ = true;
    emit isReloadingChanged();
    // The lambda only forwards to a static coroutine. Its arguments are copied into the
    // coroutine's frame, so they stay valid after the lambda itself is gone.
    reloadTask_ = sk::TaskHandle<void>::start(this, [self = QPointer<PrintsListViewModel>(this), model = model_](
                                                        std::stop_token stop) { return runReload(self, model, stop); });
}

QCoro::Task<void> PrintsListViewModel::runReload(QPointer<PrintsListViewModel> self,
                                                 QPointer<ProToolsExportSessionViewModel> model, std::stop_token stop)
{
    // With the model gone or a stop already requested nothing is loaded, yet the code below still
    // runs, so the list does not stay stuck in its reloading state.
    if (model && !stop.stop_requested()) {
        model->syncSessionPrints();
        co_await model->loadSession();
    }
    // The list may have been destroyed while the session loaded.
    if (!self) {
        co_return;
    }
    // Cleared before the signals, so a handler may start the next reload right away.
    self->isReloading_ = false;
    emit self->isReloadingChanged();
    emit self->reloadFinished();
}

// --- Columns ------------------------------------------------------------------------------------

bool PrintsListViewModel::anyPrintHasRange() const
{
    if (!model_) {
        return false;
    }
    // A marker range or either one of the two times is enough: a print with a start time and an
    // empty stop time counts as having a range.
    return std::any_of(model_->prints().begin(), model_->prints().end(), [](const Print& print) {
        return print.markerRange.has_value() || !print.startTime.empty() || !print.stopTime.empty();
    });
}

void PrintsListViewModel::setReduceMotion(bool reduce)
{
    if (reduce == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
}

void PrintsListViewModel::measureWidth(double width)
{
    // Written as a negation so that NaN is turned away along with zero and negative widths.
    if (!(width > 0)) {
        return;
    }
    // The first measurement places the columns at once; later ones may animate. It has to be read
    // before lastMeasuredWidth_ is set.
    const bool first = !lastMeasuredWidth_.has_value();
    lastMeasuredWidth_ = width;
    updateColumns(width, first);
}

// The margins come off the measured width first: 800 leaves 800 - 52 - 24 = 724 for the columns.
// The current columns go into the calculation as well, so the result need not follow from the
// width alone.
void PrintsListViewModel::updateColumns(double width, bool atOnce)
{
    // The rows' columns start 26 pt in on both sides and keep 24 pt more.
    const PrintsTableColumns next = printsTableColumns(anyPrintHasRange(), columns_, width - 52 - 24);
    if (next == columns_) {
        return;
    }
    columns_ = next;
    // Set before columnsChanged, so that its handlers already know whether to animate this change.
    animatesColumns_ = !atOnce && !reduceMotion_;
    emit columnsChanged();
}

// --- Selection and the rows' actions ------------------------------------------------------------

const Print* PrintsListViewModel::printWithID(const QString& printID) const
{
    if (!model_) {
        return nullptr;
    }
    const QUuid id = plvmParseID(printID);
    const auto& prints = model_->prints();
    auto found = std::find_if(prints.begin(), prints.end(), [&](const Print& print) { return print.id == id; });
    // The pointer leads into the model's own list and holds only until that list changes. A
    // non-null result also proves that model_ is set, which the row actions below rely on when
    // they use it unchecked.
    return found == prints.end() ? nullptr : &*found;
}

int PrintsListViewModel::selectedCount() const
{
    return model_ ? static_cast<int>(model_->selectedPrintIDs().size()) : 0;
}

QString PrintsListViewModel::singleSelectedPrintID() const
{
    // Two or more selected prints give an empty id, and so does a selected id that is no longer
    // among the prints.
    if (!model_ || model_->selectedPrintIDs().size() != 1) {
        return {};
    }
    const QString id = plvmIDText(*model_->selectedPrintIDs().begin());
    return printWithID(id) ? id : QString();
}

bool PrintsListViewModel::isEditorPresented() const
{
    return model_ && model_->isEditorPresented();
}

void PrintsListViewModel::select(const QString& printID, bool extend)
{
    if (model_) {
        model_->togglePrintSelection(plvmParseID(printID), extend);
    }
}

void PrintsListViewModel::edit(const QString& printID)
{
    if (const Print* print = printWithID(printID)) {
        // Copied because beginEditPrint may change the list that the pointer leads into.
        const Print copy = *print;
        model_->beginEditPrint(copy);
        emit editorRequested();
    }
}

void PrintsListViewModel::rename(const QString& printID, const QString& name)
{
    if (printWithID(printID)) {
        model_->renamePrint(plvmParseID(printID), name.toStdString());
    }
}

void PrintsListViewModel::toggleFavorite(const QString& printID)
{
    if (printWithID(printID)) {
        model_->toggleFavorite(plvmParseID(printID));
    }
}

void PrintsListViewModel::toggleMode(const QString& printID)
{
    if (printWithID(printID)) {
        model_->togglePrintMode(plvmParseID(printID));
    }
}

void PrintsListViewModel::toggleIndividualTracks(const QString& printID)
{
    if (printWithID(printID)) {
        model_->togglePrintIndividualTracks(plvmParseID(printID));
    }
}

// The index refers to the options stored in the row at the last rebuild, which are the ones the
// menu showed. They are not worked out again here, as the routes could differ by now.
void PrintsListViewModel::chooseMixSource(const QString& printID, int index)
{
    const Print* print = printWithID(printID);
    if (!print) {
        return;
    }
    const QUuid id = print->id;
    const PrintsListRow* row = favoriteRows_->row(id);
    if (!row) {
        row = customRows_->row(id);
    }
    // Turns away -1, the value for no selection, and indexes past the end of the row's options.
    if (!row || index < 0 || index >= static_cast<int>(row->mixSourceOptions.size())) {
        return;
    }
    // The result can be empty even for a real option: choosing the fallback the print follows
    // anyway is stored as no choice of its own.
    const std::optional<RouteOutput> choice = printrow::mixSourceChoice(
        *print, row->mixSourceOptions[static_cast<std::size_t>(index)], model_->settings().mixSource);
    model_->setPrintMixSource(choice, id);
}

// A row inside a selection of several prints deletes the whole selection. With A and B selected,
// deleting on A removes both, while deleting on C removes C alone.
void PrintsListViewModel::confirmRowDelete(const QString& printID)
{
    if (!printWithID(printID)) {
        return;
    }
    const QUuid id = plvmParseID(printID);
    const std::set<QUuid>& selection = model_->selectedPrintIDs();
    if (selection.contains(id) && selection.size() > 1) {
        // A copy, because selection refers to the model's own set, which may shrink while the
        // prints are being removed.
        const std::set<QUuid> ids = selection;
        model_->removePrints(ids);
    } else {
        model_->removePrints({id});
    }
}

// Only remembers the print; confirmRequestedRowDelete does the removal. If the print leaves the
// list first, rebuildRows drops the request.
void PrintsListViewModel::requestRowDelete(const QString& printID)
{
    if (!printWithID(printID)) {
        return;
    }
    confirmingDeleteID_ = plvmParseID(printID);
    emit rowDeleteChanged();
}

void PrintsListViewModel::confirmRequestedRowDelete()
{
    if (confirmingDeleteID_) {
        // The id is saved and the request cleared before the removal, as removing prints can run
        // rebuildRows, which examines confirmingDeleteID_ too.
        const QString id = plvmIDText(*confirmingDeleteID_);
        confirmingDeleteID_.reset();
        confirmRowDelete(id);
        emit rowDeleteChanged();
    }
}

void PrintsListViewModel::dismissRowDelete()
{
    if (confirmingDeleteID_) {
        confirmingDeleteID_.reset();
        emit rowDeleteChanged();
    }
}

QString PrintsListViewModel::confirmingDeletePrintID() const
{
    return confirmingDeleteID_ ? plvmIDText(*confirmingDeleteID_) : QString();
}

// Read from the row at the time of the call, so the question follows the selection if that changes
// while the dialog is open.
QString PrintsListViewModel::rowDeleteTitle() const
{
    if (!confirmingDeleteID_) {
        return {};
    }
    const PrintsListRow* row = favoriteRows_->row(*confirmingDeleteID_);
    row = row ? row : customRows_->row(*confirmingDeleteID_);
    return row ? row->deleteQuestion : QString();
}

QString PrintsListViewModel::rowDeleteButtonTitle() const
{
    if (!confirmingDeleteID_) {
        return {};
    }
    const PrintsListRow* row = favoriteRows_->row(*confirmingDeleteID_);
    row = row ? row : customRows_->row(*confirmingDeleteID_);
    return row ? row->deleteButtonTitle : QString();
}

QString PrintsListViewModel::renamingPrintID() const
{
    return renamingID_ ? plvmIDText(*renamingID_) : QString();
}

void PrintsListViewModel::beginRename(const QString& printID)
{
    if (!printWithID(printID)) {
        return;
    }
    renamingID_ = plvmParseID(printID);
    emit renamingChanged();
}

// Counts only for the row being renamed, so a commit that arrives after cancelRename, or from
// another row, changes nothing.
void PrintsListViewModel::commitRename(const QString& printID, const QString& text)
{
    if (!renamingID_ || *renamingID_ != plvmParseID(printID)) {
        return;
    }
    // The rename ends before the model is told, so the rows rebuilt by the new name no longer find
    // it pending.
    renamingID_.reset();
    emit renamingChanged();
    rename(printID, cappedPrintName(text));
}

void PrintsListViewModel::cancelRename()
{
    if (renamingID_) {
        renamingID_.reset();
        emit renamingChanged();
    }
}

void PrintsListViewModel::createPrint()
{
    if (!model_) {
        return;
    }
    model_->beginCreatePrint();
    emit editorRequested();
}

// --- Keyboard delete ----------------------------------------------------------------------------

bool PrintsListViewModel::canDeleteWithKeyboard() const
{
    // An open editor blocks the delete even with prints selected.
    return model_ && !model_->selectedPrintIDs().empty() && !model_->isEditorPresented();
}

QString PrintsListViewModel::keyboardDeleteTitle() const
{
    return QString::fromStdString(Print::deleteQuestion(selectedCount(), {}));
}

QString PrintsListViewModel::keyboardDeleteButtonTitle() const
{
    return QString::fromStdString(Print::deleteTitle(selectedCount()));
}

QString PrintsListViewModel::deleteMessage()
{
    return QStringLiteral("No audio files are deleted — only the prints themselves.");
}

// A repeated key press while the question is open is ignored.
void PrintsListViewModel::requestKeyboardDelete()
{
    if (!canDeleteWithKeyboard() || isConfirmingKeyboardDelete_) {
        return;
    }
    isConfirmingKeyboardDelete_ = true;
    emit keyboardDeleteChanged();
}

// Deletes what is selected at the moment of confirming, not at the request. With nothing selected
// by then, or no model, it just closes the question.
void PrintsListViewModel::confirmKeyboardDelete()
{
    if (model_ && !model_->selectedPrintIDs().empty()) {
        const std::set<QUuid> ids = model_->selectedPrintIDs();
        model_->removePrints(ids);
    }
    dismissKeyboardDelete();
}

void PrintsListViewModel::dismissKeyboardDelete()
{
    if (!isConfirmingKeyboardDelete_) {
        return;
    }
    isConfirmingKeyboardDelete_ = false;
    emit keyboardDeleteChanged();
}

// --- A created print ----------------------------------------------------------------------------

QString PrintsListViewModel::justCreatedID() const
{
    return justCreatedID_ ? plvmIDText(*justCreatedID_) : QString();
}

// The outline is stored in the rows, so a new id needs a rebuild; the early return spares it when
// nothing changes.
void PrintsListViewModel::setJustCreatedID(std::optional<QUuid> id)
{
    if (id == justCreatedID_) {
        return;
    }
    justCreatedID_ = id;
    rebuildRows();
    emit justCreatedIDChanged();
}

// Opens the section that holds the print if it is collapsed, since the list could not show the row
// otherwise, then starts the timed reveal.
void PrintsListViewModel::revealCreatedPrint(const QUuid& id)
{
    if (!model_) {
        return;
    }
    const std::vector<Print> favorites = model_->favoritePrints();
    const bool isFavorite =
        std::any_of(favorites.begin(), favorites.end(), [&](const Print& print) { return print.id == id; });
    if (isFavorite && !model_->isFavoritesExpanded()) {
        model_->setIsFavoritesExpanded(true);
    } else if (!isFavorite && !model_->isCustomExpanded()) {
        model_->setIsCustomExpanded(true);
    }
    // An older reveal keeps running but no longer owns the outline once this one lights it.
    revealTask_ =
        sk::TaskHandle<void>::start(this, [self = QPointer<PrintsListViewModel>(this), &sleeper = *sleeper_,
                                           id](std::stop_token stop) { return runReveal(self, sleeper, id, stop); });
}

// Waits revealDelay, asks for the row to be shown, lights its outline, and clears that after
// outlineDuration. The sleeper is held by reference across both waits, so it must outlive the
// coroutine.
QCoro::Task<void> PrintsListViewModel::runReveal(QPointer<PrintsListViewModel> self, sk::Sleeper& sleeper, QUuid id,
                                                 std::stop_token stop)
{
    if (!self || stop.stop_requested()) {
        co_return;
    }
    const sk::SleepResult waited = co_await sleeper.sleep(revealDelay, stop);
    // A sleep that ended in some other way than by running out stops the reveal, and self is
    // tested again because the list may have gone during the wait.
    if (waited != sk::SleepResult::elapsed || !self) {
        co_return;
    }
    emit self->revealRequested(plvmIDText(id));
    self->setJustCreatedID(id);
    const sk::SleepResult lit = co_await sleeper.sleep(outlineDuration, stop);
    if (lit != sk::SleepResult::elapsed || !self) {
        co_return;
    }
    // Another reveal may have taken over: if A is lit and B lights before A's time is up, A finds
    // B's id here and leaves the outline alone.
    if (self->justCreatedID_ == id) {
        self->setJustCreatedID(std::nullopt);
    }
}

// --- Imported prints ----------------------------------------------------------------------------

bool PrintsListViewModel::showsImportReport() const
{
    // A report without a summary has nothing to tell and is not shown.
    return model_ && model_->printImportReport() && model_->printImportReport()->summary().has_value();
}

QString PrintsListViewModel::importReportTitle()
{
    // The length is passed along with the data, so the conversion does not depend on a terminating
    // null.
    return QString::fromUtf8(PrintImportPlan::Report::title.data(),
                             static_cast<qsizetype>(PrintImportPlan::Report::title.size()));
}

QString PrintsListViewModel::importReportMessage() const
{
    if (!showsImportReport()) {
        return {};
    }
    // showsImportReport has just checked the model, the report and the summary, so the three can
    // be dereferenced here.
    return QString::fromStdString(*model_->printImportReport()->summary());
}

QString PrintsListViewModel::importReportButtonTitle()
{
    return QString::fromUtf8(PrintImportPlan::Report::buttonTitle.data(),
                             static_cast<qsizetype>(PrintImportPlan::Report::buttonTitle.size()));
}

// Clears the report in the model, even one without a summary; importReportChanged then comes back
// through the connection made in setModel.
void PrintsListViewModel::dismissImportReport()
{
    if (model_ && model_->printImportReport()) {
        model_->setPrintImportReport(std::nullopt);
    }
}

} // namespace quenda::exportscreens
