#pragma once

// The edit-session page over a preview document, for the gallery's fixtures: tracks of silence
// and the status panel's source the fixture gives.

#include <Quenda2/editsession/EditSessionModel.h>

#include <vEditorEngine/controls/EditorControlsPreview.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::editsession {

class EditSessionPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine CONSTANT)
    Q_PROPERTY(quenda::editsession::EditSessionModel* model READ model CONSTANT)
    Q_PROPERTY(int trackCount READ trackCount WRITE setTrackCount NOTIFY trackCountChanged)
    Q_PROPERTY(quenda::ui::SessionLoadStatusSource* loadStatus READ loadStatus WRITE setLoadStatus NOTIFY loadStatusChanged)

public:
    explicit EditSessionPreview(QObject* parent = nullptr);

    QObject* engine() const { return document_.engineObject(); }
    EditSessionModel* model() { return &model_; }
    int trackCount() const { return document_.trackCount(); }
    void setTrackCount(int count);
    ui::SessionLoadStatusSource* loadStatus() const { return model_.loadStatus(); }
    void setLoadStatus(ui::SessionLoadStatusSource* source) { model_.setLoadStatus(source); }
    // A marker at `time` seconds with this name; its id.
    Q_INVOKABLE QString addMarker(double time, const QString& name);

signals:
    void trackCountChanged();
    void loadStatusChanged();

private:
    ve::EditorControlsPreview document_;
    EditSessionModel model_;
};

} // namespace quenda::editsession
