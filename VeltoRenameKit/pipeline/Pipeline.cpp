/*
 * Finds known words in a name and settles which of them describe it. The automaton's matches
 * become candidates in a fixed order, and a candidate that is accepted and not already covered
 * becomes a hit in one of three lists. The lists are then resolved in place, and the order counts:
 * categories first, as that step empties the categorizable list into the other two, then overlaps,
 * the strong option and the merge. Hits are matched by identity, so a step that needs a changed
 * hit but must keep the original makes a copy.
 */
#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <VeltoRenameKit/pipeline/internal/TextBytes.h>

#include <algorithm>
#include <utility>

namespace vrk {

namespace {

using internal::asString;
using internal::isAsciiDigit;
using internal::isAsciiLetter;
using internal::lowerAscii;

bool isLower(std::uint8_t b)
{
    return b >= 'a' && b <= 'z';
}
bool isUpper(std::uint8_t b)
{
    return b >= 'A' && b <= 'Z';
}

// The first position of `needle` in `haystack`, or nothing.
std::optional<std::size_t> find(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle)
{
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    // An empty needle is found at 0 even in an empty haystack, where that position equals the end.
    if (found == haystack.end() && !needle.empty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - haystack.begin());
}

bool contains(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle)
{
    return find(haystack, needle).has_value();
}

void removeHit(HitList& list, const HitRef& hit)
{
    std::erase(list, hit);
}

// Only matches inside the name go on: a knowledge base whose tables were damaged must not make
// the pipeline read past the name.
std::vector<PatternMatch> matchesWithin(std::vector<PatternMatch> matches, std::size_t size, int patternCount)
{
    // Later steps index the name with these positions, and acceptsMatch does so unchecked.
    // Requiring 0 <= start < end also makes end positive, so its cast cannot wrap.
    std::erase_if(matches, [&](const PatternMatch& m) {
        return m.patternIndex < 0 || m.patternIndex >= patternCount || m.start < 0 || m.start >= m.end
               || static_cast<std::size_t>(m.end) > size;
    });
    return matches;
}

} // namespace

Pipeline::Pipeline(std::shared_ptr<const KnowledgeBase> kb) : kb_(std::move(kb)) {}

// Needs the name with its case kept. Digits end a word like other non-letters: in "808Kick" the
// range [3, 7) passes. In "KickDrum" the range [0, 4) passes because 'k' is followed by 'D'; in
// "Kicker" it fails.
bool isAtWordBoundary(std::span<const std::uint8_t> text, int start, int end)
{
    const int n = static_cast<int>(text.size());
    if (start < 0 || end > n || start > end) {
        return false;
    }
    const bool left = start == 0 || !isAsciiLetter(text[start - 1])
                      || (start < n && isLower(text[start - 1]) && isUpper(text[start]));
    const bool right =
        end == n || !isAsciiLetter(text[end]) || (end > 0 && isLower(text[end - 1]) && isUpper(text[end]));
    return left && right;
}

// The range must lie inside the text. Unguarded forms of three or more bytes are accepted
// anywhere, "str" excepted: in "strong" the range [0, 3) is refused because 'o' follows, in "Str
// 1" it is kept.
bool internal::acceptsMatch(std::span<const std::uint8_t> text, int start, int end, bool guarded)
{
    const int length = end - start;
    if (length == 3 && lowerAscii(text[start]) == 's' && lowerAscii(text[start + 1]) == 't') {
        if (guarded || lowerAscii(text[start + 2]) == 'r') {
            return isAtWordBoundary(text, start, end);
        }
        return true;
    }
    if (length < 3 || guarded) {
        return isAtWordBoundary(text, start, end);
    }
    return true;
}

std::vector<std::uint8_t> compactSpaces(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    bool pendingSpace = false;
    for (std::uint8_t b : bytes) {
        if (b == ' ') {
            // A space is only noted here and written once another byte follows, which drops
            // trailing spaces; before the first written byte it is not even noted, which drops
            // leading ones.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out.push_back(' ');
            pendingSpace = false;
        }
        out.push_back(b);
    }
    return out;
}

// Expects matches grouped by pattern and sorted by start within each group, as run sorts them;
// lastEnd is only meaningful in that order.
std::vector<Pipeline::Candidate> Pipeline::makeCandidates(const std::vector<PatternMatch>& matches) const
{
    std::vector<Candidate> candidates;
    candidates.reserve(matches.size());
    std::size_t i = 0;
    while (i < matches.size()) {
        const int pattern = matches[i].patternIndex;
        int lastEnd = -1;
        for (; i < matches.size() && matches[i].patternIndex == pattern; ++i) {
            const PatternMatch& match = matches[i];
            // For a form "aa" in "aaaa", the matches [0, 2), [1, 3) and [2, 4) leave the first and
            // the last.
            if (match.start < lastEnd) {
                continue;
            }
            lastEnd = match.end;
            if (pattern < 0 || static_cast<std::size_t>(pattern) >= kb_->patternOwners.size()) {
                continue;
            }
            const int categories =
                static_cast<std::size_t>(pattern) < kb_->formCategoryCount.size() ? kb_->formCategoryCount[pattern] : 1;
            for (const KnowledgeBase::FormOwner& owner : kb_->patternOwners[pattern]) {
                // run indexes the entries with this number unchecked, so an owner outside the
                // table must be dropped here.
                if (owner.entryIndex < 0 || static_cast<std::size_t>(owner.entryIndex) >= kb_->entries.size()) {
                    continue;
                }
                const auto kind = static_cast<std::uint8_t>(kb_->entries[owner.entryIndex].kind);
                // The kind sits above the canonical bit: kind 2 with a canonical form gives 2 * 2
                // + 1 = 5, and 5 >> 1 gives back 2.
                candidates.push_back({owner.entryIndex, match.start, match.end, categories,
                                      static_cast<std::uint8_t>(kind * 2 + (owner.isCanonical ? 1 : 0))});
            }
        }
    }
    // No two candidates tie: one entry owns a piece of text through one pattern only.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        // The order decides the outcome in run, since a later candidate can replace a hit already
        // listed. The canonical bit is shifted out and has no say in it.
        const int kindA = a.flags >> 1;
        const int kindB = b.flags >> 1;
        if (kindA != kindB) {
            return kindA < kindB;
        }
        if (a.entryIndex != b.entryIndex) {
            return a.entryIndex < b.entryIndex;
        }
        if (a.start != b.start) {
            return a.start < b.start;
        }
        return a.end > b.end;
    });
    return candidates;
}

// True tells the caller to skip the candidate; false lets it in, whether or not a hit had to give
// way. The first hit in list order that decides ends the search.
bool Pipeline::checkContainment(HitList& list, int s, int e, std::span<const std::uint8_t> lower)
{
    const auto text = internal::clippedSlice(lower, s, e);
    const int m = e - s;
    for (const HitRef& hit : list) {
        const int hs = hit->start;
        const int he = hit->end;
        const int k = he - hs;
        // An empty text is found inside every text, so an empty hit would count as contained.
        if (k == 0) {
            continue;
        }
        bool overlap = false;
        // The new range begins at or after this hit's end, so only repeated text matters. In "Kick
        // Kick" the candidate [5, 9) meets the hit [0, 4): both have four equal bytes, and the
        // earlier hit goes.
        if (s >= he) {
            if (m != k) {
                continue;
            }
        } else {
            overlap = hs < e;
        }
        const auto hitText = internal::clippedSlice(lower, hs, he);
        if (m == k && std::ranges::equal(text, hitText)) {
            // A later identical piece of text replaces the earlier hit, whoever owns it.
            removeHit(list, HitRef(hit));
            return false;
        }
        if (!overlap) {
            continue;
        }
        if (m >= k && contains(text, hitText)) {
            // A copy is passed because hit refers into the list being erased from. The erase also
            // invalidates the loop's iterators, so the function must return at once.
            removeHit(list, HitRef(hit));
            return false;
        }
        if (k >= m && contains(hitText, text)) {
            return true;
        }
    }
    // Ranges that merely cross both stay; resolveOverlaps deals with them later.
    return false;
}

std::optional<std::string> Pipeline::possibleNumber(std::span<const std::uint8_t> compact,
                                                    std::span<const std::uint8_t> normalized, int start, int end)
{
    // Compacted like the haystack, otherwise a match with two spaces in a row would not be found
    // in it.
    const std::vector<std::uint8_t> needle = compactSpaces(internal::clippedSlice(normalized, start, end));
    if (needle.empty()) {
        return std::nullopt;
    }
    // The first occurrence of the text in the whole name, not necessarily this match's own.
    const std::optional<std::size_t> found = find(compact, needle);
    if (!found) {
        return std::nullopt;
    }
    std::size_t p = *found + needle.size();
    // One skip is enough, as compact has no double spaces. For "Tom 12" and the match [0, 3), p
    // goes from 3 to 4 and the digits are "12"; "Tom12" gives the same.
    if (p + 1 < compact.size() && compact[p] == ' ') {
        ++p;
    }
    return internal::digitsAt(compact, p);
}

// Copies the hit, so the original in the categorizable list stays unchanged. Without an option, a
// promoted hit cannot be picked as strong in run.
HitRef Pipeline::promoteAsInstrument(const Hit& hit)
{
    auto promoted = std::make_shared<Hit>(hit);
    promoted->option.reset();
    promoted->score = 0;
    return promoted;
}

void Pipeline::resolveCategories(HitList& instruments, HitList& categorizable, HitList& general)
{
    // Done first, so that both categories count as one group below and in mergeSameCategory.
    for (const HitRef& hit : instruments) {
        if (hit->category == "PERCUSSION") {
            hit->category = "DRUMS";
        }
    }

    // A family word ("main") yields to a more specific instrument of its category, whichever
    // comes first; only the last hit of each category is remembered.
    // Few categories stand in one name: a list searched from the front costs less than a map.
    std::vector<std::pair<const std::optional<std::string>*, Found>> seen;
    // Hits are marked, not erased, because seen keeps indexes into the list and pointers to the
    // hits' categories, which must stay valid until the loop ends.
    std::vector<bool> dropped(instruments.size(), false);
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        const Hit& hit = *instruments[i];
        auto recorded = std::ranges::find_if(seen, [&](const auto& s) { return *s.first == hit.category; });
        const Found found{static_cast<int>(i), hit.option == kb::Option::main};
        // Within one category, specific then main drops index 1 and leaves the specific hit on
        // record; main then specific drops index 0 and records index 1. A main hit is dropped only
        // for a hit that stays, so the list cannot become empty here.
        if (found.isMain) {
            if (recorded != seen.end() && !recorded->second.isMain) {
                dropped[i] = true;
                continue;
            }
        } else if (recorded != seen.end() && recorded->second.isMain) {
            dropped[recorded->second.index] = true;
        }
        if (recorded != seen.end()) {
            recorded->second = found;
        } else {
            seen.push_back({&hit.category, found});
        }
    }
    HitList kept;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        if (!dropped[i]) {
            kept.push_back(instruments[i]);
        }
    }
    instruments = std::move(kept);

    HitList promoted;
    // Promotion happens only when there is no instrument. If the categories differ and some hit is
    // weak, the first weak one alone is promoted; otherwise all of them are.
    if (instruments.empty() && !categorizable.empty()) {
        const std::optional<std::string>& firstCategory = categorizable.front()->category;
        const bool severalCategories =
            std::ranges::any_of(categorizable, [&](const HitRef& hit) { return hit->category != firstCategory; });
        const auto firstWeak =
            std::ranges::find_if(categorizable, [](const HitRef& hit) { return hit->option == kb::Option::weak; });
        if (firstWeak != categorizable.end() && severalCategories) {
            instruments.push_back(promoteAsInstrument(**firstWeak));
            promoted.push_back(*firstWeak);
        } else {
            for (const HitRef& hit : categorizable) {
                instruments.push_back(promoteAsInstrument(*hit));
            }
            promoted = categorizable;
        }
    }
    // promoted holds the originals, not their copies, so the search by identity works. Without a
    // promotion it is empty and every categorizable hit becomes general.
    for (const HitRef& hit : categorizable) {
        if (std::ranges::find(promoted, hit) == promoted.end()) {
            general.push_back(hit);
        }
    }
    categorizable.clear();
}

void Pipeline::resolveOverlaps(HitList& instruments, HitList& general)
{
    if (instruments.size() + general.size() < 2) {
        return;
    }
    struct Marked {
        HitRef hit;
        bool isInstrument;
    };
    std::vector<Marked> combined;
    combined.reserve(instruments.size() + general.size());
    for (const HitRef& hit : instruments) {
        combined.push_back({hit, true});
    }
    for (const HitRef& hit : general) {
        combined.push_back({hit, false});
    }
    internal::stableSortSmall(combined, [](const Marked& a, const Marked& b) { return a.hit->start < b.hit->start; });

    HitList losers;
    // Only neighbours in start order are compared, and a hit that has already lost still takes
    // part in the next comparison.
    for (std::size_t i = 0; i + 1 < combined.size(); ++i) {
        const Marked& a = combined[i];
        const Marked& b = combined[i + 1];
        if (b.hit->start >= a.hit->end) {
            continue;
        }
        if (a.isInstrument != b.isInstrument) {
            losers.push_back(a.isInstrument ? b.hit : a.hit);
        } else {
            // The keyword's length counts, not that of the matched text. On a tie the earlier hit
            // loses: "Bass" and "Lead" have 4 characters each, 4 < 4 is false, so a goes.
            const std::size_t lengthA = internal::characterCount(a.hit->keyword);
            const std::size_t lengthB = internal::characterCount(b.hit->keyword);
            losers.push_back(lengthB < lengthA ? b.hit : a.hit);
        }
    }
    const auto lost = [&](const HitRef& hit) { return std::ranges::find(losers, hit) != losers.end(); };
    std::erase_if(instruments, lost);
    std::erase_if(general, lost);
}

// Joins instruments of one category into a single hit, so the keywords "Kick" and "Snare" become
// "Kick Snare". Hits that all lack a category count as one category too.
void Pipeline::mergeSameCategory(HitList& instruments)
{
    if (instruments.size() < 2) {
        return;
    }
    const auto& first = instruments.front();
    const bool oneCategory =
        std::ranges::all_of(instruments, [&](const HitRef& hit) { return hit->category == first->category; });
    if (!oneCategory) {
        return;
    }
    auto merged = std::make_shared<Hit>();
    merged->entryId = -1;
    merged->category = first->category;
    merged->instrument = first->category;
    for (std::size_t i = 0; i < instruments.size(); ++i) {
        if (i > 0) {
            merged->keyword += ' ';
        }
        merged->keyword += instruments[i]->keyword;
    }
    // Start 0 puts the merged hit ahead of the general hits in buildName, where instruments go in
    // first and the sort is stable.
    merged->start = 0;
    merged->end = 0;
    merged->isCanonical = false;
    merged->formCategoryCount = 1;
    merged->score = 0;
    instruments = {merged};
}

Pipeline::Output Pipeline::run(const std::string& stripped, const std::vector<std::uint8_t>& normalized,
                               ProcessingLevel level) const
{
    std::vector<std::uint8_t> lower(normalized.size());
    // Lower-casing never changes the length, so a position means the same place in lower and in
    // normalized. The boundary test needs the latter for its case.
    std::ranges::transform(normalized, lower.begin(), lowerAscii);

    std::vector<PatternMatch> matches =
        matchesWithin(kb_->automaton.findMatches(lower), normalized.size(), kb_->automaton.patternCount());
    std::ranges::sort(matches, [](const PatternMatch& a, const PatternMatch& b) {
        return std::tie(a.patternIndex, a.start, a.end) < std::tie(b.patternIndex, b.start, b.end);
    });
    const std::vector<Candidate> candidates = makeCandidates(matches);
    const std::vector<std::uint8_t> compact = compactSpaces(normalized);

    HitList instruments;
    HitList categorizable;
    HitList general;
    for (const Candidate& candidate : candidates) {
        const KnowledgeBase::Entry& entry = kb_->entries[candidate.entryIndex];
        const bool isGeneral = entry.kind == KnowledgeBase::EntryKind::generalInfo;
        const bool guarded = entry.wholeWord || isGeneral;
        if (!internal::acceptsMatch(normalized, candidate.start, candidate.end, guarded)) {
            continue;
        }
        // Every list is checked, even when an earlier one already covers the candidate: each may
        // hold a hit that this candidate replaces.
        const bool coveredByInstrument = checkContainment(instruments, candidate.start, candidate.end, lower);
        const bool coveredByCategorizable = checkContainment(categorizable, candidate.start, candidate.end, lower);
        const bool coveredByGeneral = checkContainment(general, candidate.start, candidate.end, lower);
        if (coveredByInstrument || coveredByCategorizable || coveredByGeneral) {
            continue;
        }
        auto hit = std::make_shared<Hit>();
        hit->entryId = entry.id;
        hit->category = entry.category;
        hit->instrument = isGeneral ? std::nullopt : entry.instrument;
        hit->keyword = entry.keep;
        hit->start = candidate.start;
        hit->end = candidate.end;
        hit->possibleNumber = possibleNumber(compact, normalized, candidate.start, candidate.end);
        hit->option = isGeneral ? std::nullopt : entry.option;
        hit->isCanonical = (candidate.flags & 1) != 0;
        hit->formCategoryCount = candidate.formCategoryCount;
        hit->score = 0;
        switch (entry.kind) {
        case KnowledgeBase::EntryKind::instrument:
            instruments.push_back(std::move(hit));
            break;
        case KnowledgeBase::EntryKind::categorizable:
            categorizable.push_back(std::move(hit));
            break;
        case KnowledgeBase::EntryKind::generalInfo:
            general.push_back(std::move(hit));
            break;
        }
    }

    resolveCategories(instruments, categorizable, general);
    Output output;
    output.leftoverCategorizable = categorizable;
    resolveOverlaps(instruments, general);

    // Searched after the overlaps, so a strong hit that lost there no longer counts. The first
    // strong one wins and the other instruments become general.
    const auto strong =
        std::ranges::find_if(instruments, [](const HitRef& hit) { return hit->option == kb::Option::strong; });
    if (strong != instruments.end()) {
        // Held by value, since the list it comes from is replaced below.
        const HitRef winner = *strong;
        for (const HitRef& hit : instruments) {
            if (hit != winner) {
                general.push_back(hit);
            }
        }
        instruments = {winner};
    }
    mergeSameCategory(instruments);

    // Both names must be built before the lists are moved into the output.
    if (level == ProcessingLevel::rename) {
        BuiltName built = buildName(instruments, general, stripped, normalized, output.collectedCategories);
        output.name = std::move(built.name);
        output.isOthersOnly = built.isOthersOnly;
    }
    if (level == ProcessingLevel::rename || level == ProcessingLevel::clean) {
        output.cleanedName = cleanedName(matches, normalized);
    }
    output.instruments = std::move(instruments);
    output.generalInfo = std::move(general);
    output.normalized = normalized;
    output.cleaned = stripped;
    return output;
}

} // namespace vrk
