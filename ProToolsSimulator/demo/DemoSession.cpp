#include <ProToolsSimulator/demo/DemoSession.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/model/SessionFile.h>

namespace ptsim {

namespace fs = std::filesystem;

namespace {

constexpr int demoRate = 48000;
constexpr double clipSeconds = 4.0;

Track demoTrack(const std::string& name, TrackType type, TrackFormat format, int colorIndex,
                const std::string& parentId = {})
{
    Track track = makeTrack(name, type, format);
    track.parentId = parentId;
    track.colorIndex = colorIndex;
    track.argb = paletteColour(colorIndex).value_or(noneColour);
    return track;
}

void addClip(Session& session, const Track& track, double frequency)
{
    const int channels = track.format == TrackFormat::stereo ? 2 : 1;
    const fs::path path = session.audioFolder() / (track.name + ".wav");
    const AudioBuffer tone = sineTone(frequency, clipSeconds, demoRate, channels);
    writeAudioFile(path, tone, {AudioContainer::wav, SampleFormat::pcm24});
    AudioFile file{makeUuid(), path, channels, tone.frames(), demoRate};
    session.clips.push_back({makeUuid(), track.name, track.id, file.id, 0, 0, tone.frames()});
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
    if (fs::exists(session.sessionFile())) {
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
    addClip(session, kick, 55.0);
    addClip(session, snare, 180.0);
    addClip(session, bass, 82.5);
    addClip(session, keys, 440.0);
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
