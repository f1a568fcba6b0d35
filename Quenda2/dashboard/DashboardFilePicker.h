#pragma once

// The open panels of the dashboard: one for a Pro Tools session file (organise, export) and one
// for audio files (the drop zone). Each opens in the folder remembered for its slot, so the
// request carries that folder. A small service so that tests answer the panel.

#include <Quenda2/ui/FileImportModel.h>

#include <QObject>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace quenda::dashboard {

struct DashboardFileRequest {
    QStringList nameFilters; // e.g. "Pro Tools Session (*.ptx)"; empty: any file
    bool allowsMultipleSelection = false;
    std::optional<std::filesystem::path> folder; // none: the panel chooses
    QObject* presenter = nullptr;                // its QML engine and window host the panel
};

class DashboardFilePicker {
public:
    virtual ~DashboardFilePicker() = default;
    // `done` runs once, with the chosen files, or none when the panel was cancelled or failed.
    virtual void open(const DashboardFileRequest& request, ui::FileImportPicker::Completion done) = 0;

    // The desktop's file dialog unless a test set another.
    static DashboardFilePicker& shared();
    static void setShared(DashboardFilePicker* picker);

    // The Pro Tools session document type ("com.avid.protools.session"): its .ptx files.
    static QStringList sessionNameFilters();
    static bool isProToolsSessionFile(const std::filesystem::path& file);
    // Audio files, as the kit's audio content type lists them.
    static QStringList audioNameFilters();
};

// Qt Quick Dialogs' FileDialog in the presenter's engine, opened in the request's folder.
class FileDialogDashboardPicker final : public DashboardFilePicker {
public:
    void open(const DashboardFileRequest& request, ui::FileImportPicker::Completion done) override;
};

} // namespace quenda::dashboard
