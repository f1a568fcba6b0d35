#pragma once

// The settings window's save panel over made-up folders (the open panel previews' fixed tree under
// "/home/you"), for the gallery and the screenshots, in one of a few scenes.
//
//     SavePanelPreview { id: preview; scene: SavePanelPreview.ReplaceQuestion }
//     SettingsSavePanel { model: preview.model; acceptText: preview.acceptText }

#include <Quenda2/settingswindow/SavePanelModel.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::settingswindow {

class SavePanelPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Scene scene READ scene WRITE setScene NOTIFY modelChanged)
    Q_PROPERTY(quenda::settingswindow::SavePanelModel* model READ model NOTIFY modelChanged)
    // The accept button's text, as the pane that asks for the panel gives it.
    Q_PROPERTY(QString acceptText READ acceptText NOTIFY modelChanged)

public:
    enum Scene {
        FolderWithPresets, // a preset saved from the preset bar: folders, the presets there, the proposed name
        ReplaceQuestion,   // the name of a preset already there typed and saved: the replace question
        UnreadableFolder,  // a folder whose entries cannot be read
        LogsExport,        // the General pane's debug logs: zip archives, the proposed name, "Export"
    };
    Q_ENUM(Scene)

    explicit SavePanelPreview(QObject* parent = nullptr);

    Scene scene() const { return scene_; }
    void setScene(Scene scene);
    SavePanelModel* model() const { return model_; }
    QString acceptText() const;

signals:
    void modelChanged();

private:
    void build();

    Scene scene_ = FolderWithPresets;
    QPointer<SavePanelModel> model_;
};

} // namespace quenda::settingswindow
