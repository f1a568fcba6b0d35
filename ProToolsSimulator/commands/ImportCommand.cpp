/*
 * Carries out the import command on the open session. importCommand decodes the request into an
 * AudioImport or a SessionImport, and importAudio or importSessionData then works from that struct
 * alone. The audio path probes the whole file list first, then brings in one file at a time and
 * adds its file entry, clip and track. The session path loads another session and copies its
 * tracks under new ids. Refusals leave as exceptions, and a completed import returns an empty
 * reply body.
 */
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Enumerations.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>

#include <algorithm>
#include <map>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

// The spot fields carry a value from the request only when the destination is a new track and the
// location is a spot. In the other cases they keep these defaults, and placement does not look at
// them.
struct AudioImport {
    std::vector<std::string> files;
    bodies::AudioOperations operation = bodies::AOperations_AddAudio;
    bodies::MediaDestination destination = bodies::MDestination_NewTrack;
    bodies::MediaLocation location = bodies::MLocation_SessionStart;
    std::optional<fs::path> destinationPath;
    bodies::SpotLocationType spotType = bodies::SLType_Start;
    std::string spotText;
    TimeType spotTimeType = TimeType::minSecs;
};

// The spot position: the nested "location" (2025.6 on) when sent, else "location_value" in the
// notation "location_options" names (older releases; 2025.10 reads both).
void readSpot(const bodies::SpotLocationData& data, Vocabulary vocabulary, AudioImport& import)
{
    import.spotType = requiredOption(data.location_type(), "audio_data.location_data.location_type");
    // When both forms are sent, the nested one wins. In the older form either member alone is
    // enough to select it, so an option without a value passes here with an empty text, which is
    // parsed later in placement.
    if (data.has_location()) {
        const bodies::TimelineLocation& position = data.location();
        import.spotText = position.location();
        import.spotTimeType = required(modelValue(position.time_type()), position.time_type(),
                                       "audio_data.location_data.location.time_type");
    } else if (!data.location_value().empty() || data.location_options() != 0) {
        import.spotText = data.location_value();
        import.spotTimeType = required(modelValue(data.location_options()), data.location_options(),
                                       "audio_data.location_data.location_options");
    } else {
        // The error names the member that the caller's own vocabulary uses for the position.
        throw missingParameter(vocabulary == Vocabulary::current ? "audio_data.location_data.location"
                                                                 : "audio_data.location_data.location_value");
    }
}

AudioImport readAudioImport(const bodies::AudioData& audio, Vocabulary vocabulary)
{
    AudioImport import;
    import.files.assign(audio.file_list().begin(), audio.file_list().end());
    import.operation = requiredOption(audio.audio_operations(), "audio_data.audio_operations");
    // "destination" and "location" are what this product's client sends; "audio_destination" and
    // "audio_location" are their published twins, read when the first is left out.
    const bodies::MediaDestination destination =
        audio.destination() != 0 ? audio.destination() : audio.audio_destination();
    import.destination = requiredOption(destination, "audio_data.destination");
    // An empty path leaves the optional unset, which importAudio takes as the session's own audio
    // folder.
    if (!audio.destination_path().empty()) {
        import.destinationPath = fs::path(audio.destination_path());
    }
    // Only a new track is placed on the timeline; the clip list has no position.
    if (import.destination == bodies::MDestination_NewTrack) {
        const bodies::MediaLocation location = audio.location() != 0 ? audio.location() : audio.audio_location();
        import.location = requiredOption(location, "audio_data.location");
        // location_data is read for a spot only, so its contents cannot cause a refusal for the
        // other locations.
        if (import.location == bodies::MLocation_Spot) {
            readSpot(audio.location_data(), vocabulary, import);
        }
    }
    return import;
}

// A free name in a folder: the file's own name, else "<stem>_01<ext>", "<stem>_02<ext>", ...
fs::path freePath(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    // The extension comes with its dot. With "take.wav" and "take_01.wav" in the folder, the
    // result for "take" and ".wav" is "take_02.wav". The callers write the file straight away, so
    // a second source of the same name in one import finds the first one's name taken.
    fs::path candidate = folder / (stem + extension);
    for (int n = 1; fs::exists(candidate); ++n) {
        char suffix[16];
        // The padding is a minimum width: 7 gives "_07" and 100 gives "_100".
        std::snprintf(suffix, sizeof suffix, "_%02d", n);
        candidate = folder / (stem + suffix + extension);
    }
    return candidate;
}

// The path the session will refer to, with the properties of the audio at that path. After a
// conversion the rate and frame count differ from those probed in the source.
struct Placed {
    fs::path path;
    AudioFileInfo info;
};

// Brings one file into the session as the operation says: referenced where it lies, copied, or
// converted to the session's format.
Placed bringIn(const Session& session, const fs::path& source, const AudioFileInfo& info,
               bodies::AudioOperations operation, const fs::path& folder, bool refuseOtherRates)
{
    // Bit depth plays no part in the match: a 16-bit WAV file at the session's rate counts as
    // matching a 24-bit WAV session.
    const bool matches =
        info.sampleRate == session.sampleRate
        && info.container == (session.fileType == SessionFileType::aiff ? AudioContainer::aiff : AudioContainer::wav);
    // The default has to be resolved before the rate check below. A 44100 Hz file sent to a 48000
    // Hz session becomes a conversion here, and so is not refused for its rate.
    if (operation == bodies::AOperations_Default) {
        operation = matches ? bodies::AOperations_AddAudio : bodies::AOperations_ConvertAudio;
    }
    // Copied or added as it is, a file at another rate plays at the session's rate (off pitch),
    // unless this Pro Tools refuses it.
    if (refuseOtherRates && operation != bodies::AOperations_ConvertAudio && info.sampleRate != session.sampleRate) {
        throw CommandError(errorType::sampleRateMismatch,
                           "'" + source.string() + "' is at " + std::to_string(info.sampleRate)
                               + " Hz and the session at " + std::to_string(session.sampleRate) + " Hz");
    }
    // A folder that already exists is no error. copy_file sets this same object anew, so the check
    // after it judges the copy alone.
    std::error_code error;
    fs::create_directories(folder, error);
    switch (operation) {
    case bodies::AOperations_CopyAudio: {
        // The copy keeps the source's extension because its bytes are unchanged, which is also why
        // the probed info can be returned as it stands.
        const fs::path target = freePath(folder, source.stem().string(), source.extension().string());
        fs::copy_file(source, target, error);
        if (error) {
            throw CommandError(errorType::unknownError, "Cannot copy '" + source.string() + "': " + error.message());
        }
        return {target, info};
    }
    case bodies::AOperations_ConvertAudio: {
        const bool aiff = session.fileType == SessionFileType::aiff;
        // The extension follows the session's file type, not the source: "take.aif" converted for
        // a WAV session becomes "take.wav".
        const fs::path target = freePath(folder, source.stem().string(), aiff ? ".aif" : ".wav");
        try {
            const AudioBuffer converted = resampled(readAudioFile(source), session.sampleRate);
            // Any bit depth other than 16 or 24 is written as 32-bit float.
            const SampleFormat format = session.bitDepth == BitDepth::bit16   ? SampleFormat::pcm16
                                        : session.bitDepth == BitDepth::bit24 ? SampleFormat::pcm24
                                                                              : SampleFormat::float32;
            writeAudioFile(target, converted, {aiff ? AudioContainer::aiff : AudioContainer::wav, format});
            // Resampling changes the number of frames, and importAudio takes the clip length from
            // here. One second at 44100 Hz has 44100 frames before and about 48000 after
            // conversion to 48000 Hz. The channel count carries over from the source.
            AudioFileInfo convertedInfo = info;
            convertedInfo.sampleRate = session.sampleRate;
            convertedInfo.frames = converted.frames();
            return {target, convertedInfo};
        } catch (const AudioFileError& failure) {
            // Failures to read the source and to write the target both arrive here and become a
            // command error with the library's own text.
            throw CommandError(errorType::unknownError, failure.what());
        }
    }
    default: // adding: the clip plays the file where it lies
        return {source, info};
    }
}

// Gives the start of one clip of the given length. Each file is placed independently, so several
// files in one import share the same start, except for a spot by its end, where each start depends
// on the clip's own length.
long long placement(Context& context, const AudioImport& import, long long length)
{
    const Session& session = context.session();
    switch (import.location) {
    case bodies::MLocation_Selection:
        return session.selection.in;
    case bodies::MLocation_Spot:
        break;
    default: // the session or song start, or nowhere in particular
        return 0;
    }
    const std::optional<long long> spot = parseTime(import.spotText, import.spotTimeType, session.sampleRate);
    if (!spot) {
        throw invalidParameter("Invalid spot location '" + import.spotText + "'");
    }
    // For an end spot at 96000, a clip of 48000 frames starts at 48000. With the spot at 10000 the
    // difference is negative and the clip starts at 0.
    return import.spotType == bodies::SLType_End ? std::max(0LL, *spot - length) : *spot;
}

// New tracks go after the last selected track, inside it when it is a folder; at the end when
// nothing is selected.
std::pair<std::size_t, std::string> newTrackPlace(const Session& session)
{
    // The loop does not stop at the first hit, so the anchor ends up as the selected track with
    // the highest index.
    std::optional<std::size_t> anchor;
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].selected) {
            anchor = i;
        }
    }
    // The empty string is the parent id of a track outside any folder.
    if (!anchor) {
        return {session.tracks.size(), std::string()};
    }
    const Track& track = session.tracks[*anchor];
    // The index lies after the last member of the anchor, so a new track does not split a folder
    // from its contents. A folder becomes the parent itself; beside an ordinary track, the new one
    // shares that track's parent.
    return {session.lastMemberIndex(*anchor) + 1, isFolder(track.type) ? track.id : track.parentId};
}

// The name of a new track for a file, as the naming switch has this Pro Tools give it.
std::string createdTrackName(const Session& session, const std::string& stem, bool stereo,
                             const CreatedTrackNaming& naming)
{
    // The tag needs both the switch and a stereo file, so mono tracks go without one.
    const std::string tag = naming.stereoTag && stereo ? " (Stereo)" : "";
    if (!naming.unlikeFile) {
        // The tag is added before the uniqueness check, so the complete name is what gets compared
        // with the existing tracks.
        return session.uniqueTrackName(stem + tag);
    }
    // One count for tagged and untagged tracks: "Audio 1", "Audio 2 (Stereo)", "Audio 3".
    for (int n = 1;; ++n) {
        // A number is free only when neither form of it is in use. If "Audio 1 (Stereo)" exists, a
        // mono file gets "Audio 2".
        const std::string candidate = "Audio " + std::to_string(n);
        if (session.findTrack(candidate) == nullptr && session.findTrack(candidate + " (Stereo)") == nullptr) {
            return candidate + tag;
        }
    }
}

// The id of the track holding a clip of the session's file that carries this identifier; empty
// when no such track is left.
std::string trackHoldingIdentifier(const Session& session, const std::string& identifier)
{
    // Several files may carry the identifier, so the search goes on past one whose clips have no
    // track left. A clip imported to the clip list alone has an empty track id, which is why the
    // track is looked up before its id is returned.
    for (const AudioFile& file : session.files) {
        if (file.identifier != identifier) {
            continue;
        }
        for (const Clip& clip : session.clips) {
            if (clip.fileId == file.id && session.trackWithId(clip.trackId) != nullptr) {
                return clip.trackId;
            }
        }
    }
    return {};
}

std::string importAudio(Context& context, const AudioImport& import)
{
    Session& session = context.session();
    if (import.destination == bodies::MDestination_MainVideoTrack) {
        throw invalidParameter("Audio files cannot be imported to the main video track");
    }
    // Every file is probed before any is brought in, so an unreadable file or one with too many
    // channels refuses the whole request while the session and the disk are still unchanged.
    std::vector<std::pair<fs::path, AudioFileInfo>> sources;
    for (const std::string& name : import.files) {
        const fs::path path(name);
        const std::optional<AudioFileInfo> info = probeAudioFile(path);
        if (!info) {
            throw CommandError(errorType::fileNotFound, "The audio file '" + name + "' could not be found or read");
        }
        // Tracks made below are either mono or stereo, so a file with more channels would have no
        // format to go to.
        if (info->channels > 2) {
            throw invalidParameter("'" + name + "' has " + std::to_string(info->channels)
                                   + " channels; only mono and stereo files are imported");
        }
        sources.emplace_back(path, *info);
    }
    const fs::path folder = import.destinationPath.value_or(session.audioFolder());
    // The place is worked out once, from the selection as it was before the import. The loop moves
    // the index along as it inserts.
    auto [at, parentId] = newTrackPlace(session);
    const CreatedTrackNaming naming = context.faults.createdTrackNaming();
    // Ids are kept rather than pointers, because inserting into the track vector moves its
    // elements.
    std::vector<std::string> newTrackIds;
    for (const auto& [source, info] : sources) {
        const Placed placed =
            bringIn(session, source, info, import.operation, folder, context.faults.refuseOtherSampleRates());
        // A file whose embedded identifier the session already holds gets a new one.
        const std::optional<std::string> embedded = context.faults.embeddedIdentifier(source.filename().string());
        // Files added earlier in this loop are already in session.files, so two sources with the
        // same embedded identifier in one request also clash, and the second is restamped.
        const bool identifierTaken =
            embedded && std::any_of(session.files.begin(), session.files.end(), [&](const AudioFile& file) {
                return file.identifier == *embedded;
            });
        // The switch makes a file count as restamped, warning included, even without a clash.
        const bool restamped = identifierTaken || context.faults.duplicateIdentifierWarnings();
        // The embedded value is dereferenced only when identifierTaken holds, which implies that
        // it is present. An empty result means no track can be reused and a new one is made.
        const std::string reusedTrackId = identifierTaken && context.faults.restampedFilesReuseTracks()
                                              ? trackHoldingIdentifier(session, *embedded)
                                              : std::string();
        // The identifier is a fresh one for a restamped file, otherwise the embedded one, or empty
        // when the file has none.
        AudioFile file{makeUuid(),
                       placed.path,
                       placed.info.channels,
                       placed.info.frames,
                       placed.info.sampleRate,
                       restamped ? makeUuid() : embedded.value_or(std::string())};
        // The clip is named after the source, not the placed file, so a copy stored as
        // "take_01.wav" still gives a name based on "take". The track id stays empty unless a
        // branch below fills it.
        Clip clip{makeUuid(),        session.uniqueClipName(source.stem().string()), std::string(), file.id, 0, 0,
                  placed.info.frames};
        if (import.destination == bodies::MDestination_NewTrack && !reusedTrackId.empty()) {
            clip.trackId = reusedTrackId; // the earlier take's track, and no new one
            clip.start = placement(context, import, clip.length);
        } else if (import.destination == bodies::MDestination_NewTrack) {
            Track track;
            track.id = makeUuid();
            track.format = placed.info.channels == 2 ? TrackFormat::stereo : TrackFormat::mono;
            track.name = createdTrackName(session, source.stem().string(), track.format == TrackFormat::stereo, naming);
            track.parentId = parentId;
            clip.trackId = track.id;
            // The position is computed before the track is inserted, so an invalid spot text does
            // not leave an empty track behind.
            clip.start = placement(context, import, clip.length);
            newTrackIds.push_back(track.id);
            // With files A, B and C and a first index of 5, the normal order puts them at 5, 6 and
            // 7. Reversed, each goes in at 5 and pushes the others down, giving C, B, A.
            session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
            if (!naming.reversed) {
                ++at; // reversed: each next track goes above the one before
            }
        }
        if (restamped) {
            context.warnings.push_back({"PT_Info",
                                        source.string()
                                            + " has the same unique identifier as a file "
                                              "already in the session and was given a new one.",
                                        true});
        }
        // The clip has already copied file.id, so the file can be moved from here. A destination
        // of none still registers the file, but adds no clip.
        session.files.push_back(std::move(file));
        if (import.destination != bodies::MDestination_None) {
            session.clips.push_back(std::move(clip));
        }
    }
    // The selection passes to the new tracks. When no track was made, as for the clip list or when
    // tracks were reused, it stays as it was.
    if (!newTrackIds.empty()) {
        for (Track& track : session.tracks) {
            track.selected = std::find(newTrackIds.begin(), newTrackIds.end(), track.id) != newTrackIds.end();
        }
    }
    return {};
}

struct SessionImport {
    fs::path path;
    bodies::MatchTrackOptions match = bodies::MTOptions_ImportAsNewTrack;
    bodies::MainPlaylistOptions playlists = bodies::MPOptions_DoNotImport;
    bool clipsAndMedia = false;
};

// The media, time code and track data options other than clips and media change nothing in the
// simulated session; they are read and ignored.
SessionImport readSessionImport(const bodies::ImportRequestBody& body)
{
    // Only the path is required here. In protobuf an absent session_data reads as a default
    // message, so the options then have their zero values and clips_and_media is false.
    if (body.session_path().empty()) {
        throw missingParameter("session_path");
    }
    const bodies::SessionData& data = body.session_data();
    SessionImport import;
    import.path = body.session_path();
    import.match = data.match_options();
    import.playlists = data.playlist_options();
    import.clipsAndMedia = data.track_data_to_import().clips_and_media();
    return import;
}

// The source session's tracks become new tracks (names made unique, folders kept), with their
// clips when playlists and media are brought along.
std::string importSessionData(Context& context, const SessionImport& import)
{
    Session& session = context.session();
    // Only this one value is refused; any other, unset included, imports the tracks as new ones.
    if (import.match == bodies::MTOptions_MatchTracks) {
        throw invalidParameter("Matching tracks is not available; import as new tracks");
    }
    // Checked apart from loading, so that a missing session reports fileNotFound and one that
    // cannot be loaded reports unknownError.
    if (!fs::exists(import.path)) {
        throw CommandError(errorType::fileNotFound, "The session '" + import.path.string() + "' does not exist");
    }
    Session source;
    try {
        source = loadSession(import.path);
    } catch (const SessionFileError& error) {
        throw CommandError(errorType::unknownError, error.what());
    }
    // Clips come along only with playlists to put them on, replacing or overlaying (the same here).
    const bool withClips = import.clipsAndMedia
                           && (import.playlists == bodies::MPOptions_ImportReplaceExistingPlaylists
                               || import.playlists == bodies::MPOptions_ImportOverlayNewOnExistingPlaylists);
    // All new ids are made before any track is copied, so a parent can be translated wherever its
    // folder stands in the list.
    std::map<std::string, std::string> newIds;
    for (const Track& track : source.tracks) {
        newIds[track.id] = makeUuid();
    }
    // Each track is a copy, so the source keeps its old ids, which clipsOnTrack needs below.
    for (Track track : source.tracks) {
        const std::string oldId = track.id;
        track.id = newIds[oldId];
        // A parent id that is not among the source's tracks maps to an empty string, which puts
        // the track at the top level.
        track.parentId = track.parentId.empty() ? std::string() : newIds[track.parentId];
        track.name = session.uniqueTrackName(track.name);
        track.selected = false;
        session.tracks.push_back(track);
        if (!withClips) {
            continue;
        }
        for (const Clip* clip : source.clipsOnTrack(oldId)) {
            const AudioFile* file = source.fileWithId(clip->fileId);
            // File entries keep their ids, so the copied clips still point to the right file. A
            // file used by several clips, or already present from an earlier import, is added
            // once.
            if (file != nullptr && session.fileWithId(file->id) == nullptr) {
                session.files.push_back(*file);
            }
            Clip copy = *clip;
            copy.id = makeUuid();
            copy.trackId = track.id;
            session.clips.push_back(copy);
        }
    }
    // Reached only after a complete import, so refused requests are not counted.
    ++context.state.sessionDataImports;
    return {};
}

std::string importCommand(Context& context)
{
    const auto body = context.request<bodies::ImportRequestBody>();
    // Any import type that passes requiredOption and is not audio is handled as session data.
    if (requiredOption(body.import_type(), "import_type") == bodies::IType_Audio) {
        if (!body.has_audio_data()) {
            throw missingParameter("audio_data");
        }
        return importAudio(context, readAudioImport(body.audio_data(), context.vocabulary()));
    }
    return importSessionData(context, readSessionImport(body));
}

} // namespace

void addImportCommands(CommandHandlers& handlers)
{
    handlers[command::importData] = importCommand;
}

} // namespace ptsim
