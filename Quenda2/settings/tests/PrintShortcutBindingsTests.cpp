/*
 * Checks the map from print actions to key combinations: its defaults, the validation of a new
 * combination, changes to it and its storage as JSON text. Bindings come from defaults or read,
 * are changed by setCombination, and go through jsonString into the user defaults, where decode
 * turns the text back. Validation is a separate question that returns a message or nothing, and
 * setCombination is used here without it. An action missing from the map is unbound, so an empty
 * map is a valid state, unlike missing or unreadable text, which brings back the defaults.
 */
#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include "KeyCombinationPrinting.h"

#include <Quenda2/model/ExportFormat.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/events/KeyboardLayout.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
inline void PrintTo(const PrintShortcutBindings& b, std::ostream* out)
{
    *out << b.jsonString();
}
} // namespace quenda

namespace {

using namespace quenda;
using Action = PrintShortcutAction;

// The three escaped bytes are an em dash in UTF-8. The message is compared word for word, so a
// change to the wording in validate must be made here as well.
const std::string needsModifierMessage =
    "A global shortcut needs at least Ctrl, Alt or Super \xE2\x80\x94 otherwise it would swallow that key "
    "everywhere on your computer.";

// Starts from an empty map, not from the defaults, so the other actions stay unbound. It writes
// the map directly and so accepts combinations that validate would refuse, such as modifiers of
// 65535.
PrintShortcutBindings only(Action action, KeyCombination combination)
{
    PrintShortcutBindings bindings;
    bindings.combinations[action] = combination;
    return bindings;
}

TEST(PrintShortcutAction, CasesInOrderWithRawValuesAndTitles)
{
    struct Case {
        Action action;
        const char* rawValue;
        const char* title;
    };
    // The raw values are the keys of the stored JSON, so renaming one would leave bindings saved
    // under the old name unrecognised. The order here is the order that allCases must give.
    const std::vector<Case> expected{
        {Action::soloSelection, "soloSelection", "Print selection (solo)"},
        {Action::muteSelection, "muteSelection", "Print selection (mute)"},
        {Action::soloIndividualTracks, "soloIndividualTracks", "Print selection as individual tracks"},
        {Action::fullMix, "fullMix", "Print full mix"},
    };
    const auto cases = allCases<Action>();
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cases[i], expected[i].action) << i;
        EXPECT_EQ(sk::coding::rawValue(expected[i].action), expected[i].rawValue);
        EXPECT_EQ(sk::coding::fromRawValue<Action>(expected[i].rawValue), expected[i].action);
        EXPECT_EQ(title(expected[i].action), expected[i].title);
    }
    // Raw values match exactly: a capital F is enough to find no action.
    EXPECT_EQ(sk::coding::fromRawValue<Action>("FullMix"), std::nullopt);
}

TEST(PrintShortcutBindings, DefaultsBindEveryActionAsShownOnAUsKeyboard)
{
    struct Case {
        Action action;
        KeyCombination combination;
        const char* shownAs;
    };
    // Two actions share key 8 and two modifier sums occur twice, so only the whole pair is unique:
    // 2304 is 2048 + 256 (Alt and Ctrl) and 6144 is 4096 + 2048 (Super and Alt). The shown texts
    // need a layout where keys 8, 9 and 3 give c, v and f.
    const std::vector<Case> expected{
        {Action::soloSelection, {8, 2304}, "Ctrl+Alt+C"},
        {Action::muteSelection, {8, 6144}, "Alt+Super+C"},
        {Action::soloIndividualTracks, {9, 2304}, "Ctrl+Alt+V"},
        {Action::fullMix, {3, 6144}, "Alt+Super+F"},
    };
    const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
    ASSERT_EQ(defaults.combinations.size(), expected.size());
    for (const Case& c : expected) {
        // Ends the test with the action's title instead of letting at() throw for a missing entry.
        ASSERT_TRUE(defaults.combinations.contains(c.action)) << title(c.action);
        const KeyCombination& combination = defaults.combinations.at(c.action);
        EXPECT_EQ(combination, c.combination) << title(c.action);
        EXPECT_EQ(combination.fullText(), c.shownAs);
    }
}

// A combination needs at least one of 256, 2048 or 4096, and no other action may hold the same key
// and modifiers. Shift is not enough, and neither are other bits: 1024 | 128 is not zero but is
// still refused.
TEST(PrintShortcutBindings, ValidateAdmitsOnlyGlobalModifiersAndUnusedCombinations)
{
    struct Case {
        const char* name;
        KeyCombination combination;
        Action action;
        // Empty means the combination is allowed; otherwise this is the full text that validate
        // returns.
        std::optional<std::string> message;
    };
    // The action being edited is left out of the conflict search, so giving it the combination it
    // already has is accepted. A conflict needs both fields to match exactly: adding Shift to 2304
    // gives 2816, which is free although key 8 is in use.
    const std::vector<Case> cases{
        {"Shift only", {8, 512}, Action::fullMix, needsModifierMessage},
        {"no modifier", {8, 0}, Action::fullMix, needsModifierMessage},
        {"bits that are no modifier key", {8, 1024 | 128}, Action::fullMix, needsModifierMessage},
        {"Shift only, even for an action's own key", {8, 512}, Action::soloSelection, needsModifierMessage},
        {"another action's combination",
         {8, 2304},
         Action::fullMix,
         "Ctrl+Alt+C is already used by \xE2\x80\x9CPrint selection (solo)\xE2\x80\x9D."},
        {"the action's own combination", {8, 2304}, Action::soloSelection, std::nullopt},
        {"mute's combination",
         {8, 6144},
         Action::soloSelection,
         "Alt+Super+C is already used by “Print selection (mute)”."},
        {"individual tracks' combination",
         {9, 2304},
         Action::fullMix,
         "Ctrl+Alt+V is already used by “Print selection as individual tracks”."},
        {"full mix's combination",
         {3, 6144},
         Action::muteSelection,
         "Alt+Super+F is already used by “Print full mix”."},
        {"same key, other modifiers", {8, 2304 | 512}, Action::fullMix, std::nullopt},
        {"same modifiers, other key", {11, 2304}, Action::fullMix, std::nullopt},
        {"Command only", {11, 256}, Action::fullMix, std::nullopt},
        {"Option only", {11, 2048}, Action::fullMix, std::nullopt},
        {"Control only", {11, 4096}, Action::fullMix, std::nullopt},
        {"Control with Shift", {11, 4096 | 512}, Action::fullMix, std::nullopt},
    };
    const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
    for (const Case& c : cases) {
        EXPECT_EQ(defaults.validate(c.combination, c.action), c.message) << c.name;
    }
}

TEST(PrintShortcutBindings, ConflictMessageNamesTheKeyAsTheLayoutShowsIt)
{
    // The message describes the combination through the current layout, so without layout data the
    // key appears by its number while the modifiers and the action's title stay the same.
    const sk::ScopedKeyboardLayout scoped(sk::KeyboardLayout::withoutData());
    EXPECT_EQ(PrintShortcutBindings::defaults().validate({8, 2304}, Action::fullMix),
              std::optional<std::string>("Ctrl+Alt+Key 8 is already used by “Print selection (solo)”."));
}

TEST(PrintShortcutBindings, AnUnboundActionConflictsWithNothing)
{
    PrintShortcutBindings bindings = PrintShortcutBindings::defaults();
    // Removing the binding frees its combination: {8, 2304} is refused for the full mix as long as
    // the solo action holds it.
    bindings.setCombination(Action::soloSelection, std::nullopt);
    EXPECT_EQ(bindings.validate({8, 2304}, Action::fullMix), std::nullopt);
}

TEST(PrintShortcutBindings, SetCombinationReplacesAndRemoves)
{
    PrintShortcutBindings bindings = PrintShortcutBindings::defaults();

    // Replaces the entry that is already there, so the size stays at 4.
    bindings.setCombination(Action::fullMix, KeyCombination{3, 256});
    EXPECT_EQ(bindings.combinations.at(Action::fullMix), (KeyCombination{3, 256}));
    EXPECT_EQ(bindings.combinations.size(), 4u);

    // Passing no combination erases the entry and does not keep an empty one, so the size falls to
    // 3 and contains becomes false.
    bindings.setCombination(Action::muteSelection, std::nullopt);
    EXPECT_FALSE(bindings.combinations.contains(Action::muteSelection));
    EXPECT_EQ(bindings.combinations.size(), 3u);

    // A full copy, so that the comparison would also notice a change to one of the other actions.
    const PrintShortcutBindings before = bindings;
    bindings.setCombination(Action::muteSelection, std::nullopt);
    EXPECT_EQ(bindings, before) << "removing an absent binding changes nothing";

    // An action that was removed can be bound again, so the same call has to insert as well as
    // replace.
    bindings.setCombination(Action::muteSelection, KeyCombination{46, 4096});
    EXPECT_EQ(bindings.combinations.at(Action::muteSelection), (KeyCombination{46, 4096}));
}

// Unlike the map, which drops unbound actions, the list keeps a place for each of them. With the
// mute action removed the map holds three entries while the list still has four.
TEST(PrintShortcutBindings, OrderedEntriesListEveryActionInDeclarationOrder)
{
    PrintShortcutBindings bindings = PrintShortcutBindings::defaults();
    bindings.setCombination(Action::muteSelection, std::nullopt);
    const std::vector<PrintShortcutBindings::Entry> expected{
        {Action::soloSelection, KeyCombination{8, 2304}},
        {Action::muteSelection, std::nullopt},
        {Action::soloIndividualTracks, KeyCombination{9, 2304}},
        {Action::fullMix, KeyCombination{3, 6144}},
    };
    EXPECT_EQ(bindings.orderedEntries(), expected);

    const std::vector<PrintShortcutBindings::Entry> noneBound{
        {Action::soloSelection, std::nullopt},
        {Action::muteSelection, std::nullopt},
        {Action::soloIndividualTracks, std::nullopt},
        {Action::fullMix, std::nullopt},
    };
    EXPECT_EQ(PrintShortcutBindings{}.orderedEntries(), noneBound);
}

// Decoding is all or nothing: one bad value discards the good ones beside it and gives the full
// defaults, not a partial map. An empty object is valid and means that no action has a shortcut.
TEST(PrintShortcutBindings, DecodeReadsTheStoredTextOrFallsBackToTheDefaults)
{
    const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
    struct Case {
        const char* name;
        std::string text;
        PrintShortcutBindings expected;
    };
    // An unknown key is skipped only if its value is itself a proper combination: "printAll" with
    // two integers is ignored, but with 5 it spoils the whole text. "FullMix" counts as unknown
    // because of its capital, which leaves an empty map and not the defaults. Modifiers are not
    // masked, so 65535 is kept.
    const std::vector<Case> cases{
        {"empty text", "", defaults},
        {"not JSON", "print shortcuts", defaults},
        {"truncated", R"({"fullMix":{"keyCode":3,)", defaults},
        {"invalid UTF-8", "{\"fullMix\xFF\":{}}", defaults},
        {"top-level array", "[]", defaults},
        {"top-level number", "5", defaults},
        {"top-level string", R"("fullMix")", defaults},
        {"top-level null", "null", defaults},
        {"empty object: no shortcuts", "{}", PrintShortcutBindings{}},
        {"white space around the object", " \n{ }\t", PrintShortcutBindings{}},
        {"one action and one unknown key",
         R"({"fullMix":{"keyCode":3,"normalizedModifiers":256},"printAll":{"keyCode":1,"normalizedModifiers":2}})",
         only(Action::fullMix, {3, 256})},
        {"raw values are case-sensitive", R"({"FullMix":{"keyCode":3,"normalizedModifiers":256}})",
         PrintShortcutBindings{}},
        {"modifiers read back unmasked", R"({"soloSelection":{"keyCode":8,"normalizedModifiers":65535}})",
         only(Action::soloSelection, {8, 65535})},
        {"a value lacks normalizedModifiers",
         R"({"soloSelection":{"keyCode":8,"normalizedModifiers":2304},"fullMix":{"keyCode":3}})", defaults},
        {"a value lacks keyCode", R"({"fullMix":{"normalizedModifiers":256}})", defaults},
        {"an unknown key holds no combination", R"({"fullMix":{"keyCode":3,"normalizedModifiers":256},"printAll":5})",
         defaults},
        {"a value is null", R"({"fullMix":null})", defaults},
        {"a key code is text", R"({"fullMix":{"keyCode":"3","normalizedModifiers":256}})", defaults},
        {"a key code has a fraction", R"({"fullMix":{"keyCode":3.5,"normalizedModifiers":256}})", defaults},
        {"a value is an array", R"({"fullMix":[3,256]})", defaults},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintShortcutBindings::decode(c.text), c.expected) << c.name;
    }
}

TEST(PrintShortcutBindings, JsonStringIsOneCompactObjectKeyedByRawValue)
{
    // Exact text can be compared here because there is a single member, whose own two fields have
    // a fixed order.
    EXPECT_EQ(only(Action::fullMix, {3, 6144}).jsonString(), R"({"fullMix":{"keyCode":3,"normalizedModifiers":6144}})");
    EXPECT_EQ(PrintShortcutBindings{}.jsonString(), "{}");

    const sk::coding::Value written = sk::coding::readJson(PrintShortcutBindings::defaults().jsonString());
    const sk::coding::Value expected =
        sk::coding::readJson(R"({"soloSelection":{"keyCode":8,"normalizedModifiers":2304},)"
                             R"("muteSelection":{"keyCode":8,"normalizedModifiers":6144},)"
                             R"("soloIndividualTracks":{"keyCode":9,"normalizedModifiers":2304},)"
                             R"("fullMix":{"keyCode":3,"normalizedModifiers":6144}})");
    // Member order is not part of the form: compare as sets of members.
    const auto* writtenObject = written.as<sk::coding::Object>();
    const auto* expectedObject = expected.as<sk::coding::Object>();
    // The pointer is null when the text is not a JSON object, and the lines below dereference it.
    ASSERT_NE(writtenObject, nullptr);
    // With equal sizes, finding each expected member in the loop also proves that no extra one was
    // written.
    ASSERT_EQ(writtenObject->size(), expectedObject->size());
    for (const auto& [key, value] : *expectedObject) {
        const sk::coding::Value* member = writtenObject->find(key);
        ASSERT_NE(member, nullptr) << key;
        EXPECT_EQ(*member, value) << key;
    }
}

TEST(PrintShortcutBindings, JsonStringReadsBackAsTheSameBindings)
{
    // A removed action must stay removed after the round trip and not return with its default
    // combination.
    PrintShortcutBindings partial = PrintShortcutBindings::defaults();
    partial.setCombination(Action::soloSelection, std::nullopt);
    partial.setCombination(Action::fullMix, KeyCombination{49, 6912});
    const std::vector<PrintShortcutBindings> cases{
        PrintShortcutBindings::defaults(),
        PrintShortcutBindings{},
        partial,
        only(Action::muteSelection, {70000, 1}),
    };
    for (const PrintShortcutBindings& bindings : cases) {
        EXPECT_EQ(PrintShortcutBindings::decode(bindings.jsonString()), bindings) << bindings.jsonString();
    }
}

TEST(PrintShortcutBindings, StoredAsJsonTextUnderItsSettingsKey)
{
    const auto defaults = sk::UserDefaults::inMemory();
    EXPECT_EQ(PrintShortcutBindings::read(*defaults), PrintShortcutBindings::defaults()) << "nothing stored";

    // The bindings are a separate value: changing them leaves the store as it was until write is
    // called.
    PrintShortcutBindings bindings = PrintShortcutBindings::read(*defaults);
    bindings.setCombination(Action::fullMix, std::nullopt);
    bindings.write(*defaults);
    EXPECT_EQ(defaults->string("Quenda2.settings.printShortcuts"), bindings.jsonString());
    EXPECT_EQ(PrintShortcutBindings::read(*defaults), bindings);

    // A stored empty object is a choice of no shortcuts and must not be taken for a missing value,
    // which would bring the defaults back.
    defaults->setString("Quenda2.settings.printShortcuts", "{}");
    EXPECT_EQ(PrintShortcutBindings::read(*defaults), PrintShortcutBindings{});

    // The settings key starts with this prefix, so its text is removed and the next read finds
    // nothing stored.
    defaults->removeWithPrefix("Quenda2.settings.");
    EXPECT_EQ(PrintShortcutBindings::read(*defaults), PrintShortcutBindings::defaults()) << "after a reset";
}

} // namespace
