#include <SystemKit/audio/internal/Decoder.h>

#include <unistd.h>

namespace sk::audio::internal {

std::unique_ptr<Decoder> openWithFFmpeg(int descriptor, const std::filesystem::path& file)
{
    ::close(descriptor);
    throw AudioFileError(AudioFileError::Kind::cannotOpen,
                         "The file \u201c" + file.filename().string() + "\u201d could not be opened as audio.");
}

} // namespace sk::audio::internal
