// The patterns the services read from requests, matched by loops: the table API's LIKE, the
// redirect allow list, and the shapes of addresses, dates and ids; long texts take no stack.
#include <BackendSimulator/core/TextPatterns.h>

#include <gtest/gtest.h>

#include <string>

namespace backendsim::test {
namespace {

TEST(TextPatternsTest, LikeTakesRunsSingleCharactersAndCase)
{
    // Both * and % stand for a run of any length, even none, and _ for exactly one character; the
    // whole text has to match. "t_tle" fails on "ttle" because _ takes the second t and the
    // pattern's next t then meets l. "%a%a%" needs two separate a's, and "xax" has one.
    const struct {
        std::string pattern;
        std::string text;
        bool ignoreCase;
        bool matches;
    } cases[] = {
        {"t*", "title", false, true},
        {"t%e", "title", false, true},
        {"t_tle", "title", false, true},
        {"t_tle", "ttle", false, false},
        {"T*", "title", false, false},
        {"T*", "title", true, true},
        {"*", "", false, true},
        {"_", "", false, false},
        {"a.c", "abc", false, false}, // a dot is itself
        {"a+c", "aac", false, false},
        {"%two%", "line one\nline two", false, true}, // a run crosses line breaks
        {"caf_", "caf\u00e9", false, true},           // "_" is one character, not one byte
        {"**a", "aaa", false, true},
        {"%a%a%", "xax", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(likeMatches(c.pattern, c.text, c.ignoreCase), c.matches) << c.pattern << " ~ " << c.text;
    }
}

TEST(TextPatternsTest, RedirectStarsStayWithinAPartUnlessDoubled)
{
    const struct {
        std::string pattern;
        std::string url;
        bool matches;
    } cases[] = {
        {"quenda2://reset-password", "quenda2://reset-password", true},
        {"quenda2://*", "quenda2://reset-password", true},
        {"quenda2://*", "quenda2://reset-password/more", false},
        {"https://*.example.com", "https://app.example.com", true},
        {"https://*.example.com", "https://a.b.example.com", false},
        {"https://**.example.com", "https://a.b.example.com", true},
        {"http://localhost:3000/**", "http://localhost:3000/a/b?c=d", true},
        {"http://localhost:3000", "http://localhost:30000", false},
        {"https://example.com", "https://exampleXcom", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redirectPatternMatches(c.pattern, c.url), c.matches) << c.pattern << " ~ " << c.url;
    }
}

TEST(TextPatternsTest, ShapesOfAddressesDatesAndIds)
{
    EXPECT_TRUE(isEmailShape("ada@example.com"));
    EXPECT_TRUE(isEmailShape("a.b+c!#$%&'*/=?^_`{|}~-@localhost"));
    // A label of the domain may have 63 characters; the next line adds one more and is refused. As
    // the address above shows, the domain needs no dot.
    EXPECT_TRUE(isEmailShape("ada@" + std::string(63, 'x') + ".com"));
    EXPECT_FALSE(isEmailShape("ada@" + std::string(64, 'x') + ".com"));
    // Each entry breaks one rule: an empty part, a second @, a hyphen at either end of a label, an
    // empty label, a final dot, a space, an underscore in the domain, or a letter outside ASCII.
    for (const char* refused :
         {"", "@example.com", "ada@", "ada@@example.com", "ada@-example.com", "ada@example-.com", "ada@example..com",
          "ada@example.com.", "ada lovelace@example.com", "ada@exa_mple.com", "ad\u00e9@example.com"}) {
        EXPECT_FALSE(isEmailShape(refused)) << refused;
    }
    EXPECT_TRUE(isIsoDateShape("2024-01-01"));
    // The digits must be grouped 4-2-2 with hyphens and nothing after them, so even one trailing
    // space is refused.
    for (const char* refused : {"2024-1-01", "2024-01-01 ", "2024/01/01", "20240-01-01", ""}) {
        EXPECT_FALSE(isIsoDateShape(refused)) << refused;
    }
    EXPECT_TRUE(isUuidShape("0b1e7d5c-3f2a-4c55-9e11-2B7F6A8D9C01"));
    EXPECT_FALSE(isUuidShape("0b1e7d5c-3f2a-4c55-9e11-2B7F6A8D9C0"));
    // The length is right, but an x stands where the last hyphen belongs. The line before is one
    // digit short.
    EXPECT_FALSE(isUuidShape("0b1e7d5c-3f2a-4c55-9e11x2B7F6A8D9C01"));
    // The second argument lists the characters allowed besides letters and digits; "=" is not
    // among them.
    EXPECT_TRUE(isAsciiWord("abc-._~XYZ09", "._~-"));
    EXPECT_FALSE(isAsciiWord("abc=", "._~-"));
}

TEST(TextPatternsTest, LongTextsAreMatchedWithoutRecursion)
{
    // Long enough to overflow the stack of a matcher that recurses per character.
    const std::string longText(300000, 'a');
    // The run has to stretch over 299,999 characters so that the final a of the pattern meets the
    // last one. In the next line there is no b to find, so the matcher must give up after the
    // whole text.
    EXPECT_TRUE(likeMatches("%a", longText, false));
    EXPECT_FALSE(likeMatches("%b", longText, true));
    EXPECT_TRUE(redirectPatternMatches("https://**", "https://" + longText));
    // The star takes all the a's and stops at the final slash, so the mismatch shows up at the
    // very end of the text.
    EXPECT_FALSE(redirectPatternMatches("https://*", "https://" + longText + "/"));
    EXPECT_FALSE(isEmailShape(longText + "@example.com."));
}

} // namespace
} // namespace backendsim::test
