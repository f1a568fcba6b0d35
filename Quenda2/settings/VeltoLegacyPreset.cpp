/*
 * Turns a decoded preset of the older form into a complete set of import defaults. The codecs at
 * the end fill the optional fields key by key, and importDefaults then gives each absent value its
 * fallback and passes the shared strip-silence values to every class's importCategory. The helpers
 * in the unnamed namespace are pure mappings from one stored setting to one current value. No
 * state is kept between calls, and the preset itself is never modified.
 */
#include <Quenda2/settings/VeltoLegacyPreset.h>

#include <algorithm>

namespace quenda {
namespace {

constexpr float defaultThresholdDBFS = -50;
// Already in seconds, while the preset's own stripDuration is in milliseconds; only the latter is
// divided by 1000.
constexpr double defaultMinDurationSeconds = 0.1;
// The alpha byte is FF because colours are 0xAARRGGBB; a plain 0 would be fully transparent.
constexpr std::uint32_t opaqueBlack = 0xFF000000;

// The older form's option strings, compared exactly; anything else (or nothing) takes the
// last branch of each.
RenameMode renameMode(const std::optional<std::string>& setting)
{
    // An empty optional compares unequal to any string, so an absent setting needs no test of its
    // own here or in the mappings below.
    return setting == "2" ? RenameMode::keepOriginal : RenameMode::veltoRename;
}

// The comparison is on text, not on a number: "2" gives uppercased, while "02" or " 2" falls
// through to titleCased.
NamingStyle namingStyle(const std::optional<std::string>& setting)
{
    if (setting == "2") {
        return NamingStyle::uppercased;
    }
    if (setting == "3") {
        return NamingStyle::capitalizedFirst;
    }
    if (setting == "4") {
        return NamingStyle::lowercased;
    }
    return NamingStyle::titleCased;
}

ColourStyle colourStyle(const std::optional<std::string>& setting)
{
    if (setting == "Monochrome") {
        return ColourStyle::monochrome;
    }
    if (setting == "None") {
        return ColourStyle::none;
    }
    return ColourStyle::colorPalette;
}

ImportAudioMode importAudioMode(const std::optional<std::string>& setting)
{
    if (setting == "2") {
        return ImportAudioMode::copy;
    }
    if (setting == "3") {
        return ImportAudioMode::addWithoutCopying;
    }
    return ImportAudioMode::copyAndConvert;
}

ClipRenaming clipRenaming(const std::optional<std::string>& setting)
{
    // Two older choices share one current value, so "2" and "3" can't be told apart after
    // conversion.
    return setting == "2" || setting == "3" ? ClipRenaming::fromTrackName : ClipRenaming::none;
}

// The results are filled in by position, so they depend on the member order of StereoContentRules.
// The last entry is interleavedStereo in both cases; the flag only changes the first three.
StereoContentRules stereoContent(bool stereoMonoActive)
{
    using Action = StereoContentAction;
    if (stereoMonoActive) {
        return {Action::monoSum, Action::monoLeft, Action::monoRight, Action::interleavedStereo};
    }
    return {Action::noConversion, Action::noConversion, Action::noConversion, Action::interleavedStereo};
}

// A type's word is its id when present (even empty), else its name; empty words and words an
// earlier type of the class already gave are dropped.
std::vector<InstrumentType> instruments(const std::vector<VeltoLegacyPreset::LegacyType>& types)
{
    std::vector<InstrumentType> result;
    // Keys already taken, compared case-sensitively. The result keeps the order of the file, with
    // the first type of a repeated key winning.
    std::vector<std::string> seen;
    for (const auto& type : types) {
        // For {id "kick", name "Kick"}, {name "kick"} and {id "", name "Snare"} the keys are
        // "kick", "kick" and "". Only the first survives: the second is a repeat, and the third is
        // dropped despite its name because a present id wins even when empty.
        const std::string key = type.id.value_or(type.name.value_or(std::string{}));
        if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) {
            continue;
        }
        seen.push_back(key);
        // A type with only an id shows that id as its name.
        result.push_back(InstrumentType{.id = key, .name = type.name.value_or(key), .isCustom = false});
    }
    return result;
}

} // namespace

ImportCategoryDefault VeltoLegacyPreset::LegacyClass::importCategory(bool stripSilence, float thresholdDBFS,
                                                                     double minDurationSeconds) const
{
    ImportCategoryDefault category;
    // The conditional calls newID only for a class without an id; value_or would evaluate its
    // argument for every class.
    category.id = id ? *id : ImportCategoryDefault::newID();
    category.name = id.value_or(std::string{});
    category.colorArgb = color.value_or(opaqueBlack);
    // An absent list and an empty one both give no instruments. Repeats are dropped within this
    // class only, so a word listed by two classes stays in both.
    category.instruments = types ? instruments(*types) : std::vector<InstrumentType>{};
    category.templateTrack = "";
    category.trackPreset = "";
    category.stripSilence = stripSilence;
    category.route = route.value_or(std::string{});
    // The older form has no pad values, so both pads are zero.
    category.stripParams = StripSilenceParams{
        .thresholdDBFS = thresholdDBFS, .minDurationSeconds = minDurationSeconds, .startPadMs = 0, .endPadMs = 0};
    return category;
}

ImportDefaults VeltoLegacyPreset::importDefaults() const
{
    const float threshold = stripTreshold.value_or(defaultThresholdDBFS);
    // A stored 250 becomes 0.25 s. The test is for presence, so a stored 0 stays 0 and does not
    // become the default of 0.1 s.
    const double minDuration = stripDuration ? *stripDuration / 1000 : defaultMinDurationSeconds;
    const bool stripSilence = isStripSilenceActive.value_or(false);

    std::vector<ImportCategoryDefault> categories;
    if (instrument_classes) {
        categories.reserve(instrument_classes->size());
        // Categories keep the order of the classes, and all of them get the same three
        // strip-silence values.
        for (const LegacyClass& legacyClass : *instrument_classes) {
            categories.push_back(legacyClass.importCategory(stripSilence, threshold, minDuration));
        }
    }
    // Checking the result and not the optional covers both a missing class list and one that is
    // present but empty.
    if (categories.empty()) {
        categories = ImportCategoryDefault::seedCategories();
    }

    ImportDefaults defaults;
    defaults.mode = ImportMode::routing;
    defaults.moveIntoMatchingFolders = true;
    defaults.trackPresetsFolderPath = std::nullopt;
    defaults.templatePath = std::nullopt;
    defaults.templateName = std::nullopt;
    defaults.templateSourcePath = std::nullopt;
    defaults.templateTracks = {};
    defaults.templateFolders = {};
    defaults.templateRoutes = {};
    defaults.categories = std::move(categories);
    defaults.stereoContent = stereoContent(isStereoMonoActive.value_or(false));
    // These values equal those of a fresh AudioNormalize, but spelling them out keeps converted
    // presets the same if that record's defaults change.
    defaults.audioNormalize = AudioNormalize{.isEnabled = false,
                                             .targetDBFS = 0,
                                             .mode = NormalizeMode::peak,
                                             .scalesWaveform = true,
                                             .inputMode = NormalizeInputMode::multiInput};
    defaults.naming = NamingAndColour{.rename = renameMode(trackRenameSettings),
                                      .namingStyle = namingStyle(renamingStyle),
                                      .colourStyle = colourStyle(colorCodeSettings)};
    defaults.proTools = ProToolsImportOptions{.importAudio = importAudioMode(importSettings),
                                              .clipRenaming = clipRenaming(clipRenameSettings),
                                              .trackHeight = TrackHeight::small};
    return defaults;
}

} // namespace quenda

namespace sk::coding {

// Designated initialisers must follow the declaration order of the struct's fields, so a new field
// goes at the same place in both. The class list is decoded through the LegacyClass codec, which
// in turn uses the one for LegacyType.
quenda::VeltoLegacyPreset Codec<quenda::VeltoLegacyPreset>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .isStripSilenceActive = o.optional<bool>("isStripSilenceActive"),
        .isStereoMonoActive = o.optional<bool>("isStereoMonoActive"),
        .colorCodeSettings = o.optional<std::string>("colorCodeSettings"),
        .instrument_classes = o.optional<std::vector<quenda::VeltoLegacyPreset::LegacyClass>>("instrument_classes"),
        .stripTreshold = o.optional<float>("stripTreshold"),
        .stripDuration = o.optional<double>("stripDuration"),
        .renamingStyle = o.optional<std::string>("renamingStyle"),
        .trackRenameSettings = o.optional<std::string>("trackRenameSettings"),
        .importSettings = o.optional<std::string>("importSettings"),
        .clipRenameSettings = o.optional<std::string>("clipRenameSettings"),
    };
}

quenda::VeltoLegacyPreset::LegacyClass Codec<quenda::VeltoLegacyPreset::LegacyClass>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .id = o.optional<std::string>("id"),
        .color = o.optional<std::uint32_t>("color"),
        .route = o.optional<std::string>("route"),
        .types = o.optional<std::vector<quenda::VeltoLegacyPreset::LegacyType>>("types"),
    };
}

// A type with neither key still decodes; it is the instruments helper that drops it later, since
// its key is then empty.
quenda::VeltoLegacyPreset::LegacyType Codec<quenda::VeltoLegacyPreset::LegacyType>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {.id = o.optional<std::string>("id"), .name = o.optional<std::string>("name")};
}

} // namespace sk::coding
