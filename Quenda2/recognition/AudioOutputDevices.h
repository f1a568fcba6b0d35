#pragma once

// The model behind the settings' output-device picker: the machine's audio outputs and the
// system's default one, kept up to date while the model lives.

#include <SystemKit/audio/OutputDevices.h>

#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

enum class AudioDeviceTransport { builtIn, usb, bluetooth, hdmi, displayPort, airPlay, aggregate, virtual_, other };

// The transport read from an output's id as PulseAudio and PipeWire name their sinks
// ("bluez_output.…", "alsa_output.usb-…", "alsa_output.pci-….hdmi-stereo"). The id is cut into
// parts at ".", "_", "-", ":" and spaces; a word matches a part that begins with it, case ignored.
// The first of these rules that matches decides, so a module's own sinks go before the bus of a
// sound card, and an HDMI output before the PCI card it sits on: "bluez" → bluetooth, "raop" →
// airPlay, "combine" → aggregate, "null", "virtual" or "loopback" → virtual, "usb" → usb,
// "hdmi" → hdmi, "pci" or "platform" → builtIn; else other.
AudioDeviceTransport transportFromDeviceId(const std::string& id);

struct AudioOutputDevice {
    std::uint32_t id = 0; // stable per uid within the process
    std::string uid;
    std::string name; // the uid when the device has no name
    AudioDeviceTransport transport = AudioDeviceTransport::other;

    // The symbol image of the device's row, by name first and transport second.
    std::string symbolName() const;

    // Devices are the same device when their uids are equal.
    bool operator==(const AudioOutputDevice& other) const { return uid == other.uid; }
};

// Main thread. Reads the list once when made, then again on every change the source reports.
class AudioOutputDevices : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList devices READ deviceRows NOTIFY devicesChanged)
    Q_PROPERTY(QString systemDefaultUID READ systemDefaultUIDText NOTIFY systemDefaultUIDChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)

public:
    // The system's outputs.
    explicit AudioOutputDevices(QObject* parent = nullptr);
    // Another source (tests); the model keeps it.
    explicit AudioOutputDevices(std::shared_ptr<sk::audio::OutputDeviceSource> source, QObject* parent = nullptr);
    ~AudioOutputDevices() override;

    const std::vector<AudioOutputDevice>& devices() const { return devices_; }
    const std::optional<std::string>& systemDefaultUID() const { return systemDefaultUID_; }
    bool isLoaded() const { return isLoaded_; }

    // Reads the devices and the default again and publishes both, in that order.
    void refresh();

    // For the picker: one map per device (id, uid, name, symbolName).
    QVariantList deviceRows() const;
    QString systemDefaultUIDText() const;

signals:
    void devicesChanged();
    void systemDefaultUIDChanged();
    void isLoadedChanged();

private:
    std::shared_ptr<sk::audio::OutputDeviceSource> source_;
    std::vector<AudioOutputDevice> devices_;
    std::optional<std::string> systemDefaultUID_;
    std::unique_ptr<QObject> subscription_;
    bool isLoaded_ = false;
};

} // namespace quenda
