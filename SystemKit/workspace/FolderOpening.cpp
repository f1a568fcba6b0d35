// Showing a folder in the desktop's file manager.

#include <SystemKit/workspace/Workspace.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QThread>
#include <QUrl>

#include <system_error>

namespace sk {

namespace fs = std::filesystem;

FolderOpener desktopFolderOpener()
{
    return [](const fs::path& folder) {
        // The desktop services need the GUI application's platform integration; without one
        // (a console run, a test) there is no desktop to ask.
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (application == nullptr || QThread::currentThread() != application->thread()) {
            return false;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    };
}

bool Workspace::openFolder(const fs::path& folder)
{
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    const fs::path resolved = fs::canonical(folder, error);
    if (error || !fs::is_directory(resolved, error) || error) {
        return false;
    }
    return folderOpener_(resolved);
}

void Workspace::setFolderOpener(FolderOpener opener)
{
    folderOpener_ = opener ? std::move(opener) : desktopFolderOpener();
}

} // namespace sk
