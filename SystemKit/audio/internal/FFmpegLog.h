#pragma once

// FFmpeg's own messages (av_log) through our log instead of straight to standard error: subsystem
// "com.velto.SystemKit", category "audio", each line an entry of its own. What FFmpeg's level
// filter (av_log_get_level(), AV_LOG_INFO by default) would drop is dropped; errors and worse are
// logged as errors, warnings as notices, the rest as debug.

#include <SystemKit/logging/Logger.h>

#include <optional>

namespace sk::audio::internal {

// Installs the bridge as FFmpeg's log callback; only the first call does anything. FFmpegInput,
// through which every file FFmpeg reads is opened, calls it.
void installFFmpegLog();

// The level an FFmpeg message of `level` (AV_LOG_*, the colour bits above it ignored) is logged
// at; nullopt for one that FFmpeg, showing messages up to `threshold`, would not show.
std::optional<log::Level> logLevelForFFmpeg(int level, int threshold);

} // namespace sk::audio::internal
