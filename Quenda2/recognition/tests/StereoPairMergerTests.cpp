// Stereo pair merger: which files pair up, and the one file a left and a right file become.

#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>
#include <Quenda2/platform/SystemInfo.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace quenda::StereoPairMerger {
// Readable failures: the case and its files.
void PrintTo(const ImportSource& source, std::ostream* out)
{
    if (const auto* single = std::get_if<ImportSource::Single>(&source.value)) {
        *out << "single(" << single->file.native() << ")";
    } else {
        const auto& pair = std::get<ImportSource::StereoPair>(source.value);
        *out << "stereoPair(" << pair.left.native() << ", " << pair.right.native() << ", " << pair.baseName << ")";
    }
}
} // namespace quenda::StereoPairMerger

namespace {

namespace fs = std::filesystem;
namespace merger = quenda::StereoPairMerger;
using merger::ImportSource;
using quenda::CoreError;
using quenda::test::ramp;
using quenda::test::readWave;
using quenda::test::Wave;
using quenda::test::writeWave;

// Pairing looks at names only: the files need not exist.
struct PairingCase {
    const char* label;
    std::vector<sk::FileURL> files;
    std::vector<ImportSource> expected;
};

// clang-format off
const PairingCase pairingCases[] = {
    {"_L and _R pair under the stem", {"/in/Kick_L.wav", "/in/Kick_R.wav"},
     {ImportSource::stereoPair("/in/Kick_L.wav", "/in/Kick_R.wav", "Kick")}},
    {"stems differing in case do not pair", {"/in/Kick.L.aif", "/in/kick.r.aif"},
     {ImportSource::single("/in/Kick.L.aif"), ImportSource::single("/in/kick.r.aif")}},
    {"different separators pair", {"/in/Kick_L.wav", "/in/Kick.R.wav"},
     {ImportSource::stereoPair("/in/Kick_L.wav", "/in/Kick.R.wav", "Kick")}},
    {"a marker alone is no name", {"/in/L.wav", "/in/_L.wav", "/in/_R.wav", "/in/R.wav"},
     {ImportSource::single("/in/L.wav"), ImportSource::single("/in/_L.wav"), ImportSource::single("/in/_R.wav"),
      ImportSource::single("/in/R.wav")}},
    {"a marker without partner stays single", {"/in/Kick_L.wav", "/in/Snare.wav"},
     {ImportSource::single("/in/Kick_L.wav"), ImportSource::single("/in/Snare.wav")}},
    {"the pair stands where its earlier file stood", {"/in/Kick_R.wav", "/in/Snare.wav", "/in/Kick_L.wav"},
     {ImportSource::stereoPair("/in/Kick_L.wav", "/in/Kick_R.wav", "Kick"), ImportSource::single("/in/Snare.wav")}},
    {"the earlier of two left files pairs", {"/in/Kick_L.wav", "/in/Kick.L.wav", "/in/Kick_R.wav"},
     {ImportSource::stereoPair("/in/Kick_L.wav", "/in/Kick_R.wav", "Kick"), ImportSource::single("/in/Kick.L.wav")}},
    {"files of different folders do not pair", {"/a/Kick_L.wav", "/b/Kick_R.wav"},
     {ImportSource::single("/a/Kick_L.wav"), ImportSource::single("/b/Kick_R.wav")}},
    {"spaces and hyphens are no markers", {"/in/Gtr L.wav", "/in/Gtr R.wav", "/in/Gtr-L.wav", "/in/Gtr-R.wav"},
     {ImportSource::single("/in/Gtr L.wav"), ImportSource::single("/in/Gtr R.wav"), ImportSource::single("/in/Gtr-L.wav"),
      ImportSource::single("/in/Gtr-R.wav")}},
    {"a marker read as the extension is none", {"/in/Bass.l", "/in/Bass.r"},
     {ImportSource::single("/in/Bass.l"), ImportSource::single("/in/Bass.r")}},
    {"markers before the extension", {"/in/Bass.l.wav", "/in/Bass.R.wav"},
     {ImportSource::stereoPair("/in/Bass.l.wav", "/in/Bass.R.wav", "Bass")}},
    {"an empty list", {}, {}},
};
// clang-format on

TEST(StereoPairSources, PairsLeftAndRightFilesOfOneFolderInPlace)
{
    for (const PairingCase& c : pairingCases) {
        // GIVEN the files in import order / WHEN they are paired
        const std::vector<ImportSource> sources = merger::pairSources(c.files);
        // THEN each pair stands in place of its files, every other file alone
        EXPECT_EQ(sources, c.expected) << c.label;
    }
}

TEST(StereoPairSources, SplitsTheChannelMarkerKeepingTheStemsCase)
{
    EXPECT_EQ(merger::splitChannelSuffix("Kick_L"), (merger::ChannelSuffix{"Kick", false}));
    EXPECT_EQ(merger::splitChannelSuffix("Kick.r"), (merger::ChannelSuffix{"Kick", true}));
    EXPECT_EQ(merger::splitChannelSuffix("Caf\u00e9_R"), (merger::ChannelSuffix{"Caf\u00e9", true}));
    EXPECT_EQ(merger::splitChannelSuffix("_L"), (merger::ChannelSuffix{"", false}));
    EXPECT_EQ(merger::splitChannelSuffix("L"), std::nullopt);
    EXPECT_EQ(merger::splitChannelSuffix("Kick L"), std::nullopt);
    EXPECT_EQ(merger::splitChannelSuffix("Kick-R"), std::nullopt);
    // A combining mark belongs to the letter before it: "l\u0308" is no "l".
    EXPECT_EQ(merger::splitChannelSuffix("Kick_l\u0308"), std::nullopt);
}

class StereoPairMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        merger::setTemporaryRootForTesting(root());
    }
    void TearDown() override { merger::setTemporaryRootForTesting(std::nullopt); }

    fs::path in(const std::string& name) const { return fs::path(folder.path().toStdString()) / "in" / name; }
    fs::path root() const { return fs::path(folder.path().toStdString()) / "Quenda2-StereoMerge"; }

    // The files the merges left in the root, each in its own folder.
    std::vector<fs::path> mergedFiles() const
    {
        std::vector<fs::path> files;
        if (fs::exists(root())) {
            for (const auto& entry : fs::recursive_directory_iterator(root())) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        }
        return files;
    }

    QTemporaryDir folder;
};

TEST_F(StereoPairMerge, JoinsTwoMonoFilesIntoOneStereoFileLeftFirst)
{
    // GIVEN Kick_L.wav and Kick_R.wav, paired
    writeWave(in("Kick_L.wav"), ramp(1000, 0.25F));
    writeWave(in("Kick_R.wav"), ramp(1000, -0.5F));
    const auto sources = merger::pairSources({in("Kick_L.wav"), in("Kick_R.wav")});
    ASSERT_EQ(sources.size(), 1U);
    const auto& pair = std::get<ImportSource::StereoPair>(sources.front().value);

    // WHEN the pair is merged
    const sk::FileURL merged = merger::merge(pair.left, pair.right, pair.baseName);

    // THEN Kick.wav, in its own folder of the root, holds the left then the right channel
    EXPECT_EQ(merged.path().filename(), "Kick.wav");
    EXPECT_EQ(merged.path().parent_path().parent_path(), root());
    const Wave wave = readWave(merged.path());
    ASSERT_EQ(wave.channels, 2);
    ASSERT_EQ(wave.frames(), 1000);
    EXPECT_EQ(wave.sampleRate, 48000);
    const Wave left = readWave(in("Kick_L.wav"));
    const Wave right = readWave(in("Kick_R.wav"));
    for (long long i = 0; i < 1000; ++i) {
        ASSERT_EQ(wave.at(i, 0), left.at(i, 0)) << i;
        ASSERT_EQ(wave.at(i, 1), right.at(i, 0)) << i;
    }
}

TEST_F(StereoPairMerge, ReadsAndWritesInChunksWithoutLosingAFrame)
{
    // GIVEN inputs longer than two chunks
    writeWave(in("Pad_L.wav"), ramp(140000, 0.1F));
    writeWave(in("Pad_R.wav"), ramp(140000, -0.1F));

    // WHEN they are merged
    const Wave wave = readWave(merger::merge(in("Pad_L.wav"), in("Pad_R.wav"), "Pad").path());

    // THEN every frame is there, in order, across the chunk boundaries
    ASSERT_EQ(wave.frames(), 140000);
    for (const long long i : {0LL, 65535LL, 65536LL, 131071LL, 131072LL, 139999LL}) {
        EXPECT_FLOAT_EQ(wave.at(i, 0), 0.1F + static_cast<float>(i) / 1000000.0F) << i;
        EXPECT_FLOAT_EQ(wave.at(i, 1), -0.1F + static_cast<float>(i) / 1000000.0F) << i;
    }
}

TEST_F(StereoPairMerge, PadsTheShorterInputWithSilenceAndSaysSo)
{
    // GIVEN a left file of 100 frames and a right file of 150
    writeWave(in("Kick_L.wav"), ramp(100, 0.5F));
    writeWave(in("Kick_R.wav"), ramp(150, 0.5F));
    sk::log::ScopedCapture capture;

    // WHEN they are merged
    const Wave wave = readWave(merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick").path());

    // THEN the file has 150 frames, the left channel's last 50 silent, after one line on "audio"
    ASSERT_EQ(wave.frames(), 150);
    EXPECT_NE(wave.at(99, 0), 0.0F);
    for (long long i = 100; i < 150; ++i) {
        EXPECT_EQ(wave.at(i, 0), 0.0F) << i;
        EXPECT_NE(wave.at(i, 1), 0.0F) << i;
    }
    std::vector<std::string> audioLines;
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.category == "audio") {
            audioLines.push_back(entry.message(false));
        }
    }
    EXPECT_EQ(audioLines, std::vector<std::string>{"StereoPairMerger 'Kick': channel lengths differ (100 vs 150) "
                                                   "\u2014 padding the shorter with silence"});
}

TEST_F(StereoPairMerge, MonoModeWritesTheAverageOfBothInputs)
{
    // GIVEN two inputs of different lengths
    writeWave(in("Vox_L.wav"), ramp(10, 0.5F));
    writeWave(in("Vox_R.wav"), ramp(5, 0.25F));

    // WHEN they are merged in the one-channel mode
    const Wave wave = readWave(merger::merge(in("Vox_L.wav"), in("Vox_R.wav"), "Vox", /*mono=*/true).path());

    // THEN one channel holds the average, a missing sample counting as silence
    ASSERT_EQ(wave.channels, 1);
    ASSERT_EQ(wave.frames(), 10);
    EXPECT_FLOAT_EQ(wave.at(0, 0), (0.5F + 0.25F) * 0.5F);
    EXPECT_FLOAT_EQ(wave.at(9, 0), (0.5F + 9.0F / 1000000.0F) * 0.5F);
}

TEST_F(StereoPairMerge, RefusesInputsItCannotJoinWithTheirOwnSentence)
{
    struct Refusal {
        const char* label;
        Wave left;
        Wave right;
        std::string text;
    };
    const Refusal refusals[] = {
        {"sample rates differ", ramp(10, 0.1F, 44100), ramp(10, 0.1F, 48000),
         "StereoPairMerger 'Kick': sample rates differ (44100.0 vs 48000.0)"},
        {"a stereo file", ramp(10, 0.1F, 48000, 2), ramp(10, 0.1F),
         "StereoPairMerger 'Kick': expected two mono files, got 2ch + 1ch"},
        {"two empty files", ramp(0, 0.1F), ramp(0, 0.1F), "StereoPairMerger 'Kick': empty or invalid input"},
    };
    for (const Refusal& r : refusals) {
        // GIVEN two files that cannot make one stereo file
        writeWave(in("Kick_L.wav"), r.left);
        writeWave(in("Kick_R.wav"), r.right);

        // WHEN they are merged / THEN an invalid-state error says why, and nothing was written
        try {
            merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");
            ADD_FAILURE() << r.label << ": merged";
        } catch (const CoreError& error) {
            EXPECT_EQ(error.kind(), CoreError::Kind::invalidState) << r.label;
            EXPECT_EQ(error.text(), r.text) << r.label;
        }
        EXPECT_TRUE(mergedFiles().empty()) << r.label;
    }
}

TEST_F(StereoPairMerge, PassesOnAFileThatCannotBeRead)
{
    // GIVEN a right file that does not exist
    writeWave(in("Kick_L.wav"), ramp(10, 0.1F));

    // WHEN they are merged / THEN the reading error reaches the caller as it is, not as a CoreError
    EXPECT_THROW(
        {
            try {
                merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");
            } catch (const CoreError&) {
                FAIL() << "a reading failure is no CoreError";
            }
        },
        std::exception);
}

TEST_F(StereoPairMerge, NamesTheFileAfterTheBaseAndTheLeftFilesExtension)
{
    // GIVEN a left file without extension, and an AIFF pair
    Wave plain = ramp(10, 0.1F);
    writeWave(in("Kick_L"), plain);
    writeWave(in("Kick_R.wav"), plain);
    Wave aiff = ramp(10, 0.1F);
    aiff.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
    writeWave(in("Tom.L.aif"), aiff);
    writeWave(in("Tom.R.aif"), aiff);

    // WHEN each is merged
    const sk::FileURL kick = merger::merge(in("Kick_L"), in("Kick_R.wav"), "Kick");
    const sk::FileURL tom = merger::merge(in("Tom.L.aif"), in("Tom.R.aif"), "Tom");

    // THEN the first is a .wav, the second an AIFF .aif with the left file's sample format
    EXPECT_EQ(kick.path().filename(), "Kick.wav");
    EXPECT_EQ(tom.path().filename(), "Tom.aif");
    const Wave tomWave = readWave(tom.path());
    EXPECT_EQ(tomWave.format, SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
    EXPECT_EQ(tomWave.channels, 2);
}

TEST_F(StereoPairMerge, ASlashInTheTrackNameStaysOutOfThePath)
{
    // GIVEN a pair whose stereo track is called "AC/DC"
    writeWave(in("a_L.wav"), ramp(10, 0.1F));
    writeWave(in("a_R.wav"), ramp(10, 0.1F));

    // WHEN it is merged under that name
    const sk::FileURL merged = merger::merge(in("a_L.wav"), in("a_R.wav"), "AC/DC");

    // THEN the file is "AC-DC.wav" in a merge folder of the root, and no other file was made
    EXPECT_EQ(merged.path().filename(), "AC-DC.wav");
    EXPECT_EQ(merged.path().parent_path().parent_path(), root());
    EXPECT_EQ(mergedFiles(), std::vector<fs::path>{merged.path()});

    // AND an error names the track as it was given
    writeWave(in("b_R.wav"), ramp(10, 0.1F, 44100));
    try {
        merger::merge(in("a_L.wav"), in("b_R.wav"), "AC/DC");
        ADD_FAILURE() << "merged";
    } catch (const CoreError& error) {
        EXPECT_EQ(error.text(), "StereoPairMerger 'AC/DC': sample rates differ (48000.0 vs 44100.0)");
    }
}

TEST_F(StereoPairMerge, EachMergeWritesIntoAFolderOfItsOwn)
{
    // GIVEN one pair / WHEN it is merged twice
    writeWave(in("Kick_L.wav"), ramp(10, 0.1F));
    writeWave(in("Kick_R.wav"), ramp(10, 0.1F));
    const sk::FileURL first = merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");
    const sk::FileURL second = merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");

    // THEN two files of one name lie in two folders
    EXPECT_NE(first.path().parent_path(), second.path().parent_path());
    EXPECT_EQ(mergedFiles().size(), 2U);
}

TEST_F(StereoPairMerge, RemovingTheRootTakesItsMergesAndTheNextMergeMakesItAgain)
{
    // GIVEN a merge
    writeWave(in("Kick_L.wav"), ramp(10, 0.1F));
    writeWave(in("Kick_R.wav"), ramp(10, 0.1F));
    merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");

    // WHEN the root is removed (twice: a missing root is no failure)
    merger::removeTemporaryDirectory();
    merger::removeTemporaryDirectory();

    // THEN it is gone, and the next merge creates it again
    EXPECT_FALSE(fs::exists(root()));
    const sk::FileURL merged = merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");
    EXPECT_TRUE(fs::exists(merged.path()));
    EXPECT_EQ(mergedFiles().size(), 1U);
}

// The user's folder for temporary files placed in the test's folder, the merges' root left to
// the instance.
class MergesInInstanceFolder {
public:
    explicit MergesInInstanceFolder(const fs::path& user)
    {
        merger::setTemporaryRootForTesting(std::nullopt);
        quenda::SystemInfo::setUserTemporaryDirectoryForTesting(user);
    }
    ~MergesInInstanceFolder() { quenda::SystemInfo::setUserTemporaryDirectoryForTesting(std::nullopt); }
    MergesInInstanceFolder(const MergesInInstanceFolder&) = delete;
    MergesInInstanceFolder& operator=(const MergesInInstanceFolder&) = delete;
};

TEST_F(StereoPairMerge, AMergeLiesInThisInstancesFolderAndOutlivesAnotherStartsCleanUp)
{
    // GIVEN a merge made while the merges' root is this instance's own
    const fs::path user = fs::path(folder.path().toStdString()) / "cache" / "com.velto-ai.quenda2";
    const MergesInInstanceFolder placed(user);
    writeWave(in("Kick_L.wav"), ramp(10, 0.1F));
    writeWave(in("Kick_R.wav"), ramp(10, 0.1F));
    const sk::FileURL merged = merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick");

    // WHEN another start clears what ended instances left
    quenda::SystemInfo::removeEndedInstanceTemporaryDirectories();

    // THEN the merge is still there, in the instance's private folder in the user's
    const fs::path instance = quenda::SystemInfo::instanceTemporaryDirectory();
    EXPECT_EQ(instance.parent_path(), user / "Instances");
    EXPECT_EQ(merger::temporaryRoot(), instance / "Quenda2-StereoMerge");
    EXPECT_EQ(merged.path().parent_path().parent_path(), instance / "Quenda2-StereoMerge");
    EXPECT_TRUE(fs::is_regular_file(merged.path()));
    EXPECT_EQ(fs::symlink_status(instance).permissions() & fs::perms::mask, fs::perms::owner_all);
}

TEST_F(StereoPairMerge, WritesNothingThroughARootThatIsALinkElsewhere)
{
    // GIVEN the root's name taken by a link to another folder
    writeWave(in("Kick_L.wav"), ramp(10, 0.1F));
    writeWave(in("Kick_R.wav"), ramp(10, 0.1F));
    const fs::path elsewhere = fs::path(folder.path().toStdString()) / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, root());

    // WHEN a pair is merged / THEN it fails and the other folder stays empty
    EXPECT_THROW(merger::merge(in("Kick_L.wav"), in("Kick_R.wav"), "Kick"), std::exception);
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // AND the start-up's removal takes away the link, not the folder it points at
    merger::removeTemporaryDirectory();
    EXPECT_FALSE(fs::exists(fs::symlink_status(root())));
    EXPECT_TRUE(fs::exists(elsewhere));
}

} // namespace
