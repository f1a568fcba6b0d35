#pragma once
// The desktop's folder chooser for the new session's folder: Qt Quick Dialogs' FolderDialog
// behind the Quenda.UI picker interface, whose stock picker opens a file dialog in which no folder
// can be chosen.
#include <Quenda2/ui/FileImportModel.h>

namespace quenda::importscreen {

class ImportFolderDialog final : public ui::FileImportPicker {
    Q_OBJECT
public:
    using FileImportPicker::FileImportPicker;
    void open(const ui::FileImportRequest& request, Completion done) override;

    // The picker a folder request goes to: `picker`, unless it is the stock file dialog.
    static ui::FileImportPicker& forFolders(ui::FileImportPicker& picker);
};

// Hands one FolderDialog's answer to its completion, once; a dialog gone without one is a failure.
class ImportFolderDialogRelay : public QObject {
    Q_OBJECT
public:
    ImportFolderDialogRelay(QObject* dialog, ui::FileImportPicker::Completion done);
    ~ImportFolderDialogRelay() override;
public slots:
    void accepted();
    void rejected();

private:
    void finish(std::optional<QList<QUrl>> urls);
    QObject* dialog_;
    ui::FileImportPicker::Completion done_;
};

} // namespace quenda::importscreen
