// Which track Pro Tools created for which instrument, which template track or preset an
// instrument takes, and which session tracks a list of remembered names denotes.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

namespace {

// Names that differ in letter case, stray blanks at the ends or a channel-format suffix denote
// the same track.
std::string nameKey(std::string_view name)
{
    // The key serves comparison only: the lookups below hand back the session's own spelling,
    // never this lowercased form.
    return sk::text::lowercased(ProToolsNameMatching::canonicalName(name));
}

sk::text::CanonicalSet keysOf(const std::vector<std::string>& candidates)
{
    sk::text::CanonicalSet keys;
    for (const std::string& candidate : candidates) {
        keys.insert(nameKey(candidate));
    }
    return keys;
}

// Pro Tools numbers a second track of one name "Kick.1": the copy number does not stop a match.
bool passesNameTest(std::string_view createdName, const sk::text::CanonicalSet& keys)
{
    return keys.contains(nameKey(createdName))
           || keys.contains(nameKey(ProToolsAutomation::strippingCopyNumbers(createdName)));
}

ProToolsAutomation::NameLookup categoryLookup(const MultiTrackImportData& data, ImportMode mode)
{
    // With another import mode the lookup finds nothing for any instrument, so a caller can ask
    // both the template and the preset lookup without checking the mode first.
    if (data.importMode != mode) {
        return [](const Instrument&) { return std::optional<std::string>{}; };
    }
    sk::text::CanonicalMap<std::string> byCategory;
    for (auto& [category, name] : ProToolsAutomation::normalizedCategoryEntries(data.templateTrackByCategory)) {
        // Where two entries carry an equal category, the first one stays.
        byCategory.try_emplace(std::move(category), std::move(name));
    }
    // The closure owns the map, so the lookup stays usable after the import data is gone.
    return [byCategory = std::move(byCategory)](const Instrument& instrument) -> std::optional<std::string> {
        // The instrument's own choice wins, and an empty one means none, whatever its category says.
        if (instrument.templateTrack) {
            return instrument.templateTrack->empty() ? std::nullopt : instrument.templateTrack;
        }
        const auto entry = byCategory.find(normalizedVocabularyWord(instrument.type));
        if (entry == byCategory.end() || entry->second.empty()) {
            return std::nullopt;
        }
        return entry->second;
    };
}

} // namespace

// Cuts trailing ".number" parts one at a time: "Kick.1.2" becomes "Kick.1", then "Kick". "Gtr.L"
// stays whole because "L" is no number.
std::string ProToolsAutomation::strippingCopyNumbers(std::string_view name)
{
    std::vector<std::string> characters = graphemeClusters(name);
    for (;;) {
        const auto dot = std::find(characters.rbegin(), characters.rend(), ".");
        if (dot == characters.rend()) {
            break;
        }
        // Turns the reverse position into a forward index: in "Kick.1" the dot is 5 steps from the
        // reverse end, so its index is 4.
        const auto dotIndex = static_cast<std::size_t>(std::distance(dot, characters.rend())) - 1;
        // A leading dot would leave an empty name and a trailing one has no number behind it, so
        // ".1" and "Kick." stay as they are.
        if (dotIndex == 0 || dotIndex + 1 == characters.size()) {
            break;
        }
        std::string after;
        for (std::size_t i = dotIndex + 1; i < characters.size(); ++i) {
            after += characters[i];
        }
        if (!isAllNumeric(after)) {
            break;
        }
        characters.resize(dotIndex);
    }
    std::string stripped;
    for (const std::string& character : characters) {
        stripped += character;
    }
    return stripped;
}

// The result runs parallel to the candidates and holds indices into the created names, empty where
// nothing was found. Names are tried first, positions only for what is left over. A created track
// is given to one instrument at most: two instruments named "Kick" with "Kick" and "Kick.1"
// created get 0 and 1.
std::vector<std::optional<std::size_t>>
ProToolsAutomation::matchCreatedTracks(const std::vector<std::vector<std::string>>& candidates,
                                       const std::vector<std::string>& created)
{
    std::vector<std::optional<std::size_t>> result(candidates.size());
    std::deque<std::size_t> remaining;
    for (std::size_t index = 0; index < created.size(); ++index) {
        remaining.push_back(index);
    }
    std::vector<std::size_t> unmatched;
    for (std::size_t instrument = 0; instrument < candidates.size(); ++instrument) {
        const sk::text::CanonicalSet keys = keysOf(candidates[instrument]);
        const auto match = std::find_if(remaining.begin(), remaining.end(),
                                        [&](std::size_t index) { return passesNameTest(created[index], keys); });
        if (match == remaining.end()) {
            unmatched.push_back(instrument);
            continue;
        }
        // The index is copied out before the erase, which invalidates the iterator.
        result[instrument] = *match;
        remaining.erase(match);
    }
    // Position is evidence only when it leaves no choice: as many tracks left as instruments.
    if (!unmatched.empty() && unmatched.size() == remaining.size()) {
        // Both lists are still in ascending order, so they pair up in sequence: instruments 0 and
        // 2 with tracks 1 and 3 left give 0 to 1 and 2 to 3.
        for (std::size_t j = 0; j < unmatched.size(); ++j) {
            result[unmatched[j]] = remaining[j];
        }
    }
    return result;
}

// The name test alone, without the fallback by position and without marking a track as taken.
bool ProToolsAutomation::createdTrackMatches(std::string_view createdName, const std::vector<std::string>& candidates)
{
    return passesNameTest(createdName, keysOf(candidates));
}

std::map<std::string, std::string>
ProToolsAutomation::sessionNamesByRequest(const std::vector<std::string>& requested,
                                          const std::vector<std::string>& sessionNames)
{
    sk::text::CanonicalMap<std::string> sessionByKey;
    for (const std::string& sessionName : sessionNames) {
        // Of several session tracks with one key, the first in the list answers.
        sessionByKey.try_emplace(nameKey(sessionName), sessionName);
    }
    std::map<std::string, std::string> byRequest;
    for (const std::string& name : requested) {
        // A request without a session track is left out of the map. Nothing is used up here, so
        // "Vox" and "vox" may both lead to the same track.
        if (const auto entry = sessionByKey.find(nameKey(name)); entry != sessionByKey.end()) {
            byRequest.insert_or_assign(name, entry->second);
        }
    }
    return byRequest;
}

ProToolsAutomation::NameLookup ProToolsAutomation::templateTrackLookup(const MultiTrackImportData& data)
{
    return categoryLookup(data, ImportMode::matchTemplate);
}

ProToolsAutomation::NameLookup ProToolsAutomation::trackPresetLookup(const MultiTrackImportData& data)
{
    // Presets come from the same fields as template tracks; the import mode alone decides which of
    // the two the names stand for.
    return categoryLookup(data, ImportMode::trackPreset);
}

std::vector<std::string> ProToolsAutomation::lowercasedNames(const std::set<std::string>& names)
{
    std::vector<std::string> lowered;
    lowered.reserve(names.size());
    for (const std::string& name : names) {
        // Only the case changes: blanks and suffixes stay, so these are not name keys. Names
        // differing only in case yield duplicates.
        lowered.push_back(sk::text::lowercased(name));
    }
    return lowered;
}

// Pairs each wanted name with a session entry and uses that entry up, so a name wanted twice is
// found twice only if the session holds two entries of its key. The result keeps the length and
// order of the wanted names, which resolveTracksToDelete relies on.
std::vector<std::optional<std::string>>
ProToolsAutomation::matchSessionNames(const std::vector<std::string>& wanted,
                                      const std::vector<std::string>& sessionNames)
{
    sk::text::CanonicalMap<std::deque<std::string>> byKey;
    for (const std::string& sessionName : sessionNames) {
        // Entries of one key queue up in session order, which decides who is taken when no
        // spelling is exact.
        byKey[nameKey(sessionName)].push_back(sessionName);
    }
    std::vector<std::optional<std::string>> paired;
    paired.reserve(wanted.size());
    for (const std::string& name : wanted) {
        const auto group = byKey.find(nameKey(name));
        if (group == byKey.end()) {
            paired.emplace_back();
            continue;
        }
        // Greedy in the wanted order: without an exact spelling the first remaining entry is taken,
        // even when a later wanted name is spelled exactly like it.
        std::deque<std::string>& entries = group->second;
        auto chosen = std::find_if(entries.begin(), entries.end(),
                                   [&](const std::string& entry) { return sk::text::equalCanonical(entry, name); });
        if (chosen == entries.end()) {
            chosen = entries.begin();
        }
        paired.emplace_back(std::move(*chosen));
        entries.erase(chosen);
        if (entries.empty()) {
            // An emptied group has to go: the next name with this key would otherwise take the
            // first entry of an empty queue.
            byKey.erase(group);
        }
    }
    return paired;
}

ProToolsAutomation::TracksToDelete
ProToolsAutomation::resolveTracksToDelete(const std::vector<std::string>& namesToDelete,
                                          const std::vector<ptk::Track>& sessionTracks)
{
    sk::text::CanonicalSet audioNames;
    for (const ptk::Track& track : sessionTracks) {
        if (track.type == ptk::TrackType::audio) {
            audioNames.insert(track.name);
        }
    }
    // Pairing comes before the audio filter: a name that denotes an aux or a folder is not found,
    // even when an audio track of the same key exists.
    const std::vector<std::optional<std::string>> paired = matchSessionNames(namesToDelete, ptk::names(sessionTracks));
    TracksToDelete resolved;
    for (std::size_t i = 0; i < namesToDelete.size(); ++i) {
        if (paired[i] && audioNames.contains(*paired[i])) {
            // The session's spelling is returned, so a request for "vox" yields "Vox", while a
            // name not found keeps the spelling it was requested with.
            resolved.names.push_back(*paired[i]);
        } else {
            resolved.notFound.push_back(namesToDelete[i] + " (not found)");
        }
    }
    return resolved;
}

} // namespace quenda
