/*
 * Compares, hashes and stores a session template by its group and name. Equality and hash both
 * work on the canonical form of the texts, so templates that compare equal also hash equal, as
 * unordered containers need.
 */
#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>

#include <VeltoProToolsKit/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace ptk {

bool PTSLSessionTemplate::operator==(const PTSLSessionTemplate& other) const
{
    return sk::text::equalCanonical(group, other.group) && sk::text::equalCanonical(name, other.name);
}

} // namespace ptk

std::size_t std::hash<ptk::PTSLSessionTemplate>::operator()(const ptk::PTSLSessionTemplate& entry) const
{
    return ptk::internal::combinedHash({sk::text::hashCanonical(entry.group), sk::text::hashCanonical(entry.name)});
}

namespace sk::coding {

Value Codec<ptk::PTSLSessionTemplate>::encode(const ptk::PTSLSessionTemplate& entry)
{
    return ObjectEncoder().set("group", entry.group).set("name", entry.name).finish();
}

ptk::PTSLSessionTemplate Codec<ptk::PTSLSessionTemplate>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // Filled by position: both members are strings, so swapping the two would still compile.
    return {o.required<std::string>("group"), o.required<std::string>("name")};
}

} // namespace sk::coding
