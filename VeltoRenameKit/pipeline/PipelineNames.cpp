// The cleaned name and the proposed track name that the pipeline builds at the higher levels.

#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <VeltoRenameKit/pipeline/internal/TextBytes.h>

#include <SystemKit/text/Text.h>

#include <QChar>

#include <algorithm>

namespace vrk {

namespace {

using internal::asString;
using internal::isAsciiDigit;
using internal::isAsciiLetter;
using internal::lowerAscii;

// The whole name, upper-cased, with single spaces between its words.
std::string wholeNameUppercased(std::span<const std::uint8_t> normalized)
{
    return sk::text::uppercased(asString(compactSpaces(normalized)));
}

// The scalar a UTF-8 text starts with, or ends with; 0 for an empty text.
char32_t firstScalar(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length, and its remaining bits are joined with six from each
    // following byte. For the bytes C3 A9 the length is 2, the lead leaves 3, and 3 << 6 | 0x29
    // gives 0xE9.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t scalar = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (int i = 1; i < length && i < static_cast<int>(text.size()); ++i) {
        scalar = (scalar << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return scalar;
}
char32_t lastScalar(std::string_view text)
{
    std::size_t start = text.size();
    // Steps back over continuation bytes, those of the form 10xxxxxx, to the one that starts the
    // last sequence.
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
            break;
        }
    }
    return firstScalar(text.substr(start));
}

// The keyword with its number, as the name would show it.
std::string keywordWithNumber(const Hit& hit)
{
    if (hit.possibleNumber && !hit.possibleNumber->empty()) {
        return hit.keyword + " " + *hit.possibleNumber;
    }
    return hit.keyword;
}

} // namespace

// Reads at the given position itself, where possibleNumber searches for the text. At most one
// space is skipped: in "Tom 2" position 3 is a space, so the digits are read from 4.
std::optional<std::string> Pipeline::numberAfter(int position, std::span<const std::uint8_t> normalized)
{
    if (position < 0) {
        return std::nullopt;
    }
    auto p = static_cast<std::size_t>(position);
    if (p < normalized.size() && normalized[p] == ' ') {
        ++p;
    }
    return internal::digitsAt(normalized, p);
}

// Works from the matches, not the resolved hits, so a form that lost in the resolution can still
// appear here.
std::string Pipeline::cleanedName(const std::vector<PatternMatch>& sortedMatches,
                                  std::span<const std::uint8_t> normalized) const
{
    const auto size = static_cast<int>(normalized.size());
    std::vector<PatternMatch> kept;
    for (const PatternMatch& match : sortedMatches) {
        // acceptsMatch and subspan both need a range inside the name.
        if (match.start < 0 || match.start >= match.end || match.end > size) {
            continue;
        }
        bool guarded = false;
        if (match.patternIndex >= 0 && static_cast<std::size_t>(match.patternIndex) < kb_->patternOwners.size()) {
            const auto& owners = kb_->patternOwners[match.patternIndex];
            // A form is guarded only if all its owners ask for it. all_of is true for an empty
            // list, hence the separate test, which leaves a form without owners unguarded.
            guarded = !owners.empty() && std::ranges::all_of(owners, [&](const KnowledgeBase::FormOwner& owner) {
                if (owner.entryIndex < 0 || static_cast<std::size_t>(owner.entryIndex) >= kb_->entries.size()) {
                    return false;
                }
                const KnowledgeBase::Entry& entry = kb_->entries[owner.entryIndex];
                return entry.wholeWord || entry.kind == KnowledgeBase::EntryKind::generalInfo;
            });
        }
        if (internal::acceptsMatch(normalized, match.start, match.end, guarded)) {
            kept.push_back(match);
        }
    }
    // No two matches tie: one piece of text is one pattern.
    std::ranges::sort(kept, [](const PatternMatch& a, const PatternMatch& b) {
        return std::tie(a.start, a.end) < std::tie(b.start, b.end);
    });

    std::string joined;
    int lastEnd = -1;
    for (const PatternMatch& match : kept) {
        // A match that begins exactly where the last kept one ends is kept as well.
        if (match.start < lastEnd) {
            continue;
        }
        std::string piece = asString(normalized.subspan(match.start, match.end - match.start));
        if (std::optional<std::string> digits = numberAfter(match.end, normalized)) {
            piece += " " + *digits;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += piece;
        lastEnd = match.end;
    }
    std::string result = sk::text::uppercased(sk::text::trimmingWhitespace(joined));
    if (result.empty()) {
        return wholeNameUppercased(normalized);
    }
    return result;
}

std::optional<std::string> Pipeline::letterSuffix(const Hit& hit, std::span<const std::uint8_t> normalized,
                                                  const std::set<int>& starts)
{
    // A hit without an instrument, such as general information, takes no letter, nor does one that
    // already shows a number.
    if (!hit.instrument || (hit.possibleNumber && !hit.possibleNumber->empty())) {
        return std::nullopt;
    }
    // A lone letter after the instrument, "Gtr A", is a take or a side; "Gtr Ab" is a word.
    const long long n = static_cast<long long>(normalized.size());
    // Wider than int, so p + 2 cannot overflow. For "Gtr A" p is 3, the letter is at 4 and p + 2
    // equals the length 5; in "Gtr Ab" the byte at 5 is 'b', so there is no suffix.
    const long long p = hit.end;
    if (p < 0 || p >= n || normalized[p] != ' ' || p + 1 >= n || !isAsciiLetter(normalized[p + 1])) {
        return std::nullopt;
    }
    if (p + 2 != n && normalized[p + 2] != ' ') {
        return std::nullopt;
    }
    // Another hit starts at this letter and writes it itself.
    if (starts.contains(static_cast<int>(p + 1))) {
        return std::nullopt;
    }
    const auto letter = static_cast<char>(normalized[p + 1]);
    return std::string(1, letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter);
}

Pipeline::BuiltName Pipeline::buildName(const HitList& instruments, const HitList& general, const std::string& stripped,
                                        std::span<const std::uint8_t> normalized,
                                        std::vector<std::string>& collectedCategories)
{
    HitList combined = instruments;
    combined.insert(combined.end(), general.begin(), general.end());
    // The sort is stable, so at equal starts instruments stay ahead of general hits.
    internal::stableSortSmall(combined, [](const HitRef& a, const HitRef& b) { return a->start < b->start; });
    std::set<int> starts;
    for (const HitRef& hit : combined) {
        starts.insert(hit->start);
    }

    std::string text;
    for (std::size_t i = 0; i < combined.size(); ++i) {
        const Hit& hit = *combined[i];
        // Repeats are kept, so a size of 1 below means that a single hit has a category.
        if (hit.category) {
            collectedCategories.push_back(*hit.category);
        }
        const std::string a = keywordWithNumber(hit);
        std::string piece = a;
        if (i + 1 < combined.size()) {
            // "Kick 808" before "808 Room": the number is written once, with the next hit.
            const std::string b = keywordWithNumber(*combined[i + 1]);
            if (!a.empty() && !b.empty()) {
                const char32_t last = lastScalar(a);
                // Only the touching characters are compared: '8' ends one and begins the other, so
                // the piece falls back to "Kick". Digits that belong to the keyword itself stay.
                if (last == firstScalar(b) && QChar::isNumber(last)) {
                    piece = hit.keyword;
                }
            }
        }
        text += piece + " ";
        if (std::optional<std::string> letter = letterSuffix(hit, normalized, starts)) {
            text += *letter + " ";
        }
    }

    // With "OTHERS" as the only category the hits' text is set aside for the whole name; stripped
    // is used when the normalised name holds only spaces or nothing.
    if (collectedCategories.size() == 1 && collectedCategories.front() == "OTHERS") {
        std::string name = wholeNameUppercased(normalized);
        if (name.empty()) {
            name = sk::text::uppercased(stripped);
        }
        return {std::move(name), true};
    }
    // The trim removes the space after the last piece. Without hits the name is empty.
    return {sk::text::uppercased(sk::text::trimmingWhitespace(text)), false};
}

} // namespace vrk
