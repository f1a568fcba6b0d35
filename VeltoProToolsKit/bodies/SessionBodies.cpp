/*
 * Fills and codes the bodies of the session, report, location and selection commands. Two
 * factories prepare a body: forHost settles the report's host-dependent words in advance, so its
 * codec needs no version, while selecting stores the version and leaves the choice to the codec.
 * Of the codecs, those for opening a session and for reading or setting the selection look at
 * hostVersion and change which members they write. The others write the same members for every
 * host.
 */
#include <VeltoProToolsKit/bodies/SessionBodies.h>

#include <utility>

namespace ptk {

BodyExportSessionInfoAsText BodyExportSessionInfoAsText::forHost(const std::optional<PTSLVersion>& host)
{
    // The include flags keep the defaults from their declaration; only the version-dependent words
    // are set below.
    BodyExportSessionInfoAsText body;
    body.output_type = std::string(PTSLVocabulary::sessionInfoStringOutput(host));
    // The vocabulary names both the member and its value; the other member stays absent.
    const PTSLVocabulary::MemberAndValue timeFormat = PTSLVocabulary::minSecsLocation(host);
    // Any member name other than location_type lands in track_offset_options, so a third name from
    // the vocabulary would need its own branch here.
    if (timeFormat.member == "location_type") {
        body.location_type = std::string(timeFormat.value);
    } else {
        body.track_offset_options = std::string(timeFormat.value);
    }
    body.text_as_file_format = std::string(PTSLVocabulary::utf8TextFormat(host));
    return body;
}

BodySetTimelineSelection BodySetTimelineSelection::selecting(std::string inTime, std::string outTime,
                                                             std::optional<Rolls> rolls,
                                                             std::optional<PTSLVersion> hostVersion)
{
    BodySetTimelineSelection body;
    // Must copy before the next line moves inTime away; in the other order the marker would get a
    // moved-from string. With inTime "0" and outTime "48000", both the marker and in_time become
    // "0".
    body.play_start_marker_time = inTime;
    body.in_time = std::move(inTime);
    body.out_time = std::move(outTime);
    body.rolls = std::move(rolls);
    body.hostVersion = hostVersion;
    return body;
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::BodyOpenSession>::encode(const ptk::BodyOpenSession& body)
{
    ObjectEncoder object;
    object.set("session_path", body.session_path);
    // The object is empty, so its presence alone tells the hosts apart; older ones get
    // session_path only.
    if (ptk::PTSLVocabulary::usesCurrentSpellings(body.hostVersion)) {
        object.set("behavior_options", ptk::BodyOpenSession::BehaviorOptions{});
    }
    return object.finish();
}

Value Codec<ptk::BodyCloseSession>::encode(const ptk::BodyCloseSession& body)
{
    return ObjectEncoder().set("save_on_close", body.save_on_close).finish();
}

Value Codec<ptk::BodyCreateSession>::encode(const ptk::BodyCreateSession& body)
{
    // The template members are handed over even when create_from_template is false. The record has
    // no host version, so its enum values have one text for all hosts.
    return ObjectEncoder()
        .set("session_name", body.session_name)
        .set("session_location", body.session_location)
        .set("file_type", body.file_type)
        .set("sample_rate", body.sample_rate)
        .set("bit_depth", body.bit_depth)
        .set("input_output_settings", body.input_output_settings)
        .set("is_interleaved", body.is_interleaved)
        .set("is_cloud_project", body.is_cloud_project)
        .set("create_from_template", body.create_from_template)
        .set("template_group", body.template_group)
        .set("template_name", body.template_name)
        .finish();
}

Value Codec<ptk::BodyExportSessionInfoAsText>::encode(const ptk::BodyExportSessionInfoAsText& body)
{
    // Both time format members are passed on as they stand: the choice between them was made in
    // forHost, and a body filled by hand must make it itself.
    return ObjectEncoder()
        .set("output_type", body.output_type)
        .set("include_track_edls", body.include_track_edls)
        .set("include_clip_list", body.include_clip_list)
        .set("include_file_list", body.include_file_list)
        .set("include_markers", body.include_markers)
        .set("include_plugin_list", body.include_plugin_list)
        .set("location_type", body.location_type)
        .set("track_offset_options", body.track_offset_options)
        .set("text_as_file_format", body.text_as_file_format)
        .finish();
}

Value Codec<ptk::BodyGetFileLocation>::encode(const ptk::BodyGetFileLocation& body)
{
    // This body's own page record has no codec, so it is coded by hand with the keys limit and
    // offset.
    const Value pagination = ObjectEncoder()
                                 .set("limit", body.pagination_request.limit)
                                 .set("offset", body.pagination_request.offset)
                                 .finish();
    return ObjectEncoder().set("pagination_request", pagination).finish();
}

Value Codec<ptk::BodyGetMemoryLocations>::encode(const ptk::BodyGetMemoryLocations& body)
{
    // Unlike the file location body, this one uses the shared Pagination, which the encoder takes
    // directly.
    return ObjectEncoder().set("pagination_request", body.pagination_request).finish();
}

Value Codec<ptk::BodySelectAllClipsOnTrack>::encode(const ptk::BodySelectAllClipsOnTrack& body)
{
    return ObjectEncoder().set("track_name", body.track_name).finish();
}

Value Codec<ptk::BodyGetTimelineSelection>::encode(const ptk::BodyGetTimelineSelection& body)
{
    if (!ptk::PTSLVocabulary::usesCurrentSpellings(body.hostVersion)) {
        // A notation without an older name falls through to location_type instead of failing,
        // unlike the import position in LocationData.
        if (const std::optional<std::string_view> older = ptk::olderTimeScaleName(body.locationType)) {
            return ObjectEncoder().set("time_scale", std::string(*older)).finish();
        }
    }
    return ObjectEncoder().set("location_type", body.locationType).finish();
}

Value Codec<ptk::BodySetTimelineSelection>::encode(const ptk::BodySetTimelineSelection& body)
{
    const std::optional<ptk::PTSLVersion>& host = body.hostVersion;
    ObjectEncoder object;
    object.set("play_start_marker_time", body.play_start_marker_time)
        .set("in_time", body.in_time)
        .set("out_time", body.out_time);
    if (ptk::PTSLVocabulary::usesCurrentSpellings(host)) {
        object.set("location_type", body.location_type);
    }
    // Hosts below 2025.10 refuse a selection without roll members.
    std::optional<ptk::BodySetTimelineSelection::Rolls> rolls = body.rolls;
    // Works on a copy, so the body stays as the caller built it. For in "0" and out "48000" on
    // such a host, pre-roll starts at "0" and post-roll stops at "48000", both switched off.
    if (!rolls && ptk::PTSLVocabulary::predates2025_10(host)) {
        rolls = ptk::BodySetTimelineSelection::Rolls{body.in_time, body.out_time, false, false};
    }
    // Rolls given by the caller are written for every host; they are absent only when none were
    // given and the host is not below 2025.10.
    if (rolls) {
        // The flags go out as the vocabulary's words in text form, not as plain booleans, because
        // those words depend on the host.
        object.set("pre_roll_start_time", rolls->preRollStart)
            .set("post_roll_stop_time", rolls->postRollStop)
            .set("pre_roll_enabled", std::string(ptk::PTSLVocabulary::tripleBool(rolls->preRollEnabled, host)))
            .set("post_roll_enabled", std::string(ptk::PTSLVocabulary::tripleBool(rolls->postRollEnabled, host)));
    }
    return object.finish();
}

} // namespace sk::coding
