// Making a list's track names unique: words of the colliding files' names first, numbers last.

#include <Quenda2/recognition/TrackNamingService.h>

#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/model/internal/Scalars.h>
#include <Quenda2/platform/AudioLog.h>

#include <SystemKit/text/Text.h>

#include <QChar>

#include <algorithm>
#include <map>

namespace quenda {

using sk::log::pub;

namespace {

// A set drops repeats, so the sizes agree only when all labels differ. One empty label is allowed,
// two are not: "" and "IN" pass, "" and "" do not.
bool pairwiseDifferent(const std::vector<std::string>& labels)
{
    return std::set<std::string>(labels.begin(), labels.end()).size() == labels.size();
}

// One to three number characters: "01" and "007" count, "1176" does not and is treated as a word.
// The position is not checked here; distinguishingWords asks only about a file's first word.
bool isLeadingNumber(const std::string& word)
{
    const std::u32string characters = internal::scalars(word);
    if (characters.empty() || characters.size() > 3) {
        return false;
    }
    for (const char32_t c : characters) {
        if (!QChar::isNumber(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Adds telling words from the file names to names that occur more than once. New names are not
// compared with those outside their group, and groups without clear labels stay as they are;
// trackNames runs numberCollisions afterwards for what still clashes.
std::vector<std::string> TrackNamingService::resolveCollisions(const std::vector<std::string>& names,
                                                               const std::vector<std::string>& fileNames,
                                                               NamingStyle style,
                                                               const std::set<std::size_t>& categoryFallbacks)
{
    // Groups in the order of their first position, so the log reads in list order.
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> groupOfName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A name taken from the category stays out of the groups, neither changed here nor counted
        // as a clash with another name.
        if (categoryFallbacks.contains(i)) {
            continue;
        }
        // groups.size() is the index the new group gets from the emplace_back below, so the lookup
        // and the push must stay in this order.
        const auto [it, added] = groupOfName.try_emplace(names[i], groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[it->second].push_back(i);
    }

    std::vector<std::string> resolved = names;
    for (const std::vector<std::size_t>& group : groups) {
        if (group.size() < 2) {
            continue;
        }
        // Taken from names, not from resolved, so it keeps its value while the loop below rewrites
        // the entries.
        const std::string& shared = names[group.front()];
        std::vector<std::string> groupFiles;
        for (const std::size_t i : group) {
            // A position without a file name counts as an empty one, which yields an empty label.
            groupFiles.push_back(i < fileNames.size() ? fileNames[i] : std::string());
        }
        const std::vector<std::string> labels = distinguishingLabels(groupFiles, shared);
        // All or nothing: if any two labels agree, the whole group keeps its shared name rather
        // than having some of its files renamed.
        if (!pairwiseDifferent(labels)) {
            continue;
        }
        std::vector<std::string> groupNames;
        for (std::size_t k = 0; k < group.size(); ++k) {
            // At most one label of the group is empty, and that file keeps the shared name.
            // "Kick.wav" and "Kick In.wav", both named "Kick", get the labels "" and "IN", so only
            // the second is renamed.
            if (!labels[k].empty()) {
                resolved[group[k]] = quenda::apply(style, shared + " " + labels[k]);
            }
            groupNames.push_back(resolved[group[k]]);
        }
        audioLogger().debug("TrackNaming: ", pub(static_cast<long>(group.size())), " file(s) collided on '",
                            pub(shared), "' \u2192 ", pub(sk::text::joined(groupNames, " | ")), " [by filename words]");
    }
    return resolved;
}

// Returns one label per file, in order, and tries twice. "01 Kick.wav" and "02 Kick.wav" both give
// "" at first, as the leading numbers are left out, then "01" and "02". The second result may
// still hold equal labels, so the caller has to check it.
std::vector<std::string> TrackNamingService::distinguishingLabels(const std::vector<std::string>& fileNames,
                                                                  const std::string& sharedName)
{
    std::vector<std::vector<std::string>> wordLists;
    for (const std::string& fileName : fileNames) {
        std::vector<std::string> words;
        for (const std::string& token : fileNameTokens(fileName)) {
            for (std::string& word : splitWords(token)) {
                words.push_back(std::move(word));
            }
        }
        wordLists.push_back(std::move(words));
    }

    std::set<std::string> nameWords;
    // splitWords returns upper case and the words are compared exactly, so the shared name must be
    // in upper case as well.
    const std::string upperName = sk::text::uppercased(sharedName);
    for (const std::string_view word : sk::text::nonEmptyPieces(upperName, " ")) {
        nameWords.emplace(word);
    }

    std::set<std::string> commonWords;
    if (!wordLists.empty()) {
        // A word common to all files must be in the first list, so only that one needs walking.
        for (const std::string& word : wordLists.front()) {
            bool everywhere = true;
            for (const std::vector<std::string>& list : wordLists) {
                everywhere = everywhere && std::find(list.begin(), list.end(), word) != list.end();
            }
            if (everywhere) {
                commonWords.insert(word);
            }
        }
    }

    std::vector<std::string> labels = distinguishingWords(false, wordLists, commonWords, nameWords);
    if (pairwiseDifferent(labels)) {
        return labels;
    }
    return distinguishingWords(true, wordLists, commonWords, nameWords);
}

std::vector<std::string> TrackNamingService::distinguishingWords(bool leadingNumbersAllowed,
                                                                 const std::vector<std::vector<std::string>>& wordLists,
                                                                 const std::set<std::string>& commonWords,
                                                                 const std::set<std::string>& nameWords)
{
    std::vector<std::string> labels;
    for (const std::vector<std::string>& words : wordLists) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (commonWords.contains(word) || nameWords.contains(word)) {
                continue;
            }
            // "01 Kick" and "02 Kick": a track number says less than a word, so it waits for the
            // second attempt.
            if (!leadingNumbersAllowed && i == 0 && words.size() >= 2 && isLeadingNumber(word)) {
                // A file name that is only a number keeps it on the first attempt too, having no
                // other word to offer, and so does a number further back, as in "Kick 01".
                continue;
            }
            kept.push_back(word);
        }
        labels.push_back(sk::text::joined(kept, " "));
    }
    return labels;
}

// Cuts a token where the kind of letter changes: "DIGuitar2Amp" becomes "DI", "GUITAR2", "AMP".
// The last capital of a run belongs to the word after it, and a digit stays with the letters
// before it.
std::vector<std::string> TrackNamingService::splitWords(const std::string& token)
{
    const std::u32string characters = internal::scalars(token);
    std::vector<std::string> words;
    std::u32string current;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        // current is empty only at the first character, so characters[i - 1] is always in range
        // below.
        if (!current.empty()) {
            const char32_t p = characters[i - 1];
            const bool hasNext = i + 1 < characters.size();
            const bool startsWord =
                (QChar::isLower(p) && QChar::isUpper(c))
                || (QChar::isUpper(p) && QChar::isUpper(c) && hasNext && QChar::isLower(characters[i + 1]))
                || (QChar::isNumber(p) && QChar::isLetter(c));
            if (startsWord) {
                words.push_back(sk::text::uppercased(internal::utf8(current)));
                current.clear();
            }
        }
        current += c;
    }
    if (!current.empty()) {
        words.push_back(sk::text::uppercased(internal::utf8(current)));
    }
    return words;
}

// The last step for a list, giving numbers to names that words could not separate. The loop
// changes nothing; it only logs the names that came back different.
std::vector<std::string> TrackNamingService::numberCollisions(const std::vector<std::string>& names)
{
    const std::vector<std::string> numbered = TrackNaming::proposedTrackNames(names, {});
    for (std::size_t i = 0; i < names.size() && i < numbered.size(); ++i) {
        if (numbered[i] != names[i]) {
            audioLogger().debug("TrackNaming: '", pub(names[i]), "' still collided \u2192 '", pub(numbered[i]),
                                "' [by number]");
        }
    }
    return numbered;
}

} // namespace quenda
