#pragma once

// Turns an audio file into its TrackModel: decoded once, start to end, in fixed chunks, each chunk
// handed to one pyramid builder per channel; only the pyramids remain.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/TrackModel.h>

#include <SystemKit/files/FileURL.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace ve {

// A failed load: which step failed and the status the reader gave for it. It carries no sentence
// of its own (plain std::exception, not a user-facing error): the screens decide what to show.
class AudioFileLoadingError : public std::exception {
public:
    enum class Case {
        couldNotOpen,
        couldNotReadFormat,
        // Our reader opens, learns the format and the length in one step and decodes straight to
        // float planes, so it reports neither of these two on its own; they stay for callers that
        // branch on every case.
        couldNotSetClientFormat,
        couldNotReadLength,
        readFailed,
    };

    AudioFileLoadingError(Case errorCase, std::int32_t status);

    Case errorCase() const { return case_; }
    std::int32_t status() const { return status_; }
    // For logs: "couldNotOpen (status 2)".
    const char* what() const noexcept override;

    // Equal when the cases and the statuses are.
    friend bool operator==(const AudioFileLoadingError& a, const AudioFileLoadingError& b)
    {
        return a.case_ == b.case_ && a.status_ == b.status_;
    }

private:
    Case case_;
    std::int32_t status_;
    char text_[48];
};

const char* nameOf(AudioFileLoadingError::Case errorCase);

class AudioFileLoading {
public:
    virtual ~AudioFileLoading() = default;
    // Decodes the whole file into a model with one pyramid per channel whose finest bins summarise
    // `baseBinSize` frames. Synchronous, callable from any thread; throws AudioFileLoadingError.
    virtual TrackModel load(const sk::FileURL& url, std::int64_t baseBinSize) const = 0;
};

// The loader over the audio layer's reader. Immutable; shared between threads freely.
class ExtAudioFileLoader final : public AudioFileLoading {
public:
    // Called once per channel at the start of every load, from the loading thread.
    using MakeBuilder = std::function<std::unique_ptr<PyramidBuilding>(std::int64_t binSize)>;

    // chunkFrames must be positive with chunkFrames × 4 bytes within 32 bits (std::invalid_argument
    // otherwise). Without makeBuilder every channel gets a VDSPPyramidBuilder with the load's bin
    // size and computesRMS; with one, computesRMS is not used.
    ExtAudioFileLoader(std::int64_t chunkFrames, bool computesRMS, MakeBuilder makeBuilder = {});

    TrackModel load(const sk::FileURL& url, std::int64_t baseBinSize) const override;

    std::int64_t chunkFrames() const { return chunkFrames_; }

private:
    std::int64_t chunkFrames_;
    MakeBuilder makeBuilder_;
};

} // namespace ve
