// The level of a finished print as the export's normalise setting asks: on brings it to full scale
// either way, overload only brings a file above full scale down, off leaves it as Pro Tools wrote
// it, and an MP3 is never rewritten whatever the setting.

#include "../BounceFixture.h"
#include <Quenda2/automation/export/ProToolsExport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace quenda {
namespace {

using namespace test;
using namespace test::bouncing;

float loudestSample(const fs::path& file)
{
    float peak = 0;
    for (const float sample : readWave(file).samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A stereo file at 48 kHz, finished from the staging folder into the output folder.
ProToolsExport::IsolatedBounceRequest levelBounce(const BounceWorld& world, AudioFormat format, std::int64_t bitDepth,
                                                  Normalize normalize)
{
    ProToolsExport::IsolatedBounceRequest bounce;
    bounce.fileName = "Mix";
    bounce.request =
        FormatBounceRequest{format, bitDepth, 48000, MP3Quality::high, "", FileFormat::interleaved, false, false};
    bounce.channel = Channel::stereo;
    bounce.normalize = normalize;
    bounce.bounceDirectory = world.staging;
    bounce.outputDirectory = world.output;
    return bounce;
}

struct LevelCase {
    const char* label;
    Normalize normalize;
    AudioFormat format;
    int fileFormat;
    std::int64_t bitDepth;
    float written;
    float finished;
};

TEST(BounceLevel, FollowsTheNormaliseSetting)
{
    constexpr int pcm24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    constexpr int float32 = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    constexpr int aiff16 = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    // clang-format off
    const LevelCase cases[] = {
        {"on raises a quiet file",          Normalize::on,       AudioFormat::wav,  pcm24,   24, 0.25F, 1.0F},
        {"on brings a loud file down",      Normalize::on,       AudioFormat::wav,  float32, 32, 1.5F,  1.0F},
        {"on raises a quiet AIFF",          Normalize::on,       AudioFormat::aiff, aiff16,  16, 0.25F, 1.0F},
        {"overload leaves a quiet file",    Normalize::overload, AudioFormat::wav,  pcm24,   24, 0.25F, 0.25F},
        {"overload brings a loud file down", Normalize::overload, AudioFormat::wav, float32, 32, 1.5F,  1.0F},
        {"off leaves a quiet file",         Normalize::off,      AudioFormat::wav,  pcm24,   24, 0.25F, 0.25F},
        {"off leaves a loud file",          Normalize::off,      AudioFormat::wav,  float32, 32, 1.5F,  1.5F},
    };
    // clang-format on
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN Pro Tools' file at the level it rendered
        BounceWorld world;
        const std::string name = c.format == AudioFormat::aiff ? "Mix.aiff" : "Mix.wav";
        writeAudio(world.staging / name, 2, 48000, c.fileFormat, 4800, c.written);

        // WHEN it is finished
        const Timed<Strings> finished =
            runTimed(world, world.bouncing.exporting().finishBouncedFile(
                                levelBounce(world, c.format, c.bitDepth, c.normalize), false, world.time.now()));

        // THEN it lies in the output folder at the level the setting gives, with no note
        ASSERT_FALSE(finished.error) << textOf(finished.error);
        EXPECT_EQ(*finished.value, Strings{});
        EXPECT_NEAR(loudestSample(world.output / name), c.finished, 1e-3);
    }
}

TEST(BounceLevel, AnMp3IsNeverRewritten)
{
    for (const Normalize normalize : {Normalize::on, Normalize::overload}) {
        SCOPED_TRACE(static_cast<int>(normalize));
        BounceWorld world;
        writeAudio(world.staging / "Mix.mp3", 2, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 4800, 0.25F);
        const std::string written = bytesOf(world.staging / "Mix.mp3");

        const Timed<Strings> finished =
            runTimed(world, world.bouncing.exporting().finishBouncedFile(
                                levelBounce(world, AudioFormat::mp3, 24, normalize), false, world.time.now()));

        ASSERT_FALSE(finished.error) << textOf(finished.error);
        EXPECT_EQ(*finished.value, Strings{});
        EXPECT_EQ(bytesOf(world.output / "Mix.mp3"), written);
    }
}

} // namespace
} // namespace quenda
