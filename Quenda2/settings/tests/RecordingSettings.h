/*
 * Lets a test set the fields first, run the code that uses the settings, and then inspect both the
 * fields and the log of writes. The setters for import defaults, categories and source mode update
 * their field and then append to the log. Setting the export data changes only its field, and a
 * reset is counted instead of logged.
 */
#pragma once

// A settings backend that keeps its values as plain fields and records every write, in order,
// for the tests of what reads and writes it.

#include <Quenda2/settings/SettingsManager.h>

#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

class RecordingSettings final : public SettingsManaging {
public:
    // The tag tells which of the other members carries the written value; the rest keep their
    // defaults.
    struct Write {
        enum class What { importDefaults, exportCategories, sourceMode } what;
        ImportDefaults defaults{};
        std::vector<ExportCategory> categories{};
        ExportCategorySourceMode mode = ExportCategorySourceMode::routing;
    };

    ExportData exportData = SettingsManager::defaultExportSettings();
    ImportDefaults defaults{};
    std::vector<ExportCategory> categories{};
    ExportCategorySourceMode sourceMode = ExportCategorySourceMode::routing;
    // What a reset leaves for the reads that follow it.
    ImportDefaults defaultsAfterReset{};
    std::vector<ExportCategory> categoriesAfterReset{};
    int resets = 0;
    std::vector<Write> writes;

    ExportData defaultExportData() const override { return exportData; }
    void setDefaultExportData(const ExportData& data) override { exportData = data; }
    ImportDefaults importDefaults() const override { return defaults; }
    void setImportDefaults(const ImportDefaults& value) override
    {
        defaults = value;
        writes.push_back({Write::What::importDefaults, value});
    }
    std::vector<ExportCategory> exportCategories() const override { return categories; }
    void setExportCategories(const std::vector<ExportCategory>& value) override
    {
        categories = value;
        // Members are filled in declaration order, so the empty braces hold the place of the
        // import defaults, and the mode left out at the end falls back to routing.
        writes.push_back({Write::What::exportCategories, {}, value});
    }
    ExportCategorySourceMode exportCategorySourceMode() const override { return sourceMode; }
    void setExportCategorySourceMode(ExportCategorySourceMode mode) override
    {
        sourceMode = mode;
        writes.push_back({Write::What::sourceMode, {}, {}, mode});
    }
    // The export data and the log are left alone, so writes made before a reset can still be
    // checked after it. The source mode returns to routing, with no field to choose otherwise.
    void resetAll() override
    {
        ++resets;
        defaults = defaultsAfterReset;
        categories = categoriesAfterReset;
        sourceMode = ExportCategorySourceMode::routing;
    }
    bool takeRestoreShippedFavorites() override { return false; }

    // Gives the tags alone, so a test can compare the order of writes without spelling out their
    // values.
    std::vector<Write::What> whats() const
    {
        std::vector<Write::What> out;
        for (const Write& w : writes) {
            out.push_back(w.what);
        }
        return out;
    }
};

} // namespace quenda::test
