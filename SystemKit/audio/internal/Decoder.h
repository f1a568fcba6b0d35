#pragma once

// What a reader needs of a decoder: libsndfile's or FFmpeg's, behind one interface.

#include <SystemKit/audio/AudioFile.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace sk::audio::internal {

class Decoder {
public:
    virtual ~Decoder() = default;

    virtual AudioFileReader::Decoder kind() const = 0;
    virtual int channelCount() const = 0;
    virtual double sampleRate() const = 0;
    // The length as the file declares it, and whether that is only an estimate.
    virtual std::int64_t frameCount() const = 0;
    virtual bool frameCountIsEstimate() const = 0;
    // The settings a writer of "the same format" uses (24-bit WAV for FFmpeg's files).
    virtual AudioFormatSettings formatSettings() const = 0;

    // Moves to a frame (sample-accurate); throws AudioFileError (read).
    virtual void seek(std::int64_t frame) = 0;
    // Decodes up to `frames` frames into the planes, one per channel, each with room for them;
    // returns the count, 0 only at the true end. Throws AudioFileError (read).
    virtual std::int64_t read(float* const* planes, std::int64_t frames) = 0;
};

// Throws AudioFileError (cannotOpen) naming the file when the rate or channel count it declares
// lies outside what the layer reads (AudioFileLimits.h); each decoder asks before it sizes any
// buffer from them.
void refuseUnreadableFormat(const std::filesystem::path& file, double sampleRate, int channelCount);

// FFmpeg for a regular file libsndfile could not open: local files only, demuxed as MP4/M4A,
// raw AAC or ASF and nothing else. Takes `descriptor`, open for reading on `file`: the decoder
// keeps it, or it is closed when this throws AudioFileError (cannotOpen) because FFmpeg cannot
// read the file either.
// The decoder lives in the decoding module, opened on the first call; when the module cannot be
// loaded this closes `descriptor` and throws AudioFileError (cannotOpen) saying why.
std::unique_ptr<Decoder> openWithFFmpeg(int descriptor, const std::filesystem::path& file);

// The same, in the process that holds FFmpeg: the decoding module, and the tests of its parts.
std::unique_ptr<Decoder> openWithLinkedFFmpeg(int descriptor, const std::filesystem::path& file);

// The decoding module's file name and its one entry, openWithLinkedFFmpeg as a plain function.
// Both are the program's names, given by its build (SystemKit/CMakeLists.txt).
extern const char* const ffmpegModuleName;
extern const char* const ffmpegModuleEntry;
using FFmpegModuleEntry = Decoder* (*)(int descriptor, const std::filesystem::path& file);

} // namespace sk::audio::internal
