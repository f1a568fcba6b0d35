/*
 * Handles the commands that read and edit the open session's timeline: its selection, clips,
 * memory locations, clipboard and transport. A handler parses its request or expects an empty
 * body, works on the Session from the context, and returns JSON text or an empty string; refusals
 * are thrown. Selection and clip positions are held in samples, and other notations are converted
 * only when selection members are read or written. Cut and paste share the clipboard in the
 * ProToolsState, where clip starts are relative to the selection they were cut from, and both
 * depend on the selected tracks coming in track order.
 */
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Enumerations.h>
#include <ProToolsSimulator/commands/Replies.h>
#include <ProToolsSimulator/host/Vocabulary.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

#include <ProToolsSimulator/host/Commands.h>

#include <algorithm>
#include <optional>
#include <string>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

// The notation a GetTimelineSelection asks for: "location_type" (2025.6 on) when set, else the
// older "time_scale". A release refuses the member it does not have before this is reached, so
// with neither set the member to name is the one that release reads.
TimeType requestedTimeType(const Context& context, const bodies::GetTimelineSelectionRequestBody& request)
{
    if (request.location_type() != bodies::TLType_Unknown) {
        return required(modelValue(request.location_type()), request.location_type(), "location_type");
    }
    if (request.time_scale() != bodies::TOOptions_Unknown) {
        return required(modelValue(request.time_scale()), request.time_scale(), "time_scale");
    }
    const std::string member = context.host.isAtLeast({2025, 6, 0}) ? "location_type" : "time_scale";
    throw missingParameter(member);
}

std::string timelineSelection(Context& context)
{
    const auto request = context.request<bodies::GetTimelineSelectionRequestBody>();
    const TimeType type = requestedTimeType(context, request);
    const Session& session = context.session();
    const TimelineSelection& s = session.selection;
    // The notation is applied only here, to the reply; the stored selection stays in samples
    // whatever the client asked for.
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

// A position member; a client leaves out an empty one, which then reads as not given.
std::optional<std::string> given(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A roll flag: only true and false say something; none and unknown leave the flag as it is.
std::optional<bool> given(bodies::TripleBool value)
{
    switch (value) {
    case bodies::TB_True:
        return true;
    case bodies::TB_False:
        return false;
    default:
        return std::nullopt;
    }
}

// Turns one position text into samples. The key serves only the refusal, so that the client learns
// which of its positions could not be read.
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

// A position left out keeps its current value; the video and satellite options have no model here.
std::string setTimelineSelection(Context& context)
{
    const auto request = context.request<bodies::SetTimelineSelectionRequestBody>();
    // Without a notation the positions may be written in any of them, each recognised by its form.
    std::optional<TimeType> type;
    if (request.location_type() != bodies::TLType_Unknown) {
        type = required(modelValue(request.location_type()), request.location_type(), "location_type");
    }
    const std::optional<std::string> preRoll = given(request.pre_roll_start_time());
    const std::optional<std::string> postRoll = given(request.post_roll_stop_time());
    const std::optional<bool> preEnabled = given(request.pre_roll_enabled());
    const std::optional<bool> postEnabled = given(request.post_roll_enabled());
    // Hosts before 2025.10 take the roll members with every selection; 2025.10 may leave them out.
    // Clients fall back to sending the rolls on the first refusal's text: keep it naming the member.
    const bool rollsRequired = !context.host.isAtLeast({2025, 10, 0}) || context.faults.requireTimelineRolls();
    if (rollsRequired && !preRoll) {
        throw missingParameter("pre_roll_start_time");
    }
    // The three other members are refused together under one message, reached only once the
    // pre-roll start is known to be there.
    if (rollsRequired && (!postRoll || !preEnabled || !postEnabled)) {
        throw invalidParameter("The selection needs 'pre_roll_start_time', 'post_roll_stop_time', "
                               "'pre_roll_enabled' and 'post_roll_enabled'");
    }
    Session& session = context.session();
    const TimelineSelection before = session.selection;
    // Gives the sample position sent for a member, or its current one when the text is empty.
    const auto position = [&](const char* key, const std::string& text, long long current) {
        const std::optional<std::string> sent = given(text);
        return sent ? positionOf(key, *sent, type, session.sampleRate) : current;
    };
    // All changes go into this copy, which is stored only at the end, so a bad time or a reversed
    // range leaves the session's selection untouched.
    TimelineSelection selection = before;
    selection.in = position("in_time", request.in_time(), before.in);
    selection.out = position("out_time", request.out_time(), before.out);
    selection.playStart = position("play_start_marker_time", request.play_start_marker_time(), before.playStart);
    // The test runs on the merged values. With a selection of 100 to 200, sending only an in time
    // of 300 leaves the out at 200 and is refused. Equal ends pass and make an empty selection.
    if (selection.out < selection.in) {
        throw CommandError(errorType::invalidSelection, "The selection ends before it starts");
    }
    // Without roll members the roll lengths stay as they were around the new selection.
    const long long preLength = before.in - before.preRollStart;
    const long long postLength = before.postRollStop - before.out;
    selection.preRollStart = preRoll ? positionOf("pre_roll_start_time", *preRoll, type, session.sampleRate)
                                     : std::max(0LL, selection.in - preLength);
    selection.postRollStop =
        postRoll ? positionOf("post_roll_stop_time", *postRoll, type, session.sampleRate) : selection.out + postLength;
    // An absent flag falls back to the value copied from the current selection.
    selection.preRollEnabled = preEnabled.value_or(selection.preRollEnabled);
    selection.postRollEnabled = postEnabled.value_or(selection.postRollEnabled);
    session.selection = selection;
    return {};
}

// Clip positions are always in samples here.
OrderedJson samplePoint(long long position)
{
    return {{"position", position}, {"time_type", spell(bodies::BTType_Samples, Vocabulary::current)}};
}

std::string clipList(Context& context)
{
    const auto request = context.request<bodies::GetClipListRequestBody>();
    const Session& session = context.session();
    const Page page = pageOf(request.pagination_request(), session.clips.size());
    OrderedJson list = OrderedJson::array();
    // page.last is exclusive, and pageOf is given the full clip count, so the indexes here count
    // through the whole session's clips, not through the page.
    for (std::size_t i = page.first; i < page.last; ++i) {
        const Clip& clip = session.clips[i];
        // The source points are offsets within the audio file, the others are places on the
        // timeline. A clip at 1000 with length 300 and source start 50 is listed as 1000 to 1300,
        // and its source as 50 to 350.
        list.push_back({{"file_id", clip.fileId},
                        {"clip_id", clip.id},
                        {"clip_full_name", clip.name},
                        {"clip_root_name", clip.name},
                        {"clip_type", spell(bodies::ClipType_Audio, Vocabulary::current)},
                        {"start_point", samplePoint(clip.start)},
                        {"end_point", samplePoint(clip.end())},
                        {"src_start_point", samplePoint(clip.sourceStart)},
                        {"src_end_point", samplePoint(clip.sourceStart + clip.length)}});
    }
    return OrderedJson{{"clips", list}, {"pagination_response", page.response}}.dump();
}

std::string memoryLocations(Context& context)
{
    const auto request = context.request<bodies::GetMemoryLocationsRequestBody>();
    const Session& session = context.session();
    const Page page = pageOf(request.pagination_request(), session.memoryLocations.size());
    const auto word = [](auto value) { return spell(value, Vocabulary::current); };
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        const MemoryLocation& m = session.memoryLocations[i];
        // The times go out as decimal strings, unlike the numeric positions of the clip list. The
        // track name does double duty: when it is empty, the location is reported as the main
        // ruler, otherwise as a track.
        list.push_back({{"number", m.number},
                        {"name", m.name},
                        {"start_time", std::to_string(m.start)},
                        {"end_time", std::to_string(m.end)},
                        {"time_properties", word(m.isMarker ? bodies::TP_Marker : bodies::TP_Selection)},
                        {"reference", word(bodies::MLR_Absolute)},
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
                        {"location", word(m.trackName.empty() ? bodies::MLC_MainRuler : bodies::MLC_Track)}});
    }
    return OrderedJson{{"memory_locations", list}, {"pagination_response", page.response}}.dump();
}

// The track is named by id when the id is given, else by name.
const Track& trackToSelectClipsOn(const Session& session, const bodies::SelectAllClipsOnTrackRequestBody& request)
{
    // The id wins even if it matches nothing: an unknown id is refused and does not fall back to
    // the name.
    if (!request.track_id().empty()) {
        const Track* track = session.trackWithId(request.track_id());
        if (track == nullptr) {
            throw CommandError(errorType::noTracksFound, "No track with id '" + request.track_id() + "' was found");
        }
        return *track;
    }
    const Track* track = session.findTrack(request.track_name());
    if (track == nullptr) {
        throw CommandError(errorType::noTracksFound, "No track named '" + request.track_name() + "' was found");
    }
    return *track;
}

std::string selectAllClipsOnTrack(Context& context)
{
    const auto request = context.request<bodies::SelectAllClipsOnTrackRequestBody>();
    if (request.track_id().empty() && request.track_name().empty()) {
        throw missingParameter("track_name");
    }
    Session& session = context.session();
    const Track& track = trackToSelectClipsOn(session, request);
    const std::string id = track.id;
    const std::string name = track.name;
    const std::vector<const Clip*> clips = session.clipsOnTrack(id);
    if (clips.empty()) {
        throw CommandError(errorType::noClipsFound, "The track '" + name + "' has no clips");
    }
    // The track selection changes only after the track and its clips have been found, so a refused
    // command leaves it alone. Every other track is deselected here.
    for (Track& other : session.tracks) {
        other.selected = other.id == id;
    }
    // The start is seeded from a real clip because a seed of 0 would win every minimum. Clips at
    // 500 to 900 and 200 to 400 give a selection of 200 to 900, whatever order they are in.
    long long start = clips.front()->start;
    long long end = 0;
    for (const Clip* clip : clips) {
        start = std::min(start, clip->start);
        end = std::max(end, clip->end());
    }
    TimelineSelection& selection = session.selection;
    // Both roll lengths have to be taken before in and out are overwritten, as they are measured
    // against the old ends. With an old selection of 1000 to 2000 and rolls at 900 and 2100, a new
    // one of 200 to 900 gets rolls at 100 and 1000.
    const long long preLength = selection.in - selection.preRollStart;
    const long long postLength = selection.postRollStop - selection.out;
    selection.in = start;
    selection.out = end;
    selection.playStart = start;
    selection.preRollStart = std::max(0LL, start - preLength);
    selection.postRollStop = end + postLength;
    return OrderedJson{{"track_name", name}, {"track_id", id}}.dump();
}

std::string renameTargetClip(Context& context)
{
    const auto request = context.request<bodies::RenameTargetClipRequestBody>();
    const std::string& name = request.clip_name();
    const std::string& wanted = request.new_name();
    if (name.empty()) {
        throw missingParameter("clip_name");
    }
    Session& session = context.session();
    if (wanted.empty()) {
        throw invalidParameter("A clip name cannot be empty");
    }
    // Names need not be unique, so every clip with this name is gathered and renamed. The pointers
    // stay valid because session.clips neither grows nor shrinks in this function.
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
    if (request.rename_file()) {
        for (AudioFile& file : session.files) {
            if (file.id != named.front()->fileId) {
                continue;
            }
            // The folder and the extension are kept: "kick.wav" renamed to "snare" becomes
            // "snare.wav" beside where it was.
            const fs::path renamed = file.path.parent_path() / (wanted + file.path.extension().string());
            std::error_code error;
            // The overload with an error code does not throw, so a failure can be reported as a
            // CommandError with the path in it. The stored path changes only after the rename has
            // succeeded.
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

// The result follows the order of session.tracks, not the order of selecting, and cut and paste
// match lanes to tracks by it. The pointers hold only as long as session.tracks is not resized.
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

// Cut takes the parts of the clips of the selected tracks that lie inside the selection. The
// clipboard keeps them lane by lane, one lane per track they came from in track order; each clip
// still names its track, which is what tells the lanes apart.
std::string cut(Context& context)
{
    expectEmptyBody(context);
    Session& session = context.session();
    const TimelineSelection selection = session.selection;
    const std::vector<Track*> tracks = selectedTracks(session);
    if (tracks.empty() || selection.isEmpty()) {
        throw CommandError(errorType::invalidSelection, "Nothing is selected to cut");
    }
    // Lane i belongs to tracks[i]. Clips are sorted into lanes first because session.clips may mix
    // the clips of several tracks.
    std::vector<std::vector<Clip>> lanes(tracks.size());
    std::vector<Clip> kept;
    for (const Clip& clip : session.clips) {
        const auto lane =
            std::find_if(tracks.begin(), tracks.end(), [&](const Track* t) { return t->id == clip.trackId; });
        // The overlap of clip and selection. A clip at 100 to 500 with source start 50, cut by a
        // selection of 200 to 300, gives from 200 and to 300, and falls into three pieces: 100 to
        // 200 stays, 200 to 300 is cut, 300 to 500 stays.
        const long long from = std::max(clip.start, selection.in);
        const long long to = std::min(clip.end(), selection.out);
        // A clip that merely touches the selection has from equal to to and is kept whole, as are
        // clips on tracks that are not selected.
        if (lane == tracks.end() || from >= to) {
            kept.push_back(clip);
            continue;
        }
        Clip inside = clip;
        inside.id = makeUuid();
        // Moving the start into the clip moves the source by the same amount, so the piece still
        // plays the same audio. In the example the source start goes from 50 to 150.
        inside.sourceStart += from - clip.start;
        // Clipboard starts count from the selection's in, here 200 - 200 = 0, and place adds the
        // in of the selection pasted at. This keeps the gaps between clips when they land
        // elsewhere.
        inside.start = from - selection.in;
        inside.length = to - from;
        lanes[static_cast<std::size_t>(lane - tracks.begin())].push_back(inside);
        // The left remainder keeps the clip's own id, start and source start and is only
        // shortened. The right remainder below needs a new id, since a clip cut in the middle
        // leaves two clips in the session.
        if (clip.start < from) {
            Clip before = clip;
            before.length = from - clip.start;
            kept.push_back(before);
        }
        if (to < clip.end()) {
            Clip after = clip;
            after.id = makeUuid();
            // In the example the source start becomes 50 + (300 - 100) = 250 and the length 500 -
            // 300 = 200.
            after.sourceStart += to - clip.start;
            after.start = to;
            after.length = clip.end() - to;
            kept.push_back(after);
        }
    }
    // Both the session's clips and the clipboard are replaced only now, after the loop has
    // finished reading session.clips.
    session.clips = std::move(kept);
    context.state.clipboard.clear();
    // An empty lane adds nothing, so a selected track without clips in the range leaves no trace
    // on the clipboard. Cutting across three tracks of which one is empty there gives paste two
    // lanes, not three.
    for (std::vector<Clip>& lane : lanes) {
        context.state.clipboard.insert(context.state.clipboard.end(), lane.begin(), lane.end());
    }
    return {};
}

// The clipboard's lanes in order: its clips grouped by the track they were cut from.
std::vector<std::vector<Clip>> clipboardLanes(const std::vector<Clip>& clipboard)
{
    // The two vectors run in parallel: from[i] is the track id whose clips are in lanes[i]. Lanes
    // are ordered by the first appearance of their track, which is track order because cut writes
    // the clipboard lane by lane.
    std::vector<std::vector<Clip>> lanes;
    std::vector<std::string> from;
    for (const Clip& clip : clipboard) {
        const auto known = std::find(from.begin(), from.end(), clip.trackId);
        if (known == from.end()) {
            from.push_back(clip.trackId);
            lanes.push_back({clip});
        } else {
            lanes[static_cast<std::size_t>(known - from.begin())].push_back(clip);
        }
    }
    return lanes;
}

// Takes the clip by value, so the clipboard keeps its own and can be pasted again. The new id on
// each call keeps repeated pastes apart, and the relative start becomes a timeline position: 50
// pasted at an in of 1000 lands at 1050.
void place(Session& session, Clip clip, const Track& track)
{
    clip.id = makeUuid();
    clip.trackId = track.id;
    clip.start += session.selection.in;
    session.clips.push_back(std::move(clip));
}

// Paste puts the clipboard at the selection's start: one lane on the first selected track, as
// many lanes as tracks selected lane by lane, two mono lanes on one stereo track as its two
// channels. A stereo track holds a clip per channel file, the left's first: each left clip is
// followed by the right clip at the same place and of the same length (a clip without such a
// partner goes on alone).
std::string paste(Context& context)
{
    expectEmptyBody(context);
    Session& session = context.session();
    const std::vector<Track*> tracks = selectedTracks(session);
    if (tracks.empty() || context.state.clipboard.empty()) {
        throw CommandError(errorType::invalidSelection, "Nothing to paste, or no track selected");
    }
    const std::vector<std::vector<Clip>> lanes = clipboardLanes(context.state.clipboard);
    if (lanes.size() == 1) {
        for (const Clip& clip : lanes.front()) {
            place(session, clip, *tracks.front());
        }
    } else if (lanes.size() == tracks.size()) {
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            for (const Clip& clip : lanes[i]) {
                place(session, clip, *tracks[i]);
            }
        }
    } else if (lanes.size() == 2 && tracks.size() == 1 && tracks.front()->format == TrackFormat::stereo) {
        // A copy, so that partners can be crossed off as they are used. What remains after the
        // loop had no left clip to go with.
        std::vector<Clip> right = lanes[1];
        for (const Clip& left : lanes[0]) {
            place(session, left, *tracks.front());
            // Both lanes are still relative to the same cut, so equal starts mean the same place.
            // A left clip at 0 with length 100 takes a right one at 0 with length 100, but not one
            // at 0 with length 80, which is placed at the end on its own.
            const auto partner = std::find_if(right.begin(), right.end(), [&](const Clip& r) {
                return r.start == left.start && r.length == left.length;
            });
            if (partner != right.end()) {
                place(session, *partner, *tracks.front());
                // Each right clip is used once; without this, two left clips with the same start
                // and length would both take the first match, and it would be placed again at the
                // end.
                right.erase(partner);
            }
        }
        for (const Clip& alone : right) {
            place(session, alone, *tracks.front());
        }
    } else {
        // Reached before anything has been placed, so a mismatch such as three lanes for two
        // tracks leaves the session unchanged.
        throw CommandError(errorType::invalidSelection, "The clipboard holds clips of " + std::to_string(lanes.size())
                                                            + " tracks, but " + std::to_string(tracks.size())
                                                            + " tracks are selected");
    }
    // Counts only pastes that went through, since every refusal above throws first.
    ++context.state.pastes;
    return {};
}

std::string transportState(Context& context)
{
    expectEmptyBody(context);
    // Has to come before the transport is read, so that the reply gives the state as it is at this
    // moment and not as the last command left it.
    advancePlayback(context.session(), context.now());
    const bodies::TransportState state = schemaValue(context.session().transport);
    // Spelled in the legacy vocabulary, unlike the clip and memory location lists, which use the
    // current one.
    return OrderedJson{{"current_setting", spell(state, Vocabulary::legacy)}}.dump();
}

std::string togglePlayState(Context& context)
{
    expectEmptyBody(context);
    Session& session = context.session();
    // Brings the transport up to the present before the test below; the choice between starting
    // and stopping depends on it.
    advancePlayback(session, context.now());
    // Only a stopped transport starts playing; any other state is stopped.
    if (session.transport == TransportState::stopped) {
        startPlayback(session, context.now());
    } else {
        stopPlayback(session);
    }
    return {};
}

} // namespace

// The one function here that is visible outside the file. The handlers are in an unnamed
// namespace, so a new one can be reached only once it is entered in this table.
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
