/*
 * Opens a sound file through libsndfile and hands out its frames as float planes. openWithSndfile
 * opens the library handle over a BufferedSoundFile and, when that works, gives both to a decoder;
 * otherwise it returns the library's reason. The decoder reads each chunk interleaved into a
 * scratch buffer, then spreads it over the planes with a scale fixed at construction. The
 * functions after it pick libsndfile format codes apart by mask, and the constructor and
 * formatSettings rely on them.
 */
#include <SystemKit/audio/internal/SndfileDecoder.h>

#include <SystemKit/audio/internal/BufferedSoundFile.h>
#include <SystemKit/audio/internal/SampleConversion.h>

#include <sndfile.h>

#include <cstring>
#include <utility>
#include <vector>

namespace sk::audio::internal {

namespace {

class SndfileDecoder final : public Decoder {
public:
    SndfileDecoder(std::unique_ptr<BufferedSoundFile> io, SNDFILE* file, const SF_INFO& info,
                   std::filesystem::path path)
        : io_(std::move(io))
        , file_(file)
        , info_(info)
        , path_(std::move(path))
    {
        // Integer PCM is read as its raw whole values and scaled here by exactly 1/2^(bits-1), so
        // that what is read is what a writer of the same encoding writes back unchanged.
        if (const int bits = integerBits(info_.format); bits > 0) {
            // The flag travels in the size argument; the data pointer is not used by this command.
            // Other encodings keep libsndfile's normalised floats, so their scale stays 1.
            sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
            // For 16 bits this is 1/32768, so -32768 becomes -1.0 and 32767 becomes about 0.99997.
            // The shift is done in 64 bits because 1 << 31, needed for 32-bit samples, does not
            // fit an int.
            scale_ = 1.0F / static_cast<float>(1LL << (bits - 1));
        }
    }
    ~SndfileDecoder() override { sf_close(file_); } // before the file under it goes

    AudioFileReader::Decoder kind() const override { return AudioFileReader::Decoder::sndfile; }
    int channelCount() const override { return info_.channels; }
    double sampleRate() const override { return info_.samplerate; }
    std::int64_t frameCount() const override { return info_.frames; }
    // MP3 files give their length from a header or from the bit rate; libsndfile cannot tell which.
    bool frameCountIsEstimate() const override { return (info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG; }

    AudioFormatSettings formatSettings() const override
    {
        AudioFormatSettings settings;
        settings.sampleRate = info_.samplerate;
        settings.channelCount = info_.channels;
        // Not the same as the depth behind scale_: a 16-bit FLAC file reports 0 here, yet is still
        // scaled by 1/32768.
        settings.bitsPerChannel = storedBits(info_.format);
        settings.isFloat = isFloatFormat(info_.format);
        settings.fileFormat = info_.format;
        return settings;
    }

    void seek(std::int64_t frame) override
    {
        // A seek reads the file anew: another program may have changed it since it was read.
        io_->dropReadAhead();
        if (sf_seek(file_, frame, SEEK_SET) < 0) {
            throw AudioFileError(AudioFileError::Kind::read,
                                 "The file " + quotedName(path_) + " could not be read from frame "
                                     + std::to_string(frame) + ": " + sf_strerror(file_),
                                 sf_error(file_));
        }
    }

    // Returns the frames actually delivered, which may be fewer than asked for at the end of the
    // file. `frames` must not be negative, and `planes` needs one pointer per channel, each with
    // room for that many frames.
    std::int64_t read(float* const* planes, std::int64_t frames) override
    {
        const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info_.channels);
        // The buffer only grows, so repeated reads of one chunk size allocate once: 4096 stereo
        // frames need 8192 samples.
        if (scratch_.size() < samples) {
            scratch_.resize(samples);
        }
        const sf_count_t got = sf_readf_float(file_, scratch_.data(), frames);
        // The file layer is asked first because it holds the system's errno, which names the cause
        // more closely than the library's message. It is checked even when frames arrived.
        if (io_->error() != 0) {
            throw AudioFileError(AudioFileError::Kind::read,
                                 "The file " + quotedName(path_) + " could not be read: " + std::strerror(io_->error()),
                                 io_->error());
        }
        // A short count alone is the normal end of the file; it is a failure only when libsndfile
        // has also recorded an error.
        if (got < 0 || (got < frames && sf_error(file_) != SF_ERR_NO_ERROR)) {
            throw AudioFileError(AudioFileError::Kind::read,
                                 "The file " + quotedName(path_) + " could not be read: " + sf_strerror(file_),
                                 sf_error(file_));
        }
        deinterleave(scratch_.data(), got, info_.channels, scale_, planes);
        return got;
    }

private:
    std::unique_ptr<BufferedSoundFile> io_;
    SNDFILE* file_;
    SF_INFO info_;
    std::filesystem::path path_;
    float scale_ = 1.0F;
    std::vector<float> scratch_; // one chunk of interleaved frames
};

} // namespace

SndfileOpening openWithSndfile(int descriptor, const std::filesystem::path& file)
{
    auto io = std::make_unique<BufferedSoundFile>(descriptor);
    SF_INFO info{};
    SNDFILE* handle = io->open(SFM_READ, info);
    if (handle == nullptr) {
        SndfileOpening refused;
        // With no handle to ask, the null argument fetches the error of the failed open.
        refused.reason = sf_strerror(nullptr);
        refused.status = sf_error(nullptr);
        // Must come before `io` is destroyed on return, since the caller keeps the descriptor
        // after a refusal.
        io->release();
        return refused;
    }
    return {std::make_unique<SndfileDecoder>(std::move(io), handle, info, file), {}};
}

int storedBits(int format)
{
    // The container decides first: the subtype of a FLAC file is a PCM code, which the second
    // switch would report as a stored depth.
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
        // Lossless or not, these containers hold coded frames whatever depth they decode to.
        return 0;
    default:
        break;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 8;
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return integerBits(format); // 0 for the other coded encodings
    }
}

int integerBits(int format)
{
    // Looks at the subtype alone, so 24-bit samples give 24 in any container.
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    default:
        return 0;
    }
}

bool isFloatFormat(int format)
{
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

std::string quotedName(const std::filesystem::path& file)
{
    // Only the last path component appears, so messages leave out the directories.
    return "\u201c" + file.filename().string() + "\u201d";
}

} // namespace sk::audio::internal
