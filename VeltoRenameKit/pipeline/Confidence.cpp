/*
 * Rates how well the hits explain a name. compute scores each instrument hit, writes the score
 * back into the hit, sums the scores by category and weighs the leader's share with its best hit
 * and the coverage. General hits count towards coverage only, so without an instrument hit the
 * confidence is 0.
 */
#include <VeltoRenameKit/pipeline/Confidence.h>

#include <VeltoRenameKit/pipeline/internal/TextBytes.h>

#include <algorithm>

namespace vrk::Confidence {

namespace {

double optionWeight(const std::optional<kb::Option>& option)
{
    if (!option) {
        return 0.9;
    }
    switch (*option) {
    case kb::Option::main:
        return 0.55;
    case kb::Option::strong:
        return 1.0;
    case kb::Option::info:
        return 0.45;
    case kb::Option::weak:
        return 0.55;
    }
    return 0.9;
}

} // namespace

double hitScore(const Hit& hit)
{
    // An entry id of -1 gets a fixed score, whatever its length, option or form.
    if (hit.entryId == -1) {
        return 0.9;
    }
    const double weight = optionWeight(hit.option);
    const int span = hit.end - hit.start;
    // A hit without a range is measured by the characters of its keyword instead.
    const double length = span > 0 ? span : static_cast<double>(internal::characterCount(hit.keyword));
    // Longer matches count for more: length 4 gives 0.76, 6 gives 0.99, and from 7 on the factor
    // stays at 1.
    const double lengthFactor = std::min(length * 0.115 + 0.3, 1.0);
    const double ambiguity = hit.formCategoryCount > 1 ? 1.0 / hit.formCategoryCount : 1.0;
    const double canonical = hit.isCanonical ? 1.0 : 0.92;
    // With no option, length 4, one category and a canonical form this is 0.9 * 0.76 = 0.684; a
    // form shared by two categories would halve it to 0.342.
    return weight * lengthFactor * ambiguity * canonical;
}

double coverage(const HitList& instruments, const HitList& general, std::span<const std::uint8_t> normalized)
{
    const auto nonSpace =
        static_cast<std::size_t>(std::ranges::count_if(normalized, [](std::uint8_t b) { return b != ' '; }));
    // An empty or all-space name would otherwise divide by zero below.
    if (nonSpace == 0) {
        return 0;
    }
    // One flag for each byte, so a byte under several overlapping hits is counted once and the
    // share cannot pass 1.
    std::vector<bool> marked(normalized.size(), false);
    const auto mark = [&](const HitList& hits) {
        for (const HitRef& hit : hits) {
            if (hit->start >= hit->end) {
                continue;
            }
            const auto from = static_cast<std::size_t>(std::max(hit->start, 0));
            const auto to =
                static_cast<std::size_t>(std::clamp<long long>(hit->end, 0, static_cast<long long>(normalized.size())));
            for (std::size_t i = from; i < to; ++i) {
                if (normalized[i] != ' ') {
                    marked[i] = true;
                }
            }
        }
    };
    mark(instruments);
    mark(general);
    const auto covered = static_cast<double>(std::ranges::count(marked, true));
    return covered / static_cast<double>(nonSpace);
}

Result compute(const HitList& instruments, const HitList& general, std::span<const std::uint8_t> normalized)
{
    Result result;
    if (instruments.empty()) {
        return result;
    }
    std::vector<CatAgg> aggregates;
    for (const HitRef& hit : instruments) {
        const double s = hitScore(*hit);
        hit->score = std::min(s, 1.0);
        const std::string category = hit->category.value_or("UNKNOWN");
        // Categories stay in the order of their first hit, which the tie rule below relies on.
        const auto found = std::ranges::find(aggregates, category, &CatAgg::cat);
        if (found == aggregates.end()) {
            aggregates.push_back({category, s, s});
        } else {
            found->total += s;
            found->best = std::max(found->best, s);
        }
    }
    double sum = 0;
    for (const CatAgg& aggregate : aggregates) {
        sum += aggregate.total;
    }
    if (sum > 0) {
        for (const CatAgg& aggregate : aggregates) {
            result.categoryScores[aggregate.cat] = aggregate.total / sum;
        }
    }
    // The largest total leads; on equal totals the category that appeared first.
    const CatAgg* lead = &aggregates.front();
    for (const CatAgg& aggregate : aggregates) {
        if (aggregate.total > lead->total) {
            lead = &aggregate;
        }
    }
    const double share = sum > 0 ? lead->total / sum : 0;
    const double best = std::min(lead->best, 1.0);
    const double covered = coverage(instruments, general, normalized);
    // One category with best 0.684 and 4 of 6 bytes covered gives 1 * (0.55 + 0.2052 + 0.1) =
    // 0.8552. A rival category lowers the share and scales all of it down.
    result.confidence = std::min(share * (0.55 + 0.3 * best + 0.15 * covered), 1.0);
    return result;
}

} // namespace vrk::Confidence
