// Public objects of the storage: served from the storage folder's buckets, keys that leave their
// bucket refused, the cut-off body fault, and the oversized archive served in an object's place.

#include <BackendSimulator/tests/RawRequests.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace backendsim::test {
namespace {

// Reads four bytes as a little-endian number, the byte order of zip files, by starting at the
// highest byte: 50 4b 05 06 gives 0x06054b50. A position past the end makes at() throw.
std::uint32_t read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

std::uint16_t read16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at))
                                      | (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// Holds two views of one entry: name, crc and size as the central directory states them, and
// inflated, allZeros and inflatedCrc as measured from the data. A test compares the two.
struct ArchiveEntry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t inflated = 0; // what its data really expands to
    bool allZeros = true;
    std::uint32_t inflatedCrc = 0;
};

// The entries the central directory lists, each with what its deflated or stored data gives.
std::vector<ArchiveEntry> readArchive(const std::string& zip)
{
    // The end record is 22 bytes long when the archive has no trailing comment, so it starts that
    // far from the end. The signature check below fails if a comment follows it.
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(read32(zip, end), 0x06054b50u);
    const std::uint16_t count = read16(zip, end + 10);
    std::size_t at = read32(zip, end + 16);
    std::vector<ArchiveEntry> entries;
    for (std::uint16_t n = 0; n < count; ++n) {
        EXPECT_EQ(read32(zip, at), 0x02014b50u);
        ArchiveEntry entry;
        const std::uint16_t method = read16(zip, at + 10);
        entry.crc = read32(zip, at + 16);
        const std::uint32_t compressed = read32(zip, at + 20);
        entry.size = read32(zip, at + 24);
        const std::uint16_t nameLength = read16(zip, at + 28);
        // Name, extra field and comment follow the 46 fixed bytes of a directory entry, and their
        // lengths together lead to the next entry.
        const std::size_t skip = nameLength + read16(zip, at + 30) + read16(zip, at + 32);
        const std::size_t local = read32(zip, at + 42);
        entry.name = zip.substr(at + 46, nameLength);
        // The local header has 30 fixed bytes and its own name and extra lengths. These are read
        // from it, because its extra field may differ in length from the one in the directory.
        const std::size_t data = local + 30 + read16(zip, local + 26) + read16(zip, local + 28);
        uLong crc = crc32(0L, Z_NULL, 0);
        // Adds one piece of output to the running checksum, size and zero test, so the whole entry
        // never has to be in memory. An entry without data keeps allZeros true.
        const auto take = [&](const unsigned char* bytes, std::size_t size) {
            crc = crc32(crc, bytes, static_cast<uInt>(size));
            entry.inflated += size;
            entry.allZeros = entry.allZeros && std::all_of(bytes, bytes + size, [](unsigned char c) { return c == 0; });
        };
        if (method == 0) {
            take(reinterpret_cast<const unsigned char*>(zip.data() + data), compressed);
        } else {
            z_stream stream{};
            // Negative window bits select raw deflate data, as zip stores it. With the positive
            // value inflate would look for a zlib header and fail.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            stream.avail_in = compressed;
            std::vector<unsigned char> out(1 << 20);
            int status = Z_OK;
            // A round that fills the buffer gives Z_OK and the loop goes on; 64 MiB needs at least
            // 64 rounds of 1 MiB. Data that ends too early gives an error once inflate makes no
            // progress, so the loop ends and the check below fails.
            while (status == Z_OK) {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                status = inflate(&stream, Z_NO_FLUSH);
                // Counts only what this round wrote. It runs before the status is tested, so the
                // last, partly filled buffer is included.
                take(out.data(), out.size() - stream.avail_out);
            }
            EXPECT_EQ(status, Z_STREAM_END) << entry.name;
            inflateEnd(&stream);
        }
        entry.inflatedCrc = static_cast<std::uint32_t>(crc);
        entries.push_back(entry);
        at += 46 + skip;
    }
    return entries;
}

// A storage folder with one bucket, "onboarding", holding the object "material/pack.zip", and a
// file beside the bucket that no request may reach. The folder is declared before the process, so
// the process stops before its files are removed.
struct StorageWorld {
    QTemporaryDir folder;
    std::filesystem::path root() const { return folder.path().toStdString(); }
    std::unique_ptr<BackendSimProcess> backend;

    StorageWorld()
    {
        std::filesystem::create_directories(root() / "onboarding" / "material");
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before the process starts.
        std::ofstream(root() / "onboarding" / "material" / "pack.zip") << std::string(1000, 'z');
        std::ofstream(root() / "secret.txt") << "outside every bucket";
        backend = std::make_unique<BackendSimProcess>(
            QStringList{QStringLiteral("--storage"), QString::fromStdString(root().string())});
    }
};

TEST(StorageEndpointTest, APublicObjectIsServedWithItsType)
{
    StorageWorld world;
    const SimResponse got = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, std::string(1000, 'z'));
    EXPECT_EQ(got.header("content-type"), "application/zip");
    const SimResponse head = world.backend->request("HEAD", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(head.status, 200);
}

TEST(StorageEndpointTest, MissingObjectsBucketsAndEscapingKeysAreRefused)
{
    StorageWorld world;
    struct Row {
        const char* target;
        int status;
    };
    // A well-formed key that names nothing gives 404; a key that climbs out of its bucket, or an
    // empty one, gives 400. In the fourth row %2e%2e stands for "..", and two steps up from
    // onboarding/material end at the root, where secret.txt lies.
    for (const Row& row : {Row{"/storage/v1/object/public/onboarding/material/none.zip", 404},
                           Row{"/storage/v1/object/public/nobucket/pack.zip", 404},
                           Row{"/storage/v1/object/public/onboarding/../secret.txt", 400},
                           Row{"/storage/v1/object/public/onboarding/material/%2e%2e/%2e%2e/secret.txt", 400},
                           Row{"/storage/v1/object/public/onboarding/", 400}}) {
        const SimResponse got = world.backend->request("GET", row.target);
        EXPECT_EQ(got.status, row.status) << row.target;
        EXPECT_EQ(got.body.find("outside every bucket"), std::string::npos) << row.target;
    }
    EXPECT_EQ(world.backend->request("POST", "/storage/v1/object/public/onboarding/material/pack.zip").status, 404);
}

TEST(StorageEndpointTest, ACutOffBodyFaultAppliesToTheNextAnswersOnly)
{
    StorageWorld world;
    // A count of 1 spends the fault on the first answer, so the second request must get all 1000
    // bytes.
    world.backend->admin("POST", "/storage", {{"body", "truncated"}, {"count", 1}});
    const SimResponse cut = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_LT(cut.body.size(), 1000u);
    const SimResponse whole = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), 1000u);
    // An unknown kind of body is answered with something other than 200, which admin() turns into
    // an exception.
    EXPECT_THROW(world.backend->admin("POST", "/storage", {{"body", "sideways"}}), std::runtime_error);
}

TEST(StorageEndpointTest, AnOversizedArchiveTakesTheObjectsPlaceSmallOnTheWireAndHonestInside)
{
    StorageWorld world;
    constexpr std::uint64_t expanded = std::uint64_t{64} << 20;
    world.backend->admin("POST", "/storage",
                         {{"body", "oversized"}, {"expanded_bytes", expanded}, {"count", 1}});
    const SimResponse got = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.header("content-type"), "application/zip");
    // 64 MiB is 67,108,864 bytes, so the limit is 134,217. Deflate shrinks zeros by up to about
    // 1000 to 1, which leaves room for the headers and the other entry.
    EXPECT_LT(got.body.size(), expanded / 500);
    const auto entries = readArchive(got.body);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "oversized/session.ptx");
    EXPECT_EQ(entries[1].name, "oversized/zeros.bin");
    EXPECT_EQ(entries[1].size, expanded);
    EXPECT_TRUE(entries[1].allZeros);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.inflated, entry.size) << entry.name;
        EXPECT_EQ(entry.inflatedCrc, entry.crc) << entry.name;
    }
    // Only the oversized answer has been streamed so far, so the counter must equal the bytes
    // received.
    EXPECT_EQ(world.backend->admin("GET", "/storage")["streamed_bytes"], got.body.size());
    EXPECT_EQ(world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip").body,
              std::string(1000, 'z'))
        << "the next answer is the object again";
}

TEST(StorageEndpointTest, BodyFaultsOutOfRangeAreRefused)
{
    StorageWorld world;
    // Values just outside the accepted ranges: 0 and 3601 seconds, 0 and 2^32 expanded bytes (one
    // more than a 32-bit size field can hold), and a count of 0.
    const std::vector<nlohmann::json> refused{
        {{"body", "drip"}, {"seconds", 0}},
        {{"body", "drip"}, {"seconds", 3601}},
        {{"body", "oversized"}, {"expanded_bytes", 0}},
        {{"body", "oversized"}, {"expanded_bytes", std::uint64_t{1} << 32}},
        {{"body", "endless"}, {"count", 0}},
    };
    for (const auto& body : refused) {
        EXPECT_THROW(world.backend->admin("POST", "/storage", body), std::runtime_error) << body.dump();
    }
    // A refused request must leave no fault set. The accepted one below still shows its full count
    // of 2, because no object is fetched in between.
    EXPECT_EQ(world.backend->admin("GET", "/storage")["body"], "none");
    world.backend->admin("POST", "/storage", {{"body", "endless-chunked"}, {"count", 2}});
    const nlohmann::json state = world.backend->admin("GET", "/storage");
    EXPECT_EQ(state["body"], "endless-chunked");
    EXPECT_EQ(state["count"], 2);
}

} // namespace
} // namespace backendsim::test
