/*
 * Keeps the print library in memory, announces changes through Qt signals and saves it in the
 * background. The operations build a new value, pass it to an assign or set method, which replaces
 * the field and emits its signal, and then call persist(). That queues a full snapshot and raises
 * a count, which falls again on the main thread once the save has run. reload() relies on this
 * count to avoid replacing newer memory with older stored data. Archived favourites are folded
 * into the current ones at construction and after a reload.
 */
#include <Quenda2/session/PrintLibraryManager.h>

#include <Quenda2/session/BackgroundPersister.h>

#include <SystemKit/concurrency/MainThread.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <QPointer>
#include <QString>

#include <algorithm>
#include <unordered_set>

namespace quenda {

namespace {

// Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte
// conversion of UTF-8 text would miss.
std::string lowerCased(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

PrintLibraryManager::PrintLibraryManager(std::shared_ptr<PrintLibraryStoring> store,
                                         std::shared_ptr<BackgroundPersister> persister, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , persister_(std::move(persister))
{
    PrintLibrarySnapshot stored = store_->load();
    favorites_ = std::move(stored.favorites);
    presets_ = std::move(stored.presets);
    dismissedCategoryIDs_ = std::move(stored.dismissedCategoryIDs);
    archivedFavorites_ = std::move(stored.archivedFavorites);
    isFavoritesArchived_ = stored.isFavoritesArchived;
    // Must come last: it reads the loaded fields and may queue a write, for which the store and
    // the persister have to be set.
    mergeArchivedFavorites();
}

PrintLibraryManager::~PrintLibraryManager() = default;

void PrintLibraryManager::assignFavorites(std::vector<Print> favorites)
{
    // Signals even when the value is equal and does not save; callers compare first where that
    // matters and call persist() themselves.
    favorites_ = std::move(favorites);
    Q_EMIT favoritesChanged();
}

void PrintLibraryManager::assignDismissedCategoryIDs(std::set<std::string> ids)
{
    dismissedCategoryIDs_ = std::move(ids);
    Q_EMIT dismissedCategoryIDsChanged();
}

void PrintLibraryManager::setPresets(std::vector<ExportPreset> presets)
{
    presets_ = std::move(presets);
    Q_EMIT presetsChanged();
}

void PrintLibraryManager::setArchivedFavorites(std::vector<Print> prints)
{
    archivedFavorites_ = std::move(prints);
    Q_EMIT archivedFavoritesChanged();
}

void PrintLibraryManager::setIsFavoritesArchived(bool archived)
{
    isFavoritesArchived_ = archived;
    Q_EMIT isFavoritesArchivedChanged();
}

PrintLibrarySnapshot PrintLibraryManager::snapshot() const
{
    return {favorites_, presets_, dismissedCategoryIDs_, archivedFavorites_, isFavoritesArchived_};
}

void PrintLibraryManager::persist()
{
    // Raised before the hand-over, so a reload() between this call and the end of the save already
    // sees a pending write.
    ++pendingWrites_;
    // The write owns copies only; it reaches back to the manager solely to lower the count, on
    // the main thread, and only while the manager still exists.
    persister_->enqueue([store = store_, snapshot = snapshot(), self = QPointer<PrintLibraryManager>(this)]() mutable {
        store->save(snapshot);
        sk::postToMain([self = std::move(self)] {
            if (self) {
                self->writeFinished();
            }
        });
    });
}

void PrintLibraryManager::writeFinished()
{
    --pendingWrites_;
}

void PrintLibraryManager::reload()
{
    // While a write is pending the store may still hold the older library, and loading it would
    // undo the latest change in memory.
    if (pendingWrites_ != 0) {
        return;
    }
    PrintLibrarySnapshot stored = store_->load();
    const bool holdingSomething =
        !favorites_.empty() || !presets_.empty() || !dismissedCategoryIDs_.empty() || !archivedFavorites_.empty();
    if (stored.isEmpty() && holdingSomething) {
        return;
    }
    // Comparing first keeps a reload that brings nothing new from signalling observers.
    if (stored.favorites != favorites_) {
        assignFavorites(std::move(stored.favorites));
    }
    if (stored.presets != presets_) {
        setPresets(std::move(stored.presets));
    }
    if (stored.dismissedCategoryIDs != dismissedCategoryIDs_) {
        assignDismissedCategoryIDs(std::move(stored.dismissedCategoryIDs));
    }
    if (stored.archivedFavorites != archivedFavorites_) {
        setArchivedFavorites(std::move(stored.archivedFavorites));
    }
    if (stored.isFavoritesArchived != isFavoritesArchived_) {
        setIsFavoritesArchived(stored.isFavoritesArchived);
    }
    mergeArchivedFavorites();
}

void PrintLibraryManager::mergeArchivedFavorites()
{
    // Without this return every start and reload would write the library. A set flag with an empty
    // archive still goes on, so that the flag is cleared and saved.
    if (!isFavoritesArchived_ && archivedFavorites_.empty()) {
        return;
    }
    // An archived favourite stands before, and wins over, a current one of the same identity.
    std::vector<Print> kept;
    std::unordered_set<Print::Identity> seen;
    // With A and B archived and B and C current, the result is A, the archived B, then C.
    // Duplicates within one list are dropped as well.
    for (const std::vector<Print>* list : {&archivedFavorites_, &favorites_}) {
        for (const Print& print : *list) {
            if (seen.insert(print.identity()).second) {
                kept.push_back(print);
            }
        }
    }
    assignFavorites(std::move(kept));
    setArchivedFavorites({});
    setIsFavoritesArchived(false);
    persist();
}

void PrintLibraryManager::setFavorite(const Print& print, bool favorite)
{
    const Print::Identity identity = print.identity();
    auto sameIdentity = [&](const Print& p) { return p.identity() == identity; };
    if (favorite) {
        // An identity already present keeps its stored print; there is no signal, write or
        // analytics event.
        if (std::any_of(favorites_.begin(), favorites_.end(), sameIdentity)) {
            return;
        }
        std::vector<Print> next = favorites_;
        next.push_back(print);
        assignFavorites(std::move(next));
        persist();
        analytics::postAnalyticsSignal(analytics::AnalyticsSignal::presetSaved(analytics::PresetType::favouriteSet));
        return;
    }
    // Editing a copy keeps `print` valid even if it refers to an element of favorites_. Removal
    // signals and writes even when nothing matched.
    std::vector<Print> next = favorites_;
    std::erase_if(next, sameIdentity);
    assignFavorites(std::move(next));
    persist();
}

void PrintLibraryManager::saveFavorite(const Print& print)
{
    std::vector<Print> next = favorites_;
    // The id is tried first, so a print whose identity has changed still replaces its old entry,
    // in the same position. Identity is the fallback, and a print matching neither is appended.
    auto place = std::find_if(next.begin(), next.end(), [&](const Print& p) { return p.id == print.id; });
    if (place == next.end()) {
        const Print::Identity identity = print.identity();
        place = std::find_if(next.begin(), next.end(), [&](const Print& p) { return p.identity() == identity; });
    }
    if (place != next.end()) {
        *place = print;
    } else {
        next.push_back(print);
    }
    assignFavorites(std::move(next));
    persist();
}

void PrintLibraryManager::setFavorites(std::vector<Print> favorites)
{
    // The comparison includes order, so a mere rearrangement is saved.
    if (favorites == favorites_) {
        return;
    }
    assignFavorites(std::move(favorites));
    persist();
}

void PrintLibraryManager::forgetFavorites(const std::set<std::string>& names, const std::set<std::string>& categoryIDs)
{
    std::set<std::string> lowered;
    for (const std::string& name : names) {
        lowered.insert(lowerCased(name));
    }
    auto named = [&](const Print& p) { return lowered.contains(lowerCased(p.name)); };

    std::vector<Print> favorites = favorites_;
    std::erase_if(favorites, named);
    assignFavorites(std::move(favorites));
    std::vector<Print> archived = archivedFavorites_;
    // The archive is filtered too, or a later merge could bring a forgotten print back.
    std::erase_if(archived, named);
    setArchivedFavorites(std::move(archived));
    std::set<std::string> dismissed = dismissedCategoryIDs_;
    for (const std::string& id : categoryIDs) {
        // Ids must match exactly, whereas names ignore case.
        dismissed.erase(id);
    }
    assignDismissedCategoryIDs(std::move(dismissed));
    // One write covers all three assignments.
    persist();
}

} // namespace quenda
