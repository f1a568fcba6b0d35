/*
 * Puts up an open panel for one import request and turns whatever ends it into a call of the
 * request's completion. A model is built from the request and handed to a QML component as an
 * initial property, then parent links tie the panel to the window and the model to the panel. The
 * completion sits in a shared slot that the handlers for a choice, a cancel and the panel's
 * destruction empty before calling it.
 */
#include <Quenda2/ui/FileAndFolderPicker.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/ui/FileAndFolderPickerModel.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <utility>

namespace quenda::ui {

void showFileAndFolderPicker(const FileImportRequest& request, FileImportPicker::Completion done)
{
    QQmlEngine* engine = request.presenter ? qmlEngine(request.presenter) : nullptr;
    QQuickWindow* window = presenterWindow(request.presenter);
    if (engine == nullptr || window == nullptr) {
        AppLog::general().error("picker: no window to show the open panel in");
        done(std::nullopt);
        return;
    }
    auto* model = new FileAndFolderPickerModel(request.allowedContentTypes, request.allowsMultipleSelection,
                                               request.startingFolder);
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Quenda/UI/FileAndFolderPicker.qml")));
    QObject* panel = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(window->contentItem())},
         {QStringLiteral("model"), QVariant::fromValue(model)}});
    if (panel == nullptr) {
        AppLog::general().error("picker: the open panel could not be made: ",
                                sk::log::pub(component.errorString().toStdString()));
        delete model;
        done(std::nullopt);
        return;
    }
    // The "parent" property above is the visual parent and owns nothing. These two calls make the
    // content item delete the panel and the panel delete the model, which until now had no owner.
    panel->setParent(window->contentItem());
    model->setParent(panel);

    // One answer per panel, whichever comes first: a choice, a cancel, or the panel going away
    // with its window.
    auto pending = std::make_shared<FileImportPicker::Completion>(std::move(done));
    const auto finish = [pending, panel = QPointer<QObject>(panel)](std::optional<QList<QUrl>> urls) {
        if (!*pending) {
            return;
        }
        // The slot is emptied first, so the destroyed handler set off later by deleteLater() finds
        // nothing left to call.
        auto answer = std::exchange(*pending, nullptr);
        if (panel) {
            panel->deleteLater();
        }
        answer(std::move(urls));
    };
    QObject::connect(model, &FileAndFolderPickerModel::chosen, panel, [finish](const QList<QUrl>& urls) { finish(urls); });
    QObject::connect(model, &FileAndFolderPickerModel::cancelled, panel, [finish] { finish(std::nullopt); });
    QObject::connect(panel, &QObject::destroyed, [pending] {
        if (*pending) {
            std::exchange(*pending, nullptr)(std::nullopt);
        }
    });
    QMetaObject::invokeMethod(panel, "open");
}

} // namespace quenda::ui
