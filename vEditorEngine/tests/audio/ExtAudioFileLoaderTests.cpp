// The loader over files written at setup: models and pyramids against a brute-force scan of the
// decoded samples, the builder calls, the errors with the reader's statuses, files cut short and
// headers that claim far more than the file holds.

#include <vEditorEngine/audio/AudioFileLoading.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/tests/audio/FFmpegFixtures.h>

#include <QTemporaryDir>

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ve::AudioFileLoadingError;
using ve::ExtAudioFileLoader;
using ve::PeakPyramid;
using ve::TrackModel;
using Planes = std::vector<std::vector<float>>;
using Case = AudioFileLoadingError::Case;

constexpr std::int64_t applicationChunk = 65536;
constexpr std::int64_t base = 256;

// Channel c: a sine whose frequency and amplitude grow with c, with a little noise, so that
// channels that change places or bins that shift show.
float sampleOf(int channel, std::int64_t frame, int rate)
{
    const double t = static_cast<double>(frame) / rate;
    const double tone = std::sin(2 * std::numbers::pi * 97.0 * (channel + 1) * t);
    const double noise = static_cast<double>((frame * 7919 + channel * 104729) % 1009) / 1009.0 - 0.5;
    return static_cast<float>(0.1 * (channel + 1) * tone + 0.02 * noise);
}

void writeSndfile(const fs::path& path, int format, int channels, int rate, std::int64_t frames)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> interleaved(static_cast<std::size_t>(frames * channels));
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            interleaved[static_cast<std::size_t>(frame * channels + channel)] = sampleOf(channel, frame, rate);
        }
    }
    sf_writef_float(file, interleaved.data(), frames);
    sf_close(file);
}

// Every sample the reader decodes, by channel, read in chunks of another size than the loader's.
Planes decodedSamples(const fs::path& path)
{
    sk::audio::AudioFileReader reader(path);
    sk::audio::AudioBuffer buffer(reader.channelCount(), 1000);
    Planes planes(static_cast<std::size_t>(reader.channelCount()));
    while (const std::int64_t got = reader.read(buffer)) {
        for (int channel = 0; channel < reader.channelCount(); ++channel) {
            auto& plane = planes[static_cast<std::size_t>(channel)];
            plane.insert(plane.end(), buffer.channel(channel), buffer.channel(channel) + got);
        }
    }
    return planes;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

// Every bin of every level against the smallest and largest of the samples it covers, and the
// finest RMS against the samples' own.
void expectSummarises(const PeakPyramid& pyramid, const std::vector<float>& samples, bool withRMS)
{
    const auto frames = static_cast<std::int64_t>(samples.size());
    const std::int64_t finest = ceilDiv(frames, base);
    const std::int64_t levels = finest <= 1 ? 1 : 1 + static_cast<std::int64_t>(std::ceil(std::log2(finest)));
    ASSERT_EQ(static_cast<std::int64_t>(pyramid.levels().size()), levels);
    EXPECT_EQ(pyramid.hasRMS(), withRMS && frames > 0); // no bins, no RMS values
    for (std::int64_t level = 0; level < levels; ++level) {
        const std::int64_t span = base << level;
        ASSERT_EQ(pyramid.binSize(level), span);
        ASSERT_EQ(pyramid.binCount(level), ceilDiv(frames, span)) << "level " << level;
        for (std::int64_t bin = 0; bin < pyramid.binCount(level); ++bin) {
            const auto first = samples.begin() + bin * span;
            const auto last = samples.begin() + std::min(frames, (bin + 1) * span);
            const auto [lo, hi] = std::minmax_element(first, last);
            ASSERT_EQ(pyramid.binMinMax(level, bin), std::make_pair(*lo, *hi)) << "level " << level << " bin " << bin;
            if (withRMS && level == 0) {
                double squares = 0;
                for (auto it = first; it != last; ++it) {
                    squares += static_cast<double>(*it) * *it;
                }
                const double rms = std::sqrt(squares / static_cast<double>(last - first));
                ASSERT_NEAR(pyramid.binRMS(0, bin), rms, 1e-5 * rms + 1e-7) << "bin " << bin;
            }
        }
    }
}

class ExtAudioFileLoaderTest : public ::testing::Test {
protected:
    fs::path in(const std::string& name) const { return fs::path(folder.path().toStdString()) / name; }

    AudioFileLoadingError loadFailure(const fs::path& file) const
    {
        try {
            loader.load(file, base);
        } catch (const AudioFileLoadingError& error) {
            return error;
        }
        ADD_FAILURE() << file << " loaded";
        return {Case::couldNotOpen, 12345};
    }

    QTemporaryDir folder;
    ExtAudioFileLoader loader{applicationChunk, true};
};

struct FileRow {
    const char* name;
    std::function<void(const fs::path&)> write;
    std::optional<std::int64_t> frames; // as written; none where the encoder decides (AAC's padding)
    int channels;
    double rate;
};

TEST_F(ExtAudioFileLoaderTest, EveryChannelsPyramidSummarisesItsDecodedSamples)
{
    const auto sndfile = [](int format, int channels, int rate, std::int64_t frames) {
        return [=](const fs::path& path) { writeSndfile(path, format, channels, rate, frames); };
    };
    const auto m4a = [](const fs::path& path) {
        sk::audio::test::Tone tone;
        tone.frames = 30000;
        sk::audio::test::writeEncodedTone(path, sk::audio::test::EncodedFormat::m4aAac, tone);
    };
    const FileRow rows[] = {
        // Two chunks and a part, the part no whole number of bins.
        {"Mono.wav", sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 2 * applicationChunk + 1000), 2 * 65536 + 1000,
         1, 44100},
        {"Six.wav", sndfile(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 48000, 100003), 100003, 6, 48000},
        // Exactly two chunks: the last read is a whole one, then the end.
        {"Whole.aiff", sndfile(SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 96000, 2 * applicationChunk), 2 * 65536, 1, 96000},
        {"Empty.wav", sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 0), 0, 2, 48000},
        {"Short.wav", sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 100), 100, 2, 48000},
        {"Stereo.flac", sndfile(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, 70001), 70001, 2, 48000},
        {"Tone.m4a", m4a, std::nullopt, 2, 44100},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN a file written at setup and the samples the reader decodes from it
        const fs::path file = in(row.name);
        row.write(file);
        const std::int64_t declared = sk::audio::AudioFileReader(file).frameCount();
        const Planes samples = decodedSamples(file);
        EXPECT_EQ(declared, row.frames.value_or(declared));

        // WHEN it is loaded with the application's chunks and bins
        const TrackModel model = loader.load(file, base);

        // THEN the model gives the file's rate, length and channels, and one pyramid per channel
        // summarising exactly that channel's samples
        EXPECT_EQ(model.sampleRate, row.rate);
        EXPECT_EQ(model.channelCount, row.channels);
        EXPECT_EQ(model.frameCount, declared);
        EXPECT_DOUBLE_EQ(model.duration, static_cast<double>(declared) / row.rate);
        ASSERT_EQ(model.pyramids.size(), static_cast<std::size_t>(row.channels));
        for (int channel = 0; channel < row.channels; ++channel) {
            SCOPED_TRACE(channel);
            ASSERT_EQ(static_cast<std::int64_t>(samples[static_cast<std::size_t>(channel)].size()), declared);
            expectSummarises(model.pyramids[static_cast<std::size_t>(channel)],
                             samples[static_cast<std::size_t>(channel)], true);
        }
    }
}

TEST_F(ExtAudioFileLoaderTest, TheChunkSizeAndTheRMSFlagChangeNothingElse)
{
    // GIVEN a stereo file
    const fs::path file = in("Stereo.wav");
    writeSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 150000);

    // WHEN it is loaded in chunks of 65,536 frames, of 777 frames and of 1 frame, and without RMS
    const TrackModel big = loader.load(file, base);
    const TrackModel odd = ExtAudioFileLoader(777, true).load(file, base);
    const TrackModel noRMS = ExtAudioFileLoader(applicationChunk, false).load(file, base);

    // THEN the models are equal, and the one without RMS has the same extremes and no RMS
    EXPECT_EQ(big, odd);
    EXPECT_EQ(noRMS.frameCount, big.frameCount);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        EXPECT_FALSE(noRMS.pyramids[channel].hasRMS());
        for (std::size_t level = 0; level < big.pyramids[channel].levels().size(); ++level) {
            EXPECT_EQ(noRMS.pyramids[channel].levels()[level].mins, big.pyramids[channel].levels()[level].mins);
            EXPECT_EQ(noRMS.pyramids[channel].levels()[level].maxs, big.pyramids[channel].levels()[level].maxs);
        }
    }
    EXPECT_EQ(ExtAudioFileLoader(1, true).load(file, base), big);
}

// What one builder was asked, in order, and a real builder doing the work.
struct BuilderCalls {
    std::int64_t binSize = 0;
    std::vector<std::int64_t> reserved;
    std::vector<std::int64_t> appended; // counts
    int finished = 0;
    bool appendedBeforeReserve = false;
};

class RecordingBuilder final : public ve::PyramidBuilding {
public:
    RecordingBuilder(std::int64_t binSize, BuilderCalls& calls) : inner_(binSize, true), calls_(calls)
    {
        calls_.binSize = binSize;
    }
    void append(const float* samples, std::int64_t count) override
    {
        calls_.appended.push_back(count);
        inner_.append(samples, count);
    }
    ve::PeakPyramid finish() override
    {
        ++calls_.finished;
        return inner_.finish();
    }
    void reserve(std::int64_t bins) override
    {
        calls_.appendedBeforeReserve = calls_.appendedBeforeReserve || !calls_.appended.empty();
        calls_.reserved.push_back(bins);
        // A claim the loader failed to cap is recorded, not acted on, so that the test reports it.
        if (bins < (std::int64_t{1} << 24)) {
            inner_.reserve(bins);
        }
    }

private:
    ve::VDSPPyramidBuilder inner_;
    BuilderCalls& calls_;
};

// A loader whose builders record their calls, one record per channel in the order made.
struct RecordingLoader {
    explicit RecordingLoader(std::int64_t chunkFrames)
        : loader(chunkFrames, true, [this](std::int64_t binSize) -> std::unique_ptr<ve::PyramidBuilding> {
            calls.push_back(std::make_unique<BuilderCalls>());
            return std::make_unique<RecordingBuilder>(binSize, *calls.back());
        })
    {
    }
    std::vector<std::unique_ptr<BuilderCalls>> calls;
    ExtAudioFileLoader loader;
};

TEST_F(ExtAudioFileLoaderTest, BuildersAreReservedForTheFileThenFedChunkByChunkThenFinished)
{
    // GIVEN a six-channel file of 100,003 frames (no whole number of chunks or bins)
    const fs::path file = in("Six.wav");
    writeSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 48000, 100003);
    RecordingLoader recording(applicationChunk);

    // WHEN it is loaded
    const TrackModel model = recording.loader.load(file, base);

    // THEN six builders were made with the bin size, each reserved 100,003 ÷ 256 + 1 bins before
    // its first sample, fed a whole chunk and then the rest, and finished once
    ASSERT_EQ(recording.calls.size(), 6U);
    for (const auto& calls : recording.calls) {
        EXPECT_EQ(calls->binSize, base);
        EXPECT_EQ(calls->reserved, std::vector<std::int64_t>{100003 / 256 + 1});
        EXPECT_FALSE(calls->appendedBeforeReserve);
        EXPECT_EQ(calls->appended, (std::vector<std::int64_t>{65536, 100003 - 65536}));
        EXPECT_EQ(calls->finished, 1);
    }
    EXPECT_EQ(model.frameCount, 100003);
}

TEST_F(ExtAudioFileLoaderTest, AnEmptyFileGivesPyramidsWithoutBins)
{
    const fs::path file = in("Empty.wav");
    writeSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0);
    RecordingLoader recording(applicationChunk);

    const TrackModel model = recording.loader.load(file, base);

    EXPECT_EQ(model.frameCount, 0);
    EXPECT_EQ(model.duration, 0);
    ASSERT_EQ(model.pyramids.size(), 2U);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        ASSERT_EQ(model.pyramids[channel].levels().size(), 1U);
        EXPECT_EQ(model.pyramids[channel].binCount(0), 0);
        EXPECT_EQ(model.pyramids[channel].binSize(0), base);
        EXPECT_EQ(recording.calls[channel]->reserved, std::vector<std::int64_t>{1});
        EXPECT_TRUE(recording.calls[channel]->appended.empty());
        EXPECT_EQ(recording.calls[channel]->finished, 1);
    }
}

// Cuts a FLAC file at the first frame that starts past half its bytes, so that its decoder meets a
// clean end where its header promised more (a cut inside a frame is a decoding error instead).
void cutAtAFrameHalfWay(const fs::path& file)
{
    const std::string bytes = sk::audio::test::readBytes(file);
    for (std::size_t at = bytes.find("\xFF\xF8", bytes.size() / 2); at != std::string::npos;
         at = bytes.find("\xFF\xF8", at + 1)) {
        sk::audio::test::writeBytes(file, bytes.substr(0, at));
        try {
            decodedSamples(file);
            return;
        } catch (const sk::audio::AudioFileError&) {
            // A sync code's bytes inside a frame's data: try the next.
        }
    }
    FAIL() << "no frame starts past the middle of " << file;
}

TEST_F(ExtAudioFileLoaderTest, AFileCutShortIsAsLongAsTheFramesItHolds)
{
    // GIVEN a FLAC file whose header declares 100,000 frames, cut after about half of them
    const fs::path file = in("Cut.flac");
    writeSndfile(file, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 100000);
    cutAtAFrameHalfWay(file);
    ASSERT_EQ(sk::audio::AudioFileReader(file).frameCount(), 100000) << "the header's claim";
    const Planes samples = decodedSamples(file);
    const auto held = static_cast<std::int64_t>(samples.front().size());
    ASSERT_GT(held, 0);
    ASSERT_LT(held, 100000);

    // WHEN it is loaded
    const TrackModel model = loader.load(file, base);

    // THEN its length and duration are those of the frames decoded, which the pyramids cover
    EXPECT_EQ(model.frameCount, held);
    EXPECT_DOUBLE_EQ(model.duration, static_cast<double>(held) / 48000);
    expectSummarises(model.pyramids[0], samples[0], true);
    expectSummarises(model.pyramids[1], samples[1], true);
}

// The Ogg CRC of a page (polynomial 0x04c11db7, no reflection), with its CRC field zeroed.
std::uint32_t oggChecksum(const std::string& bytes, std::size_t start, std::size_t length)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[start + i])) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04c11db7U : crc << 1;
        }
    }
    return crc;
}

// An Ogg Vorbis file whose last page gives `granule` as its final frame position: the length
// libsndfile reports for the stream.
void claimLength(const fs::path& file, std::uint64_t granule)
{
    std::string bytes = sk::audio::test::readBytes(file);
    const std::size_t page = bytes.rfind("OggS");
    ASSERT_NE(page, std::string::npos);
    const auto segments = static_cast<std::size_t>(static_cast<unsigned char>(bytes[page + 26]));
    std::size_t length = 27 + segments;
    for (std::size_t segment = 0; segment < segments; ++segment) {
        length += static_cast<unsigned char>(bytes[page + 27 + segment]);
    }
    ASSERT_EQ(page + length, bytes.size());
    for (int i = 0; i < 8; ++i) {
        bytes[page + 6 + static_cast<std::size_t>(i)] = static_cast<char>(granule >> (8 * i));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[page + 22 + i] = 0;
    }
    const std::uint32_t crc = oggChecksum(bytes, page, length);
    for (int i = 0; i < 4; ++i) {
        bytes[page + 22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
    }
    sk::audio::test::writeBytes(file, bytes);
}

TEST_F(ExtAudioFileLoaderTest, AHeaderClaimingFarMoreThanTheFileHoldsReservesOnlyWhatItCanHold)
{
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> damage;
        std::int64_t claimed;
    };
    const Row rows[] = {
        {"Claims2^40.ogg", [](const fs::path& file) { claimLength(file, std::uint64_t{1} << 40); },
         std::int64_t{1} << 40},
        // Cut before its last page, a Vorbis stream's length is unknown: libsndfile claims 2^63 - 1.
        {"Cut.ogg", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN a stereo Vorbis file of 100,000 frames whose length the reader believes to be huge
        const fs::path file = in(row.name);
        writeSndfile(file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 100000);
        row.damage(file);
        ASSERT_EQ(sk::audio::AudioFileReader(file).frameCount(), row.claimed);
        const Planes samples = decodedSamples(file);
        const auto held = static_cast<std::int64_t>(samples.front().size());
        RecordingLoader recording(applicationChunk);

        // WHEN it is loaded
        const TrackModel model = recording.loader.load(file, base);

        // THEN each builder was asked for no more bins than 128 frames a byte of the file fill,
        // and the load gives the true length with pyramids over the decoded samples
        const std::int64_t cap = static_cast<std::int64_t>(fs::file_size(file)) * 128 / base + 1;
        ASSERT_EQ(recording.calls.size(), 2U);
        for (const auto& calls : recording.calls) {
            ASSERT_EQ(calls->reserved.size(), 1U);
            EXPECT_LE(calls->reserved.front(), cap);
            EXPECT_GE(calls->reserved.front(), held / base + 1) << "a whole intact file's bins at least";
        }
        EXPECT_EQ(model.frameCount, held);
        EXPECT_DOUBLE_EQ(model.duration, static_cast<double>(held) / 48000);
        expectSummarises(model.pyramids[0], samples[0], true);
    }
}

TEST_F(ExtAudioFileLoaderTest, FailuresCarryTheCaseOfTheStepAndTheReadersStatus)
{
    // GIVEN no file, a text file, a WAV without channels, and a FLAC garbled in its middle
    std::ofstream(in("Notes.wav")) << "not audio at all, just some words in a file\n";
    writeSndfile(in("Channelless.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 4);
    {
        std::fstream header(in("Channelless.wav"), std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(22); // the channel count of the format chunk
        header.write("\0\0", 2);
    }
    SF_INFO info{};
    ASSERT_EQ(sf_open(in("Channelless.wav").c_str(), SFM_READ, &info), nullptr);
    const int noChannels = sf_error(nullptr);
    writeSndfile(in("Garbled.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, 200000);
    {
        std::string bytes = sk::audio::test::readBytes(in("Garbled.flac"));
        for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; ++i) {
            bytes[i] = static_cast<char>(i * 37);
        }
        sk::audio::test::writeBytes(in("Garbled.flac"), bytes);
    }
    int readStatus = 0;
    try {
        decodedSamples(in("Garbled.flac"));
    } catch (const sk::audio::AudioFileError& error) {
        readStatus = error.status();
    }
    ASSERT_NE(readStatus, 0);

    struct Row {
        const char* name;
        AudioFileLoadingError expected;
    };
    const Row rows[] = {
        {"Gone.wav", {Case::couldNotOpen, ENOENT}},
        {"Notes.wav", {Case::couldNotOpen, AVERROR_INVALIDDATA}},
        {"Channelless.wav", {Case::couldNotReadFormat, noChannels}},
        {"Garbled.flac", {Case::readFailed, readStatus}},
    };
    for (const Row& row : rows) {
        // WHEN each is loaded / THEN the error is the step's case with the reader's status
        const AudioFileLoadingError error = loadFailure(in(row.name));
        EXPECT_EQ(error, row.expected) << row.name << ": " << error.what();
    }
}

TEST(AudioFileLoadingError, IsEqualOnlyInCaseAndStatus)
{
    const AudioFileLoadingError open5(Case::couldNotOpen, 5);
    EXPECT_EQ(open5, AudioFileLoadingError(Case::couldNotOpen, 5));
    EXPECT_NE(open5, AudioFileLoadingError(Case::couldNotReadFormat, 5));
    EXPECT_NE(open5, AudioFileLoadingError(Case::couldNotOpen, 6));
    EXPECT_STREQ(open5.what(), "couldNotOpen (status 5)");
    EXPECT_STREQ(AudioFileLoadingError(Case::readFailed, -1094995529).what(), "readFailed (status -1094995529)");

    // The cases keep their order.
    EXPECT_LT(Case::couldNotOpen, Case::couldNotReadFormat);
    EXPECT_LT(Case::couldNotReadFormat, Case::couldNotSetClientFormat);
    EXPECT_LT(Case::couldNotSetClientFormat, Case::couldNotReadLength);
    EXPECT_LT(Case::couldNotReadLength, Case::readFailed);
}

TEST(ExtAudioFileLoader, ChunksMustBePositiveAndTheirBytesFitIn32Bits)
{
    for (const std::int64_t refused : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 30}) {
        EXPECT_THROW(ExtAudioFileLoader(refused, true), std::invalid_argument) << refused;
    }
    for (const std::int64_t taken : {std::int64_t{1}, std::int64_t{65536}, (std::int64_t{1} << 30) - 1}) {
        EXPECT_EQ(ExtAudioFileLoader(taken, true).chunkFrames(), taken);
    }
}

} // namespace
