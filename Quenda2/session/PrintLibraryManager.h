#pragma once

#include <Quenda2/session/PrintLibraryStore.h>

#include <QObject>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quenda {

class BackgroundPersister;

// The user's own prints, presets and dismissed categories, kept across sessions. Lives on the
// main thread; every change is written whole through the shared persister. Observers are told
// on every assignment of a published field.
class PrintLibraryManager : public QObject {
    Q_OBJECT

public:
    // Loads the library and folds archived favourites back in (writing only when it did).
    PrintLibraryManager(std::shared_ptr<PrintLibraryStoring> store, std::shared_ptr<BackgroundPersister> persister,
                        QObject* parent = nullptr);
    ~PrintLibraryManager() override;

    // --- Published state ---
    const std::vector<Print>& favorites() const { return favorites_; }
    const std::vector<ExportPreset>& presets() const { return presets_; }
    const std::set<std::string>& dismissedCategoryIDs() const { return dismissedCategoryIDs_; }
    const std::vector<Print>& archivedFavorites() const { return archivedFavorites_; }
    bool isFavoritesArchived() const { return isFavoritesArchived_; }
    // Writes handed to the persister whose end has not been seen on the main thread yet.
    std::int64_t pendingWrites() const { return pendingWrites_; }

    // The export workflow changes these two directly and then calls persist().
    void assignFavorites(std::vector<Print> favorites);
    void assignDismissedCategoryIDs(std::set<std::string> ids);

    // --- Operations ---
    void persist();
    // Takes the stored library unless a write is pending; an empty stored library never
    // empties one in memory.
    void reload();
    void mergeArchivedFavorites();
    void setFavorite(const Print& print, bool favorite);
    void saveFavorite(const Print& print);
    void setFavorites(std::vector<Print> favorites);
    void forgetFavorites(const std::set<std::string>& names, const std::set<std::string>& categoryIDs);

Q_SIGNALS:
    void favoritesChanged();
    void presetsChanged();
    void dismissedCategoryIDsChanged();
    void archivedFavoritesChanged();
    void isFavoritesArchivedChanged();

private:
    PrintLibrarySnapshot snapshot() const;
    void writeFinished();
    void setPresets(std::vector<ExportPreset> presets);
    void setArchivedFavorites(std::vector<Print> prints);
    void setIsFavoritesArchived(bool archived);

    std::vector<Print> favorites_;
    std::vector<ExportPreset> presets_;
    std::set<std::string> dismissedCategoryIDs_;
    std::vector<Print> archivedFavorites_;
    bool isFavoritesArchived_ = false;
    std::shared_ptr<PrintLibraryStoring> store_;
    std::shared_ptr<BackgroundPersister> persister_;
    std::int64_t pendingWrites_ = 0;
};

} // namespace quenda
