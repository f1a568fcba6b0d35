#pragma once

// Turns one normalised name into the classifier's raw findings: the automaton's matches mapped to
// the entries that own them, filtered by word boundaries, one hit per piece of text, and the hits
// resolved among themselves; at the higher levels also the cleaned and the proposed name.

#include <VeltoRenameKit/classifier/ProcessingLevel.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/pipeline/Hit.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vrk {

class Pipeline {
public:
    struct Candidate {
        std::int32_t entryIndex = 0;
        std::int32_t start = 0;
        std::int32_t end = 0;
        std::int32_t formCategoryCount = 1;
        std::uint8_t flags = 0; // bit 0 isCanonical; bits 1 and up the entry's kind

        bool operator==(const Candidate&) const = default;
    };
    struct Found {
        int index = 0; // a position in the instrument list
        bool isMain = false;
    };
    struct Output {
        HitList instruments;
        HitList generalInfo;
        HitList leftoverCategorizable; // always empty: the resolution moves them to generalInfo
        std::vector<std::uint8_t> normalized;
        std::string cleaned;                          // the stripped name as given
        std::string cleanedName;                      // clean and rename
        std::vector<std::string> collectedCategories; // rename
        std::string name;                             // rename
        bool isOthersOnly = false;                    // rename
    };
    struct BuiltName {
        std::string name;
        bool isOthersOnly = false;
    };

    explicit Pipeline(std::shared_ptr<const KnowledgeBase> kb);

    const KnowledgeBase& kb() const { return *kb_; }

    // Reads only the immutable knowledge base: any number of threads at once.
    Output run(const std::string& stripped, const std::vector<std::uint8_t>& normalized, ProcessingLevel level) const;

    // The matches sorted by pattern, start, end; overlapping occurrences of one form keep the
    // first. Sorted by kind, entry, start, then longer first.
    std::vector<Candidate> makeCandidates(const std::vector<PatternMatch>& matches) const;

    // Whether `list` already covers [s, e) of the lower-cased name; a hit the new range equals or
    // contains is removed from the list instead.
    static bool checkContainment(HitList& list, int s, int e, std::span<const std::uint8_t> lower);
    static std::optional<std::string> possibleNumber(std::span<const std::uint8_t> compact,
                                                     std::span<const std::uint8_t> normalized, int start, int end);
    static void resolveCategories(HitList& instruments, HitList& categorizable, HitList& general);
    static HitRef promoteAsInstrument(const Hit& hit);
    static void resolveOverlaps(HitList& instruments, HitList& general);
    static void mergeSameCategory(HitList& instruments);

    // The recognised forms of the name with their numbers, upper-cased; the whole name when none.
    std::string cleanedName(const std::vector<PatternMatch>& sortedMatches,
                            std::span<const std::uint8_t> normalized) const;
    // The proposed track name from the final hits; fills `collectedCategories` (given empty).
    static BuiltName buildName(const HitList& instruments, const HitList& general, const std::string& stripped,
                               std::span<const std::uint8_t> normalized, std::vector<std::string>& collectedCategories);
    static std::optional<std::string> letterSuffix(const Hit& hit, std::span<const std::uint8_t> normalized,
                                                   const std::set<int>& starts);
    static std::optional<std::string> numberAfter(int position, std::span<const std::uint8_t> normalized);

private:
    std::shared_ptr<const KnowledgeBase> kb_;
};

// Letters are 'A'–'Z' and 'a'–'z' only; a lower-to-upper change inside a word is a boundary.
bool isAtWordBoundary(std::span<const std::uint8_t> text, int start, int end);
// Leading and trailing spaces dropped, runs of spaces made one.
std::vector<std::uint8_t> compactSpaces(std::span<const std::uint8_t> bytes);

} // namespace vrk
