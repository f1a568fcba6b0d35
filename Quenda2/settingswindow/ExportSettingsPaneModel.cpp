/*
 * Presents the export categories held by the settings store as table rows, and turns the pane's
 * edits into store calls. Edits flow one way: a setter writes to the store, the store's signals
 * come back, and the rows and changed() make the view read again. The mode decides between bus and
 * folder wording, while the route choices are drawn from the categories, the session catalogue and
 * the import template. The route names are the one derived value that is cached, and the signals
 * of their sources clear it.
 */
#include <Quenda2/settingswindow/ExportSettingsPaneModel.h>

#include <Quenda2/settingswindow/SettingsText.h>

#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/settings/ExportCategoryDefaults.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/RememberedPanelFolder.h>
#include <Quenda2/settingswindow/RouteSourceCaption.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>

#include <SystemKit/text/FileNameOrder.h>

#include <algorithm>
#include <vector>

namespace quenda::settingswindow {

// The store must not be null, since storeChanged() reads it at once to fill the rows. The
// connection comes first and the direct call then covers the categories that already exist.
void ExportCategoryRows::setStore(SettingsStore* store)
{
    store_ = store;
    connect(store, &SettingsStore::exportCategoriesChanged, this, &ExportCategoryRows::storeChanged);
    storeChanged();
}

// Compares the ids in order to choose between a light update and a full reset. Renaming or
// recolouring a category keeps the ids, so the delegates stay and an edit in progress is not torn
// down; adding, removing or reordering changes them and resets the model.
void ExportCategoryRows::storeChanged()
{
    std::vector<std::string> ids;
    for (const ExportCategory& category : store_->exportCategories()) {
        ids.push_back(category.id);
    }
    if (ids == ids_) {
        // With no rows the last index would be -1, which names no valid range to announce.
        if (!ids_.empty()) {
            emit dataChanged(index(0), index(static_cast<int>(ids_.size()) - 1));
        }
        return;
    }
    // ids_ may change only between these two calls, because views rely on rowCount() staying
    // constant outside a reset.
    beginResetModel();
    ids_ = std::move(ids);
    endResetModel();
}

int ExportCategoryRows::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant ExportCategoryRows::data(const QModelIndex& index, int role) const
{
    // Values come from the store, not from ids_, so the row is checked against the store's present
    // size. If ids_ still holds 5 entries when the store has 4, row 4 yields an empty value
    // instead of a read past the end.
    if (store_ == nullptr || !index.isValid() || index.row() >= static_cast<int>(store_->exportCategories().size())) {
        return {};
    }
    const ExportCategory& category = store_->exportCategories()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case idRole:
        return settingsText(category.id);
    case nameRole:
        return settingsText(category.categoryName);
    case colorRole:
        return QVariant::fromValue(static_cast<quint32>(category.colorArgb));
    case routeRole:
        return category.routeOutput ? settingsText(RouteOutput::cleanedName(category.routeOutput->name)) : QString();
    case routeValueRole:
        // An invalid QVariant stands for no route, which is also how setRouteValue() receives that
        // choice from the picker.
        return category.routeOutput ? QVariant(pickers::routeVariant(*category.routeOutput)) : QVariant();
    case foldersRole: {
        QStringList folders;
        for (const std::string& folder : category.folders) {
            folders << settingsText(folder);
        }
        return folders;
    }
    // No folders gives the prompt, one gives its name, and three give "3 folders".
    case foldersTextRole:
        if (category.folders.empty()) {
            return QStringLiteral("Select folders");
        }
        if (category.folders.size() == 1) {
            return settingsText(category.folders.front());
        }
        return QString::number(category.folders.size()) + QStringLiteral(" folders");
    default:
        return {};
    }
}

QHash<int, QByteArray> ExportCategoryRows::roleNames() const
{
    return {{idRole, "categoryID"}, {nameRole, "name"},        {colorRole, "argb"},
            {routeRole, "route"},   {foldersRole, "folders"}, {foldersTextRole, "foldersText"},
            {routeValueRole, "routeValue"}};
}

ExportSettingsPaneModel::ExportSettingsPaneModel(SettingsStore& store, SessionRouteCatalogue& catalogue,
                                                 sk::UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , store_(store)
    , catalogue_(catalogue)
    , defaults_(defaults)
{
    // The rows connect to the store before the pane does, so on a category change they are updated
    // before the pane emits changed().
    rows_.setStore(&store);
    // Every row's route choice reads the options: they are worked out once per change.
    const auto sourcesChanged = [this] {
        // The cache must be dropped before the signal: bindings read routeOptions() again while
        // changed() is being emitted and would otherwise get the old names.
        routeOptions_.reset();
        emit changed();
    };
    connect(&store, &SettingsStore::exportCategoriesChanged, this, sourcesChanged);
    connect(&store, &SettingsStore::exportCategorySourceModeChanged, this, sourcesChanged);
    connect(&store, &SettingsStore::importDefaultsChanged, this, sourcesChanged);
    connect(&catalogue, &SessionRouteCatalogue::stateChanged, this, sourcesChanged);
    connect(&catalogue, &SessionRouteCatalogue::routesChanged, this, sourcesChanged);
}

int ExportSettingsPaneModel::modeIndex() const
{
    return store_.exportCategorySourceMode() == ExportCategorySourceMode::folders ? 1 : 0;
}

// Index 1 means folders and any other index means routing. Nothing is emitted here; changed()
// follows from the store's mode signal connected in the constructor.
void ExportSettingsPaneModel::setModeIndex(int index)
{
    store_.setExportCategorySourceMode(index == 1 ? ExportCategorySourceMode::folders : ExportCategorySourceMode::routing);
}

QString ExportSettingsPaneModel::modeFootnote() const
{
    return modeIndex() == 1 ? QStringLiteral("Select one or more routing folders per category. They are soloed "
                                             "together and the stem is captured from the main output.")
                            : QStringLiteral("Select a bus for category. Quenda bounce straight from that bus");
}

QString ExportSettingsPaneModel::tableFootnote() const
{
    return modeIndex() == 1 ? QStringLiteral("One or more routing folders per category.")
                            : QStringLiteral("One bus per category.");
}

QString ExportSettingsPaneModel::tableTooltip() const
{
    return modeIndex() == 1 ? QStringLiteral("A category solos its routing folders; Pro Tools propagates each one "
                                             "down its chain and the stem is captured from the main output.")
                            : QStringLiteral("A category is captured from its bus — only what is routed there ends "
                                             "up in the stem.");
}

QString ExportSettingsPaneModel::sourceHeader() const
{
    return modeIndex() == 1 ? QStringLiteral("Folders") : QStringLiteral("Source");
}

QString ExportSettingsPaneModel::arrowLabel() const
{
    return modeIndex() == 1 ? QStringLiteral("solos") : QStringLiteral("captured from");
}

// Builds the list anew on each call. A new source added here also needs its change signal
// connected to sourcesChanged in the constructor, or routeOptions() would keep stale names.
std::vector<RouteOutput> ExportSettingsPaneModel::routeChoices() const
{
    return ExportCategoryOps::refreshRoutes(store_.exportCategories(), catalogue_.routes(),
                                            store_.importDefaults().templateRoutes);
}

QStringList ExportSettingsPaneModel::routeOptions() const
{
    // The optional separates "not worked out yet" from "worked out and empty", so an empty list is
    // cached too.
    if (!routeOptions_) {
        QStringList names;
        for (const RouteOutput& route : routeChoices()) {
            names << settingsText(RouteOutput::cleanedName(route.name));
        }
        routeOptions_ = std::move(names);
    }
    return *routeOptions_;
}

QVariantList ExportSettingsPaneModel::routeChoiceList() const
{
    return pickers::routesVariant(routeChoices());
}

QStringList ExportSettingsPaneModel::folderOptions() const
{
    const ImportDefaults& defaults = store_.importDefaults();
    const std::vector<std::string> deduped = ExportCategoryOps::dedupedByName(defaults.templateFolders, defaults.templateTracks);
    // In the file browser's order, the user's locale's collation: folders are named as files are.
    QStringList names;
    // The ordering yields positions into deduped, not names: an order of 2, 0, 1 lists the third
    // folder first. deduped must therefore stay unchanged during the loop.
    for (const std::size_t index : sk::text::localizedStandardOrder(deduped)) {
        names << settingsText(deduped[index]);
    }
    return names;
}

bool ExportSettingsPaneModel::showsRegenerate() const
{
    return !store_.importDefaults().categories.empty();
}

bool ExportSettingsPaneModel::showsReset() const
{
    const ImportDefaults shipped = store_.shippedDefaults();
    // Compares the table with exactly what reset() would write, so the two expressions must be
    // kept alike; otherwise the button could show with nothing to reset.
    return store_.exportCategories() != ExportCategoryOps::settingsDefaults(shipped.categories, shipped.templateFolders);
}

QString ExportSettingsPaneModel::captionSymbol() const
{
    return settingsText(captionFor().symbol);
}

QString ExportSettingsPaneModel::captionText() const
{
    return settingsText(captionFor().text);
}

// Symbol and text both come from this one calculation, so they describe the same state. Only
// categories that have a route are counted.
RouteSourceCaption ExportSettingsPaneModel::captionFor() const
{
    const auto& categories = store_.exportCategories();
    const int withRoute = static_cast<int>(
        std::count_if(categories.begin(), categories.end(), [](const ExportCategory& c) { return c.routeOutput.has_value(); }));
    return routeSourceCaption(catalogue_.state(), withRoute, static_cast<int>(store_.importDefaults().templateRoutes.size()));
}

int ExportSettingsPaneModel::tableHeight() const
{
    // At least four rows of space are kept: 2 categories give 4 * 36 + 40 = 184, and 6 give 6 * 36
    // + 40 = 256.
    return std::max<int>(static_cast<int>(store_.exportCategories().size()), 4) * rowHeight + 40;
}

void ExportSettingsPaneModel::setName(const QString& id, const QString& name)
{
    store_.setExportCategoryName(id.toStdString(), name.toStdString());
}

void ExportSettingsPaneModel::setRoute(const QString& id, const QString& routeName)
{
    if (routeName.isEmpty()) {
        store_.setExportCategoryRoute(id.toStdString(), std::nullopt);
        return;
    }
    // The name is compared in the same cleaned form that routeOptions() shows, and the first match
    // wins. A name that is no longer among the choices leaves the category's route as it was.
    for (const RouteOutput& route : routeChoices()) {
        if (settingsText(RouteOutput::cleanedName(route.name)) == routeName) {
            store_.setExportCategoryRoute(id.toStdString(), route);
            return;
        }
    }
}

// Works on a copy of the list and writes it back whole. A newly chosen folder goes to the end, so
// toggling A twice in "A, B" gives "B" and then "B, A".
void ExportSettingsPaneModel::toggleFolder(const QString& id, const QString& folder)
{
    std::vector<std::string> folders = store_.exportCategoryFolders(id.toStdString());
    const std::string name = folder.toStdString();
    const auto found = std::find(folders.begin(), folders.end(), name);
    if (found != folders.end()) {
        folders.erase(found);
    } else {
        folders.push_back(name);
    }
    store_.setExportCategoryFolders(id.toStdString(), std::move(folders));
}

// Takes the picker's value directly, without the lookup by name among the current choices that
// setRoute() does.
void ExportSettingsPaneModel::setRouteValue(const QString& id, const QVariant& route)
{
    store_.setExportCategoryRoute(id.toStdString(), pickers::routeOf(route));
}

// Replaces the category's whole folder list, keeping the order given.
void ExportSettingsPaneModel::setFolders(const QString& id, const QStringList& folders)
{
    std::vector<std::string> names;
    for (const QString& folder : folders) {
        names.push_back(folder.toStdString());
    }
    store_.setExportCategoryFolders(id.toStdString(), std::move(names));
}

void ExportSettingsPaneModel::setColor(const QString& id, quint32 argb)
{
    store_.setExportCategoryColor(id.toStdString(), argb);
}

void ExportSettingsPaneModel::addCategory()
{
    store_.addExportCategory();
}

bool ExportSettingsPaneModel::canRemove(const QStringList& ids) const
{
    return store_.canRemoveExportCategories(settingsIdSet(ids));
}

void ExportSettingsPaneModel::remove(const QStringList& ids)
{
    // Checked here as well as in the view, so a refused removal leaves both the table and the
    // selection untouched.
    if (!canRemove(ids)) {
        return;
    }
    store_.removeExportCategories(settingsIdSet(ids));
    // The selection is kept outside the store, so removed ids have to be taken out of it by hand.
    selection_.forget(ids);
}

// Rebuilds the table from the user's present import defaults, replacing the categories as a whole,
// whereas reset() starts from the shipped ones.
void ExportSettingsPaneModel::regenerate()
{
    const ImportDefaults& defaults = store_.importDefaults();
    store_.setExportCategories(ExportCategoryOps::settingsDefaults(defaults.categories, defaults.templateFolders));
}

void ExportSettingsPaneModel::reset()
{
    const ImportDefaults shipped = store_.shippedDefaults();
    store_.setExportCategories(ExportCategoryOps::settingsDefaults(shipped.categories, shipped.templateFolders));
}

QUrl ExportSettingsPaneModel::templatePanelFolder() const
{
    return rememberedPanelFolder(ui::FilePickerLocation::proToolsTemplate, defaults_);
}

void ExportSettingsPaneModel::rememberTemplateFolder(const QUrl& pickedFile)
{
    rememberPanelPick(pickedFile, ui::FilePickerLocation::proToolsTemplate, defaults_);
}

} // namespace quenda::settingswindow
