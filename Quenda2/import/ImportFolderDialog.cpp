/*
 * Shows a folder dialog for a pick request and passes the answer to the request's completion once.
 * open creates the dialog and a relay parented to it; the relay's slots turn accepted and rejected
 * into a folder or nullopt, and its destructor answers nullopt if neither came.
 */
#include <Quenda2/import/ImportFolderDialog.h>

#include <utility>

namespace quenda::importscreen {

ui::FileImportPicker& ImportFolderDialog::forFolders(ui::FileImportPicker& picker)
{
    if (dynamic_cast<ui::FileDialogImportPicker*>(&picker) == nullptr) {
        return picker;
    }
    static ImportFolderDialog dialog;
    return dialog;
}

void ImportFolderDialog::open(const ui::FileImportRequest& request, Completion done)
{
    QObject* dialog = ui::makeDesktopDialog(request, "FolderDialog");
    if (!dialog) {
        done(std::nullopt); // the person has been told
        return;
    }
    if (request.startingFolder) {
        dialog->setProperty("currentFolder",
                            QUrl::fromLocalFile(QString::fromStdString(request.startingFolder->string())));
    }
    auto* relay = new ImportFolderDialogRelay(dialog, std::move(done));
    // String-based connections, because the dialog is known only as a QObject; the slot names must
    // match the relay's.
    connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
    connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
}

ImportFolderDialogRelay::ImportFolderDialogRelay(QObject* dialog, ui::FileImportPicker::Completion done)
    : QObject(dialog)
    , dialog_(dialog)
    , done_(std::move(done))
{
}

ImportFolderDialogRelay::~ImportFolderDialogRelay()
{
    if (done_) {
        std::exchange(done_, nullptr)(std::nullopt);
    }
}

void ImportFolderDialogRelay::accepted()
{
    const QUrl folder = dialog_->property("selectedFolder").toUrl();
    // Accepting without a folder counts as cancelling.
    finish(folder.isEmpty() ? std::nullopt : std::optional<QList<QUrl>>(QList<QUrl>{folder}));
}

void ImportFolderDialogRelay::rejected()
{
    finish(std::nullopt);
}

void ImportFolderDialogRelay::finish(std::optional<QList<QUrl>> urls)
{
    if (done_) {
        // done_ is emptied before the call, so a second signal or the destructor finds nothing
        // left to answer.
        std::exchange(done_, nullptr)(std::move(urls));
        dialog_->deleteLater();
    }
}

} // namespace quenda::importscreen
