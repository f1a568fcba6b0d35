#include <SystemKit/audio/QtAudioOutput.h>

#include <SystemKit/audio/internal/OutputRouting.h>
#include <SystemKit/audio/internal/RenderDevice.h>
#include <SystemKit/text/Text.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace sk::audio {

namespace {

std::string describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return "no error";
    case QAudio::OpenError:
        return "the device could not be opened";
    case QAudio::IOError:
        return "the device could not be written to";
    case QAudio::UnderrunError:
        return "the device ran out of samples";
    case QAudio::FatalError:
        return "the device failed";
    }
    return "unknown error";
}

// The device the routing chose, as Qt knows it. One Qt does not list (yet) plays on the default.
QAudioDevice findDevice(const std::string& id)
{
    for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
        if (!id.empty() && device.id().toStdString() == id) {
            return device;
        }
    }
    return QMediaDevices::defaultAudioOutput();
}

class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput(std::shared_ptr<OutputDeviceSource> devices, QObject* parent)
        : AudioOutput(parent)
        , routing_(std::move(devices))
        , host_(std::make_unique<QObject>())
    {
        subscription_ = routing_.devices().subscribe([this] {
            if (routing_.hasDrifted()) {
                postConfigurationChange();
            }
        });
        thread_.setObjectName(QStringLiteral("AudioOutput"));
        host_->moveToThread(&thread_);
        thread_.start(QThread::TimeCriticalPriority);
    }

    ~QtAudioOutput() override
    {
        subscription_.reset();
        stop();
        thread_.quit();
        thread_.wait();
        host_.reset(); // its thread has finished: it may go from here
    }

    void setRenderFunction(RenderFunction render) override { render_ = std::move(render); }

    void route(const std::string& deviceId) override { routing_.route(deviceId); }
    std::string routedDeviceId() const override { return routing_.routedDeviceId(); }
    double deviceSampleRate() const override { return routing_.routedSampleRate(); }

    std::optional<std::string> start(const std::string& deviceId, double sampleRate, int channels) override
    {
        stop();
        route(deviceId);
        if (!(sampleRate >= 1) || sampleRate > std::numeric_limits<int>::max()) {
            return "the audio output cannot run at " + text::formatFixed(sampleRate) + " Hz";
        }
        if (channels < 1) {
            return "the audio output cannot play " + text::formatInteger(std::int64_t{channels}) + " channels";
        }
        const QAudioDevice device = findDevice(routing_.routedDeviceId());
        if (device.isNull()) {
            return std::string("no audio output device is available");
        }
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(std::lround(sampleRate)));
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format)) {
            return "the audio output “" + device.description().toStdString() + "” does not take "
                   + text::formatInteger(std::int64_t{format.sampleRate()}) + " Hz in "
                   + text::formatInteger(std::int64_t{channels}) + " channels of 32-bit floats";
        }
        std::optional<std::string> failure;
        onThread([&] { failure = startSink(device, format, channels); });
        return failure;
    }

    void stop() override
    {
        onThread([this] { stopSink(); });
    }

    bool isRunning() const override { return running_.load(); }

private:
    // Runs `work` on the output's thread and returns when it is done.
    template <class Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(host_.get(), work, Qt::BlockingQueuedConnection);
    }

    // Output thread.
    std::optional<std::string> startSink(const QAudioDevice& device, const QAudioFormat& format, int channels)
    {
        device_ = std::make_unique<internal::RenderDevice>(render_, channels);
        device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        sink_ = std::make_unique<QAudioSink>(device, format);
        QAudioSink* sink = sink_.get();
        QObject::connect(sink, &QAudioSink::stateChanged, host_.get(), [this, sink](QAudio::State state) {
            // A sink that stops by itself lost its device or its server.
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError && running_.exchange(false)) {
                postConfigurationChange();
            }
        });
        sink->start(device_.get());
        if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
            const std::string reason = describe(sink->error());
            stopSink();
            return "the audio output could not start: " + reason;
        }
        running_ = true;
        return std::nullopt;
    }

    // Output thread: after it no render pass runs, whoever calls the device; only then does the
    // output read as stopped, so that a thread that sees it stopped sees no pass in flight.
    void stopSink()
    {
        if (sink_) {
            QObject::disconnect(sink_.get(), nullptr, host_.get(), nullptr);
            sink_->stop();
            sink_.reset();
        }
        if (device_) {
            device_->shutOff();
            device_.reset();
        }
        running_ = false;
    }

    void postConfigurationChange()
    {
        QMetaObject::invokeMethod(
            this, [this] { emit configurationChanged(); }, Qt::QueuedConnection);
    }

    internal::OutputRouting routing_;
    std::unique_ptr<QObject> subscription_;
    RenderFunction render_;
    QThread thread_;
    // Lives on thread_; the sink and its device are made, used and ended there only.
    std::unique_ptr<QObject> host_;
    std::unique_ptr<internal::RenderDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
    std::atomic<bool> running_{false};
};

} // namespace

std::unique_ptr<AudioOutput> makeQtAudioOutput(std::shared_ptr<OutputDeviceSource> devices, QObject* parent)
{
    if (!devices) {
        devices = makeSystemOutputDeviceSource();
    }
    return std::make_unique<QtAudioOutput>(std::move(devices), parent);
}

} // namespace sk::audio
