#pragma once

// The classifier's vocabulary: instrument and general-information entries, the owners of every
// distinct normalised form and the automaton over those forms. Made from the JSON
// "knowledge_base.json", always by way of a compiled image (fresh, or read from the cache), and
// never changed afterwards, so any number of threads may read it.

#include <VeltoRenameKit/automaton/PatternAutomaton.h>
#include <VeltoRenameKit/cache/KBCache.h>
#include <VeltoRenameKit/knowledge/Records.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vrk {

struct CompiledKB;

// The folders searched for the shipped "knowledge_base.json": the module's compiled-in resources.
std::vector<std::filesystem::path> defaultResourceFolders();

// Where the shipped JSON is looked for, and the cache root (the user's generic cache folder when
// none is given). Tests point both elsewhere.
struct KnowledgeBaseLocations {
    std::vector<std::filesystem::path> resourceFolders = defaultResourceFolders();
    std::optional<std::filesystem::path> cachesRoot;
};

class KnowledgeBase {
public:
    using Option = kb::Option;
    using EntryKind = kb::EntryKind;
    using Entry = kb::Entry;
    using FormOwner = kb::FormOwner;

    // The JSON as decoded: unknown keys ignored, null counts as absent, a wrong type fails.
    struct RawInstrument {
        std::string category;
        std::optional<std::string> instrument;
        std::optional<std::string> keep;
        std::optional<std::string> option;
        std::optional<std::vector<std::string>> alternatives;
        std::optional<bool> wholeWord;
    };
    struct RawGeneralInfo {
        std::string category;
        std::optional<std::string> type;
        std::optional<std::string> keep;
        std::optional<std::vector<std::string>> alternatives;
        std::optional<bool> wholeWord;
    };
    struct RawKnowledgeBase {
        std::int64_t version = 0;
        std::vector<RawInstrument> instruments;
        std::vector<RawGeneralInfo> generalInfo;
        std::optional<std::map<std::string, std::vector<std::string>>> adjectives;
    };

    using Locations = KnowledgeBaseLocations;

    std::vector<Entry> entries;                        // instrument objects first, then general information; ids from 0
    std::vector<std::vector<FormOwner>> patternOwners; // per pattern, in entry order
    std::vector<int> formCategoryCount;                // per pattern: distinct categories among its owners
    CompiledAutomaton automaton;
    std::int64_t version = 0;
    KBCache::Outcome cacheOutcome = KBCache::Outcome::disabled;

    // The shipped JSON with the cache. Throws VeltoRenameError resourceNotFound with
    // "knowledge_base.json" when no folder holds it, the file system's error when it cannot be
    // read, and sk::coding::DecodingError when it does not decode.
    static KnowledgeBase bundled(const Locations& locations = {});
    // A JSON file of the caller's, with the cache (`cachesRoot` as above).
    static KnowledgeBase contentsOf(const std::filesystem::path& file,
                                    const std::optional<std::filesystem::path>& cachesRoot = {});
    // JSON bytes, without the cache: the outcome is `disabled` and nothing is written.
    static KnowledgeBase fromData(std::span<const std::uint8_t> json);
    // The load itself: from the cache folder's image when it holds a sound one for these bytes
    // (`hit`), otherwise compiled and stored (`miss`); without a folder compiled only (`disabled`).
    static KnowledgeBase load(std::span<const std::uint8_t> json,
                              const std::optional<std::filesystem::path>& cacheFolder);

    // The image of the JSON; throws sk::coding::DecodingError, and then nothing is written. Forms
    // are kept lower-cased, as names are searched, so "Kick" and "kick" are one form.
    static std::vector<std::uint8_t> compile(std::span<const std::uint8_t> json, std::span<const std::uint8_t> digest);

    // The first folder holding "knowledge_base.json" (Qt resource paths such as
    // ":/VeltoRenameKit" included), as a path QFile reads; nothing when none does.
    static std::optional<std::filesystem::path>
    locateResource(const std::vector<std::filesystem::path>& folders = defaultResourceFolders());
    static std::vector<std::filesystem::path> defaultResourceFolders();

private:
    // Every knowledge base is made from a read image, fresh or cached.
    KnowledgeBase(CompiledKB&& parsed, KBCache::Outcome outcome);
};

// The whole file, through QFile (so resource paths read too). Throws std::filesystem::filesystem_error.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file);

} // namespace vrk
