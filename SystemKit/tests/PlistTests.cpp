/*
 * Checks that value trees survive being written as binary property lists and read back, and that
 * bad input ends in an error and not a crash. The usual path is a Value tree through
 * writeBinaryPlist to bytes, then through readPlist to a tree compared with the first. libplist
 * takes the place of our writer or our reader in two tests, so that a mistake shared by both
 * cannot cancel itself out. Other tests build files byte by byte or damage valid ones. The writer
 * refuses a tree with an EncodingError, the reader refuses a file with a DecodingError.
 */
#include <SystemKit/coding/Json.h>
#include <SystemKit/coding/Plist.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>

namespace {

using namespace sk::coding;

// Named apart from the JSON tests' helper: a batch of the unity build compiles both files as one.
Object plistObject(std::initializer_list<std::pair<const char*, Value>> list)
{
    Object object;
    // Members go in as listed, and the test of the XML fixture relies on that order.
    for (const auto& [key, value] : list) {
        object.set(key, value);
    }
    return object;
}

// Builds the tree shared by the round-trip, libplist and mutation tests. Its values sit on the
// edges where the binary encoding changes form, so a new kind or width belongs here too.
Value sampleOfEveryKind()
{
    Array many;
    for (int i = 0; i < 300; ++i) { // more than 255 objects: two-byte references
        // The numbers are all different, so even a writer that stores equal values once needs more
        // than 255 objects.
        many.push_back(Value(i * 1000));
    }
    Object object;
    object.set("true", Value(true));
    object.set("false", Value(false));
    object.set("small", Value(7));
    // 255 is the last value that fits one byte, 256 the first to need two, 65536 the first to need
    // four and 2^32 the first to need eight.
    object.set("byteEdge", Value(255));
    object.set("twoBytes", Value(256));
    object.set("fourBytes", Value(65536));
    object.set("eightBytes", Value(std::int64_t{1} << 32));
    object.set("negative", Value(-1));
    object.set("min", Value(std::numeric_limits<std::int64_t>::min()));
    object.set("max", Value(std::numeric_limits<std::int64_t>::max()));
    object.set("real", Value(0.1));
    // 0.1f and 0.1 are different numbers, so mixing up the two widths would show in the
    // comparison.
    object.set("float", Value(0.1f));
    object.set("ascii", Value("Lead Vox"));
    // The binary format keeps a short length inside the object's marker and a longer one in a
    // separate count. This key and its value both need the separate count, and 300 does not fit in
    // one byte of it.
    object.set("long ascii key past fifteen chars", Value(std::string(300, 'x')));
    // The emoji lies outside the range of a single UTF-16 unit, so it is stored as a surrogate
    // pair.
    object.set("unicode", Value("caf\u00e9 \U0001F600 \u65e5\u672c"));
    object.set("empty string", Value(""));
    object.set("data", Value(sk::Data{0, 1, 2, 0xFF}));
    object.set("long data", Value(sk::Data(40, 0xAB)));
    object.set("empty data", Value(sk::Data{}));
    object.set("date", Value(sk::Date{700000000.123456789}));
    Object ba;
    // "b" goes in before "a", so a writer or reader that sorted keys would be noticed.
    ba.set("b", Value(1));
    ba.set("a", Value(2));
    Array nested;
    nested.push_back(Value(std::move(ba)));
    nested.push_back(Value(Array{}));
    nested.push_back(Value(Object{}));
    object.set("z order kept", Value(std::move(nested)));
    Array repeated;
    // These texts already occur in the tree, one of them as a key. A writer may store equal
    // strings once, and each place must still read back its own value.
    for (const char* text : {"Lead Vox", "ascii", "caf\u00e9 \U0001F600 \u65e5\u672c"}) {
        repeated.push_back(Value(text));
    }
    object.set("repeated strings", Value(std::move(repeated)));
    object.set("many", Value(std::move(many)));
    return Value(std::move(object));
}

sk::Data readFile(const std::filesystem::path& path)
{
    // A missing file is not reported here: the stream fails and the result is empty, so the caller
    // has to check for that.
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, whereas formatted reading would skip
    // white space.
    return sk::Data(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path fixture(const char* name)
{
    return quenda::test::fixturesFolder() / "coding" / name;
}

using PlistPtr = std::unique_ptr<void, decltype(&plist_free)>;

TEST(Plist, EveryKindRoundTripsThroughBinary)
{
    // GIVEN a tree holding every kind a property list can store
    Value value = sampleOfEveryKind();
    // WHEN written as a binary property list and read back
    sk::Data bytes = writeBinaryPlist(value);
    // THEN it is a bplist00 file and reads back unchanged, member order included
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    EXPECT_EQ(readPlist(bytes), value);
}

TEST(Plist, TopLevelScalarsRoundTrip)
{
    // The root need not be an array or dictionary; a single value is a complete property list too.
    for (const Value& value : {Value(1), Value("x"), Value(2.5), Value(true), Value(sk::Date{1.5})}) {
        EXPECT_EQ(readPlist(writeBinaryPlist(value)), value);
    }
}

TEST(Plist, AnIndependentReaderReadsWhatWeWrite)
{
    // GIVEN our binary output of a tree libplist can represent exactly (whole-second dates)
    Value value = sampleOfEveryKind();
    value.as<Object>()->set("date", Value(sk::Date{725857445}));
    value.as<Object>()->set("float", Value(0.5)); // libplist widens 32-bit reals to 64-bit
    sk::Data bytes = writeBinaryPlist(value);
    // WHEN libplist parses it and writes it out as XML
    plist_t parsed = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &parsed);
    // The pointer stays null if libplist cannot parse the bytes, so this is the check that our
    // output was accepted.
    ASSERT_NE(parsed, nullptr);
    PlistPtr guard(parsed, &plist_free);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(parsed, &xml, &length);
    // Copies the text, because libplist owns the buffer and it is freed on the next line.
    sk::Data xmlBytes(xml, xml + length);
    plist_to_xml_free(xml);
    // THEN the XML holds the same tree
    EXPECT_EQ(readPlist(xmlBytes), value);
}

TEST(Plist, ReadsBinaryWrittenByAnIndependentWriter)
{
    // GIVEN a binary property list made by libplist
    plist_t dict = plist_new_dict();
    // Frees the whole tree. An item belongs to its dictionary or array once it is added, so none
    // is freed separately.
    PlistPtr guard(dict, &plist_free);
    plist_dict_set_item(dict, "name", plist_new_string("caf\u00e9"));
    plist_dict_set_item(dict, "count", plist_new_uint(70000));
    // The cast turns -12 into 2^64 - 12. The 64 bits are the same, and the reader must take them
    // as a signed number again.
    plist_dict_set_item(dict, "negative", plist_new_uint(static_cast<uint64_t>(-12)));
    plist_dict_set_item(dict, "gain", plist_new_real(-0.25));
    plist_dict_set_item(dict, "on", plist_new_bool(1));
    // The second number is in microseconds, so 250000 reads back as a quarter of a second.
    plist_dict_set_item(dict, "when", plist_new_date(725857445, 250000));
    plist_dict_set_item(dict, "blob", plist_new_data("\x01\x02", 2));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("a"));
    plist_dict_set_item(dict, "list", list);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    sk::Data bytes(bin, bin + length);
    plist_to_bin_free(bin);
    // WHEN we read it
    Value value = readPlist(bytes);
    // THEN every member has its value
    const Object& object = *value.as<Object>();
    EXPECT_EQ(*object.find("name"), Value("caf\u00e9"));
    EXPECT_EQ(*object.find("count"), Value(70000));
    EXPECT_EQ(*object.find("negative"), Value(-12));
    EXPECT_EQ(*object.find("gain"), Value(-0.25f)); // libplist stores reals exact in 32 bits so
    EXPECT_EQ(*object.find("on"), Value(true));
    EXPECT_EQ(*object.find("when"), Value(sk::Date{725857445.25}));
    EXPECT_EQ(*object.find("blob"), Value(sk::Data{1, 2}));
    EXPECT_EQ(*object.find("list"), Value(Array{Value("a")}));
}

TEST(Plist, ReadsAnXmlFixtureInFileOrder)
{
    // GIVEN an XML property list as the platform writes it
    sk::Data bytes = readFile(fixture("session.xml.plist"));
    // Makes a missing fixture fail here and not as a puzzling decoding error.
    ASSERT_FALSE(bytes.empty());
    // WHEN read
    Value value = readPlist(bytes);
    // THEN every kind is read, members in the file's order
    Value expected(plistObject({
        {"name", Value("Caf\u00e9 Session & Mix")},
        {"trackCount", Value(24)},
        {"offset", Value(-3)},
        {"sampleRate", Value(48000.5)},
        {"locked", Value(false)},
        {"open", Value(true)},
        {"created", Value(sk::Date{725857445})},
        {"thumbnail", Value(sk::Data{'h', 'e', 'l', 'l', 'o'})},
        {"tracks",
         Value(Array{Value(plistObject({{"name", Value("Lead Vox")}})), Value("\u65e5\u672c\u8a9e"), Value(Array{})})},
        {"aardvark", Value(Object{})},
    }));
    EXPECT_EQ(value, expected);
}

TEST(Plist, DatesKeepFullPrecisionAndRange)
{
    // Seconds since 2001: sub-microsecond, negative fractions, and the platform's distant past
    // and future (beyond 32-bit seconds) all survive.
    for (double seconds : {700000000.123456789, -0.5, -1.25, 0.0, 63113904000.0, -63114076800.0, 1e-9}) {
        sk::Data bytes = writeBinaryPlist(Value(Array{Value(sk::Date{seconds})}));
        Value back = readPlist(bytes);
        ASSERT_TRUE(back.is<Array>());
        // The comparison is exact. Rounding to microseconds would already turn 1e-9 into 0 and
        // fail.
        EXPECT_EQ(back.as<Array>()->at(0), Value(sk::Date{seconds})) << seconds;
    }
}

TEST(Plist, NullIsAnEncodingErrorNamingItsPath)
{
    // GIVEN a null left in a record (encoders leave absent optionals out, so this is a bug)
    Value value(plistObject({{"tracks", Value(Array{Value(1), Value(plistObject({{"comment", Value()}}))})}}));
    try {
        // WHEN written
        writeBinaryPlist(value);
        FAIL() << "expected an EncodingError";
    } catch (const EncodingError& e) {
        // THEN the error names where
        EXPECT_EQ(e.pathText(), "tracks[1].comment");
    }
}

TEST(Plist, InvalidUtf8IsAnEncodingError)
{
    // The last byte starts a two-byte sequence that never continues.
    EXPECT_THROW(writeBinaryPlist(Value(Array{Value(std::string("bad \xc3"))})), EncodingError);
    Object badKey;
    // Keys are checked as well as values; the byte 0xFF cannot occur anywhere in UTF-8.
    badKey.set(std::string("\xff"), Value(1));
    EXPECT_THROW(writeBinaryPlist(Value(badKey)), EncodingError);
}

TEST(Plist, NestingBeyondTheLimitIsRefusedBothWays)
{
    Value deep(Array{});
    for (int i = 0; i < 600; ++i) {
        // Each pass wraps the tree in one more array, so 600 passes around the first one give 601
        // levels.
        deep = Value(Array{std::move(deep)});
    }
    EXPECT_THROW(writeBinaryPlist(deep), EncodingError);

    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The depth here is far greater than in the writing test. A reader that recursed for each tag
    // without a limit would run out of stack before it could report anything.
    for (int i = 0; i < 100000; ++i) {
        xml += "<array>";
    }
    sk::Data bytes(xml.begin(), xml.end());
    EXPECT_THROW(readPlist(bytes), DecodingError);
}

// Hand-made binary files: header, objects, offset table, trailer.
sk::Data binaryFile(std::initializer_list<std::initializer_list<std::uint8_t>> objects, std::uint64_t top = 0)
{
    sk::Data bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    for (const auto& object : objects) {
        // Taken before the object's bytes are added, so it is where the object starts. Offsets are
        // one byte wide, which means each object must start below position 256.
        offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
        bytes.insert(bytes.end(), object);
    }
    std::uint64_t table = bytes.size();
    bytes.insert(bytes.end(), offsets.begin(), offsets.end());
    // The trailer has a fixed size of 32 bytes: these six, the two widths and three 64-bit
    // numbers.
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(1); // offset width
    bytes.push_back(1); // reference width
    auto put64 = [&](std::uint64_t n) {
        // Writes the highest byte first, as the format demands: 3 becomes seven zero bytes
        // followed by a 3.
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(n >> shift));
        }
    };
    // The order is fixed: number of objects, index of the top object, position of the offset
    // table. Neither the top index nor the references inside objects are checked here, so a test
    // can make them wrong on purpose.
    put64(objects.size());
    put64(top);
    put64(table);
    return bytes;
}

// Guards the corrupt cases below. If the helper made unreadable files, those would be refused for
// the wrong reason and still pass.
TEST(Plist, HandMadeFileReads)
{
    // The helper itself makes readable files: a dictionary {"a": 5}.
    EXPECT_EQ(readPlist(binaryFile({{0xD1, 1, 2}, {0x51, 'a'}, {0x10, 5}})), Value(plistObject({{"a", Value(5)}})));
}

// Each parameter is a test name and the bytes of one damaged file.
class PlistCorrupt : public testing::TestWithParam<std::pair<const char*, sk::Data>> {};

// Only a DecodingError is caught, and its kind must be dataCorrupted. Any other exception, or a
// normal return, fails the case.
TEST_P(PlistCorrupt, IsDataCorruptedNotACrash)
{
    try {
        readPlist(GetParam().second);
        FAIL() << "expected a DecodingError";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
    }
}

sk::Data text(std::string_view s)
{
    return sk::Data(s.begin(), s.end());
}

sk::Data truncatedSample()
{
    sk::Data bytes = writeBinaryPlist(Value(Array{Value("abc"), Value(1)}));
    // The trailer is found by counting back from the end, so losing five bytes shifts all its
    // fields as well as cutting it short.
    bytes.resize(bytes.size() - 5);
    return bytes;
}

// Object 0 is a number and objects 1 to 40 are arrays, so array 1 stands for 2 values, array 2 for
// 4 and array 40 for 2^40. All references are in range and none forms a cycle, so checks for those
// two do not catch it; the reader has to bound the total work. The file itself is only 203 bytes
// long.
sk::Data exponentialSharing()
{
    // Each array holds the previous one twice: 2^40 values if expanded.
    std::vector<std::initializer_list<std::uint8_t>> unused;
    sk::Data bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes.push_back(0x10);
    bytes.push_back(1);
    for (int i = 1; i <= 40; ++i) {
        // Object 0 takes two bytes after the eight of the header and each array takes three, so
        // the last one starts at 127 and still fits a one-byte offset.
        offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
        bytes.insert(bytes.end(), {0xA2, static_cast<std::uint8_t>(i - 1), static_cast<std::uint8_t>(i - 1)});
    }
    std::uint64_t table = bytes.size();
    bytes.insert(bytes.end(), offsets.begin(), offsets.end());
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(1);
    bytes.push_back(1);
    // There are 41 objects with indexes 0 to 40, and the top one is the last array, which reaches
    // all the others.
    for (std::uint64_t n : {std::uint64_t{41}, std::uint64_t{40}, table}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(n >> shift));
        }
    }
    return bytes;
}

// Each name says what is wrong with its file. In topOutOfRange the file holds one object while the
// top index is 3. The huge array size must be refused before memory is set aside for it, and
// arrayHoldsItself would never end in a reader that only follows references. The first member of
// each pair becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Plist, PlistCorrupt,
    testing::Values(std::pair{"empty", sk::Data{}}, std::pair{"garbage", text("not a plist at all")},
                    std::pair{"headerOnly", text("bplist00")}, std::pair{"truncated", truncatedSample()},
                    std::pair{"topOutOfRange", binaryFile({{0x10, 5}}, 3)},
                    std::pair{"referenceOutOfRange", binaryFile({{0xA1, 9}})},
                    std::pair{"arraySizeBeyondFile",
                              binaryFile({{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
                    std::pair{"stringBeyondFile", binaryFile({{0x5F, 0x12, 0x00, 0x01, 0x00, 0x00}})},
                    std::pair{"arrayHoldsItself", binaryFile({{0xA1, 0}})},
                    std::pair{"nonStringKey", binaryFile({{0xD1, 1, 1}, {0x10, 5}})},
                    std::pair{"loneSurrogate", binaryFile({{0x61, 0xD8, 0x00}})},
                    std::pair{"nonAsciiInAsciiString", binaryFile({{0x51, 0xE9}})},
                    std::pair{"uid", binaryFile({{0x80, 1}})}, std::pair{"set", binaryFile({{0xC0}})},
                    std::pair{"nullObject", binaryFile({{0x00}})},
                    std::pair{"exponentialSharing", exponentialSharing()},
                    std::pair{"badXml", text("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>")}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(Plist, MutatedFilesNeverCrash)
{
    // GIVEN a valid file; WHEN bytes are flipped at random (fixed seed) THEN each read either
    // gives a tree or a DecodingError
    sk::Data original = writeBinaryPlist(sampleOfEveryKind());
    // The standard fixes the sequence of mt19937, so a failing round can be repeated on any
    // platform.
    std::mt19937 random(20240102);
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        sk::Data bytes = original;
        // Gives one to four changes. A position may be drawn twice, or a byte replaced by its own
        // value, so some rounds change less.
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        try {
            // The tree is ignored, because a changed byte can still leave a valid file. Exceptions
            // of other types are not caught and fail the test.
            readPlist(bytes);
        } catch (const DecodingError&) {
            ++failures;
        }
    }
    // Shows that the changes did reach something the reader checks; without it the test would pass
    // even if no file were ever refused.
    EXPECT_GT(failures, 0);
}

} // namespace
