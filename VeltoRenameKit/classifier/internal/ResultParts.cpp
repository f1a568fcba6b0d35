/*
 * Copies one hit into a result in two forms: entries in the flat lists, and a full match with
 * range and confidence. The match takes the hit's score as it stands, so Confidence::compute,
 * which writes that score, has to run first.
 */
#include <VeltoRenameKit/classifier/internal/ResultParts.h>

#include <VeltoRenameKit/pipeline/internal/TextBytes.h>

#include <SystemKit/text/Utf8.h>

#include <QString>

namespace vrk::internal {

void addInstrumentHit(RenameResult& result, const Hit& hit)
{
    if (hit.category) {
        result.categories.push_back(*hit.category);
    }
    if (hit.instrument) {
        result.instruments.push_back(*hit.instrument);
    } else if (hit.category) {
        // A hit with category "DRUMS" and no instrument puts "DRUMS" in both lists. With neither,
        // just the keyword is added, so the three lists can differ in length.
        result.instruments.push_back(*hit.category);
    }
    result.keywords.push_back(hit.keyword);
}

InstrumentMatch instrumentMatch(const Hit& hit, std::span<const std::uint8_t> normalized)
{
    InstrumentMatch match;
    match.category = hit.category.value_or("UNKNOWN");
    match.instrument = hit.instrument;
    match.keyword = hit.keyword;
    if (hit.start < hit.end) {
        // The name is ASCII in practice; any invalid sequence would read as U+FFFD.
        const std::string covered = asString(clippedSlice(normalized, hit.start, hit.end));
        match.matchedText =
            sk::text::isValidUtf8(covered)
                ? covered
                : QString::fromUtf8(covered.data(), static_cast<qsizetype>(covered.size())).toStdString();
    } else {
        match.matchedText = hit.keyword;
    }
    match.range = {hit.start, hit.end};
    match.confidence = hit.score;
    return match;
}

} // namespace vrk::internal
