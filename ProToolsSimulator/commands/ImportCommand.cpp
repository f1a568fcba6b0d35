#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>

#include <algorithm>
#include <map>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

struct AudioImport {
    std::vector<std::string> files;
    AudioOperation operation = AudioOperation::add;
    MediaDestination destination = MediaDestination::newTrack;
    MediaLocation location = MediaLocation::sessionStart;
    std::optional<fs::path> destinationPath;
    SpotLocationType spotType = SpotLocationType::start;
    std::string spotText;
    TimeType spotTimeType = TimeType::minSecs;
};

// "location_data": the nested "location" from 2025.6 on, "location_value" and "location_options"
// before.
void readLocationData(Body location, AudioImport& import)
{
    import.spotType = location.word("location_type", words::spotLocationType);
    if (location.vocabulary() == Vocabulary::current) {
        Body position = location.object("location");
        import.spotTimeType = position.word("time_type", words::timeType);
        import.spotText = position.text("location");
    } else {
        import.spotText = location.text("location_value");
        import.spotTimeType = location.word("location_options", words::legacyTimeType);
    }
}

AudioImport readAudioImport(Body audio)
{
    AudioImport import;
    import.files = audio.texts("file_list");
    import.operation = audio.word("audio_operations", words::audioOperation);
    import.destination = audio.word("destination", words::mediaDestination);
    import.location = audio.word("location", words::mediaLocation);
    if (const auto path = audio.optionalText("destination_path")) {
        import.destinationPath = fs::path(*path);
    }
    readLocationData(audio.object("location_data"), import);
    return import;
}

// A free name in a folder: the file's own name, else "<stem>_01<ext>", "<stem>_02<ext>", ...
fs::path freePath(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    fs::path candidate = folder / (stem + extension);
    for (int n = 1; fs::exists(candidate); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d", n);
        candidate = folder / (stem + suffix + extension);
    }
    return candidate;
}

struct Placed {
    fs::path path;
    AudioFileInfo info;
};

// Brings one file into the session as the operation says: referenced where it lies, copied, or
// converted to the session's format.
Placed bringIn(const Session& session, const fs::path& source, const AudioFileInfo& info, AudioOperation operation,
               const fs::path& folder)
{
    const bool matches =
        info.sampleRate == session.sampleRate
        && info.container == (session.fileType == SessionFileType::aiff ? AudioContainer::aiff : AudioContainer::wav);
    if (operation == AudioOperation::automatic) {
        operation = matches ? AudioOperation::add : AudioOperation::convert;
    }
    if (operation != AudioOperation::convert && info.sampleRate != session.sampleRate) {
        throw CommandError(errorType::sampleRateMismatch,
                           "'" + source.string() + "' is at " + std::to_string(info.sampleRate)
                               + " Hz and the session at " + std::to_string(session.sampleRate) + " Hz");
    }
    std::error_code error;
    fs::create_directories(folder, error);
    switch (operation) {
    case AudioOperation::add:
    case AudioOperation::automatic:
        return {source, info};
    case AudioOperation::copy: {
        const fs::path target = freePath(folder, source.stem().string(), source.extension().string());
        fs::copy_file(source, target, error);
        if (error) {
            throw CommandError(errorType::unknownError, "Cannot copy '" + source.string() + "': " + error.message());
        }
        return {target, info};
    }
    case AudioOperation::convert: {
        const bool aiff = session.fileType == SessionFileType::aiff;
        const fs::path target = freePath(folder, source.stem().string(), aiff ? ".aif" : ".wav");
        try {
            const AudioBuffer converted = resampled(readAudioFile(source), session.sampleRate);
            const SampleFormat format = session.bitDepth == BitDepth::bit16   ? SampleFormat::pcm16
                                        : session.bitDepth == BitDepth::bit24 ? SampleFormat::pcm24
                                                                              : SampleFormat::float32;
            writeAudioFile(target, converted, {aiff ? AudioContainer::aiff : AudioContainer::wav, format});
            AudioFileInfo convertedInfo = info;
            convertedInfo.sampleRate = session.sampleRate;
            convertedInfo.frames = converted.frames();
            return {target, convertedInfo};
        } catch (const AudioFileError& failure) {
            throw CommandError(errorType::unknownError, failure.what());
        }
    }
    }
    return {source, info};
}

long long placement(Context& context, const AudioImport& import, long long length)
{
    const Session& session = context.session();
    switch (import.location) {
    case MediaLocation::sessionStart:
    case MediaLocation::songStart:
    case MediaLocation::none:
        return 0;
    case MediaLocation::selection:
        return session.selection.in;
    case MediaLocation::spot:
        break;
    }
    const std::optional<long long> spot = parseTime(import.spotText, import.spotTimeType, session.sampleRate);
    if (!spot) {
        throw invalidParameter("Invalid spot location '" + import.spotText + "'");
    }
    return import.spotType == SpotLocationType::end ? std::max(0LL, *spot - length) : *spot;
}

// New tracks go after the last selected track, inside it when it is a folder; at the end when
// nothing is selected.
std::pair<std::size_t, std::string> newTrackPlace(const Session& session)
{
    std::optional<std::size_t> anchor;
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].selected) {
            anchor = i;
        }
    }
    if (!anchor) {
        return {session.tracks.size(), std::string()};
    }
    const Track& track = session.tracks[*anchor];
    return {session.lastMemberIndex(*anchor) + 1, isFolder(track.type) ? track.id : track.parentId};
}

std::string importAudio(Context& context, const AudioImport& import)
{
    Session& session = context.session();
    if (import.destination == MediaDestination::mainVideoTrack) {
        throw invalidParameter("Audio files cannot be imported to the main video track");
    }
    std::vector<std::pair<fs::path, AudioFileInfo>> sources;
    for (const std::string& name : import.files) {
        const fs::path path(name);
        const std::optional<AudioFileInfo> info = probeAudioFile(path);
        if (!info) {
            throw CommandError(errorType::fileNotFound, "The audio file '" + name + "' could not be found or read");
        }
        if (info->channels > 2) {
            throw invalidParameter("'" + name + "' has " + std::to_string(info->channels)
                                   + " channels; only mono and stereo files are imported");
        }
        sources.emplace_back(path, *info);
    }
    const fs::path folder = import.destinationPath.value_or(session.audioFolder());
    auto [at, parentId] = newTrackPlace(session);
    std::vector<std::string> newTrackIds;
    for (const auto& [source, info] : sources) {
        const Placed placed = bringIn(session, source, info, import.operation, folder);
        AudioFile file{makeUuid(), placed.path, placed.info.channels, placed.info.frames, placed.info.sampleRate};
        Clip clip{makeUuid(),        session.uniqueClipName(source.stem().string()), std::string(), file.id, 0, 0,
                  placed.info.frames};
        if (import.destination == MediaDestination::newTrack) {
            Track track;
            track.id = makeUuid();
            track.name = session.uniqueTrackName(source.stem().string());
            track.format = placed.info.channels == 2 ? TrackFormat::stereo : TrackFormat::mono;
            track.parentId = parentId;
            clip.trackId = track.id;
            clip.start = placement(context, import, clip.length);
            newTrackIds.push_back(track.id);
            session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
            ++at;
        }
        if (context.faults.duplicateIdentifierWarnings()) {
            context.warnings.push_back({"PT_Info",
                                        source.string()
                                            + " has the same unique identifier as a file "
                                              "already in the session and was given a new one.",
                                        true});
        }
        session.files.push_back(std::move(file));
        if (import.destination != MediaDestination::none) {
            session.clips.push_back(std::move(clip));
        }
    }
    if (!newTrackIds.empty()) {
        for (Track& track : session.tracks) {
            track.selected = std::find(newTrackIds.begin(), newTrackIds.end(), track.id) != newTrackIds.end();
        }
    }
    return {};
}

struct SessionImport {
    fs::path path;
    MatchTrackOptions match = MatchTrackOptions::importAsNewTrack;
    MainPlaylistOptions playlists = MainPlaylistOptions::doNotImport;
    bool clipsAndMedia = false;
};

SessionImport readSessionImport(Body& body)
{
    SessionImport import;
    import.path = body.text("session_path");
    Body data = body.object("session_data");
    data.word("audio_options", words::audioMediaOptions);
    data.integer("audio_handle_size");
    data.word("video_options", words::videoMediaOptions);
    import.match = data.word("match_options", words::matchTrackOptions);
    import.playlists = data.word("playlist_options", words::mainPlaylistOptions);
    Body trackData = data.object("track_data_to_import");
    trackData.optionalText("track_data_preset_path");
    trackData.flag("clip_gain");
    import.clipsAndMedia = trackData.flag("clips_and_media");
    trackData.flag("volume_automation");
    data.word("timecode_mapping_units", words::timeCodeMappingOptions);
    data.text("timecode_mapping_start_time");
    data.flag("adjust_session_start_time_to_match_source");
    return import;
}

// The source session's tracks become new tracks (names made unique, folders kept), with their
// clips when playlists and media are brought along.
std::string importSessionData(Context& context, const SessionImport& import)
{
    Session& session = context.session();
    if (import.match == MatchTrackOptions::matchTracks) {
        throw invalidParameter("Matching tracks is not available; import as new tracks");
    }
    if (!fs::exists(import.path)) {
        throw CommandError(errorType::fileNotFound, "The session '" + import.path.string() + "' does not exist");
    }
    Session source;
    try {
        source = loadSession(import.path);
    } catch (const SessionFileError& error) {
        throw CommandError(errorType::unknownError, error.what());
    }
    const bool withClips = import.clipsAndMedia && import.playlists != MainPlaylistOptions::doNotImport;
    std::map<std::string, std::string> newIds;
    for (const Track& track : source.tracks) {
        newIds[track.id] = makeUuid();
    }
    for (Track track : source.tracks) {
        const std::string oldId = track.id;
        track.id = newIds[oldId];
        track.parentId = track.parentId.empty() ? std::string() : newIds[track.parentId];
        track.name = session.uniqueTrackName(track.name);
        track.selected = false;
        session.tracks.push_back(track);
        if (!withClips) {
            continue;
        }
        for (const Clip* clip : source.clipsOnTrack(oldId)) {
            const AudioFile* file = source.fileWithId(clip->fileId);
            if (file != nullptr && session.fileWithId(file->id) == nullptr) {
                session.files.push_back(*file);
            }
            Clip copy = *clip;
            copy.id = makeUuid();
            copy.trackId = track.id;
            session.clips.push_back(copy);
        }
    }
    return {};
}

std::string importCommand(Context& context)
{
    Body body = context.body();
    const ImportType type = body.word("import_type", words::importType);
    if (type == ImportType::audio) {
        const AudioImport import = readAudioImport(body.object("audio_data"));
        body.finish();
        return importAudio(context, import);
    }
    const SessionImport import = readSessionImport(body);
    body.finish();
    return importSessionData(context, import);
}

} // namespace

void addImportCommands(CommandHandlers& handlers)
{
    handlers[command::importData] = importCommand;
}

} // namespace ptsim
