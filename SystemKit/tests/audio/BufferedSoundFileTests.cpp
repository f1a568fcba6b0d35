// The block a file is read through: as large as the reads ahead need and never past the file, so
// that a reader kept open on a short take holds no more than the take; what is read is the file.
#include "AudioFileTestSupport.h"

#include <SystemKit/audio/internal/BufferedSoundFile.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sk::audio {
namespace {

using internal::BufferedSoundFile;

constexpr int rate = 44100;
constexpr int channels = 2;
constexpr std::size_t largestBlock = std::size_t{1} << 20;

// The whole file through libsndfile's own file access, the reference.
std::vector<float> readPlainly(const std::filesystem::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

class BufferedSoundFileReadTest : public ::testing::TestWithParam<std::int64_t> {
protected:
    QTemporaryDir folder;
};

TEST_P(BufferedSoundFileReadTest, ReadsTheFileThroughABlockNoLargerThanTheFileNorAMegabyte)
{
    // GIVEN a 16-bit stereo WAV of the frames the case names
    const std::int64_t frames = GetParam();
    const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / "take.wav";
    ASSERT_TRUE(test::writeSndfileTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames));
    const auto fileBytes = static_cast<std::size_t>(std::filesystem::file_size(path));

    // WHEN it is read start to end through the block, in the player's steps of 4,096 frames
    BufferedSoundFile io(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    SF_INFO info{};
    SNDFILE* file = io.open(SFM_READ, info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples;
    std::vector<float> step(4096 * channels);
    while (const sf_count_t got = sf_readf_float(file, step.data(), 4096)) {
        samples.insert(samples.end(), step.begin(), step.begin() + got * channels);
    }
    sf_close(file);

    // THEN every sample is the file's, and the block never outgrew the file or a megabyte
    EXPECT_EQ(samples, readPlainly(path));
    EXPECT_GT(io.blockCapacity(), 0U);
    EXPECT_LE(io.blockCapacity(), std::min(fileBytes, largestBlock));
}

// A header's worth, a three-second take (past several doublings of the read ahead), and half a
// minute (past the largest block).
INSTANTIATE_TEST_SUITE_P(Lengths, BufferedSoundFileReadTest, ::testing::Values(100, 3 * rate, 30 * rate));

} // namespace
} // namespace sk::audio
