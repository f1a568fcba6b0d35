#pragma once

// What the drop zone's load benchmarks share: the two folders of three-second takes (50 and 2,000,
// each written once), the editor as the window makes it, the services a load reads besides the
// editor, the figures of one load and the probe that watches the main thread while it runs.

#include "BenchSupport.h"
#include "TakeFolder.h"
#include "TestModels.h"

#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench::dropload {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int fewTakes = 50;
constexpr int manyTakes = 2000;

inline const TakeFolder& takes(int count)
{
    static const TakeFolder few(fewTakes, 3, 2);
    static const TakeFolder many(manyTakes, 3, 4);
    return count == fewTakes ? few : many;
}

// Plays nothing: the load is measured, not the audio device.
class SilentPlayer final : public ve::MultiTrackPlaying {
public:
    bool isPlaying() const override { return false; }
    double currentTime() const override { return 0; }
    void setTracks(const std::vector<ve::Track>&) override {}
    void setGains(const ve::TrackGains&) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(double) override {}
    void setOutputDevice(const std::optional<std::string>&) override {}
};

// The drop's settle wait passes at once: it is the same for any number of takes and would only
// pad the small load.
class NoWait final : public sk::Sleeper {
public:
    QCoro::Task<sk::SleepResult> sleep(std::chrono::nanoseconds, std::stop_token stop) override
    {
        co_return stop.stop_requested() ? sk::SleepResult::cancelled : sk::SleepResult::elapsed;
    }
    QCoro::Task<sk::SleepResult> sleepUntil(sk::MonotonicInstant, std::stop_token stop) override
    {
        co_return stop.stop_requested() ? sk::SleepResult::cancelled : sk::SleepResult::elapsed;
    }
    void pause(std::chrono::nanoseconds) override {}
};

inline std::unique_ptr<ve::MultiTrackEngine> newEditor()
{
    // As the window's editor: 65536-frame chunks with RMS, base bins of 256, three decodes at a time.
    return std::make_unique<ve::MultiTrackEngine>(std::make_shared<ve::ExtAudioFileLoader>(65536, true),
                                                  std::make_shared<SilentPlayer>(), 256, 3);
}

// Everything a load reads besides the editor, made once.
struct World {
    explicit World(const fs::path& model)
        : engine(std::make_shared<quenda::RecognitionEngine>(model))
        , recognition(std::make_shared<quenda::CoreMLAudioAnalysis>(quenda::AudioMetadataReader::make(), 0.6,
                                                                    quenda::CoreMLAudioAnalysis::defaultLabels(),
                                                                    engine),
                      naming, [] { return true; })
    {
    }
    QTemporaryDir support;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    quenda::SettingsManager settings{
        *defaults, quenda::SettingsManager::Environment{fs::path(support.path().toStdString()),
                                                        [] { return std::optional<quenda::ProToolsTemplateContent>{}; }}};
    std::shared_ptr<quenda::TrackNamingService> naming = std::make_shared<quenda::TrackNamingService>();
    std::shared_ptr<quenda::RecognitionEngine> engine;
    quenda::RecognitionManager recognition;
    NoWait noWait;
};

inline QCoro::Task<void> loadModel(std::shared_ptr<quenda::RecognitionEngine> engine)
{
    auto loading = engine->loadModel();
    co_await std::move(loading);
}

// What one load measured.
struct LoadFigures {
    double ms = 0;
    double longestStallMs = 0;
    // The editor's tracks when the longest stall began, and those it landed.
    std::size_t tracksBeforeLongestStall = 0;
    std::size_t tracksLandedInLongestStall = 0;
    std::size_t tracks = 0;
    int progressSteps = 0;
    double longestProgressGapMs = 0;
};

// Watches the main thread while a load runs: each turn of a short timer notes how long it was
// since the last, and whether what the page shows of the load moved on.
class MainThreadProbe {
public:
    MainThreadProbe(const quenda::RecognitionManager& recognition, const ve::MultiTrackEngine& editor)
        : recognition_(recognition)
        , editor_(editor)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
    }
    void start()
    {
        last_ = Clock::now();
        lastProgress_ = last_;
        tracksAtLastBeat_ = editor_.tracks().size();
        timer_.start();
    }
    void stop(LoadFigures& figures)
    {
        beat();
        timer_.stop();
        figures.longestStallMs = longestGapMs_;
        figures.tracksBeforeLongestStall = tracksBeforeLongest_;
        figures.tracksLandedInLongestStall = tracksLandedInLongest_;
        figures.progressSteps = steps_;
        figures.longestProgressGapMs = longestProgressGapMs_;
    }

private:
    std::int64_t shown() const
    {
        return recognition_.batchCompleted() + static_cast<std::int64_t>(editor_.tracks().size());
    }
    void beat()
    {
        const Clock::time_point now = Clock::now();
        const double gapMs = std::chrono::duration<double, std::milli>(now - last_).count();
        const std::size_t tracks = editor_.tracks().size();
        if (gapMs > longestGapMs_) {
            longestGapMs_ = gapMs;
            tracksBeforeLongest_ = tracksAtLastBeat_;
            tracksLandedInLongest_ = tracks >= tracksAtLastBeat_ ? tracks - tracksAtLastBeat_ : 0;
        }
        last_ = now;
        tracksAtLastBeat_ = tracks;
        const std::int64_t value = shown();
        if (value != shownValue_) {
            shownValue_ = value;
            if (steps_ > 0) {
                longestProgressGapMs_ =
                    std::max(longestProgressGapMs_, std::chrono::duration<double, std::milli>(now - lastProgress_).count());
            }
            ++steps_;
            lastProgress_ = now;
        }
    }

    const quenda::RecognitionManager& recognition_;
    const ve::MultiTrackEngine& editor_;
    QTimer timer_;
    Clock::time_point last_;
    Clock::time_point lastProgress_;
    double longestGapMs_ = 0;
    std::size_t tracksAtLastBeat_ = 0;
    std::size_t tracksBeforeLongest_ = 0;
    std::size_t tracksLandedInLongest_ = 0;
    double longestProgressGapMs_ = 0;
    std::int64_t shownValue_ = 0;
    int steps_ = 0;
};

// What a Qt Quick drop of the selected takes hands over.
inline std::vector<std::shared_ptr<quenda::DroppedItemProvider>> droppedItems(const std::vector<sk::FileURL>& files)
{
    std::vector<std::shared_ptr<quenda::DroppedItemProvider>> providers;
    for (const sk::FileURL& file : files) {
        providers.push_back(quenda::DroppedItemProvider::ofURL(QUrl::fromLocalFile(QString::fromStdString(file.native()))));
    }
    return providers;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double peakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace bench::dropload
