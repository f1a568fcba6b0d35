/*
 * Builds tracks from Pro Tools records, compares and hashes them, and converts them to and from
 * the stored form. Both ways in are lenient: fromPTSL falls back to a default field by field, and
 * decode does so for missing keys. Equality, hash, encode and decode each list the same fourteen
 * fields by hand, so a new field has to be considered in all four. The hash may leave a field out,
 * but must not include one that equality ignores.
 */
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/text/PercentEncoding.h>
#include <VeltoProToolsKit/model/internal/Hashing.h>
#include <VeltoProToolsKit/model/internal/PTSLRecord.h>

#include <SystemKit/text/Text.h>

namespace ptk {
namespace {

using sk::coding::Object;

// An unsigned 32-bit number in base 16 with an optional leading "+"; leading zeros do not
// count toward the limit.
std::optional<std::uint32_t> parseHex32(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // A lone "+" has no digits left and is refused like an empty text.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const int digit = sk::text::hexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit);
        // Checked after each digit, so the value is at most 0xFFFFFFFF before the next shift and
        // cannot overflow 64 bits, however long the text is. "0000000001" passes as 1, while
        // "100000000" fails on its ninth digit.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// Reads an attribute that is reported as a text rather than a flag. A text with "Set" anywhere in
// it, in this letter case, counts as true; missing attributes, a missing key or a value that is
// not a text count as false.
bool containsSet(const Object* attributes, std::string_view key)
{
    const std::string* state = attributes ? internal::textAt(*attributes, key) : nullptr;
    return state && state->find("Set") != std::string::npos;
}

} // namespace

QUuid makeTrackID()
{
    return QUuid::createUuid();
}

std::vector<std::string> names(const std::vector<Track>& tracks)
{
    std::vector<std::string> out;
    out.reserve(tracks.size());
    for (const Track& track : tracks) {
        out.push_back(track.name);
    }
    return out;
}

Track Track::fromPTSL(const Object& record)
{
    const std::string* type = internal::textAt(record, "type");
    const std::string* format = internal::textAt(record, "format");
    const std::string* color = internal::textAt(record, "color");
    const Object* attributes = internal::recordAt(record, "track_attributes");

    // Building the track draws its random id; nothing in the record is read as one. Category,
    // input, output and isExportable are not set below and keep their defaults.
    Track track;
    track.name = internal::textOrEmptyAt(record, "name");
    // A missing type goes in as an empty text, which trackTypeFromPTSL logs as an error and turns
    // into audio. A missing format becomes unknown without a log line.
    track.type = trackTypeFromPTSL(type ? std::string_view(*type) : std::string_view());
    track.format = trackFormatFromPTSL(format ? std::string_view(*format) : std::string_view());
    track.parent = internal::textOrEmptyAt(record, "parent_folder_name");
    track.color = colorFromPTSL(color ? std::optional<std::string_view>(*color) : std::nullopt);
    // Without attributes the members keep their initial values, which are the same as the
    // fallbacks used here: offline, visible, active and open.
    if (attributes) {
        track.isOnline = internal::flagAt(*attributes, "is_online").value_or(false);
        track.isHidden = containsSet(attributes, "is_hidden");
        track.isInactive = containsSet(attributes, "is_inactive");
        track.isOpen = internal::flagAt(*attributes, "is_open").value_or(true);
    }
    return track;
}

std::uint32_t Track::colorFromPTSL(std::optional<std::string_view> text)
{
    if (!text || text->empty()) {
        return opaqueBlack;
    }
    std::string_view digits = *text;
    if (digits.starts_with('#')) {
        digits.remove_prefix(1);
    }
    // The digit count, taken after the "#" is gone, later decides about alpha. "#FF8000" has six
    // digits and becomes 0xFFFF8000, while "80FF8000" has eight and keeps its alpha of 0x80. A
    // short text is read as a plain number, so "F0" gives 0xFF0000F0.
    const std::optional<std::uint32_t> number = parseHex32(digits);
    if (!number) {
        return opaqueBlack;
    }
    // RRGGBB and shorter carry no alpha: such colours are opaque.
    return digits.size() < 7 ? (*number | opaqueBlack) : *number;
}

bool Track::operator==(const Track& other) const
{
    using sk::text::equalCanonical;
    return id == other.id && type == other.type && format == other.format && color == other.color
           && isExportable == other.isExportable && isOnline == other.isOnline && isHidden == other.isHidden
           && isInactive == other.isInactive && isOpen == other.isOpen && equalCanonical(name, other.name)
           && equalCanonical(category, other.category) && equalCanonical(input, other.input)
           && equalCanonical(parent, other.parent) && equalCanonical(output, other.output);
}

} // namespace ptk

std::size_t std::hash<ptk::Track>::operator()(const ptk::Track& track) const
{
    using sk::text::hashCanonical;
    // Texts enter by their canonical form because operator== compares them that way; hashing the
    // raw bytes could give equal tracks different hashes.
    return ptk::internal::combinedHash(
        {qHash(track.id), hashCanonical(track.name), std::size_t(track.type), std::size_t(track.format),
         hashCanonical(track.category), hashCanonical(track.input), hashCanonical(track.parent),
         hashCanonical(track.output), std::size_t(track.color), std::size_t(track.isExportable),
         std::size_t(track.isOnline), std::size_t(track.isHidden), std::size_t(track.isInactive),
         std::size_t(track.isOpen)});
}

namespace sk::coding {

Value Codec<ptk::Track>::encode(const ptk::Track& track)
{
    // Type and format go through their own codecs and are stored as numbers, the positions of
    // their cases.
    return ObjectEncoder()
        .set("id", track.id)
        .set("name", track.name)
        .set("type", track.type)
        .set("format", track.format)
        .set("category", track.category)
        .set("input", track.input)
        .set("parent", track.parent)
        .set("output", track.output)
        .set("color", track.color)
        .set("isExportable", track.isExportable)
        .set("isOnline", track.isOnline)
        .set("isHidden", track.isHidden)
        .set("isInactive", track.isInactive)
        .set("isOpen", track.isOpen)
        .finish();
}

ptk::Track Codec<ptk::Track>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    ptk::Track track;
    // An id that cannot be read is replaced, not fatal: the track itself is still good.
    if (const Value* id = o.members().find("id"); id && !id->isNull()) {
        // On failure the track keeps the random id it was built with, so it gets a different id
        // each time it is decoded.
        try {
            track.id = Decoder(*id, d, "id").decode<QUuid>();
        } catch (const DecodingError&) {
        }
    }
    // The fallbacks from here on repeat the member initializers in the header and should be
    // changed together with them.
    track.name = o.valueOr<std::string>("name", {});
    // An out-of-range type number is read as audio by its codec, whereas an out-of-range format
    // number on the next line fails the track.
    track.type = o.valueOr("type", ptk::TrackType::audio);
    track.format = o.valueOr("format", ptk::TrackFormat::unknown);
    track.category = o.valueOr<std::string>("category", {});
    track.input = o.valueOr<std::string>("input", {});
    track.parent = o.valueOr<std::string>("parent", {});
    track.output = o.valueOr<std::string>("output", {});
    track.color = o.valueOr<std::uint32_t>("color", ptk::Track::opaqueBlack);
    track.isExportable = o.valueOr("isExportable", true);
    track.isOnline = o.valueOr("isOnline", false);
    track.isHidden = o.valueOr("isHidden", false);
    track.isInactive = o.valueOr("isInactive", false);
    track.isOpen = o.valueOr("isOpen", true);
    return track;
}

} // namespace sk::coding
