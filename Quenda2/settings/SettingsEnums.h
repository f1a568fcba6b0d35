#pragma once

// The small enumerations of the import, organise and export settings, and the role of those
// that a settings picker shows.

#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/ImportEnums.h>

#include <SystemKit/coding/Codec.h>

#include <array>
#include <concepts>
#include <optional>
#include <string_view>

namespace quenda {

// Whether the program gives tracks new names.
enum class RenameMode { veltoRename, keepOriginal };
// Where the sources of the export categories come from: one bus each, or routing folders.
enum class ExportCategorySourceMode { routing, folders };
// What an import category targets. Shown on the import screens only, never stored.
enum class ImportDestinationKind { output, templateTrack, trackPreset };
// The fixed target levels of the older normalisation settings; only read, to convert them.
enum class NormalizeLevel { zero, minus3, minus6, minus10, minus14, minus18, minus23, minus30, minus40, minus60 };

std::string_view label(ExportCategorySourceMode mode);
std::string_view caption(ExportCategorySourceMode mode);
std::string_view label(ImportDestinationKind kind);

// The level a case stands for, in dBFS (`minus14` is -14).
float levelDBFS(NormalizeLevel level);
// Never fails: the older form's "minusHalf" and "minus1" give `zero`, any other unknown text
// (or a value that is not text) gives `minus6`.
NormalizeLevel readNormalizeLevel(const sk::coding::Value& value);

template <> constexpr auto allCases<ImportDestinationKind>()
{
    return std::array{ImportDestinationKind::output, ImportDestinationKind::templateTrack,
                      ImportDestinationKind::trackPreset};
}

// The role of an enumeration that a settings picker shows: every case in declaration order
// and a fixed English title per case. Specialised per enumeration that takes the role.
template <class E> struct VeltoIterableItem;

template <class E>
concept IterableItem = requires(E item) {
    {
        VeltoIterableItem<E>::allCases()
    };
    {
        VeltoIterableItem<E>::title(item)
    } -> std::convertible_to<std::string_view>;
};

template <IterableItem E> std::string_view title(E item)
{
    return VeltoIterableItem<E>::title(item);
}

// The cases of a picker are those of the stored form, in the same order.
template <class E> struct IterableCases {
    static constexpr auto allCases() { return quenda::allCases<E>(); }
};

template <> struct VeltoIterableItem<ClipRenaming> : IterableCases<ClipRenaming> {
    static std::string_view title(ClipRenaming item);
};
template <> struct VeltoIterableItem<ColourStyle> : IterableCases<ColourStyle> {
    static std::string_view title(ColourStyle item);
};
template <> struct VeltoIterableItem<ImportAudioMode> : IterableCases<ImportAudioMode> {
    static std::string_view title(ImportAudioMode item);
};
template <> struct VeltoIterableItem<ImportMode> : IterableCases<ImportMode> {
    static std::string_view title(ImportMode item);
};
template <> struct VeltoIterableItem<NormalizeInputMode> : IterableCases<NormalizeInputMode> {
    static std::string_view title(NormalizeInputMode item);
};
template <> struct VeltoIterableItem<NormalizeMode> : IterableCases<NormalizeMode> {
    static std::string_view title(NormalizeMode item);
};
template <> struct VeltoIterableItem<RenameMode> : IterableCases<RenameMode> {
    static std::string_view title(RenameMode item);
};
template <> struct VeltoIterableItem<TrackHeight> : IterableCases<TrackHeight> {
    static std::string_view title(TrackHeight item);
};
// The export pickers show the export settings' own labels.
template <> struct VeltoIterableItem<Method> : IterableCases<Method> {
    static std::string_view title(Method item) { return label(item); }
};
template <> struct VeltoIterableItem<MP3Quality> : IterableCases<MP3Quality> {
    static std::string_view title(MP3Quality item) { return label(item); }
};
template <> struct VeltoIterableItem<NamingStyle> : IterableCases<NamingStyle> {
    static std::string_view title(NamingStyle item) { return label(item); }
};

} // namespace quenda

namespace sk::coding {

template <> struct EnumCases<quenda::RenameMode> {
    static constexpr std::string_view typeName = "RenameMode";
    static constexpr std::array cases{
        quenda::caseText(quenda::RenameMode::veltoRename, "veltoRename"),
        quenda::caseText(quenda::RenameMode::keepOriginal, "keepOriginal"),
    };
};

template <> struct EnumCases<quenda::ExportCategorySourceMode> {
    static constexpr std::string_view typeName = "ExportCategorySourceMode";
    static constexpr std::array cases{
        quenda::caseText(quenda::ExportCategorySourceMode::routing, "routing"),
        quenda::caseText(quenda::ExportCategorySourceMode::folders, "folders"),
    };
};

template <> struct EnumCases<quenda::NormalizeLevel> {
    using E = quenda::NormalizeLevel;
    static constexpr std::string_view typeName = "NormalizeLevel";
    static constexpr std::array cases{
        quenda::caseText(E::zero, "zero"),       quenda::caseText(E::minus3, "minus3"),
        quenda::caseText(E::minus6, "minus6"),   quenda::caseText(E::minus10, "minus10"),
        quenda::caseText(E::minus14, "minus14"), quenda::caseText(E::minus18, "minus18"),
        quenda::caseText(E::minus23, "minus23"), quenda::caseText(E::minus30, "minus30"),
        quenda::caseText(E::minus40, "minus40"), quenda::caseText(E::minus60, "minus60"),
    };
};

// Written as its text like every stored case, but read leniently (readNormalizeLevel).
template <> struct Codec<quenda::NormalizeLevel> {
    static constexpr std::string_view typeName = "NormalizeLevel";
    static Value encode(quenda::NormalizeLevel level) { return Value(rawValue(level)); }
    static quenda::NormalizeLevel decode(const Decoder& d) { return quenda::readNormalizeLevel(d.value()); }
};

} // namespace sk::coding

namespace quenda {

// The lenient reading of a stored case: a missing member, null, a value that is not text or
// a text that is none of the case texts gives `fallback`.
template <sk::coding::StringEnum E> E caseOr(const sk::coding::Value* member, E fallback)
{
    const std::string* text = member ? member->as<std::string>() : nullptr;
    if (!text) {
        return fallback;
    }
    return sk::coding::fromRawValue<E>(*text).value_or(fallback);
}

} // namespace quenda
