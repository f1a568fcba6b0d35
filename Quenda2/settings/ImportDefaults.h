#pragma once

#include <Quenda2/model/ImportEnums.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settings/AudioNormalize.h>
#include <Quenda2/settings/ImportCategoryDefault.h>
#include <Quenda2/settings/ImportRecords.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <SystemKit/coding/Codec.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Every standing choice behind an import or organise pass. The settings store keeps one, a
// preset file carries one, and each import or organise job copies its fields.
struct ImportDefaults {
    // A category list that earlier versions seeded: the seed category's id and its words then.
    struct RetiredVocabulary {
        std::string seedID;
        std::vector<std::string> words;
    };

    ImportMode mode = ImportMode::routing;
    bool moveIntoMatchingFolders = true;
    std::optional<std::string> trackPresetsFolderPath{};
    std::optional<std::string> templatePath{};       // the session that stands for the template
    std::optional<std::string> templateName{};       // the template's file name without extension
    std::optional<std::string> templateSourcePath{}; // the template file itself
    std::vector<ProToolsTemplateContent::TemplateTrack> templateTracks{};
    std::vector<ProToolsTemplateContent::Folder> templateFolders{};
    std::vector<RouteOutput> templateRoutes{};
    std::vector<ImportCategoryDefault> categories = ImportCategoryDefault::seedCategories();
    StereoContentRules stereoContent{};
    AudioNormalize audioNormalize{};
    NamingAndColour naming{};
    ProToolsImportOptions proTools{};

    // All fourteen fields; texts by canonical equivalence, lists element by element in order.
    bool operator==(const ImportDefaults& other) const;

    static const std::vector<RetiredVocabulary>& retiredSeedVocabulary();

    // Categories whose built-in words are exactly a retired seed list get the seed category's
    // current words, followed by their own custom words; nothing else changes.
    ImportDefaults upgradingRetiredVocabulary() const;
    // Every category route passed through RouteOutput::cleanedName.
    ImportDefaults cleaningRoutes() const;
    // Every category colour moved to the cell it takes in the given Pro Tools palette.
    ImportDefaults snappingColours(const std::vector<std::uint32_t>& palette) const;

    // The template tracks that matchTemplate mode can duplicate: the audio ones, in order.
    std::vector<ProToolsTemplateContent::TemplateTrack> audioTemplateTracks() const;

    // The choices of a route picker: category routes found nowhere else (without type), then
    // the live routes, then the template routes not already listed. Names compare cleaned and
    // without regard to letter case.
    static std::vector<RouteOutput> routeOptions(const std::vector<ImportCategoryDefault>& categories,
                                                 const std::vector<RouteOutput>& liveRoutes,
                                                 const std::vector<RouteOutput>& templateRoutes);

    // --- Whole-record replacements (ImportDefaultsApplying.cpp) ---------------------------

    // A preset's choices and categories over this machine's template; preset categories naming
    // a template track this template lacks lose that name (unless the preset uses track presets).
    ImportDefaults applyingPreset(const ImportDefaults& preset) const;
    // This record taken over by a template read: its tracks, folders and routes, and one
    // category per routing folder. Nothing when no routing folder gives a category.
    std::optional<ImportDefaults> applyingTemplate(const ProToolsTemplateContent& content) const;
    // The default record with the default session template applied. The first use in a process
    // may install that template.
    static ImportDefaults shipped();
    // The same over a given read of the default template (absent: the default record).
    static ImportDefaults shipped(const std::optional<ProToolsTemplateContent>& defaultTemplate);
    // The template layout an import job carries: the folders, then the tracks with their folder.
    std::vector<MultiTrackImportData::TemplateRow> templateRows() const;
};

} // namespace quenda

// Keys are the field names except "stereo_content"; written in a fixed order, absent texts left
// out. Reading: a missing or null key takes the field's default; a "mode" that names no mode is
// `routing`; the older "templateTrackNames" (names only) stands in for a missing
// "templateTracks" and is never written; any other malformed member fails the record.
template <> struct sk::coding::Codec<quenda::ImportDefaults> {
    static constexpr std::string_view typeName = "ImportDefaults";
    static Value encode(const quenda::ImportDefaults& defaults);
    static quenda::ImportDefaults decode(const Decoder& d);
};
