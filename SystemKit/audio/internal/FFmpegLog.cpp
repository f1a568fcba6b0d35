#include <SystemKit/audio/internal/FFmpegLog.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string>

namespace sk::audio::internal {
namespace {

const log::Logger& ffmpegLogger()
{
    static const log::Logger logger("com.velto.SystemKit", "audio");
    return logger;
}

// A line longer than this is logged in pieces.
constexpr std::size_t longestLine = 4096;

// FFmpeg may write one line in several calls: the pieces wait here, per thread, for its end.
struct PendingLine {
    std::string text;
    log::Level level = log::Level::debug; // the most severe of its pieces
    int printPrefix = 1;                  // av_log_format_line's: whether the next piece starts a line
};

void flush(PendingLine& pending)
{
    std::string& text = pending.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // FFmpeg's messages name no file (it reads ours through a descriptor, under an empty name):
    // they say what it found in the stream, and are public.
    if (!text.empty() && log::isEnabled(pending.level)) {
        ffmpegLogger().write(pending.level, {log::Piece{text, false}});
    }
    text.clear();
    pending.level = log::Level::debug;
}

void forward(void* object, int level, const char* format, std::va_list arguments)
{
    const std::optional<log::Level> logged = logLevelForFFmpeg(level, av_log_get_level());
    if (!logged) {
        return;
    }
    thread_local PendingLine pending;
    char piece[1024];
    av_log_format_line(object, level, format, arguments, piece, sizeof piece, &pending.printPrefix);
    pending.text += piece;
    if (static_cast<int>(*logged) > static_cast<int>(pending.level)) {
        pending.level = *logged;
    }
    // The piece ended its line when FFmpeg would start the next one with its prefix.
    if (pending.printPrefix != 0 || pending.text.size() >= longestLine) {
        flush(pending);
    }
}

} // namespace

std::optional<log::Level> logLevelForFFmpeg(int level, int threshold)
{
    // As FFmpeg's own callback reads it: the low byte is the level, the byte above it a colour.
    if (level >= 0) {
        level &= 0xff;
    }
    if (level > threshold) {
        return std::nullopt;
    }
    if (level <= AV_LOG_ERROR) {
        return log::Level::error;
    }
    if (level <= AV_LOG_WARNING) {
        return log::Level::notice;
    }
    return log::Level::debug;
}

void installFFmpegLog()
{
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(forward); });
}

} // namespace sk::audio::internal
