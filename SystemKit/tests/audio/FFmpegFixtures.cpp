/*
 * Drives FFmpeg's encoders and muxers to produce small media files, and edits M4A bytes to build a
 * variant whose samples lie elsewhere. Failures in FFmpeg calls become exceptions through two
 * small helpers. The muxed files share one owning object: it is constructed, its codec context is
 * filled in, it is started, fed frames and finished, in that order. The PNG skips the muxer, since
 * a single packet is already the whole image. The byte helpers at the end treat an MP4 as nested
 * boxes with big-endian sizes, which must be corrected whenever something inside them grows.
 */
#include "FFmpegFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace sk::audio::test {
namespace {

// FFmpeg reports failure as a negative code. Zero and positive results pass, which matters for
// calls such as avformat_write_header that have more than one success value.
void check(int result, const std::string& what)
{
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(what + ": " + text);
    }
}

// Hands the pointer back, so an allocation or lookup can be wrapped in place and used at once.
template <typename T> T* checked(T* pointer, const std::string& what)
{
    if (pointer == nullptr) {
        throw std::runtime_error(what);
    }
    return pointer;
}

struct CodecChoice {
    const char* encoder;
    AVSampleFormat sampleFormat;
    int bits; // stored integer bits; 0 for float input
    const char* muxer;
    // Multiplied by the channel count later: stereo AAC gets 2 × 96000 = 192000. The lossless
    // choices leave it 0.
    std::int64_t bitRatePerChannel;
};

CodecChoice choiceFor(EncodedFormat format)
{
    switch (format) {
    case EncodedFormat::m4aAac:
        return {"aac", AV_SAMPLE_FMT_FLTP, 0, "ipod", 96000};
    case EncodedFormat::m4aAlac16:
        return {"alac", AV_SAMPLE_FMT_S16P, 16, "ipod", 0};
    case EncodedFormat::m4aAlac24:
        return {"alac", AV_SAMPLE_FMT_S32P, 24, "ipod", 0};
    case EncodedFormat::adtsAac:
        return {"aac", AV_SAMPLE_FMT_FLTP, 0, "adts", 96000};
    case EncodedFormat::wma:
        return {"wmav2", AV_SAMPLE_FMT_FLTP, 0, "asf", 96000};
    }
    // Reached only by a value outside the enumerators, as every named format returns above.
    throw std::logic_error("unknown format");
}

// One encoder feeding one muxer that writes a file; everything freed on the way out.
class Encoding {
public:
    Encoding(const std::filesystem::path& path, const char* muxer, const AVCodec* codec)
    {
        check(avformat_alloc_output_context2(&format_, nullptr, muxer, path.c_str()), "muxer");
        codec_ = checked(avcodec_alloc_context3(codec), "encoder context");
        stream_ = checked(avformat_new_stream(format_, nullptr), "stream");
        // Some containers keep the codec's setup data in their own header instead of in the
        // stream. The encoder has to know before it is opened, so the flag is set here and not in
        // start().
        if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        packet_ = checked(av_packet_alloc(), "packet");
        path_ = path;
    }
    // Also runs when an exception ends the encoding half-way, so the output may still be open.
    // After finish() the I/O pointer is already null and closing it again does nothing. No trailer
    // is written here: without finish() the file stays incomplete.
    ~Encoding()
    {
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_ != nullptr) {
            avio_closep(&format_->pb);
        }
        avformat_free_context(format_);
    }
    // The class owns raw FFmpeg pointers, so a copy would free them a second time.
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    // For setting format, rate and size between construction and start(); the context stays owned
    // by this object.
    AVCodecContext* codec() { return codec_; }

    // The order is fixed: opening the encoder settles its parameters, the stream copies them, and
    // the header is written from the stream. The options come back holding the entries nobody
    // used, and the caller frees them.
    void start(AVDictionary** muxerOptions)
    {
        check(avcodec_open2(codec_, codec_->codec, nullptr), "open encoder");
        check(avcodec_parameters_from_context(stream_->codecpar, codec_), "parameters");
        stream_->time_base = codec_->time_base;
        check(avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE), "create file");
        check(avformat_write_header(format_, muxerOptions), "header");
    }

    // Sends a frame (nullptr: the end) and writes every packet that comes out.
    void send(const AVFrame* frame)
    {
        check(avcodec_send_frame(codec_, frame), "encode");
        for (;;) {
            const int result = avcodec_receive_packet(codec_, packet_);
            // EAGAIN means the encoder wants another frame first; EOF comes once it has been
            // drained after the null frame. Both end this round normally.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            check(result, "encoded packet");
            // The muxer may replace the stream's time base while writing the header. If it chose
            // 1/1000, a packet at 44100 in units of 1/44100 would become 1000.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            // Takes over the packet's data and leaves the packet blank, so the loop can reuse it
            // without an unref.
            check(av_interleaved_write_frame(format_, packet_), "write packet");
        }
    }

    // Draining comes before the trailer because the last packets must be in the file when the
    // index is written. The close is checked too, as buffered bytes may fail to be written only
    // then. No frame can be sent afterwards.
    void finish()
    {
        send(nullptr);
        check(av_write_trailer(format_), "trailer");
        check(avio_closep(&format_->pb), "close file");
    }

private:
    std::filesystem::path path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
};

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameDeleter>;

// The encoder's picture of one frame of video or audio, allocated as the encoder wants it.
FramePointer newFrame()
{
    return FramePointer(checked(av_frame_alloc(), "frame"));
}

} // namespace

double toneSample(const Tone& tone, int channel, std::int64_t frame)
{
    // A set source replaces the sine entirely; frequency and amplitude are not applied to it.
    if (tone.source) {
        return tone.source(channel, frame);
    }
    // With the defaults, channel 0 is 441 Hz and channel 1 is 882 Hz. At frame 25 of 44100 per
    // second, channel 0 is at its peak of 0.5 while channel 1 crosses zero.
    const double frequency = tone.frequency * (channel + 1);
    return tone.amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / tone.sampleRate);
}

std::string extensionOf(EncodedFormat format)
{
    switch (format) {
    case EncodedFormat::adtsAac:
        return "aac";
    case EncodedFormat::wma:
        return "wma";
    default:
        return "m4a";
    }
}

std::vector<std::vector<float>> writeEncodedTone(const std::filesystem::path& path, EncodedFormat format,
                                                 const Tone& tone)
{
    const CodecChoice choice = choiceFor(format);
    const AVCodec* codec = checked(avcodec_find_encoder_by_name(choice.encoder), "no encoder");
    Encoding encoding(path, choice.muxer, codec);
    AVCodecContext* context = encoding.codec();
    context->sample_fmt = choice.sampleFormat;
    context->sample_rate = tone.sampleRate;
    context->time_base = AVRational{1, tone.sampleRate};
    av_channel_layout_default(&context->ch_layout, tone.channels);
    context->bit_rate = choice.bitRatePerChannel * tone.channels;
    // The planar 32-bit sample format does not itself say that only 24 bits count, so the encoder
    // is told.
    if (choice.bits != 0) {
        context->bits_per_raw_sample = choice.bits;
    }
    if (codec->id == AV_CODEC_ID_AAC) {
        // Without noise substitution the decoded audio is the same however it was reached: the
        // decoder's noise generator cannot be rewound by a seek.
        av_opt_set_int(context->priv_data, "aac_pns", 0, 0);
    }
    AVDictionary* muxerOptions = nullptr;
    if (tone.indexFirst) {
        av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    }
    encoding.start(&muxerOptions);
    av_dict_free(&muxerOptions);

    // Known only once the encoder is open. An encoder that takes frames of any size leaves it 0,
    // and 4096 is used.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 4096;
    const bool shortLastFrame =
        (codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    FramePointer frame = newFrame();
    frame->format = choice.sampleFormat;
    frame->nb_samples = frameSize;
    frame->sample_rate = tone.sampleRate;
    check(av_channel_layout_copy(&frame->ch_layout, &context->ch_layout), "layout");
    // Allocated for a full frame; a shorter last frame only lowers nb_samples later.
    check(av_frame_get_buffer(frame.get(), 0), "frame buffer");

    std::vector<std::vector<float>> given(static_cast<std::size_t>(tone.channels),
                                          std::vector<float>(static_cast<std::size_t>(tone.frames)));
    // 32768 for 16 bits, 8388608 for 24, and 1 for float, which is stored unscaled.
    const double fullScale = choice.bits == 0 ? 1.0 : std::ldexp(1.0, choice.bits - 1);
    // WMA's encoder holds a frame back until the next one comes: a frame of silence after the
    // tone lets the tone's last frame out.
    const std::int64_t encodedFrames = tone.frames + (codec->id == AV_CODEC_ID_WMAV2 ? frameSize : 0);
    for (std::int64_t start = 0; start < encodedFrames; start += frameSize) {
        // The encoder may still hold a reference to the samples of the previous pass, so the
        // buffer must be made exclusive before it is overwritten.
        check(av_frame_make_writable(frame.get()), "writable frame");
        // How many samples of this frame belong to the tone. With 22050 frames and a frame size of
        // 1024, the last pass starts at 21504 and has 546. It is 0 for a pass wholly inside the
        // added silence, where the difference is negative.
        const auto count = static_cast<int>(std::clamp<std::int64_t>(tone.frames - start, 0, frameSize));
        const auto encoded = static_cast<int>(std::min<std::int64_t>(frameSize, encodedFrames - start));
        // Encoders that cannot take a short last frame get a full one, its remainder filled with
        // zeros.
        frame->nb_samples = shortLastFrame ? encoded : frameSize;
        frame->pts = start;
        for (int channel = 0; channel < tone.channels; ++channel) {
            for (int i = 0; i < frame->nb_samples; ++i) {
                const std::int64_t index = start + i;
                const double value = i < count ? toneSample(tone, channel, index) : 0.0;
                double stored = value;
                if (choice.bits != 0) {
                    // Full scale has no positive counterpart in integers: at 16 bits, 1.0 gives
                    // 32768 and is held to 32767, while -1.0 fits as -32768.
                    stored = std::clamp(std::nearbyint(value * fullScale), -fullScale, fullScale - 1);
                }
                // Records the rounded value instead of the ideal one, so a lossless decode can be
                // compared exactly. Padding is left out, which also keeps the index inside the
                // plane.
                if (i < count) {
                    given[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)] =
                        static_cast<float>(stored / fullScale);
                }
                switch (choice.sampleFormat) {
                case AV_SAMPLE_FMT_S16P:
                    reinterpret_cast<std::int16_t*>(frame->extended_data[channel])[i] =
                        static_cast<std::int16_t>(stored);
                    break;
                // Half scale at 24 bits is 4194304, stored as 4194304 × 256 = 1073741824.
                case AV_SAMPLE_FMT_S32P:
                    // The encoder takes 24-bit samples in the top bits of 32.
                    reinterpret_cast<std::int32_t*>(frame->extended_data[channel])[i] =
                        static_cast<std::int32_t>(static_cast<std::int64_t>(stored) * (1 << (32 - choice.bits)));
                    break;
                default:
                    reinterpret_cast<float*>(frame->extended_data[channel])[i] = static_cast<float>(stored);
                    break;
                }
            }
        }
        encoding.send(frame.get());
    }
    encoding.finish();
    return given;
}

void writeVideoOnlyMp4(const std::filesystem::path& path)
{
    const AVCodec* codec = checked(avcodec_find_encoder_by_name("mpeg4"), "no video encoder");
    Encoding encoding(path, "mp4", codec);
    AVCodecContext* context = encoding.codec();
    context->width = 16;
    context->height = 16;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, 25};
    encoding.start(nullptr);
    FramePointer frame = newFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 16;
    frame->height = 16;
    check(av_frame_get_buffer(frame.get(), 0), "picture");
    for (int plane = 0; plane < 3; ++plane) {
        // In 4:2:0 the two colour planes have half the height of the brightness plane, 8 rows
        // against 16.
        const int rows = plane == 0 ? 16 : 8;
        std::memset(frame->data[plane], 128, static_cast<std::size_t>(frame->linesize[plane] * rows));
    }
    frame->pts = 0;
    encoding.send(frame.get());
    encoding.finish();
}

void writePng(const std::filesystem::path& path)
{
    const AVCodec* codec = checked(avcodec_find_encoder_by_name("png"), "no png encoder");
    AVCodecContext* context = checked(avcodec_alloc_context3(codec), "png context");
    context->width = 2;
    context->height = 2;
    context->pix_fmt = AV_PIX_FMT_RGB24;
    context->time_base = AVRational{1, 25};
    AVPacket* packet = av_packet_alloc();
    FramePointer frame = newFrame();
    std::string bytes;
    // The context and packet are raw pointers, so each failure must free them before passing on.
    // The bytes are copied out because they have to outlive the packet.
    try {
        check(avcodec_open2(context, codec, nullptr), "open png encoder");
        frame->format = AV_PIX_FMT_RGB24;
        frame->width = 2;
        frame->height = 2;
        check(av_frame_get_buffer(frame.get(), 0), "image");
        for (int row = 0; row < 2; ++row) {
            // Two RGB pixels fill 6 bytes, but rows may be padded, so each starts at a multiple of
            // linesize.
            std::memset(frame->data[0] + row * frame->linesize[0], 200, 6);
        }
        check(avcodec_send_frame(context, frame.get()), "encode png");
        check(avcodec_receive_packet(context, packet), "png packet");
        bytes.assign(reinterpret_cast<const char*>(packet->data), static_cast<std::size_t>(packet->size));
    } catch (...) {
        av_packet_free(&packet);
        avcodec_free_context(&context);
        throw;
    }
    av_packet_free(&packet);
    avcodec_free_context(&context);
    writeBytes(path, bytes);
}

namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to unsigned stops bytes from 0x80 up from being sign-extended over the higher
        // ones. The bytes 00 00 01 20 give 288.
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    }
    return value;
}

void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<char>((value >> (8 * (3 - i))) & 0xff);
    }
}

void appendBigEndian16(std::string& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<char>(value >> 8));
    bytes.push_back(static_cast<char>(value & 0xff));
}

// The offset of the first box of a type among the boxes in [begin, end).
std::size_t findBox(const std::string& bytes, std::size_t begin, std::size_t end, const char* type)
{
    for (std::size_t at = begin; at + 8 <= end;) {
        const std::uint32_t size = bigEndian32(bytes, at);
        // A box is at least its 8-byte header. Stopping here also keeps a size of 0 from looping
        // forever.
        if (size < 8) {
            break;
        }
        if (bytes.compare(at + 4, 4, type) == 0) {
            return at;
        }
        at += size;
    }
    throw std::runtime_error(std::string("no box ") + type);
}

// A data reference entry of type "alis": a Macintosh alias whose absolute path names the target,
// one folder level up from the referring file and one down to the target.
std::string aliasEntry(const std::filesystem::path& target)
{
    // Size and type; the size stays zero until the entry is complete and is filled in last.
    std::string entry(8, '\0');
    entry.replace(4, 4, "alis");
    entry.append(4, '\0');  // version, flags: not self-contained
    entry.append(10, '\0'); // alias header
    entry.push_back('\0');  // volume name length
    entry.append(27, '\0');
    entry.append(12, '\0');
    // A fixed 64-byte field: one length byte, then at most 63 bytes of name padded with zeros.
    const std::string name = target.filename().string().substr(0, 63);
    entry.push_back(static_cast<char>(name.size()));
    entry.append(name);
    entry.append(63 - name.size(), '\0');
    entry.append(16, '\0');
    appendBigEndian16(entry, 1); // levels up from the referring file
    appendBigEndian16(entry, 1); // levels down to the target
    entry.append(16, '\0');
    std::string absolute = target.string();
    appendBigEndian16(entry, 2); // record: absolute path
    // The length excludes the padding byte added below: a 13-byte path is recorded as 13 but takes
    // 14 bytes.
    appendBigEndian16(entry, static_cast<std::uint16_t>(absolute.size()));
    if (absolute.size() % 2 != 0) {
        absolute.push_back('\0');
    }
    entry.append(absolute);
    appendBigEndian16(entry, 0xffff); // end of records
    appendBigEndian16(entry, 0);
    putBigEndian32(entry, 0, static_cast<std::uint32_t>(entry.size()));
    return entry;
}

} // namespace

std::string withExternalDataReference(const std::string& m4aBytes, const std::filesystem::path& target)
{
    std::string bytes = m4aBytes;
    const std::size_t moov = findBox(bytes, 0, bytes.size(), "moov");
    // The index holds sample positions counted from the start of the file. Growing a box that lies
    // behind the audio leaves them valid.
    if (findBox(bytes, 0, bytes.size(), "mdat") > moov) {
        throw std::runtime_error("the index must come after the audio, so that no sample moves");
    }
    std::vector<std::size_t> path{moov};
    for (const char* type : {"trak", "mdia", "minf", "dinf", "dref"}) {
        const std::size_t parent = path.back();
        // Each box is sought only inside its parent, past the 8-byte header, so the first track's
        // chain is followed.
        path.push_back(findBox(bytes, parent + 8, parent + bigEndian32(bytes, parent), type));
    }
    const std::size_t firstEntry = path.back() + 16; // after size, type, version/flags, entry count
    const std::uint32_t oldSize = bigEndian32(bytes, firstEntry);
    const std::string entry = aliasEntry(target);
    bytes.replace(firstEntry, oldSize, entry);
    // Replacing 12 bytes with 184 gives 172. If the new entry were smaller, the unsigned value
    // would wrap and the additions below would still come out right.
    const auto growth = static_cast<std::uint32_t>(entry.size() - oldSize);
    // Every enclosing box, from moov to dref, contains the entry and must grow with it. Their
    // offsets still hold, since their headers lie before the replaced bytes.
    for (const std::size_t box : path) {
        putBigEndian32(bytes, box, bigEndian32(bytes, box) + growth);
    }
    return bytes;
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Stream buffer iterators take the bytes raw, without skipping whitespace; an empty file gives
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Covers a failed open as well, because writing to a stream that did not open leaves it
    // failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace sk::audio::test
