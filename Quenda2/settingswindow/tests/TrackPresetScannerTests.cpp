/*
 * Checks the preset scanner against real folders in a temporary directory. A scan is started with
 * a key, walks the folder on a worker and announces its list through presetsChanged, so the tests
 * run the event loop until that signal or the end of scanning. The last test calls the folder walk
 * directly, without a scanner.
 */
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settingswindow/TrackPresetScanner.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using settingswindow::TrackPresetScanner;

// Creates the file and the folders above it. The stream is a temporary, so the file is written and
// closed when the statement ends.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "preset";
}

std::vector<std::string> names(const std::vector<ProToolsTrackPreset>& presets)
{
    std::vector<std::string> out;
    for (const auto& preset : presets) {
        out.push_back(preset.folder ? *preset.folder + "/" + preset.name : preset.name);
    }
    return out;
}

// The list of the scan just started, once the worker has brought it back.
const std::vector<ProToolsTrackPreset>& scanned(TrackPresetScanner& scanner, const TrackPresetScanner::Key& key)
{
    // The spy is connected before the scan starts, so the signal cannot be missed.
    QSignalSpy finished(&scanner, &TrackPresetScanner::presetsChanged);
    scanner.scan(key);
    runUntil([&] { return !finished.isEmpty(); });
    return scanner.presets();
}

TEST(TrackPresetScanner, aTreeWithALinkLoopIsWalkedOnceWithTheFolderScansResultsAndOrder)
{
    QTemporaryDir root;
    const fs::path folder = fs::path(root.path().toStdString()) / "Presets";
    touch(folder / "Vox" / "Lead.ptxp");
    touch(folder / "Bass DI.ptxp");
    touch(folder / "Drums" / "Kit 10.ptxp");
    touch(folder / "Drums" / "Kit 2.ptxp");
    touch(folder / ".hidden" / "Secret.ptxp");
    touch(folder / "notes.txt");
    // A link back to the folder itself, and one to a folder outside it: neither is followed.
    fs::create_directory_symlink(folder, folder / "Vox" / "Loop");
    touch(fs::path(root.path().toStdString()) / "Elsewhere" / "Outside.ptxp");
    fs::create_directory_symlink(fs::path(root.path().toStdString()) / "Elsewhere", folder / "Linked");

    TrackPresetScanner scanner;
    const auto& found = scanned(scanner, {folder.string(), true});
    // Presets outside a subfolder come first, and numbers sort by value: Kit 2 precedes Kit 10,
    // which plain text order would reverse. The hidden folder and the text file add nothing.
    EXPECT_EQ(names(found), (std::vector<std::string>{"Bass DI", "Drums/Kit 2", "Drums/Kit 10", "Vox/Lead"}));
    EXPECT_EQ(found, ProToolsTrackPreset::scanFolder(sk::FileURL(folder)));
    EXPECT_FALSE(scanner.isScanning());
}

TEST(TrackPresetScanner, onlyTheLatestKeysResultIsKeptAndAModeWithoutPresetsEmptiesTheList)
{
    QTemporaryDir root;
    const fs::path first = fs::path(root.path().toStdString()) / "First";
    const fs::path second = fs::path(root.path().toStdString()) / "Second";
    touch(first / "One.ptxp");
    touch(second / "Two.ptxp");
    touch(second / "Three.ptxp");

    TrackPresetScanner scanner;
    QSignalSpy finished(&scanner, &TrackPresetScanner::presetsChanged);
    scanner.scan({first.string(), true});
    // Replaces the first key before the event loop has run, so the first result must never show.
    scanner.scan({second.string(), true});
    runUntil([&] { return !scanner.isScanning(); });
    // Gives a late result of the first scan a chance to arrive before the list and the single
    // signal are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(names(scanner.presets()), (std::vector<std::string>{"Three", "Two"}));
    EXPECT_EQ(finished.size(), 1);

    scanner.scan({second.string(), false});
    // Emptied within the call itself, with its own signal and no wait.
    EXPECT_TRUE(scanner.presets().empty());
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(names(scanned(scanner, {second.string(), true})), (std::vector<std::string>{"Three", "Two"}));
}

TEST(TrackPresetScanner, aMissingFolderScansAsAnEmptyList)
{
    TrackPresetScanner scanner;
    // The helper waits for presetsChanged, so a missing folder must still announce its empty list.
    EXPECT_TRUE(scanned(scanner, {"/nonexistent/quenda/presets", true}).empty());
}

TEST(TrackPresetScanner, aStopRequestedBeforeTheWalkEndsItWithNothing)
{
    QTemporaryDir root;
    touch(fs::path(root.path().toStdString()) / "A.ptxp");
    std::stop_source stop;
    // Without this request the walk would find A, so the empty result comes from the stop.
    stop.request_stop();
    EXPECT_TRUE(ProToolsTrackPreset::scanFolder(sk::FileURL(root.path().toStdString()), stop.get_token()).empty());
}

} // namespace
} // namespace quenda::test
