/*
 * Exercises the sk::text helpers: canonical comparison and NFC, number formatting and parsing,
 * trimming, case mapping, joining, splitting and percent decoding. Most tests loop over a table of
 * inputs and expected results, so a new case is usually one more row, and the trace or message
 * attached to a check tells which row failed. The number tests build on one another: the
 * round-trip test feeds formatted values back into the parser, and the locale suite repeats a few
 * format and parse calls under a foreign locale. The non-ASCII rows need narrow string literals to
 * be encoded as UTF-8, since the helpers take bytes.
 */
#include <SystemKit/text/PercentEncoding.h>
#include <SystemKit/text/Text.h>

#include <TestSupport/Locale.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <tuple>

namespace {

using namespace std::string_literals;
using namespace sk::text;

// --- Canonical equivalence -------------------------------------------------------------

struct EquivalenceCase {
    std::string a;
    std::string b;
    bool equal;
};

// The two \xff rows keep invalid input inside the contract: such strings still compare, by their
// bytes, instead of all counting as equal or as different from themselves.
const EquivalenceCase equivalenceCases[] = {
    {"Caf\u00e9", "Cafe\u0301", true},                   // precomposed vs combining acute
    {"\u00c5ngstr\u00f6m", "\u212bngstro\u0308m", true}, // Angstrom sign is a singleton for Å
    {"\ud55c", "\u1112\u1161\u11ab", true},              // Hangul syllable vs its jamo
    {"a\u0323\u0307", "a\u0307\u0323", true},            // combining marks in either order
    {"plain", "plain", true},
    {"\ufb01le", "file", false}, // the "fi" ligature is only compatibility-equivalent
    {"Cafe", "Caf\u00e9", false},
    {"name", "Name", false},
    {"\xff", "\xfe", false}, // not UTF-8: compared as bytes
    {"\xff", "\xff", true},
};

TEST(Text, CanonicallyEquivalentNamesCompareEqualAndHashAlike)
{
    for (const auto& c : equivalenceCases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(equalCanonical(c.a, c.b), c.equal);
        // Equality has to be symmetric, so each pair is also tried with its arguments swapped.
        EXPECT_EQ(equalCanonical(c.b, c.a), c.equal);
        // Equal names must hash alike or a hashed container would miss them. The reverse is not
        // required, since unequal names may collide, so nothing is checked about the hashes of
        // unequal pairs.
        if (c.equal) {
            EXPECT_EQ(hashCanonical(c.a), hashCanonical(c.b));
            EXPECT_EQ(nfc(c.a), nfc(c.b));
        }
    }
}

TEST(Text, NfcComposesAndLeavesOtherTextAlone)
{
    // The invalid row is split after \xff because a \x escape takes as many hex digits as follow,
    // so the letter e would become part of it. Its tail, e with bytes CC 81, is a decomposed é
    // that would compose in valid text; one bad byte therefore leaves the entire string as it was,
    // not just the part around that byte.
    const std::pair<std::string, std::string> cases[] = {
        {"e\u0301", "\u00e9"},
        {"\u212b", "\u00c5"},
        {"\u1112\u1161\u11ab", "\ud55c"},
        {"\ufeffabc", "\ufeffabc"}, // a leading BOM is text like any other
        {"\ufb01", "\ufb01"},
        {"x\xff"
         "e\xcc\x81",
         "x\xff"
         "e\xcc\x81"}, // invalid UTF-8 stays byte for byte
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(nfc(input), expected) << input;
    }
}

TEST(Text, CanonicalContainersFindANameInEitherForm)
{
    // GIVEN a set and a map keyed by a name typed with a precomposed é
    CanonicalSet names{"Caf\u00e9 Vocal"};
    CanonicalMap<int> tracks{{"Caf\u00e9 Vocal", 7}};
    // WHEN the same name arrives decomposed
    const std::string decomposed = "Cafe\u0301 Vocal";
    // This insert must find the precomposed entry and add nothing, which the size check below
    // relies on.
    names.insert(decomposed);
    // THEN it is the same key
    EXPECT_EQ(names.size(), 1u);
    // Searching with a string_view also pins down, at compile time, that the containers can be
    // searched by view.
    EXPECT_TRUE(names.contains(std::string_view(decomposed)));
    // Stops the test here when the key is missing, because the next check dereferences the
    // iterator.
    ASSERT_TRUE(tracks.find(std::string_view(decomposed)) != tracks.end());
    EXPECT_EQ(tracks.find(std::string_view(decomposed))->second, 7);
    // Dropping the accent gives another name, not another spelling of the same one.
    EXPECT_FALSE(names.contains(std::string_view("Cafe Vocal")));
}

// --- Numbers ---------------------------------------------------------------------------

TEST(Text, FormatDoubleMatchesSwiftDescription)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The digits are the fewest that read back to the same double, which is why 0.1 + 0.2 needs
    // seventeen. Whole numbers keep a ".0". Plain notation reaches down to 0.0001 and up to
    // 9007199254740992, which is 2^53; the next double, two higher, already takes an exponent.
    // Exponents have a sign and at least two digits, and zero and NaN keep their sign.
    const std::pair<double, std::string> cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100.0"},
        {123456.789, "123456.789"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.001, "0.001"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9.007199254740994e+15"},
        {1e16, "1e+16"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
    };
    for (const auto& [value, expected] : cases) {
        // The text is compared, not the value, so the NaN rows can match and -0.0 stays distinct
        // from 0.0.
        EXPECT_EQ(formatDouble(value), expected);
    }
}

TEST(Text, FormatFixedWritesPrintfDigits)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The second member is the number of decimals. The last digit is rounded, so 2/3 with three
    // decimals gives 0.667, and zero decimals leave out the point too. Infinity ignores the count.
    const std::tuple<double, int, std::string> cases[] = {
        {1.5, 6, "1.500000"},    {0.0, 6, "0.000000"},      {-0.25, 2, "-0.25"},
        {2.0 / 3.0, 3, "0.667"}, {1234567.0, 0, "1234567"}, {1e20, 1, "100000000000000000000.0"},
        {inf, 6, "inf"},         {-inf, 6, "-inf"},
    };
    for (const auto& [value, decimals, expected] : cases) {
        EXPECT_EQ(formatFixed(value, decimals), expected);
    }
    // The largest double is about 1.8e308, so it has 309 digits before the point; the default six
    // decimals and the point add 7. A result cut to a shorter fixed buffer would fail here.
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::max()).size(), 309U + 7U);
}

TEST(Text, FormatFloatIsShortestAsThirtyTwoBits)
{
    // The switch to an exponent comes at 2^24 = 16777216 here, where doubles have 2^53: the next
    // float, 16777218, prints as 1.6777218e+07.
    const std::pair<float, std::string> cases[] = {
        {0.1F, "0.1"},
        {1.1F, "1.1"}, // as a Double this would print 1.100000023841858
        {1.0F, "1.0"},
        {-0.75F, "-0.75"},
        {16777216.0F, "16777216.0"},
        {16777218.0F, "1.6777218e+07"},
        {1e-5F, "1e-05"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-0.0F, "-0.0"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(formatFloat(value), expected);
    }
}

TEST(Text, FormatIntegerPrintsPlainDigits)
{
    EXPECT_EQ(formatInteger(std::int64_t(0)), "0");
    EXPECT_EQ(formatInteger(std::int64_t(-42)), "-42");
    EXPECT_EQ(formatInteger(std::int64_t(1234567)), "1234567");
    // The magnitude of the minimum does not fit in an int64, so code that negates first and prints
    // afterwards would overflow on this value.
    EXPECT_EQ(formatInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // Passing through a signed 64-bit type would turn this value into -1.
    EXPECT_EQ(formatInteger(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(Text, FormattedDoublesAndFloatsReadBackExactly)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach tiny, huge, subnormal and infinite values, which an even
        // spread over a numeric range would hardly ever hit.
        const std::uint64_t bits = random();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        // NaN is unequal to itself, so the comparison below could not hold. Skipping here also
        // skips the float half of this round.
        if (std::isnan(d)) {
            continue;
        }
        const auto back = parseDouble(formatDouble(d));
        ASSERT_TRUE(back.has_value()) << formatDouble(d);
        ASSERT_EQ(*back, d) << formatDouble(d);

        // The low half of the same bits serves as the float, with its own NaN check, since a
        // normal double can hold the bits of a NaN float.
        const auto fbits = static_cast<std::uint32_t>(bits);
        float f = 0;
        std::memcpy(&f, &fbits, sizeof f);
        if (!std::isnan(f)) {
            const auto fback = parseDouble(formatFloat(f));
            ASSERT_TRUE(fback.has_value()) << formatFloat(f);
            // The short float text is read as a double that usually differs from the float's exact
            // value; narrowing it must land on the same float again.
            ASSERT_EQ(static_cast<float>(*fback), f) << formatFloat(f);
        }
    }
}

TEST(Text, ParseDoubleAcceptsWhatSwiftDoubleAccepts)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Hexadecimal floats count too: 0x1p-2 is 1 times 2 to the power -2, or 0.25. Values too large
    // become infinity and values too small become zero, rather than being refused.
    const std::pair<std::string, double> cases[] = {
        {"12", 12.0},    {"-0.5", -0.5}, {"+1.5", 1.5},    {"1e3", 1000.0}, {"1E-2", 0.01},
        {".5", 0.5},     {"5.", 5.0},    {"0x1p-2", 0.25}, {"inf", inf},    {"-Infinity", -inf},
        {"INF", inf},    {"1e400", inf}, // out of range saturates, as strtod gives it
        {"1e-400", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = parseDouble(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
    // NaN inputs have a loop of their own because an equality check against an expected NaN would
    // always fail.
    for (const std::string text : {"nan", "NaN", "-nan", "snan"}) {
        const auto parsed = parseDouble(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_TRUE(std::isnan(*parsed)) << text;
    }
}

TEST(Text, ParseDecimalReadsOnlyDecimalNumbers)
{
    // Stricter than parseDouble: hexadecimal, infinity and NaN are refused, and 1e400 gives no
    // value where parseDouble gives infinity. Leading zeros are plain decimal digits, so 007.25 is
    // 7.25.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"12", 12.0},
        {"-0.5", -0.5},
        {"+1.5", 1.5},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {".5", 0.5},
        {"5.", 5.0},
        {"007.25", 7.25},
        {"0x10", std::nullopt},
        {"0x1p4", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // The quotes make leading and trailing spaces visible in a failure message.
        EXPECT_EQ(parseDecimal(text), expected) << '"' << text << '"';
    }
}

TEST(Text, ParseDoubleRefusesAnythingButTheWholeNumber)
{
    // The s suffix on the "12\0" row keeps the null character as a third character. Without it the
    // string would end at the null and hold just "12", which is a valid number. The row shows that
    // parsing has to reach the string's full length, not the first null.
    const std::string refused[] = {
        "",  " 12", "\t12", "12 ", "12\n",  "12abc",        "1,5",   "abc",   "+",    "-",
        ".", "e3",  "1e",   "0x",  "1_000", "\u0661\u0662", "1 000", "12\0"s, "nanx", "infinit",
    };
    for (const auto& text : refused) {
        EXPECT_EQ(parseDouble(text), std::nullopt) << text;
    }
}

TEST(Text, ParseIntAcceptsWhatSwiftIntAccepts)
{
    // The last row needs care in the parser: its digits without the sign are one more than the
    // largest int64, so they cannot be read as a positive int64 and negated afterwards.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"12", 12},
        {"+5", 5},
        {"-5", -5},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseInt(text), std::optional<std::int64_t>(expected)) << text;
    }
}

TEST(Text, ParseIntRefusesSpacesGarbageAndOverflow)
{
    // The 19-digit rows lie exactly one past each end of the range, so a wrapped result would show
    // up here. Fractions and exponents are refused even when the value is whole, as in 1.0 and
    // 1e3.
    const std::string refused[] = {
        "",
        " 12",
        "12 ",
        "12abc",
        "+",
        "-",
        "+-5",
        "--5",
        "1.0",
        "1e3",
        "0x10",
        "9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999",
        "\uff11\uff12", // full-width digits
        "12\0"s,
    };
    for (const auto& text : refused) {
        EXPECT_EQ(parseInt(text), std::nullopt) << text;
    }
}

// Numbers must not follow the process locale: a German locale writes "1,5". The first row
// puts a comma-decimal facet in the C++ global locale (always possible); the row naming a C
// locale is skipped where that locale is not installed.

class TextInLocale : public quenda::test::ForeignLocaleTest {};

TEST_P(TextInLocale, NumbersUseTheCLocale)
{
    EXPECT_EQ(formatDouble(1234.5), "1234.5");
    EXPECT_EQ(formatFloat(0.25F), "0.25");
    EXPECT_EQ(formatFixed(1234.5), "1234.500000");
    EXPECT_EQ(formatInteger(std::int64_t(1234567)), "1234567");
    EXPECT_EQ(parseDouble("1234.5"), 1234.5);
    // The comma stays refused even where the locale uses it as the decimal mark.
    EXPECT_EQ(parseDouble("1,5"), std::nullopt);
    EXPECT_EQ(parseDecimal("1234.5"), 1234.5);
    EXPECT_EQ(parseInt("1234567"), 1234567);
}

// The name function is needed because googletest allows only letters, digits and underscores in
// parameter names, which rules out "de_DE.UTF-8", and because a null pointer must not be made into
// a std::string.
INSTANTIATE_TEST_SUITE_P(Locales, TextInLocale, ::testing::Values(nullptr, "de_DE.UTF-8"), [](const auto& info) {
    return info.param == nullptr ? std::string("CppFacet") : std::string("de_DE");
});

// --- Whitespace and case ---------------------------------------------------------------

struct TrimCase {
    std::string input;
    std::string andNewlines; // trimmingWhitespaceAndNewlines
    std::string only;        // trimmingWhitespace
};

const TrimCase trimCases[] = {
    {"  abc  ", "abc", "abc"},
    {"\t\n abc \r\n", "abc", "\n abc \r\n"},
    {"\v\fabc", "abc", "\v\fabc"},
    {"\u00a0abc\u3000", "abc", "abc"},
    {"\u2000\u200a x \u202f\u205f\u1680", "x", "x"},
    {"\u2028abc\u2029", "abc", "\u2028abc\u2029"},
    {"\u0085abc", "abc", "\u0085abc"},
    {"\u200babc", "\u200babc", "\u200babc"}, // zero-width space is not white space
    {"\ufeffabc", "\ufeffabc", "\ufeffabc"},
    {" a b ", "a b", "a b"},
    {" e\u0301 ", "e\u0301", "e\u0301"},
    {" \xff ", "\xff", "\xff"},
    {" \u3000\n ", "", "\n"},
    {"", "", ""},
};

TEST(Text, TrimmingFollowsFoundationCharacterSets)
{
    for (const auto& c : trimCases) {
        EXPECT_EQ(trimmingWhitespaceAndNewlines(c.input), c.andNewlines) << c.input;
        EXPECT_EQ(trimmingWhitespace(c.input), c.only) << c.input;
    }
}

TEST(Text, CaseMappingIsUnicodeAware)
{
    // Mapping can change the length: ß becomes SS, and İ becomes i with a combining dot. A
    // titlecase letter such as U+01C5 changes in both directions. The capital sigma ending a word
    // becomes the ordinary small sigma U+03C3, not the final form, so a letter's position in the
    // word plays no part.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // input, lowercased, uppercased
        {"Mix 12", "mix 12", "MIX 12"},
        {"\u00c0\u00c9\u00ee", "\u00e0\u00e9\u00ee", "\u00c0\u00c9\u00ce"},
        {"Stra\u00dfe", "stra\u00dfe", "STRASSE"},
        {"\ufb01", "\ufb01", "FI"},
        {"\u0130", "i\u0307", "\u0130"},
        {"\u01c5", "\u01c6", "\u01c4"},
        {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c3", "\u039f\u0394\u039f\u03a3"},
        {"\u0436\u0443\u043a", "\u0436\u0443\u043a", "\u0416\u0423\u041a"},
        {"\ufeffAb", "\ufeffab", "\ufeffAB"},
        {"\U0001d400\U00010400", "\U0001d400\U00010428", "\U0001d400\U00010400"}, // beyond the BMP
    };
    for (const auto& [input, lower, upper] : cases) {
        EXPECT_EQ(lowercased(input), lower) << input;
        EXPECT_EQ(uppercased(input), upper) << input;
    }
}

} // namespace

TEST(Text, JoinedPutsTheSeparatorBetweenEachTwoParts)
{
    // Empty parts still count: three of them give two separators, while an empty list gives none.
    const struct {
        std::vector<std::string> parts;
        std::string_view separator;
        std::string expected;
    } cases[] = {
        {{}, " | ", ""},
        {{"OK"}, " | ", "OK"},
        {{"No", "OK"}, "/", "No/OK"},
        {{"", "", ""}, ",", ",,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(sk::text::joined(c.parts, c.separator), c.expected);
    }
}

TEST(Text, NonEmptyPiecesSplitAtAnySeparatorAndLeaveOutEmptyPieces)
{
    using Pieces = std::vector<std::string_view>;
    const struct {
        std::string_view text;
        // A set of single characters, not one separator string: ":;" splits "00:01;02" at both
        // marks.
        std::string_view separators;
        Pieces expected;
    } cases[] = {
        {"Data:Sessions:Song:", ":", {"Data", "Sessions", "Song"}},
        {"::a::b", ":", {"a", "b"}},
        {"", ":", {}},
        {":::", ":", {}},
        {"00:01;02", ":;", {"00", "01", "02"}},
        {"no separator", ":", {"no separator"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(sk::text::nonEmptyPieces(c.text, c.separators), c.expected);
    }
}

TEST(Text, PercentDecodingReplacesEachEscapeAndLeavesBrokenOnesAlone)
{
    // A percent sign without two hex digits after it stays, and decoding goes on at the very next
    // character: in "%%41" the first sign is kept and "%41" becomes A, giving "%A". With
    // plusIsSpace a literal plus turns into a space, but the one decoded from %2B stays a plus, so
    // the replacement must not run over already decoded text. The %00 row gives its length because
    // a view made from the bare literal would end at the null and be empty.
    const struct {
        std::string_view text;
        bool plusIsSpace;
        std::string_view expected;
    } cases[] = {
        {"My%20Song", false, "My Song"},
        {"%e2%80%94", false, "\xE2\x80\x94"},
        {"%41%4a%4A", false, "AJJ"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%G1x", false, "%G1x"},
        {"%%41", false, "%A"},
        {"a+b%2B", false, "a+b+"},
        {"a+b%2B", true, "a b+"},
        {"%00", false, std::string_view("\0", 1)},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(sk::text::percentDecoded(c.text, c.plusIsSpace), c.expected);
    }
    // Checked while compiling, so hexDigitValue has to stay usable in constant expressions. A
    // character that is no hex digit gives -1, which keeps it apart from the digit 0.
    static_assert(sk::text::hexDigitValue('f') == 15 && sk::text::hexDigitValue('F') == 15);
    static_assert(sk::text::hexDigitValue('9') == 9 && sk::text::hexDigitValue('g') == -1);
}
