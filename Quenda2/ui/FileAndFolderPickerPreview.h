#pragma once

// Made-up folders for showing the open panel outside the application (the gallery fixtures): a
// fixed tree under "/home/you", listed the same on every machine, and the panel's model in one of
// a few scenes.
//
//     FileAndFolderPickerPreview { id: preview; scene: FileAndFolderPickerPreview.SeveralChosen }
//     FileAndFolderPicker { model: preview.model }

#include <Quenda2/ui/FileAndFolderPickerModel.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class FileAndFolderPickerPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Scene scene READ scene WRITE setScene NOTIFY modelChanged)
    Q_PROPERTY(quenda::ui::FileAndFolderPickerModel* model READ model NOTIFY modelChanged)

public:
    enum Scene {
        FilesAndFolders,  // audio files and folders of a session, several choosable, none chosen yet
        SeveralChosen,    // the same with a run of files and a folder chosen
        UnreadableFolder, // a folder whose entries cannot be read
        NothingChoosable, // a folder holding no audio and no folder, for audio files
        OneFolder,        // a panel for one folder, over the Music folder
    };
    Q_ENUM(Scene)

    explicit FileAndFolderPickerPreview(QObject* parent = nullptr);

    Scene scene() const { return scene_; }
    void setScene(Scene scene);
    FileAndFolderPickerModel* model() const { return model_; }

    // The fixed tree the previews list; the settings window's save panel previews list it too.
    static std::shared_ptr<const FolderSource> fixedTree();

signals:
    void modelChanged();

private:
    void build();

    Scene scene_ = FilesAndFolders;
    QPointer<FileAndFolderPickerModel> model_;
};

} // namespace quenda::ui
