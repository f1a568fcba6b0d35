/*
 * Bounces a small session to disk and reads the files back to check their names, format, length,
 * level and time stamp. The fixture builds three tracks with one sine tone each, two on the
 * bounced output and one on another, so the tones found in a file tell which tracks were mixed
 * into it. Each case copies the base settings, changes a few, calls writeBounce and compares both
 * the returned paths and the folder's real contents. Faults passed to the writer must give the
 * missing, empty, misnamed or wrongly formatted files asked for.
 */
#include <ProToolsSimulator/audio/BounceWriter.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>
#include <TestSupport/AudioProbe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// Used both as the sample rate and as a length: 48000 samples are one second, so clips and the
// bounce end at rate.
constexpr int rate = 48000;
// Container and sample encoding combined, as libsndfile reports them in one number; the tests
// compare that number whole.
constexpr int wav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

// A file the bounce should leave: its name, and its format as libsndfile reads it back.
struct Expected {
    std::string name;
    int sndFormat;
    int channels;
    int sampleRate;
};

// Low (220 Hz) and Mid (440 Hz) play to Out 1-2, High (660 Hz) to Out 3-4, each with a clip over
// the first second of its own tone file (amplitude 0.2); the bounce takes Out 1-2 over that second.
class BounceWriterTest : public ::testing::Test {
protected:
    BounceWriterTest()
    {
        for (const auto& [name, output] : std::vector<std::pair<std::string, std::string>>{
                 {"Low", "Out 1-2"}, {"Mid", "Out 1-2"}, {"High", "Out 3-4"}}) {
            Track track = makeTrack(name);
            track.output = output;
            AudioFile file{makeUuid(), sources.path() / (name + ".wav"), 1, rate, rate};
            // The frequency is picked by the number of tracks already in the session, so this must
            // come before the push_back below: sizes 0, 1 and 2 give Low 220, Mid 440 and High 660
            // Hz.
            test::writeSineFile(file, test::trackToneFrequency(session.tracks.size()));
            session.clips.push_back({makeUuid(), name, track.id, file.id, 0, 0, rate});
            session.tracks.push_back(track);
            session.files.push_back(file);
        }
        settings.fileName = "mix";
        settings.sources = {"Out 1-2"};
        settings.end = rate;
    }

    // Shortcut that writes straight into the fixture's folder and returns the paths in the order
    // the writer lists them.
    std::vector<fs::path> write(const BounceSettings& bounce, BounceFileFault fault = BounceFileFault::none)
    {
        return writeBounce(session, bounce, folder.path(), stamp, fault);
    }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted to make them comparable.
        // The folder must exist, or the iterator throws.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Keeps the order of the expected files, because the writer's returned list is compared in
    // order, unlike the folder listing.
    std::vector<fs::path> paths(const std::vector<Expected>& files) const
    {
        std::vector<fs::path> result;
        for (const Expected& file : files) {
            result.push_back(folder.path() / file.name);
        }
        return result;
    }

    test::TempFolder sources; // the tracks' audio files
    Session session;
    BounceSettings settings;
    // Kept apart from the source files so that listing it shows nothing but bounced files.
    test::TempFolder folder;
    // The extra 250 ms make the stamp fall between whole seconds, so a writer that cut it to
    // seconds would be caught.
    const system_clock::time_point stamp = system_clock::from_time_t(1'700'000'000) + std::chrono::milliseconds(250);
};

// A whole second at the file's rate; an MP3's encoder may pad or trim a frame's worth.
void expectOneSecond(const quenda::test::WrittenAudio& audio)
{
    // MP3 stores audio in frames of 1152 samples, so the length may be off by up to that much
    // either way. The mask leaves only the container bits to compare.
    if ((audio.info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        EXPECT_LE(std::llabs(audio.info.frames - audio.info.samplerate), 1152);
    } else {
        // One second has as many sample frames as the file's own rate, so a 96 kHz bounce of this
        // 48 kHz session must hold 96000 and not 48000.
        EXPECT_EQ(audio.info.frames, audio.info.samplerate);
    }
}

TEST_F(BounceWriterTest, EachLayoutAndContainerWritesItsFilesWithTheMixOfTheSources)
{
    // Each change starts from the fixture's settings, whose untouched result is the first case:
    // one stereo 24-bit WAV at 48 kHz.
    struct Case {
        const char* name;
        std::function<void(BounceSettings&)> change;
        std::vector<Expected> files; // in the order written
    };
    const std::vector<Case> cases = {
        {"interleaved WAV", [](BounceSettings&) {}, {{"mix.wav", wav24, 2, 48000}}},
        {"mono AIFF at 44.1 kHz",
         [](BounceSettings& s) {
             s.container = AudioContainer::aiff;
             s.sampleFormat = SampleFormat::pcm16;
             s.sampleRate = 44100;
             s.layout = BounceLayout::mono;
         },
         {{"mix.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100}}},
        {"multiple mono float WAV at 96 kHz",
         [](BounceSettings& s) {
             s.sampleFormat = SampleFormat::float32;
             s.sampleRate = 96000;
             s.layout = BounceLayout::multipleMono;
         },
         {{"mix.L.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 96000},
          {"mix.R.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 96000}}},
        {"MP3 at 44.1 kHz",
         [](BounceSettings& s) {
             s.container = AudioContainer::mp3;
             s.sampleRate = 44100;
         },
         {{"mix.mp3", mp3, 2, 44100}}},
        {"MP3 asked at 96 kHz is written at 48 kHz",
         [](BounceSettings& s) {
             // MP3 has no rate above 48 kHz, so a higher request is lowered for the file and does
             // not fail the bounce.
             s.container = AudioContainer::mp3;
             s.sampleRate = 96000;
             s.layout = BounceLayout::mono;
         },
         {{"mix.mp3", mp3, 1, 48000}}},
        {"Add MP3 beside a WAV at 96 kHz",
         [](BounceSettings& s) {
             // The limit applies to the MP3 copy alone: the WAV keeps its 96 kHz while the copy
             // beside it is written at 48 kHz.
             s.sampleRate = 96000;
             s.addMp3 = true;
         },
         {{"mix.wav", wav24, 2, 96000}, {"mix.mp3", mp3, 2, 48000}}},
        {"Add MP3 beside a mono AIFF",
         [](BounceSettings& s) {
             s.container = AudioContainer::aiff;
             s.layout = BounceLayout::mono;
             s.addMp3 = true;
         },
         {{"mix.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 48000}, {"mix.mp3", mp3, 1, 48000}}},
        {"Add MP3 beside multiple mono: one copy of both channels",
         [](BounceSettings& s) {
             // The split applies only to the main files. The copy holds both channels and has no
             // channel letter in its name.
             s.layout = BounceLayout::multipleMono;
             s.addMp3 = true;
         },
         {{"mix.L.wav", wav24, 1, 48000}, {"mix.R.wav", wav24, 1, 48000}, {"mix.mp3", mp3, 2, 48000}}},
        {"Add MP3 on an MP3 bounce adds nothing",
         [](BounceSettings& s) {
             // The main file is already mix.mp3, so a copy would have the same name; one file is
             // expected, not two.
             s.container = AudioContainer::mp3;
             s.addMp3 = true;
         },
         {{"mix.mp3", mp3, 2, 48000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's files, which would upset the count below, and leaves the
        // writer to create the folder. Removing a folder that is not there is no error.
        fs::remove_all(folder.path() / "out");
        BounceSettings bounce = settings;
        c.change(bounce);
        // WHEN the bounce is written
        const std::vector<fs::path> written = writeBounce(session, bounce, folder.path() / "out", stamp);
        // THEN exactly these files are there, named and listed in order
        std::vector<fs::path> wanted;
        for (const Expected& file : c.files) {
            wanted.push_back(folder.path() / "out" / file.name);
        }
        EXPECT_EQ(written, wanted);
        // Counts what is really on disk, which catches a stray file that the writer left but did
        // not list.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "out"), fs::directory_iterator()),
                  static_cast<long>(c.files.size()));
        for (const Expected& file : c.files) {
            SCOPED_TRACE(file.name);
            const quenda::test::WrittenAudio audio = quenda::test::readWritten(folder.path() / "out" / file.name);
            EXPECT_EQ(audio.info.format, file.sndFormat);
            EXPECT_EQ(audio.info.channels, file.channels);
            EXPECT_EQ(audio.info.samplerate, file.sampleRate);
            expectOneSecond(audio);
            // AND each channel holds the tones of the tracks on the source, through their inserts
            for (int channel = 0; channel < file.channels; ++channel) {
                // The source tones have amplitude 0.2 and the inserts halve it, hence 0.1. The
                // mono cases expect 0.1 as well, so folding two equal channels into one must not
                // double the level.
                EXPECT_NEAR(quenda::test::toneAmplitude(audio, channel, 220.0), 0.1, 0.01);
                EXPECT_NEAR(quenda::test::toneAmplitude(audio, channel, 440.0), 0.1, 0.01);
                // High plays to Out 3-4, which is not a bounced source, so its tone must be all
                // but absent.
                EXPECT_LT(quenda::test::toneAmplitude(audio, channel, 660.0), 0.01);
            }
        }
    }
}

TEST_F(BounceWriterTest, TheInsertsHalveEachTrackUnlessTheBounceBypassesThem)
{
    struct Case {
        bool bypass;
        double level;
    };
    for (const Case& c : std::vector<Case>{{false, 0.1}, {true, 0.2}}) {
        SCOPED_TRACE(c.bypass ? "bypassed" : "through the inserts");
        BounceSettings bounce = settings;
        // A separate name for each case, because both files go into the same folder.
        bounce.fileName = c.bypass ? "bypassed" : "inserted";
        bounce.bypassInserts = c.bypass;
        // Using at(0) makes an empty result throw here instead of reading past the end.
        const quenda::test::WrittenAudio audio = quenda::test::readWritten(write(bounce).at(0));
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(quenda::test::toneAmplitude(audio, channel, 220.0), c.level, 0.01);
            EXPECT_NEAR(quenda::test::toneAmplitude(audio, channel, 440.0), c.level, 0.01);
        }
    }
}

TEST_F(BounceWriterTest, EveryFileWrittenCarriesTheStamp)
{
    // GIVEN a multiple mono bounce with its Add MP3 copy
    BounceSettings bounce = settings;
    bounce.layout = BounceLayout::multipleMono;
    bounce.addMp3 = true;
    // The empty files are covered too, since they take a different path: stamping must not depend
    // on audio having been written.
    for (const BounceFileFault fault : {BounceFileFault::none, BounceFileFault::emptyFile}) {
        SCOPED_TRACE(fault == BounceFileFault::none ? "written" : "empty");
        fs::remove_all(folder.path());
        // WHEN it is written
        const std::vector<fs::path> written = write(bounce, fault);
        // Left and right channel plus the MP3 copy. Without this check, an empty result would let
        // the loop below pass without testing anything.
        ASSERT_EQ(written.size(), 3u);
        // THEN each file's modification time is the stamp
        for (const fs::path& path : written) {
            SCOPED_TRACE(path.filename().string());
            // File times use their own clock, so the time is converted to system time first. The
            // comparison is exact, down to the 250 ms.
            EXPECT_EQ(std::chrono::file_clock::to_sys(fs::last_write_time(path)), stamp);
        }
    }
}

TEST_F(BounceWriterTest, EachFaultLeavesTheFilesAsAFaultyProToolsWould)
{
    struct Case {
        const char* name;
        BounceFileFault fault;
        std::function<void(BounceSettings&)> change;
        std::vector<Expected> files; // sndFormat 0: a file of 0 bytes
    };
    const auto none = [](BounceSettings&) {};
    // The higher rate gives the wrong-format fault something to change: these files have one
    // channel each already, so only the drop from 96 to 48 kHz shows.
    const auto multipleMono = [](BounceSettings& s) {
        s.layout = BounceLayout::multipleMono;
        s.sampleRate = 96000;
    };
    const std::vector<Case> cases = {
        {"no file", BounceFileFault::noFile, none, {}},
        {"no file, nor the Add MP3 copy", BounceFileFault::noFile, [](BounceSettings& s) { s.addMp3 = true; }, {}},
        {"empty file", BounceFileFault::emptyFile, none, {{"mix.wav", 0, 0, 0}}},
        {"empty files of multiple mono",
         BounceFileFault::emptyFile,
         multipleMono,
         {{"mix.L.wav", 0, 0, 0}, {"mix.R.wav", 0, 0, 0}}},
        {"other name", BounceFileFault::otherName, none, {{"mix 1.wav", wav24, 2, 48000}}},
        {"other name with the Add MP3 copy",
         BounceFileFault::otherName,
         [](BounceSettings& s) {
             // The copy follows the misnamed main file, so both are called mix 1 and the requested
             // name is not used at all.
             s.container = AudioContainer::aiff;
             s.addMp3 = true;
         },
         {{"mix 1.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 48000}, {"mix 1.mp3", mp3, 2, 48000}}},
        {"other name of multiple mono",
         BounceFileFault::otherName,
         multipleMono,
         {{"mix 1.L.wav", wav24, 1, 96000}, {"mix 1.R.wav", wav24, 1, 96000}}},
        {"wrong format: stereo at 48 kHz comes out mono at 44.1 kHz",
         BounceFileFault::wrongFormat,
         none,
         {{"mix.wav", wav24, 1, 44100}}},
        {"wrong format: mono at 44.1 kHz comes out stereo at 48 kHz",
         BounceFileFault::wrongFormat,
         [](BounceSettings& s) {
             // The fault swaps mono and stereo and picks a rate that was not asked for: 48 kHz
             // becomes 44.1, while 44.1 and 96 become 48. The container and the 24-bit encoding
             // stay as requested.
             s.layout = BounceLayout::mono;
             s.sampleRate = 44100;
         },
         {{"mix.wav", wav24, 2, 48000}}},
        {"wrong format: multiple mono at 96 kHz comes out at 48 kHz",
         BounceFileFault::wrongFormat,
         multipleMono,
         {{"mix.L.wav", wav24, 1, 48000}, {"mix.R.wav", wav24, 1, 48000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole folder, so what is found afterwards comes from this case alone.
        fs::remove_all(folder.path());
        BounceSettings bounce = settings;
        c.change(bounce);
        // WHEN a faulty Pro Tools writes the bounce
        const std::vector<fs::path> written = write(bounce, c.fault);
        // THEN these files, and only these, are there, as the writer says
        EXPECT_EQ(written, paths(c.files));
        std::vector<std::string> names;
        for (const Expected& file : c.files) {
            names.push_back(file.name);
        }
        std::sort(names.begin(), names.end());
        // With the no-file fault the folder may not have been created again, and listing a missing
        // folder would throw. A missing folder therefore counts as an empty one.
        EXPECT_EQ(fs::exists(folder.path()) ? filesInFolder() : std::vector<std::string>{}, names);
        for (const Expected& file : c.files) {
            SCOPED_TRACE(file.name);
            const fs::path path = folder.path() / file.name;
            // A file of 0 bytes has no header for libsndfile to read, so its size is checked and
            // the audio checks are skipped.
            if (file.sndFormat == 0) {
                EXPECT_EQ(fs::file_size(path), 0u);
                continue;
            }
            const quenda::test::WrittenAudio audio = quenda::test::readWritten(path);
            EXPECT_EQ(audio.info.format, file.sndFormat);
            EXPECT_EQ(audio.info.channels, file.channels);
            EXPECT_EQ(audio.info.samplerate, file.sampleRate);
            // The faulty formats must still last one second at their new rate: 44100 frames for
            // the 44.1 kHz file, which shows that the audio was resampled and not just relabelled.
            expectOneSecond(audio);
        }
    }
}

TEST(BounceExtensionTest, EachContainerHasTheExtensionTheAutomationLooksFor)
{
    // The dot is part of the extension, so it can be put straight after a file name. AIFF uses the
    // long form with two f's.
    EXPECT_EQ(bounceExtension(AudioContainer::wav), ".wav");
    EXPECT_EQ(bounceExtension(AudioContainer::aiff), ".aiff");
    EXPECT_EQ(bounceExtension(AudioContainer::mp3), ".mp3");
}

} // namespace
} // namespace ptsim
