/*
 * Converts replaced timeline shortcuts to and from a JSON object that has one member per action,
 * keyed by the action's raw value and holding a character and modifier bits. What jsonString
 * writes, load reads back, and mergedBindings lays the loaded shortcuts over the defaults. Text
 * that can't be decoded yields no overrides, while a malformed entry is skipped alone and the
 * others still count.
 */
#include <Quenda2/settingswindow/EditorKeyBindings.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/coding/Json.h>
#include <SystemKit/coding/Value.h>

#include <QString>

namespace quenda::settingswindow::EditorKeyBindings {

namespace {

std::string utf8(char32_t character)
{
    return QString::fromUcs4(&character, 1).toStdString();
}

std::optional<char32_t> firstCharacter(const std::string& text)
{
    // Decoding to UCS-4 keeps a character beyond the 16-bit range whole instead of splitting it
    // into surrogates. Only the first code point counts: "ab" gives a.
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    if (characters.isEmpty()) {
        return std::nullopt;
    }
    return static_cast<char32_t>(characters.front());
}

} // namespace

Overrides load(std::string_view json)
{
    Overrides overrides;
    // Empty text means no overrides; jsonString also returns it when encoding fails.
    if (json.empty()) {
        return overrides;
    }
    sk::coding::Value root;
    try {
        root = sk::coding::readJson(json);
    } catch (const sk::coding::DecodingError&) {
        return overrides;
    }
    const sk::coding::Object* object = root.as<sk::coding::Object>();
    if (object == nullptr) {
        return overrides;
    }
    for (const auto& [key, member] : *object) {
        const std::optional<ve::TimelineShortcut> action = ve::TimelineShortcuts::fromRawValue(key);
        const sk::coding::Object* stored = member.as<sk::coding::Object>();
        // An action name that isn't recognised is passed over, as is a member that is not an
        // object.
        if (!action || stored == nullptr) {
            continue;
        }
        const sk::coding::Value* character = stored->find("character");
        const sk::coding::Value* modifiers = stored->find("modifiers");
        const std::string* text = character != nullptr ? character->as<std::string>() : nullptr;
        const std::int64_t* bits = modifiers != nullptr ? modifiers->as<std::int64_t>() : nullptr;
        // Both parts must be present and of the right type; half a shortcut is not used.
        if (text == nullptr || bits == nullptr) {
            continue;
        }
        if (const std::optional<char32_t> first = firstCharacter(*text)) {
            overrides.insert_or_assign(*action, ve::KeyShortcut(*first, static_cast<ve::EventModifiers>(*bits)));
        }
    }
    return overrides;
}

std::string jsonString(const Overrides& overrides)
{
    sk::coding::Object object;
    object.reserve(overrides.size());
    for (const auto& [action, shortcut] : overrides) {
        sk::coding::Object stored;
        stored.append("character", sk::coding::Value(utf8(shortcut.character)));
        stored.append("modifiers", sk::coding::Value(static_cast<std::int64_t>(shortcut.modifiers)));
        object.append(std::string(ve::TimelineShortcuts::rawValue(action)), sk::coding::Value(std::move(stored)));
    }
    try {
        return sk::coding::writeJson(sk::coding::Value(std::move(object)));
    } catch (const sk::coding::EncodingError&) {
        return {};
    }
}

ve::TimelineKeyBindings mergedBindings(std::string_view json)
{
    // merging takes optional shortcuts, so the plain ones from load are wrapped; none is empty
    // here.
    std::map<ve::TimelineShortcut, std::optional<ve::KeyShortcut>> replacements;
    for (const auto& [action, shortcut] : load(json)) {
        replacements.emplace(action, shortcut);
    }
    return ve::TimelineKeyBindings::defaultBindings().merging(replacements);
}

} // namespace quenda::settingswindow::EditorKeyBindings
