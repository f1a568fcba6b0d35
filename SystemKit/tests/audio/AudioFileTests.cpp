// The audio layer's reader and writer over files made at run time in every format it reads: what
// each decoder reports, the samples it gives back, a copy written in the same settings, and how
// files that are no audio, cut short or out of range are met.

#include "AudioFileTestSupport.h"
#include "FFmpegFixtures.h"

#include <SystemKit/audio/AudioFile.h>

#include <TestSupport/AudioProbe.h>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;
using sk::audio::AudioFormatSettings;
using Decoder = AudioFileReader::Decoder;
using sk::audio::test::AudioFileTest;
using sk::audio::test::Planes;
using sk::audio::test::readToEnd;
using sk::audio::test::toneAmplitudeOf;
using sk::audio::test::toneFrequency;
using sk::audio::test::toneSample;
using sk::audio::test::writePlanes;
using sk::audio::test::writeSndfileTone;

// One plane as the test probe's interleaved audio, to measure a tone in it.
quenda::test::WrittenAudio asWritten(const std::vector<float>& plane, int sampleRate)
{
    quenda::test::WrittenAudio audio;
    audio.info.channels = 1;
    audio.info.samplerate = sampleRate;
    audio.samples = plane;
    return audio;
}

// How near the samples read must come to the tone that was written.
struct Closeness {
    double sampleError; // the largest difference of any sample; 0 to compare by amplitude instead
    double amplitudeError = 0;
};

struct DecodingRow {
    const char* name;
    const char* fileName;
    // Writes the tone into the file; false when this system cannot make such a file.
    std::function<bool(const fs::path&, int channels, int sampleRate, std::int64_t frames)> make;
    int channels;
    int sampleRate;
    std::int64_t frames;      // written
    std::int64_t extraFrames; // the most frames a decoder may give beyond those written
    Decoder decoder;
    bool estimateAtOpen; // whether the count is an estimate until the end is read
    Closeness closeness;
    int bitsPerChannel; // of the format settings
    bool isFloat;
    int fileFormat; // SF_FORMAT_* major | subtype
    const char* requiredExtension;
};

std::function<bool(const fs::path&, int, int, std::int64_t)> bySndfile(int format)
{
    return [format](const fs::path& path, int channels, int sampleRate, std::int64_t frames) {
        return writeSndfileTone(path, format, channels, sampleRate, frames);
    };
}

// Writes the tone through FFmpeg's own encoders: the formats only FFmpeg reads.
std::function<bool(const fs::path&, int, int, std::int64_t)> byFFmpeg(sk::audio::test::EncodedFormat format)
{
    return [format](const fs::path& path, int channels, int sampleRate, std::int64_t frames) {
        sk::audio::test::Tone tone;
        tone.channels = channels;
        tone.sampleRate = sampleRate;
        tone.frames = frames;
        tone.source = [sampleRate](int channel, std::int64_t frame) {
            return static_cast<double>(toneSample(frame, channel, sampleRate));
        };
        sk::audio::test::writeEncodedTone(path, format, tone);
        return true;
    };
}

using sk::audio::test::EncodedFormat;
constexpr int wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

constexpr double step16 = 1.0 / 32768;
constexpr double step24 = 1.0 / 8388608;

// clang-format off
const DecodingRow decodingRows[] = {
    {"WAV 16-bit", "Tone16.wav", bySndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16), 2, 44100, 22050, 0, Decoder::sndfile,
     false, {step16}, 16, false, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ""},
    {"WAV 24-bit", "Tone24.wav", bySndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_24), 2, 48000, 70001, 0, Decoder::sndfile,
     false, {step24}, 24, false, SF_FORMAT_WAV | SF_FORMAT_PCM_24, ""},
    {"WAV float", "ToneFloat.wav", bySndfile(SF_FORMAT_WAV | SF_FORMAT_FLOAT), 1, 96000, 9600, 0, Decoder::sndfile,
     false, {1e-7}, 32, true, SF_FORMAT_WAV | SF_FORMAT_FLOAT, ""},
    {"AIFF 16-bit", "Tone.aif", bySndfile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16), 2, 44100, 22050, 0, Decoder::sndfile,
     false, {step16}, 16, false, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, ""},
    {"CAF 24-bit", "Tone.caf", bySndfile(SF_FORMAT_CAF | SF_FORMAT_PCM_24), 1, 48000, 12000, 0, Decoder::sndfile,
     false, {step24}, 24, false, SF_FORMAT_CAF | SF_FORMAT_PCM_24, ""},
    {"FLAC 16-bit", "Tone.flac", bySndfile(SF_FORMAT_FLAC | SF_FORMAT_PCM_16), 2, 44100, 22050, 0, Decoder::sndfile,
     false, {step16}, 0, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ""},
    {"FLAC 24-bit", "Tone24.flac", bySndfile(SF_FORMAT_FLAC | SF_FORMAT_PCM_24), 1, 96000, 9600, 0, Decoder::sndfile,
     false, {step24}, 0, false, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, ""},
    {"Ogg Vorbis", "Tone.ogg", bySndfile(SF_FORMAT_OGG | SF_FORMAT_VORBIS), 2, 44100, 22050, 0, Decoder::sndfile,
     false, {0, 0.02}, 0, false, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ""},
    {"Ogg Opus", "Tone.opus", bySndfile(SF_FORMAT_OGG | SF_FORMAT_OPUS), 2, 48000, 24000, 0, Decoder::sndfile,
     false, {0, 0.02}, 0, false, SF_FORMAT_OGG | SF_FORMAT_OPUS, ""},
    {"MP3", "Tone.mp3", bySndfile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III), 2, 44100, 22050, 2304,
     Decoder::sndfile, true, {0, 0.03}, 0, false, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ""},
    // ---- Files only FFmpeg reads (M4A with AAC or ALAC, raw AAC, WMA) go below this line. ----
    // Their copies are 24-bit WAV. MP4 gives its length exactly (the encoder's priming trimmed);
    // raw AAC keeps the priming and padding and is measured by its bit rate, and WMA's decoder
    // starts a frame late: their tones are measured by amplitude over the whole file.
    {"M4A AAC", "Tone.m4a", byFFmpeg(EncodedFormat::m4aAac), 2, 44100, 22050, 0, Decoder::ffmpeg,
     false, {0, 0.03}, 24, false, wav24, "wav"},
    {"M4A ALAC 16-bit", "Tone16.m4a", byFFmpeg(EncodedFormat::m4aAlac16), 1, 48000, 9600, 0, Decoder::ffmpeg,
     false, {step16}, 24, false, wav24, "wav"},
    {"M4A ALAC 24-bit", "Tone24.m4a", byFFmpeg(EncodedFormat::m4aAlac24), 2, 96000, 9600, 0, Decoder::ffmpeg,
     false, {step24}, 24, false, wav24, "wav"},
    {"raw AAC", "Tone.aac", byFFmpeg(EncodedFormat::adtsAac), 1, 48000, 24000, 3072, Decoder::ffmpeg,
     true, {0, 0.05}, 24, false, wav24, "wav"},
    {"WMA", "Tone.wma", byFFmpeg(EncodedFormat::wma), 2, 44100, 22050, 3072, Decoder::ffmpeg,
     true, {0, 0.06}, 24, false, wav24, "wav"},
};
// clang-format on

TEST_F(AudioFileTest, EachFormatReadsAsItsDecoderReportsIt)
{
    for (const DecodingRow& row : decodingRows) {
        SCOPED_TRACE(row.name);
        // GIVEN the tone written in the row's format
        const fs::path file = in(row.fileName);
        if (!row.make(file, row.channels, row.sampleRate, row.frames)) {
            ADD_FAILURE() << "this system cannot write the fixture";
            continue;
        }

        // WHEN it is opened
        AudioFileReader reader(file);

        // THEN the decoder, channels, rate, length and settings are the file's
        EXPECT_EQ(reader.path(), file);
        EXPECT_EQ(reader.decoder(), row.decoder);
        EXPECT_EQ(reader.channelCount(), row.channels);
        EXPECT_EQ(reader.sampleRate(), row.sampleRate);
        EXPECT_EQ(reader.frameCountIsEstimate(), row.estimateAtOpen);
        EXPECT_GE(reader.frameCount(), row.frames);
        EXPECT_LE(reader.frameCount(), row.frames + row.extraFrames);
        EXPECT_EQ(reader.position(), 0);
        EXPECT_FALSE(reader.atEnd());
        const AudioFormatSettings& settings = reader.formatSettings();
        EXPECT_EQ(settings.sampleRate, row.sampleRate);
        EXPECT_EQ(settings.channelCount, row.channels);
        EXPECT_EQ(settings.bitsPerChannel, row.bitsPerChannel);
        EXPECT_EQ(settings.isFloat, row.isFloat);
        EXPECT_EQ(settings.fileFormat & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), row.fileFormat);
        EXPECT_EQ(settings.requiredExtension, row.requiredExtension);
        EXPECT_EQ(settings.keepsSourceFormat(), std::string(row.requiredExtension).empty());

        // AND read to its end, it gives the tone, and its length is then exact
        const Planes planes = readToEnd(reader);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_FALSE(reader.frameCountIsEstimate());
        const auto frames = static_cast<std::int64_t>(planes.front().size());
        EXPECT_EQ(reader.frameCount(), frames);
        EXPECT_EQ(reader.position(), frames);
        EXPECT_GE(frames, row.frames);
        EXPECT_LE(frames, row.frames + row.extraFrames);
        for (int channel = 0; channel < row.channels; ++channel) {
            const std::vector<float>& plane = planes[static_cast<std::size_t>(channel)];
            if (row.closeness.sampleError > 0) {
                double largest = 0;
                for (std::int64_t i = 0; i < row.frames; ++i) {
                    largest = std::max(largest, std::fabs(static_cast<double>(plane[static_cast<std::size_t>(i)])
                                                          - toneSample(i, channel, row.sampleRate)));
                }
                EXPECT_LE(largest, row.closeness.sampleError) << "channel " << channel;
            } else {
                const double amplitude =
                    quenda::test::toneAmplitude(asWritten(plane, row.sampleRate), 0, toneFrequency);
                EXPECT_NEAR(amplitude, toneAmplitudeOf(channel), row.closeness.amplitudeError) << "channel " << channel;
            }
        }

        // AND its first channel written in its settings for one channel reads back alike
        const AudioFormatSettings mono = settings.withChannelCount(1);
        EXPECT_EQ(mono.channelCount, 1);
        EXPECT_EQ(mono.fileFormat, settings.fileFormat);
        const fs::path copy = in("copy-" + mono.outputFileName(row.fileName).string());
        {
            AudioFileWriter writer(copy, mono);
            EXPECT_EQ(writer.path(), copy);
            EXPECT_EQ(writer.formatSettings(), mono);
            writePlanes(writer, {planes.front()});
            EXPECT_EQ(writer.framesWritten(), frames);
            writer.close();
        }
        AudioFileReader copyReader(copy);
        EXPECT_EQ(copyReader.channelCount(), 1);
        EXPECT_EQ(copyReader.sampleRate(), row.sampleRate);
        EXPECT_EQ(copyReader.formatSettings().fileFormat & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK),
                  mono.fileFormat & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK));
        EXPECT_EQ(copyReader.formatSettings().bitsPerChannel, mono.bitsPerChannel);
        const Planes copied = readToEnd(copyReader);
        if (row.closeness.sampleError > 0) {
            EXPECT_EQ(copied.front(), planes.front()); // stored samples come back as they were
        } else {
            const double amplitude =
                quenda::test::toneAmplitude(asWritten(copied.front(), row.sampleRate), 0, toneFrequency);
            EXPECT_NEAR(amplitude, toneAmplitudeOf(0), 2 * row.closeness.amplitudeError);
        }
    }
}

TEST_F(AudioFileTest, FilesThatAreNoAudioAreRefusedByKind)
{
    // GIVEN a text file, a folder, a named pipe and a WAV file whose header gives no channels
    std::ofstream(in("Notes.wav")) << "not audio at all, just some words in a file\n";
    fs::create_directory(in("Folder.wav"));
    ASSERT_EQ(::mkfifo(in("Pipe.wav").c_str(), 0600), 0);
    {
        ASSERT_TRUE(writeSndfileTone(in("Channelless.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 4));
        std::fstream header(in("Channelless.wav"), std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(22); // the channel count of the format chunk
        header.write("\0\0", 2);
    }
    struct Case {
        const char* name;
        AudioFileError::Kind kind;
    };
    const Case cases[] = {
        {"Notes.wav", AudioFileError::Kind::cannotOpen},
        {"Folder.wav", AudioFileError::Kind::cannotOpen},
        {"Pipe.wav", AudioFileError::Kind::cannotOpen}, // refused at once, not waited on
        {"Channelless.wav", AudioFileError::Kind::noChannels},
    };
    for (const Case& c : cases) {
        // WHEN each is opened / THEN the layer's error of the right kind names it
        try {
            AudioFileReader reader(in(c.name));
            ADD_FAILURE() << c.name << " opened";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
}

// The ALAC configuration box of an M4A ("alac", 36 bytes, in the sample description), whose
// channel count and rate FFmpeg takes for the stream's, set to other values.
void declareInAlacConfiguration(const fs::path& file, int channels, std::uint32_t rate)
{
    std::string bytes = sk::audio::test::readBytes(file);
    const std::size_t box = bytes.find(std::string("\0\0\0\x24", 4) + "alac");
    ASSERT_NE(box, std::string::npos);
    bytes[box + 21] = static_cast<char>(channels);
    for (int i = 0; i < 4; ++i) {
        bytes[box + 32 + static_cast<std::size_t>(i)] = static_cast<char>(rate >> (24 - 8 * i));
    }
    sk::audio::test::writeBytes(file, bytes);
}

TEST_F(AudioFileTest, RatesAndChannelCountsNoAudioFileHasAreRefusedBeforeAnythingIsRead)
{
    // GIVEN small files whose headers declare rates and channel counts at and beyond the bounds:
    // a 16 KB WAV at 1 Hz stands for over two hours, an 8 KB one of 1,024 channels for a frame
    // buffer of 1,024 planes
    struct Case {
        const char* name;
        int channels;
        int sampleRate;
        std::int64_t frames;
        const char* refusal; // what follows the file's name; none where the file is read
    };
    const std::string rateRefusal = " could not be opened as audio: its sample rate of ";
    // clang-format off
    const Case cases[] = {
        {"1 Hz.wav", 1, 1, 8192, "1 Hz lies outside 1000 to 768000 Hz."},
        {"999 Hz.wav", 1, 999, 100, "999 Hz lies outside 1000 to 768000 Hz."},
        {"1000 Hz.wav", 1, 1000, 100, nullptr},
        {"768000 Hz.wav", 2, 768000, 100, nullptr},
        {"768001 Hz.wav", 1, 768001, 100, "768001 Hz lies outside 1000 to 768000 Hz."},
        {"1024 channels.wav", 1024, 48000, 4, "1024 channels, and a file has 1 to 64."},
        {"65 channels.wav", 65, 48000, 4, "65 channels, and a file has 1 to 64."},
        {"64 channels.wav", 64, 48000, 4, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_TRUE(writeSndfileTone(in(c.name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.channels, c.sampleRate, c.frames))
            << c.name;
    }
    // and M4As (read by FFmpeg) whose ALAC configuration declares 1 Hz or 100 channels
    sk::audio::test::Tone tone;
    tone.channels = 1;
    tone.frames = 4096;
    for (const char* name : {"1 Hz.m4a", "100 channels.m4a"}) {
        sk::audio::test::writeEncodedTone(in(name), EncodedFormat::m4aAlac16, tone);
    }
    declareInAlacConfiguration(in("1 Hz.m4a"), 1, 1);
    declareInAlacConfiguration(in("100 channels.m4a"), 100, 44100);

    const auto refusalOf = [&](const std::string& name) -> std::string {
        try {
            AudioFileReader reader(in(name));
            return "opened at " + std::to_string(reader.sampleRate()) + " Hz, " + std::to_string(reader.channelCount());
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind(), AudioFileError::Kind::cannotOpen) << name;
            EXPECT_EQ(error.status(), 0) << name;
            return error.message();
        }
    };
    // WHEN each is opened / THEN those beyond the bounds are refused with the layer's error, whichever
    // decoder would read them, and those at the bounds are read as declared
    for (const Case& c : cases) {
        const std::string quoted = "The file \u201c" + std::string(c.name) + "\u201d";
        if (c.refusal == nullptr) {
            AudioFileReader reader(in(c.name));
            EXPECT_EQ(reader.sampleRate(), c.sampleRate) << c.name;
            EXPECT_EQ(reader.channelCount(), c.channels) << c.name;
            EXPECT_EQ(readToEnd(reader).front().size(), static_cast<std::size_t>(c.frames)) << c.name;
        } else if (c.channels > 64) {
            EXPECT_EQ(refusalOf(c.name), quoted + " could not be opened as audio: it declares " + c.refusal);
        } else {
            EXPECT_EQ(refusalOf(c.name), quoted + rateRefusal + c.refusal);
        }
    }
    EXPECT_EQ(refusalOf("1 Hz.m4a"),
              "The file \u201c1 Hz.m4a\u201d" + rateRefusal + "1 Hz lies outside 1000 to 768000 Hz.");
    EXPECT_EQ(refusalOf("100 channels.m4a"),
              "The file \u201c100 channels.m4a\u201d could not be opened as audio: it declares 100 channels, and a "
              "file has 1 to 64.");
}

TEST_F(AudioFileTest, AMissingFileFailsWithTheFileSystemsError)
{
    try {
        AudioFileReader reader(in("Gone.wav"));
        ADD_FAILURE() << "opened";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(error.path1(), in("Gone.wav"));
    }
}

TEST_F(AudioFileTest, AWavCutShortReadsWhatItHoldsToItsEnd)
{
    // GIVEN a 16-bit WAV whose data was cut 3000 bytes short of what its header says
    const fs::path file = in("Cut.wav");
    ASSERT_TRUE(writeSndfileTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 10000));
    AudioFileReader whole(file);
    const Planes before = readToEnd(whole);
    fs::resize_file(file, fs::file_size(file) - 3000);
    SF_INFO info{};
    sf_close(sf_open(file.c_str(), SFM_READ, &info));

    // WHEN it is opened and read to its end
    AudioFileReader reader(file);
    const std::int64_t declared = reader.frameCount();
    const Planes after = readToEnd(reader, 4096);

    // THEN the length is libsndfile's, every frame of it is read, and they are the first frames
    EXPECT_EQ(declared, info.frames);
    EXPECT_EQ(declared, 8500);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.frameCount(), static_cast<std::int64_t>(after.front().size()));
    EXPECT_EQ(after.front(), std::vector<float>(before.front().begin(), before.front().begin() + 8500));
    AudioBuffer buffer(1, 10);
    EXPECT_EQ(reader.read(buffer), 0);
}

TEST_F(AudioFileTest, ASeekThenAReadGivesWhatAStraightReadGave)
{
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        SCOPED_TRACE(format);
        // GIVEN a stereo file longer than a chunk, read once straight through
        const fs::path file = in("Long");
        ASSERT_TRUE(writeSndfileTone(file, format, 2, 48000, 150000));
        AudioFileReader reader(file);
        const Planes straight = readToEnd(reader, 65536);

        for (const std::int64_t frame : {std::int64_t{70000}, std::int64_t{0}, std::int64_t{149990}}) {
            // WHEN it seeks to a frame and reads
            reader.seek(frame);
            EXPECT_EQ(reader.position(), frame);
            EXPECT_FALSE(reader.atEnd());
            AudioBuffer buffer(2, 100);
            const std::int64_t got = reader.read(buffer);

            // THEN the frames are those of the straight read from there
            ASSERT_EQ(got, std::min<std::int64_t>(100, 150000 - frame));
            for (int channel = 0; channel < 2; ++channel) {
                const auto& plane = straight[static_cast<std::size_t>(channel)];
                EXPECT_EQ(std::vector<float>(buffer.channel(channel), buffer.channel(channel) + got),
                          std::vector<float>(plane.begin() + frame, plane.begin() + frame + got));
            }
        }
        // AND a seek to the end is the end, and one past it fails
        reader.seek(150000);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_THROW(reader.seek(150001), AudioFileError);
        EXPECT_THROW(reader.seek(-1), AudioFileError);
    }
}

} // namespace
