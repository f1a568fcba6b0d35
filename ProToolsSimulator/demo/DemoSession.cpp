#include <ProToolsSimulator/demo/DemoSession.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/SessionFile.h>

#include <algorithm>
#include <string>
#include <utility>

namespace ptsim {

namespace fs = std::filesystem;

namespace {

constexpr int demoRate = 48000;
constexpr double clipSeconds = 4.0;
// The level of each track's tone: the four together stay clear of clipping, inserts bypassed or not.
constexpr double toneAmplitude = 0.2;

// The tone each audio track of the demo plays, by its name; 220 Hz for a file of another name.
double demoFrequency(const std::string& name)
{
    static const std::pair<const char*, double> tones[] = {
        {"Kick", 55.0}, {"Snare", 180.0}, {"Bass", 82.5}, {"Keys", 440.0}};
    for (const auto& [track, frequency] : tones) {
        if (name == track) {
            return frequency;
        }
    }
    return 220.0;
}

void writeTone(const fs::path& path, double frequency, long long frames, int sampleRate, int channels)
{
    writeAudioFile(path, sineToneFrames(frequency, frames, sampleRate, channels, toneAmplitude),
                   {AudioContainer::wav, SampleFormat::pcm24});
}

// A demo session kept from an earlier run plays what it played then: a file gone from its "Audio
// Files" is written again with its tone, so that its prints are not silent. Files elsewhere (added
// from where they were) are not the demo's to write.
void restoreMissingFiles(const fs::path& sessionFile)
{
    const Session session = loadSession(sessionFile);
    const fs::path audioFolder = session.audioFolder().lexically_normal();
    for (const AudioFile& file : session.files) {
        std::error_code error;
        if (file.path.lexically_normal().parent_path() == audioFolder && !fs::exists(file.path, error)) {
            writeTone(file.path, demoFrequency(file.path.stem().string()), file.frames, file.sampleRate,
                      std::max(1, file.channels));
        }
    }
}

Track demoTrack(const std::string& name, TrackType type, TrackFormat format, int colorIndex,
                const std::string& parentId = {})
{
    Track track = makeTrack(name, type, format);
    track.parentId = parentId;
    track.colorIndex = colorIndex;
    track.argb = paletteColour(colorIndex).value_or(noneColour);
    return track;
}

void addClip(Session& session, const Track& track)
{
    const int channels = track.format == TrackFormat::stereo ? 2 : 1;
    const fs::path path = session.audioFolder() / (track.name + ".wav");
    const auto frames = static_cast<long long>(clipSeconds * demoRate);
    writeTone(path, demoFrequency(track.name), frames, demoRate, channels);
    AudioFile file{makeUuid(), path, channels, frames, demoRate};
    session.clips.push_back({makeUuid(), track.name, track.id, file.id, 0, 0, frames});
    session.files.push_back(std::move(file));
}

} // namespace

fs::path templatesFolderIn(const fs::path& sessionsRoot)
{
    return sessionsRoot / "Session Templates";
}

fs::path writeDemoSession(const fs::path& sessionsRoot)
{
    Session session;
    session.name = "Demo";
    session.folder = sessionsRoot / "Demo";
    session.sampleRate = demoRate;
    // The last numbered bus is a reverb bus here, named as the application's default session
    // template names one: a category of the settings can be routed to a bus both know.
    for (IOPath& bus : session.io.buses) {
        if (bus.name == "Bus 7-8") {
            bus.name = "Reverb Bus";
        }
    }
    if (fs::exists(session.sessionFile())) {
        restoreMissingFiles(session.sessionFile());
        return session.sessionFile();
    }
    fs::create_directories(session.audioFolder());
    fs::create_directories(session.bouncedFolder());
    const Track drums = demoTrack("Drums", TrackType::basicFolder, TrackFormat::none, 8);
    const Track kick = demoTrack("Kick", TrackType::audio, TrackFormat::mono, 9, drums.id);
    const Track snare = demoTrack("Snare", TrackType::audio, TrackFormat::mono, 11, drums.id);
    const Track bass = demoTrack("Bass", TrackType::audio, TrackFormat::mono, 21);
    const Track keys = demoTrack("Keys", TrackType::audio, TrackFormat::stereo, 14);
    session.tracks = {drums, kick, snare, bass, keys};
    for (const Track* track : {&kick, &snare, &bass, &keys}) {
        addClip(session, *track);
    }
    session.memoryLocations = {{1, "Intro", 0, 0, true, "", 0, ""},
                               {2, "Verse", 2 * demoRate, 2 * demoRate, true, "", 0, ""}};
    saveSession(session);

    Session band;
    band.name = "Band";
    band.tracks = {drums, kick, snare, bass, keys};
    writeSessionFile(band, templatesFolderIn(sessionsRoot) / "Demo" / "Band.ptxt");
    return session.sessionFile();
}

} // namespace ptsim
