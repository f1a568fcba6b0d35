/*
 * Backs the import pane by turning the stored import defaults into texts, lists and flags, and by
 * writing edits back to the store. Getters compute their answer on each call and cache nothing.
 * When the store or the route list changes, storeChanged starts a preset scan, refreshes the rows'
 * route options and emits changed, which tells bindings to read again; scanner, catalogue state
 * and loader signals emit changed directly. Category edits go by id, so they don't depend on row
 * positions. The toolbar's title also decides which action runs.
 */
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <Quenda2/settingswindow/SettingsText.h>

#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/RememberedPanelFolder.h>
#include <Quenda2/settingswindow/RouteSourceCaption.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/settingswindow/TemplateLoader.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

namespace quenda::settingswindow {

namespace {

// An unset path means Pro Tools' default folder; a set one is used as it stands.
std::string shownPresetsFolder(const ImportDefaults& defaults)
{
    return defaults.trackPresetsFolderPath ? *defaults.trackPresetsFolderPath
                                           : ProToolsTrackPreset::defaultFolder().path().string();
}

} // namespace

// The rows are attached to the store before the pane connects its own slot. Qt calls directly
// connected slots in connection order, so on a store change the rows have their new ids before
// storeChanged refreshes their routes and emits changed. loader and defaults may be null; store
// and catalogue are held by reference and must outlive the pane.
ImportSettingsPaneModel::ImportSettingsPaneModel(SettingsStore& store, SessionRouteCatalogue& catalogue,
                                                 TemplateLoader* loader, sk::UserDefaults* defaults, QObject* parent)
    : QObject(parent), store_(store), catalogue_(catalogue), loader_(loader), defaults_(defaults)
{
    rows_.setStore(&store_);
    connect(&store_, &SettingsStore::importDefaultsChanged, this, &ImportSettingsPaneModel::storeChanged);
    // New routes need the row options rebuilt, so this signal takes the full path, while a change
    // of catalogue state just needs the properties read again.
    connect(&catalogue_, &SessionRouteCatalogue::routesChanged, this, &ImportSettingsPaneModel::storeChanged);
    connect(&catalogue_, &SessionRouteCatalogue::stateChanged, this, &ImportSettingsPaneModel::changed);
    connect(&scanner_, &TrackPresetScanner::presetsChanged, this, &ImportSettingsPaneModel::changed);
    if (loader_ != nullptr) {
        connect(loader_, &TemplateLoader::stateChanged, this, &ImportSettingsPaneModel::changed);
    }
    // Brings the scan and the route options up to date with what the store already holds, as no
    // signal has arrived yet.
    storeChanged();
}

void ImportSettingsPaneModel::storeChanged()
{
    const ImportDefaults& defaults = store_.importDefaults();
    // The second value is true just in track preset mode. A scan result that comes in later
    // reaches the bindings through presetsChanged, so changed below need not wait for it.
    scanner_.scan({defaults.trackPresetsFolderPath, defaults.mode == ImportMode::trackPreset});
    refreshRouteOptions();
    emit changed();
}

void ImportSettingsPaneModel::refreshRouteOptions()
{
    const ImportDefaults& defaults = store_.importDefaults();
    // The options depend on the categories and the template's routes as well as on the catalogue,
    // which is why a plain store edit also ends up here.
    rows_.setRouteOptions(catalogue_.options(defaults.categories, defaults.templateRoutes));
}

// MARK: mode and template

int ImportSettingsPaneModel::modeIndex() const { return static_cast<int>(store_.importDefaults().mode); }

void ImportSettingsPaneModel::setModeIndex(int index)
{
    // The index is cast straight to ImportMode, so it must be 0, 1 or 2, and a further mode would
    // need a higher bound here. Picking the current mode again writes nothing to the store.
    if (index < 0 || index > 2 || index == modeIndex()) {
        return;
    }
    store_.modifyImportDefaults([index](ImportDefaults& d) { d.mode = static_cast<ImportMode>(index); });
}

bool ImportSettingsPaneModel::moveIntoMatchingFolders() const { return store_.importDefaults().moveIntoMatchingFolders; }

void ImportSettingsPaneModel::setMoveIntoMatchingFolders(bool on)
{
    store_.modifyImportDefaults([on](ImportDefaults& d) { d.moveIntoMatchingFolders = on; });
}

QString ImportSettingsPaneModel::modeFootnote() const
{
    switch (store_.importDefaults().mode) {
    case ImportMode::routing:
        return QStringLiteral("Tracks are routed to each category's output — new ones are created there, organized "
                              "ones are re-routed in place.");
    case ImportMode::trackPreset:
        return QStringLiteral("Every track receives its Pro Tools Track Preset in place — routing, plugins, inserts, "
                              "sends and colour — with its clips and position untouched.");
    case ImportMode::matchTemplate:
        return QStringLiteral("The template's structure comes in first; then each track is duplicated from the "
                              "template audio track its category names — inserts, sends, routing and automation "
                              "included — and its clips move onto the duplicate.");
    }
    return {};
}

// The checks run from general to specific and the first hit wins: another mode gives no warning,
// then a missing template is reported, then a template without audio tracks. The result is empty
// when nothing is wrong.
QString ImportSettingsPaneModel::matchTemplateWarning() const
{
    const ImportDefaults& defaults = store_.importDefaults();
    if (defaults.mode != ImportMode::matchTemplate) {
        return {};
    }
    if (!defaults.templateSourcePath) {
        return QStringLiteral("Match template needs a Pro Tools template — its audio tracks are what each category's "
                              "tracks are duplicated from. Until one is selected, tracks are created and routed as in "
                              "Routing.");
    }
    if (defaults.audioTemplateTracks().empty()) {
        return QStringLiteral("This template has no audio tracks, so there is nothing to duplicate a track from. Add "
                              "an audio track inside each routing folder of the template, or the run falls back to "
                              "Routing for every category.");
    }
    return {};
}

// MARK: track presets

QString ImportSettingsPaneModel::presetsFolderName() const
{
    const std::filesystem::path shown(shownPresetsFolder(store_.importDefaults()));
    // The last path component serves as the short name; a path that yields no components is shown
    // whole.
    const std::vector<std::string> components = standardisedComponents(shown);
    return components.empty() ? settingsText(shown.string()) : settingsText(components.back());
}

QString ImportSettingsPaneModel::presetsFolderTooltip() const
{
    return settingsText(shownPresetsFolder(store_.importDefaults()))
           + QStringLiteral("\nPick a different folder for your Pro Tools Track Presets (.ptxp).");
}

bool ImportSettingsPaneModel::showsPresetsFolderReset() const
{
    // Tests whether a path is stored, not whether it differs from the default, so picking the
    // default folder by hand still counts as a choice to reset.
    return store_.importDefaults().trackPresetsFolderPath.has_value();
}

QString ImportSettingsPaneModel::presetsFoundText() const
{
    const std::size_t count = scanner_.presets().size();
    if (count == 0) {
        return {};
    }
    // The plural follows the count: "1 Track Preset found", "2 Track Presets found".
    return QString::number(count) + QStringLiteral(" Track Preset") + (count == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" found — these are what the Track Preset column offers.");
}

QString ImportSettingsPaneModel::noPresetsWarning() const
{
    if (!scanner_.presets().empty()) {
        return {};
    }
    return QStringLiteral("No Track Presets (.ptxp) found in this folder. Save one in Pro Tools (right-click a track "
                          "header ▸ Save Track Preset…) or pick the folder they are in.");
}

bool ImportSettingsPaneModel::isInsidePresetsRoot(const std::string& folder)
{
    const std::vector<std::string> root = standardisedComponents(ProToolsTrackPreset::presetsRoot().path());
    const std::vector<std::string> components = standardisedComponents(folder);
    // The size test must come first, because std::equal reads as many components from the folder
    // as the root has. With a root of four components, a folder of three fails at once, one of
    // five passes if its first four match, and the root itself counts as inside.
    return components.size() >= root.size() && std::equal(root.begin(), root.end(), components.begin());
}

QString ImportSettingsPaneModel::recallWarning() const
{
    const auto& folder = store_.importDefaults().trackPresetsFolderPath;
    // No stored path means the default folder is in use, which gets no warning.
    if (!folder || isInsidePresetsRoot(*folder)) {
        return {};
    }
    return QStringLiteral("Pro Tools’ Recall menu only shows presets under ~/Documents/Pro Tools/Track Presets — "
                          "presets in this folder may not be recallable.");
}

void ImportSettingsPaneModel::choosePresetsFolder(const QUrl& folder)
{
    const QString path = folder.toLocalFile();
    // toLocalFile gives an empty string for a URL that isn't a local file; returning here keeps
    // the stored folder from being replaced by an empty path.
    if (path.isEmpty()) {
        return;
    }
    if (defaults_ != nullptr) {
        ui::RememberedFileDialogDirectory::store(std::filesystem::path(path.toStdString()),
                                                 ui::FilePickerLocation::trackPresetsFolder, *defaults_);
    }
    store_.modifyImportDefaults([&path](ImportDefaults& d) { d.trackPresetsFolderPath = path.toStdString(); });
}

void ImportSettingsPaneModel::resetPresetsFolder()
{
    // Clears the path instead of storing the default one, so shownPresetsFolder falls back to
    // whatever the default folder is when asked.
    store_.modifyImportDefaults([](ImportDefaults& d) { d.trackPresetsFolderPath.reset(); });
}

QUrl ImportSettingsPaneModel::presetsPanelFolder() const
{
    return rememberedPanelFolder(ui::FilePickerLocation::trackPresetsFolder, defaults_);
}

QUrl ImportSettingsPaneModel::templatePanelFolder() const
{
    return rememberedPanelFolder(ui::FilePickerLocation::proToolsTemplate, defaults_);
}

void ImportSettingsPaneModel::rememberTemplateFolder(const QUrl& pickedFile)
{
    rememberPanelPick(pickedFile, ui::FilePickerLocation::proToolsTemplate, defaults_);
}

// MARK: category table

int ImportSettingsPaneModel::destinationKind() const
{
    // Mapped case by case, so the numbers the table relies on don't move if the order of
    // ImportMode changes.
    switch (store_.importDefaults().mode) {
    case ImportMode::routing:
        return 0;
    case ImportMode::matchTemplate:
        return 1;
    case ImportMode::trackPreset:
        return 2;
    }
    return 0;
}

QVariantList ImportSettingsPaneModel::templateTrackList() const
{
    QVariantList list;
    for (const auto& track : store_.importDefaults().audioTemplateTracks()) {
        list.append(QVariantMap{{QStringLiteral("name"), settingsText(track.name)}, {QStringLiteral("kind"), QStringLiteral("audio")}});
    }
    return list;
}

QVariantList ImportSettingsPaneModel::trackPresetList() const
{
    QVariantList list;
    for (const ProToolsTrackPreset& preset : scanner_.presets()) {
        QVariantMap item{{QStringLiteral("name"), settingsText(preset.name)}};
        // The folder key is left out when a preset has none, so the reader of the list must allow
        // for its absence.
        if (preset.folder) {
            item.insert(QStringLiteral("folder"), settingsText(*preset.folder));
        }
        list.append(item);
    }
    return list;
}

int ImportSettingsPaneModel::tableHeight() const
{
    // Leaves room for at least four rows, plus a fixed 40. Two categories give 4 * 36 + 40 = 184,
    // ten give 10 * 36 + 40 = 400.
    return std::max<int>(static_cast<int>(store_.importDefaults().categories.size()), 4) * rowHeight + 40;
}

bool ImportSettingsPaneModel::allStripSilence() const
{
    const auto& categories = store_.importDefaults().categories;
    // One category with the switch off makes this false; an empty list would give true.
    return std::all_of(categories.begin(), categories.end(), [](const ImportCategoryDefault& c) { return c.stripSilence; });
}

void ImportSettingsPaneModel::setAllStripSilence(bool on)
{
    // Gathers the ids first and hands them over in one call, so the store gets a single edit and
    // not one for each category.
    std::set<std::string> ids;
    for (const auto& category : store_.importDefaults().categories) {
        ids.insert(category.id);
    }
    store_.setStripSilence(on, ids);
}

QString ImportSettingsPaneModel::captionSymbol() const
{
    const auto& defaults = store_.importDefaults();
    // Counts the categories that have a route. captionText passes the same three inputs to
    // routeSourceCaption; keep them alike, or the symbol and the text could describe different
    // situations.
    const int withRoute = static_cast<int>(std::count_if(defaults.categories.begin(), defaults.categories.end(),
                                                         [](const ImportCategoryDefault& c) { return !c.route.empty(); }));
    return settingsText(routeSourceCaption(catalogue_.state(), withRoute, static_cast<int>(defaults.templateRoutes.size())).symbol);
}

QString ImportSettingsPaneModel::captionText() const
{
    const auto& defaults = store_.importDefaults();
    const int withRoute = static_cast<int>(std::count_if(defaults.categories.begin(), defaults.categories.end(),
                                                         [](const ImportCategoryDefault& c) { return !c.route.empty(); }));
    return settingsText(routeSourceCaption(catalogue_.state(), withRoute, static_cast<int>(defaults.templateRoutes.size())).text);
}

namespace {

// Shared path of the single-field setters below: finds the category by id and applies the edit to
// it inside one store change. The callers' lambdas capture their arguments by reference, so the
// edit has to run before this returns.
void editCategory(SettingsStore& store, const QString& id, const std::function<void(ImportCategoryDefault&)>& edit)
{
    const std::string key = id.toStdString();
    const auto& categories = store.importDefaults().categories;
    // Checked before modifying, so an id that is no longer in the list, such as one from a row
    // just removed, doesn't start a store change that alters nothing.
    if (std::none_of(categories.begin(), categories.end(), [&key](const auto& c) { return c.id == key; })) {
        return;
    }
    store.modifyImportDefaults([&](ImportDefaults& d) {
        for (ImportCategoryDefault& category : d.categories) {
            if (category.id == key) {
                edit(category);
                // Leaves the lambda after the first match, so one category at most is edited.
                return;
            }
        }
    });
}

} // namespace

void ImportSettingsPaneModel::setName(const QString& id, const QString& name)
{
    editCategory(store_, id, [&name](ImportCategoryDefault& c) { c.name = name.toStdString(); });
}

void ImportSettingsPaneModel::setColor(const QString& id, double argb)
{
    // Takes the form that colorRole hands out, such as 4278190080 for 0xFF000000. The value must
    // lie between 0 and 4294967295, since converting a double outside that range is undefined.
    editCategory(store_, id, [argb](ImportCategoryDefault& c) { c.colorArgb = static_cast<std::uint32_t>(argb); });
}

void ImportSettingsPaneModel::setRouteValue(const QString& id, const QVariant& route)
{
    const auto chosen = pickers::routeOf(route);
    editCategory(store_, id, [&chosen](ImportCategoryDefault& c) {
        // The cleaned name is stored because the rows compare routes by cleaned name. A value that
        // holds no route is stored as an empty string, which the rest of the code reads as "no
        // route".
        c.route = chosen ? RouteOutput::cleanedName(chosen->name) : std::string();
    });
}

void ImportSettingsPaneModel::setTemplateTrack(const QString& id, const QString& name)
{
    editCategory(store_, id, [&name](ImportCategoryDefault& c) { c.templateTrack = name.toStdString(); });
}

void ImportSettingsPaneModel::setTrackPreset(const QString& id, const QString& name)
{
    editCategory(store_, id, [&name](ImportCategoryDefault& c) { c.trackPreset = name.toStdString(); });
}

void ImportSettingsPaneModel::setStripSilence(const QString& id, bool on, const QStringList& selection)
{
    // With a, b and c selected, switching b changes all three, while switching d changes d alone
    // and leaves the selection's values as they are.
    if (selection.size() > 1 && selection.contains(id)) {
        store_.setStripSilence(on, settingsIdSet(selection));
    } else {
        store_.setStripSilence(on, {id.toStdString()});
    }
}

void ImportSettingsPaneModel::addCategory() { store_.addImportCategory(); }

bool ImportSettingsPaneModel::canRemove(const QStringList& ids) const
{
    return store_.canRemoveImportCategories(settingsIdSet(ids));
}

void ImportSettingsPaneModel::remove(const QStringList& ids)
{
    // Asks again here, so the rule holds even if the caller didn't check canRemove first. The
    // selection drops the ids after the store has removed them.
    if (!canRemove(ids)) {
        return;
    }
    store_.removeImportCategories(settingsIdSet(ids));
    selection_.forget(ids);
}

// An unknown id can't move, the first category can't go up and the last can't go down. With a, b
// and c, a can go down, b either way and c up; a lone category can't move at all.
bool ImportSettingsPaneModel::canMove(const QString& id, bool up) const
{
    const auto& categories = store_.importDefaults().categories;
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [key = id.toStdString()](const auto& c) { return c.id == key; });
    if (found == categories.end()) {
        return false;
    }
    return up ? found != categories.begin() : std::next(found) != categories.end();
}

void ImportSettingsPaneModel::move(const QString& id, bool up)
{
    // The swap below relies on this check: it dereferences the found category and its neighbour
    // without testing either, and canMove has established that both exist.
    if (!canMove(id, up)) {
        return;
    }
    store_.modifyImportDefaults([key = id.toStdString(), up](ImportDefaults& d) {
        auto found = std::find_if(d.categories.begin(), d.categories.end(), [&key](const auto& c) { return c.id == key; });
        // Trades places with the direct neighbour, so moving c up in {a, b, c} gives {a, c, b}.
        // The ids then differ in order, which makes the rows reset.
        std::iter_swap(found, up ? std::prev(found) : std::next(found));
    });
}

// MARK: toolbar

QString ImportSettingsPaneModel::toolbarTitle() const
{
    const ImportDefaults& defaults = store_.importDefaults();
    const bool reading = loader_ != nullptr && loader_->state().kind == TemplateLoader::State::Kind::reading;
    // The order of these tests sets the priority. During a template read there is no title and so
    // no action; an attached template comes before customised categories, so restoring the
    // defaults is offered only without one. An empty result means there is nothing to do.
    if (reading) {
        return {};
    }
    if (defaults.templateSourcePath && !defaults.templateSourcePath->empty()) {
        return QStringLiteral("Rebuild categories from template");
    }
    if (store_.isImportCustomised()) {
        return QStringLiteral("Restore default categories");
    }
    return {};
}

QString ImportSettingsPaneModel::toolbarTooltip() const
{
    // The title serves as the key for the tooltip and for runToolbarAction, so its wording must be
    // changed in all three places together.
    const QString title = toolbarTitle();
    if (title == QLatin1String("Rebuild categories from template")) {
        return QStringLiteral("Replace your category-table edits with categories, routes and colours from the currently "
                              "attached template. The template stays attached; other Import settings are unchanged. If "
                              "its file changed, Pro Tools may need to read it again.");
    }
    if (title == QLatin1String("Restore default categories")) {
        return QStringLiteral("Replace the current category table with Quenda’s built-in categories, routes and colours. "
                              "No personal template is attached; other Import settings are unchanged.");
    }
    return {};
}

void ImportSettingsPaneModel::runToolbarAction()
{
    const QString title = toolbarTitle();
    // This title is given only when a non-empty template path is stored, which is what allows the
    // path to be dereferenced below. The title can also appear without a loader, hence the
    // separate null test.
    if (title == QLatin1String("Rebuild categories from template") && loader_ != nullptr) {
        // The attached template may have come with a preset made on another computer: only an
        // existing template or session file is handed to Pro Tools.
        const std::filesystem::path file(*store_.importDefaults().templateSourcePath);
        // A returned reason means the file can't be used: it goes to the loader as a failed open
        // and the read isn't started, so the categories stay as they are.
        if (const std::optional<std::string> reason = TemplateLoader::unusableTemplateReason(file)) {
            loader_->openFailed(*reason);
            return;
        }
        loader_->read(file, true);
    } else if (title == QLatin1String("Restore default categories")) {
        // Works without a loader too: the store is reset in either case, and the loader afterwards
        // if there is one.
        store_.resetToShippedDefaults();
        if (loader_ != nullptr) {
            loader_->reset();
        }
    }
}

} // namespace quenda::settingswindow
