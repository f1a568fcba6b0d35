#pragma once

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/SettingsEnums.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <SystemKit/coding/Value.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {

// The user's standing settings as the rest of the program sees them. Reads never fail: what
// cannot be read is replaced by defaults.
class SettingsManaging {
public:
    virtual ~SettingsManaging() = default;

    virtual ExportData defaultExportData() const = 0;
    virtual void setDefaultExportData(const ExportData& data) = 0;
    virtual ImportDefaults importDefaults() const = 0;
    virtual void setImportDefaults(const ImportDefaults& defaults) = 0;
    virtual std::vector<ExportCategory> exportCategories() const = 0;
    virtual void setExportCategories(const std::vector<ExportCategory>& categories) = 0;
    virtual ExportCategorySourceMode exportCategorySourceMode() const = 0;
    virtual void setExportCategorySourceMode(ExportCategorySourceMode mode) = 0;
    // Removes every setting under `settingsPrefix` and asks for the shipped favourite prints.
    virtual void resetAll() = 0;
    // True once after a reset: the request is consumed by the first call that sees it.
    virtual bool takeRestoreShippedFavorites() = 0;
};

// The settings in the user defaults. Nothing is cached: every read decodes the stored value
// afresh, and what a read repairs or fills in is returned, never written back.
class SettingsManager : public SettingsManaging {
public:
    static constexpr std::string_view settingsPrefix = "Quenda2.settings.";
    static constexpr std::string_view defaultExportDataKey = "Quenda2.settings.defaultExportData";
    static constexpr std::string_view importDefaultsKey = "Quenda2.settings.importDefaults";
    static constexpr std::string_view exportCategoriesKey = "Quenda2.settings.exportCategories";
    static constexpr std::string_view exportCategorySourceModeKey = "Quenda2.settings.exportCategorySourceMode";
    static constexpr std::string_view exportFoldersSeededKey = "Quenda2.settings.exportFoldersSeeded.app";
    // Outside the settings prefix, so that a reset does not remove its own request.
    static constexpr std::string_view restoreShippedFavoritesKey = "Quenda2.export.restoreShippedFavorites";

    // What the reads take from outside the user defaults: the application's support folder
    // (to repoint the previous default template) and the read of the default session template
    // (the shipped import defaults are built from it). The read is asked for at each read that
    // needs it, never at construction, since its first use installs the template.
    struct Environment {
        std::filesystem::path applicationSupportDirectory;
        std::function<std::optional<ProToolsTemplateContent>()> bakedContent;

        // The application's own: its support folder and DefaultSessionTemplate::bakedContent().
        static Environment standard();
    };

    // The settings store in the application's standard user defaults.
    explicit SettingsManager(sk::UserDefaults& defaults, Environment environment = Environment::standard());

    // The default export settings when nothing readable is stored.
    static ExportData defaultExportSettings();

    ExportData defaultExportData() const override;
    void setDefaultExportData(const ExportData& data) override;
    ImportDefaults importDefaults() const override;
    void setImportDefaults(const ImportDefaults& defaults) override;
    std::vector<ExportCategory> exportCategories() const override;
    void setExportCategories(const std::vector<ExportCategory>& categories) override;
    ExportCategorySourceMode exportCategorySourceMode() const override;
    void setExportCategorySourceMode(ExportCategorySourceMode mode) override;
    void resetAll() override;
    bool takeRestoreShippedFavorites() override;

    // Fills the stored export categories' folders from the template's routing folders, once
    // per installation; called right after construction by whoever builds the store.
    void seedExportFoldersOnce();

private:
    std::optional<ImportDefaults> loadImportDefaults(std::string_view key) const;
    std::optional<ImportDefaults> decodeImportDefaults(const sk::Data& data, std::string_view key) const;
    std::optional<ExportData> decodeExportData(const sk::Data& data, std::string_view key) const;
    std::optional<std::vector<ExportCategory>> decodeExportCategories(const sk::Data& data, std::string_view key) const;
    ImportDefaults shippedDefaults() const;
    ImportDefaults snappedShippedDefaults() const;
    std::vector<ExportCategory> derivedExportCategories() const;
    template <class T> void store(std::string_view key, const T& value);

    sk::UserDefaults& defaults_;
    Environment environment_;
};

} // namespace quenda
