/*
 * Turns key presses into timeline actions and lists the bindings for display. A table gives each
 * action its title and category, and its order settles which action keeps a shared key. A
 * KeyShortcut is a lower-cased character with four kept modifiers, built the same way from an
 * event as from a binding, so that the two compare equal. TimelineKeyBindings maps actions to
 * shortcuts; merging and unbinding return changed copies, actionsByShortcut inverts the map, and
 * actionForKey looks a press up in that index.
 */
#include <vEditorEngine/document/KeyBindings.h>

#include <SystemKit/events/KeyNames.h>
#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>

#include <functional>
#include <utility>

namespace ve {

namespace {

// title views a string literal, so a view handed out stays valid for the life of the program.
struct ActionRow {
    TimelineShortcut action;
    std::string_view title;
    TimelineShortcutCategory category;
};

using enum TimelineShortcut;
using Category = TimelineShortcutCategory;

// One row per action, in declaration order.
constexpr std::array<ActionRow, 24> actionRows{{
    {playPause, "Play / Pause", Category::transport},
    {stop, "Stop", Category::transport},
    {goToStart, "Go to start", Category::transport},
    {goToEnd, "Go to end", Category::transport},
    {nudgeBackward, "Nudge backward", Category::transport},
    {nudgeForward, "Nudge forward", Category::transport},
    {deleteClip, "Delete selection", Category::clipEditing},
    {splitAtPlayhead, "Split at playhead", Category::clipEditing},
    {trimLeadingSilence, "Trim leading silence", Category::clipEditing},
    {trimTrailingSilence, "Trim trailing silence", Category::clipEditing},
    {addMarker, "Add marker", Category::markers},
    {nextMarker, "Next marker", Category::markers},
    {previousMarker, "Previous marker", Category::markers},
    {deleteNearestMarker, "Delete nearest marker", Category::markers},
    {toggleFollow, "Toggle follow playhead", Category::viewAndSelection},
    {toggleLoop, "Toggle loop", Category::viewAndSelection},
    {zoomIn, "Zoom in", Category::viewAndSelection},
    {zoomOut, "Zoom out", Category::viewAndSelection},
    {zoomToSelection, "Zoom to selection", Category::viewAndSelection},
    {verticalZoomIn, "Vertical zoom in", Category::viewAndSelection},
    {verticalZoomOut, "Vertical zoom out", Category::viewAndSelection},
    {clearSelection, "Clear selection", Category::viewAndSelection},
    {soloSelection, "Solo selected tracks", Category::viewAndSelection},
    {toggleSnap, "Toggle snap to grid", Category::viewAndSelection},
}};

// The enum value is the row index, so a new action must take the same place in the enum and in
// actionRows. Two swapped rows would give wrong titles without an error; a value past the table
// throws.
const ActionRow& rowOf(TimelineShortcut action)
{
    return actionRows.at(static_cast<std::size_t>(action));
}

// The constructor masks with these, so any other bit in a given mask cannot make two shortcuts
// unequal.
constexpr EventModifiers keptModifiers =
    eventModifiers::command | eventModifiers::option | eventModifiers::control | eventModifiers::shift;

std::string utf8(char32_t character)
{
    return QString::fromUcs4(&character, 1).toStdString();
}

} // namespace

namespace TimelineShortcuts {

// Copied from actionRows, so there is one order to maintain. The size is written out here as well,
// and at() throws at start-up if the table has more rows than this array.
const std::array<TimelineShortcut, 24> allCases = [] {
    std::array<TimelineShortcut, 24> cases{};
    for (std::size_t i = 0; i < actionRows.size(); ++i) {
        cases.at(i) = actionRows.at(i).action;
    }
    return cases;
}();

const std::array<TimelineShortcutCategory, 4> allCategories{Category::transport, Category::clipEditing,
                                                            Category::markers, Category::viewAndSelection};

std::string_view rawValue(TimelineShortcut action)
{
    return sk::coding::rawValue(action);
}

std::optional<TimelineShortcut> fromRawValue(std::string_view raw)
{
    return sk::coding::fromRawValue<TimelineShortcut>(raw);
}

std::string_view title(TimelineShortcut action)
{
    return rowOf(action).title;
}

TimelineShortcutCategory category(TimelineShortcut action)
{
    return rowOf(action).category;
}

std::string_view rawValue(TimelineShortcutCategory category)
{
    return sk::coding::rawValue(category);
}

std::string_view title(TimelineShortcutCategory category)
{
    switch (category) {
    case Category::transport:
        return "Transport";
    case Category::clipEditing:
        return "Clip editing";
    case Category::markers:
        return "Markers";
    case Category::viewAndSelection:
        return "View & selection";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new category has no title.
    return {};
}

} // namespace TimelineShortcuts

// --- KeyShortcut ---------------------------------------------------------------------------

KeyShortcut::KeyShortcut(char32_t keyEquivalent, EventModifiers modifiers)
    : character(QChar::toLower(keyEquivalent))
    , modifiers(modifiers & keptModifiers)
{
}

// Goes by key code, so these keys give the same equivalent whatever text the event carries. None
// means an ordinary key, which fromEvent then reads from its characters.
std::optional<char32_t> KeyShortcut::specialKey(sk::KeyCode code)
{
    switch (code) {
    case sk::keyCode::returnKey:
        return keyEquivalents::returnKey;
    case sk::keyCode::tab:
        return keyEquivalents::tab;
    case sk::keyCode::space:
        return keyEquivalents::space;
    case sk::keyCode::deleteKey:
        return keyEquivalents::deleteKey;
    case sk::keyCode::escape:
        return keyEquivalents::escape;
    case sk::keyCode::home:
        return keyEquivalents::home;
    case sk::keyCode::forwardDelete:
        return keyEquivalents::forwardDelete;
    case sk::keyCode::end:
        return keyEquivalents::end;
    case sk::keyCode::leftArrow:
        return keyEquivalents::leftArrow;
    case sk::keyCode::rightArrow:
        return keyEquivalents::rightArrow;
    case sk::keyCode::downArrow:
        return keyEquivalents::downArrow;
    case sk::keyCode::upArrow:
        return keyEquivalents::upArrow;
    default:
        return std::nullopt;
    }
}

// The event's flags are translated one at a time into the modifier bits that bindings use; flags
// not tested here are dropped. Gives none for a press that has neither a special key code nor
// text.
std::optional<KeyShortcut> KeyShortcut::fromEvent(const KeyDownEvent& event)
{
    EventModifiers modifiers = 0;
    if ((event.modifierFlags & sk::eventFlags::command) != 0) {
        modifiers |= eventModifiers::command;
    }
    if ((event.modifierFlags & sk::eventFlags::option) != 0) {
        modifiers |= eventModifiers::option;
    }
    if ((event.modifierFlags & sk::eventFlags::control) != 0) {
        modifiers |= eventModifiers::control;
    }
    if ((event.modifierFlags & sk::eventFlags::shift) != 0) {
        modifiers |= eventModifiers::shift;
    }
    // Special keys are tried before the text, so any characters sent with an arrow or Escape are
    // ignored.
    if (const std::optional<char32_t> special = specialKey(event.keyCode)) {
        return KeyShortcut(*special, modifiers);
    }
    // front() on empty text is undefined, so such a press ends here.
    if (event.charactersIgnoringModifiers.empty()) {
        return std::nullopt;
    }
    // Only the first character counts. Shift stays a modifier and the constructor lowers the
    // letter, so Shift+Command+F becomes f with both modifiers whether the text holds f or F, and
    // matches the default for toggleFollow.
    return KeyShortcut(event.charactersIgnoringModifiers.front(), modifiers);
}

std::optional<std::string> KeyShortcut::keyName(char32_t character)
{
    // The delete names cross over: deleteKey takes the backspace name, and forwardDelete takes the
    // name called deleteKey. The map is built on the first call and kept.
    static const std::unordered_map<char32_t, std::string> names{
        {keyEquivalents::space, std::string(sk::keyNames::space)},
        {keyEquivalents::returnKey, std::string(sk::keyNames::returnKey)},
        {keyEquivalents::deleteKey, std::string(sk::keyNames::backspace)},
        {keyEquivalents::forwardDelete, std::string(sk::keyNames::deleteKey)},
        {keyEquivalents::escape, std::string(sk::keyNames::escape)},
        {keyEquivalents::tab, std::string(sk::keyNames::tab)},
        {keyEquivalents::leftArrow, std::string(sk::keyNames::left)},
        {keyEquivalents::rightArrow, std::string(sk::keyNames::right)},
        {keyEquivalents::upArrow, std::string(sk::keyNames::up)},
        {keyEquivalents::downArrow, std::string(sk::keyNames::down)},
        {keyEquivalents::home, std::string(sk::keyNames::home)},
        {keyEquivalents::end, std::string(sk::keyNames::end)},
    };
    const auto found = names.find(character);
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string KeyShortcut::displayString() const
{
    const std::string text = sk::keyNames::modifierPrefix({.command = (modifiers & eventModifiers::command) != 0,
                                                           .option = (modifiers & eventModifiers::option) != 0,
                                                           .control = (modifiers & eventModifiers::control) != 0,
                                                           .shift = (modifiers & eventModifiers::shift) != 0});
    if (const std::optional<std::string> name = keyName(character)) {
        return text + *name;
    }
    // Characters without a name are stored in lower case and shown in capitals, so l with option
    // and command reads as the modifier prefix followed by L.
    return text + sk::text::uppercased(utf8(character));
}

std::size_t KeyShortcut::hash() const
{
    // The character sits in the upper half, so modifiers that fit in 32 bits cannot overlap it:
    // character 0x65 with modifiers 1 gives 0x6500000001.
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(character) << 32) | modifiers);
}

std::size_t TimelineKeyBindings::DocumentedShortcut::hash() const
{
    std::size_t seed = std::hash<int>{}(static_cast<int>(action));
    // Each step depends on the seed so far, so the same values mixed in another order give another
    // hash. Only fields that equality compares may be mixed in, or equal entries could hash apart.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(title));
    mix(std::hash<int>{}(static_cast<int>(category)));
    mix(shortcut.hash());
    mix(std::hash<std::string>{}(displayString));
    return seed;
}

// --- TimelineKeyBindings -------------------------------------------------------------------

const TimelineKeyBindings& TimelineKeyBindings::defaultBindings()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const TimelineKeyBindings bindings = [] {
        using namespace eventModifiers;
        namespace keys = keyEquivalents;
        TimelineKeyBindings built;
        // A second bind of the same action would replace its first key. Two actions given one key
        // would both stay in the map, with the clash settled later in actionsByShortcut.
        const auto bind = [&built](TimelineShortcut action, char32_t key, EventModifiers modifiers = 0) {
            built.map.insert_or_assign(action, KeyShortcut(key, modifiers));
        };
        bind(playPause, keys::space);
        bind(stop, U'.', command);
        bind(goToStart, keys::returnKey);
        bind(goToEnd, keys::returnKey, command);
        bind(nudgeBackward, keys::leftArrow);
        bind(nudgeForward, keys::rightArrow);
        bind(deleteClip, keys::deleteKey);
        bind(splitAtPlayhead, U'e', command);
        // Three actions share the letter l and differ in modifiers alone: command loops, option
        // added trims the start, and shift on top of both trims the end.
        bind(trimLeadingSilence, U'l', option | command);
        bind(trimTrailingSilence, U'l', option | shift | command);
        bind(addMarker, U'm');
        // Option turns the arrows from nudging into marker jumps, and the delete key from deleting
        // the selection into deleting the nearest marker.
        bind(nextMarker, keys::rightArrow, option);
        bind(previousMarker, keys::leftArrow, option);
        bind(deleteNearestMarker, keys::deleteKey, option);
        bind(toggleFollow, U'f', shift | command);
        bind(toggleLoop, U'l', command);
        // Bound without shift: a press of = with shift held carries the shift bit and does not
        // match.
        bind(zoomIn, U'=', command);
        bind(zoomOut, U'-', command);
        bind(zoomToSelection, U'z');
        bind(verticalZoomIn, U'=', option | command);
        bind(verticalZoomOut, U'-', option | command);
        bind(clearSelection, keys::escape);
        bind(soloSelection, U's');
        bind(toggleSnap, U'g', shift | command);
        return built;
    }();
    return bindings;
}

// An action missing from overrides keeps its key, one with a shortcut takes it, and one with
// nullopt loses its key. Clashes are not checked here: an action can be given a key that another
// still holds.
TimelineKeyBindings
TimelineKeyBindings::merging(const std::map<TimelineShortcut, std::optional<KeyShortcut>>& overrides) const
{
    TimelineKeyBindings merged = *this;
    for (const auto& [action, shortcut] : overrides) {
        if (shortcut) {
            merged.map.insert_or_assign(action, *shortcut);
        } else {
            merged.map.erase(action);
        }
    }
    return merged;
}

// Goes through merging with an empty shortcut for each action, so unbinding an action that has no
// key changes nothing.
TimelineKeyBindings TimelineKeyBindings::unbinding(const std::set<TimelineShortcut>& actions) const
{
    std::map<TimelineShortcut, std::optional<KeyShortcut>> overrides;
    for (const TimelineShortcut action : actions) {
        overrides.emplace(action, std::nullopt);
    }
    return merging(overrides);
}

// If stop and zoomIn are both bound to one key, stop comes first and keeps it; zoomIn stays in
// map, but no press reaches it. The index is a snapshot and must be built again after map changes.
std::unordered_map<KeyShortcut, TimelineShortcut> TimelineKeyBindings::actionsByShortcut() const
{
    // Declaration order decides who keeps a shared key: emplace leaves the first entry in place.
    std::unordered_map<KeyShortcut, TimelineShortcut> index;
    for (const TimelineShortcut action : TimelineShortcuts::allCases) {
        if (const auto bound = map.find(action); bound != map.end()) {
            index.emplace(bound->second, action);
        }
    }
    return index;
}

// The exact key is tried first, so a forward delete bound in its own right wins. Otherwise it
// stands in for the delete key with the same modifiers: by default Option with forward delete
// reaches deleteNearestMarker. The reverse does not hold. The index is passed in so that one can
// serve many presses.
std::optional<TimelineShortcut>
TimelineKeyBindings::actionForKey(const std::unordered_map<KeyShortcut, TimelineShortcut>& index,
                                  const KeyShortcut& pressed)
{
    if (const auto bound = index.find(pressed); bound != index.end()) {
        return bound->second;
    }
    if (pressed.character == keyEquivalents::forwardDelete) {
        if (const auto backspace = index.find(KeyShortcut(keyEquivalents::deleteKey, pressed.modifiers));
            backspace != index.end()) {
            return backspace->second;
        }
    }
    return std::nullopt;
}

// Only an action bound to the delete key can have a second key, namely forward delete with the
// same modifiers.
std::vector<KeyShortcut> TimelineKeyBindings::otherKeysReaching(TimelineShortcut action) const
{
    const auto bound = map.find(action);
    if (bound == map.end() || bound->second.character != keyEquivalents::deleteKey) {
        return {};
    }
    const KeyShortcut forwardDelete(keyEquivalents::forwardDelete, bound->second.modifiers);
    // Asks the same lookup that handles presses, so the answer agrees with it. The result is empty
    // when forward delete is bound to another action, or when an earlier action already holds this
    // delete shortcut.
    if (actionForKey(actionsByShortcut(), forwardDelete) != action) {
        return {};
    }
    return {forwardDelete};
}

// Rows come in declaration order and unbound actions are left out. This reads map and not the
// inverted index, so two actions sharing a key both get a row.
std::vector<TimelineKeyBindings::DocumentedShortcut> TimelineKeyBindings::documented() const
{
    std::vector<DocumentedShortcut> rows;
    for (const TimelineShortcut action : TimelineShortcuts::allCases) {
        const auto bound = map.find(action);
        if (bound == map.end()) {
            continue;
        }
        rows.push_back({action, std::string(TimelineShortcuts::title(action)), TimelineShortcuts::category(action),
                        bound->second, bound->second.displayString()});
    }
    return rows;
}

} // namespace ve
