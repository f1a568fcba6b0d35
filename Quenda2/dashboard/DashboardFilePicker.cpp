/*
 * Supplies the dashboard's open panel and the file rules that go with it. Callers get a picker
 * from `shared`, which returns the override if one is set and otherwise one lasting dialog picker.
 * That picker builds a QML FileDialog in the presenter's engine, sets it up from the request and
 * hands the completion to a relay that hears the answer.
 */
#include <Quenda2/dashboard/DashboardFilePicker.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace quenda::dashboard {
namespace {

DashboardFilePicker* dashboardPickerOverride = nullptr;

} // namespace

DashboardFilePicker& DashboardFilePicker::shared()
{
    if (dashboardPickerOverride) {
        return *dashboardPickerOverride;
    }
    static FileDialogDashboardPicker dialog;
    return dialog;
}

void DashboardFilePicker::setShared(DashboardFilePicker* picker)
{
    // The pointer is not owned, so the picker must stay alive while it is set; null brings the
    // desktop dialog back.
    dashboardPickerOverride = picker;
}

QStringList DashboardFilePicker::sessionNameFilters()
{
    return {QStringLiteral("Pro Tools Session (*.ptx)")};
}

bool DashboardFilePicker::isProToolsSessionFile(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // Lower-casing makes "Mix.PTX" match, while "Mix.ptx.bak" yields ".bak" and fails. Only the
    // name is examined, not the disk. The unsigned char parameter matters because tolower is
    // undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ptx";
}

QStringList DashboardFilePicker::audioNameFilters()
{
    return ui::FileDialogImportPicker::nameFilters({uikit::ContentType::audio()});
}

void FileDialogDashboardPicker::open(const DashboardFileRequest& request, ui::FileImportPicker::Completion done)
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
    // The presenter may itself be no visual item, so the walk climbs its parents to the first item
    // that sits in a window. If there is none, parentWindow is left unset.
    for (QObject* item = request.presenter; item; item = item->parent()) {
        if (auto* quickItem = qobject_cast<QQuickItem*>(item); quickItem && quickItem->window()) {
            dialog->setProperty("parentWindow", QVariant::fromValue(quickItem->window()));
            break;
        }
    }
    // FileDialog.OpenFile is 0, OpenFiles 1.
    dialog->setProperty("fileMode", request.allowsMultipleSelection ? 1 : 0);
    dialog->setProperty("nameFilters", request.nameFilters);
    if (request.folder) {
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QString::fromStdString(request.folder->string())));
    }
    // From here the relay holds `done`. Both signals are connected before the dialog opens, by
    // name, because its type exists only in QML.
    auto* relay = new ui::FileImportDialogRelay(dialog, std::move(done));
    QObject::connect(dialog, SIGNAL(accepted()), relay, SLOT(accepted()));
    QObject::connect(dialog, SIGNAL(rejected()), relay, SLOT(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
}

} // namespace quenda::dashboard
