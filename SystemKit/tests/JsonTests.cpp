/*
 * Holds the JSON writer to exact text and the reader to exact value trees, then joins the two in a
 * round trip. Tables of named cases drive the plain conversions, while separate tests cover layout
 * options, errors, top-level scalars and nesting depth. Writer failures must surface as
 * EncodingError and reader failures as DecodingError. Because the writer is compared character by
 * character, a change in number format, escaping or white space fails here even when the result is
 * still valid JSON.
 */
#include <SystemKit/coding/Json.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace sk::coding;

// One value and the compact text it must give. The name becomes part of the test's name, where
// GoogleTest takes only letters, digits and underscores and needs each to be unique, hence
// spellings such as float0_1 for 0.1.
struct WriteCase {
    const char* name;
    Value value;
    std::string expected;
};

// Builds an object by setting the members one after another in list order. The cases that write
// without sorted keys rely on that order, as it is the order expected in the text.
Object members(std::initializer_list<std::pair<const char*, Value>> list)
{
    Object object;
    for (const auto& [key, value] : list) {
        object.set(key, value);
    }
    return object;
}

class JsonWriterCases : public testing::TestWithParam<WriteCase> {};

TEST_P(JsonWriterCases, WritesThePlatformText)
{
    // GIVEN a value; WHEN it is written compactly; THEN the text is what the platform writes
    EXPECT_EQ(writeJson(GetParam().value), GetParam().expected);
}

// Numbers use the fewest digits that read back to the same value in their own width, so 0.1f gives
// 0.1 and not the longer digits of its double. Plain notation ends at the last run of exact
// integers: 2^53 = 9007199254740992 is plain and 9007199254740994 has an exponent; for floats the
// turn is at 2^24 = 16777216. Below 0.0001 the exponent form starts, with at least two exponent
// digits, as in 1e-05. Strings holding a NUL are built with a length, since a bare literal would
// end at it.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonWriterCases,
    testing::Values(WriteCase{"slash", Value("a/b"), R"("a\/b")"},
                    WriteCase{"quoteAndBackslash", Value("say \"hi\" \\ bye"), R"("say \"hi\" \\ bye")"},
                    WriteCase{"namedControls", Value("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
                    WriteCase{"otherControls", Value(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\""},
                    WriteCase{"nulCharacter", Value(std::string("a\0b", 3)), R"("a\u0000b")"},
                    WriteCase{"unicodeAsUtf8", Value("caf\u00e9 \U0001F600"), "\"caf\u00e9 \U0001F600\""},
                    WriteCase{"float0_1", Value(0.1f), "0.1"}, WriteCase{"float1e_7", Value(1e-7f), "1e-07"},
                    WriteCase{"float3_4e38", Value(3.4e38f), "3.4e+38"},
                    WriteCase{"floatExactInteger", Value(16777216.0f), "16777216"},
                    WriteCase{"floatBeyondExactIntegers", Value(16777218.0f), "1.6777218e+07"},
                    WriteCase{"floatLarge", Value(1e8f), "1e+08"}, WriteCase{"floatNegativeHalf", Value(-1.5f), "-1.5"},
                    WriteCase{"double0_1", Value(0.1), "0.1"}, WriteCase{"doubleIntegral", Value(1.0), "1"},
                    WriteCase{"doubleZero", Value(0.0), "0"}, WriteCase{"doubleNegativeZero", Value(-0.0), "-0"},
                    WriteCase{"double1e21", Value(1e21), "1e+21"},
                    WriteCase{"double1e15", Value(1e15), "1000000000000000"},
                    WriteCase{"double1e16", Value(1e16), "1e+16"},
                    WriteCase{"double2pow53", Value(0x1.0p53), "9007199254740992"},
                    WriteCase{"doubleAbove2pow53", Value(9007199254740994.0), "9.007199254740994e+15"},
                    WriteCase{"doubleLargeFraction", Value(123456789.125), "123456789.125"},
                    WriteCase{"doubleTenThousandth", Value(0.0001), "0.0001"},
                    WriteCase{"doubleBelowTenThousandth", Value(0.00001), "1e-05"},
                    WriteCase{"doubleFraction", Value(123.456), "123.456"},
                    WriteCase{"doubleThird", Value(1.0 / 3), "0.3333333333333333"},
                    WriteCase{"doubleSmallest", Value(5e-324), "5e-324"},
                    WriteCase{"doubleLargest", Value(1.7976931348623157e308), "1.7976931348623157e+308"},
                    WriteCase{"integerZero", Value(0), "0"}, WriteCase{"integerNegative", Value(-42), "-42"},
                    WriteCase{"integerMin", Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
                    WriteCase{"integerMax", Value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
                    WriteCase{"literals", Value(Array{Value(true), Value(false), Value()}), "[true,false,null]"},
                    WriteCase{"dataAsBase64", Value(sk::Data{'h', 'e', 'l', 'l', 'o'}), R"("aGVsbG8=")"},
                    WriteCase{"dateAsReferenceSeconds", Value(sk::Date{726842096.5}), "726842096.5"},
                    WriteCase{"nestedInInsertionOrder",
                              Value(members({{"z", Value(Array{Value(1), Value(members({{"b", Value()}}))})},
                                             {"a", Value(Object{})},
                                             {"m", Value(Array{})}})),
                              R"({"z":[1,{"b":null}],"a":{},"m":[]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner objects sit once directly in a member and once inside an array, so sorting must carry
// on through both kinds of container. By bytes, "C" (0x43) comes before "d" (0x64), and "é" starts
// with 0xC3, above every ASCII key.
TEST(Json, SortedKeysOrderEveryLevelByUtf8Bytes)
{
    // GIVEN members out of order at two levels, with upper-case, lower-case and non-ASCII keys
    Value value(members({{"b", Value(members({{"y", Value(1)}, {"x", Value(2)}}))},
                         {"\u00e9", Value(3)},
                         {"a", Value(Array{Value(members({{"d", Value(4)}, {"C", Value(5)}}))})}}));
    // WHEN written with sorted keys
    std::string text = writeJson(value, {.sortedKeys = true});
    // THEN every object is sorted by UTF-8 bytes (upper case before lower, non-ASCII last)
    EXPECT_EQ(text, "{\"a\":[{\"C\":5,\"d\":4}],\"b\":{\"x\":2,\"y\":1},\"\u00e9\":3}");
}

// An empty container is not written as [] or {}: it spans three lines, the middle one without any
// indentation. Slashes are escaped here just as in compact text.
TEST(Json, PrettyLayoutMatchesThePlatformEncoder)
{
    // GIVEN a record with nested, empty and scalar members
    Value value(members({{"name", Value("Lead Vox")},
                         {"tags", Value(Array{Value("a/b"), Value(2)})},
                         {"empty", Value(Array{})},
                         {"none", Value(Object{})},
                         {"nested", Value(members({{"gain", Value(0.5f)}}))}}));
    // WHEN written pretty-printed
    std::string text = writeJson(value, {.pretty = true});
    // THEN it has 2-space indentation, " : " separators and the platform's empty containers
    EXPECT_EQ(text, "{\n"
                    "  \"name\" : \"Lead Vox\",\n"
                    "  \"tags\" : [\n"
                    "    \"a\\/b\",\n"
                    "    2\n"
                    "  ],\n"
                    "  \"empty\" : [\n"
                    "\n"
                    "  ],\n"
                    "  \"none\" : {\n"
                    "\n"
                    "  },\n"
                    "  \"nested\" : {\n"
                    "    \"gain\" : 0.5\n"
                    "  }\n"
                    "}");
}

TEST(Json, PrettyAndSortedCombine)
{
    Value value(members({{"b", Value(1)}, {"a", Value(Array{Value(members({{"y", Value(1)}, {"x", Value(2)}}))})}}));
    // Sorting changes only the order of members, so the array element keeps its place while its
    // own keys, y and x, swap. Each container adds two spaces, which puts x at six: object, array,
    // object.
    EXPECT_EQ(writeJson(value, {.pretty = true, .sortedKeys = true}), "{\n"
                                                                      "  \"a\" : [\n"
                                                                      "    {\n"
                                                                      "      \"x\" : 2,\n"
                                                                      "      \"y\" : 1\n"
                                                                      "    }\n"
                                                                      "  ],\n"
                                                                      "  \"b\" : 1\n"
                                                                      "}");
}

// The position is built from the way down to the number: member "items", its second element, then
// member "gain", giving items[1].gain with indices counted from zero.
TEST(Json, NonFiniteNumberIsAnEncodingErrorNamingItsPath)
{
    struct Case {
        Value number;
        const char* description;
    };
    // The message names the width the number is held in, so the float reports Float.infinity. A
    // date is written as a number of seconds held in a double, so it fails like one and reports
    // Double, with the sign before the word.
    for (const Case& c :
         {Case{Value(std::nan("")), "Unable to encode Double.nan directly in JSON."},
          Case{Value(std::numeric_limits<float>::infinity()), "Unable to encode Float.infinity directly in JSON."},
          Case{Value(sk::Date{-std::numeric_limits<double>::infinity()}),
               "Unable to encode Double.-infinity directly in JSON."}}) {
        // GIVEN a non-finite number deep in a record
        Value value(members({{"items", Value(Array{Value(1), Value(members({{"gain", c.number}}))})}}));
        try {
            // WHEN it is written
            writeJson(value);
            // FAIL returns from the whole test, so once a number is accepted the cases after it do
            // not run.
            FAIL() << "expected an EncodingError";
        } catch (const EncodingError& e) {
            // THEN the error names the member and the value
            EXPECT_EQ(e.pathText(), "items[1].gain");
            EXPECT_EQ(e.debugDescription(), c.description);
        }
    }
}

TEST(Json, InvalidUtf8StringIsAnEncodingError)
{
    // The byte 0xFF occurs nowhere in valid UTF-8, so the string has no JSON text and the writer
    // must throw instead of passing the byte through.
    EXPECT_THROW(writeJson(Value(Array{Value(std::string("\xff"))})), EncodingError);
}

// --- Reader ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    Value expected;
};

class JsonReaderCases : public testing::TestWithParam<ReadCase> {};

TEST_P(JsonReaderCases, ReadsTheTree)
{
    EXPECT_EQ(readJson(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Json, JsonReaderCases,
    testing::Values(
        ReadCase{"emptyObject", "{}", Value(Object{})}, ReadCase{"emptyArrayWithSpace", " [ ] \n", Value(Array{})},
        ReadCase{"integersAndReals", "[1,-5,1.0,1e2,-0.5]",
                 Value(Array{Value(1), Value(-5), Value(1.0), Value(100.0), Value(-0.5)})},
        ReadCase{"int64Limits", "[-9223372036854775808,9223372036854775807]",
                 Value(Array{Value(std::numeric_limits<std::int64_t>::min()),
                             Value(std::numeric_limits<std::int64_t>::max())})},
        ReadCase{
            "hugeIntegersBecomeReals", "[9223372036854775808,18446744073709551616,-9223372036854775809]",
            Value(Array{Value(9223372036854775808.0), Value(18446744073709551616.0), Value(-9223372036854775809.0)})},
        ReadCase{"escapes", R"(["a\/b\"\\\n\t\u00e9\ud83d\ude00"])",
                 Value(Array{Value("a/b\"\\\n\t\u00e9\U0001F600")})},
        ReadCase{"rawUtf8", "[\"caf\u00e9\"]", Value(Array{Value("caf\u00e9")})},
        ReadCase{"memberOrderKept", R"({"z":1,"a":{"y":null,"b":true}})",
                 Value(members({{"z", Value(1)}, {"a", Value(members({{"y", Value()}, {"b", Value(true)}}))}}))},
        ReadCase{"repeatedKeyKeepsLastValue", R"({"a":1,"b":2,"a":3})",
                 Value(members({{"a", Value(3)}, {"b", Value(2)}}))}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the bare text, with no name of its own, so GoogleTest numbers these cases by
// position and a new one in the middle renumbers those after it.
class JsonMalformed : public testing::TestWithParam<std::string> {};

TEST_P(JsonMalformed, IsDataCorruptedNotACrash)
{
    try {
        readJson(GetParam());
        FAIL() << "expected a DecodingError";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        // The text fails as a whole before any member is decoded, so there is no position to
        // report.
        EXPECT_TRUE(e.codingPath().empty());
        // Only the start is fixed, which leaves the reader free to add details after it.
        EXPECT_TRUE(e.debugDescription().starts_with("The given data was not valid JSON.")) << e.debugDescription();
    }
}

// Some entries look harmless: 01 has a leading zero, and 1e400 is beyond the range of a double.
// The bytes C0 AF are an overlong form of "/" (0x2F), and ED A0 80 encodes the lone surrogate
// U+D800, both forbidden in UTF-8. "a\nb" is not a raw literal, so it holds a real line break,
// which JSON strings must escape. The last entry is balanced and fails only for its 600 levels.
INSTANTIATE_TEST_SUITE_P(Json, JsonMalformed,
                         testing::Values("", "   ", "{", "[1,]", R"({"a" 1})", "[1] x", "['a']", "[nul]", R"({"a":1,})",
                                         "[01]", "[1e400]", "[\"\xff\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]",
                                         R"(["\ud800"])", "[\"a\nb\"]", std::string(600, '[') + std::string(600, ']')));

// The default options are the strict ones; a caller that stores single values has to ask for
// fragments.
TEST(Json, StrictReaderRefusesTopLevelScalarsLenientTakesThem)
{
    struct Case {
        const char* text;
        Value value;
    };
    for (const Case& c : {Case{"1", Value(1)}, Case{"\"s\"", Value("s")}, Case{"null", Value()},
                          Case{"true", Value(true)}, Case{"2.5", Value(2.5)}}) {
        // GIVEN a document whose top level is a scalar
        // WHEN read strictly THEN it is refused
        EXPECT_THROW(readJson(c.text), DecodingError) << c.text;
        // WHEN read with fragments allowed THEN it reads as that scalar
        EXPECT_EQ(readJson(c.text, {.allowFragments = true}), c.value) << c.text;
    }
}

TEST(Json, NestingUpTo512LevelsReads)
{
    // The brackets are balanced, so depth is the only thing that could get this refused. With the
    // 600 levels refused above, it brackets the limit between 512 and 599.
    std::string text = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(readJson(text));
}

// A real such as 1.0 would be written as 1 and come back as an integer. Data and dates are left
// out for a like reason: they are written as a base64 string and a number, and the text does not
// tell them from ordinary ones.
TEST(Json, WrittenTextReadsBackToTheSameTree)
{
    // GIVEN a tree with every JSON kind (reals that are not integral, so they read back as reals)
    Value value(members({{"s", Value("x/\u00e9\n")},
                         {"i", Value(-7)},
                         {"r", Value(2.5)},
                         {"b", Value(false)},
                         {"n", Value()},
                         {"a", Value(Array{Value(1), Value(Array{}), Value(Object{})})}}));
    // Both layouts are read back, so the white space of the pretty form, including the blank line
    // in empty containers, must not change the tree.
    for (JsonWriteOptions options : {JsonWriteOptions{}, JsonWriteOptions{.pretty = true}}) {
        // WHEN written and read again THEN it is unchanged
        EXPECT_EQ(readJson(writeJson(value, options)), value);
    }
}

} // namespace
