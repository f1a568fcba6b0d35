// The narration voice on an output the test pulls, on virtual time.

#include <Quenda2/onboarding/OnboardingVoice.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/OfflineAudioOutput.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <map>

using namespace quenda::onboarding;
using namespace std::chrono_literals;

namespace {

// Clips are written at this rate and play() turns seconds into pulled frames with it, so both must
// use the same value: 0.5 s is 4000 frames.
constexpr double rate = 8000;

// Writes a 440 Hz tone at half scale. Its rms of about 0.35 is some -9 dB, loud enough for the
// meter test to read well above one half.
void writeClip(const std::filesystem::path& path, double seconds)
{
    sk::audio::AudioFormatSettings settings;
    settings.sampleRate = rate;
    settings.channelCount = 1;
    settings.bitsPerChannel = 32;
    settings.isFloat = true;
    settings.fileFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    sk::audio::AudioFileWriter writer(path, settings);
    const auto frames = static_cast<std::int64_t>(seconds * rate);
    sk::audio::AudioBuffer buffer(1, frames);
    for (std::int64_t i = 0; i < frames; ++i) {
        buffer.channel(0)[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
    }
    buffer.setFrameLength(frames);
    writer.write(buffer);
    // Closed before returning, so the voice later opens a finished file.
    writer.close();
}

// An output that never starts, noting when each start was tried.
class RefusingOutput final : public sk::audio::AudioOutput {
public:
    explicit RefusingOutput(sk::VirtualTime& time) : time_(time) {}
    std::vector<sk::MonotonicInstant> starts;
    // The render function is dropped: with no start that succeeds there is nothing to pull.
    void setRenderFunction(sk::audio::RenderFunction) override {}
    void route(const std::string&) override {}
    std::string routedDeviceId() const override { return {}; }
    double deviceSampleRate() const override { return 0; }
    std::optional<std::string> start(const std::string&, double, int) override
    {
        // The stamp is virtual time, so the gaps between tries are exactly what the voice asked to
        // sleep, whatever the machine's speed.
        starts.push_back(time_.monotonicNow());
        // A returned string reports the failure.
        return std::string("no device");
    }
    void stop() override {}
    bool isRunning() const override { return false; }
    double latency() const override { return 0; }

private:
    sk::VirtualTime& time_;
};

// Member order matters: the output is built from the devices, and the voice, declared last, refers
// to the output and the clock. The voice's locator also captures this, so a harness must stay
// where it was built.
struct VoiceHarness {
    QTemporaryDir folder;
    sk::VirtualTime time;
    std::shared_ptr<sk::audio::FakeOutputDeviceSource> devices = std::make_shared<sk::audio::FakeOutputDeviceSource>();
    sk::audio::OfflineAudioOutput output{devices};
    std::unique_ptr<OnboardingVoice> voice;

    VoiceHarness()
    {
        devices->setOutputs({{"speakers", "Speakers", 48000}});
        devices->setDefaultOutputId("speakers");
        writeClip(path("a"), 1.0);
        writeClip(path("b"), 1.0);
        writeClip(path("long"), 12.0);
        voice = std::make_unique<OnboardingVoice>(output, time, time, [this](const std::string& name) {
            const auto file = path(name);
            // A name without a file gives no path, which is how the "missing" clip is refused.
            return std::filesystem::exists(file) ? std::optional(file) : std::nullopt;
        });
    }
    ~VoiceHarness()
    {
        // The voice goes first, while its output and clock still exist; then the events it left
        // behind are run before the members are destroyed.
        voice.reset();
        quenda::test::drainEvents();
    }
    std::filesystem::path path(const std::string& name) const
    {
        return std::filesystem::path(folder.path().toStdString()) / (name + ".wav");
    }
    void speak(std::optional<std::string> name)
    {
        quenda::test::runTask(voice->speak(std::move(name)));
    }
    void play(double seconds)
    {
        // Pulling renders the audio on the spot, but the news of a clip's end arrives as an event,
        // so the events are drained before the test looks at the state.
        output.pull(static_cast<std::int64_t>(seconds * rate));
        quenda::test::drainEvents();
    }
};

} // namespace

TEST(OnboardingVoice, SpeakingTheSameClipTwiceStartsItOnce)
{
    VoiceHarness h;
    h.speak("a");
    const auto generation = h.voice->playbackGeneration();
    h.speak("a");
    EXPECT_EQ(h.voice->playbackGeneration(), generation);
    EXPECT_EQ(h.voice->speaking(), "a");
    EXPECT_EQ(h.output.startCount(), 1);
}

TEST(OnboardingVoice, AClipThatPlayedToItsEndIsNotPlayedAgain)
{
    VoiceHarness h;
    h.speak("a");
    // 8800 frames are pulled for a clip of 8000, so the pull runs past its end.
    h.play(1.1);
    EXPECT_EQ(h.voice->completedClip(), "a");
    EXPECT_FALSE(h.voice->speaking().has_value());
    const auto generation = h.voice->playbackGeneration();
    h.speak("a");
    // The finished clip is remembered, so asking for it again starts no new playback.
    EXPECT_EQ(h.voice->playbackGeneration(), generation);
    h.speak("b");
    EXPECT_EQ(h.voice->speaking(), "b");
    // Starting another clip forgets the finished one.
    EXPECT_FALSE(h.voice->completedClip().has_value());
}

TEST(OnboardingVoice, AnotherClipStopsTheFirstAndStartsFromZero)
{
    VoiceHarness h;
    h.speak("long");
    h.play(2.0);
    h.speak("a");
    EXPECT_EQ(h.voice->speaking(), "a");
    // The new clip does not inherit the two seconds played of the first.
    EXPECT_NEAR(*h.voice->playerPosition("a"), 0.0, 1e-9);
    EXPECT_FALSE(h.voice->completedClip().has_value()) << "a stop marks no completion";
}

TEST(OnboardingVoice, AStepWithoutNarrationLetsAPlayingClipFinish)
{
    VoiceHarness h;
    h.speak("long");
    h.speak(std::nullopt);
    EXPECT_EQ(h.voice->speaking(), "long");
    EXPECT_TRUE(h.voice->isPlaying());
}

TEST(OnboardingVoice, AStartAtOrPastTheEndOrNotANumberPlaysNothing)
{
    VoiceHarness h;
    // 1.0 is exactly the clip's length, so the end itself is already too late. NaN fails every
    // ordered comparison, and 1e300 seconds would not fit a 64-bit frame count.
    for (double start : {1.0, 5.0, std::nan(""), 1e300}) {
        EXPECT_EQ(h.voice->playClip("a", start), OnboardingVoice::Outcome::nothingToPlay) << start;
    }
    EXPECT_EQ(h.voice->playClip("missing", 0), OnboardingVoice::Outcome::nothingToPlay);
    EXPECT_FALSE(h.voice->speaking().has_value());
    // The start is refused before the output is touched.
    EXPECT_EQ(h.output.startCount(), 0);
}

TEST(OnboardingVoice, TheOutputStopsOneAndAHalfSecondsAfterNarrationUnlessAClipStarts)
{
    VoiceHarness h;
    h.speak("long");
    h.voice->stop();
    // The countdown must be asleep on the virtual clock before time moves, or the advance would
    // pass it by.
    ASSERT_TRUE(h.time.waitForPendingSleeps(1));
    h.time.advance(1000ms);
    EXPECT_TRUE(h.output.isRunning());
    h.speak("a");
    EXPECT_EQ(h.output.startCount(), 1) << "the running output is reused";
    // Two seconds have now passed since the first stop, more than the 1.5 allowed, so the new clip
    // must have cancelled that countdown.
    h.time.advance(1000ms);
    EXPECT_TRUE(h.output.isRunning());
    h.voice->stop();
    ASSERT_TRUE(h.time.waitForPendingSleeps(1));
    h.time.advance(1500ms);
    quenda::test::drainEvents();
    EXPECT_FALSE(h.output.isRunning());
}

TEST(OnboardingVoice, AnOutputChangeResumesTheClipJustBeforeWhereItWasCutOff)
{
    struct Row {
        // The clip resumes 0.35 s before the cut: 10.0 gives 9.65, while 0.2 would give -0.15 and
        // is held at 0.
        double interruptedAt;
        double resumedAt;
    };
    for (const Row& row : {Row{10.0, 9.65}, Row{0.2, 0.0}}) {
        VoiceHarness h;
        h.speak("long");
        h.play(row.interruptedAt);
        h.output.postConfigurationChange();
        // Draining is enough: virtual time does not move, so the first resume attempt comes
        // without a delay.
        quenda::test::drainEvents();
        EXPECT_EQ(h.voice->speaking(), "long") << row.interruptedAt;
        EXPECT_NEAR(*h.voice->playerPosition("long"), row.resumedAt, 1e-3) << row.interruptedAt;
        // The target is cleared once the clip plays again, so a later change does not resume it a
        // second time from here.
        EXPECT_FALSE(h.voice->resumeTarget().has_value());
    }
}

TEST(OnboardingVoice, AnOutputThatNeverStartsIsTriedFiveTimesWithGrowingDelays)
{
    VoiceHarness h;
    RefusingOutput refusing(h.time);
    // A second voice on the refusing output; the harness lends its clock and clips. Both are
    // declared earlier and so outlive this voice.
    OnboardingVoice voice(refusing, h.time, h.time, [&h](const std::string& name) { return std::optional(h.path(name)); });
    quenda::test::runTask(voice.speak("a"));
    // The bound of 8 ends the loop even if the voice never gives up; normally the cleared resume
    // target ends it.
    for (int i = 0; i < 8 && voice.resumeTarget(); ++i) {
        h.time.waitForPendingSleeps(1, 200ms);
        h.time.advanceToNextDeadline();
        quenda::test::drainEvents();
    }
    ASSERT_EQ(refusing.starts.size(), 6u) << "the first try and five attempts of the resume loop";
    const std::vector<double> gaps{0.3, 0.6, 1.2, 2.4};
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        // starts[0] is the first try and starts[1] the loop's first attempt, so the gaps are
        // counted from starts[1]. Five attempts have four gaps, each twice the one before.
        const double gap = std::chrono::duration<double>(refusing.starts[i + 2] - refusing.starts[i + 1]).count();
        EXPECT_NEAR(gap, gaps[i], 1e-6) << i;
    }
    // After the last attempt the voice gives the clip up instead of trying for ever.
    EXPECT_FALSE(voice.resumeTarget().has_value());
}

TEST(OnboardingVoice, TheMeterFollowsWhatPlaysAndResetsWhenItStops)
{
    VoiceHarness h;
    h.speak("long");
    h.play(0.5);
    EXPECT_GT(h.voice->meterStore().read().rms, 0.5);
    h.voice->stop();
    // No events are drained between the two lines: stop() itself must have reset the store.
    EXPECT_EQ(h.voice->meterStore().read(), OnboardingVoiceMeter{});
}
