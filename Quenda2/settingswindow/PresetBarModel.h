#pragma once

// The strip under the Import & Organize and Export panes that copies the settings into a portable
// preset file and loads one back. Loading changes only the settings store, never Pro Tools.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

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

public:
    // A preset is a few kilobytes; a file far larger is no preset and is not read whole.
    static constexpr std::uintmax_t maximumPresetBytes = 8U * 1024U * 1024U;
    static constexpr const char* defaultFileName = "Quenda Preset.vbus";

    // `saveStatus` null: the settings always reach the disk.
    explicit PresetBarModel(SettingsStore& store, const ui::SettingsSaveStatus* saveStatus = nullptr,
                            QObject* parent = nullptr);

    QString message() const { return message_; }
    bool messageIsFailure() const { return failure_; }
    QString caption() const;
    QString menuHelp() const;

    // Writes the settings as a preset file.
    Q_INVOKABLE void save(const QUrl& file);
    Q_INVOKABLE void load(const QUrl& file);
    Q_INVOKABLE void panelFailed(const QString& description);

signals:
    void changed();

private:
    void show(QString text, bool failure);

    SettingsStore& store_;
    const ui::SettingsSaveStatus* saveStatus_;
    QString message_;
    bool failure_ = false;
};

} // namespace quenda::settingswindow
