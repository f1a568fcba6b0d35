/*
 * Builds, compares and stores single import categories, and turns an item's place in the category
 * list into a sortable key. The seed list draws its instruments from InstrumentVocabulary, and the
 * codec fills gaps from defaults on reading. The ordering at the end leaves the matching to
 * ImportCategoryResolver and only translates its unsigned ranks into the signed key that
 * orderedByCategory sorts by.
 */
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <Quenda2/settings/ImportCategoryResolution.h>
#include <Quenda2/settings/InstrumentVocabulary.h>

#include <SystemKit/text/Text.h>

#include <QUuid>

namespace quenda {

std::string ImportCategoryDefault::newID()
{
    return *sk::coding::encode(QUuid::createUuid()).as<std::string>();
}

const std::vector<ImportCategoryDefault>& ImportCategoryDefault::seedCategories()
{
    // Built on the first call and kept for the life of the program, so references and pointers
    // into the list stay valid.
    static const std::vector<ImportCategoryDefault> seeds = [] {
        const auto seed = [](std::string id, std::string name, std::uint32_t colorArgb,
                             const std::vector<std::string>& words) {
            ImportCategoryDefault category;
            category.id = std::move(id);
            category.name = std::move(name);
            category.colorArgb = colorArgb;
            category.instruments = InstrumentVocabulary::instrumentTypes(words);
            return category;
        };
        namespace words = InstrumentVocabulary;
        // The ids are fixed words, not UUIDs, because the retired word lists in ImportDefaults
        // find their seed by exactly these texts. Changing one here alone would make that search
        // come back null and leave the stored category without its new words.
        return std::vector<ImportCategoryDefault>{
            seed("drums", "Drums", 0xFFFF9500, words::drumsAndPercussionWords()),
            seed("bass", "Bass", 0xFFAF52DE, words::bassWords()),
            seed("guitar", "Guitar", 0xFF28CD41, words::guitarWords()),
            seed("keys", "Keys", 0xFF007AFF, words::keysWords()),
            seed("synth", "Synth", 0xFF30B0C7, words::synthWords()),
            seed("vocals", "Vocals", 0xFFFF3B30, words::allVocalWords()),
            seed("strings", "Strings", 0xFFFF2D55, words::stringsWords()),
            seed("brass", "Brass", 0xFFFFCC00, words::brassWords()),
            seed("woodwinds", "Woodwinds", 0xFFA2845E, words::woodwindsWords()),
            seed("sfx", "SFX", 0xFF8E8E93, words::sfxWords()),
        };
    }();
    return seeds;
}

// The word and both instrument texts go through the same normalisation, so the caller can pass raw
// text. A category without instruments claims nothing.
bool ImportCategoryDefault::vocabularyKey(std::string_view word) const
{
    const std::string key = normalizedVocabularyWord(word);
    for (const InstrumentType& instrument : instruments) {
        if (key == normalizedVocabularyWord(instrument.id) || key == normalizedVocabularyWord(instrument.name)) {
            return true;
        }
    }
    return false;
}

// The id counts, so two categories created separately with the same settings differ. Instruments
// compare in order: Kick, Snare is not equal to Snare, Kick.
bool ImportCategoryDefault::operator==(const ImportCategoryDefault& other) const
{
    using sk::text::equalCanonical;
    return equalCanonical(id, other.id) && equalCanonical(name, other.name) && colorArgb == other.colorArgb
           && instruments == other.instruments && equalCanonical(templateTrack, other.templateTrack)
           && equalCanonical(trackPreset, other.trackPreset) && stripSilence == other.stripSilence
           && equalCanonical(route, other.route) && stripParams == other.stripParams;
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::ImportCategoryDefault>::encode(const quenda::ImportCategoryDefault& c)
{
    return ObjectEncoder()
        .set("id", c.id)
        .set("name", c.name)
        .set("colorArgb", c.colorArgb)
        .set("instruments", c.instruments)
        .set("templateTrack", c.templateTrack)
        .set("trackPreset", c.trackPreset)
        .set("stripSilence", c.stripSilence)
        .set("route", c.route)
        .set("stripParams", c.stripParams)
        .finish();
}

quenda::ImportCategoryDefault Codec<quenda::ImportCategoryDefault>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::ImportCategoryDefault c;
    // The member initialiser has already put a fresh id into `c`, so a missing key needs no branch
    // of its own.
    if (std::optional<std::string> id = o.optional<std::string>("id")) {
        c.id = std::move(*id);
    }
    c.name = o.valueOr<std::string>("name", {});
    c.colorArgb = o.valueOr("colorArgb", quenda::ImportCategoryDefault::defaultColorArgb);
    c.instruments = o.valueOr<std::vector<quenda::InstrumentType>>("instruments", {});
    c.templateTrack = o.valueOr<std::string>("templateTrack", {});
    // Has to come after templateTrack is read, since that value is the fallback: with only
    // templateTrack "Kick" stored, trackPreset becomes "Kick" too.
    c.trackPreset = o.valueOr("trackPreset", c.templateTrack);
    c.stripSilence = o.valueOr("stripSilence", false);
    c.route = o.valueOr<std::string>("route", {});
    c.stripParams = o.valueOr("stripParams", quenda::StripSilenceParams{});
    return c;
}

} // namespace sk::coding

namespace quenda {

ImportCategoryDefault::OrderKey
ImportCategoryDefault::categoryOrderKey(std::string_view categoryName, const std::vector<std::string>& instrumentWords,
                                        std::int64_t position, const std::vector<ImportCategoryDefault>& categories)
{
    if (categories.empty()) {
        return {notFound, notFound, position};
    }
    const auto [category, instrument] = ImportCategoryResolver::categoryRank(categoryName, instrumentWords, categories);
    // A plain cast would turn `unranked`, the largest size_t, into -1 and sort unmatched items
    // first; mapping it to `notFound` puts them last.
    const auto keyOf = [](std::size_t rank) {
        return rank == ImportCategoryResolver::unranked ? notFound : static_cast<std::int64_t>(rank);
    };
    if (category == ImportCategoryResolver::unranked) {
        return {notFound, notFound, position};
    }
    // An item of the third category that matches none of its instruments, at input position 5,
    // gets {2, notFound, 5}: after the matched items of that category, before the fourth category.
    return {keyOf(category), keyOf(instrument), position};
}

} // namespace quenda
