// The audio normaliser over real files: which files it leaves byte for byte as they are, the gain
// it rewrites the others with, what a rewritten file keeps, and what a failure leaves behind.

#include <Quenda2/automation/export/AudioNormalizer.h>
#include <Quenda2/automation/export/AudioNormalizerTesting.h>

#include <SystemKit/audio/AudioFile.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::AudioNormalizer;
using quenda::NormalizeMode;

constexpr int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int wavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int aiff16 = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
constexpr int aiff24 = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
constexpr int aiffFloat = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;

// Test audio. Every value is a multiple of 2^-15, so 16-bit, 24-bit and float files hold it exactly.
struct Audio {
    int format = wav16;
    int channels = 1;
    int sampleRate = 48000;
    std::vector<double> samples = {}; // interleaved

    long long frames() const { return static_cast<long long>(samples.size()) / channels; }
};

double step(long long units)
{
    return static_cast<double>(units) / 32768.0;
}

// Quiet material (within ±0.25) with one loud sample, negative so that its magnitude is what counts.
Audio withPeak(int format, double peak, long long frames = 4800, int channels = 1, long long peakFrame = 1000)
{
    Audio audio{format, channels};
    for (long long i = 0; i < frames * channels; ++i) {
        audio.samples.push_back(step(((i * 37) % 2001 - 1000) * 8));
    }
    audio.samples[static_cast<std::size_t>(peakFrame * channels + channels - 1)] = -peak;
    return audio;
}

// Samples of ±`level` in turn, and one sample at `peak`.
Audio steady(int format, double level, double peak, long long frames = 48000)
{
    Audio audio{format, 1};
    for (long long i = 0; i < frames; ++i) {
        audio.samples.push_back(i % 2 == 0 ? level : -level);
    }
    audio.samples[100] = peak;
    return audio;
}

Audio silence(int format, long long frames)
{
    return Audio{format, 2, 44100, std::vector<double>(static_cast<std::size_t>(frames) * 2, 0.0)};
}

bool isFloat(int format)
{
    return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
}

// The smallest step the file's encoding holds.
double leastStep(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return step(1);
    case SF_FORMAT_PCM_24:
        return step(1) / 256;
    default:
        return 1e-7;
    }
}

void write(const fs::path& path, const Audio& audio)
{
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = audio.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    if (isFloat(audio.format)) {
        const std::vector<float> samples(audio.samples.begin(), audio.samples.end());
        sf_writef_float(file, samples.data(), audio.frames());
    } else {
        // As whole numbers at full 32-bit scale: libsndfile keeps the top bits exactly.
        std::vector<int> samples;
        for (const double sample : audio.samples) {
            samples.push_back(static_cast<int>(std::lround(sample * 2147483648.0)));
        }
        sf_writef_int(file, samples.data(), audio.frames());
    }
    sf_close(file);
}

Audio read(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }
    Audio audio{info.format, info.channels, info.samplerate};
    audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

ino_t inodeOf(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

// A WAV file whose header reports no channels, as another program might write one.
void writeChannelless(const fs::path& path)
{
    const auto le = [](std::string& to, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            to.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    std::string fmt;
    le(fmt, 1, 2);     // PCM
    le(fmt, 0, 2);     // no channels
    le(fmt, 48000, 4); // rate
    le(fmt, 96000, 4); // bytes a second
    le(fmt, 2, 2);     // block
    le(fmt, 16, 2);    // bits
    std::string body = "WAVEfmt ";
    le(body, 16, 4);
    body += fmt + "data";
    le(body, 8, 4);
    body += std::string(8, '\0');
    std::string file = "RIFF";
    le(file, static_cast<unsigned>(body.size()), 4);
    std::ofstream(path, std::ios::binary) << file << body;
}

class AudioNormalizerTest : public ::testing::Test {
protected:
    ~AudioNormalizerTest() override { quenda::AudioNormalizerTesting::setBetweenPassesHook({}); }
    fs::path folder() const { return fs::path(temporary.path().toStdString()); }
    QTemporaryDir temporary;
};

struct Untouched {
    const char* name;
    std::string file;
    std::function<void(const fs::path&)> make;
    NormalizeMode mode;
    bool allowBoost;
    float targetDBFS;
};

TEST_F(AudioNormalizerTest, FilesWithNothingToChangeAreLeftByteForByte)
{
    const auto made = [](Audio audio) { return [audio](const fs::path& path) { write(path, audio); }; };
    // clang-format off
    const std::vector<Untouched> cases = {
        {"digital silence", "Silence.wav", made(silence(wav16, 100000)), NormalizeMode::peak, true, 0},
        {"no frames", "Empty.aif", made(silence(aiff24, 0)), NormalizeMode::peak, true, 0},
        {"no channels", "Channelless.wav", writeChannelless, NormalizeMode::peak, true, 0},
        {"peak 0.5 without boost", "Half.aif", made(withPeak(aiff24, 0.5)), NormalizeMode::peak, false, 0},
        {"peak 0.5 aimed at -6.0206 dBFS", "Half.wav", made(withPeak(wav24, 0.5)), NormalizeMode::peak, true,
         -6.0206F},
        {"gain 1.00005", "Near.wav", made(withPeak(wav24, 0.5)), NormalizeMode::peak, true,
         static_cast<float>(20 * std::log10(0.5 * 1.00005))},
        {"RMS 0.05, peak 0.9 without boost", "Steady.wav", made(steady(wav16, step(1638), step(29491))),
         NormalizeMode::rms, false, -20},
        {"float at full scale, boost", "Full.wav", made(withPeak(wavFloat, 1.0)), NormalizeMode::peak, true, 0},
        {"float at full scale, no boost", "Full.aif", made(withPeak(aiffFloat, 1.0)), NormalizeMode::peak, false, 0},
    };
    // clang-format on
    for (const Untouched& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a file alone in its folder
        const fs::path file = folder() / c.file;
        c.make(file);
        const std::string before = bytesOf(file);
        const ino_t inode = inodeOf(file);
        // WHEN it is normalised
        EXPECT_NO_THROW(AudioNormalizer::normalize(file, c.allowBoost, c.mode, c.targetDBFS));
        // THEN it is the same file with the same bytes, and nothing was left beside it
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(inodeOf(file), inode);
        EXPECT_EQ(namesIn(folder()), std::set<std::string>{c.file});
        fs::remove(file);
    }
}

struct Rewritten {
    const char* name;
    std::string file;
    Audio audio;
    NormalizeMode mode;
    bool allowBoost;
    float targetDBFS;
    double gain;
};

TEST_F(AudioNormalizerTest, OtherFilesAreRewrittenWithTheGainInTheirOwnFormat)
{
    const double peak09 = step(29491); // 0.9 as 16 bits hold it
    // clang-format off
    const std::vector<Rewritten> cases = {
        {"peak 0.5 boosted, WAV 16-bit", "Half.wav", withPeak(wav16, 0.5), NormalizeMode::peak, true, 0, 2},
        {"peak 0.5 boosted, WAV 24-bit", "Half.wav", withPeak(wav24, 0.5), NormalizeMode::peak, true, 0, 2},
        {"peak 0.5 boosted, AIFF 16-bit", "Half.aif", withPeak(aiff16, 0.5), NormalizeMode::peak, true, 0, 2},
        {"peak 0.5 boosted, AIFF 24-bit", "Half.aiff", withPeak(aiff24, 0.5), NormalizeMode::peak, true, 0, 2},
        {"peak 0.5 in the seventh chunk, stereo", "Long.wav", withPeak(wav24, 0.5, 400000, 2, 390000),
         NormalizeMode::peak, true, 0, 2},
        {"peak 0.5 in the last sample of an odd length", "Odd.aif", withPeak(aiff16, 0.5, 4801, 1, 4800),
         NormalizeMode::peak, true, 0, 2},
        {"float peaking at 2.0, boost", "Hot.wav", withPeak(wavFloat, 2.0), NormalizeMode::peak, true, 0, 0.5},
        {"float peaking at 2.0, no boost", "Hot.aif", withPeak(aiffFloat, 2.0), NormalizeMode::peak, false, 0, 0.5},
        {"lowered to -6.0206 dBFS", "Loud.wav", withPeak(wav16, 1.0 - step(1)), NormalizeMode::peak, false,
         -6.0206F, 0.5 / (1.0 - step(1))},
        {"gain 1.0002", "Near.wav", withPeak(wav24, 0.5), NormalizeMode::peak, true,
         static_cast<float>(20 * std::log10(0.5 * 1.0002)), 1.0002},
        {"RMS 0.05, peak 0.9: the peak limit wins", "Steady.wav", steady(wav16, step(1638), peak09),
         NormalizeMode::rms, true, -20, 1 / peak09},
        {"RMS 0.05, peak 0.2: the RMS target wins", "Steady.aif", steady(aiff24, step(1638), step(6554)),
         NormalizeMode::rms, true, -20, 0.1 / std::sqrt((47999 * std::pow(step(1638), 2) + std::pow(step(6554), 2))
                                                        / 48000)},
    };
    // clang-format on
    for (const Rewritten& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a file alone in its folder, readable by its group
        const fs::path file = folder() / c.file;
        write(file, c.audio);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // WHEN it is normalised
        ASSERT_NO_THROW(AudioNormalizer::normalize(file, c.allowBoost, c.mode, c.targetDBFS));
        // THEN it keeps its name, format, rate, channels, length and permissions, alone in its folder
        EXPECT_EQ(namesIn(folder()), std::set<std::string>{c.file});
        const Audio after = read(file);
        EXPECT_EQ(after.format, c.audio.format);
        EXPECT_EQ(after.sampleRate, c.audio.sampleRate);
        EXPECT_EQ(after.channels, c.audio.channels);
        ASSERT_EQ(after.samples.size(), c.audio.samples.size());
        EXPECT_EQ(fs::status(file).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        // AND every sample was scaled by the gain, rounded to its encoding (integers stop at full scale)
        const double least = leastStep(c.audio.format);
        const double highest = isFloat(c.audio.format) ? 1e9 : 1.0 - least;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < after.samples.size(); ++i) {
            const double expected = std::clamp(c.audio.samples[i] * c.gain, -1e9, highest);
            if (std::fabs(after.samples[i] - expected) > 0.5 * least + 2e-6 * std::fabs(expected)) {
                if (++wrong <= 3) {
                    ADD_FAILURE() << "sample " << i << ": " << after.samples[i] << ", wanted " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0U);
        fs::remove(file);
    }
}

TEST_F(AudioNormalizerTest, AMissingOrUnreadableFileFailsAndChangesNothing)
{
    // GIVEN a folder with a text file named as audio, and no "Gone.wav"
    const fs::path notes = folder() / "Notes.wav";
    std::ofstream(notes) << "not audio\n";
    // WHEN the missing file is normalised, THEN the file system's error comes back
    try {
        AudioNormalizer::normalize(folder() / "Gone.wav", true, NormalizeMode::peak, 0);
        ADD_FAILURE() << "no error";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(error.path1(), folder() / "Gone.wav");
    }
    // WHEN the text file is normalised, THEN the audio reader's refusal comes back, naming the file
    try {
        AudioNormalizer::normalize(notes, true, NormalizeMode::peak, 0);
        ADD_FAILURE() << "no error";
    } catch (const sk::audio::AudioFileError& error) {
        EXPECT_EQ(error.kind(), sk::audio::AudioFileError::Kind::cannotOpen);
        EXPECT_NE(std::string(error.what()).find("\u201cNotes.wav\u201d"), std::string::npos) << error.what();
    }
    // AND the folder is as it was
    EXPECT_EQ(namesIn(folder()), std::set<std::string>{"Notes.wav"});
    EXPECT_EQ(bytesOf(notes), "not audio\n");
}

TEST_F(AudioNormalizerTest, AFileThatChangesBetweenThePassesIsNotReplacedAndNoCopyIsLeft)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        std::function<void(const fs::path&, const std::exception&)> check;
    };
    const std::vector<Case> cases = {
        {"it loses its last 1000 frames",
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 1000 * 2); },
         [](const fs::path& file, const std::exception& error) {
             EXPECT_EQ(std::string(error.what()),
                       "The file \u201cTake.wav\u201d changed while it was being normalised (4800 frames measured, "
                       "3800 read back), so it was left as it was.");
             EXPECT_EQ(read(file).frames(), 3800);
         }},
        {"a folder takes its place",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         [](const fs::path& file, const std::exception& error) {
             const auto* system = dynamic_cast<const fs::filesystem_error*>(&error);
             ASSERT_NE(system, nullptr) << error.what();
             EXPECT_EQ(system->path2(), file);
             EXPECT_TRUE(fs::is_directory(file / "inside"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a 16-bit file at half scale that something changes once it has been measured
        const fs::path file = folder() / "Take.wav";
        write(file, withPeak(wav16, 0.5));
        std::string changedBytes;
        quenda::AudioNormalizerTesting::setBetweenPassesHook([&](const fs::path& path) {
            c.change(path);
            changedBytes = fs::is_regular_file(path) ? bytesOf(path) : std::string();
        });
        // WHEN it is normalised with a boost
        try {
            AudioNormalizer::normalize(file, true, NormalizeMode::peak, 0);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            c.check(file, error);
        }
        // THEN the file stays as the change left it, and no copy remains beside it
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(bytesOf(file), changedBytes);
        }
        EXPECT_EQ(namesIn(folder()), std::set<std::string>{"Take.wav"});
        fs::remove_all(file);
    }
}

} // namespace
