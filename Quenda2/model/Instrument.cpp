/*
 * Compares instruments, vocabulary words and import sources, and turns the first two into keyed
 * records and back. Names are matched by canonical equivalence, and the hash of InstrumentType is
 * built on the same canonical form, so equality and hash agree in hashed containers. Each decode
 * asks for the keys its encode writes and fills gaps with defaults; the id of an InstrumentType is
 * the one key it insists on.
 */
#include <Quenda2/model/Instrument.h>

#include <Quenda2/model/internal/TextEquality.h>

#include <SystemKit/text/Text.h>

namespace quenda {

bool Instrument::operator==(const Instrument& other) const
{
    using internal::equalTexts;
    using sk::text::equalCanonical;
    // The id comes first, so instruments from different readings are told apart before any text is
    // compared. A copy keeps its id and stays equal until a field changes.
    return id == other.id && equalCanonical(oldName, other.oldName) && equalCanonical(name, other.name)
           && colorArgb == other.colorArgb && equalCanonical(type, other.type)
           && equalTexts(instrumentType, other.instrumentType) && outputRoute == other.outputRoute
           && equalCanonical(filePath, other.filePath) && equalTexts(originalFilePath, other.originalFilePath)
           && info == other.info && fakeToMono == other.fakeToMono && hasF2m == other.hasF2m && pan == other.pan
           && routeSet == other.routeSet && equalTexts(templateTrack, other.templateTrack)
           && processed == other.processed && mayHaveBeenImported == other.mayHaveBeenImported;
}

bool InstrumentType::operator==(const InstrumentType& other) const
{
    // Name and isCustom take no part, so a renamed word still counts as the same one. The hash
    // below has to rest on the same field.
    return sk::text::equalCanonical(id, other.id);
}

bool ImportSource::operator==(const ImportSource& other) const
{
    // Two sources of kind none are equal whatever their names hold; for the other kinds the name
    // decides too.
    return kind == other.kind && (kind == Kind::none || sk::text::equalCanonical(name, other.name));
}

} // namespace quenda

std::size_t std::hash<quenda::InstrumentType>::operator()(const quenda::InstrumentType& type) const
{
    // Equal ids can differ in bytes, such as "é" as one code point or as "e" plus a combining
    // accent. Hashing the raw bytes would put such equals in different buckets.
    return sk::text::hashCanonical(type.id);
}

namespace sk::coding {

Value Codec<quenda::Instrument>::encode(const quenda::Instrument& i)
{
    return ObjectEncoder()
        .set("oldName", i.oldName)
        .set("name", i.name)
        .set("type", i.type)
        .set("instrumentType", i.instrumentType)
        .set("outputRoute", i.outputRoute)
        .set("info", i.info)
        .set("template_track", i.templateTrack)
        .set("color", i.colorArgb)
        .set("originalFilePath", i.originalFilePath)
        .set("file", i.filePath)
        .set("f2m", i.fakeToMono)
        .set("hasF2m", i.hasF2m)
        .set("routeSet", i.routeSet)
        .set("processed", i.processed)
        .set("mayHaveBeenImported", i.mayHaveBeenImported ? std::optional<bool>(true) : std::nullopt)
        .set("pan", i.pan)
        .finish();
}

quenda::Instrument Codec<quenda::Instrument>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::Instrument i;
    // Read in this order so that the first unreadable key is the one reported.
    i.oldName = o.valueOr<std::string>("oldName", {});
    i.name = o.valueOr<std::string>("name", {});
    // A record without the key gets 0xFF000000 (4278190080), not 0, whose alpha byte would make it
    // fully transparent.
    i.colorArgb = o.valueOr("color", quenda::Instrument::opaqueBlack);
    i.type = o.valueOr<std::string>("type", {});
    i.instrumentType = o.optional<std::string>("instrumentType");
    i.outputRoute = o.optional<quenda::RouteOutput>("outputRoute");
    i.filePath = o.valueOr<std::string>("file", {});
    i.originalFilePath = o.optional<std::string>("originalFilePath");
    i.info = o.optional<quenda::AudioInfo>("info");
    i.fakeToMono = o.valueOr("f2m", quenda::FakeToMono::none);
    i.hasF2m = o.valueOr("hasF2m", false);
    i.pan = o.optional<quenda::TrackPan>("pan");
    i.routeSet = o.valueOr("routeSet", false);
    i.processed = o.valueOr("processed", false);
    i.mayHaveBeenImported = o.valueOr("mayHaveBeenImported", false);
    i.templateTrack = o.optional<std::string>("template_track");
    return i;
}

Value Codec<quenda::InstrumentType>::encode(const quenda::InstrumentType& type)
{
    return ObjectEncoder().set("id", type.id).set("name", type.name).set("isCustom", type.isCustom).finish();
}

quenda::InstrumentType Codec<quenda::InstrumentType>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::InstrumentType type;
    type.id = o.required<std::string>("id");
    // The id has to be read first, as it is the fallback here: {"id": "Kick"} gives the name
    // "Kick" and isCustom false.
    type.name = o.valueOr("name", type.id);
    type.isCustom = o.valueOr("isCustom", false);
    return type;
}

} // namespace sk::coding
