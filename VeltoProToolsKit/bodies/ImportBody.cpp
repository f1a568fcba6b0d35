/*
 * Builds the Import body and codes it and its nested records in the form the target host
 * understands. Codec<BodyImport> is the root: it hands over the session members and, when there is
 * one, the audio record, which in turn codes its location record. A record with host-dependent
 * values reads its own hostVersion, since no codec here passes a version down. A position that an
 * older host cannot take ends the whole encoding with an EncodingError, whose path gains one key
 * at each level it passes.
 */
#include <VeltoProToolsKit/bodies/ImportBody.h>

#include <utility>

namespace ptk {

BodyImport::BodyImport(PTSLImportType importType, std::string sessionPath, SessionData sessionData)
    : import_type(importType)
    , session_path(std::move(sessionPath))
    , session_data(std::move(sessionData))
{
}

// Leaves session_path and session_data empty. importType is stored as given, so the caller must
// pair it with the matching constructor.
BodyImport::BodyImport(PTSLImportType importType, AudioData audioData)
    : import_type(importType)
    , audio_data(std::move(audioData))
{
}

TimelineLocation TimelineLocation::samples(double position)
{
    // Filled by position, so this relies on time_type being declared before location.
    return {PTSLTimelineLocationType::samples, wholeSamplesText(position)};
}

} // namespace ptk

namespace sk::coding {
namespace {

// Enum values whose text depends on the host go through here, because the enum's own EnumCases
// table knows no version.
template <class E> std::string spelled(E value, const std::optional<ptk::PTSLVersion>& host)
{
    return std::string(ptk::ptslValue(value, host));
}

// A nested record's refusal names its place from the body's root.
template <class T> Value encodeMember(std::string_view key, const T& value)
{
    try {
        return Codec<T>::encode(value);
    } catch (const EncodingError& error) {
        // Each level puts its own key in front: location_options becomes location_data,
        // location_options in AudioData, then audio_data, location_data, location_options in
        // BodyImport.
        CodingPath path{CodingKey::member(std::string(key))};
        path.insert(path.end(), error.codingPath().begin(), error.codingPath().end());
        throw EncodingError(std::move(path), error.debugDescription());
    }
}

} // namespace

Value Codec<ptk::TimelineLocation>::encode(const ptk::TimelineLocation& location)
{
    return ObjectEncoder().set("time_type", location.time_type).set("location", location.location).finish();
}

Value Codec<ptk::LocationData>::encode(const ptk::LocationData& data)
{
    ObjectEncoder object;
    object.set("location_type", spelled(data.location_type, data.hostVersion));
    if (ptk::PTSLVocabulary::usesCurrentSpellings(data.hostVersion)) {
        return object.set("location", data.location).finish();
    }
    // Only the older form needs this bare word, so a notation without one fails here and never on
    // the branch above.
    const std::optional<std::string_view> olderName = ptk::olderTimeScaleName(data.location.time_type);
    if (!olderName) {
        throw EncodingError({CodingKey::member("location_options")},
                            std::string(rawValue(data.location.time_type))
                                + " has no pre-2025.06 spelling \u2014 Pro Tools older than 2025.06 cannot place an "
                                  "import at this kind of position");
    }
    return object.set("location_value", data.location.location)
        .set("location_options", std::string(*olderName))
        .finish();
}

Value Codec<ptk::AudioData>::encode(const ptk::AudioData& data)
{
    // location_data is coded whatever location holds, so a position with no older name fails the
    // record even when location is not spot.
    return ObjectEncoder()
        .set("file_list", data.file_list)
        .set("audio_operations", data.audio_operations)
        .set("destination", spelled(data.destination, data.hostVersion))
        .set("location", spelled(data.location, data.hostVersion))
        .set("destination_path", data.destination_path)
        .set("location_data", encodeMember("location_data", data.location_data))
        .finish();
}

Value Codec<ptk::TrackDataToImport>::encode(const ptk::TrackDataToImport& data)
{
    return ObjectEncoder()
        .set("track_data_preset_path", data.track_data_preset_path)
        .set("clip_gain", data.clip_gain)
        .set("clips_and_media", data.clips_and_media)
        .set("volume_automation", data.volume_automation)
        .finish();
}

Value Codec<ptk::SessionData>::encode(const ptk::SessionData& data)
{
    const std::optional<ptk::PTSLVersion>& host = data.hostVersion;
    // track_data_to_import needs no host: its record holds only a path and flags, which have no
    // versioned spelling.
    return ObjectEncoder()
        .set("audio_options", spelled(data.audio_options, host))
        .set("audio_handle_size", data.audio_handle_size)
        .set("video_options", spelled(data.video_options, host))
        .set("match_options", spelled(data.match_options, host))
        .set("playlist_options", spelled(data.playlist_options, host))
        .set("track_data_to_import", data.track_data_to_import)
        .set("timecode_mapping_units", spelled(data.timecode_mapping_units, host))
        .set("timecode_mapping_start_time", data.timecode_mapping_start_time)
        .set("adjust_session_start_time_to_match_source", data.adjust_session_start_time_to_match_source)
        .finish();
}

Value Codec<ptk::BodyImport>::encode(const ptk::BodyImport& body)
{
    ObjectEncoder object;
    object.set("import_type", body.import_type)
        .set("session_path", body.session_path)
        .set("session_data", body.session_data);
    // The test must come before the dereference, since encodeMember takes a record and not an
    // optional.
    if (body.audio_data) {
        object.set("audio_data", encodeMember("audio_data", *body.audio_data));
    }
    return object.finish();
}

} // namespace sk::coding
