#pragma once

#include <Quenda2/settings/ImportCategoryDefault.h>
#include <Quenda2/settings/ImportDefaults.h>

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// A preset of the older ".velto" form: instrument classes and a few import choices, each a
// loose optional value. It is only read, and converted into complete import defaults; the
// fields carry the file's own key names, misspelt "stripTreshold" included.
struct VeltoLegacyPreset {
    struct LegacyType {
        std::optional<std::string> id{};
        std::optional<std::string> name{};
    };

    struct LegacyClass {
        std::optional<std::string> id{};
        std::optional<std::uint32_t> color{}; // 0xAARRGGBB
        std::optional<std::string> route{};
        std::optional<std::vector<LegacyType>> types{};

        // One import category; the strip-silence values are those the whole preset shares.
        // A class without an id gets a fresh upper-case UUID as its id and an empty name.
        ImportCategoryDefault importCategory(bool stripSilence, float thresholdDBFS, double minDurationSeconds) const;
    };

    std::optional<bool> isStripSilenceActive{};
    std::optional<bool> isStereoMonoActive{};
    std::optional<std::string> colorCodeSettings{};
    std::optional<std::vector<LegacyClass>> instrument_classes{};
    std::optional<float> stripTreshold{};  // dBFS
    std::optional<double> stripDuration{}; // milliseconds
    std::optional<std::string> renamingStyle{};
    std::optional<std::string> trackRenameSettings{};
    std::optional<std::string> importSettings{};
    std::optional<std::string> clipRenameSettings{};

    // Routing mode, no template, the classes as categories (the seed categories when there
    // are none) and fixed values for everything the older form does not know.
    ImportDefaults importDefaults() const;
};

} // namespace quenda

// Read only. Every key is optional and null counts as absent; a present value of another type
// fails the whole preset. Unknown keys are ignored.
template <> struct sk::coding::Codec<quenda::VeltoLegacyPreset> {
    static constexpr std::string_view typeName = "VeltoLegacyPreset";
    static quenda::VeltoLegacyPreset decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::VeltoLegacyPreset::LegacyClass> {
    static constexpr std::string_view typeName = "LegacyClass";
    static quenda::VeltoLegacyPreset::LegacyClass decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::VeltoLegacyPreset::LegacyType> {
    static constexpr std::string_view typeName = "LegacyType";
    static quenda::VeltoLegacyPreset::LegacyType decode(const Decoder& d);
};
