/*
 * Writes an enumeration case as an object with a single member, the case name, whose value is the
 * payload object, and finds that member again when reading. Both public CaseDecoder constructors
 * run find first, then pass its result to the private one.
 */
#include <SystemKit/coding/EnumCoding.h>

#include <algorithm>

namespace sk::coding {

Value encodeCase(std::string_view caseName)
{
    return encodeCase(caseName, ObjectEncoder());
}

Value encodeCase(std::string_view caseName, ObjectEncoder& labelled)
{
    Object object;
    // finish moves the members out, so the caller's encoder should not be reused for another case.
    object.append(std::string(caseName), labelled.finish());
    return Value(std::move(object));
}

CaseDecoder::CaseDecoder(const Decoder& decoder, std::initializer_list<std::string_view> knownCases)
    : CaseDecoder(decoder, find(decoder, std::span(knownCases.begin(), knownCases.size())))
{
}

CaseDecoder::CaseDecoder(const Decoder& decoder, std::span<const std::string_view> knownCases)
    : CaseDecoder(decoder, find(decoder, knownCases))
{
}

CaseDecoder::CaseDecoder(const Decoder& decoder, Found found)
    : name_(found.name)
    , payload_(*found.payload, decoder, found.name)
{
}

CaseDecoder::Found CaseDecoder::find(const Decoder& decoder, std::span<const std::string_view> knownCases)
{
    Found found{nullptr, {}};
    int count = 0;
    for (const auto& [key, value] : decoder.object().members()) {
        if (std::find(knownCases.begin(), knownCases.end(), key) == knownCases.end()) {
            continue;
        }
        ++count;
        found = {&value, key};
    }
    // With audio and bus both known, an object holding both counts 2 and fails, as does one with
    // neither. Past this check found.payload is non-null.
    if (count != 1) {
        decoder.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    return found;
}

} // namespace sk::coding
