// The program's door to FFmpeg: the decoder and FFmpeg's libraries are in the decoding module,
// which only a file libsndfile cannot read makes the program load.
#include <SystemKit/audio/internal/Decoder.h>
#include <SystemKit/audio/internal/SndfileDecoder.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/platform/LoadableModule.h>

#include <unistd.h>

namespace sk::audio::internal {

const char* const ffmpegModuleName = SYSTEMKIT_FFMPEG_MODULE_FILE;
const char* const ffmpegModuleEntry = SYSTEMKIT_FFMPEG_MODULE_ENTRY;

std::unique_ptr<Decoder> openWithFFmpeg(int descriptor, const std::filesystem::path& file)
{
    FFmpegModuleEntry open = nullptr;
    try {
        open = reinterpret_cast<FFmpegModuleEntry>(platform::moduleEntry(ffmpegModuleName, ffmpegModuleEntry));
    } catch (const platform::ModuleLoadError& error) {
        // Logged through the program's logger, which the module's own messages use too.
        static const log::Logger logger("com.velto.SystemKit", "audio");
        logger.error("FFmpeg is not available: ", log::pub(std::string(error.what())));
        ::close(descriptor);
        throw AudioFileError(AudioFileError::Kind::cannotOpen,
                             "The file " + quotedName(file) + " could not be opened as audio: " + error.what());
    }
    return std::unique_ptr<Decoder>(open(descriptor, file));
}

} // namespace sk::audio::internal
