// The decoding module's entry: the one symbol the program looks up in it, under the name the
// program's build gives.
#include <SystemKit/audio/internal/Decoder.h>

extern "C" sk::audio::internal::Decoder* SYSTEMKIT_FFMPEG_MODULE_ENTRY_FUNCTION(int descriptor,
                                                                              const std::filesystem::path& file)
{
    return sk::audio::internal::openWithLinkedFFmpeg(descriptor, file).release();
}
