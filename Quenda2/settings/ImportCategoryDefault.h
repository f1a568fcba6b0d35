#pragma once

#include <Quenda2/model/Instrument.h>
#include <Quenda2/model/StripSilenceParams.h>

#include <SystemKit/coding/Codec.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// One import category: where the files or tracks of one kind of instrument go and how they look.
// The import defaults keep an ordered list of them; every lookup walks it from the top and the
// first hit wins, so list order is the tie-break.
struct ImportCategoryDefault {
    static constexpr std::uint32_t defaultColorArgb = 0xFF000000; // opaque black

    std::string id = newID();
    std::string name{};
    std::uint32_t colorArgb = defaultColorArgb; // 0xAARRGGBB
    std::vector<InstrumentType> instruments{};  // their order orders the tracks within the category
    std::string templateTrack{};                // empty: none chosen
    std::string trackPreset{};                  // empty: none chosen
    bool stripSilence = false;
    std::string route{}; // empty: none chosen
    StripSilenceParams stripParams{};

    // A fresh upper-case UUID text, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    static std::string newID();

    // The ten categories that stand in when none are stored, Drums first and SFX last.
    static const std::vector<ImportCategoryDefault>& seedCategories();

    // True when one of the instruments has the word's key as the key of its id or name.
    bool vocabularyKey(std::string_view word) const;

    // --- Lookups over an ordered list (ImportCategoryResolution.h / .cpp) ------------------

    // A row of files put in category order; declared with the resolution.
    struct FileRow;

    // The first category named like the label, else the label's vocabulary, then name overlap.
    static std::optional<ImportCategoryDefault> category(std::string_view label,
                                                         const std::vector<ImportCategoryDefault>& categories);

    // The items in category order: by the list position of the category of their label, then
    // by the position of the first of its instruments among their words, then input order;
    // items without a category last. `labelOf(item)` gives a text, `wordsOf(item)` a list of
    // instrument words.
    template <class Item, class LabelOf, class WordsOf>
    static std::vector<Item> matches(std::vector<Item> items, LabelOf labelOf, WordsOf wordsOf,
                                     const std::vector<ImportCategoryDefault>& categories);

    static std::vector<FileRow> matches(std::vector<FileRow> rows,
                                        const std::function<std::vector<std::string>(const FileRow&)>& wordsOf,
                                        const std::vector<ImportCategoryDefault>& categories);

    // --- Lane order ---------------------------------------------------------------------------

    // Where an item goes in category order: the list position of its category, the position of
    // the first of that category's instruments among its words, its input position; a position
    // not found is `notFound`, after every real one.
    struct OrderKey {
        std::int64_t category;
        std::int64_t instrument;
        std::int64_t position;
        auto operator<=>(const OrderKey&) const = default;
    };
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

    static OrderKey categoryOrderKey(std::string_view categoryName, const std::vector<std::string>& instrumentWords,
                                     std::int64_t position, const std::vector<ImportCategoryDefault>& categories);
    template <class Item, class CategoryOf, class WordsOf>
    static OrderKey categoryOrderKey(const Item& item, std::int64_t position, CategoryOf categoryOf, WordsOf wordsOf,
                                     const std::vector<ImportCategoryDefault>& categories)
    {
        return categoryOrderKey(categoryOf(item), wordsOf(item), position, categories);
    }

    // The items of the first configured category first, then of the second and so on, items of
    // no configured category last; within a category by their instrument words, else input order.
    // `categoryOf(item)` gives a category name, `wordsOf(item)` its instrument words.
    template <class Item, class CategoryOf, class WordsOf>
    static std::vector<Item> orderedByCategory(std::vector<Item> items, CategoryOf categoryOf, WordsOf wordsOf,
                                               const std::vector<ImportCategoryDefault>& categories)
    {
        std::vector<std::pair<OrderKey, std::size_t>> keys;
        keys.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto position = static_cast<std::int64_t>(i);
            keys.emplace_back(categoryOrderKey(items[i], position, categoryOf, wordsOf, categories), i);
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Item> ordered;
        ordered.reserve(items.size());
        for (const auto& key : keys) {
            ordered.push_back(std::move(items[key.second]));
        }
        return ordered;
    }

    // All nine fields; texts by canonical equivalence, the strip parameters numerically.
    bool operator==(const ImportCategoryDefault& other) const;
};

} // namespace quenda

// Every key optional: a missing "id" gets a fresh UUID, a missing "trackPreset" takes the
// "templateTrack" read; a present key of the wrong type fails the whole category. All nine keys
// are written, empty texts and lists included.
template <> struct sk::coding::Codec<quenda::ImportCategoryDefault> {
    static constexpr std::string_view typeName = "ImportCategoryDefault";
    static Value encode(const quenda::ImportCategoryDefault& category);
    static quenda::ImportCategoryDefault decode(const Decoder& d);
};
