#pragma once

// The settings window's save panel: where a file is written and under what name. Qt Quick
// Dialogs' save dialog on this desktop hands back a typed name as an address without a scheme,
// forgets the name when the user goes into another folder and ignores Return in the name field;
// this model is the panel's whole behaviour and SettingsSavePanel.qml only draws it. It reads
// folders through a FolderSource: the disk in the program, a fixed tree in the gallery.

#include <Quenda2/ui/FileAndFolderPickerModel.h>

#include <QAbstractListModel>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quenda::settingswindow {

class SavePanelModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // The path bar, outermost first: each entry {name, path}; the last is the folder shown.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY folderChanged)
    // The name field; it keeps what the user typed while the panel moves between folders.
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    // The extension every saved file carries (without the dot); files with it are listed.
    Q_PROPERTY(QString fileExtension READ fileExtension WRITE setFileExtension NOTIFY folderChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    // The question asked before an existing file is replaced; empty while none is asked.
    Q_PROPERTY(QString replaceQuestion READ replaceQuestion NOTIFY replaceQuestionChanged)
    // Said over the list in place of the rows: empty unless the folder cannot be read.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY folderChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1, FilePathRole, IsFolderRole, SymbolRole };
    Q_ENUM(Role)

    explicit SavePanelModel(QObject* parent = nullptr);
    explicit SavePanelModel(std::shared_ptr<const ui::FolderSource> source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return folder_; }
    QVariantList crumbs() const;
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name);
    QString fileExtension() const { return extension_; }
    void setFileExtension(const QString& extension);
    bool canSave() const;
    QString replaceQuestion() const { return replaceQuestion_; }
    QString emptyText() const;

    // Opens on `folder` when it is an existing folder, else on the home folder, with `name` in
    // the name field.
    Q_INVOKABLE void begin(const QUrl& folder, const QString& name);
    // Shows that folder (a path that is no folder is ignored); the name field stays as it is.
    Q_INVOKABLE void enterFolder(const QString& path);
    Q_INVOKABLE void goUp();
    // A click: a file's name goes into the name field.
    Q_INVOKABLE void clickRow(int row);
    // A double click: into a folder, or that file saved over.
    Q_INVOKABLE void activateRow(int row);
    // The accept button and Return in the name field: a name of an existing folder goes into it,
    // an existing file is replaced only after the question, any other name is chosen at once.
    Q_INVOKABLE void save();
    Q_INVOKABLE void confirmReplace();
    Q_INVOKABLE void cancelReplace();
    Q_INVOKABLE void cancel();

    // The file a save would write now: the folder, the name and the extension when the name
    // lacks it; empty while the name cannot be saved.
    QString targetPath() const;

signals:
    void folderChanged();
    void fileNameChanged();
    void canSaveChanged();
    void replaceQuestionChanged();
    // Once per panel: the file to write, or a cancel.
    void chosen(const QUrl& file);
    void cancelled();

private:
    struct Entry {
        QString name;
        QString path;
        bool isFolder = false;
    };

    void list(const QString& folder);
    bool isFolder(const QString& path) const;
    // Whether the folder shown holds an item of that name (hidden ones included), read afresh.
    bool holds(const QString& name) const;
    void choose(const QString& path);
    void setReplaceQuestion(const QString& question);

    std::shared_ptr<const ui::FolderSource> source_;
    QString folder_;
    QString fileName_;
    QString extension_;
    QString replaceQuestion_;
    std::vector<Entry> entries_;
    bool readable_ = true;
    bool answered_ = false;
};

} // namespace quenda::settingswindow
