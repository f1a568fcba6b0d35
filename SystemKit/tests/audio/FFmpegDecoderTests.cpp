// The FFmpeg decoder behind the reader, over files FFmpeg's own encoders write: what it declares,
// what it decodes, and seeks that land on the very sample a straight read gives.

#include "DecoderReads.h"
#include "FFmpegFixtures.h"

#include <SystemKit/audio/AudioFileFormat.h>
#include <SystemKit/audio/internal/Decoder.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace sk::audio;
using namespace sk::audio::test;
namespace fs = std::filesystem;

// One parameter of the suites below. GoogleTest appends `name` to the test's name, so it may hold
// only letters, digits and underscores, and must be unique within a suite.
struct FormatRow {
    EncodedFormat format;
    int channels;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `FormatRow`. Without it a failure would print the struct's raw bytes.
void PrintTo(const FormatRow& row, std::ostream* out)
{
    *out << row.name;
}

// Lossless rows give back what was encoded; lossy rows the tone at its amplitude.
bool isLossless(EncodedFormat format)
{
    return format == EncodedFormat::m4aAlac16 || format == EncodedFormat::m4aAlac24;
}

// Only MP4's sample tables tell the length exactly (encoder priming and padding trimmed).
bool hasExactLength(EncodedFormat format)
{
    // Written as an exclusion: a format added to the rows is held to the exact-length checks
    // unless it is named here.
    return format != EncodedFormat::adtsAac && format != EncodedFormat::wma;
}

class FFmpegDecoding : public ::testing::TestWithParam<FormatRow> {
protected:
    // Encodes the tone in the row's format and keeps the source samples in `given_`, which are
    // empty until this has run. Every call in a test uses the same path. The "Take." stem is also
    // what the seek error's message is searched for.
    fs::path write(const Tone& tone)
    {
        const fs::path path = fs::path(folder_.path().toStdString()) / ("Take." + extensionOf(GetParam().format));
        given_ = writeEncodedTone(path, GetParam().format, tone);
        return path;
    }

    // Made afresh for each test and deleted with the fixture, after the decoders local to the test
    // body are gone.
    QTemporaryDir folder_;
    Planes given_;
};

TEST_P(FFmpegDecoding, DeclaresAndDecodesTheTone)
{
    const FormatRow row = GetParam();
    Tone tone;
    tone.channels = row.channels;
    tone.frequency = 440.0;
    const auto decoder = openWithFFmpeg(write(tone));

    EXPECT_EQ(decoder->kind(), AudioFileReader::Decoder::ffmpeg);
    EXPECT_EQ(decoder->channelCount(), row.channels);
    EXPECT_EQ(decoder->sampleRate(), 44100.0);
    if (hasExactLength(row.format)) {
        // The length the file's edit list gives, which FFmpeg's AAC muxing may round down a little.
        EXPECT_FALSE(decoder->frameCountIsEstimate());
        EXPECT_NEAR(static_cast<double>(decoder->frameCount()), static_cast<double>(tone.frames), 64.0);
    } else {
        EXPECT_TRUE(decoder->frameCountIsEstimate());
        EXPECT_NEAR(static_cast<double>(decoder->frameCount()), static_cast<double>(tone.frames),
                    0.15 * static_cast<double>(tone.frames));
    }

    // With no limit given, this reads on until a read returns 0, and only then do the checks below
    // expect the frame count to be settled.
    const Planes decoded = readFrames(*decoder, 4096);

    // At the end the length is known, whatever was declared.
    EXPECT_FALSE(decoder->frameCountIsEstimate());
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(row.channels));
    EXPECT_EQ(static_cast<std::int64_t>(decoded[0].size()), decoder->frameCount());
    for (int channel = 0; channel < row.channels; ++channel) {
        const auto& plane = decoded[static_cast<std::size_t>(channel)];
        if (isLossless(row.format)) {
            EXPECT_EQ(plane, given_[static_cast<std::size_t>(channel)]) << "channel " << channel;
            continue;
        }
        // The middle of the file, away from the codec's start and end.
        const std::size_t begin = 4096;
        // A window of up to 16384 frames. A plane of 4096 frames or fewer leaves it empty, and
        // `amplitudeOf` then returns 0.
        const std::size_t end = std::min<std::size_t>(plane.size(), 4096 + 16384);
        // Each channel carries its own multiple of the base frequency: channel 0 has 440 Hz and
        // channel 1 has 880 Hz. For channel 1, `other` is 440 * (2 - 1) = 440, so swapped or mixed
        // channels show up.
        const double own = tone.frequency * (channel + 1);
        const double other = tone.frequency * (2 - channel);
        EXPECT_NEAR(amplitudeOf(plane, own, 44100, begin, end), tone.amplitude, 0.05) << "channel " << channel;
        if (row.channels == 2) {
            // The limit is above zero because lossy coding adds a little noise, and 440 Hz makes
            // about 163.5 cycles in 16384 frames, not a whole number.
            EXPECT_LT(amplitudeOf(plane, other, 44100, begin, end), 0.02) << "channel " << channel;
        }
    }
    // The amplitude check above is blind to phase, so a shifted decode would pass it. Here samples
    // are compared by position: a shift of 1024 frames is about 10.2 cycles of 440 Hz, giving a
    // mean difference near 0.8 of the amplitude, far over the limit for a tone of ordinary level.
    if (row.format == EncodedFormat::m4aAac) {
        // Priming trimmed: frame 0 of the file is frame 0 of the tone.
        double difference = 0;
        for (std::size_t i = 4096; i < 8192; ++i) {
            difference += std::abs(decoded[0][i] - given_[0][i]);
        }
        EXPECT_LT(difference / 4096, 0.01);
    }
}

TEST_P(FFmpegDecoding, GivesWhatAWriterNeedsFor24BitWav)
{
    Tone tone;
    tone.channels = GetParam().channels;
    tone.sampleRate = 48000;
    tone.frames = 4800;
    const auto decoder = openWithFFmpeg(write(tone));

    // One expectation serves every row: lossy and 16-bit sources are also to be written as 24-bit
    // integers.
    AudioFormatSettings expected;
    expected.sampleRate = 48000;
    expected.channelCount = GetParam().channels;
    expected.bitsPerChannel = 24;
    expected.isFloat = false;
    expected.fileFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    // With an extension required, `outputFileName` turns "Take.m4a" into "Take.wav", and
    // `keepsSourceFormat` is false.
    expected.requiredExtension = "wav";
    EXPECT_EQ(decoder->formatSettings(), expected);
}

TEST_P(FFmpegDecoding, ReadsTheSameSamplesInAnyChunks)
{
    Tone tone;
    tone.channels = GetParam().channels;
    const fs::path path = write(tone);
    // Three decoders, each with its own descriptor and position, so no read disturbs another.
    const auto whole = openWithFFmpeg(path);
    const auto bySamples = openWithFFmpeg(path);
    const auto byOddChunks = openWithFFmpeg(path);

    const Planes expected = readFrames(*whole, 65536);

    // Single frames split every decoded block across many calls, while 1031, a prime, drifts
    // against the codec's block boundaries. Equality is exact, even for lossy formats, since the
    // same file is decoded each time.
    EXPECT_EQ(readFrames(*bySamples, 1), expected);
    EXPECT_EQ(readFrames(*byOddChunks, 1031), expected);
    std::vector<float> plane(16);
    // All channels share one buffer, which is enough because only the returned count is checked.
    std::vector<float*> planes(static_cast<std::size_t>(tone.channels), plane.data());
    EXPECT_EQ(whole->read(planes.data(), 16), 0) << "0 at the end, and again";
}

// Seeks land where a straight read puts the same samples: forward a little (decoded), far
// (moved by time in MP4, decoded from the start otherwise), back, to the first and the last frame.
TEST_P(FFmpegDecoding, SeeksToTheSameSamplesAStraightReadGives)
{
    Tone tone;
    tone.channels = GetParam().channels;
    tone.frames = 200000;
    tone.frequency = 1000.0;
    const fs::path path = write(tone);
    const auto straight = openWithFFmpeg(path);
    const Planes expected = readFrames(*straight, 65536);
    // Taken from the decoded samples and not from `tone.frames`, as some formats do not give back
    // exactly the length encoded.
    const auto length = static_cast<std::int64_t>(expected[0].size());
    const auto decoder = openWithFFmpeg(path);

    // One decoder serves all targets, so each seek starts where the last read stopped. Reading
    // 3000 frames from 1000 leaves it at 4000, which makes 1024 a short step back, and 150001 is
    // then a long jump forward from 4024.
    for (const std::int64_t target : {std::int64_t{1000}, std::int64_t{1024}, std::int64_t{150001}, std::int64_t{70000},
                                      length - 5, std::int64_t{0}, std::int64_t{99999}, std::int64_t{3}}) {
        SCOPED_TRACE("frame " + std::to_string(target));
        decoder->seek(target);
        const Planes got = readFrames(*decoder, 700, 3000);
        // Near the end fewer frames remain: from `length - 5` just 5 come back. Asserting the
        // count first also keeps `std::equal` from running past `expected`.
        const std::int64_t count = std::min<std::int64_t>(3000, length - target);
        ASSERT_EQ(static_cast<std::int64_t>(got[0].size()), count);
        for (std::size_t channel = 0; channel < got.size(); ++channel) {
            const auto first = expected[channel].begin() + target;
            EXPECT_TRUE(std::equal(got[channel].begin(), got[channel].end(), first)) << "channel " << channel;
        }
    }
}

TEST_P(FFmpegDecoding, SeeksToTheEndAndNoFurther)
{
    Tone tone;
    tone.channels = GetParam().channels;
    const auto decoder = openWithFFmpeg(write(tone));
    // Reading to the end settles the length. Before that, `frameCount` may be an estimate for raw
    // AAC and WMA, and the exact seeks below would miss.
    readFrames(*decoder, 4096);
    const std::int64_t length = decoder->frameCount();
    std::vector<float> plane(16);
    std::vector<float*> planes(static_cast<std::size_t>(tone.channels), plane.data());

    // The length itself is a valid target, one past the last frame, where a read gives 0. One
    // frame further must throw.
    decoder->seek(length);
    EXPECT_EQ(decoder->read(planes.data(), 16), 0);
    decoder->seek(length - 10);
    EXPECT_EQ(decoder->read(planes.data(), 16), 10);
    try {
        decoder->seek(length + 1);
        FAIL() << "a seek past the end";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::read);
        // The message should quote the file's name. The search stops at the dot because the
        // extension differs by row.
        EXPECT_NE(std::string(error.what()).find("\u201cTake."), std::string::npos) << error.what();
    }
}

// Only raw AAC and WMA have lengths to guess; seeking past the guess ends the guessing.
class FFmpegEstimatedLength : public FFmpegDecoding {};

TEST_P(FFmpegEstimatedLength, ASeekPastTheTrueEndFailsAndSettlesTheLength)
{
    Tone tone;
    tone.channels = GetParam().channels;
    const fs::path path = write(tone);
    const auto straight = openWithFFmpeg(path);
    const auto trueLength = static_cast<std::int64_t>(readFrames(*straight, 65536)[0].size());
    const auto decoder = openWithFFmpeg(path);

    // Leaves the decoder at frame 1000, the position the failed seek below must restore.
    const Planes start = readFrames(*decoder, 1000, 1000);

    EXPECT_THROW(decoder->seek(trueLength + 100), AudioFileError);

    // The length is known now, and the reads go on from where they were.
    EXPECT_FALSE(decoder->frameCountIsEstimate());
    EXPECT_EQ(decoder->frameCount(), trueLength);
    // Counting the remainder shows that the failed seek neither lost nor repeated frames.
    EXPECT_EQ(static_cast<std::int64_t>(readFrames(*decoder, 4096)[0].size()), trueLength - 1000);
    decoder->seek(0);
    EXPECT_EQ(readFrames(*decoder, 1000, 1000), start);
}

// The format probe meets FFmpeg's files as coded audio, lossless or not.
TEST_P(FFmpegDecoding, TheFormatProbeCallsItCoded)
{
    Tone tone;
    tone.channels = GetParam().channels;
    tone.sampleRate = 48000;
    tone.frames = 4800;

    const std::optional<AudioFileFormat> format = readAudioFileFormat(write(tone));

    // The third value is 0 for every row, 16-bit and 24-bit ALAC included.
    EXPECT_EQ(format, (AudioFileFormat{GetParam().channels, 48000, 0}));
}

INSTANTIATE_TEST_SUITE_P(Formats, FFmpegDecoding,
                         ::testing::Values(FormatRow{EncodedFormat::m4aAac, 2, "M4aAacStereo"},
                                           FormatRow{EncodedFormat::m4aAac, 1, "M4aAacMono"},
                                           FormatRow{EncodedFormat::m4aAlac16, 2, "M4aAlac16Stereo"},
                                           FormatRow{EncodedFormat::m4aAlac16, 1, "M4aAlac16Mono"},
                                           FormatRow{EncodedFormat::m4aAlac24, 2, "M4aAlac24Stereo"},
                                           FormatRow{EncodedFormat::m4aAlac24, 1, "M4aAlac24Mono"},
                                           FormatRow{EncodedFormat::adtsAac, 2, "AdtsAacStereo"},
                                           FormatRow{EncodedFormat::adtsAac, 1, "AdtsAacMono"},
                                           FormatRow{EncodedFormat::wma, 2, "WmaStereo"},
                                           FormatRow{EncodedFormat::wma, 1, "WmaMono"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only rows for which `hasExactLength` is false belong here. Tests registered on the base fixture
// do not run again for this suite.
INSTANTIATE_TEST_SUITE_P(Formats, FFmpegEstimatedLength,
                         ::testing::Values(FormatRow{EncodedFormat::adtsAac, 2, "AdtsAacStereo"},
                                           FormatRow{EncodedFormat::wma, 1, "WmaMono"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
