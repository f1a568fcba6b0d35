#include <SystemKit/audio/internal/Decoder.h>
#include <SystemKit/audio/internal/FFmpegInput.h>
#include <SystemKit/audio/internal/FFmpegSampleFormats.h>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace sk::audio::internal {
namespace {

// Audio decoded before a seek's target, so that a codec whose frames overlap (AAC) has settled
// by the target; decoded and dropped.
constexpr std::int64_t seekPreroll = 8192;
// A seek this far ahead or less decodes its way there instead of moving the demuxer.
constexpr std::int64_t forwardDecodeLimit = 65536;

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

class FFmpegDecoder final : public Decoder {
public:
    FFmpegDecoder(int descriptor, std::filesystem::path file)
        : descriptor_(descriptor)
        , file_(std::move(file))
        , input_(std::make_unique<FFmpegInput>(descriptor_, file_))
        , packet_(av_packet_alloc())
        , frame_(av_frame_alloc())
    {
        if (!packet_ || !frame_) {
            throw std::bad_alloc();
        }
        const AVCodecParameters* parameters = input_->stream()->codecpar;
        channels_ = parameters->ch_layout.nb_channels;
        rate_ = parameters->sample_rate;
        readDeclaredLength();
        pending_.assign(static_cast<std::size_t>(channels_), {});
        pendingPlanes_.assign(static_cast<std::size_t>(channels_), nullptr);
        // The first frame shows that the audio decodes at all, and where frame 0 lies in time.
        if (!decodeNextFrame()) {
            if (exact_ && frameCount_ > 0) {
                // Declared audio that is not in the file (kept elsewhere, or cut off).
                throw ffmpegCannotOpen(file_);
            }
            frameCount_ = 0;
            exact_ = true;
        }
    }

    ~FFmpegDecoder() override
    {
        input_.reset();
        ::close(descriptor_);
    }

    AudioFileReader::Decoder kind() const override { return AudioFileReader::Decoder::ffmpeg; }
    int channelCount() const override { return channels_; }
    double sampleRate() const override { return rate_; }
    std::int64_t frameCount() const override { return frameCount_; }
    bool frameCountIsEstimate() const override { return !exact_; }

    AudioFormatSettings formatSettings() const override
    {
        AudioFormatSettings settings;
        settings.sampleRate = rate_;
        settings.channelCount = channels_;
        settings.bitsPerChannel = 24;
        settings.isFloat = false;
        settings.fileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        settings.requiredExtension = "wav";
        return settings;
    }

    void seek(std::int64_t frame) override
    {
        if (frame < 0 || (exact_ && frame > frameCount_)) {
            throw ffmpegReadFailure(file_, "it has no frame " + std::to_string(frame));
        }
        if (frame == position_) {
            return;
        }
        if (exact_ && frame == frameCount_) {
            // Nothing is left to read; the next seek moves the demuxer from wherever it is.
            dropPending();
            position_ = frame;
            return;
        }
        const std::int64_t before = position_;
        try {
            moveTo(frame);
        } catch (const AudioFileError&) {
            // A failed seek leaves the position where it was, so that the reader's stays true.
            try {
                restart();
                skipTo(before);
            } catch (const AudioFileError&) {
            }
            throw;
        }
    }

    std::int64_t read(float* const* planes, std::int64_t frames) override
    {
        std::int64_t produced = 0;
        while (produced < frames) {
            if (exact_ && position_ >= frameCount_) {
                break;
            }
            if (pendingOffset_ >= pendingLength_) {
                if (!decodeNextFrame()) {
                    reachEnd();
                    break;
                }
                continue;
            }
            std::int64_t count = std::min(frames - produced, pendingLength_ - pendingOffset_);
            if (exact_) {
                count = std::min(count, frameCount_ - position_);
            }
            for (int channel = 0; channel < channels_; ++channel) {
                std::memcpy(planes[channel] + produced,
                            pending_[static_cast<std::size_t>(channel)].data() + pendingOffset_,
                            static_cast<std::size_t>(count) * sizeof(float));
            }
            produced += count;
            pendingOffset_ += count;
            position_ += count;
        }
        return produced;
    }

private:
    // The length the stream declares, in frames. Only an MP4's sample tables give it exactly; raw
    // AAC's comes from its bit rate and ASF's from a header that rounds to milliseconds.
    void readDeclaredLength()
    {
        const AVStream* stream = input_->stream();
        const AVFormatContext* format = input_->format();
        const AVRational frames{1, static_cast<int>(rate_)};
        if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0) {
            frameCount_ = av_rescale_q(stream->duration, stream->time_base, frames);
            exact_ = input_->isMov() && format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM;
        } else if (format->duration != AV_NOPTS_VALUE && format->duration >= 0) {
            frameCount_ = av_rescale_q(format->duration, AV_TIME_BASE_Q, frames);
            exact_ = false;
        } else {
            frameCount_ = 0;
            exact_ = false;
        }
    }

    // Decodes the next frame into the pending planes; false at the end of the stream.
    bool decodeNextFrame()
    {
        AVCodecContext* codec = input_->codec();
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame_.get());
            if (received >= 0) {
                const bool kept = takeFrame();
                av_frame_unref(frame_.get());
                if (kept) {
                    return true;
                }
                continue;
            }
            if (received == AVERROR_EOF) {
                return false;
            }
            if (received != AVERROR(EAGAIN) || draining_) {
                throw ffmpegReadFailure(file_, "its audio could not be decoded", received);
            }
            const int demuxed = av_read_frame(input_->format(), packet_.get());
            if (demuxed == AVERROR_EOF) {
                draining_ = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (demuxed < 0) {
                throw ffmpegReadFailure(file_, "its audio data could not be read", demuxed);
            }
            const bool ours = packet_->stream_index == input_->streamIndex();
            const int sent = ours ? avcodec_send_packet(codec, packet_.get()) : 0;
            av_packet_unref(packet_.get());
            if (sent < 0) {
                throw ffmpegReadFailure(file_, "its audio could not be decoded", sent);
            }
        }
    }

    // Converts the decoded frame into the pending planes; false for a frame without samples.
    bool takeFrame()
    {
        const AVFrame& frame = *frame_;
        if (frame.nb_samples <= 0) {
            return false;
        }
        if (frame.ch_layout.nb_channels != channels_ || (frame.sample_rate != 0 && frame.sample_rate != rate_)) {
            throw ffmpegReadFailure(file_, "its channels or sample rate change part-way");
        }
        const auto length = static_cast<std::size_t>(frame.nb_samples);
        for (std::size_t channel = 0; channel < pending_.size(); ++channel) {
            if (pending_[channel].size() < length) {
                pending_[channel].resize(length);
            }
            pendingPlanes_[channel] = pending_[channel].data();
        }
        if (!toFloatPlanes(static_cast<AVSampleFormat>(frame.format), frame.extended_data, channels_, frame.nb_samples,
                           pendingPlanes_.data())) {
            throw ffmpegReadFailure(file_, "its samples are in a form that cannot be converted");
        }
        pendingLength_ = frame.nb_samples;
        pendingOffset_ = 0;
        pendingTime_ = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
        if (!originTime_ && pendingTime_ != AV_NOPTS_VALUE) {
            originTime_ = pendingTime_;
        }
        return true;
    }

    void dropPending()
    {
        pendingLength_ = 0;
        pendingOffset_ = 0;
    }

    // The decoded stream is over: a declared length must have been met; an estimated one now
    // becomes the true one.
    void reachEnd()
    {
        if (exact_) {
            if (position_ < frameCount_) {
                throw ffmpegReadFailure(file_, "it ends before its declared length");
            }
            return;
        }
        frameCount_ = position_;
        exact_ = true;
    }

    void moveTo(std::int64_t frame)
    {
        if (frame > position_ && frame - position_ <= forwardDecodeLimit) {
            skipTo(frame);
            return;
        }
        const bool isMov = input_->isMov();
        if (isMov && seekInTime(frame)) {
            return;
        }
        // Raw AAC and ASF carry no times exact to the sample: decode from the start, or on from
        // here to a frame ahead, which gives the same samples. A failed seek in time has moved
        // the demuxer, so an MP4 starts again.
        if (isMov || frame < position_) {
            restart();
        }
        skipTo(frame);
    }

    // Decodes forward to a later frame, dropping what lies before it.
    void skipTo(std::int64_t target)
    {
        while (position_ < target) {
            if (pendingOffset_ >= pendingLength_) {
                if (!decodeNextFrame()) {
                    reachEnd();
                    throw ffmpegReadFailure(file_, "it ends before frame " + std::to_string(target));
                }
                continue;
            }
            const std::int64_t count = std::min(target - position_, pendingLength_ - pendingOffset_);
            pendingOffset_ += count;
            position_ += count;
        }
    }

    // Moves the demuxer to a packet before the target by the stream's times, then decodes to the
    // target; false when the times cannot place the target (the caller decodes from the start).
    bool seekInTime(std::int64_t target)
    {
        // Near the start the demuxer would land after the encoder's priming, whose overlap the
        // first frames need: there decoding from the start is both right and cheap.
        if (!originTime_ || target < seekPreroll) {
            return false;
        }
        AVStream* stream = input_->stream();
        const AVRational frames{1, static_cast<int>(rate_)};
        const std::int64_t time = *originTime_ + av_rescale_q(target - seekPreroll, frames, stream->time_base);
        if (av_seek_frame(input_->format(), input_->streamIndex(), time, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        avcodec_flush_buffers(input_->codec());
        draining_ = false;
        dropPending();
        for (;;) {
            if (!decodeNextFrame() || pendingTime_ == AV_NOPTS_VALUE) {
                return false;
            }
            const std::int64_t start = av_rescale_q(pendingTime_ - *originTime_, stream->time_base, frames);
            if (start > target) {
                return false;
            }
            if (start + pendingLength_ > target) {
                pendingOffset_ = target - start;
                position_ = target;
                return true;
            }
        }
    }

    // Opens the file afresh at its first frame.
    void restart()
    {
        input_.reset();
        dropPending();
        draining_ = false;
        originTime_.reset();
        position_ = 0;
        try {
            input_ = std::make_unique<FFmpegInput>(descriptor_, file_);
        } catch (const AudioFileError& error) {
            throw ffmpegReadFailure(file_, "it could not be read again from its start", error.status());
        }
        const AVCodecParameters* parameters = input_->stream()->codecpar;
        if (parameters->ch_layout.nb_channels != channels_ || parameters->sample_rate != rate_) {
            throw ffmpegReadFailure(file_, "it changed while open");
        }
    }

    int descriptor_;
    std::filesystem::path file_;
    std::unique_ptr<FFmpegInput> input_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;

    int channels_ = 0;
    int rate_ = 0;
    std::int64_t frameCount_ = 0;
    bool exact_ = false;

    // The frame the next read starts at.
    std::int64_t position_ = 0;
    // The decoded frame not yet read: its planes, length, the part already taken and its time.
    std::vector<std::vector<float>> pending_;
    std::vector<float*> pendingPlanes_;
    std::int64_t pendingLength_ = 0;
    std::int64_t pendingOffset_ = 0;
    std::int64_t pendingTime_ = AV_NOPTS_VALUE;
    // The time of frame 0 in the stream's time base, from the first frame decoded.
    std::optional<std::int64_t> originTime_;
    bool draining_ = false;
};

} // namespace

std::unique_ptr<Decoder> openWithLinkedFFmpeg(int descriptor, const std::filesystem::path& file)
{
    try {
        return std::make_unique<FFmpegDecoder>(descriptor, file);
    } catch (const AudioFileError& error) {
        ::close(descriptor);
        if (error.kind() == AudioFileError::Kind::read) {
            // The first frame did not decode: no audio this layer can read.
            throw ffmpegCannotOpen(file, error.status());
        }
        throw;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

} // namespace sk::audio::internal
