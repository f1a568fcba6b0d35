/*
 * Pins down how a KeyCombination is made from an event, shown as text, compared, hashed and stored
 * as JSON. The path runs from a key event through fromEvent to a key code and a modifier sum, and
 * from there through modifierText and displayText to fullText. The sums use 256 for Command, 512
 * for Shift, 2048 for Option and 4096 for Control, which are shown as Ctrl, Shift, Alt and Super.
 * The key's text also depends on the current keyboard layout, which is shared state: some tests
 * install their own with ScopedKeyboardLayout, while the others expect US characters.
 */
#include <Quenda2/platform/hotkeys/KeyCombination.h>

#include "KeyCombinationPrinting.h"

#include <SystemKit/events/KeyboardLayout.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using quenda::KeyCombination;
using sk::EventType;
namespace flags = sk::eventFlags;

TEST(KeyCombination, KeyEventsGiveTheirKeyAndTheFourModifierKeysOnly)
{
    struct Case {
        const char* name;
        sk::KeyEvent event;
        // Empty means the event gives no combination at all, which differs from a combination
        // whose modifiers are 0.
        std::optional<KeyCombination> expected;
    };
    // Gathered into one value so that a single case shows none of these flags leaking into the
    // modifiers: together with the four real keys the sum stays 256 + 512 + 2048 + 4096 = 6912,
    // and by themselves they give 0.
    const sk::EventFlags everyOtherFlag = flags::capsLock | flags::numericPad | flags::help | flags::function
                                          | flags::deviceLeftShift | flags::deviceRightCommand | flags::deviceLeftOption
                                          | flags::deviceRightControl | flags::nonCoalesced;
    // The event type decides before the key code does: the mouse events carry code 0, which is
    // also the code of the A key, and must still give nothing. A flagsChanged event is refused
    // too, so pressing Shift by itself yields no combination.
    const std::vector<Case> cases{
        {"Command-Shift with Caps Lock",
         {EventType::keyDown, 8, flags::command | flags::shift | flags::capsLock},
         KeyCombination{8, 768}},
        {"key up counts too", {EventType::keyUp, 8, flags::option | flags::command}, KeyCombination{8, 2304}},
        {"Command", {EventType::keyDown, 1, flags::command}, KeyCombination{1, 256}},
        {"Shift", {EventType::keyDown, 1, flags::shift}, KeyCombination{1, 512}},
        {"Option", {EventType::keyDown, 1, flags::option}, KeyCombination{1, 2048}},
        {"Control", {EventType::keyDown, 1, flags::control}, KeyCombination{1, 4096}},
        {"all four and every other flag",
         {EventType::keyDown, 3, flags::command | flags::shift | flags::option | flags::control | everyOtherFlag},
         KeyCombination{3, 6912}},
        {"only other flags", {EventType::keyDown, 122, everyOtherFlag}, KeyCombination{122, 0}},
        {"highest key code", {EventType::keyDown, 65535, flags::none}, KeyCombination{65535, 0}},
        {"flags changed", {EventType::flagsChanged, 56, flags::shift}, std::nullopt},
        {"left mouse down", {EventType::leftMouseDown, 0, flags::command}, std::nullopt},
        {"left mouse up", {EventType::leftMouseUp, 0, flags::none}, std::nullopt},
        {"right mouse down", {EventType::rightMouseDown, 0, flags::none}, std::nullopt},
        {"mouse moved", {EventType::mouseMoved, 0, flags::none}, std::nullopt},
        {"scroll wheel", {EventType::scrollWheel, 0, flags::none}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCombination::fromEvent(c.event), c.expected) << c.name;
    }
}

TEST(KeyCombination, CommandShiftEventShowsCtrlBeforeShift)
{
    const auto combination =
        KeyCombination::fromEvent({EventType::keyDown, 8, flags::command | flags::shift | flags::capsLock});
    // Stops the test here when there is no combination, because the next line dereferences the
    // optional.
    ASSERT_TRUE(combination.has_value());
    EXPECT_EQ(combination->fullText(), "Ctrl+Shift+C");
}

// The order of the names is fixed and does not follow the bit values: Shift (512) is smaller than
// Option (2048), yet 6912 reads Ctrl, Alt, Shift, Super. Each name keeps its trailing plus sign so
// that the key's text can follow directly.
TEST(KeyCombination, ModifiersAreNamedAsTheDesktopNamesThemAlwaysCtrlAltShiftSuper)
{
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, ""},
        {256, "Ctrl+"},
        {512, "Shift+"},
        {2048, "Alt+"},
        {4096, "Super+"},
        {768, "Ctrl+Shift+"},
        {2304, "Ctrl+Alt+"},
        {6144, "Alt+Super+"},
        {4352, "Ctrl+Super+"},
        {6912, "Ctrl+Alt+Shift+Super+"},
        {1024, ""},
        {1 | 128, ""},
        {1024 | 512, "Shift+"}, // bits that name no
                                // modifier key show
                                // nothing
    };
    for (const auto& [modifiers, symbols] : cases) {
        // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the initialiser would otherwise split the macro's arguments.
        EXPECT_EQ((KeyCombination{8, modifiers}.modifierText()), symbols) << modifiers;
    }
}

// Serves both as the source of the made-up layout and as the expected names. Codes 36 and 76 stay
// apart as Return and Enter, as do 51 and 117 as Backspace and Delete.
const std::vector<std::pair<std::int64_t, std::string>> specialKeys{
    {36, "Return"}, {48, "Tab"},   {49, "Space"},    {51, "Backspace"},  {117, "Delete"},
    {53, "Esc"},    {123, "Left"}, {124, "Right"},   {126, "Up"},        {125, "Down"},
    {115, "Home"},  {119, "End"},  {116, "Page Up"}, {121, "Page Down"}, {76, "Enter"},
};

TEST(KeyCombination, SpecialKeysAreShownByTheirNameOnEveryLayout)
{
    // A layout that gives a character for every special key, and one with no data at all.
    std::vector<sk::KeyboardLayout::Key> keys;
    for (const auto& [code, text] : specialKeys) {
        // If the layout were asked before the fixed names, these keys would show as "X", so this
        // layout proves that the names win.
        keys.push_back({static_cast<sk::KeyCode>(code), "x", "X"});
    }
    const std::vector<sk::KeyboardLayout> layouts{sk::KeyboardLayout::usAnsi(), sk::KeyboardLayout("Every key", keys),
                                                  sk::KeyboardLayout::withoutData()};
    for (const sk::KeyboardLayout& layout : layouts) {
        // Declared inside the loop so that each layout is in force for one pass only.
        const sk::ScopedKeyboardLayout scoped(layout);
        for (const auto& [code, text] : specialKeys) {
            EXPECT_EQ((KeyCombination{code, 0}.displayText()), text) << layout.name() << " " << code;
        }
    }
}

// Each case holds Shift (512), yet the unshifted character is shown: key 18 stays "1". Letters are
// upper-cased whether or not Shift is held.
TEST(KeyCombination, OtherKeysShowTheLayoutsUnshiftedCharacterUpperCased)
{
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {8, "C"}, {0, "A"}, {3, "F"}, {9, "V"}, {18, "1"}, {27, "-"}, {44, "/"}, {50, "`"}, {82, "0"}, {67, "*"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ((KeyCombination{code, 512}.displayText()), text) << code;
    }
}

TEST(KeyCombination, KeysWithoutACharacterAreShownByNumber)
{
    // Codes outside 0 to 65535 must not be cut down to 16 bits before the lookup: 65536 would wrap
    // to 0 and show as "A" instead of its own number.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {122, "Key 122"}, {10, "Key 10"},       {56, "Key 56"},
        {-1, "Key -1"},   {65536, "Key 65536"}, {1000000, "Key 1000000"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ((KeyCombination{code, 256}.displayText()), text) << code;
    }
}

// The number is a fallback of displayText alone; keyCharacter reports that there is no character.
// Space keeps its name because that does not come from the layout.
TEST(KeyCombination, WithoutLayoutDataEveryOrdinaryKeyIsShownByNumber)
{
    const sk::ScopedKeyboardLayout scoped(sk::KeyboardLayout::withoutData());
    EXPECT_EQ((KeyCombination{8, 2304}.displayText()), "Key 8");
    EXPECT_EQ((KeyCombination{8, 2304}.fullText()), "Ctrl+Alt+Key 8");
    EXPECT_EQ((KeyCombination{8, 2304}.keyCharacter()), std::nullopt);
    EXPECT_EQ((KeyCombination{49, 2304}.displayText()), "Space");
}

TEST(KeyCombination, DisplayTextFollowsTheCurrentLayout)
{
    // Each key lists its code, its unshifted character and its shifted one. Upper-casing may
    // lengthen the text, as ß becomes SS, and the shifted "?" is not used. Key 2 shows that an
    // empty unshifted character does not fall back to the shifted "D".
    const sk::ScopedKeyboardLayout scoped(sk::KeyboardLayout("Other", {{8, "ß", "?"}, {9, "é", "É"}, {2, "", "D"}}));
    EXPECT_EQ((KeyCombination{8, 0}.keyCharacter()), std::optional<std::string>("ß"));
    EXPECT_EQ((KeyCombination{8, 0}.displayText()), "SS") << "full upper-case mapping";
    EXPECT_EQ((KeyCombination{9, 512}.displayText()), "É");
    EXPECT_EQ((KeyCombination{2, 512}.displayText()), "Key 2") << "an empty character counts as none";
    EXPECT_EQ((KeyCombination{0, 0}.displayText()), "Key 0") << "key absent from this layout";
}

// The character comes back as the layout gives it, "c" and not "C", since upper-casing belongs to
// displayText. Return (36) has a display name but no character here.
TEST(KeyCombination, KeyCharacterIsTheUnshiftedOneWhateverTheModifiers)
{
    EXPECT_EQ((KeyCombination{8, 0}.keyCharacter()), std::optional<std::string>("c"));
    EXPECT_EQ((KeyCombination{18, 512}.keyCharacter()), std::optional<std::string>("1"));
    EXPECT_EQ((KeyCombination{8, 6912}.keyCharacter()), std::optional<std::string>("c"));
    EXPECT_EQ((KeyCombination{36, 0}.keyCharacter()), std::nullopt);
    EXPECT_EQ((KeyCombination{70000, 0}.keyCharacter()), std::nullopt);
}

TEST(KeyCombination, EqualAndHashedOnBothFields)
{
    // The last entry repeats the first, so four entries leave three. The pair {9, 6144} is looked
    // up below because each half occurs in the set but the two never occur together.
    const std::unordered_set<KeyCombination> set{{8, 2304}, {8, 6144}, {9, 2304}, {8, 2304}};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(KeyCombination{8, 6144}));
    EXPECT_FALSE(set.contains(KeyCombination{9, 6144}));
    // Equal values must hash alike for the set to work. Different values may collide, so no
    // inequality of hashes is expected.
    EXPECT_EQ(std::hash<KeyCombination>{}({8, 2304}), std::hash<KeyCombination>{}({8, 2304}));
    EXPECT_NE((KeyCombination{8, 2304}), (KeyCombination{2304, 8}));
}

TEST(KeyCombination, WrittenAsBothIntegerKeys)
{
    EXPECT_EQ(sk::coding::toJson(KeyCombination{8, 2304}), R"({"keyCode":8,"normalizedModifiers":2304})");
}

// Reading neither masks nor checks ranges: 70000, -3 and modifiers of 65535 come back as written.
// A missing key, a null, a wrong type and a fraction each fail in their own way, and the failure
// names the key concerned.
TEST(KeyCombination, ReadsBothRequiredIntegersUnmasked)
{
    struct Case {
        const char* json;
        std::optional<KeyCombination> expected; // none: the read fails
        // Compared only when expected is empty; the cases that succeed leave the default in place.
        const char* failure = "decoded";
    };
    const std::vector<Case> cases{
        {R"({"keyCode":8,"normalizedModifiers":2304})", KeyCombination{8, 2304}},
        {R"({"normalizedModifiers":65535,"keyCode":70000})", KeyCombination{70000, 65535}},
        {R"({"keyCode":8,"normalizedModifiers":1,"extra":"ignored"})", KeyCombination{8, 1}},
        {R"({"keyCode":-3,"normalizedModifiers":0})", KeyCombination{-3, 0}},
        {R"({"normalizedModifiers":2304})", std::nullopt, "keyNotFound at keyCode"},
        {R"({"keyCode":8})", std::nullopt, "keyNotFound at normalizedModifiers"},
        {R"({"keyCode":null,"normalizedModifiers":2304})", std::nullopt, "valueNotFound at keyCode"},
        {R"({"keyCode":"8","normalizedModifiers":2304})", std::nullopt, "typeMismatch at keyCode"},
        {R"({"keyCode":8,"normalizedModifiers":2304.5})", std::nullopt, "dataCorrupted at normalizedModifiers"},
        {R"({"keyCode":true,"normalizedModifiers":2304})", std::nullopt, "typeMismatch at keyCode"},
        {R"([8,2304])", std::nullopt, "typeMismatch at "},
    };
    for (const Case& c : cases) {
        const sk::coding::Value stored = sk::coding::readJson(c.json);
        if (c.expected) {
            EXPECT_EQ(sk::coding::decode<KeyCombination>(stored), *c.expected) << c.json;
        } else {
            EXPECT_EQ(quenda::testsupport::decodingFailure<KeyCombination>(stored), c.failure) << c.json;
        }
    }
}

} // namespace
