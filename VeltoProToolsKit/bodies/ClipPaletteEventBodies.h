#pragma once

// Bodies of GetClipList and RenameTargetClip, of the colour palette (GetColorPalette with its
// reply, SetTrackColor) and of the session event subscription.

#include <VeltoProToolsKit/bodies/BodyConventions.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptk {

struct BodyGetClipList {
    Pagination pagination_request;
    bool operator==(const BodyGetClipList&) const = default;
};

struct BodyRenameTargetClip {
    std::string clip_name;
    std::string new_name;
    bool rename_file = false; // also rename the clip's audio file
    bool operator==(const BodyRenameTargetClip&) const = default;
};

enum class PTSLColorPaletteTarget { tracks, clipInstances, clips, groups, markers };

struct BodyGetColorPalette {
    PTSLColorPaletteTarget color_palette_target = PTSLColorPaletteTarget::tracks;
    bool operator==(const BodyGetColorPalette&) const = default;
};

// Reply of GetColorPalette: the palette's colours in Pro Tools' order, as Pro Tools writes them.
struct ColorPaletteReply {
    std::optional<std::vector<std::string>> color_list;
    bool operator==(const ColorPaletteReply&) const = default;
};

struct BodySetTrackColor {
    std::vector<std::string> track_names;
    std::int64_t color_index = 0; // index in Pro Tools' track palette, as the caller gives it
    bool operator==(const BodySetTrackColor&) const = default;
};

struct BodySubscribeToEvents {
    struct Subscription {
        std::string event_id;
        std::string event_data_json; // the event's parameters as JSON text, sent inside a string
        bool operator==(const Subscription&) const = default;
    };

    std::vector<Subscription> events;

    // Session opened, created and closed, in that order, each without parameters.
    static const std::vector<Subscription>& sessionLifecycle();
    bool operator==(const BodySubscribeToEvents&) const = default;
};

} // namespace ptk

template <> struct sk::coding::EnumCases<ptk::PTSLColorPaletteTarget> {
    using E = ptk::PTSLColorPaletteTarget;
    static constexpr std::string_view typeName = "PTSLColorPaletteTarget";
    static constexpr ptk::Spellings<E, 5> cases{{
        {E::tracks, "CPTarget_Tracks"},
        {E::clipInstances, "CPTarget_ClipInstances"},
        {E::clips, "CPTarget_Clips"},
        {E::groups, "CPTarget_Groups"},
        {E::markers, "CPTarget_Markers"},
    }};
};

template <> struct sk::coding::Codec<ptk::BodyGetClipList> {
    static Value encode(const ptk::BodyGetClipList& body);
};
template <> struct sk::coding::Codec<ptk::BodyRenameTargetClip> {
    static Value encode(const ptk::BodyRenameTargetClip& body);
};
template <> struct sk::coding::Codec<ptk::BodyGetColorPalette> {
    static Value encode(const ptk::BodyGetColorPalette& body);
};
template <> struct sk::coding::Codec<ptk::ColorPaletteReply> {
    static ptk::ColorPaletteReply decode(const Decoder& d);
};
template <> struct sk::coding::Codec<ptk::BodySetTrackColor> {
    static Value encode(const ptk::BodySetTrackColor& body);
};
template <> struct sk::coding::Codec<ptk::BodySubscribeToEvents::Subscription> {
    static Value encode(const ptk::BodySubscribeToEvents::Subscription& subscription);
};
template <> struct sk::coding::Codec<ptk::BodySubscribeToEvents> {
    static Value encode(const ptk::BodySubscribeToEvents& body);
};
