#pragma once

// What the mix player's tests share beside the playback ones: content that names its frame, tracks
// over whole files, and a player on an offline output with its prefetch queue on virtual time.

#include "PlaybackTestSupport.h"

#include <vEditorEngine/audio/StreamingMixPlayer.h>

#include <SystemKit/audio/OfflineAudioOutput.h>
#include <SystemKit/concurrency/SerialQueue.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ve::test {

using namespace std::chrono_literals;

constexpr double rate = 48000;

// The "counting" content: frame f is f / 2^20 on the left and its negative on the right, exact in
// floats for 21 s at 48 kHz, so that a rendered sample tells which timeline frame it came from.
inline float countingSample(std::int64_t frame, int channel)
{
    const float value = std::ldexp(static_cast<float>(frame), -20);
    return channel == 0 ? value : -value;
}

inline float countedFrame(std::int64_t frame)
{
    return countingSample(frame, 0);
}

// One clip of the whole file from the timeline's start (or `startTime`), as a track of its own.
inline Track trackOf(const std::filesystem::path& file, double seconds, double startTime = 0)
{
    return makeTrack({makeClip(file, rate, static_cast<std::int64_t>(std::llround(seconds * rate)), 2, startTime)},
                     file.stem().string());
}

class MixPlayerTest : public ::testing::Test {
protected:
    MixPlayerTest()
    {
        devices->setOutputs({{"speakers", "Speakers", 2, 48000},
                             {"headphones", "Headphones", 2, 48000},
                             {"interface", "Interface", 2, 44100}});
        devices->setDefaultOutputId("speakers");
    }

    ~MixPlayerTest() override { player.reset(); }

    std::filesystem::path in(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    // Ten seconds of one level per channel.
    std::filesystem::path levelFile(const std::string& name, float left, float right, double seconds = 10)
    {
        const std::filesystem::path path = in(name);
        writeWave(path, static_cast<int>(rate), 2, static_cast<std::int64_t>(seconds * rate),
                  [=](std::int64_t, int channel) { return channel == 0 ? left : right; });
        return path;
    }

    std::filesystem::path countingFile(double seconds = 10)
    {
        const std::filesystem::path path = in("counting.wav");
        writeWave(path, static_cast<int>(rate), 2, static_cast<std::int64_t>(seconds * rate), countingSample);
        return path;
    }

    StreamingMixPlayer& makePlayer(MixerConfiguration configuration = MixerConfiguration::defaults())
    {
        player = std::make_unique<StreamingMixPlayer>(configuration, output, queue);
        return *player;
    }

    // Past the moment the prefetcher puts the lanes in place, and its first pass.
    void settle() { time.advance(12ms); }

    // A player playing ten seconds of the counting file from its start, its lane in place.
    StreamingMixPlayer& playingCountingTrack()
    {
        StreamingMixPlayer& p = makePlayer();
        p.setTracks({trackOf(countingFile(), 10)});
        settle();
        p.play();
        return p;
    }

    // Renders `frames` now in passes of `pass` frames; the left and right planes of what they made.
    std::vector<float> pullLeft(std::int64_t frames, std::int64_t pass = 120) { return pulled(frames, pass)[0]; }

    std::vector<std::vector<float>> pulled(std::int64_t frames, std::int64_t pass = 120)
    {
        output->clearRendered();
        for (std::int64_t done = 0; done < frames; done += pass) {
            output->pull(std::min(pass, frames - done));
        }
        return output->rendered();
    }

    QTemporaryDir folder;
    sk::VirtualTime time;
    std::shared_ptr<sk::audio::FakeOutputDeviceSource> devices = std::make_shared<sk::audio::FakeOutputDeviceSource>();
    std::shared_ptr<sk::audio::OfflineAudioOutput> output = std::make_shared<sk::audio::OfflineAudioOutput>(devices);
    std::shared_ptr<sk::VirtualSerialQueue> queue = std::make_shared<sk::VirtualSerialQueue>(time);
    std::unique_ptr<StreamingMixPlayer> player;
};

} // namespace ve::test
