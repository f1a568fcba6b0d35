/*
 * Exercises the free text functions used on names: capitalizing, stripping channel format
 * suffixes, splitting into characters, prefix and case-insensitive comparison, a numeric test and
 * joining. Most cases sit in tables of input and expected output, and the failing input is
 * printed. A character here means a grapheme cluster, and canonically equivalent spellings count
 * as equal.
 */
#include <Quenda2/model/TextRules.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextRules, CapitalizedWordsUpperCasesAfterEachSeparatorAndLowerCasesTheRest)
{
    // Blank, hyphen, underscore and dot start a new word; a digit does not, as "vox2" shows.
    // Upper-casing can lengthen the text: a leading sharp s becomes "SS", while one inside a word
    // stays as it is.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"lead vox", "Lead Vox"},
        {"LEAD VOX", "Lead Vox"},
        {"kick-in_sub.out", "Kick-In_Sub.Out"},
        {"drum--room", "Drum--Room"},
        {" pad", " Pad"},
        {"vox2 dbl", "Vox2 Dbl"},
        {"\u00E9cho \u00C9T\u00C9", "\u00C9cho \u00C9t\u00E9"},
        {"stra\u00DFe", "Stra\u00DFe"},
        {"\u00DFtrasse", "SStrasse"},
        {"e\u0301cho", "E\u0301cho"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::capitalizedWords(c.text), c.expected) << c.text;
    }
}

TEST(TextRules, CanonicalNameDropsAKnownChannelFormatSuffixOnly)
{
    // One suffix at most is removed, whatever its case and inner blanks: "Vox (Lead) (Mono)" loses
    // "(Mono)" and keeps "(Lead)", which is no known format. Both parentheses are required, and
    // outer blanks are trimmed in any case.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Drums (Stereo)", "Drums"},
        {"  Drums\t(stereo)  ", "Drums"},
        {"Room ( 5.1 )", "Room"},
        {"Atmos Bed (7.1.4)", "Atmos Bed"},
        {"Bed (9.1.6)", "Bed"},
        {"Vox (Lead)", "Vox (Lead)"},
        {"Vox (Lead) (Mono)", "Vox (Lead)"},
        {"(Mono)", ""},
        {"Mono", "Mono"},
        {"Pad (Stereo", "Pad (Stereo"},
        {"Pad Stereo)", "Pad Stereo)"},
        {"Keys (LCRS)", "Keys"},
        {"Keys (7.2)", "Keys (7.2)"},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::canonicalName(c.name), c.expected) << c.name;
    }
}

TEST(TextRules, CharactersAreGraphemeClusters)
{
    EXPECT_EQ(quenda::graphemeClusters("Cafe\u0301 (2)"),
              (std::vector<std::string>{"C", "a", "f", "e\u0301", " ", "(", "2", ")"}));
    // CR LF is a single cluster, so four code points count as three characters.
    EXPECT_EQ(quenda::graphemeCount("a\r\nb"), 3u);
    EXPECT_EQ(quenda::graphemeCount("\U0001F1FA\U0001F1F8"), 1u); // one flag
    EXPECT_EQ(quenda::graphemeCount(""), 0u);
}

TEST(TextRules, CharacterPrefixComparesWholeCharactersByCanonicalEquivalence)
{
    // In the second case the accent joins the "(" before it into one character, so the prefix
    // "bass (" does not match although its bytes do.
    const struct {
        const char* text;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"bass (2)", "bass (", true}, {"bass (\u0301x)", "bass (", false}, {"cafe\u0301 (2)", "caf\u00E9 (", true},
        {"caf\u00E9", "cafe", false}, {"bass", "bass (", false},           {"bass", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::hasCharacterPrefix(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
    }
}

TEST(TextRules, CaseIsIgnoredWithoutLocaleRules)
{
    EXPECT_TRUE(quenda::equalIgnoringCase("Drums", "dRUMS"));
    // Sharp s folds to "ss", so texts of different lengths can be equal.
    EXPECT_TRUE(quenda::equalIgnoringCase("STRASSE", "stra\u00DFe"));
    EXPECT_TRUE(quenda::equalIgnoringCase("\u00C9CHO", "e\u0301cho"));
    EXPECT_FALSE(quenda::equalIgnoringCase("Drums", "Drums "));
}

TEST(TextRules, NumericCharactersIncludeOtherScriptsAndFractions)
{
    EXPECT_TRUE(quenda::isAllNumeric("0123456789"));
    EXPECT_TRUE(quenda::isAllNumeric("\u0663\u0664")); // Arabic-Indic digits
    EXPECT_TRUE(quenda::isAllNumeric("\u00BD\u2163")); // one half, Roman numeral four
    // Empty text is refused, although no character in it fails the test.
    EXPECT_FALSE(quenda::isAllNumeric(""));
    EXPECT_FALSE(quenda::isAllNumeric("12.5"));
    EXPECT_FALSE(quenda::isAllNumeric("-12"));
    EXPECT_FALSE(quenda::isAllNumeric("12 "));
}

TEST(TextRules, PartsJoinWithABlankMiddleDotBlank)
{
    EXPECT_EQ(quenda::joinedWithMiddleDot({}), "");
    EXPECT_EQ(quenda::joinedWithMiddleDot({"a"}), "a");
    EXPECT_EQ(quenda::joinedWithMiddleDot({"a", "b", "c"}), "a \u00B7 b \u00B7 c");
}

} // namespace
