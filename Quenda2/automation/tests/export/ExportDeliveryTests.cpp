// Where a print ends up when it cannot reach the folder the user chose: the outcome never calls a
// file written into a folder that does not hold it. A copy across volumes that breaks off fails
// the print; a folder that cannot be made, a move that fails and a folder that is no absolute path
// each leave the print written where it lies, with a warning that says where that is.

#include "ExportRoutineWorld.h"
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using test::Bounce;
using test::ExportRoutineWorld;
using test::namedPrint;
using test::sessionTrack;
using Names = std::vector<std::string>;

// Pro Tools' render of the print into the staging folder, then the production finishing step.
QCoro::Task<std::vector<std::string>> renderThenFinish(ExportRoutineWorld* world, Bounce bounce)
{
    test::Wave wave = test::ramp(4800, 0.25F, 48000, 2);
    wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    test::writeWave(bounce.bounceDirectory / (bounce.fileName + ".wav"), wave);
    const bool sameFolder = bounce.outputDirectory.lexically_normal() == bounce.bounceDirectory.lexically_normal();
    auto finishing = world->automation.exporting().finishBouncedFile(bounce, sameFolder, world->time.now());
    co_return co_await std::move(finishing);
}

// A rename that cannot leave its folder, as between two volumes.
void renameWithinFolders(const fs::path& from, const fs::path& to, std::error_code& error)
{
    if (from.parent_path() != to.parent_path()) {
        error = std::make_error_code(std::errc::cross_device_link);
        return;
    }
    fs::rename(from, to, error);
}

// A copy that runs out of room half way through the file.
void copyUntilTheDiskIsFull(const fs::path& from, const fs::path& to, std::error_code& error)
{
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(to, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    error = std::make_error_code(std::errc::no_space_on_device);
}

void refuseEveryRename(const fs::path&, const fs::path&, std::error_code& error)
{
    error = std::make_error_code(std::errc::permission_denied);
}

std::string inQuotes(const fs::path& folder)
{
    return "\u201c" + folder.string() + "\u201d";
}

struct DeliveryCase {
    const char* label;
    // The custom folder, from the test's root folder; a relative one stays as it is.
    std::function<std::string(const fs::path& root)> customFolder;
    ProToolsExport::FileMoves moves;
    // From the output folder and the staging folder.
    std::function<std::string(const fs::path& output, const fs::path& staging)> error;   // empty: written
    std::function<std::string(const fs::path& output, const fs::path& staging)> warning; // empty: none
    bool inOutputFolder;
};

TEST(ExportDelivery, TheOutcomeSaysWhereEachPrintReallyIs)
{
    const auto absolute = [](const fs::path& root) { return (root / "Prints").string(); };
    // clang-format off
    const DeliveryCase cases[] = {
        {"the move goes through", absolute, {}, {}, {}, true},
        {"a copy across volumes completes", absolute, {renameWithinFolders, {}}, {}, {}, true},
        {"a copy across volumes breaks off", absolute, {renameWithinFolders, copyUntilTheDiskIsFull},
         [](const fs::path& output, const fs::path& staging) {
             return "Automation failed: Keys.wav could not be copied to " + inQuotes(output)
                    + " (No space left on device) \u2014 it is in " + inQuotes(staging) + ".";
         }, {}, false},
        {"the custom folder cannot be made",
         [](const fs::path& root) { return (root / "a file" / "Prints").string(); }, {}, {},
         [](const fs::path& output, const fs::path& staging) {
             return "Keys (WAV 48k/24b): Keys.wav could not be moved to " + inQuotes(output)
                    + ", a folder that could not be created \u2014 it is in " + inQuotes(staging) + ".";
         }, false},
        {"the move fails", absolute, {refuseEveryRename, {}}, {},
         [](const fs::path& output, const fs::path& staging) {
             return "Keys (WAV 48k/24b): Keys.wav could not be moved to " + inQuotes(output) + " \u2014 it is in "
                    + inQuotes(staging) + ".";
         }, false},
        {"the custom folder is not absolute", [](const fs::path&) { return std::string("Prints"); }, {}, {},
         [](const fs::path&, const fs::path& staging) {
             return "Keys (WAV 48k/24b): Keys.wav could not go to \u201cPrints\u201d, which is not an absolute "
                    "folder path \u2014 it is in " + inQuotes(staging) + ".";
         }, false},
    };
    // clang-format on
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN an export of Keys into a folder of the user's
        ExportRoutineWorld world;
        world.ptsl.trackListResult = {sessionTrack("Piano")};
        std::ofstream(world.root() / "a file") << "not a folder";
        world.automation.exporting().setFileMoves(c.moves);
        world.automation.exporting().setBouncePass(
            [&world](Bounce bounce, std::stop_token) { return renderThenFinish(&world, std::move(bounce)); });
        ExportData data = ExportRoutineWorld::exportOf({namedPrint("Keys", 0, {"Piano"})});
        data.location = ExportLocation{false, c.customFolder(world.root())};
        const fs::path asked = c.customFolder(world.root());
        const fs::path staging = world.bouncedFiles();

        // WHEN it runs
        auto running = world.automation.exporting().runExport(data, world.progress());
        const test::Ended<ExportOutcome> ended = test::runToEnd(world, std::move(running));

        // THEN the result and the warnings say where the file is, and it is there, whole
        ASSERT_FALSE(ended.error) << test::textOf(ended.error);
        const ExportOutcome& outcome = *ended.value;
        ASSERT_EQ(outcome.results.size(), 1U);
        EXPECT_EQ(outcome.results[0].error.value_or("written"), c.error ? c.error(asked, staging) : "written");
        EXPECT_EQ(outcome.warnings, c.warning ? Names{c.warning(asked, staging)} : Names{});
        const fs::path lies = (c.inOutputFolder ? asked : staging) / "Keys.wav";
        ASSERT_TRUE(fs::is_regular_file(lies)) << lies;
        EXPECT_EQ(test::readWave(lies).frames(), 4800);
        // AND nothing else is left in the user's folder, a copy cut short least of all
        if (asked.is_absolute()) {
            EXPECT_EQ(test::namesIn(asked), c.inOutputFolder ? Names{"Keys.wav"} : Names{});
        }
    }
}

} // namespace
} // namespace quenda
