/*
 * Turns values kept in sk::UserDefaults into the indexes, flags and lists that the settings page
 * binds to. Getters of stored values read the store afresh and setters write only to the store, so
 * no copy is held here that could go stale. The bindings learn of a change through changed, which
 * is forwarded from the store and from the device list. Row numbers of the output picker mean
 * positions in the list that outputs builds, so outputIndex and chooseOutput both go through it.
 */
#include <Quenda2/settingswindow/VisualizerSettingsPaneModel.h>

#include <Quenda2/recognition/AudioOutputDevices.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QVariantMap>

#include <array>
#include <cmath>

namespace quenda::settingswindow {

namespace {

// These strings name the saved values: after a rename, what was saved under the old name is no
// longer read.
constexpr const char* detailKey = "Quenda2.settings.waveformDetail";
constexpr const char* gridModeKey = "Quenda2.settings.defaultGridMode";
constexpr const char* spacingKey = "Quenda2.settings.defaultSecondsGrid";
constexpr const char* snapKey = "Quenda2.settings.snapEnabled";
constexpr const char* detectKey = "Quenda2.settings.autoDetectBPM";
constexpr const char* linkedKey = "Quenda2.settings.linkedBPM";
constexpr const char* outputKey = "Quenda2.settings.previewOutputDeviceUID";

// The page's spacing index is a position in this array, but the seconds are what is stored, so
// reordering the array moves no saved choice.
constexpr std::array<double, 9> spacings{0, 0.1, 0.25, 0.5, 1, 2, 5, 10, 30};

// outputIndex and chooseOutput read "uid" back out of this map; an empty uid stands for the system
// default.
QVariantMap entry(const QString& title, const QString& symbol, const QString& uid)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("symbol"), symbol}, {QStringLiteral("uid"), uid}};
}

} // namespace

// The store is held by reference and must outlive this object; devices may be null.
VisualizerSettingsPaneModel::VisualizerSettingsPaneModel(sk::UserDefaults& defaults, AudioOutputDevices* devices,
                                                         QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , devices_(devices)
{
    // The setters emit nothing themselves: the store's signal is what tells the page of a write.
    connect(&defaults, &sk::UserDefaults::changed, this, &VisualizerSettingsPaneModel::changed);
    if (devices != nullptr) {
        connect(devices, &AudioOutputDevices::devicesChanged, this, &VisualizerSettingsPaneModel::changed);
    }
}

int VisualizerSettingsPaneModel::detailIndex() const
{
    // An empty optional never equals a filled one, so an unset or unknown value reads as 0,
    // detailed.
    return defaults_.string(detailKey) == std::optional<std::string>("simplified") ? 1 : 0;
}

void VisualizerSettingsPaneModel::setDetailIndex(int index)
{
    defaults_.setString(detailKey, index == 1 ? "simplified" : "detailed");
}

int VisualizerSettingsPaneModel::gridModeIndex() const
{
    return defaults_.string(gridModeKey) == std::optional<std::string>("seconds") ? 1 : 0;
}

void VisualizerSettingsPaneModel::setGridModeIndex(int index)
{
    // Any index but 1, a negative one included, stores "bpm".
    defaults_.setString(gridModeKey, index == 1 ? "seconds" : "bpm");
}

QStringList VisualizerSettingsPaneModel::spacingTitles() const
{
    QStringList titles;
    for (double seconds : spacings) {
        // %g drops needless zeros: 0.25 gives "0.25 s" and 30 gives "30 s".
        titles << (seconds == 0 ? QStringLiteral("Off") : QString::asprintf("%g s", seconds));
    }
    return titles;
}

int VisualizerSettingsPaneModel::spacingIndex() const
{
    // With nothing stored, 0.25 selects index 2.
    const double stored = defaults_.real(spacingKey).value_or(0.25);
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        // The tolerance forgives rounding errors, and with entries at least 0.1 apart it cannot
        // match two.
        if (std::abs(spacings[i] - stored) < 1e-9) {
            return static_cast<int>(i);
        }
    }
    // A stored value such as 0.3 has no row; it is reported as -1 and left as it is.
    return -1;
}

void VisualizerSettingsPaneModel::setSpacingIndex(int index)
{
    // The -1 that spacingIndex can return is refused here, as is an index past the end.
    if (index >= 0 && index < static_cast<int>(spacings.size())) {
        defaults_.setReal(spacingKey, spacings[static_cast<std::size_t>(index)]);
    }
}

bool VisualizerSettingsPaneModel::flag(const char* key, bool fallback) const
{
    // The fallback counts only when nothing is stored; a stored false stays false.
    return defaults_.boolean(key).value_or(fallback);
}

void VisualizerSettingsPaneModel::setFlag(const char* key, bool on)
{
    defaults_.setBool(key, on);
}

bool VisualizerSettingsPaneModel::snapEnabled() const { return flag(snapKey, true); }
void VisualizerSettingsPaneModel::setSnapEnabled(bool on) { setFlag(snapKey, on); }
bool VisualizerSettingsPaneModel::autoDetectBPM() const { return flag(detectKey, true); }
void VisualizerSettingsPaneModel::setAutoDetectBPM(bool on) { setFlag(detectKey, on); }
bool VisualizerSettingsPaneModel::linkedBPM() const { return flag(linkedKey, true); }
void VisualizerSettingsPaneModel::setLinkedBPM(bool on) { setFlag(linkedKey, on); }

QVariantList VisualizerSettingsPaneModel::outputs() const
{
    const QString stored = QString::fromStdString(defaults_.string(outputKey).value_or(""));
    QVariantList list{entry(QStringLiteral("System Default"), QStringLiteral("speaker.wave.2"), QString())};
    // An empty choice is already covered by the first row.
    bool listed = stored.isEmpty();
    if (devices_ != nullptr) {
        for (const AudioOutputDevice& device : devices_->devices()) {
            const QString uid = QString::fromStdString(device.uid);
            listed = listed || uid == stored;
            list << entry(QString::fromStdString(device.name), QString::fromStdString(device.symbolName()), uid);
        }
    }
    // A chosen device that is gone stays chosen, named as such.
    if (!listed) {
        // The row carries the stored uid, so outputIndex still finds it. With two devices present
        // and a third chosen but gone, it is row 3.
        list << entry(QStringLiteral("Unavailable device"), QStringLiteral("speaker.slash"), stored);
    }
    return list;
}

int VisualizerSettingsPaneModel::outputIndex() const
{
    const QString stored = QString::fromStdString(defaults_.string(outputKey).value_or(""));
    const QVariantList list = outputs();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].toMap().value(QStringLiteral("uid")).toString() == stored) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void VisualizerSettingsPaneModel::chooseOutput(int index)
{
    const QVariantList list = outputs();
    if (index >= 0 && index < list.size()) {
        // Choosing row 0 stores an empty string, which reads the same as no value.
        defaults_.setString(outputKey, list[index].toMap().value(QStringLiteral("uid")).toString().toStdString());
    }
}

} // namespace quenda::settingswindow
