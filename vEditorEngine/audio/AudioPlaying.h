#pragma once

// Plays one audio file at a time: pause, seek by frame, a position in frames and a choice of
// output device. The single-track waveform engine is written against it.

#include <SystemKit/files/FileURL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace ve {

// Maps the frames played since the current schedule began to a frame of the file.
struct PlaybackClock {
    std::int64_t seekFrame = 0;   // the file frame the current schedule starts at
    double sampleRate = 44100;    // frames per second of the file
    std::int64_t frameLength = 0; // the file's length in frames

    // seekFrame plus the frames played, never below seekFrame, never beyond the file's end.
    std::int64_t frame(std::int64_t sampleTime) const
    {
        const std::int64_t played = std::max<std::int64_t>(sampleTime, 0);
        return played >= frameLength - seekFrame ? frameLength : seekFrame + played;
    }
    double seconds(std::int64_t frame) const { return static_cast<double>(frame) / sampleRate; }

    bool operator==(const PlaybackClock&) const = default;
};

// Operations are called from one thread (the main thread); only the render runs beside them.
class AudioPlaying {
public:
    virtual ~AudioPlaying() = default;

    virtual bool isPlaying() const = 0;
    // The frame playing now; the held frame while paused or parked; never beyond the file's end.
    virtual std::int64_t position() const = 0;
    // Stops, then opens the file and schedules it from frame 0 without playing. Throws the
    // reader's error (std::filesystem::filesystem_error, sk::audio::AudioFileError) and keeps the
    // previous file, rewound to frame 0.
    virtual void load(const sk::FileURL& url) = 0;
    // Nothing without a file; starts the output when it is not running (a failed start leaves the
    // player not playing, without an error).
    virtual void play() = 0;
    virtual void pause() = 0;
    // Stops and schedules the file again from frame 0.
    virtual void stop() = 0;
    // Clamped to 0 … the file's length; goes on playing when it was.
    virtual void seek(std::int64_t frame) = 0;
    // The output device by id; none, empty or unknown is the system's default. A running output
    // moves at once; a failed restart is dropped.
    virtual void setOutputDevice(const std::optional<std::string>& uid) = 0;
};

} // namespace ve
