/*
 * Shows a folder chooser and passes its answer to a completion that is called once: with the
 * chosen folder, or with nothing on cancel, failure or destruction of the dialog. A relay object
 * owned by the dialog holds the completion until then.
 */
#include <Quenda2/export/PrintSettingsFolderDialog.h>

#include <utility>

namespace quenda::exportscreens {

ui::FileImportPicker& PrintSettingsFolderDialog::forFolders(ui::FileImportPicker& picker)
{
    // Only the dialog-based picker is swapped for the folder chooser; any other implementation is
    // handed back as it is.
    if (dynamic_cast<ui::FileDialogImportPicker*>(&picker) == nullptr) {
        return picker;
    }
    static PrintSettingsFolderDialog dialog;
    return dialog;
}

void PrintSettingsFolderDialog::open(const ui::FileImportRequest& request, Completion done)
{
    QObject* dialog = ui::makeDesktopDialog(request, "FolderDialog");
    if (!dialog) {
        done(std::nullopt); // a failed chooser, already said
        return;
    }
    if (request.startingFolder) {
        dialog->setProperty("currentFolder",
                            QUrl::fromLocalFile(QString::fromStdString(request.startingFolder->string())));
    }
    // As a child of the dialog, the relay is destroyed with it and needs no other owner.
    auto* relay = new PrintSettingsFolderDialogRelay(dialog, std::move(done));
    // String-based connections, because the dialog is known only as a QObject. They are made
    // before "open" so that no answer is missed.
    connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
    connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
}

PrintSettingsFolderDialogRelay::PrintSettingsFolderDialogRelay(QObject* dialog, ui::FileImportPicker::Completion done)
    : QObject(dialog)
    , dialog_(dialog)
    , done_(std::move(done))
{
}

PrintSettingsFolderDialogRelay::~PrintSettingsFolderDialogRelay()
{
    // The dialog went away unanswered, so the caller hears of a cancel and isn't left waiting.
    if (done_) {
        std::exchange(done_, nullptr)(std::nullopt);
    }
}

void PrintSettingsFolderDialogRelay::accepted()
{
    const QUrl folder = dialog_->property("selectedFolder").toUrl();
    finish(folder.isEmpty() ? std::nullopt : std::optional<QList<QUrl>>(QList<QUrl>{folder}));
}

void PrintSettingsFolderDialogRelay::rejected()
{
    finish(std::nullopt);
}

void PrintSettingsFolderDialogRelay::finish(std::optional<QList<QUrl>> urls)
{
    if (done_) {
        // The completion is emptied before it runs, so a second signal or the destructor finds
        // nothing left to call.
        std::exchange(done_, nullptr)(std::move(urls));
        // Deletion is deferred because this runs inside the dialog's own signal; it takes the
        // relay along.
        dialog_->deleteLater();
    }
}

} // namespace quenda::exportscreens
