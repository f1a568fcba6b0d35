/*
 * Models the ends of a marker range: their labels, the choices offered for each end, equality,
 * hashes and stored form. Options from the session become endpoints through startChoices and
 * endChoices, and two endpoints make up a MarkerRange. The kind of an endpoint decides whether its
 * number and name count, and equality, hash and encoding all follow that rule. Decoding a range
 * accepts two layouts, nested endpoints or flat number and name keys.
 */
#include <Quenda2/model/MarkerRange.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace quenda {
namespace {

// Shared by MarkerOption and MarkerEndpoint, so a location reads the same as an option and as a
// chosen end.
std::string markerLabel(std::int64_t number, const std::string& name)
{
    // Only a truly empty name gets the "Marker" form; a name made of blanks is shown as it is.
    if (name.empty()) {
        return "Marker " + std::to_string(number);
    }
    return std::to_string(number) + std::string(middleDotSeparator) + name;
}

} // namespace

std::string MarkerOption::label() const
{
    return markerLabel(number, name);
}

bool MarkerOption::operator==(const MarkerOption& other) const
{
    // The name counts as well as the number, so a location renamed under the same number is a
    // different option.
    return number == other.number && sk::text::equalCanonical(name, other.name);
}

MarkerEndpoint MarkerEndpoint::marker(std::int64_t number, std::string name)
{
    return MarkerEndpoint(Kind::marker, number, std::move(name));
}

std::string MarkerEndpoint::label() const
{
    // Both session ends return here; a marker leaves the switch for the common label below.
    switch (kind_) {
    case Kind::sessionStart:
        return "Session Start";
    case Kind::sessionEnd:
        return "Session End";
    case Kind::marker:
        break;
    }
    return markerLabel(number_, name_);
}

std::vector<MarkerEndpoint> MarkerEndpoint::startChoices(const std::vector<MarkerOption>& options)
{
    // Session end is not offered as a start. Two options give three choices, and with no options
    // session start is the sole one.
    std::vector<MarkerEndpoint> choices{sessionStart()};
    for (const MarkerOption& option : options) {
        choices.push_back(marker(option.number, option.name));
    }
    return choices;
}

std::vector<MarkerEndpoint> MarkerEndpoint::endChoices(const std::vector<MarkerOption>& options)
{
    std::vector<MarkerEndpoint> choices;
    for (const MarkerOption& option : options) {
        choices.push_back(marker(option.number, option.name));
    }
    // Added after the loop so that it closes the menu; session start is not offered as an end.
    choices.push_back(sessionEnd());
    return choices;
}

bool MarkerEndpoint::operator==(const MarkerEndpoint& other) const
{
    if (kind_ != other.kind_) {
        return false;
    }
    // Past this point the kinds are equal, so session ends match at once and markers still need
    // the same number and name.
    return kind_ != Kind::marker || (number_ == other.number_ && sk::text::equalCanonical(name_, other.name_));
}

} // namespace quenda

std::size_t std::hash<quenda::MarkerOption>::operator()(const quenda::MarkerOption& option) const
{
    std::size_t seed = std::hash<std::int64_t>()(option.number);
    // The canonical hash keeps options with differently encoded but equivalent names in the same
    // bucket, as equality requires.
    quenda::internal::combineHash(seed, sk::text::hashCanonical(option.name));
    return seed;
}

std::size_t std::hash<quenda::MarkerEndpoint>::operator()(const quenda::MarkerEndpoint& end) const
{
    // Starting from the kind gives session start the seed 0 and session end the seed 1, which are
    // then returned unchanged.
    std::size_t seed = static_cast<std::size_t>(end.kind());
    if (end.kind() == quenda::MarkerEndpoint::Kind::marker) {
        quenda::internal::combineHash(seed, std::hash<std::int64_t>()(end.number()));
        quenda::internal::combineHash(seed, sk::text::hashCanonical(end.name()));
    }
    return seed;
}

std::size_t std::hash<quenda::MarkerRange>::operator()(const quenda::MarkerRange& range) const
{
    std::size_t seed = std::hash<quenda::MarkerEndpoint>()(range.start);
    quenda::internal::combineHash(seed, std::hash<quenda::MarkerEndpoint>()(range.end));
    return seed;
}

namespace sk::coding {

using quenda::MarkerEndpoint;

Value Codec<MarkerEndpoint>::encode(const MarkerEndpoint& end)
{
    ObjectEncoder encoder;
    encoder.set("kind", end.kind());
    if (end.kind() == MarkerEndpoint::Kind::marker) {
        encoder.set("number", end.number()).set("name", end.name());
    }
    return encoder.finish();
}

MarkerEndpoint Codec<MarkerEndpoint>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    switch (o.required<MarkerEndpoint::Kind>("kind")) {
    case MarkerEndpoint::Kind::sessionStart:
        return MarkerEndpoint::sessionStart();
    case MarkerEndpoint::Kind::sessionEnd:
        return MarkerEndpoint::sessionEnd();
    case MarkerEndpoint::Kind::marker:
        break;
    }
    // A missing name is no error: {"kind": "marker", "number": 3} yields an endpoint labelled
    // "Marker 3".
    return MarkerEndpoint::marker(o.valueOr<std::int64_t>("number", 0), o.valueOr<std::string>("name", {}));
}

Value Codec<quenda::MarkerRange>::encode(const quenda::MarkerRange& range)
{
    return ObjectEncoder().set("start", range.start).set("end", range.end).finish();
}

quenda::MarkerRange Codec<quenda::MarkerRange>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    std::optional<MarkerEndpoint> start = o.optional<MarkerEndpoint>("start");
    std::optional<MarkerEndpoint> end = o.optional<MarkerEndpoint>("end");
    // One nested end alone is not enough: it is dropped and both ends come from the flat keys. For
    // example, "startNumber" 2, "startName" "Verse" and "endNumber" 5 give marker 2 "Verse" to
    // marker 5 without a name. With none of the keys the result is marker 0 to marker 0, unlike a
    // default-constructed range, which spans the session.
    if (start && end) {
        return {std::move(*start), std::move(*end)};
    }
    return {
        MarkerEndpoint::marker(o.valueOr<std::int64_t>("startNumber", 0), o.valueOr<std::string>("startName", {})),
        MarkerEndpoint::marker(o.valueOr<std::int64_t>("endNumber", 0), o.valueOr<std::string>("endName", {})),
    };
}

} // namespace sk::coding
