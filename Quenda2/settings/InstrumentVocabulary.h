#pragma once

// The instrument words the program knows without the user, and the one way every instrument,
// category and label word is compared.

#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/TextRules.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// `normalizedVocabularyWord` (TextRules.h) is the comparison key of every word below.

// The lower-cased text split at every character that is neither a letter nor a number, each
// piece normalised, keeping in order the pieces of at least `minimumLength` characters.
std::vector<std::string> normalizedWords(std::string_view text, std::size_t minimumLength);

// The normalised words of three or more characters: "Lead Vocals 2" → {lead, vocal}.
std::set<std::string> nameWordSet(std::string_view text);

// Runs of letters and numbers, split again where digits meet letters, each normalised, in
// order with duplicates: "Kick2In_01.wav" → kick, 2, in, 01, wav.
std::vector<std::string> fileNameTokens(std::string_view text);

namespace InstrumentVocabulary {

// One built-in family of words. `seedID` names the seed category whose words include these.
struct Family {
    std::string id;
    std::string name;
    std::string seedID;
    std::vector<std::string> canonicals; // sorted by character code

    bool operator==(const Family&) const = default;
};

// The built-in word lists, lower case, in their stored order.
const std::vector<std::string>& drumsWords();
const std::vector<std::string>& percussionWords();
const std::vector<std::string>& bassWords();
const std::vector<std::string>& guitarWords();
const std::vector<std::string>& keysWords();
const std::vector<std::string>& synthWords();
const std::vector<std::string>& vocalsWords();
const std::vector<std::string>& backingVocalsWords();
const std::vector<std::string>& stringsWords();
const std::vector<std::string>& brassWords();
const std::vector<std::string>& woodwindsWords();
const std::vector<std::string>& sfxWords();

// drums then percussion (49 words); vocals then backing vocals (5 words).
const std::vector<std::string>& drumsAndPercussionWords();
const std::vector<std::string>& allVocalWords();

// Built-in words as entries: `id` the word, display name in title case ("Drum Machine"), with
// "SFX" and "HiHat" spelled as musicians write them.
std::vector<InstrumentType> instrumentTypes(const std::vector<std::string>& words);

// The twelve families, drums first and sfx last.
const std::vector<Family>& families();

} // namespace InstrumentVocabulary

} // namespace quenda
