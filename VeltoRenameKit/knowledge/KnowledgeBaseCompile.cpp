// The compile of a knowledge base: its JSON decoded, its entries and their forms collected, the
// automaton built over the distinct forms, and all of it written as one image.

#include <VeltoRenameKit/cache/CompiledKB.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/knowledge/internal/KnowledgeBaseCoding.h>
#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <SystemKit/text/Text.h>

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vrk {

namespace {

// A form as the automaton knows it: the normalised bytes with the ASCII capitals lowered. The
// search runs over a lowered copy of each name and has no edge for a capital, so a form kept
// with its capitals ("Kick", "OH") would never match and would leave trie nodes that no edge
// reaches, which the image reader refuses.
std::string formText(std::string_view form)
{
    // Keeps and alternatives both pass through here, so equal results mean equal forms. Only A to
    // Z are lowered; other bytes stay as normalizeName left them.
    const NormalizedName name = normalizeName(form);
    std::string text(name.normalized.begin(), name.normalized.end());
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Gathers entries and numbers their distinct forms. A form's number is its position in patterns,
// owners and categories alike, so the three must grow together and never be reordered on their
// own.
class FormCollector {
public:
    explicit FormCollector(std::size_t entryCapacity) { entries.reserve(entryCapacity); }

    void addEntry(KnowledgeBase::Entry entry, const std::string& keep,
                  const std::optional<std::vector<std::string>>& alternatives)
    {
        // Taken before the entry is appended, so the id equals its position. Objects that compile
        // skips use up no id.
        entry.id = static_cast<int>(entries.size());
        const std::string normKeep = formText(keep);
        std::unordered_set<std::string> produced;
        auto addForm = [&](std::string_view form) {
            std::string norm = formText(form);
            // An entry owns a form once, however often it is spelled: keep "Kick" with
            // alternatives "kick" and "KICK" gives a single owner record.
            if (!produced.insert(norm).second) {
                return;
            }
            // The keep is added first, and an alternative that normalises to the same text is
            // dropped above, so the canonical mark comes from the keep itself.
            const bool isCanonical = norm == normKeep;
            // A form that normalises to nothing gets no pattern, but the entry is still kept and
            // keeps its id.
            if (norm.empty()) {
                return;
            }
            // For a form not seen before, the present size is the number it is about to get; for a
            // known one, the number it already has is returned and the three lists stay as they
            // are.
            auto [found, isNew] = patternIndex.try_emplace(norm, static_cast<int>(patterns.size()));
            if (isNew) {
                patterns.emplace_back(norm.begin(), norm.end());
                owners.emplace_back();
                categories.emplace_back();
            }
            const auto index = static_cast<std::size_t>(found->second);
            owners[index].push_back({entry.id, isCanonical});
            // A set, so two "DRUMS" entries sharing a form count as one category, while "DRUMS"
            // and "BASS" count as two. hitScore divides by this count.
            categories[index].insert(entry.category);
        };
        addForm(keep);
        if (alternatives) {
            for (const std::string& alternative : *alternatives) {
                addForm(alternative);
            }
        }
        entries.push_back(std::move(entry));
    }

    std::vector<int> formCategoryCount() const
    {
        std::vector<int> counts;
        counts.reserve(categories.size());
        for (const auto& set : categories) {
            counts.push_back(static_cast<int>(set.size()));
        }
        return counts;
    }

    std::vector<KnowledgeBase::Entry> entries;
    std::vector<std::u32string> patterns;
    std::vector<std::vector<KnowledgeBase::FormOwner>> owners;

private:
    std::unordered_map<std::string, int> patternIndex;
    std::vector<std::set<std::string>> categories;
};

} // namespace

std::vector<std::uint8_t> KnowledgeBase::compile(std::span<const std::uint8_t> json,
                                                 std::span<const std::uint8_t> digest)
{
    const RawKnowledgeBase raw = internal::decodeRawKnowledgeBase(json);
    // An upper bound, as objects without a keep add no entry.
    FormCollector collector(raw.instruments.size() + raw.generalInfo.size());

    for (const RawInstrument& object : raw.instruments) {
        // A text that makeOption does not know leaves the option empty instead of failing, and the
        // entry then counts as an instrument.
        const std::optional<Option> option = object.option ? kb::makeOption(*object.option) : std::nullopt;
        const EntryKind kind =
            option == Option::info || option == Option::weak ? EntryKind::categorizable : EntryKind::instrument;
        // Without a keep the whole object is dropped, its alternatives included.
        if (!object.keep || object.keep->empty()) {
            continue;
        }
        collector.addEntry({.kind = kind,
                            .category = sk::text::uppercased(object.category),
                            .instrument = object.instrument,
                            .keep = *object.keep,
                            .option = option,
                            .wholeWord = object.wholeWord.value_or(false)},
                           *object.keep, object.alternatives);
    }
    // Runs after the instruments, so these ids follow theirs. A form used in both lists shares one
    // pattern, with the instrument owners first.
    for (const RawGeneralInfo& object : raw.generalInfo) {
        if (!object.keep || object.keep->empty()) {
            continue;
        }
        collector.addEntry({.kind = EntryKind::generalInfo,
                            .category = sk::text::uppercased(object.category),
                            .instrument = std::nullopt,
                            .keep = *object.keep,
                            .option = std::nullopt,
                            .wholeWord = object.wholeWord.value_or(false)},
                           *object.keep, object.alternatives);
    }

    // The trie is built from the patterns in their collected order, since the owners and category
    // counts written below are looked up by the same pattern numbers.
    const Trie trie = buildTrie(collector.patterns);
    const AutomatonTables tables = compileAutomaton(trie.nodes, trie.patternLengths);
    return CompiledKB::write(raw.version, digest, collector.entries, collector.owners, collector.formCategoryCount(),
                             tables);
}

} // namespace vrk
