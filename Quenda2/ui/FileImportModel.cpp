/*
 * Turns clicks and drops on a view into lists of allowed files, and supplies the pickers that
 * answer a click. FileImportModel opens its own or the shared picker and gets the answer through a
 * completion; drops and answers both pass the content type filter before `imported` is emitted.
 * The other half deals with Qt Quick Dialogs: it probes the needed modules, makes a dialog in the
 * presenter's engine, ties the popup Qt leaves in the window to that dialog's life, and relays the
 * dialog's answer once.
 */
#include <Quenda2/ui/FileImportModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/ui/FileAndFolderPicker.h>

#include <QChildEvent>
#include <QMimeDatabase>
#include <QMimeType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quenda::ui {
namespace {

// Not owned: whoever sets a picker has to set null again before deleting it, as shared()
// dereferences this. Null selects the built-in picker.
FileImportPicker* fileImportSharedOverride = nullptr;

// Tells the person that the chooser cannot be shown, over the window it was asked from.
void showPickerUnavailable(QQmlEngine& engine, QQuickWindow* window, const QString& reason)
{
    // Without a window there is nowhere to show an alert; the callers have logged the failure
    // before coming here.
    if (window == nullptr) {
        return;
    }
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Quenda/UI/PickerUnavailableAlert.qml")));
    // The `parent` given here is the QML property that places the alert. QObject ownership is
    // separate and is set below.
    QObject* alert = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}, {QStringLiteral("reason"), reason}});
    if (alert == nullptr) {
        AppLog::general().error("picker: the alert could not be shown: ", sk::log::pub(component.errorString().toStdString()));
        return;
    }
    // Ownership by the content item frees the alert with the window if it is never closed;
    // otherwise closed() deletes it. The signal and slot are connected by name because the alert's
    // type exists only in QML.
    alert->setParent(window->contentItem());
    QObject::connect(alert, SIGNAL(closed()), alert, SLOT(deleteLater()));
    QMetaObject::invokeMethod(alert, "open");
}

// Qt Quick Dialogs shows its own implementation of a dialog as a popup it moves under the window
// the dialog is shown for, and leaves it there, with its folder listing's thread, when the dialog
// is deleted: each dialog opened would keep one. Watching the window from the dialog's making, this
// claims the first implementation moved in that no other dialog has claimed (only one dialog is
// shown at a time) and deletes it with the dialog.
class DialogImplementationReaper final : public QObject {
public:
    // Being a child of the dialog is what ends this object, and with it the popup, when the dialog
    // is deleted. `window` must not be null.
    DialogImplementationReaper(QObject* dialog, QQuickWindow* window)
        : QObject(dialog)
        , window_(window)
    {
        window->installEventFilter(this);
    }
    ~DialogImplementationReaper() override
    {
        // The window may have been destroyed first, taking the popup with it; both pointers are
        // then null and nothing is left to do.
        if (window_) {
            window_->removeEventFilter(this);
        }
        if (implementation_) {
            implementation_->deleteLater();
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded || watched != window_ || implementation_) {
            return false;
        }
        // The type can be read here because the popup is moved in after it was built. An object
        // constructed with the window as its parent is still a bare QObject when ChildAdded
        // arrives, and would not match.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (isDialogImplementation(*child) && !child->property(claimedProperty).toBool()) {
            // The mark sits on the popup itself, so another reaper watching the same window sees
            // it and passes over this one.
            child->setProperty(claimedProperty, true);
            implementation_ = child;
            window_->removeEventFilter(this);
        }
        // The filter only watches; returning true would keep the event from the window.
        return false;
    }

private:
    static constexpr const char* claimedProperty = "_quendaDialogImplementationClaimed";
    static bool isDialogImplementation(const QObject& object)
    {
        // Walks up the base classes because an object made from QML may report a generated class
        // name, with the Qt class only as its ancestor. Names are compared since these are private
        // Qt types.
        for (const QMetaObject* type = object.metaObject(); type != nullptr; type = type->superClass()) {
            const QLatin1StringView name(type->className());
            if (name == QLatin1StringView("QQuickFileDialogImpl") || name == QLatin1StringView("QQuickFolderDialogImpl")) {
                return true;
            }
        }
        return false;
    }

    QPointer<QQuickWindow> window_;
    QPointer<QObject> implementation_;
};

} // namespace

QQuickWindow* presenterWindow(QObject* presenter)
{
    // Climbs QObject parents, so a plain object such as a FileImportModel is answered by the
    // nearest item above it that is in a window. Items not in a window are passed over.
    for (QObject* item = presenter; item; item = item->parent()) {
        if (auto* quickItem = qobject_cast<QQuickItem*>(item); quickItem && quickItem->window()) {
            return quickItem->window();
        }
    }
    return nullptr;
}

std::optional<QString> desktopDialogUnavailable(QQmlEngine& engine, [[maybe_unused]] const char* type)
{
    // The modules Qt Quick Dialogs' own implementation of the dialogs imports: without one, Qt
    // warns and then crashes on the dialog it could not make. Compiling the imports loads them
    // without making anything.
    QQmlComponent probe(&engine);
    // One document holds all the imports, so a single missing module makes the whole probe an
    // error. `type` plays no part: the answer is the same for each dialog type.
    probe.setData("import QtQml\nimport QtQuick.Dialogs\nimport QtQuick.Dialogs.quickimpl\n"
                  "import Qt.labs.folderlistmodel\nimport QtQuick.Controls\nimport QtQuick.Controls.impl\n"
                  "import QtQuick.Layouts\nimport QtQuick.Templates\nQtObject {}\n",
                  QUrl());
    if (!probe.isError()) {
        return std::nullopt;
    }
    QStringList reasons;
    for (const QQmlError& error : probe.errors()) {
        reasons.append(error.description());
    }
    return reasons.join(QStringLiteral("; "));
}

QObject* makeDesktopDialog(const FileImportRequest& request, const char* type)
{
    // The engine comes from the QML context of the presenter, so an object created purely in C++
    // has none and gets no dialog. The caller receives the dialog without a parent and has to see
    // to its deletion.
    QQmlEngine* engine = request.presenter ? qmlEngine(request.presenter) : nullptr;
    if (engine == nullptr) {
        AppLog::general().error("picker: no engine to show the ", sk::log::pub(type), " in");
        return nullptr;
    }
    QQuickWindow* window = presenterWindow(request.presenter);
    // Has to come before create(): the probe's error can be reported, while a dialog with a
    // missing module takes the program down.
    if (const auto unavailable = desktopDialogUnavailable(*engine, type)) {
        AppLog::general().error("picker: the desktop's ", sk::log::pub(type), " cannot be shown: ",
                                sk::log::pub(unavailable->toStdString()));
        showPickerUnavailable(*engine, window, *unavailable);
        return nullptr;
    }
    QQmlComponent component(engine);
    // `type` is pasted into QML source and must be a plain type name: "FileDialog" gives an import
    // line followed by "FileDialog {}".
    component.setData(QByteArray("import QtQuick.Dialogs\n") + type + " {}\n", QUrl());
    QObject* dialog = component.create();
    if (dialog == nullptr) {
        AppLog::general().error("picker: the desktop's ", sk::log::pub(type), " cannot be made: ",
                                sk::log::pub(component.errorString().toStdString()));
        showPickerUnavailable(*engine, window, component.errorString().trimmed());
        return nullptr;
    }
    if (window != nullptr) {
        dialog->setProperty("parentWindow", QVariant::fromValue(window));
        // Installed before the caller can open the dialog, so the popup's arrival in the window is
        // not missed. The dialog owns it.
        new DialogImplementationReaper(dialog, window);
    }
    return dialog;
}

FileImportPicker& FileImportPicker::shared()
{
    if (fileImportSharedOverride) {
        return *fileImportSharedOverride;
    }
    static FileDialogImportPicker dialog;
    return dialog;
}

void FileImportPicker::setShared(FileImportPicker* picker)
{
    fileImportSharedOverride = picker;
}

QStringList FileDialogImportPicker::nameFilters(const QList<uikit::ContentType>& allowed)
{
    QStringList patterns;
    const QMimeDatabase database;
    // Types can share a pattern, so each glob is kept once, in the order first met.
    const auto add = [&](const QMimeType& type) {
        for (const QString& glob : type.globPatterns()) {
            if (!patterns.contains(glob)) {
                patterns.append(glob);
            }
        }
    };
    for (const uikit::ContentType& type : allowed) {
        // One type that admits everything makes any pattern too narrow, so the list is dropped
        // whatever else it holds.
        if (type == uikit::ContentType::item() || type == uikit::ContentType::data()) {
            return {};
        }
        if (type.identifier.endsWith(QStringLiteral("/*"))) {
            for (const QMimeType& known : database.allMimeTypes()) {
                if (uikit::ContentType{known.name()}.conforms(type)) {
                    add(known);
                }
            }
        } else {
            add(database.mimeTypeForName(type.identifier));
        }
    }
    // With no pattern found, no filter is returned rather than an empty "Files ()".
    if (patterns.isEmpty()) {
        return {};
    }
    return {QStringLiteral("Files (") + patterns.join(u' ') + u')'};
}

void FileDialogImportPicker::open(const FileImportRequest& request, Completion done)
{
    // Every request, one file or folder included: the desktop's dialog opens in the folder the
    // program was started from and draws its path bar unreadably over our surfaces.
    showFileAndFolderPicker(request, std::move(done));
}

void FileDialogImportPicker::configure(QObject& dialog, const FileImportRequest& request)
{
    // FileDialog.OpenFile is 0, OpenFiles 1.
    dialog.setProperty("fileMode", request.allowsMultipleSelection ? 1 : 0);
    // The request's own filters replace those derived from the content types; the two are not
    // merged.
    dialog.setProperty("nameFilters",
                       request.nameFilters.isEmpty() ? nameFilters(request.allowedContentTypes) : request.nameFilters);
    if (request.startingFolder) {
        dialog.setProperty("currentFolder",
                           QUrl::fromLocalFile(QString::fromStdString(request.startingFolder->string())));
    }
}

FileImportDialogRelay::FileImportDialogRelay(QObject* dialog, FileImportPicker::Completion done)
    : QObject(dialog)
    , dialog_(dialog)
    , done_(std::move(done))
{
}

FileImportDialogRelay::~FileImportDialogRelay()
{
    // The dialog is going already: only the completion is left to run.
    if (done_) {
        // The completion is cleared before it runs, so it cannot run a second time. dialog_ must
        // not be used here, since this child is destroyed from within the dialog's own
        // destruction.
        std::exchange(done_, nullptr)(std::nullopt);
    }
}

void FileImportDialogRelay::accepted()
{
    QList<QUrl> urls;
    for (const QVariant& url : dialog_->property("selectedFiles").toList()) {
        urls.append(url.toUrl());
    }
    finish(urls);
}

void FileImportDialogRelay::rejected()
{
    finish(std::nullopt);
}

void FileImportDialogRelay::finish(std::optional<QList<QUrl>> urls)
{
    if (done_) {
        // Emptying done_ first makes a later accepted() or rejected() do nothing, also one raised
        // from inside the completion. The dialog is deleted later because this runs within its
        // signal; the relay goes with it and its destructor then finds no completion.
        std::exchange(done_, nullptr)(std::move(urls));
        dialog_->deleteLater();
    }
}

FileImportModel::FileImportModel(QObject* parent) : QObject(parent) {}

void FileImportModel::setMode(Mode mode)
{
    if (mode_ == mode) {
        return;
    }
    mode_ = mode;
    // A switch to PickerOnly during a drag would otherwise leave the view highlighted for a drop
    // it no longer takes.
    if (!acceptsDrops()) {
        setDragHovering(false);
    }
    emit settingsChanged();
}

void FileImportModel::setAllowedContentTypes(const QStringList& types)
{
    if (allowed_ == types) {
        return;
    }
    allowed_ = types;
    emit settingsChanged();
}

void FileImportModel::setAllowsMultipleSelection(bool multiple)
{
    if (multiple_ == multiple) {
        return;
    }
    multiple_ = multiple;
    emit settingsChanged();
}

void FileImportModel::setPicker(FileImportPicker* picker)
{
    if (picker_ == picker) {
        return;
    }
    picker_ = picker;
    emit settingsChanged();
}

uikit::FileImportMode FileImportModel::kitMode() const
{
    switch (mode_) {
    case PickerOnly:
        return uikit::FileImportMode::pickerOnly;
    case DropOnly:
        return uikit::FileImportMode::dropOnly;
    case Automatic:
        break;
    }
    return uikit::FileImportMode::automatic;
}

bool FileImportModel::opensPickerOnClick() const
{
    return uikit::opensPickerOnClick(kitMode());
}

bool FileImportModel::acceptsDrops() const
{
    return uikit::acceptsDrops(kitMode());
}

QList<uikit::ContentType> FileImportModel::kitTypes() const
{
    QList<uikit::ContentType> types;
    for (const QString& identifier : allowed_) {
        types.append(uikit::ContentType{identifier});
    }
    // An empty list becomes the generic item here, which keeps the request's promise that its
    // types are never empty.
    return uikit::effectiveAllowedTypes(types);
}

void FileImportModel::setDragHovering(bool hovering, bool hasFiles)
{
    const bool targeted = hovering && hasFiles && acceptsDrops();
    if (targeted_ == targeted) {
        return;
    }
    targeted_ = targeted;
    emit isTargetedChanged();
}

bool FileImportModel::drop(const QList<QUrl>& urls, QPointF location)
{
    // The drop ends the drag, so the highlight is cleared first, even when the drop is then
    // refused.
    setDragHovering(false);
    if (!acceptsDrops()) {
        return false;
    }
    // A mixed drop is accepted for its allowed files and the rest are left out; it is refused only
    // when none passes.
    const QList<QUrl> passing = uikit::filteredURLs(urls, kitTypes());
    if (passing.isEmpty()) {
        return false;
    }
    emit dropped(passing, location);
    emit imported(passing);
    return true;
}

void FileImportModel::setPresented(bool presented)
{
    if (presented_ == presented) {
        return;
    }
    presented_ = presented;
    emit isFileImporterPresentedChanged();
}

void FileImportModel::click()
{
    if (!opensPickerOnClick() || presented_) {
        return;
    }
    // Set before open() because a picker may answer at once: its completion would reset the flag
    // first, and setting it afterwards would leave it true and block every later click.
    setPresented(true);
    FileImportPicker& picker = picker_ ? *picker_ : FileImportPicker::shared();
    // The completion keeps this copy, so changing the allowed types while the panel is open does
    // not affect its answer.
    const QList<uikit::ContentType> types = kitTypes();
    picker.open({types, multiple_, this, std::nullopt, {}},
                [self = QPointer<FileImportModel>(this), types](std::optional<QList<QUrl>> chosen) {
                    // The view may be gone by the time the panel answers.
                    if (!self) {
                        return;
                    }
                    // Cleared before `imported` is emitted, so a handler of that signal can
                    // already open the panel again.
                    self->setPresented(false);
                    if (!chosen) {
                        return; // cancelled or failed
                    }
                    // Filtered again because the picker is replaceable and may return files
                    // outside the requested types.
                    const QList<QUrl> passing = uikit::filteredURLs(*chosen, types);
                    if (!passing.isEmpty()) {
                        emit self->imported(passing);
                    }
                });
}

} // namespace quenda::ui
