/*
 * Makes a fresh SavePanelModel over the fixed tree for the chosen scene and puts it in place of
 * the last one. The constructor and each real change of scene go through build(), which drives the
 * model by its public calls as a user would and then announces it with modelChanged().
 */
#include <Quenda2/settingswindow/SavePanelPreview.h>

#include <Quenda2/settingswindow/GeneralSettingsPaneModel.h>
#include <Quenda2/ui/FileAndFolderPickerPreview.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

namespace quenda::settingswindow {

SavePanelPreview::SavePanelPreview(QObject* parent) : QObject(parent)
{
    build();
}

void SavePanelPreview::setScene(Scene scene)
{
    if (scene_ == scene) {
        return;
    }
    scene_ = scene;
    build();
}

QString SavePanelPreview::acceptText() const
{
    return scene_ == LogsExport ? QStringLiteral("Export") : QStringLiteral("Save");
}

void SavePanelPreview::build()
{
    auto* made = new SavePanelModel(ui::FileAndFolderPickerPreview::fixedTree(), this);
    const QString music = QStringLiteral("/home/you/Music");
    switch (scene_) {
    case FolderWithPresets:
    case ReplaceQuestion:
        made->setFileExtension(QStringLiteral("vbus"));
        made->begin(QUrl::fromLocalFile(music), QStringLiteral("Quenda Preset.vbus"));
        break;
    case UnreadableFolder:
        made->setFileExtension(QStringLiteral("vbus"));
        made->begin(QUrl::fromLocalFile(music + QStringLiteral("/Locked")), QStringLiteral("Quenda Preset.vbus"));
        break;
    case LogsExport: {
        // A fixed day, so the proposed name reads the same in every screenshot.
        const QDateTime day(QDate(2026, 12, 31), QTime(12, 0), QTimeZone::utc());
        made->setFileExtension(QStringLiteral("zip"));
        made->begin(QUrl::fromLocalFile(QStringLiteral("/home/you/Downloads")),
                    GeneralSettingsPaneModel::logsArchiveName(day.toSecsSinceEpoch()));
        break;
    }
    }
    if (scene_ == ReplaceQuestion) {
        // With the extension vbus, "Band" means Band.vbus. The scene counts on the tree holding
        // that file, so that save() stops at the question.
        made->setFileName(QStringLiteral("Band"));
        made->save();
    }
    // QML may still be bound to the old model until modelChanged() below, so it is deleted from
    // the event loop, not here.
    if (model_) {
        model_->deleteLater();
    }
    model_ = made;
    emit modelChanged();
}

} // namespace quenda::settingswindow
