#pragma once

// The strip under the Import & Organize and Export panes that copies the settings into a portable
// preset file and loads one back. Loading changes only the settings store, never Pro Tools.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace sk {
class UserDefaults;
}

namespace quenda {
class SettingsStore;
namespace ui {
class SettingsSaveStatus;
}
} // namespace quenda

namespace quenda::settingswindow {

class PresetBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsFailure READ messageIsFailure NOTIFY changed)
    // The bar's standing line (styled text) and its menu's tip: neither claims the settings are
    // saved while they are not.
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString menuHelp READ menuHelp NOTIFY changed)
    // Where both file panels open: the folder of the last preset saved or loaded; empty (each
    // panel's own choice) before any.
    Q_PROPERTY(QUrl panelFolder READ panelFolder NOTIFY changed)

public:
    // A preset is a few kilobytes; a file far larger is no preset and is not read whole.
    static constexpr std::uintmax_t maximumPresetBytes = 8U * 1024U * 1024U;
    static constexpr const char* defaultFileName = "Quenda Preset.vbus";

    // `saveStatus` null: the settings always reach the disk. `defaults` null: no folder is
    // remembered.
    explicit PresetBarModel(SettingsStore& store, const ui::SettingsSaveStatus* saveStatus = nullptr,
                            sk::UserDefaults* defaults = nullptr, QObject* parent = nullptr);

    QString message() const { return message_; }
    bool messageIsFailure() const { return failure_; }
    QString caption() const;
    QString menuHelp() const;
    QUrl panelFolder() const;

    // Writes the settings as a preset file; a failure names its cause.
    Q_INVOKABLE void save(const QUrl& file);
    Q_INVOKABLE void load(const QUrl& file);
    Q_INVOKABLE void panelFailed(const QString& description);

signals:
    void changed();

private:
    void show(QString text, bool failure);
    void rememberFolderOf(const QString& path);

    SettingsStore& store_;
    const ui::SettingsSaveStatus* saveStatus_;
    sk::UserDefaults* defaults_;
    QString message_;
    bool failure_ = false;
};

} // namespace quenda::settingswindow
