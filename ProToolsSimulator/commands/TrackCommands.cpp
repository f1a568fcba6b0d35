#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/ColorPalette.h>

#include <algorithm>

namespace ptsim {

namespace {

const char* attributeState(bool set)
{
    return set ? "TAState_SetExplicitly" : "TAState_None";
}

OrderedJson trackEntry(const Session& session, std::size_t index, Vocabulary vocabulary)
{
    const Track& track = session.tracks[index];
    const Track* parent = track.parentId.empty() ? nullptr : session.trackWithId(track.parentId);
    const bool hasClips = !session.clipsOnTrack(track.id).empty();
    return {
        {"name", track.name},
        {"type", std::string(spell(words::trackType, track.type, vocabulary))},
        {"format", std::string(spell(words::trackFormat, track.format, vocabulary))},
        {"timebase", std::string(spell(words::timebase, track.timebase, vocabulary))},
        {"id", track.id},
        {"index", index + 1},
        {"color", colourText(track.argb)},
        {"parent_folder_name", parent != nullptr ? parent->name : std::string()},
        {"parent_folder_id", track.parentId},
        {"track_attributes",
         {{"is_inactive", attributeState(track.inactive)},
          {"is_hidden", attributeState(track.hidden)},
          {"is_selected", attributeState(track.selected)},
          {"contains_clips", hasClips},
          {"contains_automation", false},
          {"is_soloed", track.soloed},
          {"is_record_enabled", false},
          {"is_input_monitoring_on", false},
          {"is_muted", track.muted},
          {"is_soloed_safe", track.soloSafe},
          {"is_online", true},
          {"is_frozen", false},
          {"is_open", track.open}}},
    };
}

bool passes(const Track& track, TrackFilter filter)
{
    switch (filter) {
    case TrackFilter::all:
        return true;
    case TrackFilter::selected:
    case TrackFilter::selectedAndModified:
        return track.selected;
    case TrackFilter::hidden:
        return track.hidden;
    case TrackFilter::visible:
        return !track.hidden;
    case TrackFilter::active:
        return !track.inactive;
    case TrackFilter::inactive:
        return track.inactive;
    }
    return true;
}

std::string trackList(Context& context)
{
    Body body = context.body();
    std::vector<std::pair<TrackFilter, bool>> filters;
    for (Body& filter : body.objects("track_filter_list")) {
        filters.emplace_back(filter.word("filter", words::trackFilter), filter.flag("is_inverted"));
    }
    const bool additive = body.flag("is_filter_list_additive");
    const Session& session = context.session();
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        const auto test = [&](const std::pair<TrackFilter, bool>& f) {
            return passes(session.tracks[i], f.first) != f.second;
        };
        const bool keep = filters.empty()
                          || (additive ? std::any_of(filters.begin(), filters.end(), test)
                                       : std::all_of(filters.begin(), filters.end(), test));
        if (keep) {
            chosen.push_back(i);
        }
    }
    const Page page = readPage(body, chosen.size());
    body.finish();
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = page.first; i < page.last; ++i) {
        list.push_back(trackEntry(session, chosen[i], context.vocabulary()));
    }
    return OrderedJson{{"track_list", list}, {"pagination_response", page.response}}.dump();
}

// The tracks named, in the order named; PT_NoTracksFound naming the first that does not exist.
std::vector<Track*> namedTracks(Session& session, const std::vector<std::string>& names)
{
    std::vector<Track*> tracks;
    for (const std::string& name : names) {
        Track* track = session.findTrack(name);
        if (track == nullptr) {
            throw CommandError(errorType::noTracksFound, "No track named '" + name + "' was found");
        }
        tracks.push_back(track);
    }
    return tracks;
}

std::size_t insertionIndex(const Session& session, InsertionPoint point, const std::optional<std::string>& anchorName,
                           std::string& parentId)
{
    parentId.clear();
    std::optional<std::size_t> anchor;
    if (anchorName) {
        anchor = session.trackIndex(*anchorName);
        if (!anchor) {
            throw CommandError(errorType::noTracksFound, "No track named '" + *anchorName + "' was found");
        }
    } else if (point == InsertionPoint::before || point == InsertionPoint::after) {
        for (std::size_t i = 0; i < session.tracks.size(); ++i) {
            if (session.tracks[i].selected) {
                anchor = anchor && point == InsertionPoint::before ? anchor : std::optional<std::size_t>(i);
            }
        }
    }
    switch (point) {
    case InsertionPoint::first:
        return 0;
    case InsertionPoint::last:
        return session.tracks.size();
    case InsertionPoint::before:
        if (!anchor) {
            return session.tracks.size();
        }
        parentId = session.tracks[*anchor].parentId;
        return *anchor;
    case InsertionPoint::after:
        if (!anchor) {
            return session.tracks.size();
        }
        parentId = session.tracks[*anchor].parentId;
        return session.lastMemberIndex(*anchor) + 1;
    }
    return session.tracks.size();
}

std::string createNewTracks(Context& context)
{
    Body body = context.body();
    const long long count = body.integer("number_of_tracks");
    const std::string name = body.text("track_name");
    const TrackFormat format = body.word("track_format", words::trackFormat);
    const TrackType type = body.word("track_type", words::trackType);
    const Timebase timebase = body.word("track_timebase", words::timebase);
    readPage(body, 0);
    const InsertionPoint point = body.word("insertion_point_position", words::insertionPoint);
    const std::optional<std::string> anchor = body.optionalText("insertion_point_track_name");
    body.finish();
    if (count < 1 || count > 256) {
        throw CommandError("PT_ArgumentOutOfRange", "number_of_tracks must be between 1 and 256");
    }
    if (format == TrackFormat::none) {
        throw invalidParameter("Invalid value 'TF_Unknown' for parameter 'track_format'");
    }
    Session& session = context.session();
    std::string parentId;
    std::size_t at = insertionIndex(session, point, anchor, parentId);
    OrderedJson created = OrderedJson::array();
    for (long long n = 0; n < count; ++n) {
        Track track;
        track.id = makeUuid();
        track.name = session.uniqueTrackName(name.empty() ? std::string("Audio") : name);
        track.type = type;
        track.format = isFolder(type) || type == TrackType::vca ? TrackFormat::none : format;
        track.timebase = timebase;
        track.parentId = parentId;
        created.push_back(track.name);
        session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
        ++at;
    }
    return OrderedJson{{"created_track_names", created}, {"number_of_tracks", count}}.dump();
}

std::string deleteTracks(Context& context)
{
    Body body = context.body();
    const std::vector<std::string> names = body.texts("track_names");
    body.finish();
    Session& session = context.session();
    std::vector<std::string> ids;
    for (Track* track : namedTracks(session, names)) {
        ids.push_back(track->id);
    }
    for (const std::string& id : ids) {
        const std::string parentId = session.trackWithId(id)->parentId;
        // Members of a deleted folder move up to the folder's own parent.
        for (Track& track : session.tracks) {
            if (track.parentId == id) {
                track.parentId = parentId;
            }
        }
        std::erase_if(session.clips, [&](const Clip& clip) { return clip.trackId == id; });
        std::erase_if(session.tracks, [&](const Track& track) { return track.id == id; });
    }
    return {};
}

std::string renameTargetTrack(Context& context)
{
    Body body = context.body();
    const std::string current = body.text("current_name");
    const std::string wanted = body.text("new_name");
    body.finish();
    Session& session = context.session();
    Track* track = namedTracks(session, {current}).front();
    if (wanted.empty()) {
        throw invalidParameter("A track name cannot be empty");
    }
    if (wanted != current && session.findTrack(wanted) != nullptr) {
        throw invalidParameter("A track named '" + wanted + "' already exists");
    }
    track->name = wanted;
    return {};
}

std::string selectTracksByName(Context& context)
{
    Body body = context.body();
    const std::vector<std::string> names = body.texts("track_names");
    const SelectionMode mode = body.word("selection_mode", words::selectionMode);
    Session& session = context.session();
    const std::vector<Track*> named = namedTracks(session, names);
    const Page page = readPage(body, named.size());
    body.finish();
    if (mode == SelectionMode::replace) {
        for (Track& track : session.tracks) {
            track.selected = false;
        }
    }
    for (Track* track : named) {
        track->selected = mode != SelectionMode::subtract;
    }
    OrderedJson list = OrderedJson::array();
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].selected) {
            list.push_back(trackEntry(session, i, context.vocabulary()));
        }
    }
    return OrderedJson{{"track_list", list}, {"pagination_response", page.response}}.dump();
}

template <bool Track::*State> std::string setTrackState(Context& context)
{
    Body body = context.body();
    const std::vector<std::string> names = body.texts("track_names");
    const bool enabled = body.flag("enabled");
    body.finish();
    for (Track* track : namedTracks(context.session(), names)) {
        track->*State = enabled;
    }
    return {};
}

std::string colorPalette(Context& context)
{
    Body body = context.body();
    body.word("color_palette_target", words::colorPaletteTarget);
    body.finish();
    OrderedJson list = OrderedJson::array();
    for (std::uint32_t colour : trackPalette()) {
        list.push_back(colourText(colour));
    }
    return OrderedJson{{"color_list", list}}.dump();
}

std::string setTrackColor(Context& context)
{
    Body body = context.body();
    const std::vector<std::string> names = body.texts("track_names");
    const long long index = body.integer("color_index");
    body.finish();
    const std::optional<std::uint32_t> colour = paletteColour(static_cast<int>(index));
    if (!colour) {
        throw CommandError("PT_ArgumentOutOfRange", "color_index " + std::to_string(index)
                                                        + " is outside the palette (1 to "
                                                        + std::to_string(trackPalette().size()) + ")");
    }
    for (Track* track : namedTracks(context.session(), names)) {
        track->colorIndex = static_cast<int>(index);
        track->argb = *colour;
    }
    return {};
}

} // namespace

void addTrackCommands(CommandHandlers& handlers)
{
    handlers[command::getTrackList] = trackList;
    handlers[command::createNewTracks] = createNewTracks;
    handlers[command::deleteTracks] = deleteTracks;
    handlers[command::renameTargetTrack] = renameTargetTrack;
    handlers[command::selectTracksByName] = selectTracksByName;
    handlers[command::setTrackSoloState] = setTrackState<&Track::soloed>;
    handlers[command::setTrackMuteState] = setTrackState<&Track::muted>;
    handlers[command::setTrackOpenState] = setTrackState<&Track::open>;
    handlers[command::getColorPalette] = colorPalette;
    handlers[command::setTrackColor] = setTrackColor;
}

} // namespace ptsim
