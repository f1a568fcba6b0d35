#include <SystemKit/audio/OutputDevices.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include <map>
#include <utility>

namespace sk::audio {

namespace {

class SystemOutputDeviceSource final : public OutputDeviceSource {
public:
    std::vector<OutputDeviceInfo> outputs() const override
    {
        std::vector<OutputDeviceInfo> result;
        for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
            result.push_back({device.id().toStdString(), device.description().toStdString(),
                              device.maximumChannelCount(),
                              static_cast<double>(device.preferredFormat().sampleRate())});
        }
        return result;
    }

    std::optional<std::string> defaultOutputId() const override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || device.id().isEmpty()) {
            return std::nullopt;
        }
        return device.id().toStdString();
    }

    std::unique_ptr<QObject> subscribe(std::function<void()> changed) override
    {
        // The media devices object reports changes of the list and of the default alike. It is a
        // child of the subscription, so it and the connection end with it. The subscription lives
        // on the main thread, so a signal raised on the sound server's thread arrives queued there.
        auto subscription = std::make_unique<QObject>();
        auto* devices = new QMediaDevices(subscription.get());
        QObject::connect(devices, &QMediaDevices::audioOutputsChanged, subscription.get(),
                         [changed = std::move(changed)] { changed(); });
        return subscription;
    }
};

} // namespace

std::unique_ptr<OutputDeviceSource> makeSystemOutputDeviceSource()
{
    return std::make_unique<SystemOutputDeviceSource>();
}

struct FakeOutputDeviceSource::Subscribers {
    std::map<int, std::function<void()>> callbacks;
    int nextKey = 0;
};

std::shared_ptr<FakeOutputDeviceSource::Subscribers> FakeOutputDeviceSource::makeSubscribers()
{
    return std::make_shared<Subscribers>();
}

std::unique_ptr<QObject> FakeOutputDeviceSource::subscribe(std::function<void()> changed)
{
    const int key = subscribers_->nextKey++;
    subscribers_->callbacks.emplace(key, std::move(changed));
    auto subscription = std::make_unique<QObject>();
    // The subscription may outlive the source; the list of subscribers lives as long as either.
    QObject::connect(subscription.get(), &QObject::destroyed, [weak = std::weak_ptr<Subscribers>(subscribers_), key] {
        if (const auto subscribers = weak.lock()) {
            subscribers->callbacks.erase(key);
        }
    });
    return subscription;
}

void FakeOutputDeviceSource::changed()
{
    // A subscriber may end its own or another subscription while being told: each is looked up
    // again before its call.
    std::vector<int> keys;
    for (const auto& [key, callback] : subscribers_->callbacks) {
        keys.push_back(key);
    }
    const auto subscribers = subscribers_;
    for (const int key : keys) {
        const auto found = subscribers->callbacks.find(key);
        if (found != subscribers->callbacks.end()) {
            const std::function<void()> callback = found->second;
            callback();
        }
    }
}

int FakeOutputDeviceSource::subscriberCount() const
{
    return static_cast<int>(subscribers_->callbacks.size());
}

} // namespace sk::audio
