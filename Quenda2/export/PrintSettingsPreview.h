#pragma once

// Sample export models for the print settings' gallery fixtures: a model in one named state,
// made and owned by the preview, with no services behind it.

#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

class PrintSettingsPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "defaults", "formats" (several formats, one MP3, one named with its format), "warning" (a
    // mix source the session does not use), "customFolder" (a chosen folder, delivery on),
    // "loading" (routes being read).
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY scenarioChanged)
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model CONSTANT)

public:
    explicit PrintSettingsPreview(QObject* parent = nullptr);

    QString scenario() const { return scenario_; }
    void setScenario(const QString& scenario);
    ProToolsExportSessionViewModel* model() const { return model_; }

signals:
    void scenarioChanged();

private:
    QString scenario_;
    ProToolsExportSessionViewModel* model_; // a child
};

} // namespace quenda::exportscreens
