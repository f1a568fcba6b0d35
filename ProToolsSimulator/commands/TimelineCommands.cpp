#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/host/Commands.h>

#include <algorithm>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

// The notation of a GetTimelineSelection: "time_scale" with a bare word before 2025.6,
// "location_type" with a "TLType_" word from 2025.6 on.
TimeType requestedTimeType(Context& context, Body& body)
{
    if (context.vocabulary() == Vocabulary::legacy) {
        return body.word("time_scale", words::legacyTimeType);
    }
    return body.word("location_type", words::timeType);
}

std::string timelineSelection(Context& context)
{
    Body body = context.body();
    const TimeType type = requestedTimeType(context, body);
    body.finish();
    const Session& session = context.session();
    const TimelineSelection& s = session.selection;
    const auto text = [&](long long samples) { return formatTime(samples, type, session.sampleRate); };
    return OrderedJson{{"play_start_marker_time", text(s.playStart)},
                       {"in_time", text(s.in)},
                       {"out_time", text(s.out)},
                       {"pre_roll_start_time", text(s.preRollStart)},
                       {"post_roll_stop_time", text(s.postRollStop)},
                       {"pre_roll_enabled", s.preRollEnabled},
                       {"post_roll_enabled", s.postRollEnabled}}
        .dump();
}

long long positionOf(const std::string& key, const std::string& text, const std::optional<TimeType>& type,
                     int sampleRate)
{
    const std::optional<long long> position =
        type ? parseTime(text, *type, sampleRate) : parseTimeOfAnyType(text, sampleRate);
    if (!position) {
        throw invalidParameter("Invalid time '" + text + "' for parameter '" + key + "'");
    }
    return *position;
}

std::string setTimelineSelection(Context& context)
{
    Body body = context.body();
    const std::string playStart = body.text("play_start_marker_time");
    const std::string in = body.text("in_time");
    const std::string out = body.text("out_time");
    std::optional<TimeType> type;
    if (context.vocabulary() == Vocabulary::current) {
        type = body.optionalWord("location_type", words::timeType);
    }
    // Hosts before 2025.10 take the roll members with every selection; 2025.10 may leave them out.
    const bool rollsRequired = !context.host.isAtLeast({2025, 10, 0}) || context.faults.requireTimelineRolls();
    const std::optional<std::string> preRoll = body.optionalText("pre_roll_start_time");
    const std::optional<std::string> postRoll = body.optionalText("post_roll_stop_time");
    const std::optional<bool> preEnabled = body.optionalWord("pre_roll_enabled", words::tripleBool);
    const std::optional<bool> postEnabled = body.optionalWord("post_roll_enabled", words::tripleBool);
    body.finish();
    if (rollsRequired && !preRoll) {
        throw invalidParameter("Missing required parameter 'pre_roll_start_time'");
    }
    if (rollsRequired && (!postRoll || !preEnabled || !postEnabled)) {
        throw invalidParameter("The selection needs 'pre_roll_start_time', 'post_roll_stop_time', "
                               "'pre_roll_enabled' and 'post_roll_enabled'");
    }
    Session& session = context.session();
    TimelineSelection selection = session.selection;
    selection.in = positionOf("in_time", in, type, session.sampleRate);
    selection.out = positionOf("out_time", out, type, session.sampleRate);
    selection.playStart = positionOf("play_start_marker_time", playStart, type, session.sampleRate);
    if (selection.out < selection.in) {
        throw CommandError(errorType::invalidSelection, "The selection ends before it starts");
    }
    // Without roll members the roll lengths stay as they were around the new selection.
    const long long preLength = session.selection.in - session.selection.preRollStart;
    const long long postLength = session.selection.postRollStop - session.selection.out;
    selection.preRollStart = preRoll ? positionOf("pre_roll_start_time", *preRoll, type, session.sampleRate)
                                     : std::max(0LL, selection.in - preLength);
    selection.postRollStop =
        postRoll ? positionOf("post_roll_stop_time", *postRoll, type, session.sampleRate) : selection.out + postLength;
    selection.preRollEnabled = preEnabled.value_or(selection.preRollEnabled);
    selection.postRollEnabled = postEnabled.value_or(selection.postRollEnabled);
    session.selection = selection;
    return {};
}

OrderedJson samplePoint(long long position)
{
    return {{"position", position}, {"time_type", "TLType_Samples"}};
}

std::string clipList(Context& context)
{
    Body body = context.body();
    const Session& session = context.session();
    const Page page = readPage(body, session.clips.size());
    body.ignoreMember("clip_filter_list");
    body.finish();
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        const Clip& clip = session.clips[i];
        const Track* track = session.trackWithId(clip.trackId);
        const AudioFile* file = session.fileWithId(clip.fileId);
        list.push_back({{"clip_full_name", clip.name},
                        {"clip_root_name", clip.name},
                        {"clip_id", clip.id},
                        {"file_id", clip.fileId},
                        {"file_name", file != nullptr ? file->path.filename().string() : std::string()},
                        {"track_name", track != nullptr ? track->name : std::string()},
                        {"start_point", samplePoint(clip.start)},
                        {"end_point", samplePoint(clip.end())},
                        {"src_start_point", samplePoint(clip.sourceStart)},
                        {"src_end_point", samplePoint(clip.sourceStart + clip.length)}});
    }
    return OrderedJson{{"clip_list", list}, {"pagination_response", page.response}}.dump();
}

std::string memoryLocations(Context& context)
{
    Body body = context.body();
    const Session& session = context.session();
    const Page page = readPage(body, session.memoryLocations.size());
    body.finish();
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        const MemoryLocation& m = session.memoryLocations[i];
        list.push_back({{"number", m.number},
                        {"name", m.name},
                        {"start_time", std::to_string(m.start)},
                        {"end_time", std::to_string(m.end)},
                        {"time_properties", m.isMarker ? "TProperties_Marker" : "TProperties_Selection"},
                        {"reference", "MLReference_Absolute"},
                        {"general_properties",
                         {{"zoom_settings", false},
                          {"pre_post_roll_times", false},
                          {"track_visibility", false},
                          {"track_heights", false},
                          {"group_enables", false},
                          {"window_configuration", false}}},
                        {"comments", m.comments},
                        {"color_index", m.colorIndex},
                        {"track_name", m.trackName},
                        {"location", m.trackName.empty() ? "MarkerLocation_MainRuler" : "MarkerLocation_Track"}});
    }
    return OrderedJson{{"memory_locations", list}, {"pagination_response", page.response}}.dump();
}

std::string selectAllClipsOnTrack(Context& context)
{
    Body body = context.body();
    const std::string name = body.text("track_name");
    body.finish();
    Session& session = context.session();
    Track* track = session.findTrack(name);
    if (track == nullptr) {
        throw CommandError(errorType::noTracksFound, "No track named '" + name + "' was found");
    }
    const std::vector<const Clip*> clips = session.clipsOnTrack(track->id);
    if (clips.empty()) {
        throw CommandError(errorType::noClipsFound, "The track '" + name + "' has no clips");
    }
    for (Track& other : session.tracks) {
        other.selected = other.id == track->id;
    }
    long long start = clips.front()->start;
    long long end = 0;
    for (const Clip* clip : clips) {
        start = std::min(start, clip->start);
        end = std::max(end, clip->end());
    }
    TimelineSelection& selection = session.selection;
    const long long preLength = selection.in - selection.preRollStart;
    const long long postLength = selection.postRollStop - selection.out;
    selection.in = start;
    selection.out = end;
    selection.playStart = start;
    selection.preRollStart = std::max(0LL, start - preLength);
    selection.postRollStop = end + postLength;
    return {};
}

std::string renameTargetClip(Context& context)
{
    Body body = context.body();
    const std::string name = body.text("clip_name");
    const std::string wanted = body.text("new_name");
    const bool renameFile = body.flag("rename_file");
    body.finish();
    Session& session = context.session();
    if (wanted.empty()) {
        throw invalidParameter("A clip name cannot be empty");
    }
    std::vector<Clip*> named;
    for (Clip& clip : session.clips) {
        if (clip.name == name) {
            named.push_back(&clip);
        }
    }
    if (named.empty()) {
        throw CommandError(errorType::noClipsFound, "No clip named '" + name + "' was found");
    }
    for (Clip* clip : named) {
        clip->name = wanted;
    }
    if (renameFile) {
        for (AudioFile& file : session.files) {
            if (file.id != named.front()->fileId) {
                continue;
            }
            const fs::path renamed = file.path.parent_path() / (wanted + file.path.extension().string());
            std::error_code error;
            fs::rename(file.path, renamed, error);
            if (error) {
                throw CommandError(errorType::unknownError,
                                   "Cannot rename '" + file.path.string() + "': " + error.message());
            }
            file.path = renamed;
        }
    }
    return {};
}

std::vector<Track*> selectedTracks(Session& session)
{
    std::vector<Track*> tracks;
    for (Track& track : session.tracks) {
        if (track.selected) {
            tracks.push_back(&track);
        }
    }
    return tracks;
}

// Cut takes the parts of the clips of the selected tracks that lie inside the selection.
std::string cut(Context& context)
{
    expectNoParameters(context);
    Session& session = context.session();
    const TimelineSelection selection = session.selection;
    const std::vector<Track*> tracks = selectedTracks(session);
    if (tracks.empty() || selection.isEmpty()) {
        throw CommandError(errorType::invalidSelection, "Nothing is selected to cut");
    }
    std::vector<Clip> kept;
    std::vector<Clip> taken;
    for (const Clip& clip : session.clips) {
        const bool onSelected =
            std::any_of(tracks.begin(), tracks.end(), [&](const Track* t) { return t->id == clip.trackId; });
        const long long from = std::max(clip.start, selection.in);
        const long long to = std::min(clip.end(), selection.out);
        if (!onSelected || from >= to) {
            kept.push_back(clip);
            continue;
        }
        Clip inside = clip;
        inside.id = makeUuid();
        inside.sourceStart += from - clip.start;
        inside.start = from - selection.in;
        inside.length = to - from;
        taken.push_back(inside);
        if (clip.start < from) {
            Clip before = clip;
            before.length = from - clip.start;
            kept.push_back(before);
        }
        if (to < clip.end()) {
            Clip after = clip;
            after.id = makeUuid();
            after.sourceStart += to - clip.start;
            after.start = to;
            after.length = clip.end() - to;
            kept.push_back(after);
        }
    }
    session.clips = std::move(kept);
    context.state.clipboard = std::move(taken);
    return {};
}

// Paste puts the clipboard at the selection's start on the first selected track.
std::string paste(Context& context)
{
    expectNoParameters(context);
    Session& session = context.session();
    const std::vector<Track*> tracks = selectedTracks(session);
    if (tracks.empty() || context.state.clipboard.empty()) {
        throw CommandError(errorType::invalidSelection, "Nothing to paste, or no track selected");
    }
    for (Clip clip : context.state.clipboard) {
        clip.id = makeUuid();
        clip.trackId = tracks.front()->id;
        clip.start += session.selection.in;
        session.clips.push_back(clip);
    }
    return {};
}

const char* transportWord(TransportState state)
{
    switch (state) {
    case TransportState::stopped:
        return "TS_TransportStopped";
    case TransportState::playing:
        return "TS_TransportPlaying";
    case TransportState::recording:
        return "TS_TransportRecording";
    case TransportState::playingHalfSpeed:
        return "TS_TransportPlayingHalfSpeed";
    }
    return "TS_TransportStopped";
}

std::string transportState(Context& context)
{
    expectNoParameters(context);
    return OrderedJson{{"current_setting", transportWord(context.session().transport)}}.dump();
}

std::string togglePlayState(Context& context)
{
    expectNoParameters(context);
    Session& session = context.session();
    session.transport =
        session.transport == TransportState::stopped ? TransportState::playing : TransportState::stopped;
    return {};
}

} // namespace

void addTimelineCommands(CommandHandlers& handlers)
{
    handlers[command::getTimelineSelection] = timelineSelection;
    handlers[command::setTimelineSelection] = setTimelineSelection;
    handlers[command::getClipList] = clipList;
    handlers[command::getMemoryLocations] = memoryLocations;
    handlers[command::selectAllClipsOnTrack] = selectAllClipsOnTrack;
    handlers[command::renameTargetClip] = renameTargetClip;
    handlers[command::cut] = cut;
    handlers[command::paste] = paste;
    handlers[command::getTransportState] = transportState;
    handlers[command::togglePlayState] = togglePlayState;
}

} // namespace ptsim
