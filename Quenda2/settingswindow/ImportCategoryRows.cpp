/*
 * Feeds the category table from the settings store. The model holds just the ordered ids and the
 * offered routes; data() looks the other values up in the store at the time of the call, using the
 * row number as the index into its categories. The ids therefore have to stay in the store's
 * order, which storeChanged sees to by resetting or refreshing the rows on a store change. Setting
 * new route options refreshes the two route roles, and a pair of static helpers works out each
 * row's picker list and its selected entry.
 */
#include <Quenda2/settingswindow/ImportCategoryRows.h>

#include <Quenda2/settingswindow/SettingsText.h>

#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/settings/SettingsStore.h>

#include <algorithm>

namespace quenda::settingswindow {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void ImportCategoryRows::setStore(SettingsStore* store)
{
    // The signal reports later changes only, so the rows already in the store are loaded by the
    // direct call after connecting.
    store_ = store;
    connect(store, &SettingsStore::importDefaultsChanged, this, &ImportCategoryRows::storeChanged);
    storeChanged();
}

void ImportCategoryRows::setRouteOptions(std::vector<RouteOutput> options)
{
    // The size test comes first because std::equal is given no end for the second list and would
    // read past it if that list were shorter. mappedOutput is compared beside ==, so a difference
    // in that field alone is enough to refresh the pickers.
    const bool same = options.size() == routeOptions_.size()
                      && std::equal(options.begin(), options.end(), routeOptions_.begin(), [](const auto& a, const auto& b) {
                             return a == b && a.mappedOutput == b.mappedOutput;
                         });
    if (same) {
        return;
    }
    routeOptions_ = std::move(options);
    // Without rows the last index would be row -1, which is invalid. With three rows the signal
    // covers 0 to 2.
    if (!ids_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(ids_.size()) - 1), {routeValueRole, routeOptionsRole});
    }
}

// The rows follow the categories by id: a changed list of ids resets the rows; otherwise their
// values update in place, so that a name field being typed into keeps its delegate.
void ImportCategoryRows::storeChanged()
{
    std::vector<std::string> ids;
    if (store_ != nullptr) {
        for (const auto& category : store_->importDefaults().categories) {
            ids.push_back(category.id);
        }
    }
    // Order counts in this comparison: {a, b} turning into {b, a} is a reset, while renaming a
    // leaves the ids equal and refreshes rows 0 to 1. ids_ is replaced between the begin and end
    // calls, as views expect the row count to change only there.
    if (ids != ids_) {
        beginResetModel();
        ids_ = std::move(ids);
        endResetModel();
    } else if (!ids_.empty()) {
        emit dataChanged(index(0), index(static_cast<int>(ids_.size()) - 1));
    }
}

int ImportCategoryRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant ImportCategoryRows::data(const QModelIndex& index, int role) const
{
    // store_ is a QPointer, so it reads as null once the store has been destroyed and the rows
    // then give empty values.
    if (store_ == nullptr || !index.isValid() || static_cast<std::size_t>(index.row()) >= ids_.size()) {
        return {};
    }
    const auto& categories = store_->importDefaults().categories;
    // ids_ is a copy and can be longer than the store's list until storeChanged has run, so the
    // row is checked against the live list as well.
    if (static_cast<std::size_t>(index.row()) >= categories.size()) {
        return {};
    }
    const ImportCategoryDefault& category = categories[static_cast<std::size_t>(index.row())];
    switch (role) {
    case idRole:
        return settingsText(category.id);
    case nameRole:
        return settingsText(category.name);
    case colorRole:
        // A double holds any 32-bit colour exactly, whereas 0xFFFFFFFF (4294967295) would not fit
        // a signed int.
        return static_cast<double>(category.colorArgb);
    case elementCountRole:
        return static_cast<int>(category.instruments.size());
    case elementsHelpRole:
        return elementsHelp(category.instruments.size());
    case routeValueRole: {
        const auto selection = routeSelection(routeOptions_, category.route);
        return selection ? QVariant(pickers::routeVariant(*selection)) : QVariant();
    }
    case routeOptionsRole:
        return pickers::routesVariant(routePickerOptions(routeOptions_, category.route));
    case templateTrackRole:
        return settingsText(category.templateTrack);
    case trackPresetRole:
        return settingsText(category.trackPreset);
    case stripSilenceRole:
        return category.stripSilence;
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportCategoryRows::roleNames() const
{
    return {{idRole, "categoryID"},         {nameRole, "name"},
            {colorRole, "argb"},            {elementCountRole, "elementCount"}, {elementsHelpRole, "elementsHelp"},
            {routeValueRole, "routeValue"}, {routeOptionsRole, "routeOptions"},
            {templateTrackRole, "templateTrack"}, {trackPresetRole, "trackPreset"},
            {stripSilenceRole, "stripSilence"}};
}

QString ImportCategoryRows::elementsHelp(std::size_t count)
{
    return count == 0 ? QStringLiteral("This category claims no elements, so no track lands in it and it prints nothing "
                                       "\u2014 click to add some")
                      : QStringLiteral("The musical elements this category claims \u2014 click to edit");
}

// Offered names are cleaned before the comparison because setRouteValue stores a cleaned name. If
// "Drums" is offered, a stored "drums" adds nothing, while a stored "Bass" is appended after it.
std::vector<RouteOutput> ImportCategoryRows::routePickerOptions(const std::vector<RouteOutput>& offered,
                                                                const std::string& route)
{
    if (route.empty()) {
        return offered;
    }
    const bool isOffered = std::any_of(offered.begin(), offered.end(), [&route](const RouteOutput& option) {
        return sameIgnoringCase(RouteOutput::cleanedName(option.name), route);
    });
    std::vector<RouteOutput> options = offered;
    if (!isOffered) {
        options.push_back({route, std::nullopt, std::nullopt});
    }
    return options;
}

// Gives back the offered option itself, not the stored text, so a stored "drums" selects "Drums"
// with that option's own fields. An empty route means no selection.
std::optional<RouteOutput> ImportCategoryRows::routeSelection(const std::vector<RouteOutput>& offered,
                                                              const std::string& route)
{
    if (route.empty()) {
        return std::nullopt;
    }
    for (const RouteOutput& option : offered) {
        if (sameIgnoringCase(RouteOutput::cleanedName(option.name), route)) {
            return option;
        }
    }
    // Built the same way as the entry routePickerOptions appends, so the selection has a
    // counterpart in the picker's list; change the two together.
    return RouteOutput{route, std::nullopt, std::nullopt};
}

} // namespace quenda::settingswindow
