/*
 * Checks the import marker, a one-line file that is written, read back and cleared in a given
 * folder, and the time format used in it. Each test works in a temporary folder of its own. Where
 * the whole line is compared, a fixed date is passed in, so only the process id varies between
 * runs. The tests cover missing folders, paths that cannot be written, and a reader running beside
 * a writer.
 */
#include <Quenda2/platform/HangSentinel.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace hang = quenda::HangSentinel;

// Reads the raw bytes, apart from the code under test. A file that cannot be opened gives an empty
// string.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 2026-01-31T09:15:00Z
const sk::Date lateJanuary = sk::Date::fromUnixSeconds(1769850900.0);

TEST(HangSentinel, RecordsOneLineWithTimeProcessPhaseAndDetail)
{
    // GIVEN a marker folder that does not exist yet, two levels deep
    const quenda::testsupport::TemporaryFolder root;
    const fs::path folder = root.path() / "com.velto-ai.quenda2" / "Logs";

    // The extra 0.75 s must not show: the line still reads 09:15:00.
    hang::recordImportPhase("routing", "Routing tracks\u2026", folder, lateJanuary.addingSeconds(0.75));

    const std::string expected =
        "2026-01-31T09:15:00Z | " + std::to_string(::getpid()) + " | routing | Routing tracks\u2026";
    EXPECT_EQ(fileText(folder / "import-phase.txt"), expected);
    EXPECT_EQ(hang::readImportPhase(folder), expected);
}

TEST(HangSentinel, EachRecordReplacesTheLastAndLeavesNoOtherFile)
{
    const quenda::testsupport::TemporaryFolder folder;
    hang::recordImportPhase("preparingSession", "Preparing session\u2026", folder.path(), lateJanuary);
    hang::recordImportPhase("connecting", "Connecting to Pro Tools\u2026", folder.path(), lateJanuary);

    EXPECT_EQ(fileText(folder.path() / "import-phase.txt"),
              "2026-01-31T09:15:00Z | " + std::to_string(::getpid()) + " | connecting | Connecting to Pro Tools\u2026");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Listing the folder also shows that no temporary file is left beside the marker.
    EXPECT_EQ(names, std::vector<std::string>{"import-phase.txt"});
}

TEST(HangSentinel, ClearingRemovesTheMarkerAndIgnoresAMissingOne)
{
    const quenda::testsupport::TemporaryFolder folder;
    hang::recordImportPhase("routing", "x", folder.path());
    ASSERT_TRUE(fs::exists(folder.path() / "import-phase.txt"));

    hang::clearImportPhase(folder.path());
    EXPECT_FALSE(fs::exists(folder.path() / "import-phase.txt"));
    EXPECT_EQ(hang::readImportPhase(folder.path()), std::nullopt);

    // Clears twice more, once with the marker gone and once with no folder at all. An exception
    // from either call would fail the test.
    hang::clearImportPhase(folder.path());
    hang::clearImportPhase(folder.path() / "never made");
}

TEST(HangSentinel, FileErrorsAreSwallowed)
{
    // GIVEN a "folder" that is a regular file, so nothing can be written inside it
    const quenda::testsupport::TemporaryFolder root;
    std::ofstream(root.path() / "plain") << "x";
    hang::recordImportPhase("routing", "x", root.path() / "plain");
    // Here the parent is the regular file, so the folder cannot be created either.
    hang::recordImportPhase("routing", "x", root.path() / "plain" / "deeper");
    hang::clearImportPhase(root.path() / "plain");
    EXPECT_EQ(fileText(root.path() / "plain"), "x");
}

TEST(HangSentinel, ConcurrentWritersAndReadersAlwaysSeeAWholeLine)
{
    const quenda::testsupport::TemporaryFolder folder;
    // Long lines of a single letter, so that a mix of two writes or a cut line would match neither
    // ending below.
    const std::string a(4000, 'a');
    const std::string b(4000, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i) {
            hang::recordImportPhase("routing", i % 2 ? a : b, folder.path(), lateJanuary);
        }
    });
    for (int i = 0; i < 50; ++i) {
        // No line is accepted too, as the reader may come before the first record.
        if (const auto line = hang::readImportPhase(folder.path())) {
            EXPECT_TRUE(line->ends_with(" | routing | " + a) || line->ends_with(" | routing | " + b));
        }
    }
    // Joined before the strings and the folder that the writer refers to go away. After that a
    // marker must exist.
    writer.join();
    EXPECT_TRUE(hang::readImportPhase(folder.path()).has_value());
}

// Fractions round down and not towards zero, so -0.5 falls in the last second of 1969. Values
// beyond the range stop at its first or last second, infinity counts as too late, and a NaN gives
// the epoch.
TEST(HangSentinel, TimesAreWholeSecondsInUTCAndHeldWithinTheYearsItCanWrite)
{
    const struct {
        double unixSeconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-0.5, "1969-12-31T23:59:59Z"},
        {1769850900.999, "2026-01-31T09:15:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {1e300, "9999-12-31T23:59:59Z"},
        {-1e300, "0001-01-01T00:00:00Z"},
        {std::numeric_limits<double>::infinity(), "9999-12-31T23:59:59Z"},
        {std::numeric_limits<double>::quiet_NaN(), "1970-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hang::iso8601(sk::Date::fromUnixSeconds(c.unixSeconds)), c.text) << c.unixSeconds;
    }
}

} // namespace
