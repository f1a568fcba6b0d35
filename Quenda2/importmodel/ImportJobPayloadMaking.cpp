// The queued job of an import or organise run: the editor's tracks as instruments, the choices of
// the screen and the import settings, and the small tables and spot texts the job takes from them.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/settings/ImportCategoryResolution.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

namespace quenda {
namespace {

using sk::log::pub;

// Called when emplace refuses a name. Emplace does not overwrite, so the entry stored first stays,
// as the message says.
void logDuplicateCategory(const std::string& name)
{
    AppLog::general().notice("import categories: duplicate name '", pub(name), "' \u2014 the later entry is ignored");
}

// Only the first clip decides the file, whatever later clips refer to. A track without clips has
// none.
std::optional<std::filesystem::path> fileOf(const ve::Track& track)
{
    if (track.clips.empty()) {
        return std::nullopt;
    }
    return track.clips.front().sourceURL.path();
}

// Looks up without inserting and returns a pointer into the map, null for a missing key. The
// pointer is good only while that entry stays in the map, so use it before the map changes.
template <class Map, class Key> const typename Map::mapped_type* find(const Map& map, const Key& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

sk::text::CanonicalMap<StripSilenceParams>
ProToolsImportSessionViewModel::makeStripSilenceParams(const std::vector<ImportCategoryDefault>& categories) const
{
    sk::text::CanonicalMap<StripSilenceParams> table;
    for (const ImportCategoryDefault& category : categories) {
        // Skipped before the insertion, so a category with stripping off does not claim its name:
        // "Drums" off followed by "Drums" on stores the second and logs nothing.
        if (!category.stripSilence) {
            continue;
        }
        if (!table.emplace(category.name, category.stripParams).second) {
            logDuplicateCategory(category.name);
        }
    }
    return table;
}

sk::text::CanonicalMap<std::string>
ProToolsImportSessionViewModel::makeTemplateTrackByCategory(const std::vector<ImportCategoryDefault>& categories,
                                                            ImportMode mode) const
{
    sk::text::CanonicalMap<std::string> table;
    for (const ImportCategoryDefault& category : categories) {
        // The mode picks which setting fills the table. A mode other than these two gives an empty
        // value for each category, and so an empty table.
        const std::string value = mode == ImportMode::trackPreset     ? category.trackPreset
                                  : mode == ImportMode::matchTemplate ? category.templateTrack
                                                                      : std::string();
        // An empty value does not claim the name either, so a later entry of the same name can
        // still supply one.
        if (value.empty()) {
            continue;
        }
        if (!table.emplace(category.name, value).second) {
            logDuplicateCategory(category.name);
        }
    }
    return table;
}

std::optional<std::string> ProToolsImportSessionViewModel::markerSpotLocation() const
{
    // The selected marker's start time comes first. Without a marker, or with one whose time is
    // not known, the typed position is used as it stands, neither trimmed nor parsed.
    if (state_.selectedMarker) {
        if (const auto* time = find(state_.markerStartTimes, state_.selectedMarker->number)) {
            return *time;
        }
    }
    return state_.spotPosition.empty() ? std::nullopt : std::optional(state_.spotPosition);
}

std::optional<std::string> ProToolsImportSessionViewModel::typedSpotLocation() const
{
    const std::string trimmed = sk::text::trimmingWhitespace(state_.spotPosition);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Only text that reads as bars and beats is converted, using the editor's tempo and meter.
    // Anything else is passed on exactly as typed, including surrounding spaces, since the trimmed
    // copy serves only the tests and the conversion.
    if (!SpotPosition::parseBarsBeats(trimmed, state_.editorTempo.signature.beats)) {
        return state_.spotPosition;
    }
    return SpotPosition::normalisedPosition(trimmed, SpotPositionFormat::minSecs, state_.editorTempo);
}

bool ProToolsImportSessionViewModel::isPlacementIncomplete() const
{
    switch (state_.importType) {
    case ImportationType::selection:
        return state_.didTimelineSelectionReadFail;
    case ImportationType::marker:
        // Asks the same method that fills the job, so this check and the job's spot location
        // cannot disagree.
        return !markerSpotLocation().has_value();
    case ImportationType::spot: {
        // A spot text that reads in neither form would land the audio at the session start; bars
        // and beats also need a tempo to become a time.
        const std::string trimmed = sk::text::trimmingWhitespace(state_.spotPosition);
        if (SpotPosition::parseBarsBeats(trimmed, state_.editorTempo.signature.beats)) {
            return !SpotPosition::isUsableTempo(state_.editorTempo);
        }
        return !SpotPosition::parseMinSecs(trimmed).has_value();
    }
    // The session start needs no further input, so it is complete.
    case ImportationType::sessionStart:
        break;
    }
    return false;
}

// Builds the job as a value from the model's state, the tracks and the inputs, without changing
// the model. There is no job only when an import has no destination; organising takes the current
// session whatever `allowsCurrentSession` says.
std::optional<ImportJobPayload> ProToolsImportSessionViewModel::makeJobPayload(const std::vector<ve::Track>& tracks,
                                                                              AppState screen,
                                                                              bool allowsCurrentSession,
                                                                              const JobInputs& inputs) const
{
    const bool organize = screen == AppState::organize;
    const std::optional<ImportDestination> destination =
        organize ? std::optional(ImportDestination::currentSession()) : importDestination(allowsCurrentSession);
    if (!destination) {
        return std::nullopt;
    }
    const ImportDefaults& settings = inputs.settings;
    // The option counts only if this screen shows its card and a template path is set, so one left
    // on from elsewhere has no effect.
    const bool bringsTemplateTracks = importsTemplateTracks_ && showsTemplateTracksCard(screen)
                                      && settings.templatePath && !settings.templatePath->empty();

    MultiTrackImportData data;
    for (const ve::Track& track : tracks) {
        const auto file = fileOf(track);
        // The tables in `inputs` are keyed by file. Tracks on the same file share its entries, and
        // a track without clips keeps the defaults.
        const AudioClassification* classification = file ? find(inputs.classifications, *file) : nullptr;
        Instrument instrument;
        // Organising keeps the track's source name. An import takes the file name with its
        // extension, or the track's name if there is no file: "/in/Kick 01.wav" on a track called
        // "Kick" gives the old name "Kick 01.wav" and the name "Kick".
        instrument.oldName = organize ? track.sourceName : file ? file->filename().string() : track.name;
        instrument.name = track.name;
        // The OR keeps the category's colour bits and sets the alpha ones.
        instrument.colorArgb = Instrument::opaqueBlack | track.category.color;
        // Weighs the classified instruments, the track's own category and the classified file name
        // against the categories in the settings. Without a match the type stays the track's
        // category name.
        const auto category = ImportCategoryResolver::lookup(
            classification ? classification->instruments : std::vector<std::string>{}, {track.category.name},
            classification ? classification->fileName : std::nullopt, settings.categories);
        instrument.type = category ? category->name : track.category.name;
        if (classification && !classification->instruments.empty()) {
            instrument.instrumentType = classification->instruments.front();
        }
        if (const auto* route = find(state_.selectedRoutes, track.id)) {
            instrument.outputRoute = *route;
        }
        instrument.filePath = file ? file->string() : std::string();
        if (file) {
            if (const auto* original = find(inputs.originalFiles, *file)) {
                instrument.originalFilePath = original->string();
            }
            if (const auto* verdict = find(inputs.stereoVerdicts, *file)) {
                instrument.fakeToMono = *verdict;
            }
            if (const auto* action = find(inputs.stereoActions, *file)) {
                // Only the two mono choices set a pan; other actions leave it at its default.
                if (*action == StereoContentAction::monoLeft) {
                    instrument.pan = TrackPan::hardLeft;
                } else if (*action == StereoContentAction::monoRight) {
                    instrument.pan = TrackPan::hardRight;
                }
            }
        }
        // Derived from the verdict, so it has to come after the lookup above.
        instrument.hasF2m = instrument.fakeToMono != FakeToMono::none;
        // Tests that an entry exists, not what it holds.
        instrument.routeSet = state_.selectedRoutes.count(track.id) > 0;
        // In routing mode the template tracks chosen per track are left out, as is the table by
        // category further down.
        if (settings.mode != ImportMode::routing) {
            if (const auto* name = find(state_.templateTrackByTrack, track.id)) {
                instrument.templateTrack = *name;
            }
        }
        data.tracks.push_back(std::move(instrument));
    }

    if (!tracks.empty()) {
        // The first track alone gives the folder, even if others lie elsewhere. If it has no clips
        // the path is not set.
        if (const auto file = fileOf(tracks.front())) {
            data.path = file->parent_path().string();
        }
    }
    data.fileName = sk::text::trimmingWhitespace(state_.sessionFileName);
    // A blank session name leaves `fileName` empty but still gives the job a name to show.
    data.name = data.fileName.empty() ? std::string("Quenda Import") : data.fileName;
    data.routing = !state_.selectedRoutes.empty();
    // Routing mode moves tracks only into the routing folder; the other modes do so for any
    // placement.
    data.moveTracks =
        settings.mode != ImportMode::routing || state_.placeTracksType == PlaceTracksType::inRoutingFolder;
    data.importAudioMode = settings.proTools.importAudio;
    data.clipRenaming = settings.proTools.clipRenaming;
    data.trackHeight = settings.proTools.trackHeight;
    data.importAt = state_.importType;
    // The other import types leave the spot location unset, even if a position is still typed in.
    if (state_.importType == ImportationType::marker) {
        data.spotLocation = markerSpotLocation();
    } else if (state_.importType == ImportationType::spot) {
        data.spotLocation = typedSpotLocation();
    }
    data.placeTracks = state_.placeTracksType;
    // An anchor left selected from an earlier choice is ignored unless tracks go below it.
    if (state_.placeTracksType == PlaceTracksType::belowATrack && state_.selectedPlacementAnchor) {
        data.anchorTrackName = state_.selectedPlacementAnchor->name;
    }
    data.stripSilenceParams = makeStripSilenceParams(settings.categories);
    // The ceiling is set only while normalising is enabled, but both modes below are passed on
    // either way.
    if (settings.audioNormalize.isEnabled) {
        data.normalizeCeilingDBFS = settings.audioNormalize.targetDBFS;
    }
    data.normalizeMode = settings.audioNormalize.mode;
    data.normalizeInputMode = settings.audioNormalize.inputMode;
    data.importMode = settings.mode;
    data.templatePath = settings.templatePath;
    data.colourStyle = settings.naming.colourStyle;
    data.trackPresetsFolder = settings.trackPresetsFolderPath;
    if (settings.mode != ImportMode::routing) {
        data.templateTrackByCategory = makeTemplateTrackByCategory(settings.categories, settings.mode);
    }
    // The rows serve both matching and bringing in template tracks, so either one is enough.
    if (settings.mode == ImportMode::matchTemplate || bringsTemplateTracks) {
        data.templateRows = settings.templateRows();
    }
    data.importsTemplateTracks = bringsTemplateTracks;
    data.sessionTempoBPM = inputs.sessionTempoBPM;
    data.sessionMeter = inputs.sessionMeter;
    // Deletions and stereo pairs reach the job only when organising, even if an import's inputs
    // hold some.
    if (organize) {
        data.tracksToDelete = inputs.tracksToDelete;
        data.stereoPairs = inputs.stereoPairs;
    }
    // Keeps the order of the settings and, unlike the tables by category, repeated names.
    for (const ImportCategoryDefault& category : settings.categories) {
        data.categoryOrder.push_back(category.name);
    }
    return ImportJobPayload{std::move(data), *destination, organize, inputs.sessionPath};
}

} // namespace quenda
