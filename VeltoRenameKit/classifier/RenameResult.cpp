/*
 * Gives the classifier's result types their hashes and their JSON form. Both hashes chain the
 * fields through one mixer, and a result reaches its matches through the hash of the match type.
 * The codecs nest in the same way: a result's level and matches go through their own codecs.
 * Encoder and decoder share only the key strings, so a key has to be changed on both sides.
 */
#include <VeltoRenameKit/classifier/RenameResult.h>

#include <functional>
#include <string>

namespace vrk {

std::optional<std::string> RenameResult::primaryCategory() const
{
    if (categories.empty()) {
        return std::nullopt;
    }
    return categories.front();
}

} // namespace vrk

namespace {

// Folds one more field into a running hash.
class HashMixer {
public:
    // The general case, for types with a std::hash of their own; the overloads below take
    // optionals, vectors and maps apart and end up here.
    template <class T> HashMixer& add(const T& value)
    {
        mix(std::hash<T>{}(value));
        return *this;
    }
    template <class T> HashMixer& add(const std::optional<T>& value)
    {
        // The presence flag goes in first, so an absent value still changes the hash and differs
        // from a present one.
        mix(value.has_value() ? 1 : 0);
        if (value) {
            add(*value);
        }
        return *this;
    }
    template <class T> HashMixer& add(const std::vector<T>& values)
    {
        // Mixing the size marks where a list ends. Without it, the lists {a, b} and {} would feed
        // the mixer the same sequence as {a} and {b}.
        mix(values.size());
        for (const T& value : values) {
            add(value);
        }
        return *this;
    }
    template <class K, class V> HashMixer& add(const std::map<K, V>& values)
    {
        mix(values.size());
        // std::map iterates in key order, so equal maps hash alike however they were filled.
        for (const auto& [key, value] : values) {
            add(key).add(value);
        }
        return *this;
    }
    std::size_t value() const { return seed_; }

private:
    // The shifted copies of the seed make the result depend on order, so swapping two fields'
    // values normally changes it. The added constant makes even a zero hash move a zero seed.
    void mix(std::size_t h) { seed_ ^= h + 0x9e3779b97f4a7c15ULL + (seed_ << 6) + (seed_ >> 2); }

    std::size_t seed_ = 0;
};

} // namespace

// The two range bounds are added one by one because the standard library has no std::hash for
// std::array.
std::size_t std::hash<vrk::InstrumentMatch>::operator()(const vrk::InstrumentMatch& match) const
{
    return HashMixer()
        .add(match.category)
        .add(match.instrument)
        .add(match.keyword)
        .add(match.matchedText)
        .add(match.range[0])
        .add(match.range[1])
        .add(match.confidence)
        .value();
}

// Covers the same fields as the defaulted operator==, so equal results hash equally. A field that
// equality ignored must not be added here, or that rule would break.
std::size_t std::hash<vrk::RenameResult>::operator()(const vrk::RenameResult& result) const
{
    return HashMixer()
        .add(result.input)
        .add(result.level)
        .add(result.categories)
        .add(result.instruments)
        .add(result.keywords)
        .add(result.cleanedName)
        .add(result.name)
        .add(result.confidence)
        .add(result.categoryScores)
        .add(result.matches)
        .add(result.isUncertain)
        .value();
}

// The range is written as a two-element array, start first, which is the shape the decoder insists
// on.
sk::coding::Value sk::coding::Codec<vrk::InstrumentMatch>::encode(const vrk::InstrumentMatch& match)
{
    return ObjectEncoder()
        .set("category", match.category)
        .set("instrument", match.instrument)
        .set("keyword", match.keyword)
        .set("matchedText", match.matchedText)
        .set("range", std::vector<int>(match.range.begin(), match.range.end()))
        .set("confidence", match.confidence)
        .finish();
}

vrk::InstrumentMatch sk::coding::Codec<vrk::InstrumentMatch>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    vrk::InstrumentMatch match;
    match.category = o.required<std::string>("category");
    match.instrument = o.optional<std::string>("instrument");
    match.keyword = o.required<std::string>("keyword");
    match.matchedText = o.required<std::string>("matchedText");
    // A start and an end, nothing else.
    const Value* range = o.members().find("range");
    // The range is looked up by hand rather than with required, so its length can be checked
    // before the bounds are read.
    if (!range) {
        d.keyNotFound("range");
    }
    const Decoder rangeDecoder(*range, d, "range");
    const ArrayDecoder bounds = rangeDecoder.array();
    // Exactly two elements are accepted: [4] and [4, 8, 9] are both reported as corrupted.
    if (bounds.size() != 2) {
        rangeDecoder.dataCorrupted("Expected a range of 2 integers but found " + std::to_string(bounds.size())
                                   + " elements instead.");
    }
    match.range = {bounds.decode<int>(0), bounds.decode<int>(1)};
    match.confidence = o.required<double>("confidence");
    return match;
}

sk::coding::Value sk::coding::Codec<vrk::RenameResult>::encode(const vrk::RenameResult& result)
{
    return ObjectEncoder()
        .set("input", result.input)
        .set("level", result.level)
        .set("categories", result.categories)
        .set("instruments", result.instruments)
        .set("keywords", result.keywords)
        .set("cleanedName", result.cleanedName)
        .set("name", result.name)
        .set("confidence", result.confidence)
        .set("categoryScores", result.categoryScores)
        .set("matches", result.matches)
        .set("isUncertain", result.isUncertain)
        .finish();
}

// Only cleanedName and name may be missing, as they are at the classify level; the other fields
// are required, even when their lists are empty.
vrk::RenameResult sk::coding::Codec<vrk::RenameResult>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    vrk::RenameResult result;
    result.input = o.required<std::string>("input");
    result.level = o.required<vrk::ProcessingLevel>("level");
    result.categories = o.required<std::vector<std::string>>("categories");
    result.instruments = o.required<std::vector<std::string>>("instruments");
    result.keywords = o.required<std::vector<std::string>>("keywords");
    result.cleanedName = o.optional<std::string>("cleanedName");
    result.name = o.optional<std::string>("name");
    result.confidence = o.required<double>("confidence");
    result.categoryScores = o.required<std::map<std::string, double>>("categoryScores");
    result.matches = o.required<std::vector<vrk::InstrumentMatch>>("matches");
    result.isUncertain = o.required<bool>("isUncertain");
    return result;
}
