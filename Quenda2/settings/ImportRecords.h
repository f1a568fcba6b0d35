#pragma once

// The small records that complete the standing import and organise choices.

#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/ImportEnums.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <SystemKit/coding/Codec.h>

#include <array>
#include <string_view>

namespace quenda {

// Whether tracks get new names, in which letter case, and how they are coloured.
struct NamingAndColour {
    RenameMode rename = RenameMode::veltoRename;
    NamingStyle namingStyle = NamingStyle::titleCased;
    ColourStyle colourStyle = ColourStyle::colorPalette;

    bool operator==(const NamingAndColour&) const = default;
};

// How audio is brought into Pro Tools.
struct ProToolsImportOptions {
    ImportAudioMode importAudio = ImportAudioMode::copyAndConvert;
    ClipRenaming clipRenaming = ClipRenaming::none;
    TrackHeight trackHeight = TrackHeight::small;

    bool operator==(const ProToolsImportOptions&) const = default;
};

// What an import does with one kind of stereo content.
enum class StereoContentAction { noConversion, monoSum, monoLeft, monoRight, splitStereo, interleavedStereo };

template <> struct VeltoIterableItem<StereoContentAction> : IterableCases<StereoContentAction> {
    static std::string_view title(StereoContentAction item);
};

// One action per kind of content that the stereo-content analysis tells apart. A split-stereo
// pair is two mono files or tracks named as left and right.
struct StereoContentRules {
    StereoContentAction monoContent = StereoContentAction::monoSum;
    StereoContentAction hardLeft = StereoContentAction::monoLeft;
    StereoContentAction hardRight = StereoContentAction::monoRight;
    StereoContentAction splitStereoContent = StereoContentAction::interleavedStereo;

    // Whether the analysis of stereo files has anything to do: a rule for mono content or a
    // hard-panned side converts. Split-stereo pairs are recognised by name, not by analysis.
    bool hasActiveRule() const;

    bool operator==(const StereoContentRules&) const = default;
};

} // namespace quenda

namespace sk::coding {

template <> struct EnumCases<quenda::StereoContentAction> {
    using E = quenda::StereoContentAction;
    static constexpr std::string_view typeName = "StereoContentAction";
    static constexpr std::array cases{
        quenda::caseText(E::noConversion, "noConversion"), quenda::caseText(E::monoSum, "monoSum"),
        quenda::caseText(E::monoLeft, "monoLeft"),         quenda::caseText(E::monoRight, "monoRight"),
        quenda::caseText(E::splitStereo, "splitStereo"),   quenda::caseText(E::interleavedStereo, "interleavedStereo"),
    };
};

// {"rename", "namingStyle", "colourStyle"}: all required.
template <> struct Codec<quenda::NamingAndColour> {
    static constexpr std::string_view typeName = "NamingAndColour";
    static Value encode(const quenda::NamingAndColour& record);
    static quenda::NamingAndColour decode(const Decoder& d);
};

// {"importAudio", "clipRenaming", "trackHeight"}: all required.
template <> struct Codec<quenda::ProToolsImportOptions> {
    static constexpr std::string_view typeName = "ProToolsImportOptions";
    static Value encode(const quenda::ProToolsImportOptions& options);
    static quenda::ProToolsImportOptions decode(const Decoder& d);
};

// {"monoContent", "hardLeft", "hardRight", "splitStereoContent"}. Only a value that is not an
// object fails; a malformed member takes its field's default. The retired switch "isActive",
// when false, turns the first three rules off; it is never written.
template <> struct Codec<quenda::StereoContentRules> {
    static constexpr std::string_view typeName = "StereoContentRules";
    static Value encode(const quenda::StereoContentRules& rules);
    static quenda::StereoContentRules decode(const Decoder& d);
};

} // namespace sk::coding
