/*
 * Lists the export categories whose names match the sheet's search text, with what each row needs
 * to draw its check box, caption and hover fill. Signals from the export model, its draft store
 * and the sheet lead to rebuild, which replaces the cached categories and rows; whether a row is
 * added is read live from the draft instead. Clicks go to the export model and hover goes to the
 * sheet, and both come back as signals. References into rows_ therefore must not be used after a
 * call that changes the draft.
 */
#include <Quenda2/export/PrintCategoryPickerModel.h>

#include <Quenda2/ui/SessionClipPlacements.h>

#include <algorithm>

namespace quenda::exportscreens {

namespace {

QString categoryPickerText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

PrintCategoryPickerModel::PrintCategoryPickerModel(QObject* parent) : QAbstractListModel(parent) {}

void PrintCategoryPickerModel::setSheet(PrintEditorSheetState* sheet)
{
    if (sheet_ == sheet) {
        return;
    }
    // The handles cover both the old sheet and its export model. Left connected, they would keep
    // rebuilding this list for a sheet it no longer shows.
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
    sheet_ = sheet;
    if (ProToolsExportSessionViewModel* model = this->model()) {
        // A row depends on the draft, the session's tracks, folders and outputs, and the settings,
        // so a change in one of them recomputes all rows.
        const auto again = [this] { rebuild(); };
        connections_.push_back(connect(&model->draftStore(), &PrintDraftStore::draftChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::sessionTracksChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::folderInputsChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::trackOutputsChanged, this, again));
        connections_.push_back(connect(model, &ProToolsExportSessionViewModel::settingsChanged, this, again));
        // The rows are rebuilt before filterChanged goes out, so whoever reacts to the new text
        // already finds the matching rows.
        connections_.push_back(connect(sheet, &PrintEditorSheetState::categoryFilterChanged, this, [this] {
            rebuild();
            emit filterChanged();
        }));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::hoveredCategoryChanged, this,
                                       &PrintCategoryPickerModel::hoverMoved));
    }
    // Taken over before rebuild, because the fill role compares rows with hovered_ and views may
    // read it as soon as the rows are announced.
    hovered_ = hoveredCategory();
    rebuild();
    emit sheetChanged();
    emit filterChanged();
}

// Nothing is stored here. The sheet owns the text, and its categoryFilterChanged signal brings the
// new value back to rebuild.
void PrintCategoryPickerModel::setFilter(const QString& filter)
{
    if (sheet_) {
        sheet_->setCategoryFilter(filter);
    }
}

// Computes the new rows aside and then compares their ids with the listed ones, to choose between
// a light update and a full reset. stateChanged follows in both cases, since the subtitle, the
// empty text and the select-all box can change while the rows stay the same.
void PrintCategoryPickerModel::rebuild()
{
    ProToolsExportSessionViewModel* model = this->model();
    // Without a model the category list is empty, so the loop below, which uses model without a
    // check, has no iterations.
    categories_ = model ? model->exportCategories() : std::vector<ExportCategory>{};
    const std::string filter = this->filter().toStdString();
    std::vector<Row> rows;
    for (const ExportCategory& category : categories_) {
        if (!pickerSearchMatches(category.categoryName, filter)) {
            continue;
        }
        const DraftCategoryOffer offer = model->draftCategoryOffer(category);
        rows.push_back({category, ProToolsExportSessionViewModel::isUsable(offer),
                        categoryPickerText(ProToolsExportSessionViewModel::mixSourceCaption(offer)),
                        categoryPickerText(ProToolsExportSessionViewModel::categorySourceCaption(offer))});
    }
    // Sizes are compared first because std::equal is given no end for rows_ and would run past it
    // if rows_ were shorter. Ids must match in order: A, B against B, A counts as different.
    const bool sameRows = rows.size() == rows_.size()
                          && std::equal(rows.begin(), rows.end(), rows_.begin(),
                                        [](const Row& a, const Row& b) { return a.category.id == b.category.id; });
    if (sameRows) {
        // Same categories in the same places, so a dataChanged is enough and views keep their
        // delegates and scroll position. An added mark or a new caption takes this path.
        rows_ = std::move(rows);
        if (!rows_.empty()) {
            emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
        }
    } else {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    emit stateChanged();
}

// Asks the draft each time instead of keeping a flag in Row, so the answer cannot lag behind the
// draft between two rebuilds.
bool PrintCategoryPickerModel::isAdded(const Row& row) const
{
    return model() && model()->draft().categoryIDs.contains(row.category.id);
}

QString PrintCategoryPickerModel::subtitle() const
{
    // Counts the draft's ids, not the listed rows: with three added and a filter that shows one of
    // them, the text is still "3 added".
    const std::size_t count = model() ? model()->draft().categoryIDs.size() : 0;
    return QString::number(count) + QStringLiteral(" added");
}

QString PrintCategoryPickerModel::headerHelp() const
{
    // The folder wording needs a model with its deps and the folders mode. In the remaining cases,
    // a missing model included, the bus wording below is used.
    if (model() && model()->deps() && model()->categorySourceMode() == ExportCategorySourceMode::folders) {
        return QStringLiteral("Each one adds its routing folders to the tracks beside it.");
    }
    return QStringLiteral("Each one adds the tracks on its bus. The print captures the topmost one\u2019s bus "
                          "\u2014 your own Mix source, if set, wins.");
}

QString PrintCategoryPickerModel::emptyText() const
{
    // Tested before the rows: with no categories at all, rows_ is empty too, and the "matches"
    // text would wrongly blame the filter.
    if (categories_.empty()) {
        return QStringLiteral("No Export categories. Add them in Settings \u25B8 Export.");
    }
    if (rows_.empty()) {
        return QStringLiteral("No category matches \u201C") + filter() + QStringLiteral("\u201D.");
    }
    return {};
}

bool PrintCategoryPickerModel::listEnabled() const
{
    return !(model() && model()->draft().isWholeMix);
}

std::vector<std::string> PrintCategoryPickerModel::shownCategoryIDs() const
{
    std::vector<std::string> ids;
    for (const Row& row : rows_) {
        // Rows that cannot be offered stay listed but are left out here, so they affect neither
        // the select-all state nor what a click on that box adds or removes.
        if (row.offerable) {
            ids.push_back(row.category.id);
        }
    }
    return ids;
}

PickerCheckState PrintCategoryPickerModel::checkState() const
{
    if (!model()) {
        return PickerCheckState::empty;
    }
    return pickerCheckState(shownCategoryIDs(), model()->draft().categoryIDs);
}

QString PrintCategoryPickerModel::selectAllHelp() const
{
    return checkState() == PickerCheckState::all ? QStringLiteral("Deselect everything shown")
                                                 : QStringLiteral("Select everything shown");
}

void PrintCategoryPickerModel::toggle(int row)
{
    if (!model() || row < 0 || row >= static_cast<int>(rows_.size()) || !listEnabled()) {
        return;
    }
    const Row& chosen = rows_[static_cast<std::size_t>(row)];
    if (!chosen.offerable) {
        return;
    }
    const std::string id = chosen.category.id; // the call rebuilds the rows
    model()->toggleDraftCategory(id);
}

void PrintCategoryPickerModel::toggleShown()
{
    if (!model()) {
        return;
    }
    // The shown items and the state are read again at the moment of the click.
    rebuild();
    // The state and the ids are both taken before the draft is touched. The ids are a copy, so
    // they outlast the rebuild that the change sets off.
    const PickerCheckState state = checkState();
    if (state == PickerCheckState::empty) {
        return;
    }
    const std::vector<std::string> ids = shownCategoryIDs();
    if (state == PickerCheckState::all) {
        model()->removeDraftCategory(ids);
    } else {
        model()->addDraftCategory(ids);
    }
}

void PrintCategoryPickerModel::setRowHovered(int row, bool hovered)
{
    if (!sheet_ || row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    const QString id = categoryPickerText(rows_[static_cast<std::size_t>(row)].category.id);
    if (hovered) {
        sheet_->setHoveredCategoryText(id);
    } else if (sheet_->hoveredCategoryOrEmpty() == id) {
        sheet_->setHoveredCategoryText(QString());
    }
}

void PrintCategoryPickerModel::hoverMoved()
{
    const QString next = hoveredCategory();
    if (next == hovered_) {
        return;
    }
    // hovered_ has to hold the new id before dataChanged is emitted, because data compares against
    // it when the fill is read again.
    const QString previous = std::exchange(hovered_, next);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QString rowId = categoryPickerText(rows_[static_cast<std::size_t>(i)].category.id);
        // Just the row losing the hover and the row gaining it are repainted, and just their fill.
        // An id that the filter has hidden matches no row and is passed over.
        if (rowId == previous || rowId == next) {
            emit dataChanged(index(i), index(i), {FillRole});
        }
    }
    emit hoveredCategoryChanged();
}

int PrintCategoryPickerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PrintCategoryPickerModel::data(const QModelIndex& index, int role) const
{
    // rows_ can have shrunk since a view obtained its index, so the row is checked against the
    // present size.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const bool added = isAdded(row);
    switch (role) {
    case CategoryIdRole:
        return categoryPickerText(row.category.id);
    case NameRole:
        return categoryPickerText(row.category.categoryName);
    case DotColorRole:
        return ui::colorFromArgb(row.category.colorArgb);
    case AddedRole:
        return added;
    case OfferableRole:
        return row.offerable;
    case CaptionRole:
        return row.caption;
    case HelpRole:
        return row.help;
    case RowOpacityRole:
        return row.offerable ? 1.0 : 0.5;
    case FillRole:
        // Added and hovered are independent, so both go into the fill; hover is matched by id,
        // which stays right when the filter moves the row to another position.
        return PrintEditorSheet::pickerRowFill(added, hovered_ == categoryPickerText(row.category.id));
    case CheckGlyphRole:
        return checkBoxGlyph(added ? PickerCheckState::all : PickerCheckState::none).text;
    case CheckColorRole:
        return added ? checkBoxGlyph(PickerCheckState::all).color : checkBoxGlyph(PickerCheckState::none).color;
    case AccessibleValueRole:
        // The check mark is visual, so the added state is put into words in front of the caption.
        return added ? QStringLiteral("Added \u2014 ") + row.caption : row.caption;
    default:
        return {};
    }
}

QHash<int, QByteArray> PrintCategoryPickerModel::roleNames() const
{
    return {
        {CategoryIdRole, "categoryId"},
        {NameRole, "name"},
        {DotColorRole, "dotColor"},
        {AddedRole, "added"},
        {OfferableRole, "offerable"},
        {CaptionRole, "caption"},
        {HelpRole, "help"},
        {RowOpacityRole, "rowOpacity"},
        {FillRole, "fill"},
        {CheckGlyphRole, "checkGlyph"},
        {CheckColorRole, "checkColor"},
        {AccessibleValueRole, "accessibleValue"},
    };
}

} // namespace quenda::exportscreens
