#pragma once

// The single-file player. The file is one lane: a prefetcher fills a ring from it ahead of the
// output, which runs at the file's rate with the file's channels, and the render copies the ring
// out while playing. The position counts the frames the render has played since the current
// schedule began.

#include <vEditorEngine/audio/AudioPlaying.h>

#include <memory>

namespace sk {
class SerialQueue;
}
namespace sk::audio {
class AudioOutput;
}

namespace ve {

class AVAudioEnginePlayer final : public AudioPlaying {
public:
    // On the system's output, with a prefetch worker of its own.
    AVAudioEnginePlayer();
    // On the output given (its render function becomes the player's), prefetching on `queue` (a
    // worker of its own when none is given). Main thread.
    explicit AVAudioEnginePlayer(std::shared_ptr<sk::audio::AudioOutput> output,
                                 std::shared_ptr<sk::SerialQueue> queue = nullptr);
    ~AVAudioEnginePlayer() override;
    AVAudioEnginePlayer(const AVAudioEnginePlayer&) = delete;
    AVAudioEnginePlayer& operator=(const AVAudioEnginePlayer&) = delete;

    bool isPlaying() const override;
    std::int64_t position() const override;
    void load(const sk::FileURL& url) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(std::int64_t frame) override;
    void setOutputDevice(const std::optional<std::string>& uid) override;

    // (0, 44,100, 0) until a file is loaded.
    const PlaybackClock& clock() const;
    // The device id asked for last; none means the system's default.
    const std::optional<std::string>& desiredOutputUID() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace ve
