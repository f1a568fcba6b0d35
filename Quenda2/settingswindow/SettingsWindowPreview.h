#pragma once

// The settings window over stand-in services, in a chosen state, for the gallery and the
// screenshots: no Pro Tools, no account server, nothing stored on disk.

#include <Quenda2/settingswindow/SettingsWindowModel.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::settingswindow {

class SettingsWindowPreview : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "imports", "importsTrackPreset", "importsMatchTemplate", "importsNormalize", "export", "exportFolders", "reading", "failed", "warned", "question",
    // "confirmation", "presetLoaded", "presetRefused", "shortcutRefused", and any section's raw
    // value ("general", "account", ...).
    Q_PROPERTY(QString state MEMBER state_)
    // More than zero: that many import and export categories instead of the usual few.
    Q_PROPERTY(int categoryCount MEMBER categoryCount_)
    Q_PROPERTY(SettingsWindowModel* model READ model CONSTANT)

public:
    explicit SettingsWindowPreview(QObject* parent = nullptr);
    ~SettingsWindowPreview() override;

    SettingsWindowModel* model() { return model_.get(); }

    void classBegin() override {}
    void componentComplete() override;

private:
    void previewImportMode(const QString& state);

    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<SettingsWindowModel> model_;
    QString state_ = QStringLiteral("imports");
    int categoryCount_ = 0;
};

} // namespace quenda::settingswindow
