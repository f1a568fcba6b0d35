#pragma once

// What the waveform tests share: pyramids with chosen bins, build queues and a main queue whose
// jobs the test releases by hand, and clips and tracks over a model.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/Track.h>
#include <vEditorEngine/document/TrackClip.h>
#include <vEditorEngine/document/TrackModel.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <QUuid>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ve::wavetest {

// Jobs wait until the test runs them, in order or by index.
class HandQueue final : public WaveformTileBuildQueue {
public:
    void add(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    bool hasOperations() const override { return !jobs.empty(); }
    void runAll()
    {
        while (!jobs.empty()) {
            runAt(0);
        }
    }
    void runAt(std::size_t index)
    {
        auto job = std::move(jobs[index]);
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
        job();
    }
    std::deque<std::function<void()>> jobs;
};

// The main queue of a test: posted jobs run when the test says.
struct HandMainQueue {
    std::deque<std::function<void()>> jobs;
    std::function<void(std::function<void()>)> poster()
    {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    // Runs what is queued now (not what those jobs post): one turn.
    void turn()
    {
        auto now = std::move(jobs);
        jobs.clear();
        for (auto& job : now) {
            job();
        }
    }
    void drain()
    {
        while (!jobs.empty()) {
            turn();
        }
    }
};

// Level 0 as given (bins of `binSize` frames), coarser levels halving it.
inline PeakPyramid pyramidOf(std::vector<float> mins, std::vector<float> maxs, std::vector<float> rms = {},
                             std::int64_t binSize = 1)
{
    return PeakPyramid(std::move(mins), std::move(maxs), std::move(rms), binSize);
}

// `bins` bins whose min and max are ∓amplitude and RMS amplitude / 2.
inline PeakPyramid flatPyramid(std::int64_t bins, float amplitude, std::int64_t binSize = 1, bool rms = true)
{
    const auto n = static_cast<std::size_t>(bins);
    return pyramidOf(std::vector<float>(n, -amplitude), std::vector<float>(n, amplitude),
                     rms ? std::vector<float>(n, amplitude / 2) : std::vector<float>{}, binSize);
}

inline TrackModel modelOf(double sampleRate, std::int64_t frames, std::vector<PeakPyramid> pyramids)
{
    const auto channels = static_cast<std::int64_t>(pyramids.size());
    return TrackModel(sampleRate, frames, channels, std::move(pyramids));
}

inline TrackClip clipOf(QUuid id, const TrackModel& model, double startTime, double sourceStart, double duration)
{
    return TrackClip(id, "clip", sk::FileURL("/audio/clip.wav"), model, startTime, sourceStart, duration);
}

inline Track trackOf(std::int64_t index, std::vector<TrackClip> clips, std::uint32_t color = 0x3366CC,
                     std::string name = "Track")
{
    return Track(QUuid::createUuid(), std::move(name), std::move(clips), index, TrackCategory{"Drums", color});
}

inline QUuid idOf(int n)
{
    return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace ve::wavetest
