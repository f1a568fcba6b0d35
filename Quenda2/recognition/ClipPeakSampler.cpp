#include <Quenda2/recognition/ClipPeakSampler.h>

#include <Quenda2/platform/AudioLog.h>
#include <Quenda2/model/internal/PlaneLoops.h>

#include <SystemKit/audio/AudioFile.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace quenda::ClipPeakSampler {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileReader;
using sk::log::pub;

namespace {

// One file opened for the call: its reader and a buffer for one burst.
struct OpenFile {
    AudioFileReader reader;
    AudioBuffer buffer;
};

// The integer part of a position, held within the range where it can be compared with bar and
// frame numbers: times far outside the map or the file stay far outside, without overflow.
std::int64_t integerPart(double value)
{
    constexpr double limit = 4611686018427387904.0; // 2^62
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

bool isFinite(const SampledClip& clip)
{
    return std::isfinite(clip.timelineStart) && std::isfinite(clip.duration) && std::isfinite(clip.sourceStart);
}

// The file's reader and buffer, or none when it cannot be opened, holds no frames or gets no
// buffer. A read never asks for more than the file holds, so the buffer need not be larger.
std::optional<OpenFile> open(const fs::path& file, std::uint32_t burstFrames)
{
    try {
        AudioFileReader reader(file);
        const double rate = reader.sampleRate();
        if (reader.frameCount() <= 0 || !std::isfinite(rate) || rate <= 0) {
            return std::nullopt;
        }
        const std::int64_t capacity = std::min<std::int64_t>(burstFrames, reader.frameCount());
        AudioBuffer buffer(reader.channelCount(), capacity);
        return OpenFile{std::move(reader), std::move(buffer)};
    } catch (...) {
        return std::nullopt;
    }
}

// The largest magnitude of the frames read, over every channel.
float peakOf(const AudioBuffer& buffer)
{
    float peak = 0;
    for (int channel = 0; channel < buffer.channelCount(); ++channel) {
        peak = std::max(peak,
                        planes::maxMagnitude(buffer.channel(channel), static_cast<std::size_t>(buffer.frameLength())));
    }
    // An infinite sample must not turn the scaling into NaN.
    return std::min(peak, FLT_MAX);
}

// The peak of one burst from `frame`, or none when nothing could be read there.
std::optional<float> burstPeak(OpenFile& file, std::int64_t frame, std::uint32_t burstFrames)
{
    const std::int64_t length = file.reader.frameCount();
    if (frame < 0 || frame >= length) {
        return std::nullopt;
    }
    // An estimated length may have grown since the buffer was made for it.
    const std::int64_t count =
        std::min({static_cast<std::int64_t>(burstFrames), length - frame, file.buffer.frameCapacity()});
    if (count == 0) {
        return std::nullopt;
    }
    try {
        file.reader.seek(frame);
        if (file.reader.read(file.buffer, count) == 0) {
            return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
    return peakOf(file.buffer);
}

// Every bar the clip reaches takes the peak of one burst at its centre time, held inside the clip.
void sampleClip(const SampledClip& clip, OpenFile& file, std::uint32_t burstFrames, double barDuration,
                std::vector<float>& bars)
{
    const auto barCount = static_cast<std::int64_t>(bars.size());
    const std::int64_t first = std::max<std::int64_t>(integerPart(clip.timelineStart / barDuration), 0);
    const std::int64_t last =
        std::min<std::int64_t>(integerPart((clip.timelineStart + clip.duration) / barDuration), barCount - 1);
    if (last < first) {
        return;
    }
    const double rate = file.reader.sampleRate();
    const double clipEnd = clip.timelineStart + clip.duration - 1.0 / rate;
    for (std::int64_t bar = first; bar <= last; ++bar) {
        const double centre = (static_cast<double>(bar) + 0.5) * barDuration;
        const double time = std::min(std::max(centre, clip.timelineStart), clipEnd);
        const double position = (time - clip.timelineStart + clip.sourceStart) * rate;
        if (std::isnan(position)) {
            continue;
        }
        const auto peak = burstPeak(file, integerPart(position), burstFrames);
        auto& value = bars[static_cast<std::size_t>(bar)];
        if (peak && *peak > value) {
            value = *peak;
        }
    }
}

std::vector<float> sampleBars(const std::vector<SampledClip>& clips, int barCount, std::uint32_t burstFrames,
                              double totalDuration)
{
    if (barCount <= 0 || !(totalDuration > 0) || !std::isfinite(totalDuration) || clips.empty()) {
        return {};
    }
    const double barDuration = totalDuration / barCount;
    std::vector<float> bars(static_cast<std::size_t>(barCount), 0.0F);
    std::map<fs::path, OpenFile> openFiles;
    std::set<fs::path> unreadable;

    for (const SampledClip& clip : clips) {
        if (!isFinite(clip) || !(clip.duration > 0)) {
            continue;
        }
        const fs::path& path = clip.fileURL.path();
        if (unreadable.contains(path)) {
            continue;
        }
        auto entry = openFiles.find(path);
        if (entry == openFiles.end()) {
            auto opened = open(path, burstFrames);
            if (!opened) {
                unreadable.insert(path);
                continue;
            }
            entry = openFiles.emplace(path, std::move(*opened)).first;
        }
        sampleClip(clip, entry->second, burstFrames, barDuration, bars);
    }

    if (!unreadable.empty()) {
        audioLogger().notice("ClipPeakSampler: ", pub(static_cast<long>(unreadable.size())),
                             " file(s) unreadable \u2014 their bins keep the clip map's height");
    }
    const float top = *std::max_element(bars.begin(), bars.end());
    if (!(top > 0)) {
        return {};
    }
    for (float& value : bars) {
        value = std::min(value / top, 1.0F);
    }
    return bars;
}

} // namespace

std::vector<float> sample(const std::vector<SampledClip>& clips, int barCount, std::uint32_t burstFrames,
                          double totalDuration)
{
    // Nothing here may fail the preview: a call that cannot even hold its bars draws none.
    try {
        return sampleBars(clips, barCount, burstFrames, totalDuration);
    } catch (...) {
        return {};
    }
}

} // namespace quenda::ClipPeakSampler
