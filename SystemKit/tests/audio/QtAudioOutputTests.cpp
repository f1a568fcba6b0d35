// What the Qt output renders through: rendered on the spot, in bounded passes, always as much as
// asked. Its runs on a sound server are in QtAudioOutputSoundServerTests.cpp.

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/internal/RenderDevice.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using sk::audio::AudioOutput;
using sk::audio::internal::RenderDevice;

// Writes channel * 100000 + the number of the frame within all frames rendered so far.
struct NumberingRender {
    // One entry for each call, holding the frames asked for in it, so a test can check how a read
    // was split.
    std::vector<std::int64_t> passes;
    std::int64_t frames = 0;
    bool planesWereSilent = true;

    // The function captures `this`, so the struct must stay in place for as long as a device may
    // call it.
    sk::audio::RenderFunction function()
    {
        return [this](float* const* planes, int channels, std::int64_t n) {
            passes.push_back(n);
            for (int c = 0; c < channels; ++c) {
                for (std::int64_t i = 0; i < n; ++i) {
                    // Tested before the sample is overwritten; one non-zero sample keeps the flag
                    // false from then on.
                    planesWereSilent = planesWereSilent && planes[c][i] == 0.0F;
                    planes[c][i] = static_cast<float>(c * 100000 + frames + i);
                }
            }
            // Advanced only after every channel is written, so all channels of a pass number from
            // the same frame.
            frames += n;
        };
    }
};

std::vector<float> readFloats(RenderDevice& device, std::int64_t bytes)
{
    // Filled with 'x' so that bytes counted as read but never written cannot pass for silence.
    std::vector<char> raw(static_cast<std::size_t>(bytes), 'x');
    const qint64 got = device.read(raw.data(), bytes);
    std::vector<float> samples(static_cast<std::size_t>(got) / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(QtAudioOutputRenderDevice, DeliversEveryFrameAskedInterleavedFromPassesOfAtMost16384)
{
    NumberingRender render;
    RenderDevice device(render.function(), 3);
    // Unbuffered, so QIODevice hands the read to the device directly instead of splitting it by
    // its own buffer.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_GE(device.bytesAvailable(), AudioOutput::maxRenderFrames * 3 * 4);

    const std::vector<float> samples = readFloats(device, 40000 * 3 * 4);

    // 40000 = 16384 + 16384 + 7232.
    EXPECT_EQ(render.passes, (std::vector<std::int64_t>{16384, 16384, 7232}));
    EXPECT_TRUE(render.planesWereSilent);
    ASSERT_EQ(samples.size(), 40000U * 3);
    for (std::size_t frame = 0; frame < 40000; ++frame) {
        for (std::size_t c = 0; c < 3; ++c) {
            // The count runs on across passes: frame 16384 of channel 1 must read 116384. The
            // largest value, 239999, is below 2^24, so floats compare exactly.
            ASSERT_EQ(samples[frame * 3 + c], static_cast<float>(c * 100000 + frame)) << frame << " " << c;
        }
    }
}

TEST(QtAudioOutputRenderDevice, ReadsWholeFramesOnly)
{
    NumberingRender render;
    RenderDevice device(render.function(), 2);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));

    // A stereo frame takes 8 bytes: of 85 asked, 80 make 10 frames, or 20 floats, and the odd 5
    // are not delivered.
    EXPECT_EQ(readFloats(device, 10 * 8 + 5).size(), 20U);
    EXPECT_EQ(render.passes, (std::vector<std::int64_t>{10}));
}

TEST(QtAudioOutputRenderDevice, DeliversSilenceWithoutARenderFunctionOrOnceShutOff)
{
    RenderDevice withoutRender(nullptr, 2);
    ASSERT_TRUE(withoutRender.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(readFloats(withoutRender, 512 * 8), std::vector<float>(1024, 0.0F));

    NumberingRender render;
    RenderDevice device(render.function(), 2);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    device.shutOff();
    // The size must still be full: 4096 bytes give 1024 zeros, not a short read.
    EXPECT_EQ(readFloats(device, 512 * 8), std::vector<float>(1024, 0.0F));
    EXPECT_TRUE(render.passes.empty());
}

} // namespace
