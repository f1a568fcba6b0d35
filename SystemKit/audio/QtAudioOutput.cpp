#include <SystemKit/audio/QtAudioOutput.h>

#include <SystemKit/audio/internal/OutputRouting.h>
#include <SystemKit/audio/internal/RenderDevice.h>
#include <SystemKit/text/Text.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace sk::audio {

namespace {

// What the sink is asked to hold ahead of the device; the sound server may grant less. Enough to
// ride out a late top-up, short enough that a transport change is heard soon.
constexpr std::chrono::milliseconds bufferTarget{50};
// How often the output's thread tops the sink up. Qt's own pull mode reads whole 20 ms periods
// only, once one fits: the render then runs in bursts, its fades last a period, and with some
// buffer sizes the sink starves for good. Writing whatever the sink takes, often, keeps render
// passes small and even.
constexpr std::chrono::milliseconds feedPeriod{2};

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

// Sinks stopped but not yet deleted. Qt's PulseAudio sink asks the server to drain a stream each
// time it runs dry and leaves that request standing when it stops: the answer can still arrive,
// on the sound server's thread, and call back the stopped sink. Every sink of the process talks
// to the server over Qt's one connection, which answers in order, so once a stream opened after a
// sink stopped is ready, nothing is left on its way to that sink and it may go. The sinks stopped
// last stay until the process ends, as that connection does.
class RetiredSinks {
public:
    static RetiredSinks& instance()
    {
        static auto* const sinks = new RetiredSinks; // never destroyed, see above
        return *sinks;
    }

    // A sink that has stopped, moved off its thread so that whichever output opens next may delete it.
    void retire(std::unique_ptr<QAudioSink> sink)
    {
        sink->moveToThread(nullptr);
        const std::lock_guard lock(mutex_);
        sinks_.push_back(std::move(sink));
        ++retired_;
    }

    // How many sinks have been retired so far; taken before a sink opens.
    std::uint64_t retiredSoFar() const
    {
        const std::lock_guard lock(mutex_);
        return retired_;
    }

    // A sink opened that began to when `count` sinks had been retired: those go.
    void releaseRetiredBefore(std::uint64_t count)
    {
        std::vector<std::unique_ptr<QAudioSink>> leaving;
        {
            const std::lock_guard lock(mutex_);
            const std::uint64_t kept = retired_ - sinks_.size();
            for (std::uint64_t n = kept; n < count && !sinks_.empty(); ++n) {
                leaving.push_back(std::move(sinks_.front()));
                sinks_.pop_front();
            }
        }
        // Deleted outside the lock: a sink's destructor runs the thread's pending events.
        leaving.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::unique_ptr<QAudioSink>> sinks_; // oldest first
    std::uint64_t retired_ = 0;
};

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
    double latency() const override { return latency_.load(); }

private:
    // Runs `work` on the output's thread and returns when it is done.
    template <class Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(host_.get(), work, Qt::BlockingQueuedConnection);
    }

    // Output thread. The sink runs in push mode: a timer of this thread renders what it takes.
    std::optional<std::string> startSink(const QAudioDevice& device, const QAudioFormat& format, int channels)
    {
        device_ = std::make_unique<internal::RenderDevice>(render_, channels);
        device_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        bytesPerFrame_ = device_->bytesPerFrame();
        sampleRate_ = format.sampleRate();
        chunk_.assign(static_cast<std::size_t>(AudioOutput::maxRenderFrames * bytesPerFrame_), 0);
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(static_cast<qsizetype>(
            format.bytesForDuration(std::chrono::duration_cast<std::chrono::microseconds>(bufferTarget).count())));
        QAudioSink* sink = sink_.get();
        QObject::connect(sink, &QAudioSink::stateChanged, host_.get(), [this, sink](QAudio::State state) {
            // A sink that stops by itself lost its device or its server.
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError && running_.exchange(false)) {
                latency_ = 0;
                postConfigurationChange();
            }
        });
        const std::uint64_t retiredBefore = RetiredSinks::instance().retiredSoFar();
        stream_ = sink->start();
        if (stream_ != nullptr) {
            // Its stream is ready: the server has answered everything sent before it.
            RetiredSinks::instance().releaseRetiredBefore(retiredBefore);
        }
        if (stream_ == nullptr || sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
            const std::string reason = describe(sink->error());
            stopSink();
            return "the audio output could not start: " + reason;
        }
        written_ = 0;
        feeder_ = std::make_unique<QTimer>();
        feeder_->setTimerType(Qt::PreciseTimer);
        QObject::connect(feeder_.get(), &QTimer::timeout, host_.get(), [this] { feed(); });
        feeder_->start(feedPeriod);
        running_ = true;
        feed();
        return std::nullopt;
    }

    // Output thread: renders as much as the sink has room for, in passes of at most
    // maxRenderFrames, and notes how far the device plays behind.
    void feed()
    {
        if (!running_.load(std::memory_order_relaxed)) {
            return;
        }
        for (qint64 room = sink_->bytesFree() / bytesPerFrame_ * bytesPerFrame_; room > 0;) {
            const qint64 bytes = std::min<qint64>(room, static_cast<qint64>(chunk_.size()));
            const qint64 rendered = device_->read(chunk_.data(), bytes);
            if (rendered <= 0) {
                break;
            }
            // Asked once the pass is done: a late pass is what lets the sink run dry.
            const bool dry = hasRunDry();
            const qint64 taken = stream_->write(chunk_.data(), rendered);
            written_ += std::max<qint64>(taken, 0) / bytesPerFrame_;
            if (dry && taken > 0) {
                playAtOnce();
            }
            room -= rendered;
            if (taken < rendered) {
                break;
            }
        }
        // The sink counts what the device has played, its own latency and the time since the
        // server last said taken into account.
        latency_ = std::max(0.0, static_cast<double>(written_) - playedFrames()) / sampleRate_;
    }

    double playedFrames() const { return static_cast<double>(sink_->processedUSecs()) * 1e-6 * sampleRate_; }

    // Output thread: whether the sink has played all it was given since it started: the server
    // has said so (the sink is idle until the next write), or by the sink's clock the frames
    // written are all played (to within the clock's microsecond).
    bool hasRunDry() const
    {
        return written_ > 0
               && (sink_->state() == QAudio::IdleState || playedFrames() + 1 >= static_cast<double>(written_));
    }

    // Output thread. A sink that ran dry plays again only once it holds its prebuffer (the sound
    // server's, which Qt's sink leaves at its default: most of the buffer), so frames written
    // after a dry spell would wait for more, which a render that stalls again does not send.
    // Resumed, the sink plays what it holds at once (Qt's PulseAudio sink triggers its stream);
    // it resumes only from a suspension. A sink that runs dry again holds its place again, so no
    // frame is lost.
    void playAtOnce()
    {
        sink_->suspend();
        sink_->resume();
    }

    // Output thread: after it no render pass runs, whoever calls the device; only then does the
    // output read as stopped, so that a thread that sees it stopped sees no pass in flight. The
    // sink stops here and is deleted later (RetiredSinks).
    void stopSink()
    {
        running_ = false;
        feeder_.reset();
        if (sink_) {
            QObject::disconnect(sink_.get(), nullptr, host_.get(), nullptr);
            sink_->stop();
            RetiredSinks::instance().retire(std::move(sink_));
            stream_ = nullptr;
        }
        if (device_) {
            device_->shutOff();
            device_.reset();
        }
        latency_ = 0;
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
    // Lives on thread_; the sink, its stream, the render device and the timer that feeds the
    // stream are made, used and ended there only.
    std::unique_ptr<QObject> host_;
    std::unique_ptr<internal::RenderDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* stream_ = nullptr; // the sink's
    std::unique_ptr<QTimer> feeder_;
    std::vector<char> chunk_;
    qint64 bytesPerFrame_ = 0;
    double sampleRate_ = 0;
    qint64 written_ = 0; // frames, since the start
    std::atomic<bool> running_{false};
    std::atomic<double> latency_{0};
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
