/*
 * Turns category names into lists of instrument words by letting donors offer words and then
 * settling who gets them. donors() puts the configured categories ahead of the built-in families,
 * and donations() collects the offers for one name from the whole name, then its words, then
 * weaker guesses. distribute() gathers the offers of all targets first, serves the narrowest
 * first, and records each word it hands out in one shared set of normalised keys. Matching relies
 * on both sides having gone through normalizedVocabularyWord.
 */
#include <Quenda2/settings/ImportVocabularyDistribution.h>

#include <Quenda2/settings/InstrumentVocabulary.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <set>

namespace quenda::ImportVocabularyDistribution {
namespace {

// Expects `key` to be normalised already. Configured categories precede families in the list, so a
// user's "Drums" wins over the built-in one. The pointer refers into `donors` and lasts only as
// long as that vector is unchanged.
const Donor* firstDonorNamed(const std::string& key, const std::vector<Donor>& donors)
{
    for (const Donor& donor : donors) {
        if (normalizedVocabularyWord(donor.category.name) == key) {
            return &donor;
        }
    }
    return nullptr;
}

Donation donationFrom(const Donor& donor, int strength)
{
    return {donor.category.instruments, donor.familyWords, strength};
}

} // namespace

const std::map<std::string, Alias>& aliases()
{
    // Keys must be in normalised form, or the lookup in aliasDonor never finds them. Each target
    // name has to match a family name after normalising, which guarantees a donor even when no
    // category is configured.
    static const std::map<std::string, Alias> table{
        {"vox", {"Vocals", true}},        {"vocal", {"Vocals", true}},
        {"lv", {"Vocals", true}},         {"bgv", {"Backing Vocals", true}},
        {"bv", {"Backing Vocals", true}}, {"lead", {"Vocals", false}},
        {"horn", {"Brass", true}},        {"woodwind", {"Woodwinds", true}},
        {"wind", {"Woodwinds", true}},    {"perc", {"Percussion", true}},
        {"key", {"Keys", true}},          {"synth", {"Synth", true}},
        {"gtr", {"Guitar", true}},        {"guitar", {"Guitar", true}},
        {"string", {"Strings", true}},    {"sample", {"Drums", false}},
        {"fx", {"SFX", false}},           {"sfx", {"SFX", true}},
    };
    return table;
}

std::vector<Donor> donors(const std::vector<ImportCategoryDefault>& categories)
{
    std::vector<Donor> result;
    for (const ImportCategoryDefault& category : categories) {
        // A category without instruments has nothing to give. Leaving it out lets a built-in
        // family of the same name answer instead.
        if (!category.instruments.empty()) {
            result.push_back({category, {category.name}});
        }
    }
    for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
        ImportCategoryDefault category;
        category.id = family.id;
        category.name = family.name;
        category.colorArgb = 0;
        category.instruments = InstrumentVocabulary::instrumentTypes(family.canonicals);
        // Percussion carries {"Percussion", "drums"} and Drums carries {"Drums", "drums"}. Names
        // that repeat after normalising are dropped later, in distribute().
        result.push_back({std::move(category), {family.name, family.seedID}});
    }
    return result;
}

std::vector<std::string> wordTokens(std::string_view text)
{
    // Two characters are enough here so that aliases such as "lv", "bv" and "fx" survive, while a
    // lone digit is dropped.
    return normalizedWords(text, 2);
}

// `word` must be normalised, since only the pieces of the phrase are normalised here. Comparing
// whole pieces keeps "bass" from matching inside "bassoon".
bool phraseContainsWord(std::string_view phrase, std::string_view word)
{
    std::size_t start = 0;
    // With no space left, `end` becomes the size and `start` ends one past it, which stops the
    // loop. An empty phrase makes one pass with an empty piece and yields false.
    while (start <= phrase.size()) {
        std::size_t end = phrase.find(' ', start);
        if (end == std::string_view::npos) {
            end = phrase.size();
        }
        const std::string_view piece = phrase.substr(start, end - start);
        if (!piece.empty() && normalizedVocabularyWord(piece) == word) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<std::vector<std::string>> familyPhrases(std::string_view word)
{
    for (const InstrumentVocabulary::Family& family : InstrumentVocabulary::families()) {
        // The whole canonical must equal the word before its family is chosen. "bass" therefore
        // selects the Bass family and returns only "bass", never "double bass" or "bass tuba" from
        // later families.
        const bool hasWord =
            std::any_of(family.canonicals.begin(), family.canonicals.end(),
                        [&](const std::string& canonical) { return normalizedVocabularyWord(canonical) == word; });
        if (!hasWord) {
            continue;
        }
        std::vector<std::string> phrases;
        std::copy_if(family.canonicals.begin(), family.canonicals.end(), std::back_inserter(phrases),
                     [&](const std::string& canonical) { return phraseContainsWord(canonical, word); });
        return phrases;
    }
    return std::nullopt;
}

std::optional<Donor> aliasDonor(std::string_view word, AliasPass pass, const std::vector<Donor>& donors)
{
    const auto entry = aliases().find(std::string(word));
    // An alias answers in exactly one pass: "vox" only in the primary one, "lead" only in the
    // secondary one.
    if (entry == aliases().end() || entry->second.primary != (pass == AliasPass::primary)) {
        return std::nullopt;
    }
    const Donor* donor = firstDonorNamed(normalizedVocabularyWord(entry->second.names), donors);
    return donor ? std::optional(*donor) : std::nullopt;
}

std::optional<Donor> bestDonor(std::string_view text, const std::vector<Donor>& donors)
{
    const std::set<std::string> textWords = nameWordSet(text);
    const Donor* best = nullptr;
    std::size_t bestScore = 0;
    for (const Donor& donor : donors) {
        std::size_t score = 0;
        for (const std::string& word : nameWordSet(donor.category.name)) {
            score += textWords.count(word);
        }
        // The strict comparison keeps the earliest donor on a tie and rejects a score of zero, so
        // a text that shares no word gets no donor. Both sides are sets, so a repeated word counts
        // once.
        if (score > bestScore) {
            best = &donor;
            bestScore = score;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

std::vector<Donation> donations(std::string_view target, const std::vector<Donor>& donors)
{
    const std::string key = normalizedVocabularyWord(target);
    std::vector<Donation> result;
    // The strong checks all add to the list, and one donor may appear several times. "Bass" finds
    // the same donor as a whole name (6) and as a token (4), then the family phrase (3). That is
    // harmless, because distribute() uses only the first offer with a free word.
    if (const Donor* donor = firstDonorNamed(key, donors)) {
        result.push_back(donationFrom(*donor, 6));
    }
    if (const auto donor = aliasDonor(key, AliasPass::primary, donors)) {
        result.push_back(donationFrom(*donor, 5));
    }
    // The last word of a name is usually the instrument ("Lead Vox", "808 Bass"), so it goes first.
    const std::vector<std::string> tokens = wordTokens(target);
    // Token position outranks strength, and the list is not sorted afterwards. With only the
    // families as donors, "Synth Kick" offers "kick" at 3 before the Synth family at 4.
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        if (const Donor* donor = firstDonorNamed(normalizedVocabularyWord(*token), donors)) {
            result.push_back(donationFrom(*donor, 4));
        }
        if (const auto donor = aliasDonor(*token, AliasPass::primary, donors)) {
            result.push_back(donationFrom(*donor, 4));
        }
        if (const auto phrases = familyPhrases(*token)) {
            result.push_back({InstrumentVocabulary::instrumentTypes(*phrases), {}, 3});
        }
    }
    // Secondary aliases and word overlap count only without a strong match. "Lead Vox" stops here
    // with Vocals from "vox", while plain "Lead" goes on and reaches Vocals at strength 2.
    if (!result.empty()) {
        return result;
    }
    if (const auto donor = aliasDonor(key, AliasPass::secondary, donors)) {
        return {donationFrom(*donor, 2)};
    }
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        if (const auto donor = aliasDonor(*token, AliasPass::secondary, donors)) {
            return {donationFrom(*donor, 1)};
        }
    }
    // Last resort: against the families alone, "Backing Track" shares "backing" with Backing
    // Vocals and takes that donor at strength 0.
    if (const auto donor = bestDonor(target, donors)) {
        return {donationFrom(*donor, 0)};
    }
    return {};
}

std::vector<std::vector<InstrumentType>> distribute(const std::vector<std::string>& targets,
                                                    const std::vector<ImportCategoryDefault>& categories)
{
    const std::vector<Donor> allDonors = donors(categories);
    std::vector<std::vector<Donation>> offered;
    offered.reserve(targets.size());
    std::vector<std::size_t> served; // targets with an offer, narrowest first
    for (std::size_t i = 0; i < targets.size(); ++i) {
        offered.push_back(donations(targets[i], allDonors));
        if (!offered.back().empty()) {
            served.push_back(i);
        }
    }
    // Only the first offer decides a target's place, and `served` holds no target without one, so
    // front() is valid. For "Drums" and "Kick" with no categories, Kick offers 1 word against 14,
    // goes first and takes "kick", leaving Drums the other 13. Full ties keep target order.
    std::stable_sort(served.begin(), served.end(), [&](std::size_t a, std::size_t b) {
        const Donation& first = offered[a].front();
        const Donation& second = offered[b].front();
        if (first.words.size() != second.words.size()) {
            return first.words.size() < second.words.size();
        }
        return first.strength > second.strength;
    });

    std::set<std::string> claimed;
    std::vector<std::vector<InstrumentType>> lists(targets.size());
    // Points into `offered`, which must not change from here on.
    std::vector<const Donation*> used(targets.size(), nullptr);
    for (const std::size_t i : served) {
        for (const Donation& donation : offered[i]) {
            std::vector<InstrumentType> taken;
            std::set<std::string> takenKeys;
            for (const InstrumentType& word : donation.words) {
                std::string wordKey = normalizedVocabularyWord(word.id);
                // `claimed` blocks words held by other targets, `takenKeys` blocks repeats inside
                // this offer.
                if (claimed.contains(wordKey) || takenKeys.contains(wordKey)) {
                    continue;
                }
                takenKeys.insert(std::move(wordKey));
                taken.push_back(word);
            }
            // The first offer with a free word is used alone; later offers are not added to it. If
            // every offer is used up, the list stays empty, as for the second of two targets both
            // named "Vocals".
            if (!taken.empty()) {
                lists[i] = std::move(taken);
                used[i] = &donation;
                claimed.merge(takenKeys);
                break;
            }
        }
    }
    // Family names are added in a second pass, after all instrument words are settled, so an extra
    // name cannot take a word that another target gets as an instrument. Percussion gains "drums"
    // here only if no target holds it yet.
    for (const std::size_t i : served) {
        // A target that found no free word falls back to its best offer and may still receive that
        // donor's family names.
        const Donation& donation = used[i] ? *used[i] : offered[i].front();
        const std::string targetKey = normalizedVocabularyWord(targets[i]);
        for (const std::string& familyWord : donation.familyWords) {
            std::string wordKey = normalizedVocabularyWord(familyWord);
            if (wordKey == targetKey || claimed.contains(wordKey)) {
                continue;
            }
            claimed.insert(std::move(wordKey));
            lists[i].push_back({.id = familyWord, .name = familyWord, .isCustom = false});
        }
    }
    return lists;
}

std::vector<InstrumentType> distribute(std::string_view name, const std::vector<ImportCategoryDefault>& categories)
{
    const std::string key = normalizedVocabularyWord(name);
    std::vector<ImportCategoryDefault> others;
    std::copy_if(categories.begin(), categories.end(), std::back_inserter(others),
                 [&](const ImportCategoryDefault& category) { return normalizedVocabularyWord(category.name) != key; });
    // One target always gives one list, so front() exists even when that list is empty.
    return distribute(std::vector<std::string>{std::string(name)}, others).front();
}

} // namespace quenda::ImportVocabularyDistribution
