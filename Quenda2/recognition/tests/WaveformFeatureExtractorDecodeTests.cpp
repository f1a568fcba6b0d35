// Feature extraction over files: decoding to 32 kHz mono, the refusals and their texts, and the
// windows a file becomes.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/WaveformFeatureExtractor.h>
#include <Quenda2/recognition/internal/ExtractionWorkspace.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/tests/audio/FFmpegFixtures.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixtures = sk::audio::test;
using quenda::CoreError;
using quenda::WaveformFeatureExtractor;
using quenda::test::Wave;
using sk::audio::AudioFileReader;
using sk::inference::ElementType;

// The threshold is inclusive: RefusesFilesWithNoAudibleAudio expects a constant signal at exactly
// this value to be accepted and one at the next smaller float to be refused.
constexpr float audiblePeak = 0.0031622776F;

// A sine on every channel, channel c at the amplitude times gains[c].
Wave tone(int rate, std::int64_t frames, double frequency, float amplitude, std::vector<float> gains = {1.0F})
{
    Wave wave;
    wave.sampleRate = rate;
    wave.channels = static_cast<int>(gains.size());
    wave.samples.reserve(static_cast<std::size_t>(frames) * gains.size());
    // Samples are interleaved, one per gain for each frame. The sine is computed in double
    // precision and rounded to float once per channel, after the gain, so tests can compare
    // decoded samples with these exactly.
    for (std::int64_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        for (const float gain : gains) {
            wave.samples.push_back(static_cast<float>(value * gain));
        }
    }
    return wave;
}

// Sets no channel count, so the Wave's own default applies. Zero frames is allowed and gives a
// file with a header and no audio.
Wave constant(int rate, std::int64_t frames, float value)
{
    Wave wave;
    wave.sampleRate = rate;
    wave.samples.assign(static_cast<std::size_t>(frames), value);
    return wave;
}

// The frequency of a decoded tone from its rising zero crossings over the middle half.
double frequencyOf(const std::vector<float>& samples)
{
    // The first and last quarters are left out, because a resampler or codec may distort the
    // signal near its ends.
    const std::size_t from = samples.size() / 4;
    const std::size_t to = 3 * samples.size() / 4;
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // A sample of exactly zero counts as the upper side, so a crossing that lands on zero is
        // counted once, not twice.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            first = crossings == 0 ? i : first;
            last = i;
            ++crossings;
        }
    }
    // The first and last crossings enclose crossings - 1 whole periods. At 1,000 Hz a period is 32
    // samples, so 750 crossings span 749 * 32 = 23,968 samples and 749 * 32000 / 23968 gives 1000.
    // The result assumes 32 kHz samples. With fewer than two crossings there is no period to
    // measure, and 0 avoids dividing by zero.
    return crossings < 2 ? 0 : (crossings - 1) * 32000.0 / static_cast<double>(last - first);
}

// Takes the half-open range from `from` up to but not including `to`, which must not go past the
// end of the samples. An empty range gives 0.
float peakOf(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    float peak = 0;
    for (std::size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    return peak;
}

// How far the audio layer itself gets through a file, and the error it stops with, if any.
struct ReadThrough {
    // Counted in frames at the file's own rate, before any conversion to 32 kHz.
    std::int64_t frames = 0;
    std::optional<std::string> error;
};

// Gives the tests an independent measure of a damaged file. Frames read before an error stay
// counted. The reader is made outside the try block, so a file that cannot be opened throws to the
// caller instead of filling in `error`.
ReadThrough readThrough(const fs::path& path)
{
    AudioFileReader reader(path);
    sk::audio::AudioBuffer buffer(reader.channelCount(), 65536);
    ReadThrough result;
    try {
        // A read of zero frames is the end of the stream and ends the loop.
        while (const std::int64_t frames = reader.read(buffer)) {
            result.frames += frames;
        }
    } catch (const sk::audio::AudioFileError& error) {
        result.error = error.message();
    }
    return result;
}

// GoogleTest makes a new fixture for each test, so each test has a folder to itself, and
// QTemporaryDir removes it with its files when the fixture is destroyed.
class WaveformDecoding : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // Builds the path without creating anything, so it also serves for a file that is meant to be
    // missing.
    fs::path in(const std::string& name) const { return fs::path(folder_.path().toStdString()) / name; }

    // Returns the path so that a test can write a file and pass it on in one expression.
    fs::path write(const std::string& name, const Wave& wave) const
    {
        const fs::path path = in(name);
        quenda::test::writeWave(path, wave);
        return path;
    }

    // 200,000 frames of noise at 32 kHz as 16-bit FLAC, cut to `keep` of its bytes.
    fs::path cutFlac(const std::string& name, double keep) const
    {
        Wave wave;
        wave.sampleRate = 32000;
        wave.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        // The seed is fixed so that repeated runs cut the same file. Noise hardly compresses, so
        // the share of bytes kept is close to the share of frames kept: 0.4 leaves roughly 80,000
        // of the 200,000 frames.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.5F, 0.5F);
        for (int i = 0; i < 200000; ++i) {
            wave.samples.push_back(noise(random));
        }
        const fs::path path = write(name, wave);
        // The cut takes bytes from the end, so the header survives and still declares 200,000
        // frames. A `keep` of 1.0 leaves the file whole.
        fs::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(path)) * keep));
        return path;
    }

    // The text of the CoreError the call throws.
    template <typename Call> static std::string failureOf(Call call)
    {
        // Other exception types are not caught here and fail the test by themselves. A call that
        // throws nothing gives "no error", which matches none of the expected texts.
        try {
            call();
        } catch (const CoreError& error) {
            // The kind is checked here, so every test that compares a text through this helper
            // also requires invalidState.
            EXPECT_EQ(error.kind(), CoreError::Kind::invalidState) << error.text();
            return error.text();
        }
        return "no error";
    }

    // Band limiting and low-frequency detection are both off, so the failure comes from opening,
    // decoding or packing. The windows of a call that succeeds are thrown away.
    static std::string windowsFailure(const fs::path& path, ElementType type = ElementType::float32)
    {
        return failureOf([&] { WaveformFeatureExtractor::windows(path, type, false, false); });
    }

private:
    QTemporaryDir folder_;
};

// The text a cut file fails with, from how far the audio layer itself gets through it.
std::string decodeStopped(const fs::path& path, std::int64_t declared)
{
    // The frame count and the reason are measured, not written into the tests, because they depend
    // on where the codec gives up. The text ends with ": " and the reader's error if there was
    // one, or with a full stop if the stream simply ended early.
    const ReadThrough through = readThrough(path);
    return "WaveformFeatureExtractor: decode stopped after " + std::to_string(through.frames) + " of "
           + std::to_string(declared) + " frames of '" + path.filename().string() + "'"
           + (through.error ? ": " + *through.error : std::string("."));
}

// The frame count is the rate times 1.5, for example 44100 * 1.5 = 66150, so each case must decode
// to about 48,000 samples at 32 kHz.
struct RateCase {
    int rate;
    std::int64_t frames; // 1.5 s
};

class WaveformDecodingRates : public WaveformDecoding, public ::testing::WithParamInterface<RateCase> {};

TEST_P(WaveformDecodingRates, GivesThirtyTwoKilohertzMonoKeepingDurationAndTone)
{
    const RateCase row = GetParam();
    const fs::path path = write("tone.wav", tone(row.rate, row.frames, 1000, 0.5F));

    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(path, false);

    // 1.5 s at 32 kHz is 48,000 samples. One sample either way is allowed for rounding in the rate
    // conversion.
    EXPECT_NEAR(static_cast<double>(samples.size()), 48000, 1);
    EXPECT_NEAR(frequencyOf(samples), 1000, 1);
    // Samples 12,000 to 36,000 are the middle half, away from the ends where a conversion filter
    // settles.
    EXPECT_NEAR(peakOf(samples, 12000, 36000), 0.5F, 0.01F);
    // The second argument changes the decode, but a 1 kHz tone must keep its length and level with
    // it on as well.
    const std::vector<float> mastered = WaveformFeatureExtractor::decodeMono32k(path, true);
    EXPECT_NEAR(static_cast<double>(mastered.size()), 48000, 1);
    EXPECT_NEAR(peakOf(mastered, 12000, 36000), 0.5F, 0.01F);
}

// The rate becomes the last part of each test's name, such as 44100. GoogleTest requires these
// names to be unique and made of letters, digits or underscores, so a second case with the same
// rate would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Rates, WaveformDecodingRates,
                         ::testing::Values(RateCase{32000, 48000}, RateCase{44100, 66150}, RateCase{48000, 72000}),
                         [](const auto& info) { return std::to_string(info.param.rate); });

TEST_F(WaveformDecoding, GivesA32KilohertzFileBackSampleForSample)
{
    const Wave wave = tone(32000, 100000, 440, 0.5F);
    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(write("same.wav", wave), false);
    // Exact equality holds because a mono file at 32 kHz needs neither mixing nor rate conversion.
    // A filter or a gain added to this path would break it.
    EXPECT_EQ(samples, wave.samples);
}

TEST_F(WaveformDecoding, MixesChannelsDownToTheirAverage)
{
    const Wave stereo = tone(32000, 70000, 440, 0.4F, {1.0F, 0.5F});
    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(write("stereo.wav", stereo), false);
    ASSERT_EQ(samples.size(), 70000U);
    // Every 331st frame is compared, about 212 of the 70,000. The stride is odd, so both even and
    // odd frames are visited.
    for (std::size_t i = 0; i < samples.size(); i += 331) {
        // Exact again, because at 32 kHz averaging the two channels is the sole arithmetic done on
        // a sample.
        EXPECT_EQ(samples[i],
                  (stereo.at(static_cast<long long>(i), 0) + stereo.at(static_cast<long long>(i), 1)) * 0.5F)
            << "frame " << i;
    }

    // The gains average (1 + 1 - 0.5) / 3 = 0.5, so the mix peaks at 0.4 * 0.5 = 0.2. This shows
    // that the sum is divided by the channel count and that opposite signs cancel. The rate
    // conversion from 48 kHz makes a tolerance necessary.
    const Wave three = tone(48000, 48000, 1000, 0.4F, {1.0F, 1.0F, -0.5F});
    const std::vector<float> mixed = WaveformFeatureExtractor::decodeMono32k(write("three.wav", three), false);
    EXPECT_NEAR(peakOf(mixed, 8000, 24000), 0.2F, 0.005F);
}

TEST_F(WaveformDecoding, DecodesAnM4a)
{
    fixtures::Tone aac;
    aac.channels = 2;
    aac.sampleRate = 44100;
    aac.frames = 44100;
    aac.source = [](int, std::int64_t frame) { return 0.5 * std::sin(2 * std::numbers::pi * 441.0 * frame / 44100.0); };
    const fs::path path = in("tone.m4a");
    fixtures::writeEncodedTone(path, fixtures::EncodedFormat::m4aAac, aac);

    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(path, false);

    // One second of source must give one second of samples: the padding an AAC encoder adds around
    // the audio must not appear in the length.
    EXPECT_NEAR(static_cast<double>(samples.size()), 32000, 1);
    EXPECT_NEAR(frequencyOf(samples), 441, 1);
    // The tolerance is five times that of the WAV test, because AAC is lossy and does not keep the
    // peak exactly.
    EXPECT_NEAR(peakOf(samples, 8000, 24000), 0.5F, 0.05F);
}

TEST_F(WaveformDecoding, TakesTheEndOfAStreamWhoseLengthWasOnlyEstimated)
{
    // Raw AAC that starts quiet: its length, estimated from the bit rate of the first frames, is
    // far too long, and the stream ends cleanly well before it.
    fixtures::Tone aac;
    aac.channels = 1;
    aac.sampleRate = 44100;
    aac.frames = 44100 * 6;
    // Two seconds of silence take few bits and make the estimated bit rate low. The two sines with
    // a shifting phase that follow take many more, so the real stream is much shorter than the
    // estimate.
    aac.source = [](int, std::int64_t frame) {
        return frame < 44100 * 2 ? 0.0
                                 : 0.4 * std::sin(frame * 0.1) + 0.2 * std::sin(frame * 0.37 + (frame % 977) * 0.01);
    };
    const fs::path path = in("quiet start.aac");
    fixtures::writeEncodedTone(path, fixtures::EncodedFormat::adtsAac, aac);
    const AudioFileReader reader(path);
    // These assertions check the fixture itself. If the reader knew the exact length, or stopped
    // with an error, the test would pass or fail for the wrong reason.
    ASSERT_TRUE(reader.frameCountIsEstimate());
    const ReadThrough through = readThrough(path);
    ASSERT_FALSE(through.error.has_value());
    // A shortfall of up to 65,536 frames is accepted for any file, as the near cut in
    // FailsAFileCutShortBeyondTheToleranceAndTakesOneCutWithinIt shows. The overshoot must be
    // larger, so that success here is due to the length being an estimate.
    ASSERT_GT(reader.frameCount() - through.frames, 65536) << "the estimate must overshoot for this test";

    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(path, false);

    // The expected length comes from the frames really read, scaled by 32000 / 44100, and not from
    // the six seconds encoded, since the raw stream may hold padding as well.
    EXPECT_NEAR(static_cast<double>(samples.size()), std::round(through.frames * 32000.0 / 44100), 1);
}

TEST_F(WaveformDecoding, NamesTheFileThatCannotBeOpened)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(in("notes.wav")) << "no audio here";
    for (const fs::path& path : {in("missing.wav"), in("notes.wav")}) {
        // The reason is taken from the audio layer at run time, so the test requires it to be
        // passed on word for word without fixing its wording. It stays empty if the file opens,
        // and the assertion below then stops the test.
        std::string reason;
        try {
            AudioFileReader reader(path);
        } catch (const std::exception& error) {
            reason = error.what();
        }
        ASSERT_FALSE(reason.empty());
        EXPECT_EQ(windowsFailure(path),
                  "WaveformFeatureExtractor: cannot open '" + path.filename().string() + "': " + reason);
    }
}

TEST_F(WaveformDecoding, RefusesFilesWithNoAudibleAudio)
{
    const fs::path empty = write("empty.wav", constant(48000, 0, 0));
    // Decoding a file without frames is no error in itself. The refusal comes later, when windows
    // are made from it.
    EXPECT_TRUE(WaveformFeatureExtractor::decodeMono32k(empty, false).empty());
    // The cancelling file is loud on each channel, but 0.5 and -0.5 average to 0, so audibility is
    // judged on the mono mix. The file just under the threshold is at 32 kHz, where no conversion
    // can shift its value.
    const std::vector<fs::path> inaudible{
        empty,
        write("silence.wav", constant(44100, 44100, 0)),
        write("just under.wav", constant(32000, 32000, std::nextafter(audiblePeak, 0.0F))),
        write("cancelling.wav", tone(48000, 48000, 440, 0.5F, {1.0F, -1.0F})),
    };
    for (const fs::path& path : inaudible) {
        EXPECT_EQ(windowsFailure(path),
                  "WaveformFeatureExtractor: '" + path.filename().string() + "' has no audible audio to classify.");
    }

    const auto audible = WaveformFeatureExtractor::windows(
        write("at the peak.wav", constant(32000, 32000, audiblePeak)), ElementType::float32, false, false);
    // One second is less than the 96,000 samples that make a full clip, so the accepted file gives
    // the five placements of a short one.
    EXPECT_TRUE(audible.isShortClip);
    EXPECT_EQ(audible.windows.size(), 5U);
}

TEST_F(WaveformDecoding, FailsAFileCutShortBeyondTheToleranceAndTakesOneCutWithinIt)
{
    // About 120,000 frames are missing, well over the 65,536 that are tolerated.
    const fs::path farCut = cutFlac("far cut.flac", 0.4);
    EXPECT_EQ(windowsFailure(farCut), decodeStopped(farCut, 200000));

    const fs::path nearCut = cutFlac("near cut.flac", 0.99);
    const ReadThrough through = readThrough(nearCut);
    // Both bounds check the fixture: something must be missing, but no more than the tolerance.
    // Otherwise the success below would prove nothing about a cut file.
    ASSERT_GT(200000 - through.frames, 0);
    ASSERT_LE(200000 - through.frames, 65536);
    // At 32 kHz one frame gives one sample, so the decode must hold exactly the frames that were
    // read, with no zeros added to make up the declared length.
    EXPECT_EQ(static_cast<std::int64_t>(WaveformFeatureExtractor::decodeMono32k(nearCut, false).size()),
              through.frames);
    // The roughly 198,000 samples left lie between 96,000 and 320,000, so they fill one window in
    // part.
    EXPECT_EQ(WaveformFeatureExtractor::windows(nearCut, ElementType::float32, false, false).windows.size(), 1U);
}

TEST_F(WaveformDecoding, NamesTheReadErrorThatStoppedTheDecode)
{
    fixtures::Tone aac;
    aac.sampleRate = 44100;
    aac.frames = 441000;
    aac.indexFirst = true; // the index survives the cut
    const fs::path path = in("cut.m4a");
    fixtures::writeEncodedTone(path, fixtures::EncodedFormat::m4aAac, aac);
    fs::resize_file(path, fs::file_size(path) * 3 / 10);
    // Read back from the cut file, because the message quotes the length the reader reports, which
    // need not equal the number of frames encoded.
    const std::int64_t declared = AudioFileReader(path).frameCount();
    // Makes sure that decodeStopped takes its branch with the reader's own error.
    // FailsAFileCutShortBeyondTheToleranceAndTakesOneCutWithinIt accepts either ending.
    ASSERT_TRUE(readThrough(path).error.has_value());

    EXPECT_EQ(windowsFailure(path), decodeStopped(path, declared));
}

TEST_F(WaveformDecoding, ReservesNoMoreThanTheFileCanHoldWhateverItsHeaderClaims)
{
    // A FLAC header claiming 2^36 − 1 frames: the decode reads what is there and stops short of
    // the claim, instead of asking for hundreds of gigabytes up front.
    const fs::path path = cutFlac("huge claim.flac", 1.0);
    std::string bytes = fixtures::readBytes(path);
    // The offsets below count from this marker: 4 bytes of it, 4 of block header, then 10 of block
    // and frame sizes put the packed rate, channels, depth and total in bytes 18 to 25.
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    // Byte 21 is shared: its upper four bits belong to the sample depth and must survive, hence
    // the OR. Its lower four are the top of the total, and the next four bytes hold the remaining
    // 32 bits.
    bytes[21] = static_cast<char>(bytes[21] | 0x0F); // the 36-bit total after rate, channels and depth
    for (int i = 22; i < 26; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(0xFF);
    }
    fixtures::writeBytes(path, bytes);
    // Confirms that the reader reports the false claim, so the extractor really is given 2^36 - 1
    // as the length.
    ASSERT_EQ(AudioFileReader(path).frameCount(), 68719476735);

    EXPECT_EQ(windowsFailure(path), decodeStopped(path, 68719476735));
}

TEST_F(WaveformDecoding, RefusesFilesDeclaringRatesOrChannelsNoAudioHasWithTheLayersError)
{
    // A 16 KB WAV claiming 1 Hz would be 262 million samples at 32 kHz; an 8 KB one claiming
    // 1,024 channels a read buffer of 1,024 planes. Both are refused as they are opened, before
    // anything is sized from them.
    struct Case {
        const char* name;
        int channels;
        int rate;
        long long frames;
    };
    // The sizes follow from 16-bit samples: 8192 * 1 * 2 bytes is 16 KB and 4 * 1024 * 2 bytes is
    // 8 KB. At 1 Hz, 8,192 frames last 8,192 seconds, and 8192 * 32000 is 262,144,000 samples.
    const Case cases[] = {{"one hertz.wav", 1, 1, 8192}, {"many channels.wav", 1024, 48000, 4}};
    for (const Case& c : cases) {
        Wave wave;
        wave.channels = c.channels;
        wave.sampleRate = c.rate;
        wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        wave.samples.assign(static_cast<std::size_t>(c.frames * c.channels), 0.5F);
        const fs::path path = write(c.name, wave);
        std::string reason;
        try {
            AudioFileReader reader(path);
        } catch (const sk::audio::AudioFileError& error) {
            // The kind shows that the refusal happens while opening and not during a later read.
            EXPECT_EQ(error.kind(), sk::audio::AudioFileError::Kind::cannotOpen) << c.name;
            reason = error.what();
        }
        ASSERT_FALSE(reason.empty()) << c.name << " opened";
        EXPECT_EQ(windowsFailure(path),
                  "WaveformFeatureExtractor: cannot open '" + std::string(c.name) + "': " + reason);
    }
}

TEST_F(WaveformDecoding, RefusesAnInputOfIntegers)
{
    // The file itself is valid and audible, so the element type is the one thing left to refuse.
    EXPECT_EQ(windowsFailure(write("tone.wav", tone(32000, 32000, 440, 0.5F)), ElementType::int32),
              "WaveformFeatureExtractor: unsupported model input dataType (raw 6); expected float32 or float16.");
}

// The element of a packed window, whatever its element type.
std::vector<float> valuesOf(const sk::inference::Tensor& tensor)
{
    // Reads through value(), which gives floats for float32 and float16 tensors alike, so windows
    // of both types can be compared with plain vectors.
    std::vector<float> values(static_cast<std::size_t>(tensor.count()));
    for (std::int64_t i = 0; i < tensor.count(); ++i) {
        values[static_cast<std::size_t>(i)] = tensor.value(i);
    }
    return values;
}

// The clip placed into a window of 320,000 zeros at an offset.
std::vector<float> placed(const std::vector<float>& clip, std::size_t offset)
{
    // The clip must fit: offset plus clip length may not exceed 320,000, or the copy would run
    // past the window. The last placement of a 95,999-sample clip, at 224,001, ends exactly at the
    // edge.
    std::vector<float> window(320000, 0.0F);
    std::copy(clip.begin(), clip.end(), window.begin() + static_cast<std::ptrdiff_t>(offset));
    return window;
}

TEST_F(WaveformDecoding, PlacesAClipShorterThanThreeSecondsFiveTimes)
{
    // One sample below three seconds, the longest clip that still counts as short.
    const Wave clip = tone(32000, 95999, 440, 0.5F);
    const auto result = WaveformFeatureExtractor::windows(write("short.wav", clip), ElementType::float32, false, false);
    EXPECT_TRUE(result.isShortClip);
    EXPECT_FALSE(result.isLowFrequencyHeavy);
    ASSERT_EQ(result.windows.size(), 5U);
    // The free room is 320000 - 95999 = 224,001 samples, split into four steps of 56,000.25. The
    // multiples 56,000.25, 112,000.5 and 168,000.75 round to 56,000, 112,001 and 168,001, so the
    // middle value also fixes that halves round up.
    const std::size_t offsets[] = {0, 56000, 112001, 168001, 224001};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(result.windows[k].shape(), (std::vector<std::int64_t>{1, 320000}));
        EXPECT_EQ(valuesOf(result.windows[k]), placed(clip.samples, offsets[k])) << "placement " << k;
    }
}

TEST_F(WaveformDecoding, TakesThreeSecondsAsOneWindowFilledWithZeros)
{
    // Exactly 96,000 samples, the first length that is not short: one window, with the signal at
    // its start and 224,000 zeros after it.
    const Wave clip = tone(32000, 96000, 440, 0.5F);
    const auto result = WaveformFeatureExtractor::windows(write("three.wav", clip), ElementType::float32, false, false);
    EXPECT_FALSE(result.isShortClip);
    ASSERT_EQ(result.windows.size(), 1U);
    EXPECT_EQ(valuesOf(result.windows[0]), placed(clip.samples, 0));
}

TEST_F(WaveformDecoding, CutsALongSignalIntoWindowsAndPacksHalves)
{
    // 700,000 samples are two full windows and 60,000 more. That rest gets no window of its own.
    const Wave signal = tone(32000, 700000, 440, 0.5F);
    const fs::path path = write("long.wav", signal);
    const auto result = WaveformFeatureExtractor::windows(path, ElementType::float32, false, false);
    EXPECT_FALSE(result.isShortClip);
    ASSERT_EQ(result.windows.size(), 2U);
    // The second window starts right where the first ends, with no overlap.
    const std::vector<float> second(signal.samples.begin() + 320000, signal.samples.begin() + 640000);
    EXPECT_EQ(valuesOf(result.windows[1]), second);

    const auto halves = WaveformFeatureExtractor::windows(path, ElementType::float16, false, false);
    ASSERT_EQ(halves.windows.size(), 2U);
    EXPECT_EQ(halves.windows[1].elementType(), ElementType::float16);
    // The stored half values are compared directly with the converted source, so the rounding must
    // match halfFromFloat bit for bit. Every 1,009th sample is enough to cover the whole window.
    for (std::size_t i = 0; i < second.size(); i += 1009) {
        EXPECT_EQ(halves.windows[1].halves()[i], sk::inference::halfFromFloat(second[i])) << "sample " << i;
    }
}

TEST_F(WaveformDecoding, BandLimitsAShortClipWholeAndALongSignalWindowByWindow)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.3F, 0.3F);
    Wave signal;
    signal.sampleRate = 32000;
    for (int i = 0; i < 700000; ++i) {
        signal.samples.push_back(noise(random));
    }
    const auto longResult =
        WaveformFeatureExtractor::windows(write("noise.wav", signal), ElementType::float32, true, false);
    ASSERT_EQ(longResult.windows.size(), 2U);
    const std::vector<float> second(signal.samples.begin() + 320000, signal.samples.begin() + 640000);
    // The filter is run on the second window's samples alone. Filtering the whole signal first
    // would let samples from the neighbouring windows reach into its edges and give different
    // values there.
    const std::vector<float> filtered = WaveformFeatureExtractor::lowPass(second, 32000, 7700);
    EXPECT_EQ(valuesOf(longResult.windows[1]), filtered) << "the window's edges see zeros";

    // Two seconds, so a short clip. It is filtered once as a clip and then placed: the window
    // keeps plain zeros around it, without any filter tail running into them.
    const Wave clip{1, 32000, std::vector<float>(signal.samples.begin(), signal.samples.begin() + 64000)};
    const auto shortResult =
        WaveformFeatureExtractor::windows(write("short noise.wav", clip), ElementType::float32, true, false);
    ASSERT_EQ(shortResult.windows.size(), 5U);
    // The free room is 320000 - 64000 = 256,000 samples, in steps of 64,000, so placement 3 starts
    // at 192,000.
    EXPECT_EQ(valuesOf(shortResult.windows[3]),
              placed(WaveformFeatureExtractor::lowPass(clip.samples, 32000, 7700), 192000));
}

// Sound on every channel (a swept tone over noise, a little different per channel) with
// stretches of digital silence, given in seconds.
Wave soundWithSilences(int rate, int channels, double seconds, const std::vector<std::pair<double, double>>& silences)
{
    Wave wave;
    wave.sampleRate = rate;
    wave.channels = channels;
    // Storing 16 bits rounds the samples. That does no harm, because the tests using this sound
    // compare two results made from the same file, not a result with these values.
    wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    wave.samples.resize(frames * static_cast<std::size_t>(channels));
    // The start value must not be zero, since xorshift would then give zeros for ever. Being
    // fixed, it also makes the sound the same on each call.
    std::uint32_t noise = 17; // xorshift: cheap noise of ±0.05
    double phase = 0;
    double step = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // The pitch moves slowly between 200 and 1,200 Hz and is renewed every 256 frames to save
        // sines. Because the phase is summed up and not computed from the frame number, a change
        // of pitch causes no jump in the wave.
        if (i % 256 == 0) {
            step = 2 * std::numbers::pi * (700 + 500 * std::sin(static_cast<double>(i) / (3.0 * rate))) / rate;
        }
        phase += step;
        const auto value = static_cast<float>(0.4 * std::sin(phase));
        for (int channel = 0; channel < channels; ++channel) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The second channel has 0.7 of the first one's tone and its own noise values, so
            // dropping or swapping a channel changes the mix. The peak stays below 0.45, clear of
            // clipping.
            wave.samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] =
                value * (1.0F - 0.3F * static_cast<float>(channel))
                + (static_cast<float>(noise) / 4294967296.0F - 0.5F) * 0.1F;
        }
    }
    // Times are turned into whole frames before multiplying by the channel count, so a silence
    // starts and ends on a frame boundary. An end beyond the sound is cut to its length; the start
    // must lie within it.
    for (const auto& [from, to] : silences) {
        const auto first = wave.samples.begin() + static_cast<std::ptrdiff_t>(from * rate) * channels;
        const auto last = wave.samples.begin() + static_cast<std::ptrdiff_t>(std::min(to, seconds) * rate) * channels;
        std::fill(first, last, 0.0F);
    }
    return wave;
}

// The windows and flags as made from the whole file decoded in memory, trimmed and cut with the
// signal routines alone.
struct WholeFileWindows {
    std::vector<std::vector<float>> windows;
    bool isShortClip = false;
    bool isLowFrequencyHeavy = false;
};

// The reference for the test below. The order matters: silence is trimmed first, low frequencies
// are measured on the trimmed signal, and filtering comes last, on the clip or on each window.
WholeFileWindows fromTheWholeDecode(const fs::path& path, bool bandLimit, bool detectLowFrequency)
{
    const std::vector<float> samples = WaveformFeatureExtractor::decodeMono32k(path, bandLimit);
    const std::vector<float> trimmed = WaveformFeatureExtractor::trimSilentFrames(samples, 35);
    // Takes the part by value and hands it back unchanged when band limiting is off, so the code
    // below needs no second branch.
    const auto condition = [&](std::vector<float> part) {
        return bandLimit ? WaveformFeatureExtractor::lowPass(part, 32000, 7700) : part;
    };
    WholeFileWindows result;
    if (detectLowFrequency) {
        const auto shares = WaveformFeatureExtractor::lowFrequencyShares(trimmed, 32000);
        // Both conditions must hold: more than 0.8 below 300 Hz and at least 0.5 below 150 Hz. If
        // no shares could be measured, the audio is not flagged.
        result.isLowFrequencyHeavy = shares && shares->below300 > 0.8F && shares->below150 >= 0.5F;
    }
    const auto length = static_cast<std::int64_t>(trimmed.size());
    if (length < 96000) {
        result.isShortClip = true;
        const std::vector<float> clip = condition(trimmed);
        for (const std::int64_t offset : WaveformFeatureExtractor::windowOffsets(length, 320000, 5)) {
            // The limit keeps the clip inside the window, as placed() requires. A clip of 64,000
            // samples may start at 256,000 at the latest.
            result.windows.push_back(
                placed(clip, static_cast<std::size_t>(std::min<std::int64_t>(offset, 320000 - length))));
        }
        return result;
    }
    for (const std::int64_t start : WaveformFeatureExtractor::windowStarts(length, 320000, 3)) {
        // A window may reach past the end of the signal. Then just the real samples are taken and
        // filtered.
        std::vector<float> window =
            condition({trimmed.begin() + start, trimmed.begin() + std::min<std::int64_t>(start + 320000, length)});
        // Zeros are added after filtering, so the padding stays exactly zero. Padding first would
        // let the filter spread sound into it.
        window.resize(320000, 0.0F);
        result.windows.push_back(std::move(window));
    }
    return result;
}

struct WholeDecodeCase {
    const char* label;
    int rate;
    int channels;
    double seconds;
    std::vector<std::pair<double, double>> silences;
    bool bandLimit;
    bool detectLowFrequency;
    // Where the file is sought and the converter started afresh, it rounds a little differently
    // than where it ran on; at 32 kHz it changes nothing.
    float tolerance;
};

TEST_F(WaveformDecoding, MakesTheWindowsOfTheWholeDecodeWithoutHoldingTheFile)
{
    // clang-format off
    const WholeDecodeCase cases[] = {
        {"32 kHz, sound throughout", 32000, 1, 45, {}, false, false, 0},
        {"44.1 kHz stereo, two silences joined over", 44100, 2, 50, {{12, 18}, {35, 44}}, false, false, 1e-6F},
        {"the same band-limited, low frequencies measured", 44100, 2, 50, {{12, 18}, {35, 44}}, true, true, 1e-6F},
        {"48 kHz, two seconds of sound in half a minute", 48000, 1, 30, {{0, 20}, {22, 30}}, false, false, 1e-6F},
        {"22.05 kHz band-limited, sound throughout", 22050, 1, 40, {}, true, false, 1e-6F},
    };
    // clang-format on
    for (const WholeDecodeCase& row : cases) {
        // Rows of one rate share their file.
        const fs::path path = in(std::to_string(row.rate) + " Hz.wav");
        // Sharing works as long as rows of one rate also have the same channels, length and
        // silences. A row that differed would be tested on the earlier row's file, so it would
        // need another file name.
        if (!fs::exists(path)) {
            quenda::test::writeWave(path, soundWithSilences(row.rate, row.channels, row.seconds, row.silences));
        }
        const WholeFileWindows expected = fromTheWholeDecode(path, row.bandLimit, row.detectLowFrequency);

        const auto result =
            WaveformFeatureExtractor::windows(path, ElementType::float32, row.bandLimit, row.detectLowFrequency);

        // The 48 kHz row covers the short path: its half minute holds about two seconds of sound,
        // which is below three seconds once the silence is trimmed.
        EXPECT_EQ(result.isShortClip, expected.isShortClip) << row.label;
        EXPECT_EQ(result.isLowFrequencyHeavy, expected.isLowFrequencyHeavy) << row.label;
        // Fatal, because the loop indexes both lists with the same k.
        ASSERT_EQ(result.windows.size(), expected.windows.size()) << row.label;
        for (std::size_t k = 0; k < expected.windows.size(); ++k) {
            const auto got = result.windows[k].floats();
            ASSERT_EQ(got.size(), expected.windows[k].size());
            // The largest difference is gathered first and checked once per window, so a mismatch
            // gives one message and not up to 320,000.
            float largest = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                largest = std::max(largest, std::fabs(got[i] - expected.windows[k][i]));
            }
            EXPECT_LE(largest, row.tolerance) << row.label << ", window " << k;
        }
    }
}

struct WorkspaceCase {
    const char* label;
    Wave wave;
    ElementType type;
    bool bandLimit;
    bool detectLowFrequency;
};

TEST_F(WaveformDecoding, MakesTheSameWindowsThroughAWorkspaceKeptFromFileToFile)
{
    // clang-format off
    const WorkspaceCase cases[] = {
        {"a long 44.1 kHz stereo take, band-limited", soundWithSilences(44100, 2, 25, {{3, 5}}), ElementType::float32, true, true},
        {"a short clip at the same rate", soundWithSilences(44100, 2, 2, {}), ElementType::float32, true, true},
        {"a take too long to hold", soundWithSilences(44100, 2, 40, {{10, 12}}), ElementType::float32, true, true},
        {"48 kHz mono as it is", soundWithSilences(48000, 1, 12, {{0, 2}}), ElementType::float32, false, false},
        {"a short clip as halves", soundWithSilences(48000, 1, 1.5, {}), ElementType::float16, false, false},
        {"a long take as halves", soundWithSilences(32000, 1, 35, {}), ElementType::float16, false, true},
        {"the first take again", soundWithSilences(44100, 2, 25, {{3, 5}}), ElementType::float32, true, true},
    };
    // clang-format on
    quenda::extraction::Workspace workspace;
    // The order of the rows is part of the test. Length, rate, channels, element type and
    // filtering change from row to row, and the first sound comes back at the end, so anything
    // left over in the workspace would show as a difference.
    for (const WorkspaceCase& row : cases) {
        const fs::path path = write(std::string(row.label) + ".wav", row.wave);
        // The reference uses the overload without a workspace, so it cannot be affected by earlier
        // rows.
        const auto alone = WaveformFeatureExtractor::windows(path, row.type, row.bandLimit, row.detectLowFrequency);

        auto kept = WaveformFeatureExtractor::windows(path, row.type, row.bandLimit, row.detectLowFrequency, workspace);

        EXPECT_EQ(kept.isShortClip, alone.isShortClip) << row.label;
        EXPECT_EQ(kept.isLowFrequencyHeavy, alone.isLowFrequencyHeavy) << row.label;
        ASSERT_EQ(kept.windows.size(), alone.windows.size()) << row.label;
        for (std::size_t k = 0; k < alone.windows.size(); ++k) {
            // Checks that the type follows the request even when the buffers given back before
            // held the other element type.
            EXPECT_EQ(kept.windows[k].elementType(), row.type) << row.label;
            EXPECT_EQ(valuesOf(kept.windows[k]), valuesOf(alone.windows[k])) << row.label << ", window " << k;
        }
        // As the engine does: the next file's windows are packed into these.
        workspace.giveBack(std::move(kept.windows));
    }
}

struct LowFrequencyCase {
    const char* label;
    std::vector<std::pair<double, float>> partials; // frequency, amplitude
    bool detect;
    bool expected;
};

TEST_F(WaveformDecoding, FlagsLowFrequencyHeavyAudioWhenAskedTo)
{
    // clang-format off
    const LowFrequencyCase cases[] = {
        {"a 60 Hz hum", {{60, 0.5F}}, true, true},
        {"not asked", {{60, 0.5F}}, false, false},
        {"a 1 kHz tone", {{1000, 0.5F}}, true, false},
        {"200 Hz: below 300, not below 150", {{200, 0.5F}}, true, false},
        {"three quarters below 150 Hz, so no more below 300", {{60, 0.5F}, {1000, 0.2887F}}, true, false},
    };
    // clang-format on
    for (const LowFrequencyCase& row : cases) {
        // Starts from one second of silence and adds each partial to it. The amplitudes in a row
        // must add up to less than 1 to avoid clipping.
        Wave wave = constant(32000, 32000, 0);
        for (const auto& [frequency, amplitude] : row.partials) {
            const Wave partial = tone(32000, 32000, frequency, amplitude);
            for (std::size_t i = 0; i < wave.samples.size(); ++i) {
                wave.samples[i] += partial.samples[i];
            }
        }
        // Each row writes its own sound under the same file name, so the file must be analysed
        // before the next row is written.
        const auto result =
            WaveformFeatureExtractor::windows(write("partials.wav", wave), ElementType::float32, false, row.detect);
        // The shares are of power. In the last row, 0.5 squared is 0.25 and 0.2887 squared is
        // about 0.0833, so 0.25 / 0.3333 = 0.75 lies below 150 Hz. That meets the 0.5 limit, but
        // the share below 300 Hz is the same 0.75 and misses 0.8. The 200 Hz row fails the other
        // way round, with nearly everything below 300 Hz and almost nothing below 150.
        EXPECT_EQ(result.isLowFrequencyHeavy, row.expected) << row.label;
    }
}
} // namespace
