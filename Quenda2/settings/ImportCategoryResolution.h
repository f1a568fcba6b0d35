#pragma once

// Which import category a file or track belongs to, by plain word matching over the user's
// ordered category list: within each rule the list is walked from the top and the first hit wins.

#include <Quenda2/model/AudioClassification.h>
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <vEditorEngine/document/Track.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quenda {

// One file of an arrangement screen, put in category order by its category's name (read as a
// recognition label). Editor tracks are ordered by the same name through the template form.
struct ImportCategoryDefault::FileRow {
    std::filesystem::path fileURL{};
    std::string name{};
    ve::TrackCategory category{};

    bool operator==(const FileRow&) const = default;
};

class ImportCategoryResolution {
public:
    enum class Kind {
        configured,   // the file belongs to `category()`
        unconfigured, // the recogniser is sure of an instrument kind that no category covers
        unclassified, // no classification, or an unsure one that matched nothing
    };

    static ImportCategoryResolution configured(ImportCategoryDefault category);
    static ImportCategoryResolution unconfigured(std::string label, std::string displayName);
    static ImportCategoryResolution unclassified();

    static ImportCategoryResolution resolve(const std::optional<AudioClassification>& classification,
                                            const std::vector<ImportCategoryDefault>& categories);

    Kind kind() const { return kind_; }
    const ImportCategoryDefault& category() const;                  // configured only
    const std::string& label() const { return label_; }             // unconfigured only, else empty
    const std::string& displayName() const { return displayName_; } // unconfigured only, else empty

    bool operator==(const ImportCategoryResolution& other) const; // same case, equal payloads

private:
    ImportCategoryResolution() = default;

    Kind kind_ = Kind::unclassified;
    std::optional<ImportCategoryDefault> category_{};
    std::string label_{};
    std::string displayName_{};
};

namespace ImportCategoryResolver {

// First category with a user-added word whose file-name tokens appear as a consecutive run of
// the file name's tokens ("snare top" in "Snare Top 02.wav"). Built-in words take no part.
std::optional<ImportCategoryDefault> customWordMatch(const std::optional<std::string>& fileName,
                                                     const std::vector<ImportCategoryDefault>& categories);

// Words in the outer loop, so an earlier word beats an earlier category.
std::optional<ImportCategoryDefault> vocabularyMatch(const std::vector<std::string>& words,
                                                     const std::vector<ImportCategoryDefault>& categories);

// The category whose name shares the most words (three characters or more) with one of the
// words; the earliest wins ties, none when nothing is shared.
std::optional<ImportCategoryDefault> bestNameOverlap(const std::vector<std::string>& words,
                                                     const std::vector<ImportCategoryDefault>& categories);

// Custom words in the file name, the instrument words' vocabulary, the labels' vocabulary, the
// labels as category names, then name overlap of words and labels.
std::optional<ImportCategoryDefault> lookup(const std::vector<std::string>& instrumentWords,
                                            const std::vector<std::string>& labels,
                                            const std::optional<std::string>& fileName,
                                            const std::vector<ImportCategoryDefault>& categories);

// Where an item with this label and these instrument words goes in category order: the list
// position of its category and the position of the first of that category's instruments among
// the words; `unranked` where there is none.
inline constexpr std::size_t unranked = static_cast<std::size_t>(-1);
std::pair<std::size_t, std::size_t> categoryRank(std::string_view label, const std::vector<std::string>& words,
                                                 const std::vector<ImportCategoryDefault>& categories);

} // namespace ImportCategoryResolver

template <class Item, class LabelOf, class WordsOf>
std::vector<Item> ImportCategoryDefault::matches(std::vector<Item> items, LabelOf labelOf, WordsOf wordsOf,
                                                 const std::vector<ImportCategoryDefault>& categories)
{
    struct Keyed {
        std::size_t category;
        std::size_t instrument;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const auto [category, instrument] =
            ImportCategoryResolver::categoryRank(labelOf(item), wordsOf(item), categories);
        keys.push_back({category, instrument, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.category, a.instrument, a.index) < std::tie(b.category, b.instrument, b.index);
    });
    std::vector<Item> ordered;
    ordered.reserve(items.size());
    for (const Keyed& key : keys) {
        ordered.push_back(std::move(items[key.index]));
    }
    return ordered;
}

} // namespace quenda
