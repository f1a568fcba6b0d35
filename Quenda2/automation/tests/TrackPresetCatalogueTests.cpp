// The track preset catalogue over a folder tree on disk: which files count as presets, their
// names and folders, the Finder's order, duplicates by name, and the two default locations.

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using Preset = ProToolsTrackPreset;

class TrackPresetCatalogue : public ::testing::Test {
protected:
    fs::path root() const { return fs::path(dir.path().toStdString()); }

    void addFile(const std::string& relative)
    {
        const fs::path path = root() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "{}";
    }

    std::vector<Preset> scan(const std::string& relative = "") const
    {
        return Preset::scanFolder(sk::FileURL(relative.empty() ? root() : root() / relative));
    }

    QTemporaryDir dir;
};

TEST_F(TrackPresetCatalogue, NamesAndFoldersComeFromTheFilesBelowTheScannedFolder)
{
    // GIVEN a preset directly in the folder, one two folders down and one with a dotted name
    addFile("Kick.ptxp");
    addFile("Drums/Live/Kick 2.ptxp");
    addFile("Kick.live.ptxp");
    // WHEN the folder is scanned
    // THEN each keeps its name without the last extension, and the folders below the scanned one
    const std::vector<Preset> expected{
        {"Kick", std::nullopt}, {"Kick.live", std::nullopt}, {"Kick 2", std::string("Drums/Live")}};
    EXPECT_EQ(scan(), expected);
}

TEST_F(TrackPresetCatalogue, OnlyVisiblePresetFilesCountWhateverTheCaseOfTheirExtension)
{
    // GIVEN preset files in upper case, look-alike extensions, a hidden file and a hidden folder
    addFile("Snare.PTXP");
    addFile("Toms.PtXp");
    addFile("Snare.ptx");
    addFile("Snare.ptxt");
    addFile(".Hidden.ptxp");
    addFile(".cache/Inside.ptxp");
    addFile("Folder.ptxp.bak");
    // WHEN the folder is scanned
    // THEN only the two visible presets are listed
    const std::vector<Preset> expected{{"Snare", std::nullopt}, {"Toms", std::nullopt}};
    EXPECT_EQ(scan(), expected);
}

TEST_F(TrackPresetCatalogue, LoosePresetsComeFirstThenFoldersInTheFindersOrder)
{
    // GIVEN presets with numbered names and folders in an order a plain sort would get wrong
    addFile("folder 10/A.ptxp");
    addFile("Folder 9/B.ptxp");
    addFile("Preset 10.ptxp");
    addFile("preset 9.ptxp");
    addFile("Folder 9/a.ptxp.ptxp");
    // WHEN the folder is scanned
    // THEN loose presets first, digits counted as numbers and case ignored, names within a folder
    const std::vector<Preset> expected{{"preset 9", std::nullopt},
                                       {"Preset 10", std::nullopt},
                                       {"a.ptxp", std::string("Folder 9")},
                                       {"B", std::string("Folder 9")},
                                       {"A", std::string("folder 10")}};
    EXPECT_EQ(scan(), expected);
}

TEST_F(TrackPresetCatalogue, OfPresetsSharingANameInAnyCaseTheFirstInOrderIsKept)
{
    // GIVEN Vox loose, Vox in folder A and vox in folder B
    addFile("B/vox.ptxp");
    addFile("A/Vox.ptxp");
    addFile("Vox.ptxp");
    addFile("A/Bass.ptxp");
    addFile("B/BASS.ptxp");
    // WHEN the folder is scanned
    // THEN one Vox (the loose one) and the Bass of folder A
    const std::vector<Preset> expected{{"Vox", std::nullopt}, {"Bass", std::string("A")}};
    EXPECT_EQ(scan(), expected);
}

TEST_F(TrackPresetCatalogue, AFolderThatCannotBeListedGivesNoPresets)
{
    // GIVEN a path that does not exist, and a file where a folder is expected
    addFile("Plain.ptxp");
    // WHEN each is scanned
    // THEN nothing is listed
    EXPECT_EQ(scan("Missing"), std::vector<Preset>{});
    EXPECT_EQ(scan("Plain.ptxp"), std::vector<Preset>{});
}

TEST_F(TrackPresetCatalogue, AFolderGivenWithDotSegmentsListsTheSameFolders)
{
    // GIVEN a preset in Drums, and the scanned folder spelled with "." and ".." segments
    addFile("Avid/Drums/Kick.ptxp");
    // WHEN the folder is scanned through that spelling
    // THEN the preset's folder is still relative to the scanned folder
    const std::vector<Preset> expected{{"Kick", std::string("Drums")}};
    EXPECT_EQ(scan("Avid/./Drums/../"), expected);
}

TEST_F(TrackPresetCatalogue, TheDefaultFolderIsAvidUnderTheHomeFoldersTrackPresets)
{
    // GIVEN a home folder holding Pro Tools' presets tree
    const auto previous = Preset::setHomeFolder(root());
    addFile("Documents/Pro Tools/Track Presets/Avid/Drums/Kick.ptxp");
    addFile("Documents/Pro Tools/Track Presets/Mine/Pad.ptxp");
    // WHEN the catalogue is asked for without a custom path, and with one
    const sk::FileURL folder = Preset::catalogue(std::nullopt);
    const sk::FileURL custom = Preset::catalogue(std::string("~/Presets"));
    // THEN the default is Avid under Track Presets, where Kick lies in Drums (not Avid/Drums), and
    // a custom path is taken literally
    EXPECT_EQ(Preset::presetsRoot().path(), root() / "Documents/Pro Tools/Track Presets");
    EXPECT_EQ(folder.path(), root() / "Documents/Pro Tools/Track Presets/Avid");
    EXPECT_EQ(Preset::scanFolder(folder), (std::vector<Preset>{{"Kick", std::string("Drums")}}));
    EXPECT_EQ(custom.native(), "~/Presets");
    Preset::setHomeFolder(previous);
}

TEST(TrackPresetValue, EqualityAndHashingTakeBothFields)
{
    // GIVEN presets differing by name or folder only
    const std::unordered_set<Preset> presets{
        {"Kick", std::nullopt}, {"Kick", std::string("Drums")}, {"Kick", std::nullopt}, {"Snare", std::nullopt}};
    // THEN each different one counts once
    EXPECT_EQ(presets.size(), 3U);
    EXPECT_NE((Preset{"Kick", std::nullopt}), (Preset{"Kick", std::string("")}));
}

} // namespace
} // namespace quenda
