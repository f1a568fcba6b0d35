// The tour as the application runs it: a block's start brings the demo materials and narrates its
// steps, going back starts a shared clip at its part, and the notifications open or reset the tour.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingRuntime.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/OfflineAudioOutput.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace quenda::onboarding;
using namespace quenda::onboarding::test;

namespace {

class RefusingFetcher final : public DemoPackFetching {
public:
    int fetches = 0;
    QCoro::Task<DemoPackDownload> fetch(QUrl, std::filesystem::path, std::stop_token) override
    {
        // Counted before the refusal is returned, so a failed attempt still shows in the total.
        ++fetches;
        co_return DemoPackDownload{std::nullopt, false, "offline"};
    }
};

// Writes mono 16-bit WAV at 8000 frames a second, so 21.0 seconds becomes 168000 frames.
void writeSilence(const std::filesystem::path& path, double seconds)
{
    sk::audio::AudioFormatSettings settings;
    settings.sampleRate = 8000;
    settings.channelCount = 1;
    settings.bitsPerChannel = 16;
    settings.fileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    sk::audio::AudioFileWriter writer(path, settings);
    sk::audio::AudioBuffer buffer(1, static_cast<std::int64_t>(seconds * 8000));
    // Marks the whole capacity as filled, so the file's length follows from `seconds`.
    buffer.setFrameLength(buffer.frameCapacity());
    writer.write(buffer);
    writer.close();
}

// The runtime holds plain pointers to the members above it. It is declared last so that it is
// destroyed first.
struct RuntimeWorld {
    QTemporaryDir folder;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    sk::VirtualTime time;
    RecordingPresenter presenter;
    RecordingMonitors monitors;
    RefusingFetcher fetcher;
    sk::audio::OfflineAudioOutput* output = nullptr;
    std::unique_ptr<OnboardingRuntime> runtime;

    RuntimeWorld()
    {
        const std::filesystem::path root = folder.path().toStdString();
        // Only these two clips exist on disk. The second must be longer than the 7.9 seconds at
        // which a shared part starts.
        writeSilence(root / "voice-import-1.wav", 2.0);
        writeSilence(root / "voice-export-2c.wav", 21.0);
        auto devices = std::make_shared<sk::audio::FakeOutputDeviceSource>();
        devices->setOutputs({{"speakers", "Speakers", 48000}});
        devices->setDefaultOutputId("speakers");
        auto ownOutput = std::make_unique<sk::audio::OfflineAudioOutput>(devices);
        output = ownOutput.get();
        OnboardingRuntime::Services services;
        services.defaults = defaults.get();
        services.sleeper = &time;
        services.clock = &time;
        services.output = std::move(ownOutput);
        // Captures the folder by value because the lambda outlives this constructor. A name
        // without a file gives nullopt.
        services.clips = [root](const std::string& name) -> std::optional<std::filesystem::path> {
            const auto file = root / (name + ".wav");
            return std::filesystem::exists(file) ? std::optional(file) : std::nullopt;
        };
        services.monitors = &monitors;
        services.presenter = &presenter;
        services.fetcher = &fetcher;
        services.demoFolder = root / "demo";
        services.storageBase = QStringLiteral("http://127.0.0.1:9/storage/v1/object/public/onboarding");
        services.demoAudio = [](const std::string&) { return std::nullopt; };
        services.sendScreen = [](const std::string&) {};
        runtime = std::make_unique<OnboardingRuntime>(std::move(services));
    }
    ~RuntimeWorld()
    {
        // The runtime goes while its services still exist, then the drain runs what its teardown
        // left queued.
        runtime.reset();
        quenda::test::drainEvents();
    }
};

} // namespace

TEST(OnboardingRuntime, AStartedBlockBringsTheDemoMaterialsAndNarratesItsStep)
{
    RuntimeWorld world;
    EXPECT_EQ(world.runtime->demoMaterials().state().kind, DemoMaterials::State::Kind::notStarted);
    world.runtime->state().startBlock(*OnboardingBlock::find("import"), {}, 0);
    quenda::test::drainEvents();
    EXPECT_EQ(world.runtime->voice().speaking(), "voice-import-1");
    // The preparation runs on a worker: on a quick one it may already have ended (and let its
    // handle go) while the events above drained.
    if (sk::TaskHandle<void> preparation = world.runtime->demoMaterials().downloadTask()) {
        quenda::test::runTask(preparation.value());
    }
    // Three refused fetches still end in a ready state, so the tour does not depend on a download
    // succeeding.
    EXPECT_EQ(world.runtime->demoMaterials().state(), DemoMaterials::State::readyWith(true));
    EXPECT_EQ(world.fetcher.fetches, 3);
}

TEST(OnboardingRuntime, GoingBackStartsASharedClipAtItsPart)
{
    RuntimeWorld world;
    OnboardingState& state = world.runtime->state();
    state.startBlock(*OnboardingBlock::find("export"), {}, 6); // export-2e
    quenda::test::drainEvents();
    state.goBack(); // export-2d, inside the print editor
    quenda::test::drainEvents();
    // export-2d speaks from the clip named after export-2c, entering it at 7.9 seconds. Virtual
    // time is not advanced, so the position is still the starting offset.
    ASSERT_EQ(world.runtime->voice().speaking(), "voice-export-2c");
    EXPECT_NEAR(*world.runtime->voice().playerPosition("voice-export-2c"), 7.9, 1e-3);
}

TEST(OnboardingRuntime, TheNotificationsShowTheHubOrResetTheTour)
{
    RuntimeWorld world;
    // Stored after the runtime was built, so the count of 1 below shows that the list is not fixed
    // at construction.
    world.defaults->setString(completedBlocksKey, "import");
    world.runtime->handleNotification(QStringLiteral("qnShowOnboarding"));
    EXPECT_TRUE(world.runtime->state().hubVisible());
    EXPECT_EQ(world.runtime->state().completedBlockIDs().size(), 1u);
    world.runtime->handleNotification(QStringLiteral("qnResetOnboarding"));
    EXPECT_TRUE(world.runtime->state().completedBlockIDs().empty());
}
