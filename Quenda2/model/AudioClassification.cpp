/*
 * Compares recognition results and converts them to and from keyed records. A result's candidates
 * go through the Candidate comparison and codec, so a change to Candidate also changes how whole
 * results compare and are stored. Each key is spelled once in encode and once in decode, and the
 * two spellings must stay the same.
 */
#include <Quenda2/model/AudioClassification.h>

#include <Quenda2/model/internal/TextEquality.h>

namespace quenda {

// Confidence is compared exactly, with no tolerance, so a NaN makes a candidate unequal even to
// itself.
bool Candidate::operator==(const Candidate& other) const
{
    return sk::text::equalCanonical(label, other.label) && confidence == other.confidence;
}

// Candidates are compared in sequence, so the same ones in another ranking make the results
// differ.
bool AudioClassification::operator==(const AudioClassification& other) const
{
    return sk::text::equalCanonical(label, other.label) && confidence == other.confidence
           && candidates == other.candidates && internal::equalTexts(namingCategory, other.namingCategory)
           && internal::equalTexts(instruments, other.instruments) && internal::equalTexts(fileName, other.fileName)
           && isConfident == other.isConfident;
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::Candidate>::encode(const quenda::Candidate& candidate)
{
    return ObjectEncoder().set("label", candidate.label).set("confidence", candidate.confidence).finish();
}

quenda::Candidate Codec<quenda::Candidate>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {.label = o.required<std::string>("label"), .confidence = o.required<double>("confidence")};
}

Value Codec<quenda::AudioClassification>::encode(const quenda::AudioClassification& result)
{
    return ObjectEncoder()
        .set("label", result.label)
        .set("confidence", result.confidence)
        .set("candidates", result.candidates)
        .set("isConfident", result.isConfident)
        .set("namingCategory", result.namingCategory)
        .set("instruments", result.instruments)
        .set("fileName", result.fileName)
        .finish();
}

// Designated initializers must follow the order in which the struct declares its fields. Only
// instruments has a fallback value, so a record without that key reads the same as one with an
// empty list.
quenda::AudioClassification Codec<quenda::AudioClassification>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .label = o.required<std::string>("label"),
        .confidence = o.required<double>("confidence"),
        .candidates = o.required<std::vector<quenda::Candidate>>("candidates"),
        .namingCategory = o.optional<std::string>("namingCategory"),
        .instruments = o.valueOr<std::vector<std::string>>("instruments", {}),
        .fileName = o.optional<std::string>("fileName"),
        .isConfident = o.required<bool>("isConfident"),
    };
}

} // namespace sk::coding
