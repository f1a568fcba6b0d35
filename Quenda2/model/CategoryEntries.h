#pragma once

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// The entries of a settings map keyed by category, each key as normalizedVocabularyWord gives it,
// keys taken in plain character order; entries whose keys become equal are not merged.
template <class Value>
std::vector<std::pair<std::string, Value>> normalizedCategoryEntries(const sk::text::CanonicalMap<Value>& entries)
{
    std::vector<const typename sk::text::CanonicalMap<Value>::value_type*> ordered;
    ordered.reserve(entries.size());
    for (const auto& entry : entries) {
        ordered.push_back(&entry);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<std::pair<std::string, Value>> normalized;
    normalized.reserve(ordered.size());
    for (const auto* entry : ordered) {
        normalized.emplace_back(normalizedVocabularyWord(entry->first), entry->second);
    }
    return normalized;
}

} // namespace quenda
