#include <ProToolsSimulator/audio/BounceWriter.h>

#include <ProToolsSimulator/audio/MixRenderer.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

// The highest rate an MP3 carries; a bounce asked at a higher rate is encoded at this one.
constexpr int highestMp3Rate = 48000;

struct PlannedFile {
    fs::path path;
    AudioBuffer audio;
    AudioWriteFormat format;
};

// The rate and channel count the mix is rendered at: as asked, or, for a wrong-format fault, at
// another rate and with one channel fewer (a mono bounce, which has none to spare, comes out in
// stereo; the files of a multiple mono bounce stay mono and only the rate is off).
std::pair<int, int> renderedFormat(const BounceSettings& settings, BounceFileFault fault)
{
    const int channels = settings.layout == BounceLayout::mono ? 1 : 2;
    if (fault != BounceFileFault::wrongFormat) {
        return {settings.sampleRate, channels};
    }
    const int otherRate = settings.sampleRate == 48000 ? 44100 : 48000;
    switch (settings.layout) {
    case BounceLayout::interleaved:
        return {otherRate, 1};
    case BounceLayout::mono:
        return {otherRate, 2};
    case BounceLayout::multipleMono:
        break;
    }
    return {otherRate, channels};
}

AudioBuffer channelOf(const AudioBuffer& audio, int channel)
{
    AudioBuffer mono{1, audio.sampleRate, {}};
    mono.samples.reserve(static_cast<std::size_t>(audio.frames()));
    for (long long frame = 0; frame < audio.frames(); ++frame) {
        mono.samples.push_back(audio.samples[static_cast<std::size_t>(frame * audio.channels + channel)]);
    }
    return mono;
}

AudioBuffer forContainer(const AudioBuffer& audio, AudioContainer container)
{
    if (container == AudioContainer::mp3 && audio.sampleRate > highestMp3Rate) {
        return resampled(audio, highestMp3Rate);
    }
    return audio;
}

// The files of the bounce, in the order they are written: the bounce itself (one file per
// channel for multiple mono), then the Add MP3 copy of the whole mix.
std::vector<PlannedFile> plan(const AudioBuffer& mix, const BounceSettings& settings, const fs::path& folder,
                              const std::string& stem)
{
    std::vector<PlannedFile> files;
    const std::string extension = bounceExtension(settings.container);
    const AudioWriteFormat format{settings.container, settings.sampleFormat};
    const AudioBuffer audio = forContainer(mix, settings.container);
    if (settings.layout == BounceLayout::multipleMono) {
        for (int channel = 0; channel < audio.channels; ++channel) {
            const char* side = channel == 0 ? ".L" : ".R";
            files.push_back({folder / (stem + side + extension), channelOf(audio, channel), format});
        }
    } else {
        files.push_back({folder / (stem + extension), audio, format});
    }
    if (settings.addMp3 && settings.container != AudioContainer::mp3) {
        files.push_back({folder / (stem + bounceExtension(AudioContainer::mp3)),
                         forContainer(mix, AudioContainer::mp3),
                         {AudioContainer::mp3, settings.sampleFormat}});
    }
    return files;
}

void writeEmpty(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw AudioFileError("cannot write " + path.string() + ": the file cannot be created");
    }
}

void setStamp(const fs::path& path, std::chrono::system_clock::time_point stamp)
{
    std::error_code error;
    fs::last_write_time(path, std::chrono::file_clock::from_sys(stamp), error);
    if (error) {
        throw AudioFileError("cannot stamp " + path.string() + ": " + error.message());
    }
}

} // namespace

std::string bounceExtension(AudioContainer container)
{
    switch (container) {
    case AudioContainer::wav:
        return ".wav";
    case AudioContainer::aiff:
        return ".aiff";
    case AudioContainer::mp3:
        return ".mp3";
    }
    return ".wav";
}

std::vector<fs::path> writeBounce(const Session& session, const BounceSettings& settings, const fs::path& folder,
                                  std::chrono::system_clock::time_point stamp, BounceFileFault fault)
{
    if (fault == BounceFileFault::noFile) {
        return {};
    }
    const std::string stem = fault == BounceFileFault::otherName ? settings.fileName + " 1" : settings.fileName;
    const auto [rate, channels] = renderedFormat(settings, fault);
    AudioBuffer mix;
    if (fault != BounceFileFault::emptyFile) {
        mix =
            renderMix(session, settings.sources, settings.start, settings.end, rate, channels, settings.bypassInserts);
    } else {
        mix = AudioBuffer{channels, rate, {}};
    }
    std::vector<fs::path> written;
    for (const PlannedFile& file : plan(mix, settings, folder, stem)) {
        if (fault == BounceFileFault::emptyFile) {
            writeEmpty(file.path);
        } else {
            writeAudioFile(file.path, file.audio, file.format);
        }
        setStamp(file.path, stamp);
        written.push_back(file.path);
    }
    return written;
}

} // namespace ptsim
