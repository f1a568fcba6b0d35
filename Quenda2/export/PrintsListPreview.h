#pragma once

// Fake data for the prints list's gallery fixtures: an export model without services, filled
// with the prints and state of a named scene ("empty", "several", "selection", "warnings",
// "collapsed", "switched", "created", "importReport").

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

class PrintsListPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model CONSTANT)

public:
    explicit PrintsListPreview(QObject* parent = nullptr);

    QString scene() const { return scene_; }
    void setScene(const QString& scene);
    ProToolsExportSessionViewModel* model() const { return model_; }

    // The scene's state written into `model` (also used by the tests).
    static void fill(ProToolsExportSessionViewModel& model, const QString& scene);

Q_SIGNALS:
    void sceneChanged();

private:
    QString scene_;
    ProToolsExportSessionViewModel* model_;
};

} // namespace quenda::exportscreens
