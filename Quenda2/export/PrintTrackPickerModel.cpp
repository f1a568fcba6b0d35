/*
 * Turns the export model's track outline into a flat Qt list. Three vectors are kept in step:
 * outline_ holds the rows, shown_ the indices of the visible ones, and flags_ one check state per
 * shown row. User input goes out to the sheet or the export model and comes back as a signal,
 * whose slot compares the new value with the one kept here and updates the rows. setSheet wires
 * those signals, so without a sheet the list stays empty. A new outline resets the list, while
 * filter, folding, hover and draft changes touch just the rows concerned.
 */
#include <Quenda2/export/PrintTrackPickerModel.h>

#include <Quenda2/exportmodel/TrackOutline.h>
#include <Quenda2/ui/SessionClipPlacements.h>

#include <QVariantMap>

#include <algorithm>
#include <unordered_set>

namespace quenda::exportscreens {

namespace {

using TrackPickerVisibility = ProToolsExportSessionViewModel::TrackVisibility;

QString trackPickerText(const std::string& text)
{
    return QString::fromStdString(text);
}

struct TrackPickerVisibilityChoice {
    TrackPickerVisibility value;
    const char* title;
    const char* help;
};

// The array order is the button order. A value above hidden would be turned away by the range
// check in chooseVisibility.
const TrackPickerVisibilityChoice trackPickerVisibilityChoices[] = {
    {TrackPickerVisibility::all, "All",
     "Show every track, the ones hidden in Pro Tools too \u2014 a hidden track is printed only if you tick it"},
    {TrackPickerVisibility::active, "Active", "Show the active tracks"},
    {TrackPickerVisibility::hidden, "Hidden", "Show only the tracks hidden in Pro Tools"},
};

} // namespace

PrintTrackPickerModel::PrintTrackPickerModel(QObject* parent) : QAbstractListModel(parent) {}

// Moves the picker to another sheet, or to none when given null: drops the old signals, wires the
// new ones, rereads the mirrored values, then rebuilds the list once.
void PrintTrackPickerModel::setSheet(PrintEditorSheetState* sheet)
{
    if (sheet_ == sheet) {
        return;
    }
    // Without this the old sheet and its view model would go on driving this list, and a sheet set
    // again later would be connected twice.
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
    // Assigned before model() is called, since model() reaches the view model through sheet_.
    sheet_ = sheet;
    if (ProToolsExportSessionViewModel* model = this->model()) {
        connections_.push_back(
            connect(&model->draftStore(), &PrintDraftStore::draftChanged, this, &PrintTrackPickerModel::draftChanged));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::draftTrackOutlineChanged, this,
                                       &PrintTrackPickerModel::outlineChanged));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::sessionTracksChanged, this,
                                       &PrintTrackPickerModel::stateChanged));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::trackVisibilityChanged, this,
                                       &PrintTrackPickerModel::stateChanged));
        connections_.push_back(
            connect(sheet, &PrintEditorSheetState::trackFilterChanged, this, &PrintTrackPickerModel::filterMoved));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::collapsedFoldersChanged, this,
                                       &PrintTrackPickerModel::foldingMoved));
        connections_.push_back(
            connect(sheet, &PrintEditorSheetState::hoveredTrackChanged, this, &PrintTrackPickerModel::hoverMoved));
    }
    // The mirrors are filled before outlineChanged, because computeShown reads the filter text and
    // the folded names.
    filter_ = sheet ? sheet->trackFilter() : QString();
    filterText_ = filter_.toStdString();
    collapsed_.clear();
    if (sheet) {
        for (const QString& name : sheet->collapsedFolders()) {
            collapsed_.insert(name.toStdString());
        }
    }
    if (sheet && sheet->hoveredTrack()) {
        hovered_ = sheet->hoveredTrack()->toStdString();
    } else {
        hovered_.reset();
    }
    outlineChanged();
    emit sheetChanged();
    emit filterChanged();
}

// Writes to the sheet only; filter_ follows when the sheet reports the change and filterMoved
// runs. With no sheet the text is dropped.
void PrintTrackPickerModel::setFilter(const QString& filter)
{
    if (sheet_) {
        sheet_->setTrackFilter(filter);
    }
}

void PrintTrackPickerModel::filterMoved()
{
    const QString next = sheet_ ? sheet_->trackFilter() : QString();
    // A signal that brings no new text ends here and costs no row work.
    if (next == filter_) {
        return;
    }
    filter_ = next;
    filterText_ = next.toStdString();
    updateShownRows();
    emit filterChanged();
    emit stateChanged();
}

void PrintTrackPickerModel::foldingMoved()
{
    std::set<std::string> next;
    if (sheet_) {
        for (const QString& name : sheet_->collapsedFolders()) {
            next.insert(name.toStdString());
        }
    }
    if (next == collapsed_) {
        return;
    }
    // Positions in the current shown_ of the rows whose chevron turns. They are reported before
    // updateShownRows, since removing or inserting rows would shift them.
    std::vector<int> turned;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::string& name = outline_[static_cast<std::size_t>(shown_[i])].track.name;
        // True when the name is in exactly one of the two sets: if A was folded before and B is
        // now, both rows turn.
        if (collapsed_.contains(name) != next.contains(name)) {
            turned.push_back(static_cast<int>(i));
        }
    }
    // data() reads collapsed_ for these roles, so the new set must be in place before the signal
    // goes out.
    collapsed_ = std::move(next);
    emitRowRuns(turned, {IsCollapsedRole, ChevronAccessibleNameRole});
    // While a filter is active computeShown ignores folding, so this moves no rows and only the
    // chevrons change.
    updateShownRows();
    emit stateChanged();
}

void PrintTrackPickerModel::hoverMoved()
{
    std::optional<std::string> next;
    if (sheet_ && sheet_->hoveredTrack()) {
        next = sheet_->hoveredTrack()->toStdString();
    }
    if (next == hovered_) {
        return;
    }
    // hovered_ is replaced first because data() compares against it for FillRole; previous keeps
    // the old name so that its row is repainted too.
    const std::optional<std::string> previous = std::exchange(hovered_, next);
    for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
        const std::string& rowName = rowAt(i).track.name;
        // An unset optional equals no string, so a first hover refreshes just the new row. The
        // loop goes on after a match, as rows that share a name light up together.
        if (rowName == previous || rowName == next) {
            emit dataChanged(index(i), index(i), {FillRole});
        }
    }
    emit hoveredTrackChanged();
}

// A folder track without descendants counts as a plain row: it shows no count and toggleFolder
// ignores it.
bool PrintTrackPickerModel::isExpandableFolder(const TrackOutlineRow& row) const
{
    return (row.track.type == ptk::TrackType::basicFolder || row.track.type == ptk::TrackType::routingFolder)
           && !row.descendants.empty();
}

// Works out the visible rows as increasing indices into outline_, an order that updateShownRows
// relies on. An active filter overrides folding, so a match inside a folded folder still shows.
std::vector<int> PrintTrackPickerModel::computeShown() const
{
    std::vector<int> shown;
    if (isFilterActive()) {
        // The filtered rows keep the outline's order: one walk maps them back to their places.
        const std::vector<TrackOutlineRow> matching = rebuildDraftTrackOutline(outline_, filterText_);
        shown.reserve(matching.size());
        std::size_t at = 0;
        for (const TrackOutlineRow& row : matching) {
            // Rows are paired by id. With outline ids A, B, C, D and matches B, D the walk yields
            // 1 and 3.
            while (at < outline_.size() && outline_[at].track.id != row.track.id) {
                ++at;
            }
            // A match that is not found ahead ends the walk, and the rows gathered so far are
            // kept.
            if (at == outline_.size()) {
                break;
            }
            shown.push_back(static_cast<int>(at++));
        }
        return shown;
    }
    // Holds names, as the outline lists descendants by name. A folded folder's own row stays,
    // unless another folded folder lists it.
    std::unordered_set<std::string> folded;
    if (!collapsed_.empty()) {
        for (const TrackOutlineRow& row : outline_) {
            if (collapsed_.contains(row.track.name)) {
                folded.insert(row.descendants.begin(), row.descendants.end());
            }
        }
    }
    shown.reserve(outline_.size());
    for (std::size_t i = 0; i < outline_.size(); ++i) {
        if (!folded.contains(outline_[i].track.name)) {
            shown.push_back(static_cast<int>(i));
        }
    }
    return shown;
}

// Works out the check state of one outline row from the draft. A chosen row is selected whatever
// its descendants are; otherwise one chosen descendant is enough for partial. A folder over Kick
// and Snare with only Snare chosen is partial.
std::uint8_t PrintTrackPickerModel::flagsOf(int outlineIndex) const
{
    if (!model()) {
        return unchecked;
    }
    const std::set<std::string>& chosen = model()->draft().trackNames;
    const TrackOutlineRow& row = outline_[static_cast<std::size_t>(outlineIndex)];
    if (chosen.contains(row.track.name)) {
        return selected;
    }
    const bool some = std::any_of(row.descendants.begin(), row.descendants.end(),
                                  [&chosen](const std::string& name) { return chosen.contains(name); });
    return some ? partial : unchecked;
}

// Replaces all three vectors inside one model reset. The order matters: computeShown reads
// outline_, and flagsOf needs the indices that it returns.
void PrintTrackPickerModel::outlineChanged()
{
    beginResetModel();
    outline_ = model() ? model()->draftTrackOutline() : std::vector<TrackOutlineRow>{};
    shown_ = computeShown();
    flags_.resize(shown_.size());
    std::transform(shown_.begin(), shown_.end(), flags_.begin(), [this](int at) { return flagsOf(at); });
    endResetModel();
    emit stateChanged();
}

// Turns shown_ into the newly computed list by removals and then insertions, so that a view can
// keep the rows that stay. flags_ is cut and filled along with shown_, because data() reads both
// by the same row number.
void PrintTrackPickerModel::updateShownRows()
{
    const std::vector<int> next = computeShown();

    // Rows that leave, from the bottom up in runs, so that the positions above stay valid.
    std::vector<int> leaving;
    {
        // Both lists increase, so one pass with two cursors finds the rows missing from next. With
        // shown_ 0, 1, 2, 3, 4 and next 0, 2 the positions 1, 3, 4 leave.
        std::size_t j = 0;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            while (j < next.size() && next[j] < shown_[i]) {
                ++j;
            }
            if (j == next.size() || next[j] != shown_[i]) {
                leaving.push_back(static_cast<int>(i));
            }
        }
    }
    // In that example rows 3 to 4 go first as one run and then row 1, which the first removal has
    // not shifted.
    for (std::size_t end = leaving.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && leaving[begin - 1] == leaving[begin] - 1) {
            --begin;
        }
        const int first = leaving[begin];
        const int last = leaving[end - 1];
        beginRemoveRows({}, first, last);
        shown_.erase(shown_.begin() + first, shown_.begin() + last + 1);
        flags_.erase(flags_.begin() + first, flags_.begin() + last + 1);
        endRemoveRows();
        end = begin;
    }

    // What is left is common to both; the newcomers go in at their final positions, top down.
    std::vector<int> arriving;
    {
        // The same pass the other way round: with shown_ 0, 2 and next 0, 1, 2, 5 the positions 1
        // and 3 of next arrive.
        std::size_t j = 0;
        for (std::size_t i = 0; i < next.size(); ++i) {
            while (j < shown_.size() && shown_[j] < next[i]) {
                ++j;
            }
            if (j == shown_.size() || shown_[j] != next[i]) {
                arriving.push_back(static_cast<int>(i));
            }
        }
    }
    for (std::size_t begin = 0; begin < arriving.size();) {
        std::size_t end = begin + 1;
        while (end < arriving.size() && arriving[end] == arriving[end - 1] + 1) {
            ++end;
        }
        // Positions in next also serve as rows of shown_, because everything before first is in
        // place by now: once index 1 is in at row 1, index 5 belongs at row 3.
        const int first = arriving[begin];
        const int last = arriving[end - 1];
        beginInsertRows({}, first, last);
        shown_.insert(shown_.begin() + first, next.begin() + first, next.begin() + last + 1);
        std::vector<std::uint8_t> added;
        added.reserve(static_cast<std::size_t>(last - first + 1));
        for (int i = first; i <= last; ++i) {
            // Newcomers get their flag from the current draft, since draftChanged keeps flags for
            // shown rows only.
            added.push_back(flagsOf(next[static_cast<std::size_t>(i)]));
        }
        flags_.insert(flags_.begin() + first, added.begin(), added.end());
        endInsertRows();
        begin = end;
    }
}

// Groups neighbouring rows into one signal: 2, 3, 4, 7 gives 2 to 4 and then 7. The rows must come
// in increasing order; an empty list emits nothing.
void PrintTrackPickerModel::emitRowRuns(const std::vector<int>& changedRows, const QList<int>& roles)
{
    for (std::size_t begin = 0; begin < changedRows.size();) {
        std::size_t end = begin + 1;
        while (end < changedRows.size() && changedRows[end] == changedRows[end - 1] + 1) {
            ++end;
        }
        emit dataChanged(index(changedRows[begin]), index(changedRows[end - 1]), roles);
        begin = end;
    }
}

// Recomputes the flag of each shown row, so ticking one track also refreshes a folder row that
// turns partial through it.
void PrintTrackPickerModel::draftChanged()
{
    std::vector<int> changed;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const std::uint8_t now = flagsOf(shown_[i]);
        if (now != flags_[i]) {
            flags_[i] = now;
            changed.push_back(static_cast<int>(i));
        }
    }
    // The roles that data() derives from the flag. A new role that depends on it belongs here too,
    // or views would keep the old value.
    emitRowRuns(changed, {IsSelectedRole, IsPartiallySelectedRole, CheckGlyphRole, CheckColorRole, CheckOpacityRole,
                          AccessibleValueRole, FillRole});
    // Sent even when no box changed, since listEnabled and the select-all box read the draft as
    // well.
    emit stateChanged();
}

// The total is the whole outline, not the shown rows, so a filter leaves it alone: 3 selected of
// 24 reads 3/24 even while 5 rows are shown.
QString PrintTrackPickerModel::subtitle() const
{
    const std::int64_t selectedCount = model() ? model()->selectedOutlineTrackCount() : 0;
    return QString::number(selectedCount) + QLatin1Char('/') + QString::number(outline_.size());
}

QString PrintTrackPickerModel::headerHelp() const
{
    const std::int64_t selectedCount = model() ? model()->selectedOutlineTrackCount() : 0;
    return QString::number(selectedCount) + QStringLiteral(" of ") + QString::number(outline_.size())
           + QStringLiteral(" tracks selected");
}

// Offered only if the session has both hidden and shown tracks. It asks the session's tracks
// because outline_ is already narrowed by the visibility: with Hidden chosen, the choice would
// otherwise vanish.
bool PrintTrackPickerModel::showsVisibilityChoice() const
{
    if (!model()) {
        return false;
    }
    const std::vector<ptk::Track>& tracks = model()->sessionTracks();
    const bool anyHidden = std::any_of(tracks.begin(), tracks.end(), [](const ptk::Track& t) { return t.isHidden; });
    const bool anyShown = std::any_of(tracks.begin(), tracks.end(), [](const ptk::Track& t) { return !t.isHidden; });
    return anyHidden && anyShown;
}

QVariantList PrintTrackPickerModel::visibilityChoices() const
{
    QVariantList choices;
    // Without a model Active is marked as the current choice.
    const TrackPickerVisibility current = model() ? model()->trackVisibility() : TrackPickerVisibility::active;
    for (const TrackPickerVisibilityChoice& choice : trackPickerVisibilityChoices) {
        choices.push_back(QVariantMap{
            {QStringLiteral("value"), static_cast<int>(choice.value)},
            {QStringLiteral("title"), QString::fromUtf8(choice.title)},
            {QStringLiteral("help"), QString::fromUtf8(choice.help)},
            {QStringLiteral("isCurrent"), choice.value == current},
        });
    }
    return choices;
}

QString PrintTrackPickerModel::emptyText() const
{
    // Tested first, so that an empty outline is not put down to the filter text.
    if (outline_.empty()) {
        return QStringLiteral("No tracks in the session.");
    }
    if (shown_.empty()) {
        return QStringLiteral("No track matches \u201C") + filter_ + QStringLiteral("\u201D.");
    }
    return {};
}

// Locked while the draft is the whole mix. Without a model it counts as enabled, so clickRow tests
// for the model itself.
bool PrintTrackPickerModel::listEnabled() const
{
    return !(model() && model()->draft().isWholeMix);
}

std::vector<std::string> PrintTrackPickerModel::shownTracks() const
{
    std::vector<std::string> names;
    names.reserve(shown_.size());
    for (const int at : shown_) {
        names.push_back(outline_[static_cast<std::size_t>(at)].track.name);
    }
    return names;
}

// Judges the shown tracks alone: if a filter leaves two tracks and both are ticked, the state is
// all, however many others are not.
PickerCheckState PrintTrackPickerModel::checkState() const
{
    if (!model()) {
        return PickerCheckState::empty;
    }
    return pickerCheckState(shownTracks(), model()->draft().trackNames);
}

QString PrintTrackPickerModel::selectAllHelp() const
{
    return checkState() == PickerCheckState::all ? QStringLiteral("Deselect everything shown")
                                                 : QStringLiteral("Select everything shown");
}

void PrintTrackPickerModel::clickRow(int row, bool extend)
{
    if (!model() || row < 0 || row >= static_cast<int>(shown_.size()) || !listEnabled()) {
        return;
    }
    // A copy, because the change of the draft can signal back into this model and replace outline_
    // during the call.
    const std::string name = rowAt(row).track.name;
    if (extend) {
        // The shown names are passed so that the range follows what the user sees, not the whole
        // outline.
        model()->selectDraftTracks(name, true, shownTracks());
    } else {
        model()->selectDraftTracks(name, false);
    }
}

void PrintTrackPickerModel::toggleShown()
{
    if (!model()) {
        return;
    }
    // The names are copied once, so the test and the change concern the same rows even if signals
    // alter shown_ meanwhile.
    const std::vector<std::string> names = shownTracks();
    const PickerCheckState state = pickerCheckState(names, model()->draft().trackNames);
    if (state == PickerCheckState::empty) {
        return;
    }
    // A mixed state adds: with 2 of 5 shown tracks ticked, one click ticks the rest and the next
    // clears all five.
    if (state == PickerCheckState::all) {
        model()->removeDraftTracks(std::set<std::string>(names.begin(), names.end()));
    } else {
        model()->addDraftTracks(names);
    }
}

void PrintTrackPickerModel::toggleFolder(int row)
{
    if (!sheet_ || row < 0 || row >= static_cast<int>(shown_.size()) || !isExpandableFolder(rowAt(row))) {
        return;
    }
    // Only the sheet is told; collapsed_ and the rows follow when its signal reaches foldingMoved.
    sheet_->toggleFolderCollapsed(QString::fromStdString(rowAt(row).track.name));
}

void PrintTrackPickerModel::chooseVisibility(int visibility)
{
    // The number comes in as a plain int, so it is checked before the cast, with hidden taken as
    // the highest value.
    if (!model() || visibility < 0 || visibility > static_cast<int>(TrackPickerVisibility::hidden)) {
        return;
    }
    model()->setTrackVisibility(static_cast<TrackPickerVisibility>(visibility));
}

void PrintTrackPickerModel::setRowHovered(int row, bool hovered)
{
    if (!sheet_ || row < 0 || row >= static_cast<int>(shown_.size())) {
        return;
    }
    const QString name = QString::fromStdString(rowAt(row).track.name);
    if (hovered) {
        sheet_->setHoveredTrackText(name);
    } else if (sheet_->hoveredTrackOrEmpty() == name) {
        sheet_->setHoveredTrackText(QString());
    }
}

// The list is flat, so a valid parent has no children; nesting is conveyed by DepthRole.
int PrintTrackPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PrintTrackPickerModel::data(const QModelIndex& index, int role) const
{
    // flags_ has the same length as shown_, so this one test covers both lookups below.
    if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) {
        return {};
    }
    const TrackOutlineRow& row = rowAt(index.row());
    const std::uint8_t flags = flags_[static_cast<std::size_t>(index.row())];
    const bool isSelected = flags == selected;
    const bool isPartial = flags == partial;
    const PickerCheckState boxState =
        isSelected ? PickerCheckState::all : (isPartial ? PickerCheckState::some : PickerCheckState::none);
    const bool folder = isExpandableFolder(row);
    const QString name = trackPickerText(row.track.name);
    switch (role) {
    case NameRole:
        return name;
    case DotColorRole:
        return ui::colorFromArgb(row.track.color);
    case DepthRole:
        return static_cast<int>(row.depth);
    case IsExpandableFolderRole:
        return folder;
    case IsCollapsedRole:
        return collapsed_.contains(row.track.name);
    case IsSelectedRole:
        return isSelected;
    case IsPartiallySelectedRole:
        return isPartial;
    case IsHiddenTrackRole:
        return row.track.isHidden;
    case CheckGlyphRole:
        return checkBoxGlyph(boxState).text;
    case CheckColorRole:
        return checkBoxGlyph(boxState).color;
    case CheckOpacityRole:
        return checkBoxGlyph(boxState).opacity;
    case DescendantCountRole:
        // Rows that cannot be folded give an empty text rather than a 0.
        return folder ? QString::number(row.descendants.size()) : QString();
    case ChevronAccessibleNameRole:
        return (collapsed_.contains(row.track.name) ? QStringLiteral("Expand ") : QStringLiteral("Collapse ")) + name;
    case AccessibleNameRole:
        return folder ? name + QStringLiteral(", folder, ") + QString::number(row.descendants.size())
                            + QStringLiteral(" rows")
                      : name;
    case AccessibleValueRole:
        return isSelected ? QStringLiteral("Selected")
                          : (isPartial ? QStringLiteral("Partially selected") : QStringLiteral("Not selected"));
    case FillRole:
        // The fill depends on both tick and hover, which is why draftChanged and hoverMoved each
        // report FillRole.
        return PrintEditorSheet::pickerRowFill(isSelected, hovered_ == row.track.name);
    default:
        return {};
    }
}

// QML delegates bind to these names, so renaming one here breaks the bindings that use it.
QHash<int, QByteArray> PrintTrackPickerModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {DotColorRole, "dotColor"},
        {DepthRole, "depth"},
        {IsExpandableFolderRole, "isExpandableFolder"},
        {IsCollapsedRole, "isCollapsed"},
        {IsSelectedRole, "isSelected"},
        {IsPartiallySelectedRole, "isPartiallySelected"},
        {IsHiddenTrackRole, "isHiddenTrack"},
        {CheckGlyphRole, "checkGlyph"},
        {CheckColorRole, "checkColor"},
        {CheckOpacityRole, "checkOpacity"},
        {DescendantCountRole, "descendantCount"},
        {ChevronAccessibleNameRole, "chevronAccessibleName"},
        {AccessibleNameRole, "accessibleName"},
        {AccessibleValueRole, "accessibleValue"},
        {FillRole, "fill"},
    };
}

} // namespace quenda::exportscreens
