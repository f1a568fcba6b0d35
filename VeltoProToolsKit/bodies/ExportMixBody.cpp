#include <VeltoProToolsKit/bodies/ExportMixBody.h>

namespace ptk {

BodyExportMix BodyExportMix::legacyCopy() const
{
    BodyExportMix copy = *this;
    copy.audio_encoding_options.reset();
    copy.start_time.reset();
    copy.end_time.reset();
    return copy;
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::ExportAudioInfo>::encode(const ptk::ExportAudioInfo& info)
{
    return ObjectEncoder()
        .set("export_format", info.export_format)
        .set("bit_depth", info.bit_depth)
        .set("sample_rate", info.sample_rate)
        .set("pad_to_frame_boundary", info.pad_to_frame_boundary)
        .set("delivery_format", info.delivery_format)
        .set("compression_type", info.compression_type)
        .set("sample_rate_custom", info.sample_rate_custom)
        .finish();
}

Value Codec<ptk::PTSLPropertyContainer>::encode(const ptk::PTSLPropertyContainer& property)
{
    return ObjectEncoder()
        .set("container_name", property.container_name)
        .set("type", property.type)
        .set("value", property.value)
        .finish();
}

Value Codec<ptk::ExportCodecInfo>::encode(const ptk::ExportCodecInfo& info)
{
    return ObjectEncoder().set("codec_name", info.codec_name).set("property_list", info.property_list).finish();
}

Value Codec<ptk::ExportVideoInfo>::encode(const ptk::ExportVideoInfo& info)
{
    return ObjectEncoder()
        .set("include_video", info.include_video)
        .set("export_option", info.export_option)
        .set("replace_timecode_track", info.replace_timecode_track)
        .set("codec_info", info.codec_info)
        .finish();
}

Value Codec<ptk::ExportImportOptions>::encode(const ptk::ExportImportOptions& options)
{
    return ObjectEncoder()
        .set("import_destination", options.import_destination)
        .set("import_location", options.import_location)
        .set("gaps_between_clips", options.gaps_between_clips)
        .set("import_audio_from_file", options.import_audio_from_file)
        .set("remove_existing_video_tracks", options.remove_existing_video_tracks)
        .set("remove_existing_video_clips", options.remove_existing_video_clips)
        .set("clear_destination_video_track_playlist", options.clear_destination_video_track_playlist)
        .finish();
}

Value Codec<ptk::ExportLocationInfo>::encode(const ptk::ExportLocationInfo& info)
{
    return ObjectEncoder()
        .set("file_destination", info.file_destination)
        .set("directory", info.directory)
        .set("import_after_bounce", info.import_after_bounce)
        .set("import_options", info.import_options)
        .finish();
}

Value Codec<ptk::ExportDolbyAtmosInfo>::encode(const ptk::ExportDolbyAtmosInfo& info)
{
    return ObjectEncoder()
        .set("add_first_frame_of_action", info.add_first_frame_of_action)
        .set("timecode_value", info.timecode_value)
        .set("frame_rate", info.frame_rate)
        .set("property_list", info.property_list)
        .finish();
}

Value Codec<ptk::ExportMP3EncodingOptions>::encode(const ptk::ExportMP3EncodingOptions& options)
{
    return ObjectEncoder().set("bit_rate", options.bit_rate).set("quality", options.quality).finish();
}

Value Codec<ptk::ExportAudioEncodingOptions>::encode(const ptk::ExportAudioEncodingOptions& options)
{
    return ObjectEncoder().set("encoding_options_mp3", options.encoding_options_mp3).finish();
}

Value Codec<ptk::ExportSource>::encode(const ptk::ExportSource& source)
{
    return ObjectEncoder().set("source_type", source.source_type).set("name", source.name).finish();
}

Value Codec<ptk::BodyExportMix>::encode(const ptk::BodyExportMix& body)
{
    return ObjectEncoder()
        .set("file_name", body.file_name)
        .set("file_type", body.file_type)
        .set("audio_info", body.audio_info)
        .set("video_info", body.video_info)
        .set("location_info", body.location_info)
        .set("offline_bounce", body.offline_bounce)
        .set("mix_source_list", body.mix_source_list)
        .set("preset_path", body.preset_path)
        .set("dolby_atmos_info", body.dolby_atmos_info)
        .set("audio_encoding_options", body.audio_encoding_options)
        .set("start_time", body.start_time)
        .set("end_time", body.end_time)
        .finish();
}

} // namespace sk::coding
