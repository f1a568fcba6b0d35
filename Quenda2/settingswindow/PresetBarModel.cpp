/*
 * Saves the current settings to a preset file, loads one into the settings store, and reports how
 * it went. save() and load() put their outcome into one message and failure flag through show(),
 * whose changed signal makes the view read the properties again. The file that was picked also
 * sets the folder where the next panel opens. The standing texts follow the save status, if one
 * was given.
 */
#include <Quenda2/settingswindow/PresetBarModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/SettingsText.h>
#include <Quenda2/settingswindow/RememberedPanelFolder.h>
#include <Quenda2/ui/SettingsSaveStatus.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quenda::settingswindow {

using sk::log::pub;

PresetBarModel::PresetBarModel(SettingsStore& store, const ui::SettingsSaveStatus* saveStatus,
                               sk::UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , store_(store)
    , saveStatus_(saveStatus)
    , defaults_(defaults)
{
    if (saveStatus_ != nullptr) {
        // The properties share one notify signal, so a change in the save status refreshes caption
        // and menuHelp without a handler of its own.
        connect(saveStatus_, &ui::SettingsSaveStatus::changed, this, &PresetBarModel::changed);
    }
}

QString PresetBarModel::caption() const
{
    static const QString preset = QStringLiteral(" An vPreset is a copy you can carry to another project or computer.");
    if (saveStatus_ != nullptr && saveStatus_->isFailing()) {
        return QStringLiteral("<b>Your settings aren’t saved right now.</b>") + preset;
    }
    return QStringLiteral("<b>Your settings save themselves.</b>") + preset;
}

QString PresetBarModel::menuHelp() const
{
    if (saveStatus_ != nullptr && saveStatus_->isFailing()) {
        return QStringLiteral("Move these settings to or from a vPreset file.");
    }
    return QStringLiteral("Move these settings to or from a vPreset file — your settings are already saved.");
}

QUrl PresetBarModel::panelFolder() const
{
    return rememberedPanelFolder(ui::FilePickerLocation::importPreset, defaults_);
}

void PresetBarModel::rememberFolderOf(const QString& path)
{
    // The signal is sent only when a folder was stored, so that panelFolder is read again.
    if (rememberPanelPick(QUrl::fromLocalFile(path), ui::FilePickerLocation::importPreset, defaults_)) {
        emit changed();
    }
}

void PresetBarModel::show(QString text, bool failure)
{
    message_ = std::move(text);
    failure_ = failure;
    emit changed();
}

void PresetBarModel::panelFailed(const QString& description)
{
    AppLog::general().error("vPreset: file panel failed — ", pub(description.toStdString()));
    show(QStringLiteral("Couldn’t open the preset: ") + description, true);
}

void PresetBarModel::save(const QUrl& file)
{
    sk::Data bytes;
    try {
        // The data is made before the target is touched, so a failure here leaves an existing file
        // as it was.
        bytes = store_.presetData();
    } catch (const std::exception& error) {
        show(QStringLiteral("Couldn’t prepare the preset: ") + QString::fromStdString(error.what()), true);
        return;
    }
    // Clears the message of an earlier attempt; a successful save then leaves it empty.
    show({}, false);
    const QString path = chosenLocalPath(file);
    if (path.isEmpty()) {
        show(QStringLiteral("Couldn’t save the preset: “") + file.toDisplayString() +
                 QStringLiteral("” is not a file on this computer."),
             true);
        return;
    }
    QSaveFile out(path);
    const auto size = static_cast<qint64>(bytes.size());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open,
    // a short write or a failed commit keeps the old file.
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char*>(bytes.data()), size) != size ||
        !out.commit()) {
        // Qt's own text says what went wrong, not where: the folder is named with it.
        show(QStringLiteral("Couldn’t save the preset: ") + out.errorString() + QStringLiteral(" (") +
                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QStringLiteral(")."),
             true);
        return;
    }
    rememberFolderOf(path);
    analytics::postAnalyticsSignal(analytics::AnalyticsSignal::presetSaved(analytics::PresetType::importPreset));
}

void PresetBarModel::load(const QUrl& file)
{
    const QFileInfo info(chosenLocalPath(file));
    // Done before the checks below, so the folder is remembered even if the file is then refused.
    // An empty path stores nothing.
    rememberFolderOf(info.filePath());
    // suffix() is the part after the last dot and case is ignored, so "Session.PTXT" is caught
    // too.
    if (info.suffix().compare(QLatin1String("ptxt"), Qt::CaseInsensitive) == 0) {
        show(QStringLiteral("That’s a Pro Tools template, not a vPreset — load it from the “Pro Tools session "
                            "template” row in Import & Organize."),
             true);
        return;
    }
    const std::string fileName = info.fileName().toStdString();
    std::string failure;
    try {
        QFile in(info.filePath());
        if (!info.isFile() || !in.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(in.errorString().toStdString());
        }
        if (static_cast<std::uintmax_t>(in.size()) > maximumPresetBytes) {
            throw std::runtime_error("The file is larger than any preset (over 8 MiB).");
        }
        // Reads at most one byte past the limit, 8388609 bytes, so a file that grew after the size
        // check is still caught without being read whole. One of exactly 8388608 bytes passes both
        // checks.
        const QByteArray data = in.read(static_cast<qint64>(maximumPresetBytes) + 1);
        if (static_cast<std::uintmax_t>(data.size()) > maximumPresetBytes) {
            throw std::runtime_error("The file is larger than any preset (over 8 MiB).");
        }
        // The span borrows the bytes of data, so data has to stay alive and unchanged during the
        // call.
        const auto applied = store_.applyPreset(
            std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
        const std::string summary = SettingsStore::presetSummary(applied);
        AppLog::general().notice("vPreset: applied '", pub(fileName), "' — ", pub(summary), " categories");
        show(QStringLiteral("Loaded “") + info.completeBaseName() + QStringLiteral("” — ") +
                 QString::fromStdString(summary) + QStringLiteral(" categories."),
             false);
        return;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Reached through the catch alone, since success returns inside the try.
    AppLog::general().error("vPreset: '", pub(fileName), "' failed: ", pub(failure));
    show(QStringLiteral("Couldn’t load the preset: ") + QString::fromStdString(failure), true);
}

} // namespace quenda::settingswindow
