/*
 * Turns the set of print shortcuts into stored JSON text and back, and decides which combinations
 * may be bound. Reading goes from the user defaults through decode to the codec at the end, and
 * writing takes the same path in reverse. A text that fails to decode is replaced as a whole by
 * the built-in shortcuts. validate and setCombination are independent: setting a combination does
 * not check it, so a caller asks validate first.
 */
#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace quenda {

std::string_view title(PrintShortcutAction action)
{
    switch (action) {
    case PrintShortcutAction::soloSelection:
        return "Print selection (solo)";
    case PrintShortcutAction::muteSelection:
        return "Print selection (mute)";
    case PrintShortcutAction::soloIndividualTracks:
        return "Print selection as individual tracks";
    case PrintShortcutAction::fullMix:
        return "Print full mix";
    }
    return {};
}

PrintShortcutBindings PrintShortcutBindings::defaults()
{
    // The modifier bits combine to 256 + 2048 = 2304 here and to 4096 + 2048 = 6144 below, which
    // lets C be bound twice with different modifiers.
    constexpr std::int64_t commandOption = KeyCombination::commandKey | KeyCombination::optionKey;
    constexpr std::int64_t controlOption = KeyCombination::controlKey | KeyCombination::optionKey;
    return {{
        {PrintShortcutAction::soloSelection, {sk::keyCode::c, commandOption}},
        {PrintShortcutAction::muteSelection, {sk::keyCode::c, controlOption}},
        {PrintShortcutAction::soloIndividualTracks, {sk::keyCode::v, commandOption}},
        {PrintShortcutAction::fullMix, {sk::keyCode::f, controlOption}},
    }};
}

PrintShortcutBindings PrintShortcutBindings::decode(std::string_view text)
{
    try {
        return sk::coding::fromJson<PrintShortcutBindings>(text);
    } catch (const sk::coding::DecodingError&) {
        // One bad member discards the whole text, so stored and default shortcuts are never mixed.
        return defaults();
    }
}

std::string PrintShortcutBindings::jsonString() const
{
    try {
        return sk::coding::toJson(*this);
    } catch (const sk::coding::EncodingError&) {
        // Stored by write, this empty text is no JSON document, so the next read falls back to the
        // defaults.
        return {};
    }
}

std::optional<std::string> PrintShortcutBindings::validate(const KeyCombination& combination,
                                                           PrintShortcutAction action) const
{
    constexpr std::int64_t globalModifiers =
        KeyCombination::commandKey | KeyCombination::optionKey | KeyCombination::controlKey;
    // Shift is left out of the mask (6400): Shift alone, 512, gives 0 and is refused, while 2304
    // passes.
    if ((combination.normalizedModifiers & globalModifiers) == 0) {
        return "A global shortcut needs at least Ctrl, Alt or Super \u2014 otherwise it would swallow that key "
               "everywhere on your computer.";
    }
    for (const auto& [other, bound] : combinations) {
        // The action's own shortcut is skipped, so confirming it unchanged is accepted. Equality
        // covers the key code and all modifier bits, so the same key with an extra Shift is no
        // duplicate.
        if (other != action && bound == combination) {
            return combination.fullText() + " is already used by \u201C" + std::string(title(other)) + "\u201D.";
        }
    }
    return std::nullopt;
}

void PrintShortcutBindings::setCombination(PrintShortcutAction action, std::optional<KeyCombination> combination)
{
    if (combination) {
        combinations.insert_or_assign(action, *combination);
    } else {
        combinations.erase(action);
    }
}

std::vector<PrintShortcutBindings::Entry> PrintShortcutBindings::orderedEntries() const
{
    std::vector<Entry> entries;
    // Walks the enum's cases rather than the map, so that actions without a shortcut get an entry
    // too.
    for (const auto& [action, name] : sk::coding::EnumCases<PrintShortcutAction>::cases) {
        const auto found = combinations.find(action);
        entries.push_back({action, found != combinations.end() ? std::optional(found->second) : std::nullopt});
    }
    return entries;
}

PrintShortcutBindings PrintShortcutBindings::read(const sk::UserDefaults& defaults)
{
    // With nothing stored, decode gets an empty text and answers with the defaults.
    return decode(defaults.string(defaultsKey).value_or(std::string()));
}

void PrintShortcutBindings::write(sk::UserDefaults& defaults) const
{
    defaults.setString(std::string(defaultsKey), jsonString());
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::PrintShortcutBindings>::encode(const quenda::PrintShortcutBindings& bindings)
{
    Object object;
    object.reserve(bindings.combinations.size());
    for (const auto& [action, combination] : bindings.combinations) {
        object.append(std::string(rawValue(action)), Codec<quenda::KeyCombination>::encode(combination));
    }
    return Value(std::move(object));
}

quenda::PrintShortcutBindings Codec<quenda::PrintShortcutBindings>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::PrintShortcutBindings bindings;
    for (const auto& [key, member] : o.members()) {
        // Decoded before the key is looked up, so a malformed member fails the whole read even
        // under an unknown name.
        const auto combination = Decoder(member, d, key).decode<quenda::KeyCombination>();
        if (const auto action = fromRawValue<quenda::PrintShortcutAction>(key)) {
            bindings.combinations.insert_or_assign(*action, combination);
        }
    }
    return bindings;
}

} // namespace sk::coding
