/*
 * Presents the tracks of an import as list rows with their category, conversion and destination,
 * and turns clicks and picks on those rows into changes of the session model. Rows come from a
 * local copy of the tracks, refreshed by a reload, while routes, selection and warnings are read
 * from the session model on demand. The model's change signal makes the rows and the texts around
 * them be read again. The status line and the route options are cached, and both must be dropped
 * whenever what they are computed from changes. Editing calls take a row number, check it against
 * the local copy and go on by track id.
 */
#include <Quenda2/import/ImportRoutingViewModel.h>

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>
#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/importmodel/RoutingStepTexts.h>
#include <Quenda2/pickers/PickerModels.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QVariantMap>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace quenda::importscreen {
namespace {

// The length is passed explicitly because a string view need not end in a null character.
QString routingText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString routingText(const std::string& text)
{
    return routingText(std::string_view(text));
}

QString routingText(const std::optional<std::string>& text)
{
    return text ? routingText(std::string_view(*text)) : QString();
}

QString templateKindName(ProToolsTemplateContent::TemplateTrackKind kind)
{
    switch (kind) {
    case ProToolsTemplateContent::TemplateTrackKind::aux:
        return QStringLiteral("aux");
    case ProToolsTemplateContent::TemplateTrackKind::vca:
        return QStringLiteral("vca");
    case ProToolsTemplateContent::TemplateTrackKind::audio:
        // Audio leaves the switch for the shared return below, so the function returns a name on
        // every path.
        break;
    }
    return QStringLiteral("audio");
}

} // namespace

// The model is held by reference and must outlive this object. The editor's revision is noted
// together with the first copy of the tracks, so that the first reload can already ask what has
// changed since.
ImportRoutingViewModel::ImportRoutingViewModel(ProToolsImportSessionViewModel& model, Services services,
                                               QObject* parent)
    : QAbstractListModel(parent)
    , model_(model)
    , services_(std::move(services))
{
    tracks_ = services_.tracks ? services_.tracks() : std::vector<ve::Track>{};
    if (services_.editor != nullptr) {
        editorRevision_ = services_.editor->tracksRevision();
    }
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, &ImportRoutingViewModel::modelChanged);
}

void ImportRoutingViewModel::modelChanged()
{
    // The options are compared only if they were built before. The old list is taken out of the
    // cache, routeOptions() fills it anew, and the signal goes out only when the two differ, so an
    // unrelated model change does not rebuild an open list of routes.
    if (routeOptions_) {
        const QVariantList before = *std::exchange(routeOptions_, std::nullopt);
        if (routeOptions() != before) {
            emit routeOptionsChanged();
        }
    }
    // Dropped before the signals below, since whoever handles them may ask for the status text at
    // once.
    statusLine_.reset();
    // With no tracks the last row would be -1, which is not a valid index.
    if (!tracks_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(tracks_.size()) - 1));
    }
    emit changed();
}

// The editor's last change kept every row and maybe added tracks after them: the rows shown keep
// their cards and only the added tracks are copied in. False when the rows have to be read whole
// (no editor, a change missed, or one that touched a track already shown).
bool ImportRoutingViewModel::reloadFromEditor()
{
    if (services_.editor == nullptr) {
        return false;
    }
    const ve::MultiTrackEngine& editor = *services_.editor;
    // Counts the leading tracks untouched since the revision last seen; without such a revision
    // nothing counts as kept.
    const std::size_t kept = editorRevision_ ? editor.tracksUnchangedSince(*editorRevision_) : 0;
    // Moved forward even when this method returns false, because reload() then reads the tracks
    // whole and the next comparison has to start from here.
    editorRevision_ = editor.tracksRevision();
    const std::vector<ve::Track>& now = editor.tracks();
    // Each row shown must be among the unchanged ones: with 3 rows and only 2 kept, the third was
    // altered or removed and the short path does not apply.
    if (kept != tracks_.size() || kept > now.size()) {
        return false;
    }
    // No track was added, but the session model may have changed, so the values are announced
    // again. Going on would also announce an insertion whose last row lies before its first.
    if (now.size() == kept) {
        modelChanged();
        return true;
    }
    // The row numbers are inclusive: 3 kept out of 5 announces rows 3 to 4.
    beginInsertRows({}, static_cast<int>(kept), static_cast<int>(now.size()) - 1);
    tracks_.insert(tracks_.end(), now.begin() + static_cast<std::ptrdiff_t>(kept), now.end());
    statusLine_.reset();
    endInsertRows();
    emit changed();
    return true;
}

// Tries the least disruptive update first: the editor's own change record, then the same ids, then
// the same ids with more after them, and only then a full reset. The order matters because a reset
// makes views discard their row items, and with them anything open on a row.
void ImportRoutingViewModel::reload()
{
    if (reloadFromEditor()) {
        return;
    }
    std::vector<ve::Track> tracks = services_.tracks ? services_.tracks() : std::vector<ve::Track>{};
    const auto ids = [](const std::vector<ve::Track>& list) {
        std::vector<QUuid> out;
        for (const ve::Track& track : list) {
            out.push_back(track.id);
        }
        return out;
    };
    if (ids(tracks) == ids(tracks_)) {
        // The same rows: their cards stay (an open popover with them), their values follow.
        tracks_ = std::move(tracks);
        modelChanged();
        return;
    }
    // The size test comes first because std::equal is given no end for the second list and would
    // read past a shorter one.
    const bool appended = tracks.size() > tracks_.size()
                          && std::equal(tracks_.begin(), tracks_.end(), tracks.begin(),
                                        [](const ve::Track& was, const ve::Track& is) { return was.id == is.id; });
    if (appended) {
        // A load's batch adds rows after the last: the rows shown keep their cards, and only those
        // whose track changed are told again, so a batch costs its own rows, not all before them.
        std::optional<std::pair<int, int>> changedRows;
        for (std::size_t row = 0; row < tracks_.size(); ++row) {
            if (!(tracks_[row] == tracks[row])) {
                const int at = static_cast<int>(row);
                // Widens one range from the first changed row to the last, so changes in rows 1
                // and 4 are announced as 1 to 4, including the rows between.
                changedRows = changedRows ? std::pair{changedRows->first, at} : std::pair{at, at};
            }
        }
        const int first = static_cast<int>(tracks_.size());
        beginInsertRows({}, first, static_cast<int>(tracks.size()) - 1);
        // The swap has to sit between the begin and end calls, so that the row count changes
        // exactly when views expect it.
        tracks_ = std::move(tracks);
        statusLine_.reset();
        endInsertRows();
        if (changedRows) {
            emit dataChanged(index(changedRows->first), index(changedRows->second));
        }
        emit changed();
        return;
    }
    // Reached when tracks were removed, reordered or inserted before the end, where the old row
    // numbers no longer mean the same tracks.
    beginResetModel();
    tracks_ = std::move(tracks);
    statusLine_.reset();
    endResetModel();
    emit changed();
}

// Gives -1 when no track has the id, for instance after its row has gone.
int ImportRoutingViewModel::rowOf(const QString& trackId) const
{
    const QUuid id(trackId);
    for (std::size_t row = 0; row < tracks_.size(); ++row) {
        if (tracks_[row].id == id) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// The place is remembered as a track id and looked up on each call, so it follows the track when
// rows move and gives -1 once the track is gone.
int ImportRoutingViewModel::rowToRestore() const
{
    return rowToRestore_ ? rowOf(rowToRestore_->toString(QUuid::WithoutBraces)) : -1;
}

// The ids are passed in row order, so that first means the topmost selected row on the page rather
// than the order within the selection.
void ImportRoutingViewModel::rememberRowToRestore()
{
    rowToRestore_ = model_.firstSelectedTrack(orderedIDs());
    emit changed();
}

// A flat list: a valid parent is a row, and rows have no children.
int ImportRoutingViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(tracks_.size());
}

QHash<int, QByteArray> ImportRoutingViewModel::roleNames() const
{
    return {{TrackIdRole, "trackId"},
            {NameRole, "name"},
            {CategoryNameRole, "categoryName"},
            {CategoryColorRole, "categoryColor"},
            {ConversionLabelRole, "conversionLabel"},
            {ConversionTooltipRole, "conversionTooltip"},
            {RouteRole, "route"},
            {RouteTooltipRole, "routeTooltip"},
            {TemplateSelectionRole, "templateSelection"},
            {IsSelectedRole, "isSelected"},
            {FallbackTooltipRole, "fallbackTooltip"}};
}

QVariant ImportRoutingViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(tracks_.size())) {
        return {};
    }
    const ve::Track& track = tracks_[static_cast<std::size_t>(index.row())];
    // Run only for the two conversion roles, so other roles never pay for the analysis callback.
    // It judges a track by the file of its first clip and reports no conversion when there is no
    // clip or no callback.
    const auto plan = [&]() -> StereoPlan {
        if (track.clips.empty() || !services_.stereoPlan) {
            return {FakeToMono::none, StereoContentAction::noConversion};
        }
        return services_.stereoPlan(track.clips.front().sourceURL);
    };
    switch (role) {
    case TrackIdRole:
        return track.id.toString(QUuid::WithoutBraces);
    case NameRole:
        return routingText(track.name);
    case CategoryNameRole:
        return routingText(track.category.name);
    case CategoryColorRole:
        // Keeps the low 24 bits, so a value stored with an alpha byte gives the same opaque
        // colour: 0xFFCC3333 and 0xCC3333 are equal here.
        return QColor::fromRgb(track.category.color & 0x00FFFFFF);
    case ConversionLabelRole: {
        const auto [verdict, action] = plan();
        return routingText(conversionLabel(verdict, action));
    }
    case ConversionTooltipRole: {
        const auto [verdict, action] = plan();
        return routingText(conversionTooltip(verdict, action));
    }
    case RouteRole: {
        const auto found = model_.state().selectedRoutes.find(track.id);
        // A track without a route yields an invalid variant, which lets the page tell no route
        // from a route with an empty name.
        return found == model_.state().selectedRoutes.end() ? QVariant()
                                                            : QVariant(pickers::routeVariant(found->second));
    }
    case RouteTooltipRole: {
        const auto found = model_.state().selectedRoutes.find(track.id);
        return routingText(RoutingStepTexts::routeButtonTooltip(
            found == model_.state().selectedRoutes.end() ? std::nullopt : std::optional<RouteOutput>(found->second)));
    }
    case TemplateSelectionRole:
        return routingText(model_.templateDestination(track));
    case IsSelectedRole:
        return model_.state().routingSelection.count(track.id) > 0;
    case FallbackTooltipRole:
        return routingText(RoutingStepTexts::rowFallbackTooltip(model_, track.id));
    default:
        break;
    }
    return {};
}

QString ImportRoutingViewModel::kind() const
{
    switch (model_.destinationKind()) {
    case ImportDestinationKind::templateTrack:
        return QStringLiteral("templateTrack");
    case ImportDestinationKind::trackPreset:
        return QStringLiteral("trackPreset");
    case ImportDestinationKind::output:
        break;
    }
    return QStringLiteral("output");
}

QString ImportRoutingViewModel::title() const { return routingText(RoutingStepTexts::kindTexts(model_.destinationKind()).title); }

QString ImportRoutingViewModel::instruction() const
{
    return routingText(RoutingStepTexts::kindTexts(model_.destinationKind()).instruction);
}

QString ImportRoutingViewModel::column() const { return routingText(RoutingStepTexts::kindTexts(model_.destinationKind()).column); }

// Computed on first use and kept until modelChanged() or a reload drops it, so the text and the
// completion flag come from one calculation. The reference must not be held across such a change.
const RoutingStepTexts::StatusLine& ImportRoutingViewModel::currentStatusLine() const
{
    if (!statusLine_) {
        statusLine_ = RoutingStepTexts::statusLine(model_, tracks_);
    }
    return *statusLine_;
}

QString ImportRoutingViewModel::statusText() const { return routingText(currentStatusLine().text); }

bool ImportRoutingViewModel::statusComplete() const { return currentStatusLine().complete; }

bool ImportRoutingViewModel::showsRefresh() const { return model_.destinationKind() == ImportDestinationKind::output; }

bool ImportRoutingViewModel::refreshEnabled() const { return RoutingStepTexts::refreshEnabled(model_); }

QString ImportRoutingViewModel::refreshTooltip() const { return routingText(RoutingStepTexts::refreshTooltip(model_)); }

// The callback is optional; without it the notice is empty.
QString ImportRoutingViewModel::rescanNotice() const
{
    return services_.rescanNotice ? routingText(services_.rescanNotice()) : QString();
}

// An empty string stands for no warning, and the tooltip below is taken from the same calculation,
// so the two appear and vanish together.
QString ImportRoutingViewModel::mismatchWarning() const
{
    const auto warning = RoutingStepTexts::templateMismatchWarning(model_);
    return warning ? routingText(warning->text) : QString();
}

QString ImportRoutingViewModel::mismatchTooltip() const
{
    const auto warning = RoutingStepTexts::templateMismatchWarning(model_);
    return warning ? routingText(warning->tooltip) : QString();
}

QString ImportRoutingViewModel::resumedWarning() const
{
    const auto warning = RoutingStepTexts::resumedDestinationsWarning(model_);
    return warning ? routingText(warning->text) : QString();
}

QString ImportRoutingViewModel::resumedTooltip() const
{
    const auto warning = RoutingStepTexts::resumedDestinationsWarning(model_);
    return warning ? routingText(warning->tooltip) : QString();
}

QString ImportRoutingViewModel::fallbackWarning() const
{
    return routingText(RoutingStepTexts::routeFallbackWarning(model_));
}

QString ImportRoutingViewModel::unmatchedCategories() const
{
    return routingText(RoutingStepTexts::unmatchedCategories(model_));
}

// Outputs have no source note; it is given only for template tracks and track presets.
QString ImportRoutingViewModel::sourceNote() const
{
    if (model_.destinationKind() == ImportDestinationKind::output) {
        return {};
    }
    return routingText(ImportScreenTexts::trackSourceNote(model_, ProToolsTrackPreset::defaultFolder().path()));
}

bool ImportRoutingViewModel::isLoadingRoutes() const
{
    return model_.state().isDiscoveringRoutes;
}

// Cached because modelChanged() needs the previous list to decide whether the options really
// changed.
QVariantList ImportRoutingViewModel::routeOptions() const
{
    if (!routeOptions_) {
        QVariantList options;
        for (const RouteOutput& route : model_.routeChoices()) {
            options.append(pickers::routeVariant(route));
        }
        routeOptions_ = std::move(options);
    }
    return *routeOptions_;
}

QVariantList ImportRoutingViewModel::templateTrackItems() const
{
    QVariantList items;
    for (const auto& track : model_.templateTrackChoices()) {
        items.append(QVariantMap{{"name", routingText(track.name)}, {"kind", templateKindName(track.kind)}});
    }
    return items;
}

QVariantList ImportRoutingViewModel::trackPresetItems() const
{
    QVariantList items;
    for (const std::string& name : model_.trackPresets()) {
        items.append(QVariantMap{{"name", routingText(name)}});
    }
    return items;
}

// Names, colours and the index taken by changeCategory() all follow the order of
// categoryOptions(), so position i must mean the same category in each. Without a settings
// callback both lists are empty.
QStringList ImportRoutingViewModel::categoryNames() const
{
    QStringList names;
    if (services_.settings) {
        for (const ve::TrackCategory& category : RoutingStepTexts::categoryOptions(services_.settings())) {
            names.append(routingText(category.name));
        }
    }
    return names;
}

QVariantList ImportRoutingViewModel::categoryColors() const
{
    QVariantList colors;
    if (services_.settings) {
        for (const ve::TrackCategory& category : RoutingStepTexts::categoryOptions(services_.settings())) {
            colors.append(QColor::fromRgb(category.color));
        }
    }
    return colors;
}

std::vector<QUuid> ImportRoutingViewModel::orderedIDs() const
{
    std::vector<QUuid> ids;
    for (const ve::Track& track : tracks_) {
        ids.push_back(track.id);
    }
    return ids;
}

// Shift is tested first, so Shift with Control extends a range instead of toggling. Qt reports the
// Command key as the Control modifier on macOS by default. The ids go along in row order because a
// range only has meaning in the order shown.
void ImportRoutingViewModel::click(int row, int modifiers)
{
    if (row < 0 || row >= static_cast<int>(tracks_.size())) {
        return;
    }
    const RoutingClickKind kind = (modifiers & Qt::ShiftModifier)     ? RoutingClickKind::range
                                  : (modifiers & Qt::ControlModifier) ? RoutingClickKind::toggle
                                                                      : RoutingClickKind::replace;
    model_.selectRoutingRow(tracks_[static_cast<std::size_t>(row)].id, kind, orderedIDs());
}

// Decides whether a pick on one row goes to the whole selection or to that row alone: more than
// one target means the selection, otherwise just the row's id is used. Returns false for a row out
// of range, so that callers do not announce a pick that was never applied.
bool ImportRoutingViewModel::applyToTargets(int row, const std::function<void()>& toSelection,
                                            const std::function<void(const QUuid&)>& toRow)
{
    if (row < 0 || row >= static_cast<int>(tracks_.size())) {
        return false;
    }
    const QUuid id = tracks_[static_cast<std::size_t>(row)].id;
    if (RoutingStepTexts::choiceTargets(model_, id).size() > 1) {
        toSelection();
    } else {
        toRow(id);
    }
    return true;
}

void ImportRoutingViewModel::pickRoute(int row, const QVariant& route)
{
    const std::optional<RouteOutput> picked = pickers::routeOf(route);
    const bool applied = applyToTargets(
        row, [&] { model_.assignRouteToSelection(picked); },
        [&](const QUuid& id) { model_.setRouteForTrack(id, picked); });
    // Sent once per pick, however many rows received the route.
    if (applied) {
        emit outputPicked();
    }
}

// Splits between selection and single row just as pickRoute() does, with the destination given by
// name.
void ImportRoutingViewModel::chooseTemplateDestination(int row, const QString& name)
{
    const std::string text = name.toStdString();
    const bool applied = applyToTargets(
        row, [&] { model_.assignTemplateDestinationToSelection(text); },
        [&](const QUuid& id) { model_.setTemplateTrackForTrack(id, text); });
    if (applied) {
        emit outputPicked();
    }
}

// Only announces the opening, and stays silent for a row that does not exist; no state changes.
void ImportRoutingViewModel::notePickerOpened(int row)
{
    if (row >= 0 && row < static_cast<int>(tracks_.size())) {
        emit routePickerOpened();
    }
}

// Changes the category of all the row's targets and then recomputes their routes. The index refers
// to the option list built here from the current settings, so it is checked against that list and
// not against what the page last showed.
void ImportRoutingViewModel::changeCategory(int row, int categoryIndex)
{
    if (row < 0 || row >= static_cast<int>(tracks_.size()) || !services_.settings) {
        return;
    }
    const ImportDefaults settings = services_.settings();
    const std::vector<ve::TrackCategory> options = RoutingStepTexts::categoryOptions(settings);
    if (categoryIndex < 0 || categoryIndex >= static_cast<int>(options.size())) {
        return;
    }
    const ve::TrackCategory& category = options[static_cast<std::size_t>(categoryIndex)];
    // The targets are gathered before anything is changed, so the loop and the drop below work on
    // the same set of tracks.
    const std::set<QUuid> targets = RoutingStepTexts::choiceTargets(model_, tracks_[static_cast<std::size_t>(row)].id);
    for (const QUuid& id : targets) {
        if (services_.setTrackCategory) {
            services_.setTrackCategory(id, category);
        }
    }
    // Destinations chosen by hand are dropped first, leaving the prefill to decide again from the
    // new category.
    model_.dropExplicitDestinations(targets);
    // The callback changes the tracks at their source, not the copy held here; without this reload
    // the prefill would still see the old categories.
    reload();
    model_.prefillRoutes(tracks_, settings.categories);
}

// The enabled state is checked again here, so a call that bypasses the button cannot start a
// rescan while refreshing is off.
void ImportRoutingViewModel::refresh()
{
    if (refreshEnabled() && services_.rescan) {
        services_.rescan();
    }
}

// The verdict outranks the action: with no finding the label is empty whatever action is set. A
// fake stereo file with a mono sum gives "→ Mono (L+R)".
std::string ImportRoutingViewModel::conversionLabel(FakeToMono verdict, StereoContentAction action)
{
    if (verdict == FakeToMono::none) {
        return {};
    }
    switch (action) {
    case StereoContentAction::monoSum:
        return "\u2192 Mono (L+R)";
    case StereoContentAction::monoLeft:
        return "\u2192 Mono (L)";
    case StereoContentAction::monoRight:
        return "\u2192 Mono (R)";
    case StereoContentAction::splitStereo:
        return "\u2192 Split";
    case StereoContentAction::interleavedStereo:
        return "\u2192 Stereo (L+R)";
    case StereoContentAction::noConversion:
        break;
    }
    return {};
}

std::string ImportRoutingViewModel::conversionTooltip(FakeToMono verdict, StereoContentAction action)
{
    // Ties the tooltip to the label, so a row without a label has no tooltip either.
    if (conversionLabel(verdict, action).empty()) {
        return {};
    }
    const char* title = "";
    switch (action) {
    case StereoContentAction::monoSum:
        title = "Convert (Mono Sum)";
        break;
    case StereoContentAction::monoLeft:
        title = "Convert (Mono Left)";
        break;
    case StereoContentAction::monoRight:
        title = "Convert (Mono Right)";
        break;
    case StereoContentAction::splitStereo:
        title = "Convert (Split Stereo)";
        break;
    case StereoContentAction::interleavedStereo:
        title = "Convert (Interleaved Stereo)";
        break;
    case StereoContentAction::noConversion:
        title = "No Conversion";
        break;
    }
    // Any verdict other than fake stereo is worded as hard-panned. For example, hard-panned right
    // with the mono right action reads "Stereo file detected as hard-panned — Convert (Mono
    // Right)".
    return std::string("Stereo file detected as ") + (verdict == FakeToMono::fakeStereo ? "mono content" : "hard-panned")
           + " \u2014 " + title;
}

} // namespace quenda::importscreen
