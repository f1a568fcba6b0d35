#include <Quenda2/ui/FileImportModel.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quenda::ui {
namespace {

FileImportPicker* fileImportSharedOverride = nullptr;

} // namespace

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
    const auto add = [&](const QMimeType& type) {
        for (const QString& glob : type.globPatterns()) {
            if (!patterns.contains(glob)) {
                patterns.append(glob);
            }
        }
    };
    for (const uikit::ContentType& type : allowed) {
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
    if (patterns.isEmpty()) {
        return {};
    }
    return {QStringLiteral("Files (") + patterns.join(u' ') + u')'};
}

void FileDialogImportPicker::open(const FileImportRequest& request, Completion done)
{
    QQmlEngine* engine = request.presenter ? qmlEngine(request.presenter) : nullptr;
    QObject* dialog = nullptr;
    if (engine) {
        QQmlComponent component(engine);
        component.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
        dialog = component.create();
    }
    if (!dialog) {
        done(std::nullopt); // no engine or no dialog module: a failed panel
        return;
    }
    for (QObject* item = request.presenter; item; item = item->parent()) {
        if (auto* quickItem = qobject_cast<QQuickItem*>(item); quickItem && quickItem->window()) {
            dialog->setProperty("parentWindow", QVariant::fromValue(quickItem->window()));
            break;
        }
    }
    configure(*dialog, request);
    auto* relay = new FileImportDialogRelay(dialog, std::move(done));
    connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
    connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
}

void FileDialogImportPicker::configure(QObject& dialog, const FileImportRequest& request)
{
    // FileDialog.OpenFile is 0, OpenFiles 1.
    dialog.setProperty("fileMode", request.allowsMultipleSelection ? 1 : 0);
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
    setDragHovering(false);
    if (!acceptsDrops()) {
        return false;
    }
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
    setPresented(true);
    FileImportPicker& picker = picker_ ? *picker_ : FileImportPicker::shared();
    const QList<uikit::ContentType> types = kitTypes();
    picker.open({types, multiple_, this, std::nullopt, {}},
                [self = QPointer<FileImportModel>(this), types](std::optional<QList<QUrl>> chosen) {
                    if (!self) {
                        return;
                    }
                    self->setPresented(false);
                    if (!chosen) {
                        return; // cancelled or failed
                    }
                    const QList<QUrl> passing = uikit::filteredURLs(*chosen, types);
                    if (!passing.isEmpty()) {
                        emit self->imported(passing);
                    }
                });
}

} // namespace quenda::ui
