#pragma once

// What the export model is configured with in tests and benchmarks where the application's own
// services would reach the user's files: the settings as plain fields and the print library's
// store in memory.

#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/settings/SettingsManager.h>

#include <mutex>
#include <utility>
#include <vector>

namespace quenda::test {

// The settings as plain fields; a reset only asks for the shipped favourites.
class FakeExportSettings final : public SettingsManaging {
public:
    ExportData exportData = SettingsManager::defaultExportSettings();
    ImportDefaults defaults{};
    std::vector<ExportCategory> categories;
    ExportCategorySourceMode sourceMode = ExportCategorySourceMode::folders;
    bool restoreShippedFavorites = false;

    ExportData defaultExportData() const override { return exportData; }
    void setDefaultExportData(const ExportData& data) override { exportData = data; }
    ImportDefaults importDefaults() const override { return defaults; }
    void setImportDefaults(const ImportDefaults& value) override { defaults = value; }
    std::vector<ExportCategory> exportCategories() const override { return categories; }
    void setExportCategories(const std::vector<ExportCategory>& value) override { categories = value; }
    ExportCategorySourceMode exportCategorySourceMode() const override { return sourceMode; }
    void setExportCategorySourceMode(ExportCategorySourceMode mode) override { sourceMode = mode; }
    void resetAll() override { restoreShippedFavorites = true; }
    bool takeRestoreShippedFavorites() override { return std::exchange(restoreShippedFavorites, false); }
};

// A print library store kept in memory. The persister writes from its own thread, so every
// access takes the lock; `stored()` and `saves()` are what the last write left.
class MemoryPrintLibraryStore final : public PrintLibraryStoring {
public:
    explicit MemoryPrintLibraryStore(PrintLibrarySnapshot initial = {}) : snapshot_(std::move(initial)) {}

    PrintLibrarySnapshot load() const override { return stored(); }
    void save(const PrintLibrarySnapshot& value) const override
    {
        const std::lock_guard lock(mutex_);
        snapshot_ = value;
        ++saves_;
    }
    PrintLibrarySnapshot stored() const
    {
        const std::lock_guard lock(mutex_);
        return snapshot_;
    }
    int saves() const
    {
        const std::lock_guard lock(mutex_);
        return saves_;
    }

private:
    mutable std::mutex mutex_;
    mutable PrintLibrarySnapshot snapshot_;
    mutable int saves_ = 0;
};

} // namespace quenda::test
