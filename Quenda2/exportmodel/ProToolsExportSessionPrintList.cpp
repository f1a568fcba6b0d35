// The published prints list: its assembly from the session's own prints, the library's
// favourites and the category prints, its two groups, the favourite star, the quick row actions,
// the edits that go back to the sources, and the selection.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/exportmodel/CategoryPrintDerivation.h>
#include <Quenda2/exportmodel/PrintRemovalPlan.h>
#include <Quenda2/session/PrintLibraryManager.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace quenda {

namespace {

const Print* printListEntryWithID(const std::vector<Print>& prints, const QUuid& id)
{
    auto place = std::find_if(prints.begin(), prints.end(), [&](const Print& print) { return print.id == id; });
    return place == prints.end() ? nullptr : &*place;
}

void printListDropIdentity(std::vector<Print>& prints, const Print::Identity& identity)
{
    std::erase_if(prints, [&](const Print& print) { return print.identity() == identity; });
}

} // namespace

// --- Assembly -------------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::rebuildPrintList()
{
    const std::vector<Print> favorites =
        deps_ && deps_->printLibrary ? deps_->printLibrary->favorites() : std::vector<Print>{};
    const std::vector<ExportCategory> categories = exportCategories();
    const ExportCategorySourceMode sourceMode = categorySourceMode();

    std::unordered_set<Print::Identity> taken;
    std::vector<Print> listed;
    auto appendUntaken = [&](const Print& print) {
        if (taken.insert(print.identity()).second) {
            listed.push_back(print);
        }
    };

    // The session's own prints first (its favourites are listed from the library), so a session
    // print hides a favourite or a category print of the same identity.
    for (const Print& print : sessionPrints_) {
        if (!print.favorite) {
            appendUntaken(print);
        }
    }
    const std::vector<Print>& categoryTemplates = categoryPrints_;
    for (const std::vector<Print>* templates : {&favorites, &categoryTemplates}) {
        for (const Print& print :
             deriveCategoryPrints(*templates, sessionTracks_, categories, sourceMode, folderInputs_, trackOutputs_,
                                  favoriteSessionTracks_, categoryPrints_)) {
            appendUntaken(print);
        }
    }

    std::set<QUuid> listedIDs;
    for (const Print& print : listed) {
        listedIDs.insert(print.id);
    }
    setPrints(std::move(listed));

    std::set<QUuid> kept;
    std::set_intersection(selectedPrintIDs_.begin(), selectedPrintIDs_.end(), listedIDs.begin(), listedIDs.end(),
                          std::inserter(kept, kept.end()));
    setSelectedPrintIDs(std::move(kept));
}

std::vector<Print> ProToolsExportSessionViewModel::favoritePrints() const
{
    std::vector<Print> result;
    std::copy_if(prints_.begin(), prints_.end(), std::back_inserter(result),
                 [](const Print& print) { return print.favorite; });
    return result;
}

std::vector<Print> ProToolsExportSessionViewModel::customPrints() const
{
    std::vector<Print> result;
    std::copy_if(prints_.begin(), prints_.end(), std::back_inserter(result),
                 [](const Print& print) { return !print.favorite; });
    return result;
}

// --- Favourites -----------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::toggleFavorite(const QUuid& id)
{
    if (!deps_ || !deps_->printLibrary) {
        return;
    }
    const Print* listed = printListEntryWithID(prints_, id);
    if (!listed) {
        return;
    }
    const Print print = *listed;
    PrintLibraryManager& library = *deps_->printLibrary;

    if (print.favorite) {
        // Un-starred, the print stays listed as one of this session's own, under the same id so
        // that a selection of it survives.
        std::vector<Print> favorites = library.favorites();
        std::erase_if(favorites, [&](const Print& favorite) { return favorite.id == id; });
        library.assignFavorites(std::move(favorites));
        library.persist();
        printListDropIdentity(sessionPrints_, print.identity());
        Print custom = print;
        custom.favorite = false;
        sessionPrints_.push_back(std::move(custom));
    } else {
        // A favourite is a template resolved against each session anew: only one that names
        // categories can be one, and it is stored without this session's tracks.
        if (print.categories.empty()) {
            return;
        }
        printListDropIdentity(sessionPrints_, print.identity());
        Print favorite = print;
        favorite.favorite = true;
        favorite.tracks.clear();
        // The library keeps one favourite per name: one it holds under this name (not listed in
        // this session) would swallow the starred print, so the star takes a free name instead.
        std::vector<Print> taken = library.favorites();
        std::copy_if(prints_.begin(), prints_.end(), std::back_inserter(taken),
                     [&](const Print& other) { return other.id != print.id; });
        favorite.name = uniquePrintName(print.name, taken);
        library.setFavorite(favorite, true);
    }
    rebuildPrintList();
}

// --- Row actions ------------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::renamePrint(const QUuid& id, const std::string& name)
{
    const Print* listed = printListEntryWithID(prints_, id);
    if (!listed) {
        return;
    }
    std::optional<Print> renamed = withNewName(*listed, name);
    if (!renamed) {
        return;
    }
    // The list holds one print per identity, so a name another listed print has (in any case)
    // takes the first free suffix; otherwise the rebuild would hide one of the two.
    std::vector<Print> others;
    std::copy_if(prints_.begin(), prints_.end(), std::back_inserter(others),
                 [&](const Print& print) { return print.id != id; });
    renamed->name = uniquePrintName(renamed->name, others);
    if (renamed->name == listed->name) {
        return;
    }
    const Print old = *listed;
    replacePrint(old, *renamed);
}

void ProToolsExportSessionViewModel::setPrintMixSource(const std::optional<RouteOutput>& route, const QUuid& id)
{
    const Print* listed = printListEntryWithID(prints_, id);
    if (!listed) {
        return;
    }
    const Print old = *listed;
    Print changed = old;
    changed.routeOutput = route;
    replacePrint(old, changed);
}

void ProToolsExportSessionViewModel::togglePrintMode(const QUuid& id)
{
    const Print* listed = printListEntryWithID(prints_, id);
    if (!listed) {
        return;
    }
    const Print old = *listed;
    replacePrint(old, modeToggled(old));
}

void ProToolsExportSessionViewModel::togglePrintIndividualTracks(const QUuid& id)
{
    const Print* listed = printListEntryWithID(prints_, id);
    if (!listed) {
        return;
    }
    const Print old = *listed;
    if (std::optional<Print> changed = individualToggled(old)) {
        replacePrint(old, *changed);
    }
}

// --- Edits ------------------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::removePrints(const std::set<QUuid>& ids)
{
    const PrintRemovalPlan plan = removalPlan(ids, prints_, sessionPrints_, categoryPrints_, exportCategories());

    std::erase_if(sessionPrints_, [&](const Print& print) { return plan.sessionIDs.contains(print.id); });
    std::erase_if(categoryPrints_, [&](const Print& print) { return plan.categoryIDs.contains(print.id); });

    if (deps_ && deps_->printLibrary) {
        PrintLibraryManager& library = *deps_->printLibrary;
        for (const std::string& key : plan.dismissedKeys) {
            if (library.dismissedCategoryIDs().contains(key)) {
                continue;
            }
            std::set<std::string> dismissed = library.dismissedCategoryIDs();
            dismissed.insert(key);
            library.assignDismissedCategoryIDs(std::move(dismissed));
            library.persist();
        }
        for (const QUuid& favoriteID : plan.favoriteIDs) {
            std::vector<Print> favorites = library.favorites();
            std::erase_if(favorites, [&](const Print& favorite) { return favorite.id == favoriteID; });
            library.assignFavorites(std::move(favorites));
            library.persist();
        }
    }

    auto planned = [&](const QUuid& id) {
        return plan.sessionIDs.contains(id) || plan.categoryIDs.contains(id) || plan.favoriteIDs.contains(id);
    };
    std::set<QUuid> selection = selectedPrintIDs_;
    std::erase_if(selection, planned);
    setSelectedPrintIDs(std::move(selection));
    if (printsAnchor_ && planned(*printsAnchor_)) {
        printsAnchor_.reset();
    }
    rebuildPrintList();
}

void ProToolsExportSessionViewModel::replacePrint(const Print& old, const Print& replacement)
{
    if (old.favorite) {
        // Favourites are kept without tracks: each session resolves its own.
        if (deps_ && deps_->printLibrary) {
            Print stored = replacement;
            stored.tracks.clear();
            deps_->printLibrary->saveFavorite(stored);
        }
    } else {
        printListDropIdentity(sessionPrints_, old.identity());
        sessionPrints_.push_back(replacement);
    }
    rebuildPrintList();
}

Print ProToolsExportSessionViewModel::modeToggled(const Print& print)
{
    Print toggled = print;
    toggled.mode = print.mode == Mode::solo ? Mode::mute : Mode::solo;
    toggled.isSetSoloExport = toggled.mode == Mode::solo;
    if (toggled.mode == Mode::mute) {
        // A mute print renders the full mix minus its tracks: one file, never one per track.
        toggled.format.individualTracks = false;
    }
    return toggled;
}

std::optional<Print> ProToolsExportSessionViewModel::individualToggled(const Print& print)
{
    if (print.mode == Mode::mute) {
        return std::nullopt;
    }
    Print toggled = print;
    toggled.format.individualTracks = !print.format.individualTracks;
    toggled.mode = Mode::solo;
    return toggled;
}

std::optional<Print> ProToolsExportSessionViewModel::withNewName(const Print& print, const std::string& name) const
{
    std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(name);
    if (trimmed == print.name) {
        return std::nullopt;
    }
    Print renamed = print;
    renamed.name = std::move(trimmed);
    return renamed;
}

// --- Selection --------------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::setAllPrintsSelected(bool selected)
{
    std::set<QUuid> ids;
    if (selected) {
        for (const Print& print : prints_) {
            ids.insert(print.id);
        }
    }
    setSelectedPrintIDs(std::move(ids));
    printsAnchor_.reset();
}

std::vector<QUuid> ProToolsExportSessionViewModel::printIDsInListOrder() const
{
    std::vector<QUuid> ids;
    ids.reserve(prints_.size());
    for (bool favorites : {true, false}) {
        for (const Print& print : prints_) {
            if (print.favorite == favorites) {
                ids.push_back(print.id);
            }
        }
    }
    return ids;
}

void ProToolsExportSessionViewModel::togglePrintSelection(const QUuid& id, bool extend)
{
    // The selection holds listed prints only (areAllPrintsSelected counts on it): a click on a
    // print that is gone changes nothing.
    if (!printListEntryWithID(prints_, id)) {
        return;
    }
    const bool wasSelected = selectedPrintIDs_.contains(id);
    std::set<QUuid> selection = selectedPrintIDs_;

    const std::vector<QUuid> order = printIDsInListOrder();
    auto positionOf = [&](const QUuid& wanted) { return std::find(order.begin(), order.end(), wanted); };
    const auto anchorAt = printsAnchor_ ? positionOf(*printsAnchor_) : order.end();
    const auto clickedAt = positionOf(id);

    if (extend && anchorAt != order.end() && clickedAt != order.end()) {
        // The run takes the clicked print's new state; the anchor stays for the next range click.
        const auto [from, to] = std::minmax(anchorAt, clickedAt);
        for (auto it = from; it != std::next(to); ++it) {
            if (wasSelected) {
                selection.erase(*it);
            } else {
                selection.insert(*it);
            }
        }
    } else {
        if (wasSelected) {
            selection.erase(id);
        } else {
            selection.insert(id);
        }
        printsAnchor_ = id;
    }
    setSelectedPrintIDs(std::move(selection));
}

bool ProToolsExportSessionViewModel::areAllPrintsSelected() const
{
    return !prints_.empty() && selectedPrintIDs_.size() == prints_.size();
}

void ProToolsExportSessionViewModel::syncSessionPrints()
{
    // Only the shortcut prints outlive a new entry into the export screen.
    std::erase_if(sessionPrints_, [](const Print& print) { return !print.fromShortcut; });
    favoriteSessionTracks_.clear();
    rebuildPrintList();
}

} // namespace quenda
