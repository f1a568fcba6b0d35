// The decoding module's entry: the one symbol the program looks up in it.
#include <SystemKit/audio/internal/Decoder.h>

extern "C" sk::audio::internal::Decoder* quendaOpenWithFFmpeg(int descriptor, const std::filesystem::path& file)
{
    return sk::audio::internal::openWithLinkedFFmpeg(descriptor, file).release();
}
