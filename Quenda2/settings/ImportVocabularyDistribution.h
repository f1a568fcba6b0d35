#pragma once

// Proposes instrument words for new category names (a category the user names, or the routing
// folders of a template): existing categories and the built-in families donate the words their
// names, aliases or words match, and no word goes to two names of one distribution. Nothing is
// changed; the caller stores what it keeps.

#include <Quenda2/model/Instrument.h>
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda::ImportVocabularyDistribution {

// A category (configured, or standing for a built-in family) that can give its words away,
// with the names it adds as words of their own.
struct Donor {
    ImportCategoryDefault category;
    std::vector<std::string> familyWords;

    bool operator==(const Donor&) const = default;
};

// What one donor offers one target; `strength` 6 (whole name) down to 0 (name overlap).
struct Donation {
    std::vector<InstrumentType> words;
    std::vector<std::string> familyWords;
    int strength = 0;

    bool operator==(const Donation&) const = default;
};

// Shorthands for a category or family, by its display name. Secondary ones are tried only when
// nothing else matched ("lead" could be many things, but is most often a voice).
struct Alias {
    std::string names;
    bool primary = true;
};
enum class AliasPass { primary, secondary };

// Keyed by normalised word.
const std::map<std::string, Alias>& aliases();

// One word list per target, in target order. Narrow matches are served first, so a single drum
// word goes to its own target before a whole family goes to another.
std::vector<std::vector<InstrumentType>> distribute(const std::vector<std::string>& targets,
                                                    const std::vector<ImportCategoryDefault>& categories);
// The words for one name; a category of that same name never donates to it.
std::vector<InstrumentType> distribute(std::string_view name, const std::vector<ImportCategoryDefault>& categories);

// The categories that claim words, in list order, then the twelve families.
std::vector<Donor> donors(const std::vector<ImportCategoryDefault>& categories);

// Every donation for the target, best first; the weak fallbacks only when nothing else matched.
std::vector<Donation> donations(std::string_view target, const std::vector<Donor>& donors);

std::optional<Donor> aliasDonor(std::string_view word, AliasPass pass, const std::vector<Donor>& donors);

// Normalised words of two or more characters, in order.
std::vector<std::string> wordTokens(std::string_view text);

// The canonicals of the first family with a word whose key is `word`, keeping those that contain
// it as a whole word ("horn" → french horn, horn); nothing when no family has the word.
std::optional<std::vector<std::string>> familyPhrases(std::string_view word);

bool phraseContainsWord(std::string_view phrase, std::string_view word);

// The donor whose name shares the most words with the text; the earliest wins ties.
std::optional<Donor> bestDonor(std::string_view text, const std::vector<Donor>& donors);

} // namespace quenda::ImportVocabularyDistribution
