/*
 * Checks the steps that take log entries into day files: tagging, time text, folding of repeats,
 * and the choice of files to compress or rotate. The first tests pass literal values to functions
 * that return text. The later ones work on real files and end with appendToDayFile, which
 * compresses earlier days, rotates today's file if needed and then writes the batch. Dates come
 * from localDate or a ScriptedClock, so the expected names hold on whatever day the tests run.
 */
#include <Quenda2/platform/LogDrain.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;
using quenda::LogDrain;
using quenda::LogLine;

TEST(LogDayFiles, SourceTagsFollowSubsystemAndCategory)
{
    const struct {
        const char* subsystem;
        const char* category;
        const char* tag;
    } cases[] = {
        {"com.velto.Quenda2", "general", "ge"},
        {"com.velto.Quenda2", "ptsl", "pt"},
        {"com.velto.Quenda2", "automation", "au"},
        {"com.velto.Quenda2", "audio", "ad"},
        {"com.velto.Quenda2", "network", "ne"},
        {"com.velto.Quenda2", "General", "??"},
        {"com.velto.Quenda2", "", "??"},
        {"com.velto.VeltoProToolsKit", "ptsl", "kp"},
        {"com.velto.VeltoProToolsKit", "transport", "kt"},
        {"com.velto.VeltoProToolsKit", "", "k?"},
        {"vEditorEngine", "general", "??"},
        {"com.velto-ai.analytics", "analytics", "??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogDrain::sourceTag(c.subsystem, c.category), c.tag) << c.subsystem << " / " << c.category;
    }
}

TEST(LogDayFiles, LevelLettersAndLocalTimeText)
{
    using sk::log::Level;
    EXPECT_EQ(LogDrain::levelLetter(Level::debug), "d");
    EXPECT_EQ(LogDrain::levelLetter(Level::info), "i");
    // Notice shares its letter with info, so the two cannot be told apart in a day file.
    EXPECT_EQ(LogDrain::levelLetter(Level::notice), "i");
    EXPECT_EQ(LogDrain::levelLetter(Level::error), "e");
    EXPECT_EQ(LogDrain::levelLetter(Level::fault), "f");

    // The text has no date and no separators within the time; the milliseconds take three digits.
    // The day is carried by the file name alone.
    EXPECT_EQ(LogDrain::timeText(localDate(2025, 3, 14, 9, 30, 15, 250)), "093015.250");
    EXPECT_EQ(LogDrain::timeText(localDate(2025, 3, 14, 23, 59, 59, 900)), "235959.900");
    EXPECT_EQ(LogDrain::dayFileName(localDate(2025, 3, 14, 0, 0, 10)), "quenda2-20250314.log");
}

TEST(LogDayFiles, RepeatedEntriesFoldIntoOneLineAndACount)
{
    const LogLine m1{"101500.001", "pt", "e", "M"};
    const LogLine m2{"101501.002", "pt", "e", "M"};
    const LogLine m3{"101502.004", "pt", "e", "M"};
    // Only neighbouring lines with the same tag, level and message fold; their times may differ.
    // The first line stays whole, and the second carries the time of the last repeat and the count
    // without the first, so three equal lines give "2 more". A, B, A stays three lines because the
    // equal ones are not adjacent. A carriage return with its line feed becomes one space, as does
    // either alone, which keeps each entry on one line.
    const struct {
        const char* name;
        std::vector<LogLine> lines;
        std::string text;
    } cases[] = {
        {"three equal", {m1, m2, m3}, "101500.001 pt e M\n101502.004 pt e \u2026 repeated 2 more time(s)\n"},
        {"two equal", {m1, m2}, "101500.001 pt e M\n101501.002 pt e \u2026 repeated 1 more time(s)\n"},
        {"A B A",
         {{"1", "ge", "i", "A"}, {"2", "ge", "i", "B"}, {"3", "ge", "i", "A"}},
         "1 ge i A\n2 ge i B\n3 ge i A\n"},
        {"other level", {{"1", "ge", "i", "A"}, {"2", "ge", "e", "A"}}, "1 ge i A\n2 ge e A\n"},
        {"other tag", {{"1", "ge", "i", "A"}, {"2", "pt", "i", "A"}}, "1 ge i A\n2 pt i A\n"},
        {"line breaks", {{"1", "ge", "i", "a\r\nb\nc\rd"}}, "1 ge i a b c d\n"},
        {"empty", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogDrain::collapseRepeats(c.lines), c.text) << c.name;
    }
}

TEST(LogDayFiles, OnlyEightDigitDayFilesOtherThanTodayAreStale)
{
    const quenda::testsupport::TemporaryFolder folder;
    // Each name but the first two breaks the pattern in one way: seven digits, a suffix, a letter
    // among the digits, a compressed file, a leading dot, or another name altogether.
    for (const char* name :
         {"quenda2-20250313.log", "quenda2-20250314.log", "quenda2-2025031.log", "quenda2-20250314-1.log",
          "quenda2-2025031a.log", "quenda2-20250312.log.gz", ".quenda2-20250311.log", "crashes.log"}) {
        writeBytes(folder.path() / name, "x");
    }
    // The second argument is the file to spare, which is why the 14th is not in the result
    // although its name fits.
    auto stale = LogDrain::staleDayFiles(folder.path(), folder.path() / "quenda2-20250314.log");
    EXPECT_EQ(stale, std::vector<fs::path>{folder.path() / "quenda2-20250313.log"});
    // A folder that cannot be listed throws here, so a caller can tell it from a folder without
    // stale files.
    EXPECT_THROW(LogDrain::staleDayFiles(folder.path() / "missing", {}), fs::filesystem_error);
}

TEST(LogDayFiles, TodaysFileRotatesOnlyPastTheLimitOrAfterMidnight)
{
    const quenda::testsupport::TemporaryFolder folder;
    const sk::Date now = localDate(2025, 3, 14, 12, 0, 0);
    const fs::path today = folder.path() / "quenda2-20250314.log";
    EXPECT_FALSE(LogDrain::shouldRotate(today, now, 10)); // no file yet
    writeBytes(today, std::string(10, 'x'));
    // Ten bytes against a limit of ten is not past it; eleven is.
    EXPECT_FALSE(LogDrain::shouldRotate(today, now, 10));
    writeBytes(today, std::string(11, 'x'));
    EXPECT_TRUE(LogDrain::shouldRotate(today, now, 10));
    writeBytes(today, "x");
    // One byte is far below the limit, so the day alone causes this rotation. The day has to come
    // from the file's name, since the file itself was written when the test ran.
    EXPECT_TRUE(LogDrain::shouldRotate(today, localDate(2025, 3, 15, 0, 0, 1), 10));
}

TEST(LogDayFiles, AppendingCompressesEarlierDaysAndWritesToTodaysFile)
{
    // GIVEN two earlier day files and a file that only looks like one
    const quenda::testsupport::TemporaryFolder root;
    const fs::path folder = root.path() / "Logs";
    fs::create_directories(folder);
    writeBytes(folder / "quenda2-20250310.log", "old one\n");
    writeBytes(folder / "quenda2-20250312.log", "old two\n");
    writeBytes(folder / "quenda2-20250314-1.log", "not a day file\n");
    ScriptedClock clock({localDate(2025, 3, 14, 8, 0, 0)});

    // WHEN two batches are appended on the 14th
    EXPECT_TRUE(LogDrain::appendToDayFile("first\n", folder, clock));
    // The second batch finds no earlier days left to compress and goes after the first in the same
    // file.
    EXPECT_TRUE(LogDrain::appendToDayFile("second\n", folder, clock));

    // THEN the earlier days are gzip copies, today's file holds both batches
    EXPECT_EQ(sortedNames(folder), (std::vector<std::string>{"quenda2-20250310.log.gz", "quenda2-20250312.log.gz",
                                                             "quenda2-20250314-1.log", "quenda2-20250314.log"}));
    // Both batches being here in order shows that the second append did not overwrite the first.
    EXPECT_EQ(fileBytes(folder / "quenda2-20250314.log"), "first\nsecond\n");
    const std::string packed = fileBytes(folder / "quenda2-20250310.log.gz");
    // 64 bytes is ample for the eight expected, so one inflate call with Z_FINISH can reach the
    // end of the stream. The string is then cut to the bytes produced.
    std::string unpacked(64, '\0');
    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, 16 + 15), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(unpacked.data());
    stream.avail_out = static_cast<uInt>(unpacked.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(unpacked, "old one\n");
}

TEST(LogDayFiles, AFullDayFileRotatesAndTheBatchStartsANewOne)
{
    const quenda::testsupport::TemporaryFolder folder;
    ScriptedClock clock({localDate(2025, 3, 14, 8, 0, 0)});
    const fs::path today = folder.path() / "quenda2-20250314.log";
    // Occupies the plain compressed name, so that the rotation below has to move on to the "-1"
    // name and leave this file as it is.
    writeBytes(folder.path() / "quenda2-20250314.log.gz", "taken");

    // exactly at the limit: no rotation
    writeBytes(today, std::string(LogDrain::dayFileLimit, 'a'));
    // The size is checked before the batch is written, so a batch can carry the file over the
    // limit. The file ends two bytes past it, and the next append is the one that rotates.
    LogDrain::appendToDayFile("b\n", folder.path(), clock);
    EXPECT_EQ(fs::file_size(today), static_cast<std::uintmax_t>(LogDrain::dayFileLimit + 2));

    // one byte past it: compressed under the next free name, the batch begins a new file
    LogDrain::appendToDayFile("c\n", folder.path(), clock);
    // The batch alone is left, because rotation comes before writing.
    EXPECT_EQ(fileBytes(today), "c\n");
    EXPECT_TRUE(fs::exists(folder.path() / "quenda2-20250314-1.log.gz"));
    EXPECT_EQ(fileBytes(folder.path() / "quenda2-20250314.log.gz"), "taken");
}

TEST(LogDayFiles, TheDayChangingBetweenTheTwoReadingsRotatesTheOldDaysFile)
{
    const quenda::testsupport::TemporaryFolder folder;
    writeBytes(folder.path() / "quenda2-20250314.log", "late\n");
    // first reading before midnight, the rotation's reading after it
    ScriptedClock clock({localDate(2025, 3, 14, 23, 59, 59, 999), localDate(2025, 3, 15, 0, 0, 0, 1)});

    // The first reading picks the file of the 14th, so it counts as today's and is not compressed
    // as an earlier day. The second reading falls on the 15th, which makes that same file due for
    // rotation.
    LogDrain::appendToDayFile("x\n", folder.path(), clock);

    EXPECT_TRUE(fs::exists(folder.path() / "quenda2-20250314.log.gz"));
    // The batch stays with the path chosen at the first reading, so it starts a new file under the
    // 14th's name, not the 15th's.
    EXPECT_EQ(fileBytes(folder.path() / "quenda2-20250314.log"), "x\n");
}

TEST(LogDayFiles, AFolderThatCannotBeMadeLosesTheBatchAndSaysWhy)
{
    const quenda::testsupport::TemporaryFolder root;
    // A regular file in place of the parent folder makes creation fail for every user, even root,
    // which missing permissions would not.
    writeBytes(root.path() / "file", "x");
    ScriptedClock clock({localDate(2025, 3, 14, 8, 0, 0)});
    std::string failure;
    // The reason is handed back through the optional last argument, which the other tests leave
    // out.
    EXPECT_FALSE(LogDrain::appendToDayFile("lost\n", root.path() / "file" / "Logs", clock, &failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(fileBytes(root.path() / "file"), "x");
}

} // namespace
