/*
 * Answers the commands that list, create, delete, rename, select, colour and switch tracks. A
 * handler parses its request body from the Context, checks it, finds the tracks it concerns in the
 * Session, reads or changes them, and returns JSON text, or an empty string when there is nothing
 * to report. Refusals are thrown, and the checks come before the first change, so a refused
 * request leaves the tracks as they were. Track pointers passed between the helpers point into
 * session.tracks and hold only until that vector grows or shrinks. addTrackCommands ties the
 * handlers to their command names.
 */
#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Enumerations.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/host/Vocabulary.h>
#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

#include <algorithm>
#include <map>

namespace ptsim {

namespace {

// Takes no vocabulary on purpose: these states are spelled in the current words even when the rest
// of the entry follows the client's vocabulary.
std::string attributeState(bool set)
{
    return spell(set ? bodies::TAState_SetExplicitly : bodies::TAState_None, Vocabulary::current);
}

// One entry of a track list: the track type in the host's words, format and timebase in the words
// every release has written.
OrderedJson trackEntry(const Session& session, std::size_t index, Vocabulary vocabulary,
                       const std::map<std::string, std::string>& heldParents)
{
    const Track& track = session.tracks[index];
    const auto held = heldParents.find(track.id);
    // A held parent wins over the model's, even when it is empty, which reports the track as lying
    // in no folder.
    const std::string& parentId = held != heldParents.end() ? held->second : track.parentId;
    // The name is looked up in the session as it is now. A held id that matches no track any more
    // is still sent as the id, with an empty name beside it.
    const Track* parent = parentId.empty() ? nullptr : session.trackWithId(parentId);
    const bool hasClips = !session.clipsOnTrack(track.id).empty();
    // The index sent is the track's one-based place in the whole session, not in the list being
    // built: the track at position 2 is sent as 3 even when a filter makes it the only entry.
    return {
        {"name", track.name},
        {"type", spell(schemaValue(track.type), vocabulary)},
        {"format", spell(schemaValue(track.format), Vocabulary::legacy)},
        {"timebase", spell(schemaValue(track.timebase), Vocabulary::legacy)},
        {"id", track.id},
        {"index", index + 1},
        {"color", colourText(track.argb)},
        {"parent_folder_name", parent != nullptr ? parent->name : std::string()},
        {"parent_folder_id", parentId},
        {"track_attributes",
         {{"is_inactive", attributeState(track.inactive)},
          {"is_hidden", attributeState(track.hidden)},
          {"is_selected", attributeState(track.selected)},
          {"contains_clips", hasClips},
          {"contains_automation", false},
          {"is_soloed", track.soloed},
          {"is_record_enabled", false},
          {"is_input_monitoring_on", attributeState(false)},
          {"is_muted", track.muted},
          {"is_soloed_safe", track.soloSafe},
          {"is_online", true},
          {"is_frozen", false},
          {"is_open", track.open}}},
    };
}

// Whether a track has the property a filter names. The model keeps only explicit states and no
// locks, freezes or automation, so the implicit states and those properties hold for no track.
bool passes(const Session& session, const Track& track, bodies::TrackListFilter filter)
{
    switch (filter) {
    case bodies::TLFilter_All:
    case bodies::TLFilter_Online:
        return true;
    // The model has one selected flag and no edit selection of its own, so the four filters share
    // that flag.
    case bodies::TLFilter_Selected:
    case bodies::TLFilter_SelectedExplicitly:
    case bodies::TLFilter_HasEditSelection:
    case bodies::TLFilter_HasEditSelectionExplicitly:
        return track.selected;
    case bodies::TLFilter_Hidden:
    case bodies::TLFilter_HiddenExplicitly:
        return track.hidden;
    case bodies::TLFilter_Inactive:
    case bodies::TLFilter_InactiveExplicitly:
        return track.inactive;
    case bodies::TLFilter_Muted:
        return track.muted;
    case bodies::TLFilter_Open:
        return track.open;
    // The same question as contains_clips in trackEntry, so the filter and the reported attribute
    // agree.
    case bodies::TLFilter_WithClipsOnMainPlaylist:
        return !session.clipsOnTrack(track.id).empty();
    case bodies::TLFilter_SelectedImplicitly:
    case bodies::TLFilter_InactiveImplicitly:
    case bodies::TLFilter_HiddenImplicitly:
    case bodies::TLFilter_HasEditSelectionImplicitly:
    case bodies::TLFilter_Locked:
    case bodies::TLFilter_Frozen:
    case bodies::TLFilter_WithAutomationOnMainPlaylist:
    default: // the unknown filter and numbers no filter has are refused before
        return false;
    }
}

// A filter without a value (or with a number no filter has) cannot be applied.
void checkFilters(const google::protobuf::RepeatedPtrField<bodies::TrackListInvertibleFilter>& filters)
{
    const std::string member = "track_filter_list[].filter";
    for (const bodies::TrackListInvertibleFilter& filter : filters) {
        // Tested before the validity check because the unknown filter is itself a number of the
        // enumeration and would pass there.
        if (filter.filter() == bodies::TLFilter_Unknown) {
            throw missingParameter(member);
        }
        if (!bodies::TrackListFilter_IsValid(filter.filter())) {
            throw invalidValue(filter.filter(), member, Vocabulary::current);
        }
    }
}

// Works in two stages: the filters pick positions in session.tracks, then the page cuts that
// choice and only the tracks on it are turned into entries.
std::string trackList(Context& context)
{
    const auto body = context.request<bodies::GetTrackListRequestBody>();
    // Checked ahead of the loop, so a bad filter is refused even when the session has no tracks to
    // test it on.
    checkFilters(body.track_filter_list());
    const Session& session = context.session();
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        const auto test = [&](const bodies::TrackListInvertibleFilter& f) {
            // Inequality of two booleans applies the inversion: an unmuted track under an inverted
            // Muted filter gives false != true, so it passes. Filters that hold for no track
            // therefore hold for every track once inverted.
            return passes(session, session.tracks[i], f.filter()) != f.is_inverted();
        };
        const auto& filters = body.track_filter_list();
        // An empty list keeps every track. It needs its own case because any_of over nothing is
        // false and would drop them all in additive mode.
        const bool keep = filters.empty()
                          || (body.is_filter_list_additive() ? std::any_of(filters.begin(), filters.end(), test)
                                                             : std::all_of(filters.begin(), filters.end(), test));
        if (keep) {
            // Positions are kept rather than tracks, since trackEntry needs the place in the
            // session for the index it reports.
            chosen.push_back(i);
        }
    }
    // "page_limit" is the older way to ask for a page size; the pagination request's own limit wins.
    bodies::PaginationRequest pageRequest = body.pagination_request();
    // A limit of 0 counts as not given.
    if (pageRequest.limit() == 0) {
        pageRequest.set_limit(body.page_limit());
    }
    // The page is measured on the tracks that passed the filters, so first and last index chosen,
    // not session.tracks. With chosen {0, 2, 5} and a page from 1 up to but not including 3, the
    // entries are for positions 2 and 5.
    const Page page = pageOf(pageRequest, chosen.size());
    // Asked once per request, so the entries of one reply share the same view of the parents.
    const std::map<std::string, std::string> heldParents = context.faults.parentsForRead();
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        list.push_back(trackEntry(session, chosen[i], context.vocabulary(), heldParents));
    }
    return OrderedJson{{"track_list", list}, {"pagination_response", page.response}}.dump();
}

// Gives a pointer that can be written through, or null when no track has the id; identifiedTrack
// turns that null into the error a client sees.
Track* trackWithId(Session& session, const std::string& id)
{
    const auto found =
        std::find_if(session.tracks.begin(), session.tracks.end(), [&](const Track& t) { return t.id == id; });
    return found == session.tracks.end() ? nullptr : &*found;
}

// Never returns null: callers use the result without a test and rely on the throw.
Track* namedTrack(Session& session, const std::string& name)
{
    Track* track = session.findTrack(name);
    if (track == nullptr) {
        throw CommandError(errorType::noTracksFound, "No track named '" + name + "' was found");
    }
    return track;
}

Track* identifiedTrack(Session& session, const std::string& id)
{
    Track* track = trackWithId(session, id);
    if (track == nullptr) {
        throw CommandError(errorType::noTracksFound, "No track with id '" + id + "' was found");
    }
    return track;
}

// The tracks named by id and by name, ids first, each once; PT_NoTracksFound for the first that
// does not exist, before anything changes.
std::vector<Track*> chosenTracks(Session& session, const google::protobuf::RepeatedPtrField<std::string>& ids,
                                 const google::protobuf::RepeatedPtrField<std::string>& names)
{
    // Duplicates are recognised by address, so a track given by id and again by name appears once.
    // If an id and the name "Kick" mean the same track and "Bass" is named too, the result holds
    // two tracks.
    std::vector<Track*> tracks;
    const auto add = [&](Track* track) {
        if (std::find(tracks.begin(), tracks.end(), track) == tracks.end()) {
            tracks.push_back(track);
        }
    };
    for (const std::string& id : ids) {
        add(identifiedTrack(session, id));
    }
    for (const std::string& name : names) {
        add(namedTrack(session, name));
    }
    return tracks;
}

// Returns the position in session.tracks for the first new track and writes to parentId the folder
// it belongs in, empty for the top level. Positions lie between 0 and the number of tracks, so the
// result can be the end of the vector.
std::size_t insertionIndex(const Session& session, bodies::TrackInsertionPoint point, const std::string& anchorName,
                           std::string& parentId)
{
    // Cleared first, so the paths that do not set it place the track at the top level.
    parentId.clear();
    const bool before = point == bodies::TIPoint_Before;
    std::optional<std::size_t> anchor;
    // A given name is looked up whatever the insertion point, so an unknown one is refused even
    // for First, which does not use the anchor.
    if (!anchorName.empty()) {
        anchor = session.trackIndex(anchorName);
        if (!anchor) {
            throw CommandError(errorType::noTracksFound, "No track named '" + anchorName + "' was found");
        }
    } else if (before || point == bodies::TIPoint_After) {
        for (std::size_t i = 0; i < session.tracks.size(); ++i) {
            if (session.tracks[i].selected) {
                // Without a name the selection is the anchor. Before keeps the first selected
                // track it meets and After moves on to the last: with positions 1 and 3 selected,
                // Before anchors at 1 and After at 3.
                anchor = anchor && before ? anchor : std::optional<std::size_t>(i);
            }
        }
    }
    switch (point) {
    case bodies::TIPoint_First:
        return 0;
    case bodies::TIPoint_Before:
        // Nothing named and nothing selected falls back to the end of the session, at the top
        // level.
        if (!anchor) {
            return session.tracks.size();
        }
        parentId = session.tracks[*anchor].parentId;
        return *anchor;
    case bodies::TIPoint_After:
        if (!anchor) {
            return session.tracks.size();
        }
        parentId = session.tracks[*anchor].parentId;
        // One past the anchor's last member, not one past the anchor: a folder at 0 whose last
        // member is at 2 puts the new track at 3. The track becomes the folder's sibling, as
        // parentId is the anchor's own parent.
        return session.lastMemberIndex(*anchor) + 1;
    default:
        return session.tracks.size();
    }
}

// Refuses in a fixed order, so a request with several mistakes reports the first one tested here.
// insertionIndex can still throw for an unknown anchor, which is why it runs before the loop that
// inserts.
std::string createNewTracks(Context& context)
{
    const auto body = context.request<bodies::CreateNewTracksRequestBody>();
    pageOf(body.pagination_request(), 0); // checked as every command checks it, though no page is sent back
    const long long count = body.number_of_tracks();
    if (count < 1 || count > 256) {
        throw CommandError("PT_ArgumentOutOfRange", "number_of_tracks must be between 1 and 256");
    }
    // New tracks need a channel format, folders included, so the unknown format is refused too.
    const std::optional<TrackFormat> format = modelValue(body.track_format());
    if (!format || *format == TrackFormat::none) {
        throw invalidValue(body.track_format(), "track_format", Vocabulary::legacy);
    }
    // Unknown means the member was left out and is reported as missing; a type that modelValue
    // cannot map is reported as invalid.
    if (body.track_type() == bodies::TT_Unknown) {
        throw missingParameter("track_type");
    }
    const std::optional<TrackType> type = modelValue(body.track_type());
    if (!type) {
        throw invalidValue(body.track_type(), "track_type", context.vocabulary());
    }
    // Pro Tools' defaults for the members a client leaves out: samples, at the end of the session.
    std::optional<Timebase> timebase = Timebase::samples;
    // Only an omitted timebase keeps the default. A sent one replaces it even when modelValue
    // gives nothing, which the next test then refuses.
    if (body.track_timebase() != bodies::TTB_Unknown) {
        timebase = modelValue(body.track_timebase());
    }
    if (!timebase) {
        throw invalidValue(body.track_timebase(), "track_timebase", Vocabulary::legacy);
    }
    const bodies::TrackInsertionPoint point = body.insertion_point_position();
    if (!bodies::TrackInsertionPoint_IsValid(point)) {
        throw invalidValue(point, "insertion_point_position", Vocabulary::current);
    }
    Session& session = context.session();
    std::string parentId;
    // Found once, before the first insertion. Asking again for each track would let the new tracks
    // shift the answer.
    std::size_t at = insertionIndex(session, point, body.insertion_point_track_name(), parentId);
    const std::string name = body.track_name().empty() ? std::string("Audio") : body.track_name();
    OrderedJson createdNames = OrderedJson::array();
    OrderedJson createdIds = OrderedJson::array();
    for (long long n = 0; n < count; ++n) {
        Track track;
        track.id = makeUuid();
        // Asked afresh for each track, after the previous one was inserted, so the names given
        // earlier in this request are taken into account.
        track.name = session.uniqueTrackName(name);
        track.type = *type;
        // Folders and VCAs are stored without a format, although the request had to carry one.
        track.format = isFolder(*type) || *type == TrackType::vca ? TrackFormat::none : *format;
        track.timebase = *timebase;
        track.parentId = parentId;
        // Name and id are copied out before the track is moved into the session.
        createdNames.push_back(track.name);
        createdIds.push_back(track.id);
        session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
        // Moves past the track just inserted so that they stand in the order of creation: starting
        // at 3, two tracks land at 3 and 4. Without it the later one would push the earlier one
        // down.
        ++at;
    }
    return OrderedJson{
        {"created_track_names", createdNames}, {"number_of_tracks", count}, {"created_track_ids", createdIds}}
        .dump();
}

std::string deleteTracks(Context& context)
{
    const auto body = context.request<bodies::DeleteTracksRequestBody>();
    Session& session = context.session();
    // Ids are collected before the first deletion because deleting changes session.tracks, and the
    // pointers from chosenTracks would no longer be good.
    std::vector<std::string> ids;
    for (const Track* track : chosenTracks(session, body.track_ids(), body.track_names())) {
        ids.push_back(track->id);
    }
    // Members of a deleted folder move up to the folder's own parent, unless a switch has them go too.
    const bool withMembers = context.faults.folderDeletionTakesMembers();
    for (const std::string& id : ids) {
        session.deleteTrack(id, withMembers);
    }
    // Counts the distinct tracks the request named; members that went along with a folder are not
    // added.
    return OrderedJson{{"success_count", ids.size()}}.dump();
}

std::string renameTargetTrack(Context& context)
{
    const auto body = context.request<bodies::RenameTargetTrackRequestBody>();
    if (body.track_id().empty() && body.current_name().empty()) {
        throw missingParameter("current_name");
    }
    Session& session = context.session();
    // A track id names the track even when a current name is sent too.
    Track* track =
        body.track_id().empty() ? namedTrack(session, body.current_name()) : identifiedTrack(session, body.track_id());
    const std::string& wanted = body.new_name();
    if (wanted.empty()) {
        throw invalidParameter("A track name cannot be empty");
    }
    // Finding the track itself is allowed, so renaming a track to the name it already has
    // succeeds.
    const Track* holder = session.findTrack(wanted);
    if (holder != nullptr && holder != track) {
        throw invalidParameter("A track named '" + wanted + "' already exists");
    }
    // Only the name changes. Children refer to their folder by id, so renaming a folder does not
    // detach them.
    track->name = wanted;
    return {};
}

std::string selectTracksByName(Context& context)
{
    const auto body = context.request<bodies::SelectTracksByNameRequestBody>();
    Session& session = context.session();
    // The names, the page and the mode are dealt with before a selected flag is touched, so a
    // refused request keeps the old selection.
    const std::vector<Track*> named = chosenTracks(session, {}, body.track_names());
    const Page page = pageOf(body.pagination_request(), named.size());
    // A mode left out replaces the selection: the plain meaning of selecting tracks by name.
    const bodies::SelectionMode mode = body.selection_mode();
    if (mode != bodies::SM_Unknown && mode != bodies::SM_Replace && mode != bodies::SM_Add
        && mode != bodies::SM_Subtract) {
        throw invalidValue(mode, "selection_mode", Vocabulary::legacy);
    }
    // Add and Subtract skip this and work on the existing selection. Replacing with an empty list
    // of names deselects everything.
    if (mode == bodies::SM_Unknown || mode == bodies::SM_Replace) {
        for (Track& track : session.tracks) {
            track.selected = false;
        }
    }
    for (Track* track : named) {
        // With Kick and Bass selected and Kick named, Subtract leaves Bass, Add leaves both and
        // Replace leaves Kick.
        track->selected = mode != bodies::SM_Subtract;
    }
    OrderedJson list = OrderedJson::array();
    // Built from the session after the change, so it also shows tracks that Add or Subtract left
    // selected without their being named, in session order. No held parents are passed, so the
    // entries carry the model's own.
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].selected) {
            list.push_back(trackEntry(session, i, context.vocabulary(), {}));
        }
    }
    return OrderedJson{{"track_list", list}, {"pagination_response", page.response}}.dump();
}

// The mute, solo and open-state bodies are one shape under three names.
template <class Body, bool Track::*State> std::string setTrackState(Context& context)
{
    const auto body = context.request<Body>();
    // The names are resolved in full before the first write, so one unknown name changes no track.
    for (Track* track : chosenTracks(context.session(), {}, body.track_names())) {
        // State is a member pointer fixed at compile time, so each instantiation writes exactly
        // one flag of the track.
        track->*State = body.enabled();
    }
    return {};
}

std::string colorPalette(Context& context)
{
    // Every target shares the one palette the simulator models.
    context.request<bodies::GetColorPaletteRequestBody>();
    OrderedJson list = OrderedJson::array();
    for (std::uint32_t colour : trackPalette()) {
        list.push_back(colourText(colour));
    }
    return OrderedJson{{"color_list", list}}.dump();
}

std::string setTrackColor(Context& context)
{
    const auto body = context.request<bodies::SetTrackColorRequestBody>();
    const int index = body.color_index();
    // -1 is Pro Tools' own None, outside the palette; some releases refuse it.
    const bool none = index == -1 && !context.faults.refuseNoneColour();
    const std::optional<std::uint32_t> colour = none ? std::optional(noneColour) : paletteColour(index);
    if (!colour) {
        throw CommandError("PT_ArgumentOutOfRange", "color_index " + std::to_string(index)
                                                        + " is outside the palette (1 to "
                                                        + std::to_string(trackPalette().size()) + ")");
    }
    const std::vector<Track*> tracks = chosenTracks(context.session(), body.track_ids(), body.track_names());
    for (Track* track : tracks) {
        // None is stored as index 0, not as the -1 the client sends, together with its own colour
        // value. Index and colour must be changed together, as trackEntry reports only the colour.
        track->colorIndex = none ? 0 : index;
        track->argb = *colour;
    }
    return OrderedJson{{"success_count", tracks.size()}}.dump();
}

} // namespace

// Assigns by key, so a handler already registered for one of these commands is replaced.
void addTrackCommands(CommandHandlers& handlers)
{
    handlers[command::getTrackList] = trackList;
    handlers[command::createNewTracks] = createNewTracks;
    handlers[command::deleteTracks] = deleteTracks;
    handlers[command::renameTargetTrack] = renameTargetTrack;
    handlers[command::selectTracksByName] = selectTracksByName;
    // The body type and the flag have to be paired correctly here: the flags are all bool, so the
    // compiler would accept a body with the wrong one.
    handlers[command::setTrackSoloState] = setTrackState<bodies::SetTrackSoloStateRequestBody, &Track::soloed>;
    handlers[command::setTrackMuteState] = setTrackState<bodies::SetTrackMuteStateRequestBody, &Track::muted>;
    handlers[command::setTrackOpenState] = setTrackState<bodies::SetTrackOpenStateRequestBody, &Track::open>;
    handlers[command::getColorPalette] = colorPalette;
    handlers[command::setTrackColor] = setTrackColor;
}

} // namespace ptsim
