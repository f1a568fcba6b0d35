#pragma once

// Fake data for the prints list's gallery fixtures: an export model without services, filled
// with the prints and state of a named scene ("empty", "several", "selection", "warnings",
// "collapsed", "switched", "created", "importReport"), and the preview scenes ("previewLoading",
// "previewPlaying", "previewSoloing", "previewEmpty", "previewFailed", "tracksOpen",
// "pendingRestore"), whose preview state is staged on a controller without Pro Tools: a list's
// own (stagePreview) or this object's (`controller`, for the bar alone).

#include <Quenda2/export/PrintsListViewModel.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/preview/PrintPreviewController.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

class PrintsListPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model CONSTANT)
    Q_PROPERTY(quenda::PrintPreviewController* controller READ controller CONSTANT)

public:
    explicit PrintsListPreview(QObject* parent = nullptr);

    QString scene() const { return scene_; }
    void setScene(const QString& scene);
    ProToolsExportSessionViewModel* model() const { return model_; }
    PrintPreviewController* controller() const { return controller_; }

    // The scene's state written into `model` (also used by the tests).
    static void fill(ProToolsExportSessionViewModel& model, const QString& scene);
    // The scene's preview written into `controller`, as a preview of `model`'s prints would
    // leave it; nothing for the other scenes.
    static void stage(PrintPreviewController& controller, const ProToolsExportSessionViewModel& model,
                      const QString& scene);
    // The scene's preview on the list's controller, and the list's tracks panel for "tracksOpen".
    Q_INVOKABLE void stagePreview(quenda::exportscreens::PrintsListViewModel* list) const;

Q_SIGNALS:
    void sceneChanged();

private:
    QString scene_;
    ProToolsExportSessionViewModel* model_;
    PrintPreviewController* controller_;
};

} // namespace quenda::exportscreens
