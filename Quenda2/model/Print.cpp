/*
 * Gives prints their equality, identity, user-facing texts and stored form. Identity picks the
 * name when there is one and the id otherwise, and its hash follows the same split. Encoding
 * leaves the id out, so a decoded print carries a new one and has to be matched with its earlier
 * self through the identity rather than by full equality. Decoding also brings dependent fields
 * into line with each other, which makes the order of its steps matter.
 */
#include <Quenda2/model/Print.h>

#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

#include <QHash>

namespace quenda {

bool Print::Identity::operator==(const Identity& other) const
{
    // Must come first: past this check both sides hold the same alternative, so the pointers
    // dereferenced below are not null.
    if (value_.index() != other.value_.index()) {
        return false;
    }
    if (const std::string* mine = name()) {
        return sk::text::equalCanonical(*mine, *other.name());
    }
    return *id() == *other.id();
}

Print::Identity Print::identity() const
{
    return name.empty() ? Identity::unnamed(id) : Identity::named(name);
}

std::string Print::displayName() const
{
    return name.empty() ? "Print " + std::to_string(index + 1) : name;
}

bool Print::operator==(const Print& other) const
{
    const auto sameText = [](const std::string& a, const std::string& b) { return sk::text::equalCanonical(a, b); };
    // Because the id takes part, two decodings of the same stored print compare unequal.
    return id == other.id && index == other.index && sameText(name, other.name) && format == other.format
           && tracks == other.tracks && routeOutput == other.routeOutput && categories == other.categories
           && inheritedSource == other.inheritedSource && mode == other.mode && favorite == other.favorite
           && fromShortcut == other.fromShortcut && isSetSoloExport == other.isSetSoloExport
           && sameText(startTime, other.startTime) && sameText(stopTime, other.stopTime)
           && markerRange == other.markerRange && formatOverrides == other.formatOverrides;
}

std::string Print::deleteQuestion(std::int64_t count, std::string_view name)
{
    // A name is used for a count of 0 as well as 1. Without a name, 0 falls through to the last
    // line and reads "Delete 0 prints?".
    if (count < 2 && !name.empty()) {
        return "Delete \u201C" + std::string(name) + "\u201D?";
    }
    if (count == 1) {
        return "Delete 1 print?";
    }
    return "Delete " + std::to_string(count) + " prints?";
}

std::string Print::deleteTitle(std::int64_t count)
{
    return count < 2 ? "Delete Print" : "Delete " + std::to_string(count) + " Prints";
}

std::string Print::deleteSelectionTitle(std::int64_t count, bool selectionMeant)
{
    // Both conditions are needed for the plural: a count of 3 with selectionMeant false still
    // gives "Delete Print".
    return count >= 2 && selectionMeant ? "Delete " + std::to_string(count) + " Selected Prints" : "Delete Print";
}

} // namespace quenda

std::size_t std::hash<quenda::Print::Identity>::operator()(const quenda::Print::Identity& identity) const
{
    // Different starting seeds keep a named and an unnamed identity apart even if their inner
    // hashes coincide.
    std::size_t seed = identity.isNamed() ? 0 : 1;
    if (const std::string* name = identity.name()) {
        // The canonical hash matches the canonical comparison in operator==; hashing the raw bytes
        // could give equal names different hashes.
        quenda::internal::combineHash(seed, sk::text::hashCanonical(*name));
    } else {
        quenda::internal::combineHash(seed, qHash(*identity.id()));
    }
    return seed;
}

namespace sk::coding {

Value Codec<quenda::Print>::encode(const quenda::Print& p)
{
    return ObjectEncoder()
        .set("index", p.index)
        .set("name", p.name)
        .set("format", p.format)
        .set("tracks", p.tracks)
        .set("categories", p.categories)
        .set("routeOutput", p.routeOutput)
        .set("inheritedSource", p.inheritedSource)
        .set("mode", p.mode)
        .set("favorite", p.favorite)
        .set("fromShortcut", p.fromShortcut)
        .set("isSetSoloExport", p.isSetSoloExport)
        .set("startTime", p.startTime)
        .set("stopTime", p.stopTime)
        .set("markerRange", p.markerRange)
        .set("formatOverrides", p.formatOverrides)
        .finish();
}

quenda::Print Codec<quenda::Print>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Default construction creates the new id; nothing below overwrites it.
    quenda::Print p;
    p.index = o.valueOr<std::int64_t>("index", 0);
    p.name = o.valueOr<std::string>("name", {});
    p.tracks = o.valueOr<std::vector<ptk::Track>>("tracks", {});
    p.routeOutput = o.optional<quenda::RouteOutput>("routeOutput");
    p.inheritedSource = o.optional<quenda::RouteOutput>("inheritedSource");
    p.categories = o.valueOr<std::vector<quenda::ExportCategory>>("categories", {});
    p.favorite = o.valueOr("favorite", false);
    p.fromShortcut = o.valueOr("fromShortcut", false);
    p.isSetSoloExport = o.valueOr("isSetSoloExport", true);
    // Derived from the flag just read, so the two cannot disagree after decoding, whatever the
    // stored "mode" says.
    p.mode = p.isSetSoloExport ? quenda::Mode::solo : quenda::Mode::mute;
    p.format = o.required<quenda::Format>("format");
    // Needs both the format and the flag, so it has to stay below them. A stored individualTracks
    // of true with isSetSoloExport false comes out as false.
    p.format.individualTracks = p.format.individualTracks && p.isSetSoloExport;
    p.startTime = o.valueOr<std::string>("startTime", {});
    p.stopTime = o.valueOr<std::string>("stopTime", {});
    p.markerRange = o.optional<quenda::MarkerRange>("markerRange");
    p.formatOverrides = o.optional<std::vector<quenda::MultipleAudioFormat>>("formatOverrides");
    return p;
}

} // namespace sk::coding
