#pragma once

// Bodies of the commands that open, create and close a session, ask for its file locations,
// memory locations and text report, select one track's clips, and read or set the timeline
// selection.

#include <VeltoProToolsKit/bodies/BodyConventions.h>
#include <VeltoProToolsKit/bodies/TimelineValues.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ptk {

// Hosts from 2025.06 on also receive an empty "behavior_options" object.
struct BodyOpenSession {
    struct BehaviorOptions {}; // coded as {}; its presence follows from the host version alone

    std::string session_path;
    std::optional<PTSLVersion> hostVersion; // never written
    bool operator==(const BodyOpenSession&) const = default;
};

struct BodyCloseSession {
    bool save_on_close = false;
    bool operator==(const BodyCloseSession&) const = default;
};

enum class PTSLSessionFileType { wave, aiff };
enum class PTSLIOSettings { none, last, stereoMix, filmMix51, smpteMix51, dtsMix51, userDefined };

struct BodyCreateSession {
    std::string session_name;
    std::string session_location; // a path text as the caller gives it
    PTSLSessionFileType file_type = PTSLSessionFileType::wave;
    PTSLSampleRate sample_rate = PTSLSampleRate::sr48000;
    PTSLBitDepth bit_depth = PTSLBitDepth::bit24;
    PTSLIOSettings input_output_settings = PTSLIOSettings::last;
    bool is_interleaved = true;
    bool is_cloud_project = false;
    bool create_from_template = false;
    std::string template_group; // empty when no template is used
    std::string template_name;  // empty when no template is used
    bool operator==(const BodyCreateSession&) const = default;
};

// Options of the session-information text report; exactly one of location_type and
// track_offset_options is filled, by host version.
struct BodyExportSessionInfoAsText {
    std::string output_type;
    bool include_track_edls = true;
    bool include_clip_list = true;
    bool include_file_list = true;
    bool include_markers = false;
    bool include_plugin_list = false;
    std::optional<std::string> location_type;        // 2025.06 form
    std::optional<std::string> track_offset_options; // pre-2025.06 form
    std::string text_as_file_format;

    // The report the program asks for: tracks with their clips, clip and file lists, no
    // markers or plug-ins, times in minutes and seconds, UTF-8 text in the reply.
    static BodyExportSessionInfoAsText forHost(const std::optional<PTSLVersion>& host);
    bool operator==(const BodyExportSessionInfoAsText&) const = default;
};

// Its own page record, coded as the shared Pagination is.
struct BodyGetFileLocation {
    struct Pagination {
        std::int64_t limit = 0;
        std::int64_t offset = 0;
        bool operator==(const Pagination&) const = default;
    };

    Pagination pagination_request;
    bool operator==(const BodyGetFileLocation&) const = default;
};

struct BodyGetMemoryLocations {
    ptk::Pagination pagination_request;
    bool operator==(const BodyGetMemoryLocations&) const = default;
};

struct BodySelectAllClipsOnTrack {
    std::string track_name;
    bool operator==(const BodySelectAllClipsOnTrack&) const = default;
};

// Older hosts take five notations under "time_scale" as bare words; every other case goes
// under "location_type" in its own text, so this body always codes.
struct BodyGetTimelineSelection {
    PTSLTimelineLocationType locationType = PTSLTimelineLocationType::samples;
    std::optional<PTSLVersion> hostVersion; // never written: chooses key and spelling
    bool operator==(const BodyGetTimelineSelection&) const = default;
};

struct BodySetTimelineSelection {
    // Written as four members of the body itself, the flags in the host's boolean words.
    struct Rolls {
        std::string preRollStart;
        std::string postRollStop;
        bool preRollEnabled = false;
        bool postRollEnabled = false;
        bool operator==(const Rolls&) const = default;
    };

    std::string play_start_marker_time;
    std::string in_time;
    std::string out_time;
    std::optional<PTSLTimelineLocationType> location_type; // written only for hosts from 2025.06
    std::optional<Rolls> rolls;                            // absent: in and out with both flags off, below 2025.10 only
    std::optional<PTSLVersion> hostVersion;                // never written: chooses which members are written

    // The play-start marker at the in time, no time format.
    static BodySetTimelineSelection selecting(std::string inTime, std::string outTime, std::optional<Rolls> rolls,
                                              std::optional<PTSLVersion> hostVersion);
    bool operator==(const BodySetTimelineSelection&) const = default;
};

} // namespace ptk

template <> struct sk::coding::EnumCases<ptk::PTSLSessionFileType> {
    using E = ptk::PTSLSessionFileType;
    static constexpr std::string_view typeName = "PTSLSessionFileType";
    static constexpr ptk::Spellings<E, 2> cases{{{E::wave, "FT_WAVE"}, {E::aiff, "FT_AIFF"}}};
};

template <> struct sk::coding::EnumCases<ptk::PTSLIOSettings> {
    using E = ptk::PTSLIOSettings;
    static constexpr std::string_view typeName = "PTSLIOSettings";
    static constexpr ptk::Spellings<E, 7> cases{{
        {E::none, "IO_None"},
        {E::last, "IO_Last"},
        {E::stereoMix, "IO_StereoMix"},
        {E::filmMix51, "IO_51FilmMix"},
        {E::smpteMix51, "IO_51SMPTEMix"},
        {E::dtsMix51, "IO_51DTSMix"},
        {E::userDefined, "IO_UserDefined"},
    }};
};

template <> struct sk::coding::Codec<ptk::BodyOpenSession::BehaviorOptions> {
    static Value encode(const ptk::BodyOpenSession::BehaviorOptions&) { return Value(Object()); }
};
template <> struct sk::coding::Codec<ptk::BodyOpenSession> {
    static Value encode(const ptk::BodyOpenSession& body);
};
template <> struct sk::coding::Codec<ptk::BodyCloseSession> {
    static Value encode(const ptk::BodyCloseSession& body);
};
template <> struct sk::coding::Codec<ptk::BodyCreateSession> {
    static Value encode(const ptk::BodyCreateSession& body);
};
template <> struct sk::coding::Codec<ptk::BodyExportSessionInfoAsText> {
    static Value encode(const ptk::BodyExportSessionInfoAsText& body);
};
template <> struct sk::coding::Codec<ptk::BodyGetFileLocation> {
    static Value encode(const ptk::BodyGetFileLocation& body);
};
template <> struct sk::coding::Codec<ptk::BodyGetMemoryLocations> {
    static Value encode(const ptk::BodyGetMemoryLocations& body);
};
template <> struct sk::coding::Codec<ptk::BodySelectAllClipsOnTrack> {
    static Value encode(const ptk::BodySelectAllClipsOnTrack& body);
};
template <> struct sk::coding::Codec<ptk::BodyGetTimelineSelection> {
    static Value encode(const ptk::BodyGetTimelineSelection& body);
};
template <> struct sk::coding::Codec<ptk::BodySetTimelineSelection> {
    static Value encode(const ptk::BodySetTimelineSelection& body);
};
