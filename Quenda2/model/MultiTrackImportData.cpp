/*
 * Compares, stores and reloads the complete settings of an import or organise run, and tells
 * whether any of its tracks calls for strip silence. The two per-category maps need the most care:
 * they are compared without regard to order and written as sorted lists of pairs. When read, they
 * are accepted in their older layouts too, through helpers that try one key after another.
 * Decoding starts from a default-constructed object, so the member initialisers double as the
 * defaults for missing keys. The small codecs at the end handle the list elements that the main
 * codec and those helpers rely on.
 */
#include <Quenda2/model/MultiTrackImportData.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/TextEquality.h>

#include <algorithm>

namespace quenda {

namespace {

// The two overloads let equalMaps serve both map types: parameters go by their own equality, texts
// by canonical equivalence.
bool sameValue(const StripSilenceParams& a, const StripSilenceParams& b)
{
    return a == b;
}

bool sameValue(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

// Entry by entry, regardless of order.
template <class V> bool equalMaps(const sk::text::CanonicalMap<V>& a, const sk::text::CanonicalMap<V>& b)
{
    // Equal sizes make the one-way lookup below sufficient. Without this test, a map with just
    // "Drums" would equal one with "Drums" and "Bass", since the extra key in b is never visited.
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, value] : a) {
        const auto other = b.find(key);
        if (other == b.end() || !sameValue(other->second, value)) {
            return false;
        }
    }
    return true;
}

// Turns a map into a list whose order does not depend on how the map iterates, so the same entries
// are written in the same order each time. Pair has to be an aggregate with the category first and
// the value second, as both stored pair types are.
template <class Pair, class V> std::vector<Pair> sortedPairs(const sk::text::CanonicalMap<V>& map)
{
    // The canonical form serves as sort key and is worked out once per entry instead of in every
    // comparison. It is dropped afterwards, so the pair keeps the category as it was spelled.
    std::vector<std::pair<std::string, Pair>> keyed;
    keyed.reserve(map.size());
    for (const auto& [category, value] : map) {
        keyed.push_back({sk::text::nfc(category), Pair{category, value}});
    }
    // Unicode text order: code point order of the canonical forms, which UTF-8 bytes keep.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Pair> pairs;
    pairs.reserve(keyed.size());
    for (auto& entry : keyed) {
        pairs.push_back(std::move(entry.second));
    }
    return pairs;
}

sk::coding::Decoder memberDecoder(const sk::coding::ObjectDecoder& o, std::string_view key)
{
    // The result of find is dereferenced unchecked, so the key must exist. Both callers test it
    // with isPresent first.
    return sk::coding::Decoder(*o.members().find(key), o.decoder(), key);
}

bool isPresent(const sk::coding::ObjectDecoder& o, std::string_view key)
{
    const sk::coding::Value* value = o.members().find(key);
    // An explicit null counts as missing, which lets the readers below move on to the next layout.
    return value && !value->isNull();
}

// Tries three layouts in turn: the pairs that encode writes, an object keyed by category, and a
// bare list of category names. The first one present supplies the whole result; layouts are not
// merged.
sk::text::CanonicalMap<StripSilenceParams> readStripSilenceParams(const sk::coding::ObjectDecoder& o)
{
    sk::text::CanonicalMap<StripSilenceParams> map;
    // An empty list is still present, so it yields an empty map and the older keys are not
    // consulted. That keeps "strip nothing" from being overridden by a leftover older key.
    if (isPresent(o, "strip_silence_param_pairs")) {
        for (auto& pair :
             o.required<std::vector<MultiTrackImportData::CategoryStripParams>>("strip_silence_param_pairs")) {
            map.emplace(std::move(pair.category), pair.params); // the first pair of a category wins
        }
        return map;
    }
    if (isPresent(o, "strip_silence_params")) {
        const sk::coding::Decoder member = memberDecoder(o, "strip_silence_params");
        for (const auto& [category, value] : member.object().members()) {
            // Each value is decoded with its category as the key and the enclosing object as
            // parent, so the decoder has its place in the record.
            map.emplace(category, sk::coding::Decoder(value, member, category).decode<StripSilenceParams>());
        }
        return map;
    }
    // This layout names categories without settings, so each gets default parameters: ["Drums",
    // "Bass"] becomes two entries with StripSilenceParams{}. A repeated name adds nothing, and a
    // missing list leaves the map empty.
    for (auto& category : o.valueOr<std::vector<std::string>>("strip_silence_categories", {})) {
        map.emplace(std::move(category), StripSilenceParams{});
    }
    return map;
}

// Works like readStripSilenceParams, but with two layouts: the pair list takes precedence over the
// object keyed by category. With neither present, no category has a template track.
sk::text::CanonicalMap<std::string> readTemplateTracks(const sk::coding::ObjectDecoder& o)
{
    sk::text::CanonicalMap<std::string> map;
    if (isPresent(o, "template_track_pairs")) {
        for (auto& pair :
             o.required<std::vector<MultiTrackImportData::CategoryTemplateTrack>>("template_track_pairs")) {
            // As with the strip settings, emplace leaves an existing entry alone, so the first
            // pair of a repeated category counts.
            map.emplace(std::move(pair.category), std::move(pair.trackName));
        }
        return map;
    }
    if (isPresent(o, "template_track_by_category")) {
        const sk::coding::Decoder member = memberDecoder(o, "template_track_by_category");
        for (const auto& [category, value] : member.object().members()) {
            map.emplace(category, sk::coding::Decoder(value, member, category).decode<std::string>());
        }
    }
    return map;
}

} // namespace

bool MultiTrackImportData::TemplateRow::operator==(const TemplateRow& other) const
{
    // The folder is optional and goes through equalTexts, while the required name is compared
    // directly.
    return sk::text::equalCanonical(name, other.name) && internal::equalTexts(folder, other.folder);
}

bool MultiTrackImportData::CategoryTemplateTrack::operator==(const CategoryTemplateTrack& other) const
{
    return sk::text::equalCanonical(category, other.category) && sk::text::equalCanonical(trackName, other.trackName);
}

bool MultiTrackImportData::CategoryStripParams::operator==(const CategoryStripParams& other) const
{
    return sk::text::equalCanonical(category, other.category) && params == other.params;
}

bool MultiTrackImportData::stripsSilence() const
{
    // Without settings no track can match, so the normalising work is skipped.
    if (stripSilenceParams.empty()) {
        return false;
    }
    // Both sides must pass through normalizedVocabularyWord, or settings for "Drums" would miss a
    // track typed "drums". Collecting the categories in a set first means they are normalised
    // once, not again for each track.
    sk::text::CanonicalSet categories;
    for (const auto& [category, params] : stripSilenceParams) {
        categories.insert(normalizedVocabularyWord(category));
    }
    // Settings alone are not enough: with no tracks, or none in a listed category, the answer is
    // false.
    return std::any_of(tracks.begin(), tracks.end(), [&](const Instrument& track) {
        return categories.contains(normalizedVocabularyWord(track.type));
    });
}

bool MultiTrackImportData::operator==(const MultiTrackImportData& o) const
{
    using internal::equalTexts;
    using sk::text::equalCanonical;
    // Tracks compare with their ids, and ids are made afresh on decoding. Two readings of one
    // record therefore differ as soon as it has a track, while a plain copy is equal. A NaN
    // ceiling or tempo equals nothing, so data holding one differs even from its copy.
    return equalCanonical(path, o.path) && equalCanonical(fileName, o.fileName) && equalCanonical(name, o.name)
           && tracks == o.tracks && routing == o.routing && moveTracks == o.moveTracks
           && importAudioMode == o.importAudioMode && clipRenaming == o.clipRenaming && trackHeight == o.trackHeight
           && importAt == o.importAt && equalTexts(spotLocation, o.spotLocation) && placeTracks == o.placeTracks
           && equalTexts(anchorTrackName, o.anchorTrackName) && equalMaps(stripSilenceParams, o.stripSilenceParams)
           && normalizeCeilingDBFS == o.normalizeCeilingDBFS && normalizeMode == o.normalizeMode
           && normalizeInputMode == o.normalizeInputMode && importMode == o.importMode
           && equalTexts(templatePath, o.templatePath) && colourStyle == o.colourStyle
           && equalTexts(trackPresetsFolder, o.trackPresetsFolder)
           && equalMaps(templateTrackByCategory, o.templateTrackByCategory) && templateRows == o.templateRows
           && importsTemplateTracks == o.importsTemplateTracks && sessionTempoBPM == o.sessionTempoBPM
           && sessionMeter == o.sessionMeter && equalTexts(tracksToDelete, o.tracksToDelete)
           && stereoPairs == o.stereoPairs && equalTexts(categoryOrder, o.categoryOrder);
}

} // namespace quenda

namespace sk::coding {

using quenda::MultiTrackImportData;

Value Codec<MultiTrackImportData>::encode(const MultiTrackImportData& m)
{
    using StripPair = MultiTrackImportData::CategoryStripParams;
    using TrackPair = MultiTrackImportData::CategoryTemplateTrack;
    // The per-category maps go out as pairs only, so a record read from an older layout is
    // converted when it is next written. A field added to the struct needs a line here, one in
    // decode and one in the equality above.
    return ObjectEncoder()
        .set("path", m.path)
        .set("file_name", m.fileName)
        .set("name", m.name)
        .set("tracks", m.tracks)
        .set("routing", m.routing)
        .set("move_tracks", m.moveTracks)
        .set("import_audio", m.importAudioMode)
        .set("clip_renaming", m.clipRenaming)
        .set("track_height", m.trackHeight)
        .set("import_at", m.importAt)
        .set("spot_location", m.spotLocation)
        .set("place_tracks", m.placeTracks)
        .set("anchor_track", m.anchorTrackName)
        .set("strip_silence_param_pairs", quenda::sortedPairs<StripPair>(m.stripSilenceParams))
        .set("normalize_ceiling_dbfs", m.normalizeCeilingDBFS)
        .set("normalize_mode", m.normalizeMode)
        .set("normalize_input_mode", m.normalizeInputMode)
        .set("import_mode", m.importMode)
        .set("template_path", m.templatePath)
        .set("colour_style", m.colourStyle)
        .set("track_presets_folder", m.trackPresetsFolder)
        .set("template_track_pairs", quenda::sortedPairs<TrackPair>(m.templateTrackByCategory))
        .set("session_tempo_bpm", m.sessionTempoBPM)
        .set("session_meter", m.sessionMeter)
        .set("tracks_to_delete", m.tracksToDelete)
        .set("stereo_pairs", m.stereoPairs)
        .set("category_order", m.categoryOrder)
        .set("template_rows", m.templateRows)
        .set("imports_template_tracks", m.importsTemplateTracks)
        .finish();
}

MultiTrackImportData Codec<MultiTrackImportData>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Its members serve as fallbacks below: each is passed to valueOr before being overwritten. A
    // record without "import_audio" thus keeps ImportAudioMode::copy, and changing an initialiser
    // in the struct changes how such records are read.
    MultiTrackImportData m;
    // In key order, so that the first unreadable key is the one reported.
    m.path = o.valueOr("path", m.path);
    m.fileName = o.valueOr("file_name", m.fileName);
    m.name = o.valueOr("name", m.name);
    m.tracks = o.valueOr("tracks", m.tracks);
    m.routing = o.valueOr("routing", m.routing);
    m.moveTracks = o.valueOr("move_tracks", m.moveTracks);
    m.importAudioMode = o.valueOr("import_audio", m.importAudioMode);
    m.clipRenaming = o.valueOr("clip_renaming", m.clipRenaming);
    // Fields read with optional have no fallback: a missing key leaves them without a value, which
    // stays distinct from a value such as 0 or an empty text.
    m.trackHeight = o.optional<quenda::TrackHeight>("track_height");
    m.importAt = o.valueOr("import_at", m.importAt);
    m.spotLocation = o.optional<std::string>("spot_location");
    m.placeTracks = o.valueOr("place_tracks", m.placeTracks);
    m.anchorTrackName = o.optional<std::string>("anchor_track");
    // The helper may look at up to three keys. It is called at this point to keep the reading
    // order in step with the order in which encode writes.
    m.stripSilenceParams = quenda::readStripSilenceParams(o);
    m.normalizeCeilingDBFS = o.optional<float>("normalize_ceiling_dbfs");
    m.normalizeMode = o.valueOr("normalize_mode", m.normalizeMode);
    m.normalizeInputMode = o.valueOr("normalize_input_mode", m.normalizeInputMode);
    m.importMode = o.valueOr("import_mode", m.importMode);
    m.templatePath = o.optional<std::string>("template_path");
    m.colourStyle = o.valueOr("colour_style", m.colourStyle);
    m.trackPresetsFolder = o.optional<std::string>("track_presets_folder");
    // Goes through a helper for the same reason as the strip settings: the map may be stored under
    // either of two keys.
    m.templateTrackByCategory = quenda::readTemplateTracks(o);
    m.sessionTempoBPM = o.optional<double>("session_tempo_bpm");
    m.sessionMeter = o.optional<quenda::SessionMeter>("session_meter");
    m.tracksToDelete = o.valueOr("tracks_to_delete", m.tracksToDelete);
    m.stereoPairs = o.valueOr("stereo_pairs", m.stereoPairs);
    m.categoryOrder = o.valueOr("category_order", m.categoryOrder);
    m.templateRows = o.valueOr("template_rows", m.templateRows);
    m.importsTemplateTracks = o.valueOr("imports_template_tracks", m.importsTemplateTracks);
    return m;
}

Value Codec<MultiTrackImportData::TemplateRow>::encode(const MultiTrackImportData::TemplateRow& row)
{
    return ObjectEncoder().set("name", row.name).set("folder", row.folder).finish();
}

MultiTrackImportData::TemplateRow Codec<MultiTrackImportData::TemplateRow>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Braced initialisers are evaluated left to right, so the name is read before the folder.
    // {"name": "Kick"} is a complete row and has no folder.
    return {.name = o.required<std::string>("name"), .folder = o.optional<std::string>("folder")};
}

Value Codec<MultiTrackImportData::CategoryTemplateTrack>::encode(
    const MultiTrackImportData::CategoryTemplateTrack& pair)
{
    return ObjectEncoder().set("category", pair.category).set("track_name", pair.trackName).finish();
}

MultiTrackImportData::CategoryTemplateTrack Codec<MultiTrackImportData::CategoryTemplateTrack>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Both keys are required, since a category without a track name would assign nothing.
    return {.category = o.required<std::string>("category"), .trackName = o.required<std::string>("track_name")};
}

Value Codec<MultiTrackImportData::CategoryStripParams>::encode(const MultiTrackImportData::CategoryStripParams& pair)
{
    return ObjectEncoder().set("category", pair.category).set("params", pair.params).finish();
}

MultiTrackImportData::CategoryStripParams Codec<MultiTrackImportData::CategoryStripParams>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Unlike the bare category list, a pair must bring its own parameters; there is no fallback to
    // defaults for the object as a whole.
    return {.category = o.required<std::string>("category"),
            .params = o.required<quenda::StripSilenceParams>("params")};
}

} // namespace sk::coding
