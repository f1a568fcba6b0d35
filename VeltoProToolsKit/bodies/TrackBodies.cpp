/*
 * Writes the track command bodies as JSON objects and reads the reply of CreateNewTracks. Members
 * go out in the order of the set calls, under the same names as the struct members. Host
 * differences enter at two points: forHost words the track filter when the body is built, while
 * the track type is worded during encoding.
 */
#include <VeltoProToolsKit/bodies/TrackBodies.h>

namespace ptk {

BodyTrackMessage BodyTrackMessage::forHost(const std::optional<PTSLVersion>& host, bool selectedOnly)
{
    const std::string_view filter =
        selectedOnly ? PTSLVocabulary::trackFilterSelected(host) : PTSLVocabulary::trackFilterAll(host);
    // One filter that is not inverted, in an additive list, with both pagination numbers zero. The
    // text is copied into a std::string, so the body does not depend on the view above.
    return {{Filter{std::string(filter), false}}, true, Pagination{0, 0}};
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::BodyCreateNewTracks>::encode(const ptk::BodyCreateNewTracks& body)
{
    // track_type is turned into text here because its spelling depends on hostVersion, which a
    // codec for the enum alone could not see. hostVersion itself gets no key.
    return ObjectEncoder()
        .set("number_of_tracks", body.number_of_tracks)
        .set("track_name", body.track_name)
        .set("track_format", body.track_format)
        .set("track_type", std::string(ptk::ptslValue(body.track_type, body.hostVersion)))
        .set("track_timebase", body.track_timebase)
        .set("pagination_request", body.pagination_request)
        .set("insertion_point_position", body.insertion_point_position)
        .set("insertion_point_track_name", body.insertion_point_track_name)
        .finish();
}

ptk::CreateNewTracksReply Codec<ptk::CreateNewTracksReply>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // The list stays optional, so a caller has to handle a reply without names apart from one with
    // an empty list.
    return {o.optional<std::vector<std::string>>("created_track_names")};
}

Value Codec<ptk::BodyDeleteTracks>::encode(const ptk::BodyDeleteTracks& body)
{
    return ObjectEncoder().set("track_names", body.track_names).finish();
}

Value Codec<ptk::BodyRenameTargetTrack>::encode(const ptk::BodyRenameTargetTrack& body)
{
    return ObjectEncoder().set("current_name", body.current_name).set("new_name", body.new_name).finish();
}

Value Codec<ptk::BodySelectTracksByName>::encode(const ptk::BodySelectTracksByName& body)
{
    return ObjectEncoder()
        .set("track_names", body.track_names)
        .set("selection_mode", body.selection_mode)
        .set("pagination_request", body.pagination_request)
        .finish();
}

Value Codec<ptk::Filter>::encode(const ptk::Filter& filter)
{
    return ObjectEncoder().set("filter", filter.filter).set("is_inverted", filter.is_inverted).finish();
}

Value Codec<ptk::BodyTrackMessage>::encode(const ptk::BodyTrackMessage& body)
{
    // The elements of track_filter_list are objects of their own, written by Codec<Filter>.
    return ObjectEncoder()
        .set("track_filter_list", body.track_filter_list)
        .set("is_filter_list_additive", body.is_filter_list_additive)
        .set("pagination_request", body.pagination_request)
        .finish();
}

Value Codec<ptk::BodyTrackState>::encode(const ptk::BodyTrackState& body)
{
    return ObjectEncoder().set("track_names", body.track_names).set("enabled", body.enabled).finish();
}

} // namespace sk::coding
