#pragma once

#include <Quenda2/model/ImportEnums.h>
#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/SessionMeter.h>
#include <Quenda2/model/StereoTrackPair.h>
#include <Quenda2/model/StripSilenceParams.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/text/Text.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Every setting and every track of one import or organise run. The defaults are those of a
// stored record without the key.
struct MultiTrackImportData {
    // One track row of the template.
    struct TemplateRow {
        std::string name;
        std::optional<std::string> folder;

        bool operator==(const TemplateRow& other) const;
    };

    // The stored forms of one entry of the two per-category maps.
    struct CategoryTemplateTrack {
        std::string category;
        std::string trackName;

        bool operator==(const CategoryTemplateTrack& other) const;
    };
    struct CategoryStripParams {
        std::string category;
        StripSilenceParams params;

        bool operator==(const CategoryStripParams& other) const;
    };

    std::string path{}; // the folder of the source audio
    std::string fileName{};
    std::string name{};
    std::vector<Instrument> tracks{};
    bool routing = false;
    bool moveTracks = false;
    ImportAudioMode importAudioMode = ImportAudioMode::copy;
    ClipRenaming clipRenaming = ClipRenaming::none;
    std::optional<TrackHeight> trackHeight{};
    ImportationType importAt = ImportationType::sessionStart;
    std::optional<std::string> spotLocation{};
    PlaceTracksType placeTracks = PlaceTracksType::topOfSession;
    std::optional<std::string> anchorTrackName{};
    sk::text::CanonicalMap<StripSilenceParams> stripSilenceParams{}; // by category; empty strips nothing
    std::optional<float> normalizeCeilingDBFS{};
    NormalizeMode normalizeMode = NormalizeMode::peak;
    NormalizeInputMode normalizeInputMode = NormalizeInputMode::multiInput;
    ImportMode importMode = ImportMode::routing;
    std::optional<std::string> templatePath{};
    ColourStyle colourStyle = ColourStyle::colorPalette;
    std::optional<std::string> trackPresetsFolder{};
    sk::text::CanonicalMap<std::string> templateTrackByCategory{};
    std::vector<TemplateRow> templateRows{};
    bool importsTemplateTracks = false;
    std::optional<double> sessionTempoBPM{};
    std::optional<SessionMeter> sessionMeter{};
    std::vector<std::string> tracksToDelete{};
    std::vector<StereoTrackPair> stereoPairs{};
    std::vector<std::string> categoryOrder{};

    // Whether any track's category has strip-silence settings. Category names match without
    // regard to case, surrounding blanks and a plural "s" ("Vocals " matches "vocal").
    bool stripsSilence() const;

    // All 29 fields: texts canonically, lists in order (instruments with their ids), maps
    // regardless of order, numbers numerically.
    bool operator==(const MultiTrackImportData& other) const;
};

} // namespace quenda

// Every key optional; the two per-category maps are written as lists of pairs sorted by
// category, and their older map forms (and "strip_silence_categories") are still read.
template <> struct sk::coding::Codec<quenda::MultiTrackImportData> {
    static constexpr std::string_view typeName = "MultiTrackImportData";
    static Value encode(const quenda::MultiTrackImportData& data);
    static quenda::MultiTrackImportData decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::MultiTrackImportData::TemplateRow> {
    static constexpr std::string_view typeName = "TemplateRow";
    static Value encode(const quenda::MultiTrackImportData::TemplateRow& row);
    static quenda::MultiTrackImportData::TemplateRow decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::MultiTrackImportData::CategoryTemplateTrack> {
    static constexpr std::string_view typeName = "CategoryTemplateTrack";
    static Value encode(const quenda::MultiTrackImportData::CategoryTemplateTrack& pair);
    static quenda::MultiTrackImportData::CategoryTemplateTrack decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::MultiTrackImportData::CategoryStripParams> {
    static constexpr std::string_view typeName = "CategoryStripParams";
    static Value encode(const quenda::MultiTrackImportData::CategoryStripParams& pair);
    static quenda::MultiTrackImportData::CategoryStripParams decode(const Decoder& d);
};
