// The editor's keyboard actions and their keys: the action vocabulary, normalised key
// combinations, key events (the platform's own and Qt's), display strings, the defaults, the
// user's overrides, the keyboard handler's reverse index and the settings window's list.

#include <vEditorEngine/document/KeyBindings.h>

#include <SystemKit/events/KeyboardLayout.h>

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ve {

// Readable failures.
void PrintTo(const KeyShortcut& shortcut, std::ostream* out)
{
    *out << shortcut.displayString() << " (U+" << std::hex << static_cast<std::uint32_t>(shortcut.character) << std::dec
         << ", modifiers " << shortcut.modifiers << ")";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in namespace ve beside
// the enum; moved into the unnamed namespace below it would not be found. Failures then name the
// action, such as "zoomIn", where they would otherwise show a bare number or bytes.
void PrintTo(TimelineShortcut action, std::ostream* out)
{
    *out << TimelineShortcuts::rawValue(action);
}

} // namespace ve

namespace {

using ve::KeyDownEvent;
using ve::KeyShortcut;
using ve::TimelineKeyBindings;
using ve::TimelineShortcut;
using ve::TimelineShortcutCategory;
namespace mods = ve::eventModifiers;
namespace keys = ve::keyEquivalents;
namespace flags = sk::eventFlags;

// The strings keep the order of documented(), which lists bound actions only. An unbound action
// therefore shortens the list and moves the later entries up, so positions match defaultDisplays
// only while all actions are bound.
std::vector<std::string> displayStrings(const TimelineKeyBindings& bindings)
{
    std::vector<std::string> strings;
    for (const auto& row : bindings.documented()) {
        strings.push_back(row.displayString);
    }
    return strings;
}

// Shows which actions are still listed and in what order, for the tests that take bindings away.
std::vector<TimelineShortcut> documentedActions(const TimelineKeyBindings& bindings)
{
    std::vector<TimelineShortcut> actions;
    for (const auto& row : bindings.documented()) {
        actions.push_back(row.action);
    }
    return actions;
}

// An exact lookup in the reverse index: key and modifiers must both match. It does not fall back
// from Delete to Backspace as TimelineKeyBindings::actionForKey does, so an empty answer here
// means that the index itself has no such entry.
std::optional<TimelineShortcut> actionFor(const TimelineKeyBindings& bindings, const KeyShortcut& shortcut)
{
    // Held in a local so that the iterator below has something to point into; the action is copied
    // out before the index goes.
    const auto index = bindings.actionsByShortcut();
    const auto found = index.find(shortcut);
    if (found == index.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The one shared set of default bindings, by reference. Tests derive variants with merging and
// unbinding, which return new objects, so one test's changes cannot reach the next.
const TimelineKeyBindings& defaults()
{
    return TimelineKeyBindings::defaultBindings();
}

// --- The actions ---------------------------------------------------------------------------

struct ActionRow {
    // The enum case expected at this row's position.
    TimelineShortcut action;
    // Compared in both directions: the action must give this string, and this string must give the
    // action back.
    std::string rawValue;
    std::string title;
    TimelineShortcutCategory category;
};

// Row order is part of the expectation, because allCases and documented() are both compared with
// it by position. A new action needs its row at the same place here and in defaultDisplays, and
// the counts of 24 raised. Later tests also rely on fixed positions: stop is 1, addMarker 10 and
// toggleLoop 15.
const std::vector<ActionRow> actionTable{
    {TimelineShortcut::playPause, "playPause", "Play / Pause", TimelineShortcutCategory::transport},
    {TimelineShortcut::stop, "stop", "Stop", TimelineShortcutCategory::transport},
    {TimelineShortcut::goToStart, "goToStart", "Go to start", TimelineShortcutCategory::transport},
    {TimelineShortcut::goToEnd, "goToEnd", "Go to end", TimelineShortcutCategory::transport},
    {TimelineShortcut::nudgeBackward, "nudgeBackward", "Nudge backward", TimelineShortcutCategory::transport},
    {TimelineShortcut::nudgeForward, "nudgeForward", "Nudge forward", TimelineShortcutCategory::transport},
    {TimelineShortcut::deleteClip, "deleteClip", "Delete selection", TimelineShortcutCategory::clipEditing},
    {TimelineShortcut::splitAtPlayhead, "splitAtPlayhead", "Split at playhead", TimelineShortcutCategory::clipEditing},
    {TimelineShortcut::trimLeadingSilence, "trimLeadingSilence", "Trim leading silence",
     TimelineShortcutCategory::clipEditing},
    {TimelineShortcut::trimTrailingSilence, "trimTrailingSilence", "Trim trailing silence",
     TimelineShortcutCategory::clipEditing},
    {TimelineShortcut::addMarker, "addMarker", "Add marker", TimelineShortcutCategory::markers},
    {TimelineShortcut::nextMarker, "nextMarker", "Next marker", TimelineShortcutCategory::markers},
    {TimelineShortcut::previousMarker, "previousMarker", "Previous marker", TimelineShortcutCategory::markers},
    {TimelineShortcut::deleteNearestMarker, "deleteNearestMarker", "Delete nearest marker",
     TimelineShortcutCategory::markers},
    {TimelineShortcut::toggleFollow, "toggleFollow", "Toggle follow playhead",
     TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::toggleLoop, "toggleLoop", "Toggle loop", TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::zoomIn, "zoomIn", "Zoom in", TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::zoomOut, "zoomOut", "Zoom out", TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::zoomToSelection, "zoomToSelection", "Zoom to selection",
     TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::verticalZoomIn, "verticalZoomIn", "Vertical zoom in",
     TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::verticalZoomOut, "verticalZoomOut", "Vertical zoom out",
     TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::clearSelection, "clearSelection", "Clear selection", TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::soloSelection, "soloSelection", "Solo selected tracks",
     TimelineShortcutCategory::viewAndSelection},
    {TimelineShortcut::toggleSnap, "toggleSnap", "Toggle snap to grid", TimelineShortcutCategory::viewAndSelection},
};

TEST(TimelineShortcut, ListsTheTwentyFourActionsInOrderWithTheirNamesTitlesAndCategories)
{
    // Asserted rather than expected, since the loop below walks both lists with one index.
    ASSERT_EQ(ve::TimelineShortcuts::allCases.size(), 24U);
    for (std::size_t i = 0; i < actionTable.size(); ++i) {
        const ActionRow& row = actionTable.at(i);
        // The comparisons below look alike for every row, so the trace tells which action a
        // failure belongs to.
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(ve::TimelineShortcuts::allCases.at(i), row.action);
        EXPECT_EQ(ve::TimelineShortcuts::rawValue(row.action), row.rawValue);
        // fromRawValue returns an optional; comparing it with a plain action also fails when it is
        // empty.
        EXPECT_EQ(ve::TimelineShortcuts::fromRawValue(row.rawValue), row.action);
        EXPECT_EQ(ve::TimelineShortcuts::title(row.action), row.title);
        EXPECT_EQ(ve::TimelineShortcuts::category(row.action), row.category);
    }
}

TEST(TimelineShortcut, AStringThatIsNoCaseNameGivesNoAction)
{
    // Matching is exact. The list tries the empty string, wrong capitals ("togglesnap" for
    // "toggleSnap"), a space before or after a real name, and "zoom", which is only the beginning
    // of "zoomIn".
    for (const char* raw : {"", "PlayPause", "playpause", " stop", "stop ", "togglesnap", "zoom"}) {
        EXPECT_EQ(ve::TimelineShortcuts::fromRawValue(raw), std::nullopt) << raw;
    }
}

TEST(TimelineShortcut, FourCategoriesInOrderHoldSixFourFourAndTenActions)
{
    struct Row {
        TimelineShortcutCategory category;
        std::string rawValue;
        std::string title;
        // Signed, like the result of std::count_if it is compared with.
        int count;
    };
    // The counts add up to all the actions: 6 + 4 + 4 + 10 = 24. An action moved to another
    // category changes two rows here and its row in actionTable.
    const std::vector<Row> table{
        {TimelineShortcutCategory::transport, "transport", "Transport", 6},
        {TimelineShortcutCategory::clipEditing, "clipEditing", "Clip editing", 4},
        {TimelineShortcutCategory::markers, "markers", "Markers", 4},
        {TimelineShortcutCategory::viewAndSelection, "viewAndSelection", "View & selection", 10},
    };
    ASSERT_EQ(ve::TimelineShortcuts::allCategories.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Row& row = table.at(i);
        EXPECT_EQ(ve::TimelineShortcuts::allCategories.at(i), row.category);
        EXPECT_EQ(ve::TimelineShortcuts::rawValue(row.category), row.rawValue);
        EXPECT_EQ(ve::TimelineShortcuts::title(row.category), row.title);
        // Counted from category() over allCases, so the check follows the real assignment of each
        // action and not the copy of it in actionTable.
        const auto count = std::count_if(
            ve::TimelineShortcuts::allCases.begin(), ve::TimelineShortcuts::allCases.end(),
            [&](TimelineShortcut action) { return ve::TimelineShortcuts::category(action) == row.category; });
        EXPECT_EQ(count, row.count) << row.rawValue;
    }
}

// --- Key combinations -----------------------------------------------------------------------

TEST(KeyShortcut, StoresTheKeyInLowerCaseAndKeepsOnlyCommandOptionControlAndShift)
{
    // The first two fields go into the constructor; the other three are what must come out of it.
    struct Row {
        char32_t key;
        ve::EventModifiers modifiers;
        char32_t character;
        ve::EventModifiers kept;
        std::string display;
    };
    // Only shift 2, control 4, option 8 and command 16 survive, so 0xFFFFFFFF is cut down to 2 + 4
    // + 8 + 16 = 30, and 18 is kept whole as command plus shift. Caps lock, numeric pad and
    // function vanish, leaving 0. Lower-casing reaches beyond ASCII, as with É, while a
    // function-key character such as upArrow passes through unchanged.
    const std::vector<Row> table{
        {U'E', mods::command | mods::capsLock, U'e', mods::command, "Ctrl+E"},
        {U'Z', 18, U'z', mods::command | mods::shift, "Ctrl+Shift+Z"},
        {U'a', mods::capsLock, U'a', 0, "A"},
        {U'a', mods::numericPad, U'a', 0, "A"},
        {U'a', mods::function, U'a', 0, "A"},
        {U'a', 0xFFFFFFFF, U'a', 30, "Ctrl+Alt+Shift+Super+A"},
        {U'.', mods::command, U'.', mods::command, "Ctrl+."},
        {U'\u00C9', 0, U'\u00E9', 0, "\u00C9"}, // É
        {keys::upArrow, mods::option, keys::upArrow, mods::option, "Alt+Up"},
    };
    for (const Row& row : table) {
        const KeyShortcut shortcut(row.key, row.modifiers);
        EXPECT_EQ(shortcut.character, row.character) << row.display;
        EXPECT_EQ(shortcut.modifiers, row.kept) << row.display;
        // The display upper-cases the stored character again, so a key given as 'a' or as 'A'
        // reads "A" either way.
        EXPECT_EQ(shortcut.displayString(), row.display);
    }
}

TEST(KeyShortcut, KeepsThePlatformsCharactersAndModifierBitsSoStoredKeysReadBackUnchanged)
{
    // The bits are spelled out as numbers because stored shortcuts hold the numbers. If a constant
    // moved to another bit, code that uses the names would still agree with itself, but a stored
    // 16 would no longer mean command.
    EXPECT_EQ(mods::capsLock, 1U);
    EXPECT_EQ(mods::shift, 2U);
    EXPECT_EQ(mods::control, 4U);
    EXPECT_EQ(mods::option, 8U);
    EXPECT_EQ(mods::command, 16U);
    EXPECT_EQ(mods::numericPad, 32U);
    EXPECT_EQ(mods::function, 64U);

    // One stored pair and the action whose default it must equal.
    struct Row {
        TimelineShortcut action;
        char32_t character;
        ve::EventModifiers modifiers;
    };
    // Characters and modifiers are literals here, not the named constants, so a changed constant
    // shows up as a mismatch. Reading the sums: 24 is command 16 + option 8, 26 adds shift 2, and
    // 18 is command + shift.
    const std::vector<Row> table{
        {TimelineShortcut::playPause, 0x20, 0},
        {TimelineShortcut::stop, U'.', 16},
        {TimelineShortcut::goToStart, 0x0D, 0},
        {TimelineShortcut::goToEnd, 0x0D, 16},
        {TimelineShortcut::nudgeBackward, 0xF702, 0},
        {TimelineShortcut::nudgeForward, 0xF703, 0},
        {TimelineShortcut::deleteClip, 0x08, 0},
        {TimelineShortcut::trimLeadingSilence, U'l', 24},
        {TimelineShortcut::trimTrailingSilence, U'l', 26},
        {TimelineShortcut::deleteNearestMarker, 0x08, 8},
        {TimelineShortcut::zoomOut, U'-', 16},
        {TimelineShortcut::clearSelection, 0x1B, 0},
        {TimelineShortcut::toggleSnap, U'g', 18},
    };
    for (const Row& row : table) {
        // at() throws when the action has no default binding, which fails the test instead of
        // comparing with an invented value.
        const KeyShortcut& bound = defaults().map.at(row.action);
        EXPECT_EQ(bound.character, row.character) << ve::TimelineShortcuts::rawValue(row.action);
        EXPECT_EQ(bound.modifiers, row.modifiers) << ve::TimelineShortcuts::rawValue(row.action);
        // What a stored pair builds is the binding itself.
        EXPECT_EQ(KeyShortcut(row.character, row.modifiers), bound);
    }
}

TEST(KeyShortcut, ShowsModifiersAsCtrlAltShiftSuperThenTheKeyName)
{
    // Command is shown as Ctrl and control as Super, so a name in the modifiers column does not
    // match the word in the display column.
    struct Row {
        char32_t key;
        ve::EventModifiers modifiers;
        std::string display;
    };
    // The first row combines the modifiers in a different order from the one displayed: the order
    // of the text is fixed and cannot depend on how the bits were joined. The last row shows that
    // upper-casing may give more than one letter, so the display has to be built from a string and
    // not from a single character.
    const std::vector<Row> table{
        {U'k', mods::command | mods::shift | mods::option | mods::control, "Ctrl+Alt+Shift+Super+K"},
        {keys::space, mods::control | mods::command, "Ctrl+Super+Space"},
        {keys::returnKey, 0, "Return"},
        {keys::deleteKey, 0, "Backspace"},
        {keys::forwardDelete, 0, "Delete"},
        {keys::escape, 0, "Esc"},
        {keys::tab, mods::shift, "Shift+Tab"},
        {keys::leftArrow, 0, "Left"},
        {keys::rightArrow, 0, "Right"},
        {keys::upArrow, 0, "Up"},
        {keys::downArrow, 0, "Down"},
        {keys::home, 0, "Home"},
        {keys::end, 0, "End"},
        {U'\u00DF', mods::option, "Alt+SS"}, // ß upper-cases to SS
    };
    for (const Row& row : table) {
        EXPECT_EQ(KeyShortcut(row.key, row.modifiers).displayString(), row.display);
    }
    // Only special keys have a name. An ordinary letter gives none, and its display comes from the
    // upper-cased character instead.
    EXPECT_EQ(KeyShortcut::keyName(U'a'), std::nullopt);
    EXPECT_EQ(KeyShortcut::keyName(keys::space), "Space");
}

TEST(KeyShortcut, EqualShortcutsHashAlikeAndDifferingOnesAreUnequal)
{
    // Differs from the next shortcut in letter case and caps lock, both of which the constructor
    // removes. Equality and hash then see the same two values, as a hashed container needs: equal
    // keys with different hashes would not be found.
    const KeyShortcut a(U'L', mods::command | mods::capsLock);
    const KeyShortcut b(U'l', mods::command);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<KeyShortcut>{}(a), std::hash<KeyShortcut>{}(b));
    // One difference at a time: here an extra modifier, on the next line another key.
    EXPECT_NE(a, KeyShortcut(U'l', mods::command | mods::shift));
    EXPECT_NE(a, KeyShortcut(U'k', mods::command));

    const auto rows = defaults().documented();
    // The two rows come from separate calls of documented(), so the hashes can only agree if they
    // are computed from the contents.
    EXPECT_EQ(std::hash<TimelineKeyBindings::DocumentedShortcut>{}(rows.at(3)),
              std::hash<TimelineKeyBindings::DocumentedShortcut>{}(defaults().documented().at(3)));
    EXPECT_NE(rows.at(3), rows.at(4));
}

// --- Key events ------------------------------------------------------------------------------

TEST(KeyShortcutFromEvent, SpecialKeysByCodeOtherKeysByCharacterWithTheFourModifiers)
{
    struct Row {
        std::string name;
        // Made of the key code, the modifier flags and the characters, in that order.
        KeyDownEvent event;
        // Empty when the event names no key that a shortcut could hold.
        std::optional<KeyShortcut> shortcut;
    };
    // The key code is looked up first, and the characters count only if it is no special key. Left
    // arrow therefore works with empty characters and Backspace wins over its U+007F, while the A
    // key without characters gives nothing. From "ab" only the 'a' is taken. Flags other than
    // shift, control, option and command, among them the bit for the left command key, have no
    // effect.
    const std::vector<Row> table{
        {"space by its code", {sk::keyCode::space, flags::none, U" "}, KeyShortcut(keys::space, 0)},
        {"left arrow with option", {123, flags::option, U""}, KeyShortcut(keys::leftArrow, mods::option)},
        {"shift-command-L delivers L",
         {sk::keyCode::l, flags::shift | flags::command, U"L"},
         KeyShortcut(U'l', mods::shift | mods::command)},
        {"no characters", {sk::keyCode::a, flags::command, U""}, std::nullopt},
        {"caps lock is dropped", {sk::keyCode::m, flags::capsLock, U"M"}, KeyShortcut(U'm', 0)},
        {"numeric pad and function are dropped",
         {sk::keyCode::keypad5, flags::numericPad | flags::function, U"5"},
         KeyShortcut(U'5', 0)},
        {"device bits are dropped",
         {sk::keyCode::e, flags::command | flags::deviceLeftCommand, U"e"},
         KeyShortcut(U'e', mods::command)},
        {"control and option",
         {sk::keyCode::z, flags::control | flags::option, U"z"},
         KeyShortcut(U'z', mods::control | mods::option)},
        {"the code wins over the characters",
         {sk::keyCode::deleteKey, flags::none, U"\u007F"},
         KeyShortcut(keys::deleteKey, 0)},
        {"only the first character", {sk::keyCode::a, flags::none, U"ab"}, KeyShortcut(U'a', 0)},
    };
    // The special keys by raw code, written as numbers so that the expected values do not depend
    // on the named key codes.
    const std::vector<std::pair<sk::KeyCode, char32_t>> specials{
        {36, keys::returnKey},  {48, keys::tab},         {49, keys::space},          {51, keys::deleteKey},
        {53, keys::escape},     {115, keys::home},       {117, keys::forwardDelete}, {119, keys::end},
        {123, keys::leftArrow}, {124, keys::rightArrow}, {125, keys::downArrow},     {126, keys::upArrow},
    };
    for (const Row& row : table) {
        EXPECT_EQ(KeyShortcut::fromEvent(row.event), row.shortcut) << row.name;
    }
    for (const auto& [code, key] : specials) {
        EXPECT_EQ(KeyShortcut::specialKey(code), key) << code;
        // The characters are left empty so that the shortcut can only have come from the code.
        EXPECT_EQ(KeyShortcut::fromEvent({code, flags::command, U""}), KeyShortcut(key, mods::command)) << code;
    }
    // Page Up and F1 have key codes but no entry among the special keys, so specialKey leaves them
    // to the character lookup.
    EXPECT_EQ(KeyShortcut::specialKey(sk::keyCode::pageUp), std::nullopt);
    EXPECT_EQ(KeyShortcut::specialKey(sk::keyCode::f1), std::nullopt);
}

TEST(KeyShortcutFromEvent, KeysReachTheirDefaultActions)
{
    struct Row {
        KeyDownEvent event;
        // Empty means that the key makes a valid shortcut which no default uses, not that the
        // event gave no shortcut.
        std::optional<TimelineShortcut> action;
    };
    // Modifiers must match as a set: command+L toggles the loop and option+shift+command+L trims
    // trailing silence, but shift+command+L reaches nothing. Caps lock is gone before the lookup,
    // so command+L works with it on.
    const std::vector<Row> table{
        {{49, flags::none, U" "}, TimelineShortcut::playPause},
        {{123, flags::option, U""}, TimelineShortcut::previousMarker},
        {{124, flags::option, U""}, TimelineShortcut::nextMarker},
        {{sk::keyCode::l, flags::option | flags::shift | flags::command, U"L"}, TimelineShortcut::trimTrailingSilence},
        {{sk::keyCode::l, flags::command | flags::capsLock, U"L"}, TimelineShortcut::toggleLoop},
        {{sk::keyCode::period, flags::command, U"."}, TimelineShortcut::stop},
        {{sk::keyCode::l, flags::shift | flags::command, U"L"}, std::nullopt},
        {{sk::keyCode::q, flags::none, U"q"}, std::nullopt},
    };
    for (const Row& row : table) {
        const auto shortcut = KeyShortcut::fromEvent(row.event);
        // Checked first because the next line dereferences the shortcut.
        ASSERT_TRUE(shortcut.has_value());
        EXPECT_EQ(actionFor(defaults(), *shortcut), row.action) << shortcut->displayString();
    }
}

// The event is built directly in the caller's place by this single return expression, which needs
// no copy or move constructor. The default text is empty, as for keys that type nothing.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

TEST(KeyDownEventFromQt, TranslatesModifiersAndGivesSpecialKeysTheirCodesAndOtherKeysTheirCharacter)
{
    // Fixes the layout for the whole test, as the codes expected for letters and punctuation are
    // those of a US keyboard. It has to be a named local: a temporary would end with its own
    // statement, before the table is run.
    const sk::ScopedKeyboardLayout layout(sk::KeyboardLayout::usAnsi());
    // Each row follows one key through both steps: the Qt event goes in, the middle three fields
    // are the translated event, and the last is the shortcut made from it.
    struct Row {
        std::string name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        sk::KeyCode keyCode;
        sk::EventFlags flags;
        std::u32string characters;
        std::optional<KeyShortcut> shortcut;
    };
    // Qt's Control becomes command, Meta becomes control and Alt becomes option. The characters
    // come from the key and not from Qt's text: Ctrl+Shift+L carries the control character 0x0C
    // but must give "L", and Delete carries 0x7F but must give U+F728. Keypad Enter equals Return,
    // with no numeric pad flag, and Backtab is Tab with shift. É has no key in the layout, so its
    // code is 0 and its character alone makes the shortcut.
    const std::vector<Row> table{
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", 36, flags::none, U"\r", KeyShortcut(keys::returnKey, 0)},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 36, flags::none, U"\r",
         KeyShortcut(keys::returnKey, 0)},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", 48, flags::none, U"\t", KeyShortcut(keys::tab, 0)},
        {"Shift-Tab",
         Qt::Key_Backtab,
         Qt::ShiftModifier,
         {},
         48,
         flags::shift,
         U"\t",
         KeyShortcut(keys::tab, mods::shift)},
        {"Space", Qt::Key_Space, Qt::NoModifier, " ", 49, flags::none, U" ", KeyShortcut(keys::space, 0)},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 51, flags::none, U"\b", KeyShortcut(keys::deleteKey, 0)},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", 53, flags::none, U"\x1b", KeyShortcut(keys::escape, 0)},
        {"Home", Qt::Key_Home, Qt::NoModifier, {}, 115, flags::none, U"\uF729", KeyShortcut(keys::home, 0)},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", 117, flags::none, U"\uF728",
         KeyShortcut(keys::forwardDelete, 0)},
        {"End", Qt::Key_End, Qt::NoModifier, {}, 119, flags::none, U"\uF72B", KeyShortcut(keys::end, 0)},
        {"Alt-Left",
         Qt::Key_Left,
         Qt::AltModifier,
         {},
         123,
         flags::option,
         U"\uF702",
         KeyShortcut(keys::leftArrow, mods::option)},
        {"Right", Qt::Key_Right, Qt::NoModifier, {}, 124, flags::none, U"\uF703", KeyShortcut(keys::rightArrow, 0)},
        {"Down", Qt::Key_Down, Qt::NoModifier, {}, 125, flags::none, U"\uF701", KeyShortcut(keys::downArrow, 0)},
        {"Up", Qt::Key_Up, Qt::NoModifier, {}, 126, flags::none, U"\uF700", KeyShortcut(keys::upArrow, 0)},
        {"Ctrl-Shift-L", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "\x0c", sk::keyCode::l,
         flags::command | flags::shift, U"L", KeyShortcut(U'l', mods::command | mods::shift)},
        {"Meta-Alt-Ctrl-Shift-K",
         Qt::Key_K,
         Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier,
         {},
         sk::keyCode::k,
         flags::control | flags::option | flags::command | flags::shift,
         U"K",
         KeyShortcut(U'k', mods::control | mods::option | mods::command | mods::shift)},
        {"Ctrl-.", Qt::Key_Period, Qt::ControlModifier, ".", sk::keyCode::period, flags::command, U".",
         KeyShortcut(U'.', mods::command)},
        {"Ctrl-=", Qt::Key_Equal, Qt::ControlModifier, "=", sk::keyCode::equal, flags::command, U"=",
         KeyShortcut(U'=', mods::command)},
        {"a letter outside the layout", 0x00C9, Qt::NoModifier, "\u00C9", 0, flags::none, U"\u00C9",
         KeyShortcut(U'\u00E9', 0)},
        {"Caps Lock alone", Qt::Key_CapsLock, Qt::NoModifier, {}, 0, flags::none, U"", std::nullopt},
        {"F1", Qt::Key_F1, Qt::NoModifier, {}, 0, flags::none, U"", std::nullopt},
    };
    for (const Row& row : table) {
        const QKeyEvent event = press(row.key, row.modifiers, row.text);
        const std::optional<KeyDownEvent> down = ve::keyDownEvent(event);
        // Holds for Caps Lock and F1 too. They do give a key-down, with code 0 and no characters,
        // and are only turned away by fromEvent below.
        ASSERT_TRUE(down.has_value()) << row.name;
        EXPECT_EQ(down->keyCode, row.keyCode) << row.name;
        EXPECT_EQ(down->modifierFlags, row.flags) << row.name;
        EXPECT_EQ(down->charactersIgnoringModifiers, row.characters) << row.name;
        EXPECT_EQ(KeyShortcut::fromEvent(*down), row.shortcut) << row.name;
    }
}

TEST(KeyDownEventFromQt, OnlyKeyPressesAreKeyDowns)
{
    // A release must not count, or one stroke would trigger its action twice. The same goes for
    // ShortcutOverride, which Qt sends ahead of the key press to ask whether the focused widget
    // wants the key for itself.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    const QKeyEvent shortcutOverride(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier, "s");
    EXPECT_EQ(ve::keyDownEvent(release), std::nullopt);
    EXPECT_EQ(ve::keyDownEvent(shortcutOverride), std::nullopt);

    // Passes no text, so Space has to be recognised by its Qt key alone.
    const auto space = ve::keyDownEvent(press(Qt::Key_Space));
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(actionFor(defaults(), *KeyShortcut::fromEvent(*space)), TimelineShortcut::playPause);
}

// --- The bindings ----------------------------------------------------------------------------

const std::vector<std::string> defaultDisplays{
    "Space",        "Ctrl+.",     "Return",           "Ctrl+Return", "Left",      "Right",      "Backspace",
    "Ctrl+E",       "Ctrl+Alt+L", "Ctrl+Alt+Shift+L", "M",           "Alt+Right", "Alt+Left",   "Alt+Backspace",
    "Ctrl+Shift+F", "Ctrl+L",     "Ctrl+=",           "Ctrl+-",      "Z",         "Ctrl+Alt+=", "Ctrl+Alt+-",
    "Esc",          "S",          "Ctrl+Shift+G",
};

TEST(TimelineKeyBindings, DefaultsBindAllTwentyFourActionsAndDocumentThemInOrder)
{
    const auto rows = defaults().documented();
    // The loop below reads actionTable by the same index, so the length is settled first.
    ASSERT_EQ(rows.size(), 24U);
    EXPECT_EQ(displayStrings(defaults()), defaultDisplays);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows.at(i);
        const ActionRow& expected = actionTable.at(i);
        EXPECT_EQ(row.action, expected.action);
        EXPECT_EQ(row.title, expected.title);
        EXPECT_EQ(row.category, expected.category);
        // The listed row has to agree with the map that the reverse index and the overrides work
        // on.
        EXPECT_EQ(row.shortcut, defaults().map.at(expected.action));
        EXPECT_EQ(row.displayString, row.shortcut.displayString());
    }
    // Every default key is distinct, so the index reaches every action.
    EXPECT_EQ(defaults().actionsByShortcut().size(), 24U);
    // Built once and shared.
    EXPECT_EQ(&TimelineKeyBindings::defaultBindings(), &defaults());
}

TEST(TimelineKeyBindings, AnOverrideReplacesOneBindingAndAnEmptyOneUnbindsIt)
{
    const KeyShortcut commandM(U'm', mods::command);
    const KeyShortcut commandL(U'l', mods::command);

    // Overrides map an action to an optional shortcut: a value replaces the binding, an empty
    // optional removes it, and actions not mentioned keep theirs.
    const TimelineKeyBindings remapped = defaults().merging({{TimelineShortcut::toggleLoop, commandM}});
    std::vector<std::string> expected = defaultDisplays;
    // Position 15 is toggleLoop. The row stays there because the list is ordered by action and not
    // by key.
    expected.at(15) = "Ctrl+M";
    EXPECT_EQ(displayStrings(remapped), expected);
    EXPECT_EQ(actionFor(remapped, commandM), TimelineShortcut::toggleLoop);
    // The old key is given up, not kept as a second way to the action.
    EXPECT_EQ(actionFor(remapped, commandL), std::nullopt);
    // Compares every other action with its default, so an override that disturbed a neighbour
    // would be caught.
    for (const auto& [action, shortcut] : defaults().map) {
        if (action != TimelineShortcut::toggleLoop) {
            EXPECT_EQ(remapped.map.at(action), shortcut);
        }
    }

    // The explicit std::nullopt matters: leaving the action out of the map would mean no change.
    const TimelineKeyBindings unbound = defaults().merging({{TimelineShortcut::toggleLoop, std::nullopt}});
    EXPECT_EQ(unbound.documented().size(), 23U);
    const auto actions = documentedActions(unbound);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), TimelineShortcut::toggleLoop), 0);
    EXPECT_EQ(actionFor(unbound, commandL), std::nullopt);
    // Both the list and the index lose exactly one entry, 24 − 1 = 23, because no other action
    // shares the removed key.
    EXPECT_EQ(unbound.actionsByShortcut().size(), 23U);

    // Binding it again adds the entry back.
    EXPECT_EQ(unbound.merging({{TimelineShortcut::toggleLoop, commandL}}), defaults());
    // The defaults themselves are untouched.
    EXPECT_EQ(defaults().map.size(), 24U);
}

TEST(TimelineKeyBindings, UnbindingLeavesTheActionsOutOfTheListAndTheIndex)
{
    // Takes away the first and the last action and one from the middle, so the ends of the list
    // are covered as well: 24 − 3 = 21.
    const TimelineKeyBindings bindings =
        defaults().unbinding({TimelineShortcut::playPause, TimelineShortcut::toggleSnap, TimelineShortcut::zoomIn});
    EXPECT_EQ(bindings.documented().size(), 21U);
    // playPause normally comes first, so with it gone the list must begin with the second action.
    EXPECT_EQ(documentedActions(bindings).front(), TimelineShortcut::stop);
    EXPECT_EQ(actionFor(bindings, KeyShortcut(keys::space, 0)), std::nullopt);
    EXPECT_EQ(actionFor(bindings, KeyShortcut(U'g', mods::shift | mods::command)), std::nullopt);
    // An empty set is allowed and gives bindings equal to the ones it started from.
    EXPECT_EQ(defaults().unbinding({}), defaults());

    // Everything unbound is a valid state too: the list and the index are empty, not filled up
    // again from the defaults.
    const TimelineKeyBindings none = defaults().unbinding(
        std::set<TimelineShortcut>(ve::TimelineShortcuts::allCases.begin(), ve::TimelineShortcuts::allCases.end()));
    EXPECT_TRUE(none.documented().empty());
    EXPECT_TRUE(none.actionsByShortcut().empty());
}

TEST(TimelineKeyBindings, ThePCsDeleteKeyReachesWhatBackspaceDoesUnlessItIsBoundItself)
{
    // Delete and Backspace are different characters, so without a fallback Delete would reach
    // nothing in the defaults.
    const KeyShortcut forwardDelete(keys::forwardDelete, 0);
    struct Case {
        const char* name;
        // Held by value, since merging and unbinding return new objects that nothing else keeps
        // alive.
        TimelineKeyBindings bindings;
        KeyShortcut pressed;
        std::optional<TimelineShortcut> expected;
    };
    // The pressed key is looked up as it is first. Only if it is Delete and has no entry of its
    // own is Backspace tried with the same modifiers: Alt+Delete finds Alt+Backspace, while
    // Ctrl+Delete finds nothing because Ctrl+Backspace is unbound. Binding Delete to toggleSnap
    // ends the fallback, and unbinding deleteClip leaves it nothing to find.
    const Case cases[] = {
        {"Backspace", defaults(), KeyShortcut(keys::deleteKey, 0), TimelineShortcut::deleteClip},
        {"Delete", defaults(), forwardDelete, TimelineShortcut::deleteClip},
        {"Alt+Delete", defaults(), KeyShortcut(keys::forwardDelete, mods::option),
         TimelineShortcut::deleteNearestMarker},
        {"Ctrl+Delete, Ctrl+Backspace being unbound", defaults(), KeyShortcut(keys::forwardDelete, mods::command),
         std::nullopt},
        {"Delete bound to an action of its own",
         defaults().merging({{TimelineShortcut::toggleSnap, forwardDelete}}), forwardDelete,
         TimelineShortcut::toggleSnap},
        {"Delete with the delete action unbound", defaults().unbinding({TimelineShortcut::deleteClip}), forwardDelete,
         std::nullopt},
        {"another unbound key", defaults(), KeyShortcut(U'q', 0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a finished reverse index and not on the bindings, so it sees one action per
        // key, with shared keys already decided.
        EXPECT_EQ(TimelineKeyBindings::actionForKey(c.bindings.actionsByShortcut(), c.pressed), c.expected);
    }
}

TEST(TimelineKeyBindings, AnActionOnBackspaceIsAlsoReachedByTheFreeDeleteKeyWithTheSameModifiers)
{
    const KeyShortcut forwardDelete(keys::forwardDelete, 0);
    struct Case {
        const char* name;
        TimelineKeyBindings bindings;
        TimelineShortcut action;
        // The extra keys only; the action's own binding is not repeated here.
        std::vector<KeyShortcut> expected;
    };
    // The same rule as in actionForKey, asked from the action's side. An action gains Delete only
    // if it is bound to Backspace, Delete is free, and it is the action that Backspace really
    // reaches. With Backspace on both goToEnd and deleteClip, goToEnd comes earlier in the order
    // (position 3 against 6), so it gets Delete and deleteClip gets nothing.
    const Case cases[] = {
        {"Backspace", defaults(), TimelineShortcut::deleteClip, {forwardDelete}},
        {"Alt+Backspace", defaults(), TimelineShortcut::deleteNearestMarker,
         {KeyShortcut(keys::forwardDelete, mods::option)}},
        {"a key other than Backspace", defaults(), TimelineShortcut::playPause, {}},
        {"Delete bound to an action of its own", defaults().merging({{TimelineShortcut::toggleSnap, forwardDelete}}),
         TimelineShortcut::deleteClip, {}},
        {"Backspace moved to an earlier action, which takes Delete too",
         defaults().merging({{TimelineShortcut::goToEnd, KeyShortcut(keys::deleteKey, 0)}}), TimelineShortcut::goToEnd,
         {forwardDelete}},
        {"Backspace held by an earlier action",
         defaults().merging({{TimelineShortcut::goToEnd, KeyShortcut(keys::deleteKey, 0)}}),
         TimelineShortcut::deleteClip,
         {}},
        {"an unbound action", defaults().unbinding({TimelineShortcut::deleteClip}), TimelineShortcut::deleteClip, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bindings.otherKeysReaching(c.action), c.expected);
    }
}

TEST(TimelineKeyBindings, AKeySharedByTwoActionsReachesTheEarlierOneAndBothRowsShowIt)
{
    const KeyShortcut commandPeriod(U'.', mods::command);
    // The shared key is accepted: merging does not reject it or unbind the action that had it.
    const TimelineKeyBindings bindings = defaults().merging({{TimelineShortcut::addMarker, commandPeriod}});

    EXPECT_EQ(actionFor(bindings, commandPeriod), TimelineShortcut::stop);
    // M belonged to addMarker alone, so after the override nothing holds it.
    EXPECT_EQ(actionFor(bindings, KeyShortcut(U'm', 0)), std::nullopt);
    // All 24 actions are still bound, but two of them share Ctrl+., which leaves 23 distinct keys.
    EXPECT_EQ(bindings.actionsByShortcut().size(), 23U);
    const auto rows = bindings.documented();
    // The list has a row for each binding, so the action that loses the shared key still appears
    // with it, although pressing the key runs stop.
    ASSERT_EQ(rows.size(), 24U);
    EXPECT_EQ(rows.at(1).displayString, "Ctrl+.");
    EXPECT_EQ(rows.at(10).action, TimelineShortcut::addMarker);
    EXPECT_EQ(rows.at(10).displayString, "Ctrl+.");

    // The other way round the earlier action still wins.
    const TimelineKeyBindings reversed = defaults().merging({{TimelineShortcut::stop, KeyShortcut(U'm', 0)}});
    // Here the override is on the earlier action, above it was on the later one. Stop wins both
    // times, so the order of the actions decides and not which binding was changed last.
    EXPECT_EQ(actionFor(reversed, KeyShortcut(U'm', 0)), TimelineShortcut::stop);
}

} // namespace
