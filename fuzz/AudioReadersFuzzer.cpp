// The audio layer's reader, libsndfile's path and FFmpeg's (MP4/M4A, raw AAC, ASF: what
// libsndfile cannot open), and feature extraction over it. Whatever the bytes, the reader either
// refuses them with its own error or declares a rate and channel count within its limits and
// reads and seeks within the length it reports; feature extraction gives windows of the model's
// shape or refuses with its own error. The readers take paths, so the input is written to a
// file of a private folder first.

#include "FuzzSupport.h"

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/AudioFileLimits.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

using namespace quenda::fuzz;

namespace {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;

// Enough frames to pass a few chunks and a seek; a file declaring hours is not read to its end.
constexpr std::int64_t framesToRead = 1 << 18;

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// A folder of this process's own, removed at exit.
struct Scratch {
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "audio-readers-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        file = folder / "input";
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path file;
};

const fs::path& writeInput(const std::uint8_t* data, std::size_t size)
{
    static const Scratch scratch;
    std::ofstream out(scratch.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    require(out.good());
    return scratch.file;
}

// Reads a stretch, then seeks to the middle of what the file declares and reads again.
void readThrough(const fs::path& file)
{
    try {
        AudioFileReader reader(file);
        require(sk::audio::isReadableFileFormat(reader.sampleRate(), reader.channelCount()));
        require(reader.frameCount() >= 0);
        AudioBuffer buffer(reader.channelCount(), 4096);
        std::int64_t read = 0;
        while (read < framesToRead) {
            const std::int64_t got = reader.read(buffer);
            require(got >= 0 && got <= buffer.frameCapacity() && got == buffer.frameLength());
            require(reader.position() <= reader.frameCount());
            if (got == 0) {
                require(reader.atEnd());
                break;
            }
            read += got;
        }
        const std::int64_t middle = reader.frameCount() / 2;
        reader.seek(middle);
        require(reader.position() == middle);
        require(reader.read(buffer, 1000) <= 1000);
    } catch (const AudioFileError&) {
    } catch (const fs::filesystem_error&) {
    }
}

void extractWindows(const fs::path& file, bool bandLimit, bool detectLowFrequency)
{
    using quenda::WaveformFeatureExtractor;
    try {
        const WaveformFeatureExtractor::Windows windows =
            WaveformFeatureExtractor::windows(file, sk::inference::ElementType::float32, bandLimit, detectLowFrequency);
        const std::size_t most = windows.isShortClip ? WaveformFeatureExtractor::shortClipPlacements
                                                     : WaveformFeatureExtractor::longSignalWindows;
        require(!windows.windows.empty() && windows.windows.size() <= most);
        for (const sk::inference::Tensor& window : windows.windows) {
            require(window.count() == WaveformFeatureExtractor::windowLength);
        }
        require(detectLowFrequency || !windows.isLowFrequencyHeavy);
    } catch (const quenda::CoreError&) {
    }
}

} // namespace

// libsndfile leaves libvorbis's header state behind when an Ogg file fails part-way through its
// headers (a plain sf_open of such a file leaks it too): a fault of the system's libraries, let
// pass here so that the target stops on leaks of this program's own code.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& file = writeInput(data, size);
    readThrough(file);
    // The model's two settings by turns: as it is, or band-limited with the low frequencies measured.
    const bool classLogits = size % 2 == 1;
    extractWindows(file, classLogits, classLogits);
    return 0;
}
