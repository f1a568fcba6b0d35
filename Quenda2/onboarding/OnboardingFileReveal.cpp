/*
 * Turns a list of files into a request to the desktop's file manager, either selecting the files
 * or opening the folder that holds them. Both functions resolve each path and skip what is not an
 * existing regular file. The desktop actions come in as callables, and an empty one counts as a
 * failed attempt.
 */
#include <Quenda2/onboarding/OnboardingFileReveal.h>

#include <Quenda2/platform/AppLog.h>

#include <SystemKit/workspace/Workspace.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

namespace quenda::onboarding {

namespace fs = std::filesystem;

FileRevealPorts FileRevealPorts::desktop()
{
    FileRevealPorts ports;
    ports.showItems = [](const QStringList& urls) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Returning false rather than waiting lets revealFiles go straight to opening the folder.
        if (!bus.isConnected()) {
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << urls << QString();
        // Blocks the calling thread for up to 5000 ms. An error or a timeout comes back as an
        // error message, not a reply, and so reads as false.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    ports.openFolder = [](const fs::path& folder) { return sk::Workspace::shared().openFolder(folder); };
    return ports;
}

bool revealFiles(const std::vector<fs::path>& files, const FileRevealPorts& ports)
{
    QStringList urls;
    std::optional<fs::path> folder;
    for (const fs::path& file : files) {
        std::error_code error;
        // The error_code overload reports a missing file or a broken link without throwing, so one
        // bad path does not stop the rest.
        const fs::path resolved = fs::canonical(file, error);
        if (error || !fs::is_regular_file(resolved, error) || error) {
            continue;
        }
        urls.append(QUrl::fromLocalFile(QString::fromStdString(resolved.string())).toString(QUrl::FullyEncoded));
        if (!folder) {
            folder = resolved.parent_path();
        }
    }
    if (urls.isEmpty()) {
        return false;
    }
    if (ports.showItems && ports.showItems(urls)) {
        return true;
    }
    // folder is set here, because it is filled along with the first URL and urls is not empty.
    return ports.openFolder && ports.openFolder(*folder);
}

bool openDemoAudioFolder(const std::vector<fs::path>& files, const std::function<bool(const fs::path&)>& openFolder)
{
    using sk::log::priv;
    for (const fs::path& file : files) {
        std::error_code error;
        const fs::path resolved = fs::canonical(file, error);
        if (error || !fs::is_regular_file(resolved, error) || error) {
            continue;
        }
        const fs::path folder = resolved.parent_path();
        // The first file that exists decides the result: when its folder does not open, later
        // files are not tried.
        if (openFolder && openFolder(folder)) {
            AppLog::general().notice("Demo audio: opened its folder in the file manager: ", priv(folder.string()));
            return true;
        }
        AppLog::general().error("Demo audio: the file manager did not open its folder: ", priv(folder.string()));
        return false;
    }
    AppLog::general().error("Demo audio: none of its files is there to show");
    return false;
}

} // namespace quenda::onboarding
