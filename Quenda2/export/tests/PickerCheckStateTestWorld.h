#pragma once

// The print editor's sections over a real export model without services beyond the settings:
// the model, its sheet state, export categories as plain fields and tracks built by name.

#include <Quenda2/export/PrintEditorSheetState.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/settings/SettingsManager.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenda::exportscreens::test {

// The settings the pickers read: the export categories and their source mode.
class PickerTestSettings final : public SettingsManaging {
public:
    std::vector<ExportCategory> categories;
    ExportCategorySourceMode sourceMode = ExportCategorySourceMode::folders;

    ExportData defaultExportData() const override { return SettingsManager::defaultExportSettings(); }
    void setDefaultExportData(const ExportData&) override {}
    ImportDefaults importDefaults() const override { return {}; }
    void setImportDefaults(const ImportDefaults&) override {}
    std::vector<ExportCategory> exportCategories() const override { return categories; }
    void setExportCategories(const std::vector<ExportCategory>& value) override { categories = value; }
    ExportCategorySourceMode exportCategorySourceMode() const override { return sourceMode; }
    void setExportCategorySourceMode(ExportCategorySourceMode mode) override { sourceMode = mode; }
    void resetAll() override {}
    bool takeRestoreShippedFavorites() override { return false; }
};

inline ptk::Track pickerTrack(std::string name, std::string parent = {}, bool folder = false, bool hidden = false)
{
    ptk::Track track;
    track.name = std::move(name);
    track.parent = std::move(parent);
    track.type = folder ? ptk::TrackType::basicFolder : ptk::TrackType::audio;
    track.isHidden = hidden;
    return track;
}

inline ExportCategory pickerCategory(std::string id, std::string name, std::vector<std::string> folders)
{
    ExportCategory category;
    category.id = std::move(id);
    category.categoryName = std::move(name);
    category.folders = std::move(folders);
    return category;
}

struct PickerWorld {
    explicit PickerWorld(bool withServices = true)
    {
        if (withServices) {
            ProToolsExportSessionViewModel::Dependencies deps;
            deps.settings = &settings;
            model.configure(std::move(deps));
        }
        model.beginCreatePrint();
        sheet = std::make_unique<PrintEditorSheetState>(&model);
    }
    ~PickerWorld()
    {
        sheet.reset();
        drainEvents();
    }

    // Runs what the event loop has queued (tasks' starts and resumptions), until nothing is left.
    static void drainEvents()
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void setTracks(std::vector<ptk::Track> tracks) { model.setSessionTracks(std::move(tracks)); }
    const PrintDraft& draft() const { return model.draft(); }
    void editDraft(const std::function<void(PrintDraft&)>& change)
    {
        PrintDraft next = model.draft();
        change(next);
        model.draftStore().setDraft(std::move(next));
    }

    PickerTestSettings settings;
    ProToolsExportSessionViewModel model;
    std::unique_ptr<PrintEditorSheetState> sheet;
};

} // namespace quenda::exportscreens::test

#include <QQuickItem>

namespace quenda::exportscreens::test {

// The visual item below `item` with this objectName: delegates of views and repeaters are
// visual children only, which a search by object children does not reach.
inline QQuickItem* sectionItemNamed(QQuickItem* item, const QString& objectName)
{
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = sectionItemNamed(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

inline int sectionItemsNamed(QQuickItem* item, const QString& objectName)
{
    if (!item) {
        return 0;
    }
    int count = item->objectName() == objectName ? 1 : 0;
    for (QQuickItem* child : item->childItems()) {
        count += sectionItemsNamed(child, objectName);
    }
    return count;
}

} // namespace quenda::exportscreens::test
