#include <ProToolsSimulator/audio/MixRenderer.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ptsim {

namespace {

constexpr double baseFrequency = 220.0;
constexpr double trackAmplitude = 0.2;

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

} // namespace

double toneFrequency(std::size_t trackIndex)
{
    return baseFrequency * static_cast<double>(trackIndex + 1);
}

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
    const double amplitude = bypassInserts ? trackAmplitude : trackAmplitude * insertGain;
    AudioBuffer mix;
    mix.channels = channels;
    mix.sampleRate = sampleRate;
    const double seconds = static_cast<double>(std::max(0LL, end - start)) / session.sampleRate;
    const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
    mix.samples.assign(frames * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t index = 0; index < session.tracks.size(); ++index) {
        const Track& track = session.tracks[index];
        const bool feeds = std::any_of(destinations.begin(), destinations.end(),
                                       [&](const std::string& d) { return reaches(session, track, d); });
        if (track.type != TrackType::audio || !feeds || !isAudible(session, track)) {
            continue;
        }
        const double frequency = toneFrequency(index);
        for (const Clip* clip : session.clipsOnTrack(track.id)) {
            const long long from = std::max(start, clip->start);
            const long long to = std::min(end, clip->end());
            if (from >= to) {
                continue;
            }
            const auto firstFrame = static_cast<std::size_t>(
                std::llround(static_cast<double>(from - start) / session.sampleRate * sampleRate));
            const auto lastFrame =
                std::min(frames, static_cast<std::size_t>(
                                     std::llround(static_cast<double>(to - start) / session.sampleRate * sampleRate)));
            for (std::size_t frame = firstFrame; frame < lastFrame; ++frame) {
                // The phase follows the timeline, so that a tone is continuous across clips.
                const double time =
                    static_cast<double>(start) / session.sampleRate + static_cast<double>(frame) / sampleRate;
                const auto value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * time));
                for (int channel = 0; channel < channels; ++channel) {
                    mix.samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] +=
                        value;
                }
            }
        }
    }
    return mix;
}

} // namespace ptsim
