#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/NormalizeWindow.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What AudioSuite Normalize writes: for every clip on the selected tracks a new file holding the
// clip's stretch of audio scaled to the level, and a clip of that file in the old clip's place.
namespace ptsim {

namespace {

// Scales the samples so that their peak (or RMS) reads `level` dBFS; silence stays silent.
void scale(std::vector<float>& samples, double level, bool rms)
{
    const double measured = rms ? NormalizeWindow::rmsDBFS(samples) : NormalizeWindow::peakDBFS(samples);
    if (!std::isfinite(measured)) {
        return;
    }
    const double gain = std::pow(10.0, (level - measured) / 20.0);
    for (float& sample : samples) {
        sample = static_cast<float>(sample * gain);
    }
}

// "<clip>-Norm_01", the first number no clip of the session bears yet.
std::string renderedName(const Session& session, const std::string& clip)
{
    for (int number = 1;; ++number) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "-Norm_%02d", number);
        const std::string name = clip + suffix;
        if (std::none_of(session.clips.begin(), session.clips.end(),
                         [&](const Clip& other) { return other.name == name; })) {
            return name;
        }
    }
}

// The clip as it was stays in the clip list, as Pro Tools keeps it; returned for the caller to add.
std::optional<Clip> renderClip(Session& session, Clip& clip, double level, bool rms, bool perChannel)
{
    const AudioFile* source = session.fileWithId(clip.fileId);
    if (source == nullptr) {
        return std::nullopt;
    }
    AudioBuffer audio;
    try {
        audio = readAudioFile(source->path);
    } catch (const AudioFileError&) {
        return std::nullopt; // an offline file renders nothing
    }
    const int channels = std::max(audio.channels, 1);
    const long long first = std::clamp(clip.sourceStart, 0LL, audio.frames());
    const long long last = std::clamp(clip.sourceStart + clip.length, first, audio.frames());
    AudioBuffer stretch{channels, audio.sampleRate, {}};
    stretch.samples.assign(audio.samples.begin() + first * channels, audio.samples.begin() + last * channels);
    if (perChannel) {
        for (int channel = 0; channel < channels; ++channel) {
            std::vector<float> one;
            for (std::size_t at = static_cast<std::size_t>(channel); at < stretch.samples.size(); at += channels) {
                one.push_back(stretch.samples[at]);
            }
            scale(one, level, rms);
            for (std::size_t frame = 0; frame < one.size(); ++frame) {
                stretch.samples[frame * channels + static_cast<std::size_t>(channel)] = one[frame];
            }
        }
    } else {
        scale(stretch.samples, level, rms);
    }

    const std::string name = renderedName(session, clip.name);
    const std::filesystem::path path = session.audioFolder() / (name + ".wav");
    try {
        std::filesystem::create_directories(path.parent_path());
        writeAudioFile(path, stretch, AudioWriteFormat{AudioContainer::wav, SampleFormat::float32});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    AudioFile file{makeUuid(), path, channels, stretch.frames(), stretch.sampleRate};
    Clip kept = clip;
    kept.id = makeUuid();
    kept.trackId.clear();
    clip.name = name;
    clip.fileId = file.id;
    clip.sourceStart = 0;
    clip.length = stretch.frames();
    session.files.push_back(std::move(file));
    return kept;
}

} // namespace

void renderNormalized(ProTools& proTools, double level, bool rms, bool perChannel)
{
    proTools.runUserCommand([&](ProToolsState& state) -> std::vector<SessionEvent> {
        if (!state.session) {
            return {};
        }
        Session& session = *state.session;
        std::vector<std::string> selected;
        for (const Track& track : session.tracks) {
            if (track.selected) {
                selected.push_back(track.id);
            }
        }
        std::vector<Clip> kept;
        for (Clip& clip : session.clips) {
            if (!clip.trackId.empty() && std::find(selected.begin(), selected.end(), clip.trackId) != selected.end()) {
                if (auto old = renderClip(session, clip, level, rms, perChannel)) {
                    kept.push_back(std::move(*old));
                }
            }
        }
        session.clips.insert(session.clips.end(), kept.begin(), kept.end());
        return {};
    });
}

} // namespace ptsim
