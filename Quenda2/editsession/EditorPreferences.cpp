/*
 * Translates between the text kept in the user's settings and the editor's own values. Grid mode
 * and waveform detail are single words, while shortcuts are a JSON object keyed by action name. On
 * the way in, applyToEngine calls load, which calls decode, and lays the result over the default
 * bindings; jsonString writes the same shape back. Unreadable text never throws to the caller: it
 * counts as no overrides.
 */
#include <Quenda2/editsession/EditorPreferences.h>

#include <SystemKit/coding/Json.h>

#include <QList>
#include <QString>

#include <exception>
#include <utility>

namespace quenda::editsession {

namespace EditorPreferences {

std::string_view rawValue(DefaultGridMode mode)
{
    return mode == DefaultGridMode::seconds ? "seconds" : "bpm";
}

std::string_view rawValue(WaveformDetail detail)
{
    return detail == WaveformDetail::simplified ? "simplified" : "detailed";
}

// Compares against rawValue, so each spelling is kept in one place; the match is exact, and
// "Seconds" gives nullopt.
std::optional<DefaultGridMode> gridModeFromRawValue(std::string_view raw)
{
    for (DefaultGridMode mode : allGridModes) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

std::optional<WaveformDetail> waveformDetailFromRawValue(std::string_view raw)
{
    for (WaveformDetail detail : allWaveformDetails) {
        if (rawValue(detail) == raw) {
            return detail;
        }
    }
    return std::nullopt;
}

// Unknown text falls to the beat grid: only "seconds" gives true.
bool startsOnSecondsGrid(std::string_view storedGridMode)
{
    return storedGridMode == rawValue(DefaultGridMode::seconds);
}

// Unknown text counts as detailed, so a damaged value never thins the drawing.
bool drawsDetailedWaveforms(std::string_view storedWaveformDetail)
{
    return storedWaveformDetail != rawValue(WaveformDetail::simplified);
}

} // namespace EditorPreferences

namespace EditorKeyBindings {

namespace {

struct Stored {
    std::string character;
    std::int64_t modifiers = 0;
};

// Every member must be a {"character": string, "modifiers": integer} record, or nothing reads.
std::optional<std::vector<std::pair<std::string, Stored>>> decode(std::string_view text)
{
    sk::coding::Value root;
    try {
        root = sk::coding::readJson(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const auto* object = root.as<sk::coding::Object>();
    if (!object) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, Stored>> members;
    for (const auto& [name, value] : *object) {
        // Each pointer is null when the step before it failed, so the one test below covers a
        // member that is no object, a missing field and a wrong type.
        const auto* record = value.as<sk::coding::Object>();
        const sk::coding::Value* character = record ? record->find("character") : nullptr;
        const sk::coding::Value* modifiers = record ? record->find("modifiers") : nullptr;
        const auto* characterText = character ? character->as<std::string>() : nullptr;
        const auto* modifierBits = modifiers ? modifiers->as<std::int64_t>() : nullptr;
        if (!characterText || !modifierBits) {
            return std::nullopt;
        }
        members.emplace_back(name, Stored{*characterText, *modifierBits});
    }
    return members;
}

} // namespace

Overrides load(std::string_view storedText)
{
    Overrides overrides;
    const auto members = decode(storedText);
    if (!members) {
        return overrides;
    }
    for (const auto& [name, stored] : *members) {
        // Unlike in decode, a fault here costs one entry: an unknown action name or empty
        // character is skipped and the rest stay, whereas a member with text for its modifiers
        // voids the whole object.
        const std::optional<ve::TimelineShortcut> action = ve::TimelineShortcuts::fromRawValue(name);
        if (!action || stored.character.empty()) {
            continue;
        }
        // The first character's base code point; the marks that may follow it are not a key.
        const QList<uint> units = QString::fromStdString(stored.character).toUcs4();
        if (units.isEmpty()) {
            continue;
        }
        overrides.insert_or_assign(*action, ve::KeyShortcut(static_cast<char32_t>(units.front()),
                                                            static_cast<ve::EventModifiers>(stored.modifiers)));
    }
    return overrides;
}

ve::TimelineKeyBindings applyToEngine(std::string_view storedText)
{
    std::map<ve::TimelineShortcut, std::optional<ve::KeyShortcut>> merged;
    for (const auto& [action, shortcut] : load(storedText)) {
        // The merge takes optional shortcuts; load yields only real ones, so no entry here is
        // empty.
        merged.emplace(action, shortcut);
    }
    return ve::TimelineKeyBindings::defaultBindings().merging(merged);
}

std::string jsonString(const Overrides& overrides)
{
    sk::coding::Object object;
    for (const auto& [action, shortcut] : overrides) {
        sk::coding::Object record;
        // Length 1 means one whole code point, even above U+FFFF, where QString needs two units.
        record.append("character", QString::fromUcs4(&shortcut.character, 1).toStdString());
        record.append("modifiers", static_cast<std::int64_t>(shortcut.modifiers));
        object.append(std::string(ve::TimelineShortcuts::rawValue(action)), std::move(record));
    }
    try {
        return sk::coding::writeJson(object);
    } catch (const std::exception&) {
        // A failed write gives an empty string instead of an exception.
        return {};
    }
}

} // namespace EditorKeyBindings

} // namespace quenda::editsession
