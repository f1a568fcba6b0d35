// FFmpeg reads the one local file it is given and nothing else. Through the reader: playlists,
// concatenation lists, session descriptions, external data references, images and other
// containers are refused without any other file being opened; names that look like URLs are only
// names; damaged files fail as errors, not crashes. Through the decoder itself: only MP4, raw AAC
// and ASF are demuxed, and the descriptor it is given is closed whatever happens.

#include "DecoderReads.h"
#include "FFmpegFixtures.h"
#include "OpenWatch.h"

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/audio/internal/Decoder.h>

#include <TestSupport/AudioProbe.h>

#include <QTemporaryDir>

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <system_error>

namespace {

using namespace sk::audio;
using namespace sk::audio::test;
namespace fs = std::filesystem;

// The local file the hostile files point at.
constexpr const char* targetName = "tone.wav";

const std::string playlistOfTargetAndURL = "#EXTM3U\n"
                                           "#EXT-X-VERSION:3\n"
                                           "#EXT-X-TARGETDURATION:10\n"
                                           "#EXTINF:1.0,\n"
                                           "tone.wav\n"
                                           "#EXTINF:1.0,\n"
                                           "http://127.0.0.1:9/tone.aac\n"
                                           "#EXT-X-ENDLIST\n";

struct HostileRow {
    const char* name;
    // Writes the file into the folder (where the target already is).
    std::function<void(const fs::path& file)> write;
    // Whether FFmpeg, left to its defaults, opens the target through this file: what the watch
    // must see when the guard is off.
    bool defaultsOpenTarget;
};

void PrintTo(const HostileRow& row, std::ostream* out)
{
    *out << row.name;
}

void writeTone(const fs::path& path, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    quenda::test::writeToneFile(path, 441.0, 44100, 44100, 1, format);
}

std::vector<HostileRow> hostileRows()
{
    return {
        {"Playlist.m3u8", [](const fs::path& file) { writeBytes(file, playlistOfTargetAndURL); }, true},
        {"PlaylistNamedAsAudio.m4a", [](const fs::path& file) { writeBytes(file, playlistOfTargetAndURL); }, false},
        {"Remote.m3u8",
         [](const fs::path& file) {
             writeBytes(file, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\nhttp://127.0.0.1:9/a.aac\n"
                              "#EXT-X-ENDLIST\n");
         },
         false},
        {"List.ffconcat", [](const fs::path& file) { writeBytes(file, "ffconcat version 1.0\nfile 'tone.wav'\n"); },
         true},
        {"Stream.sdp",
         [](const fs::path& file) {
             writeBytes(file, "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=Take\nc=IN IP4 127.0.0.1\nt=0 0\n"
                              "m=audio 5004 RTP/AVP 96\na=rtpmap:96 L16/44100/2\n");
         },
         false},
        {"Reference.m4a",
         [](const fs::path& file) {
             const fs::path plain = file.parent_path() / "plain.m4a";
             writeEncodedTone(plain, EncodedFormat::m4aAlac16, Tone{});
             writeBytes(file, withExternalDataReference(readBytes(plain), file.parent_path() / targetName));
             fs::remove(plain);
         },
         true},
        {"Picture.png", [](const fs::path& file) { writePng(file); }, false},
        {"VideoOnly.mp4", [](const fs::path& file) { writeVideoOnlyMp4(file); }, false},
        {"Notes.txt", [](const fs::path& file) { writeBytes(file, "Kick, snare and a bass line.\n"); }, false},
        {"Empty.m4a", [](const fs::path& file) { writeBytes(file, ""); }, false},
        {"IndexCutOff.m4a",
         [](const fs::path& file) {
             writeEncodedTone(file, EncodedFormat::m4aAac, Tone{}); // index last: cut away
             const std::string bytes = readBytes(file);
             writeBytes(file, bytes.substr(0, bytes.size() / 2));
         },
         false},
    };
}

// The hostile file's folder is also the working folder while the test runs, so that a name
// resolved against no folder at all still lands where the watch looks.
class HostileFile : public ::testing::TestWithParam<HostileRow> {
protected:
    void SetUp() override
    {
        folder_ = fs::path(temporary_.path().toStdString());
        writeTone(folder_ / targetName);
        file_ = folder_ / GetParam().name;
        GetParam().write(file_);
        previousFolder_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override { fs::current_path(previousFolder_); }

    QTemporaryDir temporary_;
    fs::path folder_;
    fs::path file_;
    fs::path previousFolder_;
};

TEST_P(HostileFile, IsRefusedWithoutOpeningAnotherFile)
{
    OpenWatch watch(folder_);

    try {
        AudioFileReader reader(file_);
        FAIL() << "opened";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::cannotOpen);
        EXPECT_EQ(std::string(error.what()),
                  "The file \u201c" + std::string(GetParam().name) + "\u201d could not be opened as audio.");
    }

    EXPECT_EQ(watch.opened(), std::set<std::string>{GetParam().name});
}

// The watch sees the very fault the guard prevents: FFmpeg left to its defaults (opened by name,
// all demuxers, data references followed) opens the target through the file.
class UnguardedFFmpeg : public HostileFile {};

TEST_P(UnguardedFFmpeg, OpensTheTargetThroughTheFile)
{
    OpenWatch watch(folder_);
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0); // never the network, even here
    av_dict_set(&options, "enable_drefs", "1", 0);
    if (avformat_open_input(&format, file_.c_str(), nullptr, &options) == 0) {
        avformat_find_stream_info(format, nullptr);
        AVPacket* packet = av_packet_alloc();
        for (int i = 0; i < 8 && av_read_frame(format, packet) >= 0; ++i) {
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        avformat_close_input(&format);
    }
    av_dict_free(&options);

    EXPECT_TRUE(watch.opened().contains(targetName));
}

std::string rowName(const ::testing::TestParamInfo<HostileRow>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::vector<HostileRow> rowsReachingTheTarget()
{
    std::vector<HostileRow> rows = hostileRows();
    std::erase_if(rows, [](const HostileRow& row) { return !row.defaultsOpenTarget; });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(hostileRows()), rowName);
INSTANTIATE_TEST_SUITE_P(Files, UnguardedFFmpeg, ::testing::ValuesIn(rowsReachingTheTarget()), rowName);

// A name that looks like a URL or a protocol's argument is only the name of this local file.
TEST(FFmpegNames, AURLLikeNameIsOnlyThisFilesName)
{
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    writeTone(folder / targetName);
    Tone tone;
    for (const std::string name : {"http:127.0.0.1:9.m4a", "file:tone.wav", "concat:tone.wav|Take.m4a"}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        writeEncodedTone(file, EncodedFormat::m4aAlac16, tone);
        OpenWatch watch(folder);

        AudioFileReader reader(file);
        AudioBuffer buffer(reader.channelCount(), 65536);
        const std::int64_t read = reader.read(buffer);

        EXPECT_EQ(reader.decoder(), AudioFileReader::Decoder::ffmpeg);
        EXPECT_EQ(reader.channelCount(), tone.channels);
        EXPECT_EQ(read, tone.frames);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(watch.opened(), std::set<std::string>{name});
    }
}

// A path that is a URL, or a local path with a protocol before it, names no file here.
TEST(FFmpegNames, AURLIsNoFile)
{
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    const fs::path tone = folder / "Take.m4a";
    writeEncodedTone(tone, EncodedFormat::m4aAac, Tone{});
    for (const std::string& url : {std::string("http://127.0.0.1:9/Take.m4a"), "file:" + tone.string(),
                                   "file://" + tone.string(), "concat:" + tone.string() + "|" + tone.string()}) {
        SCOPED_TRACE(url);
        try {
            AudioFileReader reader(url);
            ADD_FAILURE() << "opened";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        }
    }
}

// Only MP4, raw AAC and ASF are FFmpeg's to read: audio that libsndfile reads, handed to FFmpeg,
// is refused too.
TEST(FFmpegDemuxers, NoOtherContainerIsRead)
{
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    for (const auto& [name, format] : {std::pair{"Take.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                       std::pair{"Take.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                                       std::pair{"Take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair{"Take.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        writeTone(file, format);
        try {
            openWithFFmpeg(file);
            ADD_FAILURE() << "opened";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.kind(), AudioFileError::Kind::cannotOpen);
        }
    }
}

// The decoder owns the descriptor it is given: closed when it refuses the file, and with it.
TEST(FFmpegDescriptor, IsClosedWhenTheFileIsRefused)
{
    QTemporaryDir temporary;
    const fs::path file = fs::path(temporary.path().toStdString()) / "Notes.m4a";
    writeBytes(file, "Kick, snare and a bass line.\n");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);

    EXPECT_THROW(internal::openWithFFmpeg(descriptor, file), AudioFileError);

    errno = 0;
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(FFmpegDescriptor, IsClosedWithTheDecoder)
{
    QTemporaryDir temporary;
    const fs::path file = fs::path(temporary.path().toStdString()) / "Take.m4a";
    writeEncodedTone(file, EncodedFormat::m4aAac, Tone{});
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);

    auto decoder = internal::openWithFFmpeg(descriptor, file);
    EXPECT_NE(::fcntl(descriptor, F_GETFD), -1) << "kept while the decoder lives";
    decoder.reset();

    errno = 0;
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

struct DamageRow {
    const char* name;
    EncodedFormat format;
    // Damages the bytes of the audio ("mdat") from `from` on.
    std::function<std::string(const std::string& bytes, std::size_t audioStart)> damage;
};

void PrintTo(const DamageRow& row, std::ostream* out)
{
    *out << row.name;
}

// An M4A with its index first, damaged in its audio: it opens with its declared length, the
// frames before the damage read, then a read fails with AudioFileError (read).
class DamagedAudio : public ::testing::TestWithParam<DamageRow> {};

TEST_P(DamagedAudio, ReadsUpToTheDamageThenFails)
{
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    Tone tone;
    tone.frames = 44100;
    tone.indexFirst = true;
    writeEncodedTone(folder / "whole.m4a", GetParam().format, tone);
    const std::string bytes = readBytes(folder / "whole.m4a");
    const std::size_t audioStart = bytes.find("mdat");
    ASSERT_NE(audioStart, std::string::npos);
    const fs::path file = folder / "Damaged.m4a";
    writeBytes(file, GetParam().damage(bytes, audioStart));

    AudioFileReader reader(file);
    EXPECT_EQ(reader.frameCount(), tone.frames);
    EXPECT_FALSE(reader.frameCountIsEstimate());

    AudioBuffer buffer(tone.channels, 1024);
    try {
        while (!reader.atEnd()) {
            ASSERT_GT(reader.read(buffer), 0) << "0 before the declared end, without an error";
        }
        FAIL() << "read to the end";
    } catch (const AudioFileError& error) {
        EXPECT_EQ(error.kind(), AudioFileError::Kind::read);
        EXPECT_NE(std::string(error.what()).find("\u201cDamaged.m4a\u201d could not be read"), std::string::npos)
            << error.what();
    }
    EXPECT_GT(reader.position(), tone.frames / 4) << "the frames before the damage";
    EXPECT_LT(reader.position(), tone.frames);
}

std::string cutInHalf(const std::string& bytes, std::size_t audioStart)
{
    return bytes.substr(0, audioStart + (bytes.size() - audioStart) / 2);
}

std::string garbledInTheMiddle(const std::string& bytes, std::size_t audioStart)
{
    std::string damaged = bytes;
    const std::size_t length = bytes.size() - audioStart;
    for (std::size_t i = audioStart + length / 3; i < audioStart + length / 2; ++i) {
        damaged[i] = static_cast<char>(i * 37);
    }
    return damaged;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedAudio,
                         ::testing::Values(DamageRow{"AacCut", EncodedFormat::m4aAac, cutInHalf},
                                           DamageRow{"AlacCut", EncodedFormat::m4aAlac16, cutInHalf},
                                           DamageRow{"AacGarbled", EncodedFormat::m4aAac, garbledInTheMiddle},
                                           DamageRow{"AlacGarbled", EncodedFormat::m4aAlac16, garbledInTheMiddle}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
