// The simulated mix plays the session's own clips: each clip its file from its source offset for
// its length, at its place on the timeline, through its track's insert.

#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>
#include <TestSupport/AudioProbe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

namespace ptsim {
namespace {

namespace fs = std::filesystem;

constexpr int renderRate = 48000;

// A file whose frame f holds (f + 1) / 1024 on its first channel and minus that on a second one:
// exact in 32-bit float, so that which frame lands where shows.
AudioBuffer countingAudio(long long frames, int channels, int sampleRate = renderRate)
{
    AudioBuffer audio{channels, sampleRate, {}};
    for (long long frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<float>(frame + 1) / 1024.0f;
        for (int channel = 0; channel < channels; ++channel) {
            audio.samples.push_back(channel == 0 ? value : -value);
        }
    }
    return audio;
}

class MixRendererTest : public ::testing::Test {
protected:
    // An audio track on Out 1-2 with one clip of `file`, placed at `start`, from `sourceStart`.
    Track& addTrack(const std::string& name, const AudioFile& file, long long start, long long sourceStart,
                    long long length)
    {
        Track track = makeTrack(name);
        session.clips.push_back({makeUuid(), name, track.id, file.id, start, sourceStart, length});
        session.tracks.push_back(track);
        return session.tracks.back();
    }

    const AudioFile& addFile(const std::string& name, const AudioBuffer& audio)
    {
        const fs::path path = folder.path() / (name + ".wav");
        writeAudioFile(path, audio, {AudioContainer::wav, SampleFormat::float32});
        session.files.push_back({makeUuid(), path, audio.channels, audio.frames(), audio.sampleRate});
        return session.files.back();
    }

    AudioBuffer render(long long start, long long end, int channels, int sampleRate = renderRate, bool bypass = true)
    {
        return renderMix(session, {"Out 1-2"}, start, end, sampleRate, channels, bypass);
    }

    static float at(const AudioBuffer& mix, long long frame, int channel = 0)
    {
        return mix.samples.at(static_cast<std::size_t>(frame * mix.channels + channel));
    }

    test::TempFolder folder;
    Session session;
};

TEST_F(MixRendererTest, AClipPlaysItsFileFromItsSourceOffsetForItsLengthAtItsPlace)
{
    // GIVEN a clip at 100 playing 50 frames of the file from its frame 20
    addTrack("Counting", addFile("Counting", countingAudio(1000, 1)), 100, 20, 50);
    // WHEN [80, 200) is rendered, inserts bypassed
    const AudioBuffer mix = render(80, 200, 1);
    ASSERT_EQ(mix.frames(), 120);
    EXPECT_EQ(mix.sampleRate, renderRate);
    // THEN silence before the clip, the file's frames 20 to 69 over it, silence after it
    for (long long frame = 0; frame < mix.frames(); ++frame) {
        const long long timeline = 80 + frame;
        const float expected =
            timeline >= 100 && timeline < 150 ? static_cast<float>(20 + (timeline - 100) + 1) / 1024.0f : 0.0f;
        ASSERT_EQ(at(mix, frame), expected) << "timeline frame " << timeline;
    }
}

TEST_F(MixRendererTest, TheInsertHalvesATrackUnlessBypassed)
{
    addTrack("Counting", addFile("Counting", countingAudio(100, 1)), 0, 0, 100);
    EXPECT_EQ(at(render(0, 100, 1, renderRate, true), 9), 10.0f / 1024.0f);
    EXPECT_EQ(at(render(0, 100, 1, renderRate, false), 9), 0.5f * 10.0f / 1024.0f);
}

TEST_F(MixRendererTest, AMonoClipSoundsOnBothSidesAndAStereoClipIntoMonoIsAveraged)
{
    struct Case {
        const char* name;
        int fileChannels;
        int mixChannels;
        std::function<float(float value, int channel)> expected; // from the file's first channel
    };
    const std::vector<Case> cases = {
        {"mono into stereo", 1, 2, [](float value, int) { return value; }},
        {"stereo into stereo", 2, 2, [](float value, int channel) { return channel == 0 ? value : -value; }},
        {"stereo into mono", 2, 1, [](float, int) { return 0.0f; }}, // (v + -v) / 2
        {"mono into mono", 1, 1, [](float value, int) { return value; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session = Session{};
        addTrack("Track", addFile(c.name, countingAudio(64, c.fileChannels)), 0, 0, 64);
        const AudioBuffer mix = render(0, 64, c.mixChannels);
        ASSERT_EQ(mix.channels, c.mixChannels);
        for (long long frame = 0; frame < 64; ++frame) {
            for (int channel = 0; channel < c.mixChannels; ++channel) {
                ASSERT_EQ(at(mix, frame, channel), c.expected(static_cast<float>(frame + 1) / 1024.0f, channel))
                    << frame;
            }
        }
    }
    // AND a stereo clip of two levels is their mean in a mono mix
    session = Session{};
    AudioBuffer twoLevels{2, renderRate, {}};
    for (int frame = 0; frame < 64; ++frame) {
        twoLevels.samples.insert(twoLevels.samples.end(), {0.5f, 0.25f});
    }
    addTrack("Levels", addFile("Levels", twoLevels), 0, 0, 64);
    EXPECT_EQ(at(render(0, 64, 1), 10), 0.375f);
}

TEST_F(MixRendererTest, AMissingOrUnreadableFileIsSilentAndTheOthersStillSound)
{
    // GIVEN a track whose file is gone, one whose file is no audio, and one that plays a tone
    AudioFile gone{makeUuid(), folder.path() / "Gone.wav", 1, renderRate, renderRate};
    session.files.push_back(gone);
    addTrack("Offline", gone, 0, 0, renderRate);
    const fs::path garbage = folder.path() / "Garbage.wav";
    std::ofstream(garbage) << "not audio at all";
    session.files.push_back({makeUuid(), garbage, 1, renderRate, renderRate});
    addTrack("Unreadable", session.files.back(), 0, 0, renderRate);
    AudioFile tone{makeUuid(), folder.path() / "Tone.wav", 1, renderRate, renderRate};
    test::writeSineFile(tone, 440.0);
    session.files.push_back(tone);
    addTrack("Tone", tone, 0, 0, renderRate);
    // AND a clip longer than its file: past the file's end it is silent
    AudioFile shortTone{makeUuid(), folder.path() / "Short.wav", 1, renderRate / 2, renderRate};
    test::writeSineFile(shortTone, 880.0);
    session.files.push_back(shortTone);
    addTrack("Short", shortTone, 0, 0, renderRate);
    // WHEN the mix is rendered
    const AudioBuffer mix = render(0, renderRate, 2);
    // THEN the tone is there at its level, the short tone over its half second only
    quenda::test::WrittenAudio written;
    written.info.channels = 2;
    written.info.samplerate = renderRate;
    written.samples = mix.samples;
    EXPECT_NEAR(quenda::test::toneAmplitude(written, 0, 440.0), 0.2, 0.01);
    EXPECT_NEAR(quenda::test::toneAmplitude(written, 1, 880.0), 0.1, 0.01);
    EXPECT_EQ(at(mix, renderRate - 1, 1), at(mix, renderRate - 1, 0));
    float afterShort = 0.0f;
    for (long long frame = renderRate / 2; frame < renderRate; ++frame) {
        const double toneOnly =
            0.2 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(frame) / renderRate);
        afterShort = std::max(afterShort, std::abs(at(mix, frame) - static_cast<float>(toneOnly)));
    }
    EXPECT_LT(afterShort, 1e-4f) << "only the 440 Hz tone past the short file's end";
}

TEST_F(MixRendererTest, AFileAtAnotherRatePlaysItsFramesAsSessionSamples)
{
    // GIVEN a 44.1 kHz file in a 48 kHz session
    addTrack("Slow", addFile("Slow", countingAudio(200, 1, 44100)), 10, 0, 200);
    // WHEN rendered THEN frame for frame, not converted
    const AudioBuffer mix = render(0, 300, 1);
    EXPECT_EQ(at(mix, 9), 0.0f);
    EXPECT_EQ(at(mix, 10), 1.0f / 1024.0f);
    EXPECT_EQ(at(mix, 209), 200.0f / 1024.0f);
    EXPECT_EQ(at(mix, 210), 0.0f);
}

TEST_F(MixRendererTest, ABounceAtAnotherRateIsTheMixConvertedToIt)
{
    AudioFile tone{makeUuid(), folder.path() / "Tone.wav", 1, renderRate, renderRate};
    test::writeSineFile(tone, 440.0);
    session.files.push_back(tone);
    addTrack("Tone", tone, 0, 0, renderRate);
    for (const int sampleRate : {44100, 96000}) {
        SCOPED_TRACE(sampleRate);
        const AudioBuffer mix = render(0, renderRate, 2, sampleRate, false);
        EXPECT_EQ(mix.sampleRate, sampleRate);
        EXPECT_EQ(mix.frames(), sampleRate);
        quenda::test::WrittenAudio written;
        written.info.channels = 2;
        written.info.samplerate = sampleRate;
        written.samples = mix.samples;
        EXPECT_NEAR(quenda::test::toneAmplitude(written, 0, 440.0), 0.1, 0.01);
    }
}

TEST_F(MixRendererTest, ClipsOfOneFileOnSeveralTracksEachPlayTheirPart)
{
    // GIVEN one file played by two tracks from different offsets, and twice on one of them
    const AudioFile& file = addFile("Shared", countingAudio(10'000, 1));
    const std::string fileId = file.id;
    addTrack("First", session.files.back(), 0, 0, 100);
    Track& second = addTrack("Second", session.files.back(), 0, 5000, 100);
    session.clips.push_back({makeUuid(), "Again", second.id, fileId, 200, 9000, 100});
    // WHEN rendered THEN each clip plays its own part of the file
    const AudioBuffer mix = render(0, 300, 1);
    EXPECT_EQ(at(mix, 0), (1.0f + 5001.0f) / 1024.0f);
    EXPECT_EQ(at(mix, 99), (100.0f + 5100.0f) / 1024.0f);
    EXPECT_EQ(at(mix, 150), 0.0f);
    EXPECT_EQ(at(mix, 200), 9001.0f / 1024.0f);
    EXPECT_EQ(at(mix, 299), 9100.0f / 1024.0f);
}

TEST_F(MixRendererTest, OnlyTheTracksHeardOnTheSourceSound)
{
    AudioFile tone{makeUuid(), folder.path() / "Tone.wav", 1, 100, renderRate};
    test::writeSineFile(tone, 440.0);
    session.files.push_back(tone);
    addTrack("Muted", tone, 0, 0, 100).muted = true;
    addTrack("Elsewhere", tone, 0, 0, 100).output = "Out 3-4";
    Track aux = makeTrack("Aux", TrackType::aux, TrackFormat::stereo);
    session.tracks.push_back(aux);
    session.clips.push_back({makeUuid(), "On aux", aux.id, tone.id, 0, 0, 100});
    const AudioBuffer mix = render(0, 100, 2);
    EXPECT_TRUE(std::all_of(mix.samples.begin(), mix.samples.end(), [](float sample) { return sample == 0.0f; }));
}

} // namespace
} // namespace ptsim
