/*
 * Checks how LogDrain packs log text into gzip members and how it names and cleans up compressed
 * logs, without running a drain. Members are built in memory, compared byte for byte where their
 * layout is fixed, and unpacked again through zlib. The naming and clean-up tests use real files
 * in temporary folders. Their modification times are set by hand against a fixed moment, so file
 * ages do not depend on the machine's clock.
 */
#include <Quenda2/platform/LogDrain.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;
using quenda::LogDrain;

// Unpacks in 64 KiB pieces until zlib returns something other than Z_OK. Truncated input ends in
// Z_BUF_ERROR, so it fails the end check instead of looping forever.
std::string gunzipped(const std::string& packed)
{
    std::string out;
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept only the gzip format and check its
    // CRC and length.
    EXPECT_EQ(inflateInit2(&stream, 16 + 15), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Appends only the part that was filled: 300,000 bytes arrive as four full buffers and a
        // last piece of 37,856.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u); // one member, nothing after it
    inflateEnd(&stream);
    return out;
}

// Sets whole seconds only, dropping any fraction. A failed assertion here returns from this
// helper, not from the calling test.
void setModified(const fs::path& path, double unixSeconds)
{
    const timeval times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(LogCompression, TheEmptyMemberIsTwentyExactBytes)
{
    const auto member = LogDrain::gzip("");
    ASSERT_TRUE(member);
    // The length is given because the text holds zero bytes, and without it the string would end
    // at the first one.
    const std::string expected("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
    EXPECT_EQ(*member, expected);
    EXPECT_EQ(gunzipped(*member), "");
}

TEST(LogCompression, Crc32OfAbcIsStoredLittleEndian)
{
    EXPECT_EQ(LogDrain::crc32("abc"), 0x352441C2u);
    const auto member = LogDrain::gzip("abc");
    ASSERT_TRUE(member);
    // The last eight bytes are the CRC, low byte first (C2 41 24 35), then the input length 3 in
    // the same order.
    EXPECT_EQ(member->substr(member->size() - 8), std::string("\xC2\x41\x24\x35\x03\x00\x00\x00", 8));
}

TEST(LogCompression, EveryMemberDecompressesToItsExactInput)
{
    // The fixed seed gives the same noise on every run. Noise hardly compresses while the repeated
    // lines compress well, and both outgrow one output buffer when unpacked.
    std::mt19937 random(7);
    std::string noise(300'000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    std::string lines;
    for (int i = 0; i < 20'000; ++i) {
        lines += "101500.001 pt e PTSL command " + std::to_string(i % 17) + " failed\n";
    }
    for (const std::string& input : {std::string("a"), lines, noise}) {
        const auto member = LogDrain::gzip(input);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10));
        EXPECT_EQ(gunzipped(*member), input);
    }
}

TEST(LogCompression, TheCopyTakesTheFirstFreeName)
{
    const quenda::testsupport::TemporaryFolder folder;
    const fs::path day = folder.path() / "quenda2-20250314.log";
    EXPECT_EQ(LogDrain::compressedFileURL(day), folder.path() / "quenda2-20250314.log.gz");
    writeBytes(folder.path() / "quenda2-20250314.log.gz", "");
    writeBytes(folder.path() / "quenda2-20250314-1.log.gz", "");
    // The number goes before the extension and counts up from 1. Even an empty file occupies its
    // name.
    EXPECT_EQ(LogDrain::compressedFileURL(day), folder.path() / "quenda2-20250314-2.log.gz");
}

TEST(LogCompression, OldCompressedFilesGoAfterFourteenDays)
{
    const quenda::testsupport::TemporaryFolder folder;
    const sk::Date now = sk::Date::fromUnixSeconds(1'750'000'000);
    // Age comes from the modification time, not from the date in the name. A file exactly at the
    // cut-off stays, and one a second older goes.
    const double cutOff = now.unixSeconds() - 14 * 86'400.0;
    const struct {
        const char* name;
        double modified;
        bool kept;
    } cases[] = {
        {"quenda2-20250301.log.gz", cutOff - 1, false},
        {"quenda2-20250302.log.gz", cutOff, true},
        {"quenda2-20250303.log", cutOff - 86'400 * 100, true}, // plain day files are never deleted here
        {"notes.txt", cutOff - 86'400 * 100, true},
    };
    for (const auto& c : cases) {
        writeBytes(folder.path() / c.name, "x");
        setModified(folder.path() / c.name, c.modified);
    }

    // The byte limit is far above these one-byte files, so only age decides.
    LogDrain::cleanOldFiles(folder.path(), now, 14, 20'971'520);

    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder.path() / c.name), c.kept) << c.name;
    }
}

TEST(LogCompression, TooManyBytesDeleteTheOldestFirstUntilWithinTheLimit)
{
    constexpr std::int64_t mib = 1 << 20;
    const sk::Date now = sk::Date::fromUnixSeconds(1'750'000'000);
    // In the first case 12 + 6 + 4 = 22 MiB, and removing the 12 leaves 10. In the last, removing
    // 30 of 51 leaves 21, still over 20, so the newest goes too.
    const struct {
        const char* name;
        std::vector<std::int64_t> sizes; // oldest to newest
        std::vector<bool> kept;
    } cases[] = {
        {"22 MiB", {12 * mib, 6 * mib, 4 * mib}, {false, true, true}},
        {"exactly 20 MiB", {10 * mib, 6 * mib, 4 * mib}, {true, true, true}},
        {"all over", {30 * mib, 21 * mib}, {false, false}},
    };
    for (const auto& c : cases) {
        const quenda::testsupport::TemporaryFolder folder;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const fs::path path = folder.path() / ("quenda2-2025030" + std::to_string(i) + ".log.gz");
            writeBytes(path, "");
            // Sets the size without writing the megabytes. It must come before setModified,
            // because resizing changes the modification time.
            fs::resize_file(path, static_cast<std::uintmax_t>(c.sizes[i]));
            // Three files become 3, 2 and 1 hours old, well inside the 14 days, so only the total
            // size counts.
            setModified(path, now.unixSeconds() - 3600.0 * static_cast<double>(c.sizes.size() - i));
        }

        LogDrain::cleanOldFiles(folder.path(), now, 14, 20 * mib);

        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const fs::path path = folder.path() / ("quenda2-2025030" + std::to_string(i) + ".log.gz");
            EXPECT_EQ(fs::exists(path), c.kept[i]) << c.name << " file " << i;
        }
    }
    // a folder that cannot be listed is left alone without complaint
    LogDrain::cleanOldFiles("/nonexistent/Logs", now, 14, 0);
}

} // namespace
