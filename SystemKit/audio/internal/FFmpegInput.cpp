/*
 * Opens an audio file through a descriptor the caller already holds and leaves a demuxer and an
 * opened decoder ready for use. The constructor builds in a fixed order (I/O context, format
 * context, choice of stream, codec context), and a failure at any step releases what exists
 * through close() before the exception goes on. FFmpeg pulls its bytes by calling readSource and
 * seekSource, which share the descriptor and offset in source_. The I/O context keeps the address
 * of source_, so that member must stay in place until close() has run.
 */
#include <SystemKit/audio/internal/FFmpegInput.h>

#include <SystemKit/audio/internal/Decoder.h>
#include <SystemKit/audio/internal/FFmpegLog.h>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sk::audio::internal {
namespace {

constexpr int ioBufferSize = 64 * 1024;

// The position comes from source->offset, so the descriptor's own file position is neither used
// nor moved. A short count is fine: the offset advances by what arrived and the next call goes on
// from there.
int readSource(void* opaque, std::uint8_t* buffer, int size)
{
    auto* source = static_cast<FFmpegInput::Source*>(opaque);
    ssize_t count = 0;
    do {
        count = ::pread(source->descriptor, buffer, static_cast<std::size_t>(size), source->offset);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        return AVERROR(errno);
    }
    // pread reports the end of the file as 0, while an FFmpeg read callback has to report it as
    // AVERROR_EOF.
    if (count == 0) {
        return AVERROR_EOF;
    }
    source->offset += count;
    return static_cast<int>(count);
}

// Only source->offset changes here; the next readSource acts on it. With the offset at 1000,
// SEEK_CUR and 24 give 1024; in a file of 5000 bytes, SEEK_END and -10 give 4990.
std::int64_t seekSource(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<FFmpegInput::Source*>(opaque);
    struct stat status {};
    // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off before the
    // comparisons.
    const int origin = whence & ~AVSEEK_FORCE;
    if (origin == AVSEEK_SIZE || origin == SEEK_END) {
        if (::fstat(source->descriptor, &status) != 0) {
            return AVERROR(errno);
        }
        // AVSEEK_SIZE asks for the file's size and must leave the offset where it is.
        if (origin == AVSEEK_SIZE) {
            return status.st_size;
        }
    }
    std::int64_t target = 0;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = source->offset + offset;
        break;
    case SEEK_END:
        target = status.st_size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Checked before the offset is stored, so a refused seek keeps the old position. A target past
    // the end is accepted, and the next read there reports the end of the file.
    if (target < 0) {
        return AVERROR(EINVAL);
    }
    source->offset = target;
    return target;
}

// Every file a demuxer would open besides the one it reads (a playlist's entries, an MP4's data
// references, subtitles beside it) is refused here, whatever the whitelists say.
int refuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

struct DictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

} // namespace

AudioFileError ffmpegCannotOpen(const std::filesystem::path& file, int status)
{
    return AudioFileError(AudioFileError::Kind::cannotOpen,
                          "The file \u201c" + file.filename().string() + "\u201d could not be opened as audio.",
                          status);
}

AudioFileError ffmpegReadFailure(const std::filesystem::path& file, const std::string& reason, int status)
{
    return AudioFileError(AudioFileError::Kind::read,
                          "The file \u201c" + file.filename().string() + "\u201d could not be read: " + reason + ".",
                          status);
}

FFmpegInput::FFmpegInput(int descriptor, const std::filesystem::path& file) : source_{descriptor, 0}
{
    // FFmpeg's messages go to our log, never straight to standard error.
    installFFmpegLog();
    // A destructor does not run for an object whose constructor threw, so the handler below has to
    // call close() itself.
    try {
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        if (buffer == nullptr) {
            throw std::bad_alloc();
        }
        io_ = avio_alloc_context(buffer, ioBufferSize, 0, &source_, readSource, nullptr, seekSource);
        if (io_ == nullptr) {
            // Until the I/O context exists nothing else owns the buffer, and close() could not
            // reach it.
            av_free(buffer);
            throw std::bad_alloc();
        }
        format_ = avformat_alloc_context();
        if (format_ == nullptr) {
            throw std::bad_alloc();
        }
        // Setting pb before opening makes FFmpeg read through our callbacks and leaves the I/O
        // context for close() to free.
        format_->pb = io_;
        format_->io_open = refuseOtherFiles;

        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", ffmpegAllowedDemuxers, 0);
        av_dict_set(&options, "enable_drefs", "0", 0);
        av_dict_set(&options, "use_absolute_path", "0", 0);
        // No name: the file is known by its descriptor alone, so nothing can take it for a URL, and
        // a demuxer that would resolve names relative to it has nothing to resolve against.
        const int opened = avformat_open_input(&format_, "", nullptr, &options);
        // avformat_open_input leaves the options it did not use in the dictionary; owning it here
        // frees them on the throwing paths as well.
        std::unique_ptr<AVDictionary, DictionaryDeleter> leftOver(options);
        if (opened < 0) {
            // avformat_open_input has freed the context (not our I/O context) on failure.
            format_ = nullptr;
            throw ffmpegCannotOpen(file, opened);
        }
        // A demuxer's name can itself be a comma-separated list; one name in common with the
        // allowed list is enough.
        if (av_match_list(format_->iformat->name, ffmpegAllowedDemuxers, ',') <= 0) {
            throw ffmpegCannotOpen(file);
        }
        if (const int found = avformat_find_stream_info(format_, nullptr); found < 0) {
            throw ffmpegCannotOpen(file, found);
        }
        const AVCodec* decoder = nullptr;
        // The result is either a stream index or a negative AVERROR code, which becomes the status
        // of the error. A stream without a decoder is reported with status 0.
        streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (streamIndex_ < 0 || decoder == nullptr) {
            throw ffmpegCannotOpen(file, streamIndex_ < 0 ? streamIndex_ : 0);
        }
        // The demuxer may then drop the packets of the other streams, such as cover art or video,
        // instead of returning them.
        for (unsigned index = 0; index < format_->nb_streams; ++index) {
            if (static_cast<int>(index) != streamIndex_) {
                format_->streams[index]->discard = AVDISCARD_ALL;
            }
        }
        const AVCodecParameters* parameters = stream()->codecpar;
        if (parameters->ch_layout.nb_channels <= 0) {
            throw AudioFileError(AudioFileError::Kind::noChannels,
                                 "The file \u201c" + file.filename().string() + "\u201d has no audio channels.");
        }
        if (parameters->sample_rate <= 0) {
            throw ffmpegCannotOpen(file);
        }
        refuseUnreadableFormat(file, parameters->sample_rate, parameters->ch_layout.nb_channels);
        codec_ = avcodec_alloc_context3(decoder);
        if (codec_ == nullptr) {
            throw std::bad_alloc();
        }
        if (const int copied = avcodec_parameters_to_context(codec_, parameters); copied < 0) {
            throw ffmpegCannotOpen(file, copied);
        }
        // Tells the decoder the unit of the packets' timestamps, which the copied parameters do
        // not carry.
        codec_->pkt_timebase = stream()->time_base;
        codec_->thread_count = 1;
        if (const int opened = avcodec_open2(codec_, decoder, nullptr); opened < 0) {
            throw ffmpegCannotOpen(file, opened);
        }
    } catch (...) {
        close();
        throw;
    }
}

FFmpegInput::~FFmpegInput()
{
    close();
}

// Needs an open format context, which a completed constructor guarantees. The whole name is
// compared, not one entry of the list.
bool FFmpegInput::isMov() const
{
    return std::strcmp(format_->iformat->name, ffmpegMovDemuxer) == 0;
}

// Works on a partly built object too: the FFmpeg calls accept null pointers and reset the ones
// they free, so a second call finds nothing to do. The I/O context goes last because the format
// context refers to it.
void FFmpegInput::close()
{
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_ != nullptr) {
        // FFmpeg may have replaced the buffer given at creation, so the context's current one is
        // freed. avio_context_free does not free it.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

} // namespace sk::audio::internal
