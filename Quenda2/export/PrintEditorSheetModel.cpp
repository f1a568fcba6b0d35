/*
 * Backs the print editor sheet: titles, menu choices and enabled states are worked out from the
 * export model's draft, while changes go back through the draft store or the sheet state. The
 * export model is set once; attach then creates the sheet state and forwards the signals of both
 * objects as this model's own. Menus work with string keys, which are translated to layouts and
 * routes here and looked up again when a choice comes back. Saving first moves typed text from the
 * buffers into the draft, so its steps depend on their order.
 */
#include <Quenda2/export/PrintEditorSheetModel.h>

#include <Quenda2/ui/TrackLayoutGlyph.h>
#include <Quenda2/ui/TrackLayoutGlyphImageProvider.h>
#include <Quenda2/ui/VPicker.h>

#include <SystemKit/coding/EnumCoding.h>

#include <QLoggingCategory>

namespace quenda::exportscreens {

Q_LOGGING_CATEGORY(printEditorSheetLog, "quenda.export.printEditorSheet")

namespace PrintEditorSheet {

QString layoutTitle(PrintLayout layout)
{
    switch (layout) {
    case PrintLayout::interleaved:
        return QStringLiteral("1 file (Interleaved)");
    case PrintLayout::mono:
        return QStringLiteral("1 file (Mono)");
    case PrintLayout::individualInterleaved:
        return QStringLiteral("Individual files (Interleaved)");
    case PrintLayout::individualMono:
        return QStringLiteral("Individual files (Mono)");
    }
    return {};
}

// Mute mode rules out the two layouts that write individual files; in other modes all layouts stay
// available.
bool isLayoutDisabled(PrintLayout layout, Mode mode)
{
    return mode == Mode::mute
           && (layout == PrintLayout::individualInterleaved || layout == PrintLayout::individualMono);
}

QString mixSourceLabel(const std::optional<RouteOutput>& route)
{
    // An absent route is a real menu entry with its own label, not an error.
    if (!route) {
        return QStringLiteral("No mapped output");
    }
    return QString::fromStdString(RouteOutput::cleanedName(route->name));
}

QString mixSourceHelp(const std::optional<RouteOutput>& route)
{
    if (route) {
        return {};
    }
    return QStringLiteral(
        "No bus in Pro Tools’ I/O Setup is mapped to an output. Pick a mix source, or prints without one are skipped.");
}

// Builds the menu as the session's options with at most one entry in front. With options A and B:
// default C gives C, A, B; default A gives A, B, since it is listed already; no default and no
// draft source gives the empty entry, A, B; no default but a draft source gives A, B. A draft
// source that is not among the options is not added.
std::vector<std::optional<RouteOutput>> mixSourceChoices(const std::vector<RouteOutput>& options,
                                                         const std::optional<RouteOutput>& defaultSource,
                                                         const std::optional<RouteOutput>& draftSource)
{
    std::vector<std::optional<RouteOutput>> choices;
    // One more than the options, for the single entry that may go in front.
    choices.reserve(options.size() + 1);
    if (defaultSource) {
        if (std::find(options.begin(), options.end(), *defaultSource) == options.end()) {
            choices.emplace_back(*defaultSource);
        }
    } else if (!draftSource) {
        choices.emplace_back(std::nullopt);
    }
    for (const RouteOutput& option : options) {
        choices.emplace_back(option);
    }
    return choices;
}

// A print needs some content: a track, a category or the whole mix. An empty name does not block
// saving.
bool canSave(const PrintDraft& draft)
{
    return !draft.trackNames.empty() || !draft.categoryIDs.empty() || draft.isWholeMix;
}

} // namespace PrintEditorSheet

namespace {

// These strings identify layouts in the menu and are separate from the displayed titles, so a
// title can be reworded without affecting the lookup. printEditorLayoutFromKey relies on the four
// keys being distinct.
QString printEditorLayoutKey(PrintLayout layout)
{
    switch (layout) {
    case PrintLayout::interleaved:
        return QStringLiteral("interleaved");
    case PrintLayout::mono:
        return QStringLiteral("mono");
    case PrintLayout::individualInterleaved:
        return QStringLiteral("individualInterleaved");
    case PrintLayout::individualMono:
        return QStringLiteral("individualMono");
    }
    return {};
}

std::optional<PrintLayout> printEditorLayoutFromKey(const QString& key)
{
    // Searching by comparing generated keys keeps both directions in step without a second table.
    // A layout missing from layoutMenuOrder could not be found, and an unknown key gives no value.
    for (PrintLayout layout : PrintEditorSheet::layoutMenuOrder) {
        if (printEditorLayoutKey(layout) == key) {
            return layout;
        }
    }
    return std::nullopt;
}

} // namespace

PrintEditorSheetModel::PrintEditorSheetModel(QObject* parent) : QObject(parent) {}

PrintEditorSheetModel::PrintEditorSheetModel(ProToolsExportSessionViewModel* viewModel,
                                             PrintEditorSheetIdleTimerFactory timers, QObject* parent)
    : QObject(parent)
    , timers_(std::move(timers))
{
    // timers_ is already initialised at this point, which matters because attach hands it to the
    // sheet state.
    setViewModel(viewModel);
}

PrintEditorSheetModel::~PrintEditorSheetModel() = default;

// Accepts one export model for the lifetime of this object. Null is ignored, also after a model
// has been set; the same model again does nothing; a different one is refused with a warning,
// because state_ and the connections are bound to the first.
void PrintEditorSheetModel::setViewModel(ProToolsExportSessionViewModel* viewModel)
{
    if (viewModel == viewModel_) {
        return;
    }
    if (!viewModel) {
        return; // not given yet
    }
    if (viewModel_) {
        qCWarning(printEditorSheetLog) << "The print editor sheet keeps the export model it was built with.";
        return;
    }
    viewModel_ = viewModel;
    // Must run before the signals: their receivers read properties that go through state_, which
    // attach creates.
    attach();
    // All dependent properties had placeholder values until now, so each group is announced once.
    emit viewModelChanged();
    emit editorModeChanged();
    emit draftChanged();
    emit namePlaceholderChanged();
    emit mixSourceChanged();
    emit routesLoadingChanged();
    emit markersStateChanged();
}

void PrintEditorSheetModel::attach()
{
    // Created together with the setting of viewModel_, which is why methods that have checked
    // viewModel_ go on to use state_ without a check of its own.
    state_ = new PrintEditorSheetState(viewModel_, timers_, this);
    // The name field starts from the draft's name when the sheet is first shown; it does not
    // follow later changes of the draft.
    initialName_ = QString::fromStdString(viewModel_->draft().name);
    // Remembers whether there were markers, so that the handler below can tell a real change of
    // hasMarkers from a mere change in the list.
    hadMarkers_ = !viewModel_->markers().empty();
    // Shown: the range state comes from the draft.
    state_->adoptRangeKindFromDraft();

    // Connected after the range was adopted, so signals sent during that step are not forwarded;
    // setViewModel announces everything once attach returns. The mix source is announced as well
    // because its choices depend on the draft's own source.
    connect(state_, &PrintEditorSheetState::draftChanged, this, [this] {
        emit draftChanged();
        emit mixSourceChanged();
    });
    connect(state_, &PrintEditorSheetState::isShowingFavoriteNeedsCategoryChanged, this,
            &PrintEditorSheetModel::alertChanged);
    // An edited print shows its own number and a new one the next free number, so the placeholder
    // changes with the mode.
    connect(viewModel_, &ProToolsExportSessionViewModel::editorModeChanged, this, [this] {
        emit editorModeChanged();
        emit namePlaceholderChanged();
        emit mixSourceChanged();
        emit draftChanged(); // canSave and the star's help read the mode through validateDraft
    });
    connect(viewModel_, &ProToolsExportSessionViewModel::printsChanged, this,
            &PrintEditorSheetModel::namePlaceholderChanged);
    connect(viewModel_, &ProToolsExportSessionViewModel::routesChanged, this, &PrintEditorSheetModel::mixSourceChanged);
    connect(viewModel_, &ProToolsExportSessionViewModel::settingsChanged, this, [this] {
        emit mixSourceChanged();
        emit draftChanged(); // validateDraft reads the export categories
    });
    connect(viewModel_, &ProToolsExportSessionViewModel::routesLoadingChanged, this,
            &PrintEditorSheetModel::routesLoadingChanged);
    connect(viewModel_, &ProToolsExportSessionViewModel::isLoadingMarkersChanged, this,
            &PrintEditorSheetModel::markersStateChanged);
    connect(viewModel_, &ProToolsExportSessionViewModel::markersChanged, this, [this] {
        const bool has = !viewModel_->markers().empty();
        // Going from 3 markers to 5 sends nothing here, while going from 5 to 0 does, because
        // hasMarkers flips.
        if (has != hadMarkers_) {
            hadMarkers_ = has;
            emit markersStateChanged();
        }
        // Runs on each change, even when hasMarkers stays the same, since an incomplete range may
        // be filled by a longer marker list.
        markersChanged();
    });
}

void PrintEditorSheetModel::setLayoutWidth(int value)
{
    if (layoutWidth_ != value) {
        layoutWidth_ = value;
        emit layoutWidthChanged();
    }
}

void PrintEditorSheetModel::setEscapeAsksHome(bool value)
{
    if (escapeAsksHome_ != value) {
        escapeAsksHome_ = value;
        emit escapeAsksHomeChanged();
    }
}

bool PrintEditorSheetModel::isSideBySide() const
{
    return layoutWidth_ == ui::LayoutWidth::Regular;
}

bool PrintEditorSheetModel::isEditing() const
{
    return viewModel_ && viewModel_->editorMode().isEdit();
}

QString PrintEditorSheetModel::title() const
{
    return isEditing() ? QStringLiteral("Edit Print") : QStringLiteral("Create Print");
}

QString PrintEditorSheetModel::saveTitle() const
{
    return isEditing() ? QStringLiteral("Save Print") : QStringLiteral("Create Print");
}

bool PrintEditorSheetModel::canSave() const
{
    return viewModel_ && PrintEditorSheet::canSave(viewModel_->draft());
}

QString PrintEditorSheetModel::cancelShortcut() const
{
    // An empty shortcut leaves Escape unbound on the cancel button while the key has another use.
    return escapeAsksHome_ ? QString() : QStringLiteral("Escape");
}

// --- Favourite --------------------------------------------------------------------------------------

bool PrintEditorSheetModel::isFavorite() const
{
    return viewModel_ && viewModel_->draft().addToFavorites;
}

QString PrintEditorSheetModel::favoriteSymbol() const
{
    return isFavorite() ? QStringLiteral("star.fill") : QStringLiteral("star");
}

QString PrintEditorSheetModel::favoriteHelp() const
{
    if (isFavorite()) {
        return QStringLiteral("Remove from Favorites");
    }
    // The star's help gives the requirement in advance, using the same check that makes
    // toggleFavorite show the alert.
    if (viewModel_ && !viewModel_->validateDraft()) {
        return QStringLiteral("Favorites need a category or its folder");
    }
    return QStringLiteral("Add to Favorites");
}

QString PrintEditorSheetModel::favoriteAccessibilityValue() const
{
    return isFavorite() ? QStringLiteral("On") : QStringLiteral("Off");
}

bool PrintEditorSheetModel::isShowingFavoriteNeedsCategory() const
{
    return state_ && state_->isShowingFavoriteNeedsCategory();
}

QString PrintEditorSheetModel::alertTitle()
{
    return QStringLiteral("Select a category or folder");
}

QString PrintEditorSheetModel::alertMessage()
{
    return QStringLiteral("To save this print as a favorite, tick at least one category in the Categories list. "
                          "Then tap the star again.");
}

// Turning the star on needs a valid draft, otherwise the alert flag is raised and the draft stays
// as it was. Turning it off skips the check, so a favourite can be removed even from a draft that
// no longer passes.
void PrintEditorSheetModel::toggleFavorite()
{
    if (!viewModel_) {
        return;
    }
    const PrintDraft& draft = viewModel_->draft();
    if (!draft.addToFavorites && !viewModel_->validateDraft()) {
        state_->setIsShowingFavoriteNeedsCategory(true);
        return;
    }
    // The draft is copied, changed and handed back whole, so the store sees one replacement.
    // chooseLayoutKey writes in the same way.
    PrintDraft next = draft;
    next.addToFavorites = !next.addToFavorites;
    viewModel_->draftStore().setDraft(std::move(next));
}

void PrintEditorSheetModel::dismissFavoriteAlert()
{
    if (state_) {
        state_->setIsShowingFavoriteNeedsCategory(false);
    }
}

// --- General group ------------------------------------------------------------------------------------

QString PrintEditorSheetModel::namePlaceholder() const
{
    if (!viewModel_) {
        return QStringLiteral("Print 1");
    }
    // Indexes count from 0 and shown numbers from 1: index 0 gives "Print 1". When a print is
    // being edited, its own index replaces the next new one.
    std::int64_t number = viewModel_->newPrintIndex() + 1;
    if (const auto& editing = viewModel_->editorMode().editing) {
        number = editing->index + 1;
    }
    return QStringLiteral("Print %1").arg(number);
}

QStringList PrintEditorSheetModel::layoutItems()
{
    QStringList items;
    for (PrintLayout layout : PrintEditorSheet::layoutMenuOrder) {
        items << printEditorLayoutKey(layout);
    }
    return items;
}

QString PrintEditorSheetModel::layoutKey() const
{
    return viewModel_ ? printEditorLayoutKey(viewModel_->draft().layout) : QString();
}

void PrintEditorSheetModel::chooseLayoutKey(const QString& key)
{
    const auto layout = printEditorLayoutFromKey(key);
    // The key must be tested separately from the disabled state, because isLayoutKeyDisabled
    // answers false for an unknown key. A disabled layout is refused here too, whatever the menu
    // lets through.
    if (!viewModel_ || !layout || isLayoutKeyDisabled(key)) {
        return;
    }
    PrintDraft next = viewModel_->draft();
    next.layout = *layout;
    viewModel_->draftStore().setDraft(std::move(next));
}

QString PrintEditorSheetModel::layoutTitleForKey(const QString& key)
{
    const auto layout = printEditorLayoutFromKey(key);
    return layout ? PrintEditorSheet::layoutTitle(*layout) : QString();
}

bool PrintEditorSheetModel::isLayoutKeyDisabled(const QString& key) const
{
    const auto layout = printEditorLayoutFromKey(key);
    // Depends on the draft's current mode, so the answer for one key can change while the menu
    // exists. Without a model nothing is reported as disabled.
    return viewModel_ && layout && PrintEditorSheet::isLayoutDisabled(*layout, viewModel_->draft().mode);
}

namespace {

// An unknown key counts as not individual, so the picture and symbol functions below fall back to
// the single-file variant.
bool printEditorLayoutKeyIsIndividual(const QString& key)
{
    const auto layout = printEditorLayoutFromKey(key);
    return layout && (*layout == PrintLayout::individualInterleaved || *layout == PrintLayout::individualMono);
}

} // namespace

QString PrintEditorSheetModel::layoutImageForKey(const QString& key)
{
    const bool individual = printEditorLayoutKeyIsIndividual(key);
    // An empty result means that no picture can be drawn, and layoutSymbolForKey offers a symbol
    // for that case. The glyph is tested with the same variant and height that go into the
    // address, so the address is given out just when the picture exists.
    if (!ui::TrackLayoutGlyph::menuImage(individual, layoutGlyphHeight).hasImage())
        return {};
    // The path after the provider's id is the variant and then the height, as in "individual/"
    // followed by layoutGlyphHeight. The image provider has to read the parts in this order.
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(ui::TrackLayoutGlyphImageProvider::providerId),
             individual ? QStringLiteral("individual") : QStringLiteral("single"), QString::number(layoutGlyphHeight));
}

QString PrintEditorSheetModel::layoutSymbolForKey(const QString& key)
{
    return ui::TrackLayoutGlyph::fallbackSymbol(printEditorLayoutKeyIsIndividual(key));
}

bool PrintEditorSheetModel::showsMuteCaption() const
{
    return viewModel_ && viewModel_->draft().mode == Mode::mute;
}

bool PrintEditorSheetModel::showsFullMixCaption() const
{
    return viewModel_ && viewModel_->draft().isWholeMix;
}

// --- Sections ---------------------------------------------------------------------------------------

QString PrintEditorSheetModel::sectionTitle(const QString& section)
{
    // The three section keys are repeated in sectionHelp, isSectionExpanded and toggleSection. A
    // new section has to be added to all four; an unknown key gives empty text, reads as collapsed
    // and toggles nothing.
    if (section == QLatin1String("mixSource")) {
        return QStringLiteral("Mix Source");
    }
    if (section == QLatin1String("range")) {
        return QStringLiteral("Range");
    }
    if (section == QLatin1String("audioFormat")) {
        return QStringLiteral("Audio Format");
    }
    return {};
}

QString PrintEditorSheetModel::sectionHelp(const QString& section, bool expanded)
{
    if (section == QLatin1String("mixSource")) {
        return expanded ? QStringLiteral("Hide the mix source") : QStringLiteral("Show the mix source");
    }
    if (section == QLatin1String("range")) {
        return expanded ? QStringLiteral("Hide the render range") : QStringLiteral("Show the render range");
    }
    if (section == QLatin1String("audioFormat")) {
        return expanded ? QStringLiteral("Hide audio formats") : QStringLiteral("Show audio formats");
    }
    return {};
}

QString PrintEditorSheetModel::sectionAccessibilityValue(bool expanded)
{
    return expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
}

bool PrintEditorSheetModel::isSectionExpanded(const QString& section) const
{
    if (!state_) {
        return false;
    }
    if (section == QLatin1String("mixSource")) {
        return state_->isMixSourceExpanded();
    }
    if (section == QLatin1String("range")) {
        return state_->isRangeExpanded();
    }
    if (section == QLatin1String("audioFormat")) {
        return state_->isAudioFormatExpanded();
    }
    return false;
}

void PrintEditorSheetModel::toggleSection(const QString& section)
{
    if (!state_) {
        return;
    }
    if (section == QLatin1String("mixSource")) {
        state_->setIsMixSourceExpanded(!state_->isMixSourceExpanded());
    } else if (section == QLatin1String("range")) {
        state_->setIsRangeExpanded(!state_->isRangeExpanded());
    } else if (section == QLatin1String("audioFormat")) {
        state_->setIsAudioFormatExpanded(!state_->isAudioFormatExpanded());
    }
}

// --- Mix source -------------------------------------------------------------------------------------

QString PrintEditorSheetModel::routeKey(const std::optional<RouteOutput>& route)
{
    if (!route) {
        return QStringLiteral("none");
    }
    QString type;
    if (route->type) {
        const std::string_view raw = sk::coding::rawValue(*route->type);
        // A string_view need not end in a null character, so the length is passed along.
        type = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    }
    return type + QLatin1Char(':') + QString::fromStdString(route->name);
}

std::vector<std::optional<RouteOutput>> PrintEditorSheetModel::mixSourceChoices() const
{
    if (!viewModel_) {
        return {};
    }
    // The inherited source acts as the default entry, and the draft's own source decides whether
    // the empty entry is needed.
    return PrintEditorSheet::mixSourceChoices(viewModel_->mixSourceOptions(), viewModel_->draftInheritedSource(),
                                              viewModel_->draft().mixSource);
}

QStringList PrintEditorSheetModel::mixSourceKeys() const
{
    QStringList keys;
    for (const auto& choice : mixSourceChoices()) {
        keys << routeKey(choice);
    }
    return keys;
}

QString PrintEditorSheetModel::mixSourceKey() const
{
    // This comes from the sheet state, not from the choices, so the key can be one that
    // mixSourceKeys does not contain. mixSourceTitleForKey has a second lookup for that case.
    return state_ ? routeKey(state_->mixSource()) : QString();
}

void PrintEditorSheetModel::chooseMixSourceKey(const QString& key)
{
    if (!state_) {
        return;
    }
    // The key is matched against choices computed now, so a key from an outdated menu that matches
    // none of them changes nothing. Choosing "none" while it is listed passes an empty route on.
    for (const auto& choice : mixSourceChoices()) {
        if (routeKey(choice) == key) {
            state_->setMixSource(choice);
            return;
        }
    }
}

QString PrintEditorSheetModel::mixSourceTitleForKey(const QString& key) const
{
    for (const auto& choice : mixSourceChoices()) {
        if (routeKey(choice) == key) {
            return PrintEditorSheet::mixSourceLabel(choice);
        }
    }
    // The shown selection may be a default that the menu lists under another entry.
    if (state_ && routeKey(state_->mixSource()) == key) {
        return PrintEditorSheet::mixSourceLabel(state_->mixSource());
    }
    return {};
}

QString PrintEditorSheetModel::mixSourceHelpForKey(const QString& key) const
{
    // The "none" key belongs to the entry without a route, the one entry that has a help text, so
    // no lookup is needed.
    return key == QLatin1String("none") ? PrintEditorSheet::mixSourceHelp(std::nullopt) : QString();
}

bool PrintEditorSheetModel::routesLoading() const
{
    return viewModel_ && viewModel_->routesLoading();
}

bool PrintEditorSheetModel::isLoadingMarkers() const
{
    return viewModel_ && viewModel_->isLoadingMarkers();
}

bool PrintEditorSheetModel::hasMarkers() const
{
    return viewModel_ && !viewModel_->markers().empty();
}

int PrintEditorSheetModel::formatOverrideCount() const
{
    if (!viewModel_ || !viewModel_->draft().formatOverrides) {
        // -1 means that the draft has no override list, while 0 means a list without entries;
        // callers can tell the two apart.
        return -1;
    }
    return static_cast<int>(viewModel_->draft().formatOverrides->size());
}

// --- Actions ----------------------------------------------------------------------------------------

void PrintEditorSheetModel::mirrorName(const QString& text)
{
    if (state_) {
        // Typed text goes to the buffer, shortened by cappedPrintName, and not straight into the
        // draft. submitName and save are what flush it.
        state_->nameBuffer()->setText(cappedPrintName(text));
    }
}

void PrintEditorSheetModel::submitName()
{
    if (state_) {
        state_->flushNameBuffer();
    }
}

void PrintEditorSheetModel::save()
{
    if (!viewModel_) {
        return;
    }
    // The name goes into the draft before saveDraft reads it; without this, text typed just before
    // the click would be missing from the saved print.
    state_->flushNameBuffer();
    // The typed range goes in now; its idle commit must not fire after the sheet has saved.
    state_->cancelPendingRangeCommits();
    state_->flushRangeBuffer();
    // Comes after the flush, which needs the typed text; discarding first would lose the range
    // that was just entered.
    state_->discardPendingRangeText();
    viewModel_->saveDraft();
}

void PrintEditorSheetModel::cancel()
{
    if (!viewModel_) {
        return;
    }
    // The typed range is dropped before the editor closes, so that it is not left waiting to be
    // applied. Unlike save, nothing is flushed here.
    state_->discardPendingRangeText();
    viewModel_->setIsEditorPresented(false);
}

void PrintEditorSheetModel::syncRangeFromDraft()
{
    if (state_) {
        state_->adoptRangeKindFromDraft();
    }
}

void PrintEditorSheetModel::markersChanged()
{
    // A range that the user has edited is left alone when markers arrive, since adopting the
    // draft's range would overwrite it.
    if (!state_ || state_->hasEditedRange()) {
        return;
    }
    // With both endpoints known there is nothing to fill in. If one is missing, the draft's range
    // is adopted again with the markers now present.
    if (state_->startEndpoint() && state_->endEndpoint()) {
        return;
    }
    syncRangeFromDraft();
}

} // namespace quenda::exportscreens
