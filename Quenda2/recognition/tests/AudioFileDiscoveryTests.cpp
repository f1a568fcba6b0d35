// Audio file discovery: which of the chosen files and folders' contents are audio, each once, in
// the file browser's order.

#include <Quenda2/recognition/AudioFileDiscovery.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the table: what the user chooses in the shared tree, and the exact list that must
// come back.
struct DiscoveryCase {
    const char* label;
    std::vector<std::string> chosen;   // relative to the tree's root, written as the user's URLs are
    std::vector<std::string> expected; // relative to the tree's root, in the order returned
};

// GoogleTest finds this by its name and argument type and prints the label instead of the struct's
// raw bytes.
void PrintTo(const DiscoveryCase& c, std::ostream* out)
{
    *out << c.label;
}

// clang-format off
const DiscoveryCase discoveryCases[] = {
    {"an empty selection", {}, {}},
    {"folders without audio", {"Empty", "TextOnly"}, {}},
    {"Take 2 before Take 10; text, session and playlist files left out", {"Takes"},
     {"Takes/Take 2.wav", "Takes/Take 10.wav"}},
    {"hidden files and folders inside a folder are left out", {"Hidden"}, {"Hidden/Visible.wav"}},
    {"a hidden audio file chosen directly is taken", {"Hidden/.Secret.wav"}, {"Hidden/.Secret.wav"}},
    {"packages are not entered", {"Packages"}, {"Packages/Loose.wav"}},
    {"folders at any depth", {"Deep"}, {"Deep/a/b/c/d/e/f/Kick.wav"}},
    {"links to folders are not walked; a link to a file is a file of its own", {"Loop"},
     {"Loop/Snare.wav", "Loop/SnareLink.wav"}},
    {"a link to a folder chosen directly is walked", {"LinkToTakes"},
     {"LinkToTakes/Take 2.wav", "LinkToTakes/Take 10.wav"}},
    {"CAF and BWF by extension, WAV by content", {"Kinds"}, {"Kinds/Headerless", "Kinds/Room.BWF", "Kinds/Room.caf"}},
    {"one file through two spellings, kept as first given", {"Takes/./Take 2.wav", "Takes/Take 2.wav",
                                                             "Other/../Takes/Take 2.wav"},
     {"Takes/./Take 2.wav"}},
    {"a file chosen and found in a folder", {"Takes/Take 10.wav", "Takes"}, {"Takes/Take 2.wav", "Takes/Take 10.wav"}},
    {"files of different folders by whole path", {"Takes/Take 2.wav", "Other/Zebra.wav"},
     {"Other/Zebra.wav", "Takes/Take 2.wav"}},
    {"non-audio files chosen directly", {"Takes/Notes.txt", "Takes/Song.ptx", "Takes/Mix.m3u", "Takes/Radio.pls"}, {}},
    {"files whose type cannot be told", {"Kinds/Mystery", "Kinds/Blank", "Gone.wav"}, {}},
};
// clang-format on

class AudioFileDiscovery : public ::testing::TestWithParam<DiscoveryCase> {
protected:
    // Builds one tree on disk for all tests of a suite, which only read it. The TEST_P and TEST_F
    // tests count as two suites, so it is built and removed once for each. A file added here can
    // change the expected list of every case that walks its folder.
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(tree_->isValid());
        const fs::path root = tree_->path().toStdString();
        const auto wav = [&](const std::string& relative) {
            quenda::test::writeWave(root / relative, quenda::test::ramp(64, 0.1F));
        };
        const auto text = [&](const std::string& relative, const std::string& content) {
            // An output stream creates the file but not its folders, so they are made first.
            fs::create_directories((root / relative).parent_path());
            std::ofstream(root / relative, std::ios::binary) << content;
        };

        wav("Takes/Take 10.wav");
        wav("Takes/Take 2.wav");
        text("Takes/Notes.txt", "Kick on 1 and 3\n");
        // The length is given because the text holds zero bytes, at the first of which a string
        // made from the bare literal would end: 8 bytes and 11 characters make 19.
        std::string session("\x03\x00\x01\x10\x00\x00\x00\x00PTX session", 19);
        for (int i = 0; i < 200; ++i) {
            session.push_back(static_cast<char>((i * 37) % 256));
        }
        text("Takes/Song.ptx", session);
        text("Takes/Mix.m3u", "#EXTM3U\nTake 2.wav\n");
        text("Takes/Radio.pls", "[playlist]\nFile1=Take 2.wav\nNumberOfEntries=1\n");

        wav("Hidden/Visible.wav");
        // Listed in two cases: left out when its folder is walked, taken when it is chosen by
        // name.
        wav("Hidden/.Secret.wav");
        wav("Hidden/.Stems/Inside.wav");

        wav("Packages/Loose.wav");
        // Real waves inside the two packages, so only the refusal to enter a package can keep them
        // out of the result.
        wav("Packages/Tool.app/Contents/Resources/Click.wav");
        wav("Packages/Reverb.vst3/Contents/Resources/Demo.wav");

        wav("Deep/a/b/c/d/e/f/Kick.wav");

        wav("Loop/Snare.wav");
        fs::create_symlink(root / "Loop/Snare.wav", root / "Loop/SnareLink.wav");
        // Again leads back to its own folder and Up to the whole tree. A walk that followed them
        // would go round in circles or bring in files from outside Loop.
        fs::create_directory_symlink(root / "Loop", root / "Loop/Again");
        fs::create_directory_symlink(root, root / "Loop/Up");
        fs::create_directory_symlink(root / "Takes", root / "LinkToTakes");

        // Neither this nor Room.BWF has valid audio content, so only the extension can get them
        // accepted. Headerless is the reverse: a real wave with no extension.
        text("Kinds/Room.caf", "caff and more");
        text("Kinds/Room.BWF", "RIFF but not quite");
        wav("Kinds/Headerless");
        // Neither name nor content tells a type here; the length again keeps the zero byte, 8
        // bytes and 15 characters. Blank has no content at all.
        text("Kinds/Mystery", std::string("\x7f\x12\x00\x01\xee\xdd\xcc\xbb unknown layout", 23));
        text("Kinds/Blank", "");

        wav("Other/Zebra.wav");
        fs::create_directories(root / "Empty");
        text("TextOnly/Read me.txt", "nothing to hear\n");
    }

    // Destroying the QTemporaryDir deletes the tree from disk.
    static void TearDownTestSuite() { tree_.reset(); }

    static std::string root() { return tree_->path().toStdString(); }

    // Joined as plain text, not through a path type that might tidy it, so that spellings such as
    // Takes/./Take 2.wav are passed on as the case wrote them.
    static std::vector<sk::FileURL> urls(const std::vector<std::string>& relative)
    {
        std::vector<sk::FileURL> result;
        for (const std::string& path : relative) {
            result.emplace_back(root() + "/" + path);
        }
        return result;
    }

    static std::vector<std::string> relative(const std::vector<sk::FileURL>& found)
    {
        std::vector<std::string> result;
        for (const sk::FileURL& url : found) {
            const std::string& path = url.native();
            // A path outside the tree is kept whole, so that it shows up in the failure message
            // instead of being cut wrongly.
            result.push_back(path.starts_with(root() + "/") ? path.substr(root().size() + 1) : path);
        }
        return result;
    }

    static std::unique_ptr<QTemporaryDir> tree_;
};

std::unique_ptr<QTemporaryDir> AudioFileDiscovery::tree_;

TEST_P(AudioFileDiscovery, ReturnsTheAudioFilesOnceInOrder)
{
    const DiscoveryCase& c = GetParam();

    const auto found = quenda::collectAudioFiles(urls(c.chosen));

    // Compares whole vectors, so a wrong order, a duplicate or an extra file fails as much as a
    // missing one.
    EXPECT_EQ(relative(found), c.expected) << c.label;
}

// Cases are named by their position in the table, from 0, so inserting one renumbers those after
// it; the label tells them apart.
INSTANTIATE_TEST_SUITE_P(Selections, AudioFileDiscovery, ::testing::ValuesIn(discoveryCases));

// Works on the parameterized fixture without a parameter, so GetParam() must not be called here.
// The size and the two finds together fix the contents but leave the order open.
TEST_F(AudioFileDiscovery, AFolderWalkGivesItsAudioFilesUnsorted)
{
    const auto found = relative(quenda::enumerateAudioFiles(urls({"Takes"}).front()));

    EXPECT_EQ(found.size(), 2U);
    EXPECT_NE(std::find(found.begin(), found.end(), "Takes/Take 2.wav"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "Takes/Take 10.wav"), found.end());
}

// One path does not exist and the other is a file, not a folder; both must give an empty list.
TEST_F(AudioFileDiscovery, AFolderThatCannotBeReadGivesNothing)
{
    EXPECT_TRUE(quenda::enumerateAudioFiles(urls({"Missing"}).front()).empty());
    EXPECT_TRUE(quenda::enumerateAudioFiles(urls({"Takes/Take 2.wav"}).front()).empty());
}

TEST(AudioMetadataReader, ALastReleaseOffTheMainThreadRunsOnTheMainThread)
{
    // Counts are compared with this starting value, so readers alive elsewhere do not matter.
    const int before = quenda::AudioMetadataReader::liveCountForTesting();
    auto reader = quenda::AudioMetadataReader::make();
    ASSERT_EQ(quenda::AudioMetadataReader::liveCountForTesting(), before + 1);

    // The reader is moved into the thread, so the reset there is the last release. The main thread
    // is blocked in join() and runs no events meanwhile, so the reader must still be alive on the
    // next line.
    std::thread([held = std::move(reader)]() mutable { held.reset(); }).join();
    EXPECT_EQ(quenda::AudioMetadataReader::liveCountForTesting(), before + 1);

    // Runs the main thread's pending events, among them the reader's destruction.
    quenda::test::drainEvents();
    EXPECT_EQ(quenda::AudioMetadataReader::liveCountForTesting(), before);
}

TEST(AudioMetadataReader, ALastReleaseOnTheMainThreadRunsAtOnce)
{
    const int before = quenda::AudioMetadataReader::liveCountForTesting();
    auto reader = quenda::AudioMetadataReader::make();

    reader.reset();

    // No events are drained first: the count must already be back, which shows that the
    // destruction was not queued.
    EXPECT_EQ(quenda::AudioMetadataReader::liveCountForTesting(), before);
}

} // namespace
