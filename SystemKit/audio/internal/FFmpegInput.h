#pragma once

// One local file opened by FFmpeg for its audio and for nothing else: FFmpeg reads only through
// our descriptor, opens no other file or URL, and demuxes only MP4/M4A, raw AAC or ASF.

#include <SystemKit/audio/AudioFile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <filesystem>
#include <string>

namespace sk::audio::internal {

// The demuxers FFmpeg may use, as FFmpeg names them (comma-separated).
inline constexpr const char* ffmpegAllowedDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,aac,asf";
// FFmpeg's name of its MP4/M4A demuxer.
inline constexpr const char* ffmpegMovDemuxer = "mov,mp4,m4a,3gp,3g2,mj2";

// The file's best audio stream, demuxed and with its decoder open, from the file's first byte.
class FFmpegInput {
public:
    // Reads the file behind `descriptor` with pread, from offset 0; the descriptor stays the
    // caller's and must outlive the input. Throws AudioFileError (cannotOpen, or noChannels for an
    // audio stream without channels), naming `file`.
    FFmpegInput(int descriptor, const std::filesystem::path& file);
    ~FFmpegInput();
    FFmpegInput(const FFmpegInput&) = delete;
    FFmpegInput& operator=(const FFmpegInput&) = delete;

    AVFormatContext* format() const { return format_; }
    AVCodecContext* codec() const { return codec_; }
    AVStream* stream() const { return format_->streams[streamIndex_]; }
    int streamIndex() const { return streamIndex_; }
    // Whether the file was demuxed as MP4/M4A, whose sample tables give exact times and lengths.
    bool isMov() const;

    // FFmpeg's descriptor reads, kept here so that the callbacks' state lives as long as they do.
    struct Source {
        int descriptor = -1;
        std::int64_t offset = 0;
    };

private:
    void close();

    Source source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    int streamIndex_ = -1;
};

// The failures of an FFmpeg file, worded for the user; `status` is the AVERROR code FFmpeg gave,
// 0 when the failure is our own finding.
AudioFileError ffmpegCannotOpen(const std::filesystem::path& file, int status = 0);
AudioFileError ffmpegReadFailure(const std::filesystem::path& file, const std::string& reason, int status = 0);

} // namespace sk::audio::internal
