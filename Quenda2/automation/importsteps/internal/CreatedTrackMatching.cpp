// Which track Pro Tools created for which instrument, and which template track or preset an
// instrument takes.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/tracks/TrackNaming.h>
#include <Quenda2/model/CategoryEntries.h>
#include <Quenda2/model/TextRules.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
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

// Candidates are reduced to name keys, so names that share a key collapse into one entry.
sk::text::CanonicalSet keysOf(const std::vector<std::string>& candidates)
{
    sk::text::CanonicalSet keys;
    for (const std::string& candidate : candidates) {
        keys.insert(TrackNaming::nameKey(candidate));
    }
    return keys;
}

// Pro Tools numbers a second track of one name "Kick.1": the copy number does not stop a match.
bool passesNameTest(std::string_view createdName, const sk::text::CanonicalSet& keys)
{
    // The name is tried whole first, so a created "Kick.1" can match a candidate of that very
    // name, and then without copy numbers, so it can also match "Kick". Candidates are not
    // stripped themselves.
    return keys.contains(TrackNaming::nameKey(createdName))
           || keys.contains(TrackNaming::nameKey(ImportSteps::strippingCopyNumbers(createdName)));
}

// Builds the function that names an instrument's template track or preset. The returned closure
// owns its map, so it stays usable after data is gone.
ImportSteps::NameLookup categoryLookup(const MultiTrackImportData& data, ImportMode mode)
{
    // For a job in another mode the lookup answers none for whichever instrument it is given, so
    // callers can use it without testing the mode first.
    if (data.importMode != mode) {
        return [](const Instrument&) { return std::optional<std::string>{}; };
    }
    sk::text::CanonicalMap<std::string> byCategory;
    for (auto& [category, name] : normalizedCategoryEntries(data.templateTrackByCategory)) {
        // When two categories normalise alike, try_emplace keeps the first entry and ignores the
        // later one.
        byCategory.try_emplace(std::move(category), std::move(name));
    }
    return [byCategory = std::move(byCategory)](const Instrument& instrument) -> std::optional<std::string> {
        // The instrument's own choice wins, and an empty one means none, whatever its category says.
        if (instrument.templateTrack) {
            return instrument.templateTrack->empty() ? std::nullopt : instrument.templateTrack;
        }
        // A category that is absent and one that is mapped to an empty name both count as no
        // choice.
        const auto entry = byCategory.find(normalizedVocabularyWord(instrument.type));
        if (entry == byCategory.end() || entry->second.empty()) {
            return std::nullopt;
        }
        return entry->second;
    };
}

} // namespace

// Removes trailing numeric suffixes one at a time: "Kick.1.2" becomes "Kick.1" and then "Kick",
// while "Kick.a" stays whole. Working on grapheme clusters means that a cut never splits a visible
// character.
std::string ImportSteps::strippingCopyNumbers(std::string_view name)
{
    std::vector<std::string> characters = graphemeClusters(name);
    for (;;) {
        const auto dot = std::find(characters.rbegin(), characters.rend(), ".");
        if (dot == characters.rend()) {
            break;
        }
        // Converts the reverse iterator to a forward index. In "Kick.1" the dot is five steps from
        // the reverse end, so its index is 4.
        const auto dotIndex = static_cast<std::size_t>(std::distance(dot, characters.rend())) - 1;
        // A leading dot would leave an empty name and a trailing one has no number after it, so
        // ".5" and "Kick." are kept as they are.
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
        // Cuts the dot and its number together, then the loop looks for the next dot to the left.
        characters.resize(dotIndex);
    }
    std::string stripped;
    for (const std::string& character : characters) {
        stripped += character;
    }
    return stripped;
}

// The result has one slot per instrument, holding an index into created or nothing. Matching is
// greedy in instrument order and uses each created track at most once: two instruments named
// "Kick" with "Kick" and "Kick.1" created get 0 and 1.
std::vector<std::optional<std::size_t>>
ImportSteps::matchCreatedTracks(const std::vector<std::vector<std::string>>& candidates,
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
        // The index is read before the erase, which invalidates the iterator.
        result[instrument] = *match;
        remaining.erase(match);
    }
    // Position is evidence only when it leaves no choice: as many tracks left as instruments.
    if (!unmatched.empty() && unmatched.size() == remaining.size()) {
        // Both lists are still in their original order, so they pair off one to one. For
        // instruments A, B, C and created A, X, Y, B takes 1 and C takes 2; with Y absent, B and C
        // would both stay unmatched.
        for (std::size_t j = 0; j < unmatched.size(); ++j) {
            result[unmatched[j]] = remaining[j];
        }
    }
    return result;
}

bool ImportSteps::createdTrackMatches(std::string_view createdName, const std::vector<std::string>& candidates)
{
    return passesNameTest(createdName, keysOf(candidates));
}

// Compares names without folder or extension, first as they are and then without a trailing
// number. "Kick_01.wav" therefore matches an imported "Kick.wav", but "Kick_a.wav" does not.
bool ImportSteps::isImportedFile(std::string_view sourceName, const std::filesystem::path& file)
{
    const std::string source = std::filesystem::path(std::string(sourceName)).stem().string();
    const std::string imported = file.stem().string();
    if (sk::text::equalCanonical(source, imported)) {
        return true;
    }
    // Pro Tools numbers a copy whose name the session's audio folder holds already.
    const std::size_t underscore = source.rfind('_');
    // Nothing after the underscore has to be rejected here, because all_of is true for an empty
    // range and "Kick_" would otherwise pass as numbered.
    if (underscore == std::string::npos || underscore + 1 == source.size()) {
        return false;
    }
    const std::string number = source.substr(underscore + 1);
    const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && sk::text::equalCanonical(source.substr(0, underscore), imported);
}

// Keeps matches made by name and puts those made by position to the test of the clips. byName and
// files are read at the same indexes as matches, so they must be at least as long.
std::vector<std::optional<std::size_t>>
ImportSteps::confirmedByClips(const std::vector<std::optional<std::size_t>>& matches, const std::vector<bool>& byName,
                              const std::vector<std::string>& created, const std::vector<std::filesystem::path>& files,
                              const TrackSources& sources)
{
    // Tracks matched by name are reserved before any position is tested, so a guess cannot take
    // one, whatever the instrument order.
    std::vector<bool> taken(created.size(), false);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (matches[i] && byName[i]) {
            taken[*matches[i]] = true;
        }
    }
    // A track that the report does not list counts as playing nothing and so confirms nothing.
    const auto plays = [&](std::size_t track, const std::filesystem::path& file) {
        const auto listed = sources.find(created[track]);
        if (listed == sources.end()) {
            return false;
        }
        return std::any_of(listed->second.begin(), listed->second.end(),
                           [&file](const std::string& source) { return isImportedFile(source, file); });
    };
    std::vector<std::optional<std::size_t>> confirmed = matches;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (!matches[i] || byName[i]) {
            continue;
        }
        // The guess is dropped first, so an instrument whose file is found on no free track ends
        // up unmatched.
        confirmed[i].reset();
        // The guessed track is tried first and the others follow in creation order: a guess of 1
        // among three tracks gives 1, 0, 2.
        std::vector<std::size_t> order{*matches[i]};
        for (std::size_t track = 0; track < created.size(); ++track) {
            if (track != *matches[i]) {
                order.push_back(track);
            }
        }
        for (const std::size_t track : order) {
            if (!taken[track] && plays(track, files[i])) {
                confirmed[i] = track;
                // Marking the track at once keeps a later instrument from claiming it, even if
                // that was its own guess.
                taken[track] = true;
                break;
            }
        }
    }
    return confirmed;
}

// Gives an empty optional when the export fails, which callers can tell apart from a report that
// lists no tracks.
QCoro::Task<std::optional<ImportSteps::TrackSources>> ImportSteps::readTrackSources()
{
    std::string report;
    try {
        auto exporting = ptsl_.exportSessionInfoAsText();
        report = co_await std::move(exporting);
    } catch (...) {
        automationLogger().error("importAudio: session report unreadable — no clip confirms a track: ",
                                 sk::log::pub(sk::describe(std::current_exception())));
        co_return std::nullopt;
    }
    // Only the files' names matter here, not where they are on disk.
    const auto anywhere = [](const std::string&) { return true; };
    TrackSources sources;
    for (const ptk::SessionTrackImport& track : ptk::ProToolsSessionInfoParser::parse(report, {}, anywhere)) {
        // The entry is made even for a track without clips, and tracks that share a name pool
        // their files under it.
        std::vector<std::string>& files = sources[track.name];
        for (const ptk::SessionClipImport& clip : track.clips) {
            // The extension stays on here; isImportedFile takes it off when it compares.
            files.push_back(clip.fileURL.path().filename().string());
        }
    }
    co_return sources;
}

// This lookup and trackPresetLookup read the same fields of the job and differ in the mode they
// answer for, so for one job at most one of them gives names.
ImportSteps::NameLookup ImportSteps::templateTrackLookup(const MultiTrackImportData& data)
{
    return categoryLookup(data, ImportMode::matchTemplate);
}

ImportSteps::NameLookup ImportSteps::trackPresetLookup(const MultiTrackImportData& data)
{
    return categoryLookup(data, ImportMode::trackPreset);
}

} // namespace quenda
