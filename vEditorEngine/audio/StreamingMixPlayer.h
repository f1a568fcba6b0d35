#pragma once

// Plays the editor's whole timeline: one lane per track, each lane's audio decoded ahead by the
// track prefetcher into a ring, and the output's render function mixing the rings with their gains.
// A master gain ramps over 5 ms on every transport change, and the render stays silent until the
// prefetcher has put the lanes in place. The time it reports is the time heard: the rendered
// position less what the output still holds of it, never before the latest seek or stop.

#include <vEditorEngine/audio/MixerConfiguration.h>
#include <vEditorEngine/audio/MultiTrackPlaying.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class SerialQueue;
}
namespace sk::audio {
class AudioOutput;
}

namespace ve {

class StreamingMixPlayer final : public MultiTrackPlaying {
public:
    // On the system's output, with a prefetch worker of its own.
    explicit StreamingMixPlayer(MixerConfiguration configuration = MixerConfiguration::defaults());
    // On the output given, prefetching on `queue` (a worker of its own when none is given).
    StreamingMixPlayer(MixerConfiguration configuration, std::shared_ptr<sk::audio::AudioOutput> output,
                       std::shared_ptr<sk::SerialQueue> queue = nullptr);
    ~StreamingMixPlayer() override;
    StreamingMixPlayer(const StreamingMixPlayer&) = delete;
    StreamingMixPlayer& operator=(const StreamingMixPlayer&) = delete;

    bool isPlaying() const override;
    double currentTime() const override;
    void setTracks(const std::vector<Track>& tracks) override;
    void setGains(const TrackGains& gains) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double seconds) override;
    void setOutputDevice(const std::optional<std::string>& uid) override;

    // The rate of the rings and the render, and the configuration as clamped at that rate.
    double outputRate() const;
    const MixerConfiguration& configuration() const;
    // Main thread, for tests and diagnostics: the lane rings the player holds (one per lane, and
    // while the output runs also those of lanes gone since it started).
    std::size_t ringCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace ve
