#include <ProToolsSimulator/audio/MixRenderer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace ptsim {

namespace {

// Stretches of one file the clips play that lie this close or closer are read as one.
constexpr long long readGap = 48000;

// One clip's share of the render: the mix frames [mixFirst, mixLast) take the file's frames from
// sourceFirst on.
struct ClipPart {
    long long mixFirst = 0;
    long long mixLast = 0;
    long long sourceFirst = 0;

    long long sourceLast() const { return sourceFirst + (mixLast - mixFirst); }
};

// The tracks (aux inputs, routing folders) that listen to a bus.
std::vector<const Track*> listenersOf(const Session& session, const std::string& bus)
{
    std::vector<const Track*> result;
    for (const Track& track : session.tracks) {
        if (!bus.empty() && track.input == bus) {
            result.push_back(&track);
        }
    }
    return result;
}

bool reachesWithin(const Session& session, const Track& track, const std::string& destination, std::size_t depth)
{
    if (track.output == destination) {
        return true;
    }
    if (depth > session.tracks.size()) {
        return false; // a feedback loop of buses
    }
    for (const Track* listener : listenersOf(session, track.output)) {
        if (!listener->inactive && reachesWithin(session, *listener, destination, depth + 1)) {
            return true;
        }
    }
    return false;
}

template <class Predicate> bool selfOrAncestor(const Session& session, const Track& track, Predicate predicate)
{
    const Track* current = &track;
    for (std::size_t depth = 0; current != nullptr && depth <= session.tracks.size(); ++depth) {
        if (predicate(*current)) {
            return true;
        }
        current = current->parentId.empty() ? nullptr : session.trackWithId(current->parentId);
    }
    return false;
}

bool effectivelySoloed(const Session& session, const Track& track)
{
    return selfOrAncestor(session, track, [](const Track& t) { return t.soloed; });
}

// Adds one frame of a clip's audio into the mix: a mono clip on every channel, a clip into a mono
// mix as the average of its channels, else channel by channel (modulo the clip's channels).
void addFrame(AudioBuffer& mix, std::size_t mixFrame, const AudioBuffer& source, std::size_t sourceFrame, float gain)
{
    const auto in = static_cast<std::size_t>(source.channels);
    const auto out = static_cast<std::size_t>(mix.channels);
    const float* from = source.samples.data() + sourceFrame * in;
    float* to = mix.samples.data() + mixFrame * out;
    if (out == 1 && in > 1) {
        float sum = 0.0f;
        for (std::size_t channel = 0; channel < in; ++channel) {
            sum += from[channel];
        }
        to[0] += gain * sum / static_cast<float>(in);
        return;
    }
    for (std::size_t channel = 0; channel < out; ++channel) {
        to[channel] += gain * from[channel % in];
    }
}

// Mixes the parts that play one file: the file is opened once, and each run of parts close
// together in it is read in one go. A file that is missing or cannot be read leaves them silent.
void mixFile(AudioBuffer& mix, const std::filesystem::path& path, std::vector<ClipPart> parts, float gain)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return; // offline
    }
    std::optional<AudioFileReader> reader;
    try {
        reader.emplace(path);
    } catch (const AudioFileError&) {
        return;
    }
    if (reader->info().channels <= 0) {
        return;
    }
    std::sort(parts.begin(), parts.end(),
              [](const ClipPart& a, const ClipPart& b) { return a.sourceFirst < b.sourceFirst; });
    for (std::size_t first = 0; first < parts.size();) {
        long long spanFirst = std::max(0LL, parts[first].sourceFirst);
        long long spanLast = parts[first].sourceLast();
        std::size_t last = first + 1;
        while (last < parts.size() && parts[last].sourceFirst <= spanLast + readGap) {
            spanLast = std::max(spanLast, parts[last].sourceLast());
            ++last;
        }
        AudioBuffer audio;
        try {
            audio = reader->read(spanFirst, spanLast - spanFirst);
        } catch (const AudioFileError&) {
            return;
        }
        const long long available = audio.frames();
        for (std::size_t index = first; index < last; ++index) {
            const ClipPart& part = parts[index];
            for (long long frame = part.mixFirst; frame < part.mixLast; ++frame) {
                // Frames before the file's start or past its end are silent.
                const long long source = part.sourceFirst + (frame - part.mixFirst) - spanFirst;
                if (source >= 0 && source < available) {
                    addFrame(mix, static_cast<std::size_t>(frame), audio, static_cast<std::size_t>(source), gain);
                }
            }
        }
        first = last;
    }
}

// The mix at exactly `frames` frames of `sampleRate`.
AudioBuffer convertedTo(const AudioBuffer& mix, int sampleRate, std::size_t frames)
{
    AudioBuffer out = resampled(mix, sampleRate);
    out.samples.resize(frames * static_cast<std::size_t>(out.channels), 0.0f);
    return out;
}

} // namespace

bool reaches(const Session& session, const Track& track, const std::string& destination)
{
    return reachesWithin(session, track, destination, 0);
}

bool isAudible(const Session& session, const Track& track)
{
    if (track.inactive || selfOrAncestor(session, track, [](const Track& t) { return t.muted || t.inactive; })) {
        return false;
    }
    const bool anySolo =
        std::any_of(session.tracks.begin(), session.tracks.end(), [](const Track& t) { return t.soloed; });
    if (!anySolo) {
        return true;
    }
    return track.soloSafe || effectivelySoloed(session, track);
}

AudioBuffer renderMix(const Session& session, const std::vector<std::string>& destinations, long long start,
                      long long end, int sampleRate, int channels, bool bypassInserts)
{
    const auto gain = static_cast<float>(bypassInserts ? 1.0 : insertGain);
    const long long length = std::max(0LL, end - start);
    // Made at the session's rate: a clip's frames are session samples. A file at another rate is
    // played as it is, its frames taken as session samples (not converted).
    AudioBuffer mix;
    mix.channels = channels;
    mix.sampleRate = session.sampleRate;
    mix.samples.assign(static_cast<std::size_t>(length) * static_cast<std::size_t>(channels), 0.0f);
    // What each file plays, gathered first so that a file shared by clips is opened once.
    std::map<std::filesystem::path, std::vector<ClipPart>> parts;
    for (const Track& track : session.tracks) {
        const bool feeds = std::any_of(destinations.begin(), destinations.end(),
                                       [&](const std::string& d) { return reaches(session, track, d); });
        if (track.type != TrackType::audio || !feeds || !isAudible(session, track)) {
            continue;
        }
        for (const Clip* clip : session.clipsOnTrack(track.id)) {
            const long long from = std::max(start, clip->start);
            const long long to = std::min(end, clip->end());
            const AudioFile* file = session.fileWithId(clip->fileId);
            if (from >= to || file == nullptr) {
                continue;
            }
            parts[file->path].push_back({from - start, to - start, clip->sourceStart + (from - clip->start)});
        }
    }
    if (channels > 0) {
        for (auto& [path, fileParts] : parts) {
            mixFile(mix, path, std::move(fileParts), gain);
        }
    }
    if (sampleRate == session.sampleRate || session.sampleRate <= 0) {
        mix.sampleRate = sampleRate;
        return mix;
    }
    const double seconds = static_cast<double>(length) / session.sampleRate;
    return convertedTo(mix, sampleRate, static_cast<std::size_t>(std::llround(seconds * sampleRate)));
}

} // namespace ptsim
