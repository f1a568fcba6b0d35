// The demo session's prints are heard: its tracks' files are on disk, written again when gone.

#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/demo/DemoSession.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <TestSupport/AudioProbe.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptsim {
namespace {

namespace fs = std::filesystem;

// The demo's mix from Out 1-2 over its first second, as a stereo file would hold it.
quenda::test::WrittenAudio demoMix(const Session& session)
{
    quenda::test::WrittenAudio audio;
    audio.info.channels = 2;
    audio.info.samplerate = session.sampleRate;
    audio.samples = renderMix(session, {"Out 1-2"}, 0, session.sampleRate, session.sampleRate, 2).samples;
    return audio;
}

TEST(DemoSessionTest, ItsTracksPlayTheirTonesAndAFileGoneIsWrittenAgain)
{
    test::TempFolder sessions;
    // GIVEN the demo session
    const fs::path file = writeDemoSession(sessions.path());
    Session session = loadSession(file);
    ASSERT_EQ(session.files.size(), 4u);
    // THEN every track's file is there, and its mix holds each track's tone through its insert
    for (const AudioFile& audio : session.files) {
        EXPECT_TRUE(fs::exists(audio.path)) << audio.path;
    }
    const quenda::test::WrittenAudio mix = demoMix(session);
    for (const double frequency : {55.0, 180.0, 82.5, 440.0}) {
        SCOPED_TRACE(frequency);
        EXPECT_NEAR(quenda::test::toneAmplitude(mix, 0, frequency), 0.1, 0.01);
    }

    // WHEN the Kick's file is gone and the demo is made again over the session kept
    const fs::path kick = session.audioFolder() / "Kick.wav";
    ASSERT_TRUE(fs::remove(kick));
    EXPECT_EQ(writeDemoSession(sessions.path()), file);
    // THEN it is back, as long as before, and the Kick is heard again
    ASSERT_TRUE(fs::exists(kick));
    EXPECT_EQ(quenda::test::readWritten(kick).info.frames, 4 * session.sampleRate);
    EXPECT_NEAR(quenda::test::toneAmplitude(demoMix(loadSession(file)), 0, 55.0), 0.1, 0.01);
}

TEST(DemoSessionTest, ItsBusesAreNumberedButForAReverbBusAsTheDefaultTemplateNamesOne)
{
    test::TempFolder sessions;
    const Session session = loadSession(writeDemoSession(sessions.path()));

    std::vector<std::string> buses;
    for (const IOPath& bus : session.io.buses) {
        buses.push_back(bus.name);
    }
    EXPECT_EQ(buses, (std::vector<std::string>{"Out 1-2", "Bus 1-2", "Bus 3-4", "Bus 5-6", "Reverb Bus"}));
}

} // namespace
} // namespace ptsim
