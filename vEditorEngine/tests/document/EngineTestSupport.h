#pragma once

// What the document engine's tests share: a player that records what it is told, a loader that
// answers from a table, a runner whose jobs the test releases in any order, models with chosen
// peaks, and an engine over all of them on virtual time with the log captured.

#include <vEditorEngine/audio/AudioFileLoading.h>
#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/BackgroundWork.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ve::test {

// Remembers every call, in order, as text ("setTracks 3", "setGains", "play", "seek 2.5"), with the
// last track list and gains. Plays like a transport: play and pause flip the flag, stop rewinds,
// seek moves the time as given.
class RecordingPlayer final : public MultiTrackPlaying {
public:
    bool isPlaying() const override { return playing; }
    double currentTime() const override { return time; }
    void setTracks(const std::vector<Track>& t) override
    {
        tracks = t;
        ++setTracksCount;
        calls.push_back("setTracks " + std::to_string(t.size()));
    }
    void setGains(const TrackGains& g) override
    {
        gains = g;
        ++setGainsCount;
        calls.push_back("setGains");
    }
    void play() override
    {
        playing = true;
        calls.push_back("play");
    }
    void pause() override
    {
        playing = false;
        calls.push_back("pause");
    }
    void stop() override
    {
        playing = false;
        time = 0;
        calls.push_back("stop");
    }
    void seek(double seconds) override
    {
        time = seconds;
        calls.push_back("seek " + sk::text::formatDouble(seconds));
    }
    void setOutputDevice(const std::optional<std::string>& uid) override
    {
        outputDevice = uid;
        calls.push_back("setOutputDevice " + uid.value_or("none"));
    }

    bool playing = false;
    double time = 0;
    std::vector<Track> tracks;
    TrackGains gains;
    int setTracksCount = 0;
    int setGainsCount = 0;
    std::optional<std::string> outputDevice;
    std::vector<std::string> calls;
};

// Jobs wait until the test releases them, one by one in any order; each releases its caller on a
// later turn of the main loop. With `runsAtOnce` set, jobs run as they arrive. Jobs still held at
// destruction run then, so no caller is left suspended.
class HeldRunner final : public BackgroundRunner {
public:
    ~HeldRunner() override
    {
        while (!held_.empty()) {
            Held h = std::move(held_.front());
            held_.pop_front();
            h.job();
            h.caller.resume();
        }
    }

    QCoro::Task<void> run(std::function<void()> job) override
    {
        ++started;
        co_await Hold{this, std::move(job)};
    }

    std::size_t heldCount() const { return held_.size(); }
    // Runs the job that arrived `index`-th among those still held, then lets its caller go on.
    void release(std::size_t index = 0)
    {
        if (index >= held_.size()) {
            throw std::out_of_range("HeldRunner::release: no such held job");
        }
        Held h = std::move(held_[index]);
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
        h.job();
        sk::postToMain([caller = h.caller] { caller.resume(); });
    }
    void releaseAll()
    {
        while (!held_.empty()) {
            release(0);
        }
    }

    bool runsAtOnce = false;
    int started = 0;

private:
    struct Held {
        std::function<void()> job;
        std::coroutine_handle<> caller;
    };
    // Has a constructor on purpose: GCC 12 destroys the members of an aggregate-initialized
    // temporary awaiter twice.
    struct Hold {
        Hold(HeldRunner* r, std::function<void()> j) : runner(r), job(std::move(j)) {}
        HeldRunner* runner;
        std::function<void()> job;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            runner->held_.push_back({std::move(job), h});
            if (runner->runsAtOnce) {
                runner->release(runner->held_.size() - 1);
            }
        }
        void await_resume() const noexcept {}
    };
    std::deque<Held> held_;
};

// Answers each path with its model, or throws the error given for it; unknown paths fail to open.
// Thread-safe: decodes call it from the runner's threads.
class TableLoader final : public AudioFileLoading {
public:
    TrackModel load(const sk::FileURL& url, std::int64_t baseBinSize) const override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(url.native());
        lastBinSize_ = baseBinSize;
        if (const auto found = models.find(url.native()); found != models.end()) {
            return found->second;
        }
        if (const auto failure = failures.find(url.native()); failure != failures.end()) {
            throw failure->second;
        }
        throw AudioFileLoadingError(AudioFileLoadingError::Case::couldNotOpen, 2);
    }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::int64_t lastBinSize() const
    {
        std::lock_guard lock(mutex_);
        return lastBinSize_;
    }

    std::map<std::string, TrackModel> models;
    std::map<std::string, AudioFileLoadingError> failures;

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
    mutable std::int64_t lastBinSize_ = 0;
};

// A mono model whose level-0 bins of `binSize` frames peak at the given values (min = −peak).
inline TrackModel peakModel(const std::vector<float>& peaks, double sampleRate = 1000, std::int64_t binSize = 10)
{
    std::vector<float> mins;
    std::vector<float> maxs;
    for (const float p : peaks) {
        mins.push_back(-p);
        maxs.push_back(p);
    }
    const auto frames = static_cast<std::int64_t>(peaks.size()) * binSize;
    return TrackModel(sampleRate, frames, 1, {PeakPyramid(mins, maxs, {}, binSize)});
}

// `seconds` of one level at 1000 frames per second in 10-frame bins.
inline TrackModel levelModel(double seconds, float level = 0.5F)
{
    return peakModel(std::vector<float>(static_cast<std::size_t>(seconds * 100 + 0.5), level));
}

// A model without pyramids: what silence detection cannot read.
inline TrackModel barrenModel(double seconds, double sampleRate = 1000)
{
    return TrackModel(sampleRate, static_cast<std::int64_t>(seconds * sampleRate), 1, {});
}

inline TrackClip clipOf(const std::string& name, double startTime, double duration, TrackModel model,
                        double sourceStart = 0, sk::FileURL url = {})
{
    if (url.native().empty()) {
        url = sk::FileURL("/audio/" + name + ".wav");
    }
    return TrackClip(QUuid::createUuid(), name, url, std::move(model), startTime, sourceStart, duration);
}

inline Track trackOf(const std::string& name, std::vector<TrackClip> clips = {}, TrackCategory category = {})
{
    return Track(QUuid::createUuid(), name, std::move(clips), 0, std::move(category));
}

// One track per name, each with one 10-second clip at 0 s.
inline TrackList namedTracks(const std::vector<std::string>& names)
{
    TrackList list;
    for (const std::string& name : names) {
        list.push_back(trackOf(name, {clipOf(name, 0, 10, levelModel(10))}));
    }
    return list;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { makeEngine(3); }

    ~EngineTest() override { engine.reset(); }

    // Tempo passes run `analysis` when given (an empty one: the real analysis); otherwise
    // `nextEstimates` answers them.
    void makeEngine(std::int64_t decodeBatchWidth, std::optional<TempoAnalysis> analysis = std::nullopt)
    {
        engine.reset();
        MultiTrackEngine::Services services;
        services.clock = &time;
        services.sleeper = &time;
        services.decodeRunner = decodes;
        services.analysisRunner = analyses;
        if (analysis) {
            services.tempoAnalysis = std::move(*analysis);
        } else {
            services.tempoAnalysis = [this](const TempoAnalysisInput& input, std::stop_token stop) {
                analysed.push_back(input);
                if (stop.stop_requested() || !nextEstimates) {
                    return std::optional<TempoEstimate>{};
                }
                return nextEstimates(input);
            };
        }
        engine = std::make_unique<MultiTrackEngine>(loader, player, 256, decodeBatchWidth, services);
    }

    // Runs what is queued on the main loop: the deferred undo commits among it.
    void settle() { quenda::test::drainEvents(); }

    // A document of these tracks with an empty history and a fresh player log.
    void givenTracks(TrackList tracks)
    {
        engine->setTracks(std::move(tracks));
        settle();
        engine->clearUndoHistory();
        player->calls.clear();
    }

    const Track& named(const std::string& name) const
    {
        const auto& tracks = engine->tracks();
        const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.name == name; });
        if (found == tracks.end()) {
            throw std::out_of_range("no track named " + name);
        }
        return *found;
    }
    QUuid id(const std::string& name) const { return named(name).id; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Track& t : engine->tracks()) {
            out.push_back(t.name);
        }
        return out;
    }

    std::vector<std::string> selectionLines() const { return log.lines("vEditorEngine", "selection"); }

    // Declared in the order they must outlive each other: held jobs run when their runner goes.
    sk::VirtualTime time;
    sk::log::ScopedCapture log;
    // What each tempo analysis returns; unset: none.
    std::function<std::optional<TempoEstimate>(const TempoAnalysisInput&)> nextEstimates;
    std::vector<TempoAnalysisInput> analysed;
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    std::shared_ptr<TableLoader> loader = std::make_shared<TableLoader>();
    std::shared_ptr<HeldRunner> decodes = std::make_shared<HeldRunner>();
    std::shared_ptr<HeldRunner> analyses = std::make_shared<HeldRunner>();
    std::unique_ptr<MultiTrackEngine> engine;
};

} // namespace ve::test
