/*
 * Keeps a main-thread copy of the audio outputs a source reports and hands it to a view as rows.
 * The constructor fills the copy through refresh(), then subscribes; each later notification posts
 * another refresh() to the main thread. A refresh turns an output's id into a number, a transport
 * and, for nameless outputs, a display name, and replaces the list before it reads the default
 * output. Rows and their symbols are worked out from that copy each time they are asked for.
 */
#include <Quenda2/recognition/AudioOutputDevices.h>

#include <SystemKit/concurrency/MainThread.h>

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace quenda {

namespace {

// The number a device is known by in the list: the same uid gets the same number for the life of
// the process, whichever model reads it, so a row keeps its identity across refreshes.
std::uint32_t numberForUID(const std::string& uid)
{
    // One map serves every model in the process, so the lock covers both the size read and the
    // insertion.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::uint32_t> numbers;
    const std::lock_guard lock(mutex);
    // Entries are never erased, so size + 1 is a number not yet given out. With two uids known, a
    // third gets 3; asking for the first again finds its entry, and try_emplace drops the 3 and
    // returns 1.
    const auto next = static_cast<std::uint32_t>(numbers.size() + 1);
    return numbers.try_emplace(uid, next).first->second;
}

std::vector<std::string> idParts(const std::string& id)
{
    // Starting with one empty part keeps back() valid. A separator opens a new part only after a
    // non-empty one, so runs of separators collapse: "alsa_output.usb-X" gives "alsa", "output",
    // "usb", "x". A trailing separator leaves an empty last part, which matches no rule.
    std::vector<std::string> parts(1);
    for (const char c : id) {
        if (c == '.' || c == '_' || c == '-' || c == ':' || c == ' ') {
            if (!parts.back().empty()) {
                parts.emplace_back();
            }
        } else {
            // tolower is undefined for negative values, which a plain char can hold for non-ASCII
            // bytes; hence the cast to unsigned char.
            parts.back().push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return parts;
}

struct TransportRule {
    // Must be lower case, since idParts lowers the id, and not empty, since every part starts with
    // an empty word.
    std::string_view word;
    AudioDeviceTransport transport;
};

// In the order they are tried; see the header for why.
constexpr std::array<TransportRule, 10> transportRules = {{
    {"bluez", AudioDeviceTransport::bluetooth},
    {"raop", AudioDeviceTransport::airPlay},
    {"combine", AudioDeviceTransport::aggregate},
    {"null", AudioDeviceTransport::virtual_},
    {"virtual", AudioDeviceTransport::virtual_},
    {"loopback", AudioDeviceTransport::virtual_},
    {"usb", AudioDeviceTransport::usb},
    {"hdmi", AudioDeviceTransport::hdmi},
    {"pci", AudioDeviceTransport::builtIn},
    {"platform", AudioDeviceTransport::builtIn},
}};

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string symbolForTransport(AudioDeviceTransport transport)
{
    switch (transport) {
    case AudioDeviceTransport::builtIn:
        return "laptopcomputer";
    case AudioDeviceTransport::bluetooth:
        return "hifispeaker.fill";
    case AudioDeviceTransport::hdmi:
    case AudioDeviceTransport::displayPort:
        return "tv";
    case AudioDeviceTransport::airPlay:
        return "airplayaudio";
    case AudioDeviceTransport::usb:
    case AudioDeviceTransport::aggregate:
    case AudioDeviceTransport::virtual_:
    case AudioDeviceTransport::other:
        break;
    }
    return "speaker.wave.2.fill";
}

} // namespace

AudioDeviceTransport transportFromDeviceId(const std::string& id)
{
    const std::vector<std::string> parts = idParts(id);
    // The rules form the outer loop, so table order decides and not the position in the id: in
    // "alsa_output.pci-0.hdmi-stereo" the "pci" part comes first, yet the hdmi rule is tried
    // earlier and wins.
    for (const TransportRule& rule : transportRules) {
        if (std::any_of(parts.begin(), parts.end(),
                        [&rule](const std::string& part) { return part.starts_with(rule.word); })) {
            return rule.transport;
        }
    }
    return AudioDeviceTransport::other;
}

std::string AudioOutputDevice::symbolName() const
{
    // The literals below are lower case to match this. Longer names are tested before the shorter
    // ones they contain: "AirPods Pro" also contains "airpods", so moving the general test up
    // would hide the specific symbol.
    const std::string lowered = QString::fromStdString(name).toLower().toStdString();
    if (contains(lowered, "airpods max")) {
        return "airpodsmax";
    }
    if (contains(lowered, "airpods pro")) {
        return "airpodspro";
    }
    if (contains(lowered, "airpods gen 4")) {
        return "airpods.gen4";
    }
    if (contains(lowered, "airpods gen 3")) {
        return "airpods.gen3";
    }
    if (contains(lowered, "airpods")) {
        return "airpods";
    }
    if (contains(lowered, "headphone")) {
        return "headphones";
    }
    if (contains(lowered, "macbook")) {
        return "macbook";
    }
    if (contains(lowered, "imac")) {
        return "desktopcomputer";
    }
    if (contains(lowered, "mac mini gen 3") || contains(lowered, "mac mini gen 2")) {
        return contains(lowered, "gen 3") ? "macmini.gen3" : "macmini.gen2";
    }
    if (contains(lowered, "mac mini")) {
        return "macmini";
    }
    if (contains(lowered, "mac studio")) {
        return "macstudio";
    }
    if (contains(lowered, "mac pro gen 3")) {
        return "macpro.gen3";
    }
    if (contains(lowered, "mac pro gen 2")) {
        return "macpro.gen2";
    }
    if (contains(lowered, "mac pro gen 1")) {
        return "macpro.gen1";
    }
    return symbolForTransport(transport);
}

AudioOutputDevices::AudioOutputDevices(QObject* parent)
    : AudioOutputDevices(std::shared_ptr<sk::audio::OutputDeviceSource>(sk::audio::makeSystemOutputDeviceSource()),
                         parent)
{
}

AudioOutputDevices::AudioOutputDevices(std::shared_ptr<sk::audio::OutputDeviceSource> source, QObject* parent)
    : QObject(parent)
    , source_(std::move(source))
{
    // The first read is direct, so the list is already filled when the constructor returns. It
    // also ties construction to the main thread.
    refresh();
    // Every change gets a refresh of its own, later on the main thread's event loop; one that
    // arrives after the model is gone finds nothing to refresh.
    QPointer<AudioOutputDevices> self(this);
    subscription_ = source_->subscribe([self] {
        // The pointer is tested inside the posted task because the model can be destroyed between
        // the notification and the task's turn.
        sk::postToMain([self] {
            if (self) {
                self->refresh();
            }
        });
    });
    isLoaded_ = true;
    emit isLoadedChanged();
}

AudioOutputDevices::~AudioOutputDevices()
{
    // Dropped first, while source_ and the other members still exist.
    subscription_.reset();
}

void AudioOutputDevices::refresh()
{
    sk::requireMainThread("quenda::AudioOutputDevices::refresh");
    // Built aside, so an exception while reading the outputs leaves the previous list in place.
    std::vector<AudioOutputDevice> devices;
    for (const sk::audio::OutputDeviceInfo& output : source_->outputs()) {
        // An empty id could not serve as identity, which both the number and operator== rest on.
        if (output.channelCount < 1 || output.id.empty()) {
            continue;
        }
        devices.push_back({numberForUID(output.id), output.id, output.name.empty() ? output.id : output.name,
                           transportFromDeviceId(output.id)});
    }
    // Slots run by this signal still see the previous default, which is read only afterwards. Both
    // signals go out on every refresh, changed or not.
    devices_ = std::move(devices);
    emit devicesChanged();

    std::optional<std::string> defaultId = source_->defaultOutputId();
    if (defaultId && defaultId->empty()) {
        defaultId.reset();
    }
    // Not checked against devices_, so the default may name an output that the filter above left
    // out.
    systemDefaultUID_ = std::move(defaultId);
    emit systemDefaultUIDChanged();
}

QVariantList AudioOutputDevices::deviceRows() const
{
    QVariantList rows;
    for (const AudioOutputDevice& device : devices_) {
        rows.append(QVariantMap{{QStringLiteral("id"), device.id},
                                {QStringLiteral("uid"), QString::fromStdString(device.uid)},
                                {QStringLiteral("name"), QString::fromStdString(device.name)},
                                {QStringLiteral("symbolName"), QString::fromStdString(device.symbolName())}});
    }
    return rows;
}

QString AudioOutputDevices::systemDefaultUIDText() const
{
    // refresh() never stores an empty id, so empty text here means there is no default.
    return systemDefaultUID_ ? QString::fromStdString(*systemDefaultUID_) : QString();
}

} // namespace quenda
