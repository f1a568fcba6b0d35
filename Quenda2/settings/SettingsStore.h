#pragma once

// What the settings window's panes edit: the import defaults, the export categories and the
// export category source mode, read once from the settings backend and written back on change
// (the two large values 300 ms after the last edit of a burst, the source mode at once, all
// three at once on saveAll). Categories are always found by id. Main thread only.

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <SystemKit/coding/Value.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace quenda {

class SettingsManaging;

struct SettingsStoreOptions {
    sk::Sleeper* sleeper = nullptr; // null: the system's
    // The shipped import defaults (resetting and the customised test); empty: ImportDefaults::shipped.
    std::function<ImportDefaults()> shipped{};
    // Whether the application's quit writes everything once more (the save signal).
    bool saveWhenApplicationQuits = true;
};

class SettingsStore : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds writeBackDelay{300};
    static constexpr std::uint32_t newCategoryColorArgb = 0xFFFF6B3D;
    static constexpr std::uint32_t missingCategoryColorArgb = 0xFF8E8E93;
    static inline const std::string newCategoryName = "New category";

    // What a preset's application changed, for its summary.
    struct PresetApplied {
        std::size_t importCount = 0;
        std::size_t exportCount = 0;
        bool exportFromFile = false;
        bool operator==(const PresetApplied&) const = default;
    };

    using Options = SettingsStoreOptions;

    // Reads the three values; writes nothing.
    explicit SettingsStore(std::shared_ptr<SettingsManaging> settings, Options options = {},
                           QObject* parent = nullptr);
    ~SettingsStore() override;

    // --- Published values: every assignment is a change, equal values too -----------------
    const ImportDefaults& importDefaults() const { return importDefaults_; }
    void setImportDefaults(ImportDefaults defaults);
    // One change: `edit` works on the current value in place.
    void modifyImportDefaults(const std::function<void(ImportDefaults&)>& edit);
    const std::vector<ExportCategory>& exportCategories() const { return exportCategories_; }
    void setExportCategories(std::vector<ExportCategory> categories);
    ExportCategorySourceMode exportCategorySourceMode() const { return exportCategorySourceMode_; }
    void setExportCategorySourceMode(ExportCategorySourceMode mode);

    SettingsManaging& settings() const { return *settings_; }

    // Writes the three values now, in this order; writes still waiting follow when due.
    Q_INVOKABLE void saveAll();

    // --- Import categories ---------------------------------------------------------------
    void claim(const InstrumentType& word, const std::string& categoryID);
    std::optional<std::string> ownerOfWord(const std::string& word, const std::string& excludedID) const;
    void fillInstruments(const std::string& categoryID);
    void addImportCategory();
    // A removal that would leave no category (or names none) does nothing; ids that match
    // nothing are ignored. Duplicate ids go together.
    void removeImportCategories(const std::set<std::string>& ids);
    void removeImportCategory(const std::string& id) { removeImportCategories({id}); }
    bool canRemoveImportCategories(const std::set<std::string>& ids) const;
    void setStripSilence(bool on, const std::set<std::string>& ids);
    // An empty set means every category.
    void applyStripParams(const StripSilenceParams& params, const std::set<std::string>& ids);
    bool isImportCustomised() const;
    void resetToShippedDefaults();
    void restoreAll();

    // --- Export categories ---------------------------------------------------------------
    void addExportCategory();
    void removeExportCategories(const std::set<std::string>& ids);
    bool canRemoveExportCategories(const std::set<std::string>& ids) const;
    // Readers give a fallback and writers do nothing for an id no category has.
    std::string exportCategoryName(const std::string& id) const;
    void setExportCategoryName(const std::string& id, std::string name);
    std::optional<RouteOutput> exportCategoryRoute(const std::string& id) const;
    void setExportCategoryRoute(const std::string& id, std::optional<RouteOutput> route);
    std::vector<std::string> exportCategoryFolders(const std::string& id) const;
    void setExportCategoryFolders(const std::string& id, std::vector<std::string> folders);
    std::uint32_t exportCategoryColor(const std::string& id) const;
    void setExportCategoryColor(const std::string& id, std::uint32_t argb);

    // --- Presets --------------------------------------------------------------------------
    // Throws the encoder's error.
    sk::Data presetData() const;
    // Throws the decoder's error, changing nothing.
    PresetApplied applyPreset(std::span<const std::uint8_t> data);
    static std::string presetSummary(const PresetApplied& applied);

    ImportDefaults shippedDefaults() const;

signals:
    void importDefaultsChanged();
    void exportCategoriesChanged();
    void exportCategorySourceModeChanged();

private:
    template <class T> void scheduleWrite(sk::TaskHandle<void>& pending, T value, void (SettingsStore::*write)(const T&));
    void writeImportDefaults(const ImportDefaults& value);
    void writeExportCategories(const std::vector<ExportCategory>& value);
    const ExportCategory* exportCategory(const std::string& id) const;
    void editExportCategory(const std::string& id, const std::function<void(ExportCategory&)>& edit);

    std::shared_ptr<SettingsManaging> settings_;
    Options options_;
    ImportDefaults importDefaults_;
    std::vector<ExportCategory> exportCategories_;
    ExportCategorySourceMode exportCategorySourceMode_ = ExportCategorySourceMode::routing;
    sk::TaskHandle<void> pendingImportWrite_;
    sk::TaskHandle<void> pendingExportWrite_;
};

} // namespace quenda
