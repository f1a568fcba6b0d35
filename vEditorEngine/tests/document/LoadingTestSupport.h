#pragma once

// What the loading tests share: placements in a line, and an engine whose published track lists
// are recorded, with ways to let decodes and flushes run.

#include "EngineTestSupport.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ve::test {

using namespace std::chrono_literals;

inline ClipPlacement clipAt(const std::string& path, double startTime = 0, std::optional<double> duration = {},
                            double sourceStart = 0, std::optional<std::string> name = {})
{
    return ClipPlacement{QUuid::createUuid(), sk::FileURL(path), startTime, sourceStart, duration, std::move(name)};
}

inline TrackPlacement placementOf(const std::string& name, std::vector<ClipPlacement> clips,
                                  TrackCategory category = {})
{
    return TrackPlacement{name, std::move(category), std::move(clips)};
}

// One clip at 0 s playing the whole file.
inline TrackPlacement placementOf(const std::string& name, const std::string& path)
{
    return placementOf(name, {clipAt(path)});
}

inline std::vector<std::string> namesOf(const TrackList& tracks)
{
    std::vector<std::string> out;
    for (const Track& track : tracks) {
        out.push_back(track.name);
    }
    return out;
}

// The error a load recorded, rethrown as what it is; "" for none.
inline std::string describe(const LoadError& error)
{
    if (!error) {
        return "";
    }
    try {
        std::rethrow_exception(error);
    } catch (const sk::CancellationError&) {
        return "cancelled";
    } catch (const AudioFileLoadingError& e) {
        return e.what();
    } catch (...) {
        return "other";
    }
}

class LoadingTest : public EngineTest {
protected:
    LoadingTest() { watchEngine(); }

    // Records every published track list; tempo detection stays out of the way (its own tests
    // cover it after a load).
    void watchEngine()
    {
        published.clear();
        engine->setIsAutoTempoDetectionEnabled(false);
        QObject::connect(engine.get(), &MultiTrackEngine::tracksChanged,
                         [this](const TrackList& tracks) { published.push_back(namesOf(tracks)); });
    }

    void remake(std::int64_t decodeBatchWidth)
    {
        makeEngine(decodeBatchWidth);
        watchEngine();
    }

    // Long enough for any flush to publish, and for the loads it releases to go on.
    void passFlushWindow()
    {
        settle();
        time.advance(400ms);
        settle();
    }

    // Lets every decode run as it arrives and time move until `task` has returned.
    void finish(QCoro::Task<void>& task)
    {
        decodes->runsAtOnce = true;
        decodes->releaseAll();
        for (int turn = 0; turn < 200 && !task.isReady(); ++turn) {
            passFlushWindow();
        }
        settle();
        ASSERT_TRUE(task.isReady()) << "the load did not return";
    }

    void load(std::vector<TrackPlacement> placements)
    {
        auto task = engine->loadAudioFiles(std::move(placements));
        finish(task);
    }

    // Every published list, in order, as names.
    std::vector<std::vector<std::string>> published;
};

} // namespace ve::test
