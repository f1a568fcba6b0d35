#pragma once

// The General pane: start-up switches, the default folder, the debug log export and Restore All.
// The switches read the stored values (and the login item) each time; the pane stores no copy.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace sk {
class UserDefaults;
}

namespace quenda {
class DiagnosticsLogging;
class SettingsStore;
} // namespace quenda

namespace quenda::settingswindow {

class GeneralSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY changed)
    Q_PROPERTY(bool openProToolsAtLaunch READ openProToolsAtLaunch WRITE setOpenProToolsAtLaunch NOTIFY changed)
    Q_PROPERTY(QString folderText READ folderText NOTIFY changed)
    Q_PROPERTY(QString folderTooltip READ folderTooltip NOTIFY changed)
    Q_PROPERTY(bool hasFolder READ hasFolder NOTIFY changed)
    Q_PROPERTY(QUrl folderDialogStart READ folderDialogStart NOTIFY changed)
    Q_PROPERTY(QString proposedLogsArchiveName READ proposedLogsArchiveName NOTIFY changed)
    // Where the archive's save panel opens: the folder of the last archive, else home.
    Q_PROPERTY(QUrl logsDialogStart READ logsDialogStart NOTIFY changed)
    Q_PROPERTY(bool exportingLogs READ exportingLogs NOTIFY changed)
    Q_PROPERTY(QString logExportFailure READ logExportFailure NOTIFY changed)

public:
    static constexpr const char* autoLaunchKey = "Quenda2.settings.proToolsAutoLaunch";
    static constexpr const char* defaultFolderKey = "Quenda2.settings.defaultDestinationFolder";

    struct LoginItem {
        std::function<bool()> isEnabled;
        std::function<void(bool)> setEnabled;
    };

    GeneralSettingsPaneModel(SettingsStore& store, sk::UserDefaults& defaults, DiagnosticsLogging* logs,
                             LoginItem loginItem, QObject* parent = nullptr);

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    bool openProToolsAtLaunch() const;
    void setOpenProToolsAtLaunch(bool on);
    QString folderText() const;
    QString folderTooltip() const;
    bool hasFolder() const;
    QUrl folderDialogStart() const;
    QString proposedLogsArchiveName() const;
    QUrl logsDialogStart() const;
    bool exportingLogs() const { return exportingLogs_; }
    QString logExportFailure() const { return logExportFailure_; }

    Q_INVOKABLE void chooseFolder(const QUrl& folder);
    Q_INVOKABLE void clearFolder();
    // A folder is refused: the archive is one file. A failure is logged and shown with its cause.
    Q_INVOKABLE void exportLogs(const QUrl& destination);
    Q_INVOKABLE void restoreAllSettings();

    // "Quenda-logs-yyyy-MM-dd.zip" for the local date of `secondsSinceEpoch`.
    static QString logsArchiveName(qint64 secondsSinceEpoch);

signals:
    void changed();

private:
    void failLogExport(const QString& cause);
    static QCoro::Task<void> runExport(QPointer<GeneralSettingsPaneModel> self, DiagnosticsLogging* logs,
                                       std::filesystem::path path);

    SettingsStore& store_;
    sk::UserDefaults& defaults_;
    DiagnosticsLogging* logs_;
    LoginItem loginItem_;
    bool exportingLogs_ = false;
    QString logExportFailure_;
};

} // namespace quenda::settingswindow
