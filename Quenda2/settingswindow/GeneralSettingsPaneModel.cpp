/*
 * Backs the General pane by reading and writing user defaults, a login item given as two
 * functions, and the settings store. Getters look values up on each read, so a setter writes first
 * and then emits changed() to make the view read again. The debug log export is the one lasting
 * operation: exportLogs() checks the destination and starts runExport(), which reports back if the
 * pane still exists. exportingLogs_ is shared by both and lets one export run at a time.
 */
#include <Quenda2/settingswindow/GeneralSettingsPaneModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/LogFileSink.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/SettingsText.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <filesystem>

namespace quenda::settingswindow {

GeneralSettingsPaneModel::GeneralSettingsPaneModel(SettingsStore& store, sk::UserDefaults& defaults,
                                                   DiagnosticsLogging* logs, LoginItem loginItem, QObject* parent)
    : QObject(parent)
    , store_(store)
    , defaults_(defaults)
    , logs_(logs)
    , loginItem_(std::move(loginItem))
{
    // Catches writes to these two keys made elsewhere. The login item is not watched here, so its
    // state is read again only when something else emits changed().
    connect(&defaults, &sk::UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(autoLaunchKey) || key == QLatin1String(defaultFolderKey)) {
            emit changed();
        }
    });
}

bool GeneralSettingsPaneModel::launchAtLogin() const
{
    // Without an isEnabled function the switch reads as off.
    return loginItem_.isEnabled && loginItem_.isEnabled();
}

void GeneralSettingsPaneModel::setLaunchAtLogin(bool on)
{
    if (loginItem_.setEnabled) {
        loginItem_.setEnabled(on);
    }
    // Emitted whatever came of the call, so the switch goes back to the login item's real state if
    // the change did not take.
    emit changed();
}

bool GeneralSettingsPaneModel::openProToolsAtLaunch() const
{
    // Only the exact text "enabled" counts as on; a missing value or other text reads as off.
    return defaults_.string(autoLaunchKey) == std::optional<std::string>("enabled");
}

void GeneralSettingsPaneModel::setOpenProToolsAtLaunch(bool on)
{
    defaults_.setString(autoLaunchKey, on ? "enabled" : "disabled");
    emit changed();
}

bool GeneralSettingsPaneModel::hasFolder() const
{
    // A missing value and an empty one both mean no folder, which is why clearFolder() can simply
    // store the empty text.
    return !defaults_.string(defaultFolderKey).value_or("").empty();
}

QString GeneralSettingsPaneModel::folderText() const
{
    if (!hasFolder()) {
        return QStringLiteral("Not set");
    }
    // hasFolder() has ruled out a missing value, so the optional can be dereferenced. Only the
    // last path part is shown: "/Music/Sessions" gives "Sessions".
    return QString::fromStdString(std::filesystem::path(*defaults_.string(defaultFolderKey)).filename().string());
}

QString GeneralSettingsPaneModel::folderTooltip() const
{
    return hasFolder() ? QString::fromStdString(*defaults_.string(defaultFolderKey))
                       : QStringLiteral("No default folder set");
}

QUrl GeneralSettingsPaneModel::folderDialogStart() const
{
    if (hasFolder()) {
        // While a folder is set, folderTooltip() is its full path and not the "No default folder
        // set" text.
        return QUrl::fromLocalFile(folderTooltip());
    }
    const auto remembered =
        ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::defaultFolderSetting, defaults_);
    return remembered ? QUrl::fromLocalFile(settingsText(remembered->string())) : QUrl();
}

void GeneralSettingsPaneModel::chooseFolder(const QUrl& folder)
{
    const QString path = chosenLocalPath(folder);
    // No usable local path leaves the stored folder unchanged.
    if (path.isEmpty()) {
        return;
    }
    defaults_.setString(defaultFolderKey, path.toStdString());
    ui::RememberedFileDialogDirectory::store(std::filesystem::path(path.toStdString()),
                                             ui::FilePickerLocation::defaultFolderSetting, defaults_);
    emit changed();
}

void GeneralSettingsPaneModel::clearFolder()
{
    defaults_.setString(defaultFolderKey, "");
    emit changed();
}

QString GeneralSettingsPaneModel::logsArchiveName(qint64 secondsSinceEpoch)
{
    // The date is in local time: 0 seconds gives 1970-01-01 in UTC but 1969-12-31 in a zone behind
    // it.
    const QDate date = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).date();
    return QStringLiteral("Quenda-logs-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

QString GeneralSettingsPaneModel::proposedLogsArchiveName() const
{
    return logsArchiveName(QDateTime::currentSecsSinceEpoch());
}

QUrl GeneralSettingsPaneModel::logsDialogStart() const
{
    const auto remembered =
        ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::logsArchive, defaults_);
    return QUrl::fromLocalFile(remembered ? settingsText(remembered->string()) : QDir::homePath());
}

void GeneralSettingsPaneModel::failLogExport(const QString& cause)
{
    AppLog::general().error("Export Debug Logs failed — ", sk::log::pub(cause.toStdString()));
    logExportFailure_ = QStringLiteral("Couldn’t export the debug logs: ") + cause;
    emit changed();
}

void GeneralSettingsPaneModel::exportLogs(const QUrl& destination)
{
    if (exportingLogs_) {
        return;
    }
    // The old message goes without a signal of its own, since each path below emits changed().
    logExportFailure_.clear();
    const QString chosen = chosenLocalPath(destination);
    if (chosen.isEmpty()) {
        failLogExport(QStringLiteral("“") + destination.toDisplayString() +
                      QStringLiteral("” is not a file on this computer."));
        return;
    }
    if (QFileInfo(chosen).isDir()) {
        failLogExport(QStringLiteral("the destination is a folder."));
        return;
    }
    // Stored after the checks, so a refused destination does not become the panel's next starting
    // folder.
    ui::RememberedFileDialogDirectory::store(std::filesystem::path(chosen.toStdString()),
                                             ui::FilePickerLocation::logsArchive, defaults_);
    if (logs_ == nullptr) {
        failLogExport(QStringLiteral("this program keeps no log files."));
        return;
    }
    const std::filesystem::path path = chosen.toStdString();
    // Set before the task starts, so a second request meets the guard at the top.
    exportingLogs_ = true;
    emit changed();
    DiagnosticsLogging* logs = logs_;
    sk::TaskHandle<void>::start([self = QPointer<GeneralSettingsPaneModel>(this), logs, path](std::stop_token) {
        return runExport(self, logs, path);
    });
}

// Static and with parameters by value: the coroutine's frame owns its copies and does not depend
// on the pane or on the lambda that started it. `logs` is a plain pointer and must outlive the
// export.
QCoro::Task<void> GeneralSettingsPaneModel::runExport(QPointer<GeneralSettingsPaneModel> self, DiagnosticsLogging* logs,
                                                      std::filesystem::path path)
{
    std::string failure;
    try {
        co_await logs->exportLogs(path);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        AppLog::general().error("Export Debug Logs failed — ", sk::log::pub(failure));
    }
    // The pane may have been destroyed during the wait, so its members are touched only after this
    // test. The failure is logged before it and is recorded either way.
    if (self == nullptr) {
        co_return;
    }
    // Cleared after success and failure alike; left set, it would make exportLogs() turn away
    // every later request.
    self->exportingLogs_ = false;
    if (!failure.empty()) {
        // Only logging it would leave the user thinking the archive was written.
        self->logExportFailure_ = QStringLiteral("Couldn’t export the debug logs: ") + QString::fromStdString(failure);
    }
    emit self->changed();
}

void GeneralSettingsPaneModel::restoreAllSettings()
{
    store_.restoreAll();
    // The login item is reached through its own functions and not through the store, so it is
    // switched off separately.
    if (loginItem_.setEnabled) {
        loginItem_.setEnabled(false);
    }
    emit changed();
}

} // namespace quenda::settingswindow
