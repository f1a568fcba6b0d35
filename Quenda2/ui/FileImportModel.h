#pragma once

// The file input of a view: a click opens the open panel, files can be dropped, or both, and the
// caller receives only the files whose content type is allowed (see FileImportArea.qml). Content
// types are the kit's: MIME type names, "audio/*"-style classes and "all/all" for any item; an
// empty list allows every item. The open panel is a small service (FileImportPicker) so that
// tests answer it; by default the program's own open panel (FileAndFolderPicker.h).

#include <uikit-helpers/files/FileImport.h>

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <optional>

class QQmlEngine;
class QQuickWindow;

namespace quenda::ui {

struct FileImportRequest {
    QList<uikit::ContentType> allowedContentTypes; // never empty: the generic item when none given
    bool allowsMultipleSelection = false;
    QObject* presenter = nullptr; // the object the panel is shown for (its QML engine and window)
    // Optional, the caller's: the folder the panel opens in (none: the panel chooses) and the
    // name filters it offers, e.g. "Pro Tools Session (*.ptx)" (empty: those of the allowed types).
    std::optional<std::filesystem::path> startingFolder;
    QStringList nameFilters;
};

// The open panel. `done` runs once, with the chosen files, or none when the panel was cancelled
// or failed.
class FileImportPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a service")
public:
    using Completion = std::function<void(std::optional<QList<QUrl>>)>;
    using QObject::QObject;
    virtual void open(const FileImportRequest& request, Completion done) = 0;

    // The picker models use when given none; the program's own panel unless a test set one.
    static FileImportPicker& shared();
    static void setShared(FileImportPicker* picker);
};

// The window a presenter (an item, or an object below one) is shown in; null when none.
QQuickWindow* presenterWindow(QObject* presenter);

// Why the desktop's dialog of this Qt Quick Dialogs type ("FileDialog", "FolderDialog") cannot be
// shown in this engine (a module its implementation loads is not installed: Qt would crash on
// it), or none when it can. Only dialogs our panel cannot stand in for (saving under a typed
// name) still are the desktop's.
std::optional<QString> desktopDialogUnavailable(QQmlEngine& engine, const char* type);

// That dialog made in the request's presenter's engine for the presenter's window. Null when it
// cannot be shown; the person is told so then, in an alert over the presenter's window
// (PickerUnavailableAlert), and the log says why. What Qt Quick Dialogs draws for the dialog in
// the window (its folder listing with it) is deleted with the dialog.
QObject* makeDesktopDialog(const FileImportRequest& request, const char* type);

// The stock picker: every request, for one item or several, files or folders, gets the program's
// own open panel (FileAndFolderPicker.h), opening in the request's starting folder, else Music,
// else home. The helpers below set up a Qt Quick Dialogs FileDialog the same way, for a dialog
// that still has to be the desktop's.
class FileDialogImportPicker final : public FileImportPicker {
    Q_OBJECT
public:
    using FileImportPicker::FileImportPicker;
    void open(const FileImportRequest& request, Completion done) override;

    // "Files (*.wav *.aiff ...)" for the allowed types; empty when any item is allowed.
    static QStringList nameFilters(const QList<uikit::ContentType>& allowed);
    // Sets a FileDialog's selection mode, name filters and, when the request has one, its
    // starting folder.
    static void configure(QObject& dialog, const FileImportRequest& request);
};

// Hands one FileDialog's answer to its completion, once; a dialog gone without one is a failure.
class FileImportDialogRelay : public QObject {
    Q_OBJECT
public:
    FileImportDialogRelay(QObject* dialog, FileImportPicker::Completion done);
    ~FileImportDialogRelay() override;
public slots:
    void accepted();
    void rejected();

private:
    void finish(std::optional<QList<QUrl>> urls);
    QObject* dialog_;
    FileImportPicker::Completion done_;
};

class FileImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY settingsChanged)
    Q_PROPERTY(
        QStringList allowedContentTypes READ allowedContentTypes WRITE setAllowedContentTypes NOTIFY settingsChanged)
    Q_PROPERTY(bool allowsMultipleSelection READ allowsMultipleSelection WRITE setAllowsMultipleSelection NOTIFY
                   settingsChanged)
    Q_PROPERTY(bool opensPickerOnClick READ opensPickerOnClick NOTIFY settingsChanged)
    Q_PROPERTY(bool acceptsDrops READ acceptsDrops NOTIFY settingsChanged)
    // True while a drag with files hovers over the view.
    Q_PROPERTY(bool isTargeted READ isTargeted NOTIFY isTargetedChanged)
    Q_PROPERTY(bool isFileImporterPresented READ isFileImporterPresented NOTIFY isFileImporterPresentedChanged)
    // Null for the shared picker.
    Q_PROPERTY(FileImportPicker* picker READ picker WRITE setPicker NOTIFY settingsChanged)

public:
    enum Mode { Automatic, PickerOnly, DropOnly };
    Q_ENUM(Mode)

    explicit FileImportModel(QObject* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QStringList allowedContentTypes() const { return allowed_; }
    void setAllowedContentTypes(const QStringList& types);
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool multiple);
    bool opensPickerOnClick() const;
    bool acceptsDrops() const;
    bool isTargeted() const { return targeted_; }
    bool isFileImporterPresented() const { return presented_; }
    FileImportPicker* picker() const { return picker_; }
    void setPicker(FileImportPicker* picker);

    // A drag with files (`hasFiles`) entering (true) or leaving (false) the view.
    Q_INVOKABLE void setDragHovering(bool hovering, bool hasFiles = true);
    // A drop: the allowed files go to `dropped` (and, in the file-import modes, `imported`).
    // Returns whether the drop is accepted: false (and no action) when no file passes or the
    // mode takes no drops.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls, QPointF location);
    // A click: opens the panel in the modes that have one, unless it is already open.
    Q_INVOKABLE void click();

signals:
    void settingsChanged();
    void isTargetedChanged();
    void isFileImporterPresentedChanged();
    // The accepted files of a drop or of the panel.
    void imported(const QList<QUrl>& urls);
    // The accepted files of a drop with the drop location, in the view's coordinates.
    void dropped(const QList<QUrl>& urls, QPointF location);

private:
    uikit::FileImportMode kitMode() const;
    QList<uikit::ContentType> kitTypes() const;
    void setPresented(bool presented);

    Mode mode_ = Automatic;
    QStringList allowed_;
    bool multiple_ = false;
    bool targeted_ = false;
    bool presented_ = false;
    QPointer<FileImportPicker> picker_;
};

} // namespace quenda::ui
