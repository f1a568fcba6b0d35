#pragma once

#include <Quenda2/model/ExportCategory.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// The export part of a preset: the export categories and where their sources come from.
struct ExportScheme {
    std::vector<ExportCategory> categories{};
    ExportCategorySourceMode sourceMode = ExportCategorySourceMode::routing;

    bool operator==(const ExportScheme&) const = default;
};

// The top-level object of a ".vbus" preset file.
struct VBusPreset {
    static constexpr std::string_view formatName = "vbus";

    std::string format{formatName};
    ImportDefaults defaults{};
    std::optional<ExportScheme> export_{}; // "export"; absent: the preset carries no export part

    bool operator==(const VBusPreset&) const = default;
};

// Reads and writes the portable preset file. Which form a file has is decided by its content,
// never by its name: a ".vbus" object first, else an older ".velto" one (VeltoLegacyPreset).
namespace ImportPresetCodec {

// What a preset file yields. Older files carry no export scheme.
struct Contents {
    ImportDefaults defaults{}; // as the file holds them, not normalised
    std::optional<ExportScheme> export_{};

    bool operator==(const Contents&) const = default;
};

inline constexpr std::string_view unrecognisedFileText = "Unrecognised preset file (neither .vbus nor .velto).";

// Throws CoreError (invalid state, unrecognisedFileText) for anything that is neither form.
Contents decode(std::span<const std::uint8_t> data);

// Pretty-printed with sorted keys at every level. Throws the encoder's EncodingError.
sk::Data encode(const ImportDefaults& defaults, const std::vector<ExportCategory>& categories,
                ExportCategorySourceMode sourceMode);

} // namespace ImportPresetCodec

} // namespace quenda

// {"categories", "sourceMode"}: both written; on reading, no categories and `routing` when
// absent, while a source mode that is not one of its stored strings fails.
template <> struct sk::coding::Codec<quenda::ExportScheme> {
    static constexpr std::string_view typeName = "ExportScheme";
    static Value encode(const quenda::ExportScheme& scheme);
    static quenda::ExportScheme decode(const Decoder& d);
};

// {"format", "defaults", "export"}: only "defaults" is required; any "format" text is taken.
template <> struct sk::coding::Codec<quenda::VBusPreset> {
    static constexpr std::string_view typeName = "VBusPreset";
    static Value encode(const quenda::VBusPreset& preset);
    static quenda::VBusPreset decode(const Decoder& d);
};
