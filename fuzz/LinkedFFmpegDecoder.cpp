// The audio readers' fuzzer decodes with FFmpeg in its own process, compiled with coverage, rather
// than through the decoding module the program opens.
#include <SystemKit/audio/internal/Decoder.h>

namespace sk::audio::internal {

std::unique_ptr<Decoder> openWithFFmpeg(int descriptor, const std::filesystem::path& file)
{
    return openWithLinkedFFmpeg(descriptor, file);
}

} // namespace sk::audio::internal
