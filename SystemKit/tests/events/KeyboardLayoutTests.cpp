/*
 * Checks a keyboard layout in both directions: from a key code and modifier flags to the character
 * the key gives, and from a character back to the key stroke that types it. Tables of cases are
 * run against the built-in US layout, while two small layouts built in place reach letters outside
 * ASCII and entries that the typing map leaves out. The last two tests replace the shared current
 * layout. Each puts back what it found, because both expect the US layout to be current when they
 * start and when they end.
 */
#include <SystemKit/events/KeyboardLayout.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using sk::KeyboardLayout;
using KeyStroke = sk::KeyboardLayout::KeyStroke;
namespace flags = sk::eventFlags;

// Gives the empty result the same type as character() returns, so a failed comparison is between
// two optional strings.
std::optional<std::string> none()
{
    return std::nullopt;
}

TEST(KeyboardLayout, UsLayoutGivesTheCharactersPrintedOnTheAnsiKeys)
{
    struct Case {
        std::int64_t keyCode;
        const char* unshifted;
        const char* shifted;
    };
    // Space and the keypad keys from 65 up have the same text in both columns, as Shift does not
    // change them. Keys 24 and 81 both give "=", but only 24 turns into "+" with Shift.
    const std::vector<Case> cases{
        {0, "a", "A"},   {1, "s", "S"},  {2, "d", "D"},  {3, "f", "F"},  {8, "c", "C"},   {9, "v", "V"},
        {11, "b", "B"},  {12, "q", "Q"}, {13, "w", "W"}, {16, "y", "Y"}, {31, "o", "O"},  {46, "m", "M"},
        {18, "1", "!"},  {19, "2", "@"}, {22, "6", "^"}, {23, "5", "%"}, {25, "9", "("},  {29, "0", ")"},
        {24, "=", "+"},  {27, "-", "_"}, {30, "]", "}"}, {33, "[", "{"}, {39, "'", "\""}, {41, ";", ":"},
        {42, "\\", "|"}, {43, ",", "<"}, {44, "/", "?"}, {47, ".", ">"}, {50, "`", "~"},  {49, " ", " "},
        {65, ".", "."},  {67, "*", "*"}, {69, "+", "+"}, {75, "/", "/"}, {78, "-", "-"},  {81, "=", "="},
        {82, "0", "0"},  {89, "7", "7"}, {91, "8", "8"}, {92, "9", "9"},
    };
    const KeyboardLayout us = KeyboardLayout::usAnsi();
    EXPECT_TRUE(us.hasData());
    for (const Case& c : cases) {
        EXPECT_EQ(us.character(c.keyCode), std::optional<std::string>(c.unshifted)) << c.keyCode;
        EXPECT_EQ(us.character(c.keyCode, flags::shift), std::optional<std::string>(c.shifted)) << c.keyCode;
    }
}

TEST(KeyboardLayout, KeysWithoutACharacterAndCodesOutOfRangeGiveNone)
{
    // Return, Tab, Delete, Escape, keypad Clear and Enter, arrows, F1, Shift, the ISO-only key,
    // unused codes, and codes outside the 16-bit key space.
    const std::vector<std::int64_t> codes{36, 48, 51, 53,  71,  76,    117, 123,   124,   125,       126,      122,
                                          56, 10, 52, 127, 200, 65535, -1,  65536, 70000, INT64_MIN, INT64_MAX};
    const KeyboardLayout us = KeyboardLayout::usAnsi();
    for (const std::int64_t code : codes) {
        // The range has to be judged on the full 64-bit code, before any narrowing. 65536 and
        // INT64_MIN both have zeros in their low 16 bits, so cut down to 16 bits they would pass
        // for key 0 and give "a".
        EXPECT_EQ(us.character(code), none()) << code;
        EXPECT_EQ(us.character(code, flags::shift), none()) << code;
    }
}

TEST(KeyboardLayout, ModifiersChooseTheCharacterAsTheLayoutDoes)
{
    struct Case {
        std::int64_t keyCode;
        sk::EventFlags modifiers;
        // Empty where the modifiers leave the key without a character: Option and Control do not
        // fall back to the plain letter, and adding Shift to Option does not bring one back.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {8, flags::capsLock, "C"},                       // Caps Lock upper-cases letters
        {18, flags::capsLock, "1"},                      // ...but not digits
        {8, flags::capsLock | flags::shift, "C"},        // Shift with Caps Lock stays upper-case
        {8, flags::command, "c"},                        // Command changes nothing
        {8, flags::shift | flags::deviceLeftShift, "C"}, // device bits do not matter
        {8, flags::numericPad | flags::function, "c"},
        {8, flags::option, none()}, // no Option characters in the table
        {8, flags::control, none()},
        {8, flags::shift | flags::option, none()},
    };
    const KeyboardLayout us = KeyboardLayout::usAnsi();
    for (const Case& c : cases) {
        // The modifiers are printed as well because key 8 appears in several rows and its code
        // alone would not identify the failing one.
        EXPECT_EQ(us.character(c.keyCode, c.modifiers), c.expected) << c.keyCode << " " << c.modifiers;
    }
}

TEST(KeyboardLayout, CapsLockActsOnLettersOfAnyScript)
{
    // Key 33 is a bracket on the US layout but a letter here, so Caps Lock has to go by the
    // character and not by the key's position. Key 22 shows the other side: its "6" must not turn
    // into "&", which only Shift selects.
    const KeyboardLayout german("German", {{33, "ü", "Ü"}, {22, "6", "&"}});
    EXPECT_EQ(german.character(33, flags::capsLock), std::optional<std::string>("Ü"));
    EXPECT_EQ(german.character(22, flags::capsLock), std::optional<std::string>("6"));
}

TEST(KeyboardLayout, EveryPrintableAsciiCharacterIsTypedByAKeyThatGivesIt)
{
    const KeyboardLayout us = KeyboardLayout::usAnsi();
    // Runs from space to "~". The loop stops when c reaches 0x7F, which still fits a signed char,
    // so the counter does not overflow.
    for (char c = 0x20; c < 0x7F; ++c) {
        const std::string character(1, c);
        const std::optional<KeyStroke> stroke = us.keyStroke(character);
        ASSERT_TRUE(stroke.has_value()) << character;
        EXPECT_LE(stroke->keyCode, 127) << character;
        const sk::EventFlags modifiers = stroke->needsShift ? flags::shift : flags::none;
        // The round trip asks only that the chosen key really gives the character. Which of
        // several keys is chosen is settled by the next test.
        EXPECT_EQ(us.character(stroke->keyCode, modifiers), character) << character;
    }
}

TEST(KeyboardLayout, TypingPrefersUnshiftedKeysThenLowerKeyCodes)
{
    struct Case {
        const char* character;
        std::optional<KeyStroke> expected;
    };
    // The need for Shift is compared first and the key code second. "+" is on key 24 with Shift
    // and on key 69 without, so the higher code wins; "=" is unshifted on both 24 and 81, so the
    // lower one does.
    const std::vector<Case> cases{
        {"a", KeyStroke{0, false}},  {"A", KeyStroke{0, true}},   {"!", KeyStroke{18, true}},
        {" ", KeyStroke{49, false}}, {".", KeyStroke{47, false}}, // the main key, not keypad 65
        {"1", KeyStroke{18, false}},                              // not keypad 83
        {"*", KeyStroke{67, false}},                              // keypad * needs no Shift, so it beats Shift-8
        {"+", KeyStroke{69, false}},                              // keypad + beats Shift-=
        {"=", KeyStroke{24, false}}, {"é", std::nullopt},         // needs Option on this layout
        {"\r", std::nullopt},                                     // Return is not a character here
        {"", std::nullopt},          {"ab", std::nullopt},
    };
    const KeyboardLayout us = KeyboardLayout::usAnsi();
    for (const Case& c : cases) {
        EXPECT_EQ(us.keyStroke(c.character), c.expected) << c.character;
    }
}

TEST(KeyboardLayout, TypingMapHoldsOnlySingleUnitCharactersOfKeysUpTo127)
{
    // Keys given out of order: the lower key code still wins.
    const KeyboardLayout custom(
        "Custom", {{20, "q", "Q"}, {200, "z", "Z"}, {5, "😀", "x"}, {6, "ab", "AB"}, {7, "€", "£"}, {3, "q", "W"}});
    EXPECT_EQ(custom.keyStroke("q"), (KeyStroke{3, false}));
    // Key 3 supplies the plain "q", but its shifted text is "W", so "Q" still comes from key 20.
    // The two texts of a key enter the typing map independently.
    EXPECT_EQ(custom.keyStroke("Q"), (KeyStroke{20, true}));
    EXPECT_EQ(custom.keyStroke("z"), std::nullopt) << "key 200 is beyond the typing map";
    EXPECT_EQ(custom.keyStroke("😀"), std::nullopt) << "two UTF-16 units";
    // The shifted text is kept although the unshifted text of the same key was too long for the
    // map.
    EXPECT_EQ(custom.keyStroke("x"), (KeyStroke{5, true}));
    EXPECT_EQ(custom.keyStroke("ab"), std::nullopt);
    // Length is counted in UTF-16 units and not in bytes: "€" takes three bytes in UTF-8 but a
    // single unit.
    EXPECT_EQ(custom.keyStroke("€"), (KeyStroke{7, false}));
    EXPECT_EQ(custom.keyStroke("£"), (KeyStroke{7, true}));
    // The character lookup still sees every key.
    EXPECT_EQ(custom.character(200), std::optional<std::string>("z"));
    EXPECT_EQ(custom.character(6), std::optional<std::string>("ab"));
    EXPECT_EQ(custom.character(5), std::optional<std::string>("😀"));
}

TEST(KeyboardLayout, LayoutWithoutDataGivesNothing)
{
    const KeyboardLayout empty = KeyboardLayout::withoutData();
    EXPECT_FALSE(empty.hasData());
    EXPECT_EQ(empty.character(8), none());
    // Key 49 is the space bar on the US layout, so this also shows that nothing is filled in from
    // there.
    EXPECT_EQ(empty.character(49), none());
    EXPECT_EQ(empty.keyStroke("c"), std::nullopt);
}

TEST(KeyboardLayout, CurrentLayoutIsUsUntilReplacedAndComesBackAfterTheScope)
{
    ASSERT_EQ(KeyboardLayout::current()->character(8), std::optional<std::string>("c"));
    {
        const sk::ScopedKeyboardLayout scoped(KeyboardLayout("Custom", {{8, "ç", "Ç"}}));
        EXPECT_EQ(KeyboardLayout::current()->character(8), std::optional<std::string>("ç"));
        {
            // The inner scope has to bring back the layout it found, here the custom one, and not
            // the US layout. Destruction in reverse order then unwinds the nesting one step at a
            // time.
            const sk::ScopedKeyboardLayout inner(KeyboardLayout::withoutData());
            EXPECT_FALSE(KeyboardLayout::current()->hasData());
        }
        EXPECT_EQ(KeyboardLayout::current()->character(8), std::optional<std::string>("ç"));
    }
    EXPECT_EQ(KeyboardLayout::current()->character(8), std::optional<std::string>("c"));
}

TEST(KeyboardLayout, SettingNoLayoutLeavesOneWithoutData)
{
    const std::shared_ptr<const KeyboardLayout> previous = KeyboardLayout::setCurrent(nullptr);
    const std::shared_ptr<const KeyboardLayout> current = KeyboardLayout::current();
    // Restored before the checks, because a failing ASSERT_NE leaves the test at once and would
    // hand the empty layout on to later tests. The shared pointer in current keeps that layout
    // alive for the checks below.
    KeyboardLayout::setCurrent(previous);
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->hasData());
    EXPECT_EQ(KeyboardLayout::current()->character(0), std::optional<std::string>("a"));
}

} // namespace
