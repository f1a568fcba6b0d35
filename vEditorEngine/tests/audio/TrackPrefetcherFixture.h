#pragma once

// The prefetcher tests' fixture: a queue on virtual time, a folder for the files, and ways to
// watch the passes and take what the rings deliver.

#include "PlaybackTestSupport.h"

#include <vEditorEngine/audio/SampleRingBuffer.h>
#include <vEditorEngine/audio/TrackPrefetcher.h>

#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ve::test {

using Rings = std::vector<std::shared_ptr<SampleRingBuffer>>;

class TrackPrefetcherTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& prefetcher : made) {
            prefetcher->stop();
        }
        time.advance(std::chrono::seconds(1));
    }

    std::filesystem::path in(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    std::shared_ptr<TrackPrefetcher> make(double rate = 48000, int channels = 2, std::int64_t chunkFrames = 4096,
                                          TrackPrefetcher::ResetPermission permission = {})
    {
        made.push_back(TrackPrefetcher::make(*queue, rate, channels, chunkFrames, std::move(permission)));
        return made.back();
    }

    // Hands a configuration to the queue, as the player does once its delay has passed, and lets
    // the queue run what is due now.
    void configure(const std::shared_ptr<TrackPrefetcher>& prefetcher, std::vector<Track> tracks, Rings rings,
                   std::int64_t startFrame = 0, double rate = 48000, std::function<void()> ready = {})
    {
        queue->async([prefetcher, tracks = std::move(tracks), rings = std::move(rings), startFrame, rate,
                      ready = std::move(ready)]() mutable {
            prefetcher->configure(std::move(tracks), std::move(rings), startFrame, rate, std::move(ready));
        });
        time.advance(std::chrono::milliseconds(0));
    }

    std::int64_t nowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow().time_since_epoch()).count();
    }

    // What the ring delivers while the prefetcher refills it every pass, at least `samples` of it.
    std::vector<float> collect(SampleRingBuffer& ring, std::size_t samples)
    {
        std::vector<float> taken;
        for (int step = 0; taken.size() < samples && step < 100000; ++step) {
            const std::vector<float> more = drain(ring);
            taken.insert(taken.end(), more.begin(), more.end());
            time.advance(std::chrono::milliseconds(1));
        }
        return taken;
    }

    // The moments (ms) at which passes ran while time moved on by `span`, one millisecond at a time.
    std::vector<std::int64_t> passTimes(const TrackPrefetcher& prefetcher, std::chrono::milliseconds span,
                                        const std::function<void(std::int64_t)>& afterPass = {})
    {
        std::vector<std::int64_t> times;
        std::int64_t seen = prefetcher.wakeCount();
        for (auto elapsed = std::chrono::milliseconds(0); elapsed < span; elapsed += std::chrono::milliseconds(1)) {
            time.advance(std::chrono::milliseconds(1));
            if (prefetcher.wakeCount() != seen) {
                seen = prefetcher.wakeCount();
                times.push_back(nowMs());
                if (afterPass) {
                    afterPass(nowMs());
                }
            }
        }
        return times;
    }

    static std::vector<std::int64_t> gaps(const std::vector<std::int64_t>& times)
    {
        std::vector<std::int64_t> result;
        for (std::size_t i = 1; i < times.size(); ++i) {
            result.push_back(times[i] - times[i - 1]);
        }
        return result;
    }

    QTemporaryDir folder;
    sk::VirtualTime time;
    std::shared_ptr<sk::VirtualSerialQueue> queue = std::make_shared<sk::VirtualSerialQueue>(time);
    std::vector<std::shared_ptr<TrackPrefetcher>> made;
};

inline std::shared_ptr<SampleRingBuffer> ringOf(std::int64_t samples)
{
    return std::make_shared<SampleRingBuffer>(samples);
}

// Frame `frame` of channel `channel` in interleaved samples.
inline float at(const std::vector<float>& samples, int channels, std::int64_t frame, int channel)
{
    return samples.at(static_cast<std::size_t>(frame * channels + channel));
}

} // namespace ve::test
