/*
 * Declares the values and nested records of one Import request, with the tables and codecs that
 * write them. Most option enums have two layers: HostSpellings lists both texts of a case, and
 * EnumCases draws one fixed text per case from that table for coding without a host. Records whose
 * text or shape depends on the host carry a hostVersion beside their values. A caller fills a
 * SessionData, or an AudioData with its LocationData, sets the version in each of them, and wraps
 * the result in a BodyImport for its codec.
 */
#pragma once

// The body of Import: audio files into the open session, or another session's data (a
// template) into it. Most option values changed spelling with Pro Tools 2025.06, so the
// records that hold them carry the host version.

#include <VeltoProToolsKit/bodies/TimelineValues.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptk {

// Has one text per case for all hosts, so there is no HostSpellings table and the codec writes it
// without asking for a version. The same holds for PTSLAudioOperation.
enum class PTSLImportType { audio, session };
// `default_`: the case PTSL calls default.
enum class PTSLAudioOperation { add, copy, convert, default_ };
// A new case in this enum, or in those below it, also needs a row in its HostSpellings table; its
// EnumCases list is drawn from the same rows.
enum class PTSLMediaDestination { newTrack, clipList, mainVideoTrack, none };
enum class PTSLMediaLocation { sessionStart, songStart, selection, spot, none };
enum class PTSLSpotLocationType { start, syncPoint, end };
enum class PTSLAudioMediaOptions { linkToSource, copyFromSource, consolidateFromSource, forceToTargetFormat };
enum class PTSLVideoMediaOptions { linkToSource, copyFromSource };
enum class PTSLMatchTrackOptions { none, matchTracks, importAsNewTrack };
enum class PTSLMainPlaylistOptions { replaceExisting, overlayNew, doNotImport };
enum class PTSLTimeCodeMappingOptions { maintainAbsolute, maintainRelative, mapStartTimeCodeTo };

// Each row ties a case to its two texts: clipList is either MD_ClipList or MDestination_ClipList,
// depending on the host. The array takes its size from the rows, so adding one needs no count
// changed.
template <> struct HostSpellings<PTSLMediaDestination> {
    using E = PTSLMediaDestination;
    static constexpr std::array spellings{
        HostSpelling<E>{E::newTrack, "MD_NewTrack", "MDestination_NewTrack"},
        HostSpelling<E>{E::clipList, "MD_ClipList", "MDestination_ClipList"},
        HostSpelling<E>{E::mainVideoTrack, "MD_MainVideoTrack", "MDestination_MainVideoTrack"},
        HostSpelling<E>{E::none, "MD_None", "MDestination_None"},
    };
    static constexpr bool plainIsCurrent = false;
};

// The none cases of the option enums are not interchangeable: here the texts are ML_None and
// MLocation_None, while the destination table has MD_None and the track matching table MT_None.
template <> struct HostSpellings<PTSLMediaLocation> {
    using E = PTSLMediaLocation;
    static constexpr std::array spellings{
        HostSpelling<E>{E::sessionStart, "ML_SessionStart", "MLocation_SessionStart"},
        HostSpelling<E>{E::songStart, "ML_SongStart", "MLocation_SongStart"},
        HostSpelling<E>{E::selection, "ML_Selection", "MLocation_Selection"},
        HostSpelling<E>{E::spot, "ML_Spot", "MLocation_Spot"},
        HostSpelling<E>{E::none, "ML_None", "MLocation_None"},
    };
    static constexpr bool plainIsCurrent = false;
};

// One of the two texts has no prefix here: syncPoint is SyncPoint or SLType_SyncPoint. The prefix
// therefore cannot be added or removed by one rule for all tables.
template <> struct HostSpellings<PTSLSpotLocationType> {
    using E = PTSLSpotLocationType;
    static constexpr std::array spellings{
        HostSpelling<E>{E::start, "Start", "SLType_Start"},
        HostSpelling<E>{E::syncPoint, "SyncPoint", "SLType_SyncPoint"},
        HostSpelling<E>{E::end, "End", "SLType_End"},
    };
    static constexpr bool plainIsCurrent = false;
};

// The texts do not follow from the case names, so rows are spelled in full: linkToSource is
// LinkToSourceAudio here but LinkToSourceVideo in the video table, and forceToTargetFormat is
// ForceToTargetSessionFormat.
template <> struct HostSpellings<PTSLAudioMediaOptions> {
    using E = PTSLAudioMediaOptions;
    static constexpr std::array spellings{
        HostSpelling<E>{E::linkToSource, "LinkToSourceAudio", "AMOptions_LinkToSourceAudio"},
        HostSpelling<E>{E::copyFromSource, "CopyFromSourceAudio", "AMOptions_CopyFromSourceAudio"},
        HostSpelling<E>{E::consolidateFromSource, "ConsolidateFromSourceAudio", "AMOptions_ConsolidateFromSourceAudio"},
        HostSpelling<E>{E::forceToTargetFormat, "ForceToTargetSessionFormat", "AMOptions_ForceToTargetSessionFormat"},
    };
    static constexpr bool plainIsCurrent = false;
};

template <> struct HostSpellings<PTSLVideoMediaOptions> {
    using E = PTSLVideoMediaOptions;
    static constexpr std::array spellings{
        HostSpelling<E>{E::linkToSource, "LinkToSourceVideo", "VMOptions_LinkToSourceVideo"},
        HostSpelling<E>{E::copyFromSource, "CopyFromSourceVideo", "VMOptions_CopyFromSourceVideo"},
    };
    // True only here and for PTSLTimeCodeMappingOptions; the other tables hold false. It belongs
    // to the single enum, so do not copy it from a neighbouring table.
    static constexpr bool plainIsCurrent = true;
};

template <> struct HostSpellings<PTSLMatchTrackOptions> {
    using E = PTSLMatchTrackOptions;
    static constexpr std::array spellings{
        HostSpelling<E>{E::none, "MT_None", "MTOptions_None"},
        HostSpelling<E>{E::matchTracks, "MT_MatchTracks", "MTOptions_MatchTracks"},
        HostSpelling<E>{E::importAsNewTrack, "MT_ImportAsNewTrack", "MTOptions_ImportAsNewTrack"},
    };
    static constexpr bool plainIsCurrent = false;
};

// The case names are shortened: overlayNew stands for ImportOverlayNewOnExistingPlaylists, with or
// without the MPOptions_ prefix.
template <> struct HostSpellings<PTSLMainPlaylistOptions> {
    using E = PTSLMainPlaylistOptions;
    static constexpr std::array spellings{
        HostSpelling<E>{E::replaceExisting, "ImportReplaceExistingPlaylists",
                        "MPOptions_ImportReplaceExistingPlaylists"},
        HostSpelling<E>{E::overlayNew, "ImportOverlayNewOnExistingPlaylists",
                        "MPOptions_ImportOverlayNewOnExistingPlaylists"},
        HostSpelling<E>{E::doNotImport, "DoNotImport", "MPOptions_DoNotImport"},
    };
    static constexpr bool plainIsCurrent = false;
};

template <> struct HostSpellings<PTSLTimeCodeMappingOptions> {
    using E = PTSLTimeCodeMappingOptions;
    static constexpr std::array spellings{
        HostSpelling<E>{E::maintainAbsolute, "MaintainAbsoluteTimeCodeValues",
                        "TCMOptions_MaintainAbsoluteTimeCodeValues"},
        HostSpelling<E>{E::maintainRelative, "MaintainRelativeTimeCodeValues",
                        "TCMOptions_MaintainRelativeTimeCodeValues"},
        HostSpelling<E>{E::mapStartTimeCodeTo, "MapStartTimeCodeTo", "TCMOptions_MapStartTimeCodeTo"},
    };
    // Set apart from most tables above, as for PTSLVideoMediaOptions.
    static constexpr bool plainIsCurrent = true;
};

// The spot of an audio import: the notation first, then the position.
struct TimelineLocation {
    PTSLTimelineLocationType time_type = PTSLTimelineLocationType::samples;
    // Must be written in the notation that time_type names; a sample count, for instance, goes
    // with samples.
    std::string location;

    // A position in samples, written as wholeSamplesText gives it.
    static TimelineLocation samples(double position);
    // Compares the position as text, so "48000" and "048000" are unequal although they name the
    // same sample.
    bool operator==(const TimelineLocation&) const = default;
};

// Hosts older than 2025.06 take the position as a value and a bare notation word, and cannot
// take ticks, frames or seconds at all: coding those fails instead of sending a wrong spot.
struct LocationData {
    // Written in both the older and the current form, only spelled differently; it is the position
    // that changes shape.
    PTSLSpotLocationType location_type = PTSLSpotLocationType::start;
    TimelineLocation location;
    // Not taken from the enclosing AudioData. Both must hold the same version, or one body would
    // mix older and current forms.
    std::optional<PTSLVersion> hostVersion; // never written: chooses the coded form
    // The version takes part in the comparison, so two records with equal positions but different
    // hosts are unequal. This also holds for AudioData and SessionData.
    bool operator==(const LocationData&) const = default;
};

struct AudioData {
    std::vector<std::string> file_list;
    // Spelled the same for every host, unlike the two members that follow.
    PTSLAudioOperation audio_operations = PTSLAudioOperation::add;
    PTSLMediaDestination destination = PTSLMediaDestination::newTrack;
    PTSLMediaLocation location = PTSLMediaLocation::sessionStart;
    std::optional<std::string> destination_path;
    // Not optional: an audio import is coded with this record even when the caller leaves it at
    // its defaults.
    LocationData location_data;
    std::optional<PTSLVersion> hostVersion; // never written: spells destination and location
    bool operator==(const AudioData&) const = default;
};

// Each flag starts false, so a caller turns on what it wants brought in. No member depends on the
// host, hence no hostVersion.
struct TrackDataToImport {
    std::optional<std::string> track_data_preset_path;
    bool clip_gain = false;
    bool clips_and_media = false;
    bool volume_automation = false;
    bool operator==(const TrackDataToImport&) const = default;
};

struct SessionData {
    PTSLAudioMediaOptions audio_options = PTSLAudioMediaOptions::linkToSource;
    std::int32_t audio_handle_size = 0;
    PTSLVideoMediaOptions video_options = PTSLVideoMediaOptions::linkToSource;
    PTSLMatchTrackOptions match_options = PTSLMatchTrackOptions::none;
    PTSLMainPlaylistOptions playlist_options = PTSLMainPlaylistOptions::replaceExisting;
    TrackDataToImport track_data_to_import;
    PTSLTimeCodeMappingOptions timecode_mapping_units = PTSLTimeCodeMappingOptions::maintainAbsolute;
    // Handed to the encoder whatever timecode_mapping_units holds; the codec does not tie it to
    // mapStartTimeCodeTo.
    std::string timecode_mapping_start_time;
    bool adjust_session_start_time_to_match_source = false;
    std::optional<PTSLVersion> hostVersion; // never written: spells the five options
    bool operator==(const SessionData&) const = default;
};

// A session import has a session path and data and no audio; an audio import only audio.
struct BodyImport {
    // Declaring constructors removes the default one, so a body starts out in one of the two
    // shapes and is not filled member by member from nothing.
    BodyImport(PTSLImportType importType, std::string sessionPath, SessionData sessionData);
    BodyImport(PTSLImportType importType, AudioData audioData);

    PTSLImportType import_type;
    std::optional<std::string> session_path;
    // The body has no version of its own: the one that spells the session options sits inside this
    // record.
    std::optional<SessionData> session_data;
    std::optional<AudioData> audio_data;
    bool operator==(const BodyImport&) const = default;
};

} // namespace ptk

// The count in Spellings<E, 2> is written by hand and must be raised together with a new row.
template <> struct sk::coding::EnumCases<ptk::PTSLImportType> {
    using E = ptk::PTSLImportType;
    static constexpr std::string_view typeName = "PTSLImportType";
    static constexpr ptk::Spellings<E, 2> cases{{{E::audio, "Audio"}, {E::session, "Session"}}};
};

template <> struct sk::coding::EnumCases<ptk::PTSLAudioOperation> {
    using E = ptk::PTSLAudioOperation;
    static constexpr std::string_view typeName = "PTSLAudioOperation";
    static constexpr ptk::Spellings<E, 4> cases{{
        {E::add, "AddAudio"},
        {E::copy, "CopyAudio"},
        {E::convert, "ConvertAudio"},
        {E::default_, "Default"},
    }};
};

// Knows no host, so a case has one fixed text here; the codecs in this family use ptslValue with a
// version instead. It must stand below the matching HostSpellings specialisation, which
// plainSpellings reads.
template <> struct sk::coding::EnumCases<ptk::PTSLMediaDestination> {
    static constexpr std::string_view typeName = "PTSLMediaDestination";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLMediaDestination>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLMediaLocation> {
    static constexpr std::string_view typeName = "PTSLMediaLocation";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLMediaLocation>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLSpotLocationType> {
    static constexpr std::string_view typeName = "PTSLSpotLocationType";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLSpotLocationType>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLAudioMediaOptions> {
    static constexpr std::string_view typeName = "PTSLAudioMediaOptions";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLAudioMediaOptions>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLVideoMediaOptions> {
    static constexpr std::string_view typeName = "PTSLVideoMediaOptions";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLVideoMediaOptions>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLMatchTrackOptions> {
    static constexpr std::string_view typeName = "PTSLMatchTrackOptions";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLMatchTrackOptions>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLMainPlaylistOptions> {
    static constexpr std::string_view typeName = "PTSLMainPlaylistOptions";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLMainPlaylistOptions>();
};
template <> struct sk::coding::EnumCases<ptk::PTSLTimeCodeMappingOptions> {
    static constexpr std::string_view typeName = "PTSLTimeCodeMappingOptions";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLTimeCodeMappingOptions>();
};

// The codecs are declared together ahead of their bodies, so one record's encode can call
// another's whatever the order of the definitions.
template <> struct sk::coding::Codec<ptk::TimelineLocation> {
    static Value encode(const ptk::TimelineLocation& location);
};
// Throws EncodingError when the host is older and the notation has no older name. The path it
// reports starts at location_options.
template <> struct sk::coding::Codec<ptk::LocationData> {
    static Value encode(const ptk::LocationData& data);
};
// Passes on a failure of the location record, with location_data added to the path.
template <> struct sk::coding::Codec<ptk::AudioData> {
    static Value encode(const ptk::AudioData& data);
};
template <> struct sk::coding::Codec<ptk::TrackDataToImport> {
    static Value encode(const ptk::TrackDataToImport& data);
};
template <> struct sk::coding::Codec<ptk::SessionData> {
    static Value encode(const ptk::SessionData& data);
};
// The outermost codec: a refused audio position reaches its caller with the full path from the
// body's root.
template <> struct sk::coding::Codec<ptk::BodyImport> {
    static Value encode(const ptk::BodyImport& body);
};
