/*
 * Declares nine enumerations and, for each, an EnumCases specialization that pairs its cases with
 * their stored texts. Those pairs are the only link between the two, so a case can be renamed or
 * moved in C++ without touching stored data, while changing a text makes data already written with
 * the old one unreadable. Code that stores or reads one of these types must see its specialization
 * first, which is why both sit in one header.
 */
#pragma once

// The small option enumerations of an import or organise run. Each is stored as its text
// value, which can differ from the case name; reading an unknown text fails.

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <string_view>
#include <utility>

namespace quenda {

enum class ImportAudioMode { copyAndConvert, copy, addWithoutCopying };
enum class ClipRenaming { none, fromTrackName, fromFileName };
enum class TrackHeight { small, medium, large, jumbo };
// Neither case switches normalizing off: plannedPhases adds that phase when a ceiling is set, not
// by looking at a mode.
enum class NormalizeMode { peak, rms };
enum class NormalizeInputMode { multiInput, mono };
// In plannedPhases, trackPreset adds the preset step, and matchTemplate adds the template steps
// only if a template path is set. The routing case adds nothing by itself; the routing phase
// follows the separate routing flag.
enum class ImportMode { routing, trackPreset, matchTemplate };
enum class ColourStyle { colorPalette, monochrome, none };
// Where the imported audio lands in time.
enum class ImportationType { sessionStart, selection, marker, spot };
// Where new tracks land in the track list.
enum class PlaceTracksType { topOfSession, bottomOfSession, inRoutingFolder, belowATrack };

} // namespace quenda

namespace sk::coding {

// The array takes its length from the pairs listed, so a case added to the enumeration but
// forgotten here still compiles, and simply has no text.
template <> struct EnumCases<quenda::ImportAudioMode> {
    using E = quenda::ImportAudioMode;
    static constexpr std::string_view typeName = "ImportAudioMode";
    // The std::string_view wrapper fixes the pair's second type. A bare literal would deduce to
    // const char*, whose == compares addresses instead of characters.
    static constexpr std::array cases{std::pair{E::copyAndConvert, std::string_view("copyAndConvert")},
                                      std::pair{E::copy, std::string_view("copy")},
                                      std::pair{E::addWithoutCopying, std::string_view("addWithoutCopying")}};
};

template <> struct EnumCases<quenda::ClipRenaming> {
    using E = quenda::ClipRenaming;
    static constexpr std::string_view typeName = "ClipRenaming";
    // Here none is a value with a text of its own, not the same as a missing entry.
    static constexpr std::array cases{std::pair{E::none, std::string_view("none")},
                                      std::pair{E::fromTrackName, std::string_view("fromTrackName")},
                                      std::pair{E::fromFileName, std::string_view("fromFileName")}};
};

template <> struct EnumCases<quenda::TrackHeight> {
    using E = quenda::TrackHeight;
    static constexpr std::string_view typeName = "TrackHeight";
    static constexpr std::array cases{
        std::pair{E::small, std::string_view("small")}, std::pair{E::medium, std::string_view("medium")},
        std::pair{E::large, std::string_view("large")}, std::pair{E::jumbo, std::string_view("jumbo")}};
};

template <> struct EnumCases<quenda::NormalizeMode> {
    using E = quenda::NormalizeMode;
    static constexpr std::string_view typeName = "NormalizeMode";
    static constexpr std::array cases{std::pair{E::peak, std::string_view("peak")},
                                      std::pair{E::rms, std::string_view("rms")}};
};

template <> struct EnumCases<quenda::NormalizeInputMode> {
    using E = quenda::NormalizeInputMode;
    static constexpr std::string_view typeName = "NormalizeInputMode";
    // The text "multi_input" is not the case name: "multiInput" has no entry here.
    static constexpr std::array cases{std::pair{E::multiInput, std::string_view("multi_input")},
                                      std::pair{E::mono, std::string_view("mono")}};
};

template <> struct EnumCases<quenda::ImportMode> {
    using E = quenda::ImportMode;
    static constexpr std::string_view typeName = "ImportMode";
    static constexpr std::array cases{std::pair{E::routing, std::string_view("routing")},
                                      std::pair{E::trackPreset, std::string_view("trackPreset")},
                                      std::pair{E::matchTemplate, std::string_view("matchTemplate")}};
};

template <> struct EnumCases<quenda::ColourStyle> {
    using E = quenda::ColourStyle;
    static constexpr std::string_view typeName = "ColourStyle";
    // The type is spelled "Colour" but this case and its text "color"; the text is data and must
    // keep its spelling even if the names are made to agree.
    static constexpr std::array cases{std::pair{E::colorPalette, std::string_view("colorPalette")},
                                      std::pair{E::monochrome, std::string_view("monochrome")},
                                      std::pair{E::none, std::string_view("none")}};
};

template <> struct EnumCases<quenda::ImportationType> {
    using E = quenda::ImportationType;
    static constexpr std::string_view typeName = "ImportationType";
    // These texts are capitalised and sessionStart is shortened to "Session", so a text cannot be
    // worked out from its case name.
    static constexpr std::array cases{
        std::pair{E::sessionStart, std::string_view("Session")}, std::pair{E::selection, std::string_view("Selection")},
        std::pair{E::marker, std::string_view("Marker")}, std::pair{E::spot, std::string_view("Spot")}};
};

template <> struct EnumCases<quenda::PlaceTracksType> {
    using E = quenda::PlaceTracksType;
    static constexpr std::string_view typeName = "PlaceTracksType";
    // The texts contain spaces and drop words of the case names: belowATrack is stored as "Below
    // Track".
    static constexpr std::array cases{std::pair{E::topOfSession, std::string_view("Top Session")},
                                      std::pair{E::bottomOfSession, std::string_view("Bottom Session")},
                                      std::pair{E::inRoutingFolder, std::string_view("Routing Folder")},
                                      std::pair{E::belowATrack, std::string_view("Below Track")}};
};

} // namespace sk::coding
