// Property lists built to hurt the reader: references that multiply one object, references
// that loop, and XML whose markup hides or fakes nesting. Each is generated here, small.
#include <SystemKit/coding/Plist.h>
#include <TestSupport/AllocationCounting.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace sk::coding;

// Bytes allocated while `read` runs on this thread; nullopt where they are not counted.
template <class F> std::optional<std::size_t> bytesAllocatedBy(F&& read)
{
    const std::optional<quenda::test::AllocationTally> tally = quenda::test::allocationsDuring(read);
    return tally ? std::optional<std::size_t>(tally->bytes) : std::nullopt;
}

// The decoding error `bytes` is refused with; fails the test if it reads.
std::optional<DecodingError> refusal(const sk::Data& bytes)
{
    try {
        readPlist(bytes);
    } catch (const DecodingError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a DecodingError";
    return std::nullopt;
}

// ---- binary: hand-made files, in shapes the writer never produces ----

// Objects are added in order; references and offsets are written two and four bytes wide.
class HandMadePlist {
public:
    std::uint16_t add(sk::Data object)
    {
        objects_.push_back(std::move(object));
        return static_cast<std::uint16_t>(objects_.size() - 1);
    }

    sk::Data bytes(std::uint64_t top = 0) const
    {
        sk::Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        for (const sk::Data& object : objects_) {
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        std::uint64_t table = out.size();
        for (std::uint64_t offset : offsets) {
            put(out, offset, 4);
        }
        out.insert(out.end(), 6, 0);
        out.push_back(4); // offset width
        out.push_back(2); // reference width
        put(out, objects_.size(), 8);
        put(out, top, 8);
        put(out, table, 8);
        return out;
    }

    static void put(sk::Data& out, std::uint64_t n, int width)
    {
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(n >> shift));
        }
    }

    // A type nibble with its count, the count following as a 4-byte integer when 15 or more.
    static sk::Data marker(std::uint8_t type, std::uint64_t count)
    {
        if (count < 15) {
            return {static_cast<std::uint8_t>(type | count)};
        }
        sk::Data out{static_cast<std::uint8_t>(type | 0x0F), 0x12};
        put(out, count, 4);
        return out;
    }

    static sk::Data array(const std::vector<std::uint16_t>& refs)
    {
        sk::Data out = marker(0xA0, refs.size());
        for (std::uint16_t ref : refs) {
            put(out, ref, 2);
        }
        return out;
    }

    static sk::Data dictionary(const std::vector<std::uint16_t>& keys, const std::vector<std::uint16_t>& values)
    {
        sk::Data out = marker(0xD0, keys.size());
        for (const auto* refs : {&keys, &values}) {
            for (std::uint16_t ref : *refs) {
                put(out, ref, 2);
            }
        }
        return out;
    }

    static sk::Data ascii(std::string_view text)
    {
        sk::Data out = marker(0x50, text.size());
        out.insert(out.end(), text.begin(), text.end());
        return out;
    }

private:
    std::vector<sk::Data> objects_;
};

using Plist = HandMadePlist;

// What the reader may build for a file: 64 times its size plus 1 MiB.
std::size_t budgetFor(const sk::Data& file)
{
    return 64 * file.size() + (std::size_t{1} << 20);
}

// One object that the top array names `times` times; `extra` objects it may refer to follow.
struct SharedObject {
    const char* name;
    sk::Data object;
    std::vector<sk::Data> extra;
    std::size_t expandedEach; // what one copy decodes to, at least
};

sk::Data namedOften(const SharedObject& shared, std::size_t times)
{
    Plist plist;
    plist.add(Plist::array(std::vector<std::uint16_t>(times, 1)));
    plist.add(shared.object);
    for (const sk::Data& extra : shared.extra) {
        plist.add(extra);
    }
    return plist.bytes();
}

std::vector<SharedObject> sharedObjects()
{
    sk::Data data = Plist::marker(0x40, 30000);
    data.resize(data.size() + 30000, 0x5A);
    sk::Data ascii = Plist::ascii(std::string(30000, 'a'));
    sk::Data utf16 = Plist::marker(0x60, 10000); // U+65E5, three bytes each in UTF-8
    for (int i = 0; i < 10000; ++i) {
        utf16.insert(utf16.end(), {0x65, 0xE5});
    }
    sk::Data integer{0x10, 5};
    sk::Data key = Plist::ascii("k");
    return {
        {"data", data, {}, 30000},
        {"asciiString", ascii, {}, 30000},
        {"utf16String", utf16, {}, 30000},
        {"arrayOfManyEntries", Plist::array(std::vector<std::uint16_t>(10000, 2)), {integer}, 10000 * sizeof(Value)},
        {"dictionaryOfManyMembers",
         Plist::dictionary(std::vector<std::uint16_t>(5000, 3), std::vector<std::uint16_t>(5000, 2)),
         {integer, key},
         5000 * sizeof(Object::Member)},
    };
}

class SharedReferences : public testing::TestWithParam<SharedObject> {};

TEST_P(SharedReferences, AreRefusedBeforeTheReaderBuildsPastItsBudget)
{
    // GIVEN a file whose top array names one large object 3,000 times: a few tens of KB that
    // would decode to hundreds of MB or more
    const SharedObject& shared = GetParam();
    sk::Data bytes = namedOften(shared, 3000);
    ASSERT_GT(3000 * shared.expandedEach, 10 * budgetFor(bytes));
    // WHEN read
    std::optional<DecodingError> error;
    std::optional<std::size_t> allocated = bytesAllocatedBy([&] { error = refusal(bytes); });
    // THEN it is refused as corrupt data, and no more than the budget was ever allocated
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
    if (allocated) {
        EXPECT_GT(*allocated, 0u);
        EXPECT_LE(*allocated, budgetFor(bytes) + 4096) << "bytes allocated for a " << bytes.size() << "-byte file";
    }
}

TEST_P(SharedReferences, ReadWhileTheyFitTheBudget)
{
    // GIVEN the same object named only twice
    sk::Data bytes = namedOften(GetParam(), 2);
    // WHEN read THEN both copies are there, equal
    Value value = readPlist(bytes);
    ASSERT_TRUE(value.is<Array>());
    ASSERT_EQ(value.as<Array>()->size(), 2u);
    EXPECT_EQ(value.as<Array>()->at(0), value.as<Array>()->at(1));
}

INSTANTIATE_TEST_SUITE_P(HostilePlist, SharedReferences, testing::ValuesIn(sharedObjects()),
                         [](const auto& info) { return std::string(info.param.name); });

struct Cycle {
    const char* name;
    sk::Data bytes;
};

std::vector<Cycle> cycles()
{
    std::vector<Cycle> table;
    {
        Plist plist;
        plist.add(Plist::array({0}));
        table.push_back({"arrayInItself", plist.bytes()});
    }
    {
        Plist plist;
        plist.add(Plist::dictionary({1}, {0}));
        plist.add(Plist::ascii("self"));
        table.push_back({"dictionaryInItself", plist.bytes()});
    }
    {
        Plist plist;
        plist.add(Plist::array({1}));
        plist.add(Plist::array({0}));
        table.push_back({"twoArraysInEachOther", plist.bytes()});
    }
    {
        // root -> a -> {k: b} -> b -> a, below a root that is not in the loop
        Plist plist;
        plist.add(Plist::array({1}));
        plist.add(Plist::array({2}));
        plist.add(Plist::dictionary({3}, {4}));
        plist.add(Plist::ascii("k"));
        plist.add(Plist::array({1}));
        table.push_back({"loopThroughADictionary", plist.bytes()});
    }
    {
        Plist plist;
        for (std::uint16_t i = 0; i < 100; ++i) {
            plist.add(Plist::array({static_cast<std::uint16_t>((i + 1) % 100)}));
        }
        table.push_back({"hundredArraysInARing", plist.bytes()});
    }
    return table;
}

class ReferenceCycles : public testing::TestWithParam<Cycle> {};

TEST_P(ReferenceCycles, AreRefusedAsCycles)
{
    // GIVEN a container that holds itself, directly or through others; WHEN read
    std::optional<DecodingError> error = refusal(GetParam().bytes);
    // THEN it is corrupt data, refused for the loop (not unrolled until the nesting limit)
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_NE(error->debugDescription().find("refers to itself"), std::string::npos) << error->debugDescription();
}

INSTANTIATE_TEST_SUITE_P(HostilePlist, ReferenceCycles, testing::ValuesIn(cycles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePlist, ContainersNamedTwiceOutsideThemselvesAreNotCycles)
{
    // GIVEN [a, a, {k: a}] with a = [5]: one array reached three ways, never inside itself
    Plist plist;
    plist.add(Plist::array({1, 1, 2}));
    plist.add(Plist::array({3}));
    plist.add(Plist::dictionary({4}, {1}));
    plist.add(sk::Data{0x10, 5});
    plist.add(Plist::ascii("k"));
    // WHEN read THEN each place holds its own copy
    Value a(Array{Value(5)});
    Object member;
    member.set("k", a);
    EXPECT_EQ(readPlist(plist.bytes()), Value(Array{a, a, Value(member)}));
}

TEST(HostilePlist, TheWritersLargeStoreWithSharedStringsReadsWhole)
{
    // GIVEN the writer's output of 20,000 records that repeat the same few strings (stored
    // once and named from every record) and equal data (stored each time)
    const char* names[] = {"Lead Vox", "Backing Vox", "Kick", "Snare", "Bass DI", "Caf\u00e9 \u65e5\u672c"};
    const char* categories[] = {"Vocals", "Drums", "Bass"};
    std::string folder = "/Users/engineer/Music/Sessions/A Long Session Name/Audio Files/";
    Array records;
    for (int i = 0; i < 20000; ++i) {
        Object record;
        record.set("name", Value(names[i % 6]));
        record.set("folder", Value(folder));
        record.set("category", Value(categories[i % 3]));
        record.set("gain", Value(-0.5));
        record.set("index", Value(i));
        record.set("thumbnail", Value(sk::Data(32, 0xAB)));
        records.push_back(Value(std::move(record)));
    }
    Object store;
    store.set("records", Value(std::move(records)));
    store.set("folders", Value(Array(2000, Value(folder))));
    Value value(std::move(store));
    sk::Data bytes = writeBinaryPlist(value);
    // WHEN read THEN every record is there, unchanged
    EXPECT_EQ(readPlist(bytes), value);
}

// ---- XML: markup that hides closing tags or fakes nesting ----

sk::Data text(std::string_view s)
{
    return sk::Data(s.begin(), s.end());
}

std::string repeated(std::string_view piece, int times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

constexpr std::string_view prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

bool refusedForNesting(const sk::Data& bytes)
{
    std::optional<DecodingError> error = refusal(bytes);
    return error && error->kind() == DecodingError::Kind::dataCorrupted
           && error->debugDescription().find("too many nested") != std::string::npos;
}

TEST(HostilePlist, TheCommentedClosingTagsFromTheReportAreRefusedBeforeParsing)
{
    // GIVEN the reported file, scaled down: closing tags in a comment, then 20,000 levels
    std::string xml = "<!--" + repeated("</dict", 20000) + "--><plist><array>" + repeated("<array>", 20000);
    // WHEN read THEN it is refused for its nesting (had the parser seen it, it would have
    // descended 20,000 levels and then found no closing tags)
    EXPECT_TRUE(refusedForNesting(text(xml)));
}

struct HiddenClosings {
    const char* name;
    std::string before; // holds 5,000 closing tags that close nothing the parser opened
};

class ClosingTagsThatCloseNothing : public testing::TestWithParam<HiddenClosings> {};

TEST_P(ClosingTagsThatCloseNothing, LendNoDepth)
{
    // GIVEN closing tags that close nothing, then 2,000 levels left open
    std::string xml = GetParam().before + repeated("<array>", 2000);
    // WHEN read THEN the nesting is refused (the parser, had it seen the text, would have
    // descended and then found the document unfinished)
    EXPECT_TRUE(refusedForNesting(text(xml)));
}

INSTANTIATE_TEST_SUITE_P(
    HostilePlist, ClosingTagsThatCloseNothing,
    testing::Values(HiddenClosings{"inAComment", "<plist><!-- " + repeated("</array>", 5000) + " -->"},
                    HiddenClosings{"inCdata",
                                   "<plist><array><string><![CDATA[" + repeated("</array>", 5000) + "]]></string>"},
                    HiddenClosings{"inAProcessingInstruction", "<?quenda " + repeated("</array>", 5000) + "?><plist>"},
                    HiddenClosings{"inTheDoctype", "<!DOCTYPE plist [" + repeated("</array>", 5000) + "]><plist>"},
                    HiddenClosings{"inAnAttributeValue", "<plist version=\"" + repeated("</array>", 5000) + "\">"},
                    HiddenClosings{"beforeAnythingOpens", repeated("</array>", 5000) + "<plist>"},
                    HiddenClosings{"afterTheirOwnLevelsClosed", "<plist><array></array>" + repeated("</array>", 5000)}),
    [](const auto& info) { return std::string(info.param.name); });

Value nestedArrays(int depth, Value innermost)
{
    Value value(std::move(innermost));
    for (int i = 0; i < depth; ++i) {
        value = Value(Array{std::move(value)});
    }
    return value;
}

struct HiddenOpenings {
    const char* name;
    std::string inner; // the innermost array, with 100 opening tags that open nothing
    Value innerValue;  // what it reads as
};

class OpeningTagsThatOpenNothing : public testing::TestWithParam<HiddenOpenings> {};

TEST_P(OpeningTagsThatOpenNothing, CountForNothing)
{
    // GIVEN a valid document 500 arrays deep whose innermost array hides 100 opening tags
    const HiddenOpenings& hidden = GetParam();
    std::string xml = std::string(prolog) + "<plist version=\"1.0\">" + repeated("<array>", 499) + hidden.inner
                      + repeated("</array>", 499) + "</plist>";
    // WHEN read THEN it reads, as deep as written
    EXPECT_EQ(readPlist(text(xml)), nestedArrays(499, hidden.innerValue));
}

INSTANTIATE_TEST_SUITE_P(
    HostilePlist, OpeningTagsThatOpenNothing,
    testing::Values(
        HiddenOpenings{"inAComment", "<array><!-- " + repeated("<array>", 100) + " --></array>", Value(Array{})},
        HiddenOpenings{"inCdata", "<array><string><![CDATA[" + repeated("<dict>", 100) + "]]></string></array>",
                       Value(Array{Value(repeated("<dict>", 100))})},
        HiddenOpenings{"inAProcessingInstruction", "<array><?quenda " + repeated("<array>", 100) + "?></array>",
                       Value(Array{})},
        HiddenOpenings{"inAnAttributeValue", "<array note=\"" + repeated("<array>", 100) + "\"></array>",
                       Value(Array{})},
        HiddenOpenings{"selfClosing", "<array>" + repeated("<array/>", 100) + "</array>",
                       Value(Array(100, Value(Array{})))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePlist, TheDoctypeMayHoldTags)
{
    // GIVEN a document whose DOCTYPE declares an internal subset full of opening tags
    std::string xml = "<!DOCTYPE plist [ " + repeated("<array>", 1000) + " ]><plist><array><true/></array></plist>";
    // WHEN read THEN it reads
    EXPECT_EQ(readPlist(text(xml)), Value(Array{Value(true)}));
}

TEST(HostilePlist, NestingUpToTheLimitReadsAndOneMoreIsRefused)
{
    // GIVEN valid documents 512 and 513 containers deep, as arrays and as dictionaries
    auto deepArrays = [](int depth) {
        return "<plist>" + repeated("<array>", depth) + repeated("</array>", depth) + "</plist>";
    };
    auto deepDictionaries = [](int depth) {
        return "<plist>" + repeated("<dict><key>k</key>", depth - 1) + "<dict/>" + repeated("</dict>", depth - 1)
               + "</plist>";
    };
    // WHEN read THEN the limit is read and one past it refused for its nesting
    EXPECT_NO_THROW(readPlist(text(deepArrays(512))));
    EXPECT_NO_THROW(readPlist(text(deepDictionaries(512))));
    EXPECT_TRUE(refusedForNesting(text(deepArrays(513))));
    EXPECT_TRUE(refusedForNesting(text(deepDictionaries(513))));
}

} // namespace
