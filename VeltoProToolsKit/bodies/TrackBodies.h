/*
 * Declares the track bodies as plain comparable structs, the enums they use, and the tables and
 * codecs that turn them into PTSL text. A caller fills a struct, and its Codec specialization
 * writes it under keys equal to the member names. Enum members get their text from the EnumCases
 * tables, except the track type in BodyCreateNewTracks, which is chosen from HostSpellings by the
 * body's hostVersion. Requests have an encode and the reply has a decode.
 */
#pragma once

// Bodies of the commands that create, delete, rename, select and list tracks and set their
// solo, mute and open state, with the reply of CreateNewTracks.

#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptk {

// Spelled by host version inside BodyCreateNewTracks; on its own it takes the older form.
enum class PTSLNewTrackType { audio, basicFolder };
// A new enumerator here or in the three enums below also needs a row in its EnumCases table
// further down.
enum class PTSLSelectionMode { replace, add, subtract };
enum class PTSLTrackFormat { mono, stereo };
enum class PTSLTrackInsertionPoint { before, after, first, last };
enum class PTSLTrackTimebase { samples, ticks };

// Pairs each track type with the two texts that hosts use depending on their version. Both the
// version-dependent choice and the plain table below draw on this list, so a new track type is
// spelled here once.
template <> struct HostSpellings<PTSLNewTrackType> {
    static constexpr std::array spellings{
        HostSpelling<PTSLNewTrackType>{PTSLNewTrackType::audio, "TT_Audio", "TType_Audio"},
        HostSpelling<PTSLNewTrackType>{PTSLNewTrackType::basicFolder, "TT_BasicFolder", "TType_BasicFolder"},
    };
    // Makes the older text the one used where no host version is at hand.
    static constexpr bool plainIsCurrent = false;
};

struct BodyCreateNewTracks {
    // Starts at zero, so a body left at its defaults asks for no tracks; the caller has to set the
    // count.
    std::int64_t number_of_tracks = 0;
    std::string track_name;
    PTSLTrackFormat track_format = PTSLTrackFormat::mono;
    PTSLNewTrackType track_type = PTSLNewTrackType::audio;
    PTSLTrackTimebase track_timebase = PTSLTrackTimebase::samples;
    Pagination pagination_request{0, 0};
    PTSLTrackInsertionPoint insertion_point_position = PTSLTrackInsertionPoint::before;
    // Names the track that the insertion position refers to; it may be left unset.
    std::optional<std::string> insertion_point_track_name;
    std::optional<PTSLVersion> hostVersion; // never written: chooses the track-type text
    // hostVersion takes part in the comparison, so two bodies for different hosts are unequal even
    // where their JSON would be the same.
    bool operator==(const BodyCreateNewTracks&) const = default;
};

// Reply of CreateNewTracks.
struct CreateNewTracksReply {
    // Unset and empty are different values here, and they compare unequal.
    std::optional<std::vector<std::string>> created_track_names;
    bool operator==(const CreateNewTracksReply&) const = default;
};

struct BodyDeleteTracks {
    std::vector<std::string> track_names;
    bool operator==(const BodyDeleteTracks&) const = default;
};

struct BodyRenameTargetTrack {
    std::string current_name;
    std::string new_name;
    bool operator==(const BodyRenameTargetTrack&) const = default;
};

struct BodySelectTracksByName {
    std::vector<std::string> track_names;
    // With this default, a body given only names replaces the current selection instead of
    // extending it.
    PTSLSelectionMode selection_mode = PTSLSelectionMode::replace;
    Pagination pagination_request{0, 0};
    bool operator==(const BodySelectTracksByName&) const = default;
};

// One filter of a GetTrackList body.
struct Filter {
    std::string filter;
    // Belongs to the single filter, so one list can mix inverted and plain filters.
    bool is_inverted = false;
    bool operator==(const Filter&) const = default;
};

struct BodyTrackMessage {
    std::vector<Filter> track_filter_list;
    bool is_filter_list_additive = true;
    Pagination pagination_request{0, 0};

    // The GetTrackList body the client sends: one filter for all tracks or the selected ones,
    // worded for the host.
    static BodyTrackMessage forHost(const std::optional<PTSLVersion>& host, bool selectedOnly);
    bool operator==(const BodyTrackMessage&) const = default;
};

// SetTrackSoloState, SetTrackMuteState and SetTrackOpenState.
struct BodyTrackState {
    std::vector<std::string> track_names;
    // A body given only names therefore switches the state off.
    bool enabled = false;
    bool operator==(const BodyTrackState&) const = default;
};

} // namespace ptk

// Must come after the HostSpellings specialization above, because plainSpellings reads it at
// compile time.
template <> struct sk::coding::EnumCases<ptk::PTSLNewTrackType> {
    static constexpr std::string_view typeName = "PTSLNewTrackType";
    static constexpr auto cases = ptk::plainSpellings<ptk::PTSLNewTrackType>();
};

template <> struct sk::coding::EnumCases<ptk::PTSLSelectionMode> {
    using E = ptk::PTSLSelectionMode;
    static constexpr std::string_view typeName = "PTSLSelectionMode";
    // The count is written by hand: a fourth mode needs a row and a 4 here.
    static constexpr ptk::Spellings<E, 3> cases{{
        {E::replace, "SM_Replace"},
        {E::add, "SM_Add"},
        {E::subtract, "SM_Subtract"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLTrackFormat> {
    using E = ptk::PTSLTrackFormat;
    static constexpr std::string_view typeName = "PTSLTrackFormat";
    static constexpr ptk::Spellings<E, 2> cases{{{E::mono, "TF_Mono"}, {E::stereo, "TF_Stereo"}}};
};

template <> struct sk::coding::EnumCases<ptk::PTSLTrackInsertionPoint> {
    using E = ptk::PTSLTrackInsertionPoint;
    static constexpr std::string_view typeName = "PTSLTrackInsertionPoint";
    // The four rows match the four enumerators; the default position of BodyCreateNewTracks,
    // before, is written as "TIPoint_Before".
    static constexpr ptk::Spellings<E, 4> cases{{
        {E::before, "TIPoint_Before"},
        {E::after, "TIPoint_After"},
        {E::first, "TIPoint_First"},
        {E::last, "TIPoint_Last"},
    }};
};

template <> struct sk::coding::EnumCases<ptk::PTSLTrackTimebase> {
    using E = ptk::PTSLTrackTimebase;
    static constexpr std::string_view typeName = "PTSLTrackTimebase";
    // The same enumerator names occur in PTSLTimelineLocationType with other texts, so the two
    // tables cannot be exchanged.
    static constexpr ptk::Spellings<E, 2> cases{{{E::samples, "TTB_Samples"}, {E::ticks, "TTB_Ticks"}}};
};

// Code that encodes a body has to see its specialization first, which is why these declarations
// stand beside the structs and not in the source file.
template <> struct sk::coding::Codec<ptk::BodyCreateNewTracks> {
    static Value encode(const ptk::BodyCreateNewTracks& body);
};
// Has no encode, so the reply type does not satisfy BodyMessage and cannot be passed to encodeBody
// by mistake.
template <> struct sk::coding::Codec<ptk::CreateNewTracksReply> {
    static ptk::CreateNewTracksReply decode(const Decoder& d);
};
template <> struct sk::coding::Codec<ptk::BodyDeleteTracks> {
    static Value encode(const ptk::BodyDeleteTracks& body);
};
template <> struct sk::coding::Codec<ptk::BodyRenameTargetTrack> {
    static Value encode(const ptk::BodyRenameTargetTrack& body);
};
template <> struct sk::coding::Codec<ptk::BodySelectTracksByName> {
    static Value encode(const ptk::BodySelectTracksByName& body);
};
template <> struct sk::coding::Codec<ptk::Filter> {
    static Value encode(const ptk::Filter& filter);
};
template <> struct sk::coding::Codec<ptk::BodyTrackMessage> {
    static Value encode(const ptk::BodyTrackMessage& body);
};
// One codec serves solo, mute and open state. The JSON does not say which is meant; that rests on
// the command it is sent with.
template <> struct sk::coding::Codec<ptk::BodyTrackState> {
    static Value encode(const ptk::BodyTrackState& body);
};
