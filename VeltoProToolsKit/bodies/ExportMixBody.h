#pragma once

// The body of ExportMix: file, audio format, video and location options, mix sources and, for
// hosts from 2025.06 on, encoder options and the bounced range. Every value has one spelling.

#include <VeltoProToolsKit/bodies/ImportBody.h>
#include <VeltoProToolsKit/bodies/TimelineValues.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptk {

enum class PTSLExportFileType { wav, aiff, mp3, mov, mxfOPAtom, wavADM, m4a, none };
enum class PTSLExportFormat { interleaved, mono, multipleMono, none };
enum class PTSLDeliveryFormat { singleFile, filePerMixSource, none };
enum class PTSLCompressionType { pcm, none };
enum class PTSLVideoExportOption { sameAsSource, transcode, none };
enum class PTSLFileDestination { sessionFolder, directory, none };
enum class PTSLExportSourceType { output, bus, physicalOut, renderer };
enum class PTSLMP3Quality { low, highest };
enum class PTSLMP3BitRate {
    kbps16,
    kbps18,
    kbps20,
    kbps24,
    kbps32,
    kbps40,
    kbps48,
    kbps56,
    kbps64,
    kbps80,
    kbps96,
    kbps112,
    kbps128,
    kbps160,
    kbps192,
    kbps224,
    kbps256,
    kbps320,
};
// Cases named after C++ keywords carry a trailing underscore.
enum class PTSLPropertyValueType {
    double_,
    float_,
    int32,
    int64,
    uint32,
    uint64,
    sint32,
    sint64,
    fixed32,
    fixed64,
    sfixed32,
    sfixed64,
    bool_,
    string,
    bytes,
    enum_,
    object,
};

struct ExportAudioInfo {
    PTSLExportFormat export_format = PTSLExportFormat::interleaved;
    PTSLBitDepth bit_depth = PTSLBitDepth::bit24;
    PTSLSampleRate sample_rate = PTSLSampleRate::sr48000;
    PTSLTripleBool pad_to_frame_boundary = PTSLTripleBool::off;
    PTSLDeliveryFormat delivery_format = PTSLDeliveryFormat::singleFile;
    std::optional<PTSLCompressionType> compression_type;
    std::optional<std::int64_t> sample_rate_custom;
    bool operator==(const ExportAudioInfo&) const = default;
};

// One named codec or Dolby Atmos property.
struct PTSLPropertyContainer {
    std::string container_name;
    PTSLPropertyValueType type = PTSLPropertyValueType::string;
    std::string value;
    bool operator==(const PTSLPropertyContainer&) const = default;
};

struct ExportCodecInfo {
    std::string codec_name;
    std::vector<PTSLPropertyContainer> property_list;
    bool operator==(const ExportCodecInfo&) const = default;
};

struct ExportVideoInfo {
    PTSLTripleBool include_video = PTSLTripleBool::off;
    std::optional<PTSLVideoExportOption> export_option;
    std::optional<PTSLTripleBool> replace_timecode_track;
    std::optional<ExportCodecInfo> codec_info;
    bool operator==(const ExportVideoInfo&) const = default;
};

// Carries no host version: destination and location take their pre-2025.06 spelling.
struct ExportImportOptions {
    PTSLMediaDestination import_destination = PTSLMediaDestination::newTrack;
    PTSLMediaLocation import_location = PTSLMediaLocation::sessionStart;
    std::int64_t gaps_between_clips = 0;
    PTSLTripleBool import_audio_from_file = PTSLTripleBool::unset;
    PTSLTripleBool remove_existing_video_tracks = PTSLTripleBool::unset;
    PTSLTripleBool remove_existing_video_clips = PTSLTripleBool::unset;
    PTSLTripleBool clear_destination_video_track_playlist = PTSLTripleBool::unset;
    bool operator==(const ExportImportOptions&) const = default;
};

struct ExportLocationInfo {
    PTSLFileDestination file_destination = PTSLFileDestination::sessionFolder;
    std::string directory; // empty unless file_destination is directory
    PTSLTripleBool import_after_bounce = PTSLTripleBool::off;
    std::optional<ExportImportOptions> import_options;
    bool operator==(const ExportLocationInfo&) const = default;
};

struct ExportDolbyAtmosInfo {
    PTSLTripleBool add_first_frame_of_action = PTSLTripleBool::unset;
    std::string timecode_value;
    std::int64_t frame_rate = 0;
    std::vector<PTSLPropertyContainer> property_list;
    bool operator==(const ExportDolbyAtmosInfo&) const = default;
};

struct ExportMP3EncodingOptions {
    PTSLMP3BitRate bit_rate = PTSLMP3BitRate::kbps320;
    PTSLMP3Quality quality = PTSLMP3Quality::highest;
    bool operator==(const ExportMP3EncodingOptions&) const = default;
};

struct ExportAudioEncodingOptions {
    std::optional<ExportMP3EncodingOptions> encoding_options_mp3;
    bool operator==(const ExportAudioEncodingOptions&) const = default;
};

// One mix source, named as Pro Tools shows it.
struct ExportSource {
    PTSLExportSourceType source_type = PTSLExportSourceType::output;
    std::string name;
    bool operator==(const ExportSource&) const = default;
};

struct BodyExportMix {
    std::string file_name;
    PTSLExportFileType file_type = PTSLExportFileType::wav;
    ExportAudioInfo audio_info;
    ExportVideoInfo video_info;
    ExportLocationInfo location_info;
    PTSLTripleBool offline_bounce = PTSLTripleBool::off;
    std::vector<ExportSource> mix_source_list;
    std::optional<std::string> preset_path;
    std::optional<ExportDolbyAtmosInfo> dolby_atmos_info;
    // Hosts from 2025.06 on only; see legacyCopy.
    std::optional<ExportAudioEncodingOptions> audio_encoding_options;
    std::optional<PTSLTimelineLocation> start_time;
    std::optional<PTSLTimelineLocation> end_time;

    // What an older or unknown host is sent: the same body without the members it does not
    // know (encoder options and range).
    BodyExportMix legacyCopy() const;
    bool operator==(const BodyExportMix&) const = default;
};

} // namespace ptk

template <> struct sk::coding::EnumCases<ptk::PTSLExportFileType> {
    using E = ptk::PTSLExportFileType;
    static constexpr std::string_view typeName = "PTSLExportFileType";
    static constexpr ptk::Spellings<E, 8> cases{{
        {E::wav, "EM_WAV"},
        {E::aiff, "EM_AIFF"},
        {E::mp3, "EM_MP3"},
        {E::mov, "EM_MOV"},
        {E::mxfOPAtom, "EM_MXFOPAtom"},
        {E::wavADM, "EM_WAVADM"},
        {E::m4a, "EMFType_M4A"},
        {E::none, "EM_None"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLExportFormat> {
    using E = ptk::PTSLExportFormat;
    static constexpr std::string_view typeName = "PTSLExportFormat";
    static constexpr ptk::Spellings<E, 4> cases{{
        {E::interleaved, "EF_Interleaved"},
        {E::mono, "EF_Mono"},
        {E::multipleMono, "EF_MultipleMono"},
        {E::none, "EF_None"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLDeliveryFormat> {
    using E = ptk::PTSLDeliveryFormat;
    static constexpr std::string_view typeName = "PTSLDeliveryFormat";
    static constexpr ptk::Spellings<E, 3> cases{{
        {E::singleFile, "EM_DF_SingleFile"},
        {E::filePerMixSource, "EM_DF_FilePerMixSource"},
        {E::none, "EM_DF_None"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLCompressionType> {
    using E = ptk::PTSLCompressionType;
    static constexpr std::string_view typeName = "PTSLCompressionType";
    static constexpr ptk::Spellings<E, 2> cases{{{E::pcm, "CT_PCM"}, {E::none, "CT_None"}}};
};

template <> struct sk::coding::EnumCases<ptk::PTSLVideoExportOption> {
    using E = ptk::PTSLVideoExportOption;
    static constexpr std::string_view typeName = "PTSLVideoExportOption";
    static constexpr ptk::Spellings<E, 3> cases{{
        {E::sameAsSource, "VE_SameAsSource"},
        {E::transcode, "VE_Transcode"},
        {E::none, "VE_None"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLFileDestination> {
    using E = ptk::PTSLFileDestination;
    static constexpr std::string_view typeName = "PTSLFileDestination";
    static constexpr ptk::Spellings<E, 3> cases{{
        {E::sessionFolder, "EM_FD_SessionFolder"},
        {E::directory, "EM_FD_Directory"},
        {E::none, "EM_FD_None"},
    }};
};

// No prefix: these are the texts Pro Tools takes.
template <> struct sk::coding::EnumCases<ptk::PTSLExportSourceType> {
    using E = ptk::PTSLExportSourceType;
    static constexpr std::string_view typeName = "PTSLExportSourceType";
    static constexpr ptk::Spellings<E, 4> cases{{
        {E::output, "Output"},
        {E::bus, "Bus"},
        {E::physicalOut, "PhysicalOut"},
        {E::renderer, "Renderer"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLMP3Quality> {
    using E = ptk::PTSLMP3Quality;
    static constexpr std::string_view typeName = "PTSLMP3Quality";
    static constexpr ptk::Spellings<E, 2> cases{{{E::low, "MP3EOQuality_Low"}, {E::highest, "MP3EOQuality_Highest"}}};
};

template <> struct sk::coding::EnumCases<ptk::PTSLMP3BitRate> {
    using E = ptk::PTSLMP3BitRate;
    static constexpr std::string_view typeName = "PTSLMP3BitRate";
    static constexpr ptk::Spellings<E, 18> cases{{
        {E::kbps16, "MP3EOCBRate_16kbps"},
        {E::kbps18, "MP3EOCBRate_18kbps"},
        {E::kbps20, "MP3EOCBRate_20kbps"},
        {E::kbps24, "MP3EOCBRate_24kbps"},
        {E::kbps32, "MP3EOCBRate_32kbps"},
        {E::kbps40, "MP3EOCBRate_40kbps"},
        {E::kbps48, "MP3EOCBRate_48kbps"},
        {E::kbps56, "MP3EOCBRate_56kbps"},
        {E::kbps64, "MP3EOCBRate_64kbps"},
        {E::kbps80, "MP3EOCBRate_80kbps"},
        {E::kbps96, "MP3EOCBRate_96kbps"},
        {E::kbps112, "MP3EOCBRate_112kbps"},
        {E::kbps128, "MP3EOCBRate_128kbps"},
        {E::kbps160, "MP3EOCBRate_160kbps"},
        {E::kbps192, "MP3EOCBRate_192kbps"},
        {E::kbps224, "MP3EOCBRate_224kbps"},
        {E::kbps256, "MP3EOCBRate_256kbps"},
        {E::kbps320, "MP3EOCBRate_320kbps"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLPropertyValueType> {
    using E = ptk::PTSLPropertyValueType;
    static constexpr std::string_view typeName = "PTSLPropertyValueType";
    static constexpr ptk::Spellings<E, 17> cases{{
        {E::double_, "DP_VT_double"},
        {E::float_, "DP_VT_float"},
        {E::int32, "DP_VT_int32"},
        {E::int64, "DP_VT_int64"},
        {E::uint32, "DP_VT_uint32"},
        {E::uint64, "DP_VT_uint64"},
        {E::sint32, "DP_VT_sint32"},
        {E::sint64, "DP_VT_sint64"},
        {E::fixed32, "DP_VT_fixed32"},
        {E::fixed64, "DP_VT_fixed64"},
        {E::sfixed32, "DP_VT_sfixed32"},
        {E::sfixed64, "DP_VT_sfixed64"},
        {E::bool_, "DP_VT_bool"},
        {E::string, "DP_VT_string"},
        {E::bytes, "DP_VT_bytes"},
        {E::enum_, "DP_VT_enum"},
        {E::object, "DP_VT_object"},
    }};
};

template <> struct sk::coding::Codec<ptk::ExportAudioInfo> {
    static Value encode(const ptk::ExportAudioInfo& info);
};
template <> struct sk::coding::Codec<ptk::PTSLPropertyContainer> {
    static Value encode(const ptk::PTSLPropertyContainer& property);
};
template <> struct sk::coding::Codec<ptk::ExportCodecInfo> {
    static Value encode(const ptk::ExportCodecInfo& info);
};
template <> struct sk::coding::Codec<ptk::ExportVideoInfo> {
    static Value encode(const ptk::ExportVideoInfo& info);
};
template <> struct sk::coding::Codec<ptk::ExportImportOptions> {
    static Value encode(const ptk::ExportImportOptions& options);
};
template <> struct sk::coding::Codec<ptk::ExportLocationInfo> {
    static Value encode(const ptk::ExportLocationInfo& info);
};
template <> struct sk::coding::Codec<ptk::ExportDolbyAtmosInfo> {
    static Value encode(const ptk::ExportDolbyAtmosInfo& info);
};
template <> struct sk::coding::Codec<ptk::ExportMP3EncodingOptions> {
    static Value encode(const ptk::ExportMP3EncodingOptions& options);
};
template <> struct sk::coding::Codec<ptk::ExportAudioEncodingOptions> {
    static Value encode(const ptk::ExportAudioEncodingOptions& options);
};
template <> struct sk::coding::Codec<ptk::ExportSource> {
    static Value encode(const ptk::ExportSource& source);
};
template <> struct sk::coding::Codec<ptk::BodyExportMix> {
    static Value encode(const ptk::BodyExportMix& body);
};
