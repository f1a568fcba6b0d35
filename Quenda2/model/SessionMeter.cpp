/*
 * Prints, hashes and codes a time signature from its two integers, beats and noteValue, passing
 * both on as they are.
 */
#include <Quenda2/model/SessionMeter.h>

#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace quenda {

std::string SessionMeter::description() const
{
    return sk::text::formatInteger(beats) + "/" + sk::text::formatInteger(noteValue);
}

} // namespace quenda

std::size_t std::hash<quenda::SessionMeter>::operator()(const quenda::SessionMeter& meter) const
{
    // Takes in the same two fields as the defaulted ==, so equal meters get equal hashes.
    std::size_t seed = 0;
    quenda::internal::combineHash(seed, std::hash<std::int64_t>()(meter.beats));
    quenda::internal::combineHash(seed, std::hash<std::int64_t>()(meter.noteValue));
    return seed;
}

namespace sk::coding {

Value Codec<quenda::SessionMeter>::encode(const quenda::SessionMeter& meter)
{
    // The key is "note_value", unlike the member's spelling, and decode has to read the same one.
    return ObjectEncoder().set("beats", meter.beats).set("note_value", meter.noteValue).finish();
}

quenda::SessionMeter Codec<quenda::SessionMeter>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {.beats = o.required<std::int64_t>("beats"), .noteValue = o.required<std::int64_t>("note_value")};
}

} // namespace sk::coding
