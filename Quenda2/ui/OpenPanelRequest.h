#pragma once

// One file or one folder asked for from QML through the shared picker (the program's own open
// panel, or what a test set): the settings window's choosers, which give the desktop's dialog
// style of request (name filters, a folder to start in) rather than content types.
//
//     OpenPanelRequest { id: chooser; nameFilters: ["Pro Tools templates (*.ptxt *.ptx)"]
//                        onChosen: location => ... }
//     Button { onClicked: chooser.open(this) }

#include <uikit-helpers/files/FileImport.h>

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class OpenPanelRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A folder rather than a file.
    Q_PROPERTY(bool folderMode READ folderMode WRITE setFolderMode NOTIFY settingsChanged)
    // As the desktop's dialog takes them; the first says which files are listed.
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY settingsChanged)
    // Empty: the panel's own choice (Music, else home).
    Q_PROPERTY(QUrl startingFolder READ startingFolder WRITE setStartingFolder NOTIFY settingsChanged)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)

public:
    using QObject::QObject;

    // The content types of a name filter's patterns ("Templates (*.ptxt *.ptx)"): one per
    // "*.<extension>"; the generic item for "*", for a filter without patterns, or for none.
    static QList<uikit::ContentType> contentTypes(const QString& nameFilter);

    bool folderMode() const { return folderMode_; }
    void setFolderMode(bool folderMode);
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& filters);
    QUrl startingFolder() const { return startingFolder_; }
    void setStartingFolder(const QUrl& folder);
    bool isPresented() const { return presented_; }

    // Shows the panel over `presenter`'s window, unless it shows already.
    Q_INVOKABLE void open(QObject* presenter);

signals:
    void settingsChanged();
    void isPresentedChanged();
    // The chosen file or folder; a cancel says nothing.
    void chosen(const QUrl& location);

private:
    void setPresented(bool presented);

    bool folderMode_ = false;
    QStringList nameFilters_;
    QUrl startingFolder_;
    bool presented_ = false;
};

} // namespace quenda::ui
