#pragma once

// The program's own open panel for choosing one or several files, folders, or both: Qt Quick
// Dialogs' FileDialog on this desktop takes a single file and never a folder, opens wherever the
// program was started and draws its path bar in the system palette over our dark surfaces. This
// model is the panel's whole behaviour (the folder shown, its path bar, the rows, their
// selection, what Open hands back); FileAndFolderPicker.qml only draws it.

#include <uikit-helpers/files/FileImport.h>

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::ui {

// What the program's open and save panels read of the file system: the disk, or (for the
// gallery's previews) a fixed tree that lists the same on every machine.
class FolderSource {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;
    };
    virtual ~FolderSource() = default;
    virtual bool isFolder(const std::filesystem::path& path) const = 0;
    // The folder's entries, hidden ones included, in any order; none when it cannot be read.
    virtual std::optional<std::vector<Entry>> entries(const std::filesystem::path& folder) const = 0;
    // The places beside the list: each entry {name, path, symbol}.
    virtual QVariantList places() const = 0;
    // Where an open panel without a usable starting folder opens.
    virtual std::filesystem::path fallbackFolder() const = 0;
    // The user's home folder, where a save panel without a usable starting folder opens.
    virtual std::filesystem::path homeFolder() const = 0;

    static std::shared_ptr<const FolderSource> disk();
};

class FileAndFolderPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker that shows it")
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // The path bar, outermost first: each entry {name, path}; the last is the folder shown.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY folderChanged)
    // The places beside the list that exist on this machine: each entry {name, path, symbol}.
    Q_PROPERTY(QVariantList places READ places CONSTANT)
    Q_PROPERTY(bool allowsMultipleSelection READ allowsMultipleSelection CONSTANT)
    Q_PROPERTY(bool allowsFolders READ allowsFolders CONSTANT)
    // The row the keyboard is on; -1 until a row is clicked or moved to in the folder shown.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Open acts: it hands back the chosen items, or goes into the one folder selected; a panel
    // for one folder hands back the folder shown while no row is selected.
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY selectionChanged)
    // "Choose" in a panel for folders alone, else "Open".
    Q_PROPERTY(QString openText READ openText CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY folderChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1, FilePathRole, IsFolderRole, IsChoosableRole, IsSelectedRole, SymbolRole };
    Q_ENUM(Role)

    // `allowed` as the file input takes it (an empty list allows every item); a folder type among
    // them makes folders choosable, the other types say which files are listed.
    FileAndFolderPickerModel(QList<uikit::ContentType> allowed, bool allowsMultipleSelection,
                             std::optional<std::filesystem::path> startingFolder, QObject* parent = nullptr);
    FileAndFolderPickerModel(QList<uikit::ContentType> allowed, bool allowsMultipleSelection,
                             std::optional<std::filesystem::path> startingFolder,
                             std::shared_ptr<const FolderSource> source, QObject* parent = nullptr);

    // Where the panel opens: the requested folder when it still exists, else the user's Music
    // folder, else the home folder (never the folder the program happened to be started in).
    static std::filesystem::path openingFolder(const std::optional<std::filesystem::path>& requested);
    static std::filesystem::path openingFolder(const std::optional<std::filesystem::path>& requested,
                                               const FolderSource& source);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const;
    QVariantList crumbs() const;
    QVariantList places() const { return places_; }
    bool allowsMultipleSelection() const { return multiple_; }
    bool allowsFolders() const { return foldersChoosable_; }
    int currentRow() const { return current_; }
    int selectedCount() const;
    bool canOpen() const;
    QString openText() const;
    QString emptyText() const;

    // Shows that folder (a path that is no folder is ignored); the selection starts empty and no
    // row is current.
    Q_INVOKABLE void enterFolder(const QString& path);
    Q_INVOKABLE void goUp();
    // A click on a row with the keyboard modifiers held (Qt::KeyboardModifiers as an int):
    // plain selects the row alone, Ctrl adds or removes it, Shift selects the run from the last
    // plainly clicked row; with a single choice every click selects the row alone.
    Q_INVOKABLE void clickRow(int row, int modifiers);
    // A double click: into a folder, or the file chosen at once when it can be.
    Q_INVOKABLE void activateRow(int row);
    // Ctrl+A: every row that can be chosen (a single choice keeps its one row).
    Q_INVOKABLE void selectAll();
    // Up and Down: the neighbouring row, alone or (with Shift) added to the run.
    Q_INVOKABLE void moveCurrent(int delta, bool extend);
    // The Open button and Return.
    Q_INVOKABLE void open();
    Q_INVOKABLE void cancel();

    // The chosen items, in the list's order.
    QList<QUrl> selectedURLs() const;

signals:
    void folderChanged();
    void selectionChanged();
    void chosen(const QList<QUrl>& urls);
    void cancelled();

private:
    struct Entry {
        QString name;
        QString path;
        bool isFolder = false;
        bool isChoosable = false;
        bool isSelected = false;
        QString symbol;
    };

    void list(const std::filesystem::path& folder);
    bool listsFile(const QString& name) const;
    bool choosesFoldersOnly() const { return foldersChoosable_ && !anyFile_ && fileTypes_.isEmpty(); }
    void setSelection(const std::vector<int>& rows, int current);
    std::vector<int> selectedRows() const;

    std::shared_ptr<const FolderSource> source_;
    QList<uikit::ContentType> fileTypes_;
    bool anyFile_ = false;
    bool foldersChoosable_ = false;
    bool multiple_ = false;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
    bool readable_ = true;
    int current_ = -1;
    int anchor_ = -1;
    QVariantList places_;
};

} // namespace quenda::ui
