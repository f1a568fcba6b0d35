/*
 * Decides which import category a classified file or a label belongs to, and where that puts an
 * item in category order. `resolve` tries the strongest evidence first and wraps the outcome as
 * configured, unconfigured or unclassified. The resolver functions are the single matching rules,
 * and `lookup` chains them from exact to loose. `categoryRank` builds on
 * `ImportCategoryDefault::category`, which itself falls back to `lookup`, and feeds both forms of
 * `matches`. The functions keep no state, and matched categories are returned as copies.
 */
#include <Quenda2/settings/ImportCategoryResolution.h>

#include <Quenda2/settings/RecognizedCategory.h>
#include <Quenda2/settings/InstrumentVocabulary.h>

#include <SystemKit/text/Text.h>

#include <set>
#include <stdexcept>

namespace quenda {
namespace {

// `key` must already be normalised by the caller, which lets the loops normalise a word once and
// test it against many instruments.
bool claims(const InstrumentType& instrument, const std::string& key)
{
    return key == normalizedVocabularyWord(instrument.id) || key == normalizedVocabularyWord(instrument.name);
}

// Both inputs are sets, so a word adds at most one to the count however often it occurred in the
// source text.
std::size_t sharedCount(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::size_t count = 0;
    for (const std::string& word : a) {
        count += b.count(word);
    }
    return count;
}

} // namespace

// --- ImportCategoryResolution ---------------------------------------------------------------

ImportCategoryResolution ImportCategoryResolution::configured(ImportCategoryDefault category)
{
    ImportCategoryResolution resolution;
    resolution.kind_ = Kind::configured;
    resolution.category_ = std::move(category);
    return resolution;
}

// The label is kept beside the display name so that a caller still has the recogniser's own term,
// not just the text to show.
ImportCategoryResolution ImportCategoryResolution::unconfigured(std::string label, std::string displayName)
{
    ImportCategoryResolution resolution;
    resolution.kind_ = Kind::unconfigured;
    resolution.label_ = std::move(label);
    resolution.displayName_ = std::move(displayName);
    return resolution;
}

// A default-constructed resolution already has this kind and empty payloads. The constructor is
// private, so outside code has to go through these three factories.
ImportCategoryResolution ImportCategoryResolution::unclassified()
{
    return ImportCategoryResolution();
}

const ImportCategoryDefault& ImportCategoryResolution::category() const
{
    // Asking for the category of another kind is a programming error and throws; callers check
    // `kind()` first.
    if (!category_) {
        throw std::logic_error("ImportCategoryResolution::category() of a resolution that is not configured");
    }
    return *category_;
}

bool ImportCategoryResolution::operator==(const ImportCategoryResolution& other) const
{
    return kind_ == other.kind_ && category_ == other.category_ && sk::text::equalCanonical(label_, other.label_)
           && sk::text::equalCanonical(displayName_, other.displayName_);
}

ImportCategoryResolution ImportCategoryResolution::resolve(const std::optional<AudioClassification>& classification,
                                                           const std::vector<ImportCategoryDefault>& categories)
{
    if (!classification) {
        return unclassified();
    }
    // A word the user added, found in the file name, beats whatever the recogniser heard.
    if (auto found = ImportCategoryResolver::customWordMatch(classification->fileName, categories)) {
        return configured(std::move(*found));
    }
    // Also ahead of the confidence check: an instrument word that a category lists is enough, even
    // for an unsure classification.
    if (auto found = ImportCategoryResolver::vocabularyMatch(classification->instruments, categories)) {
        return configured(std::move(*found));
    }
    // File-name words above count even when the recogniser is unsure of the sound.
    if (!classification->isConfident) {
        return unclassified();
    }
    // The naming category goes in first because `lookup` walks the labels in order, so it wins
    // over the recogniser's label when both would match by vocabulary or by category name.
    std::vector<std::string> labels;
    if (classification->namingCategory) {
        labels.push_back(*classification->namingCategory);
    }
    labels.push_back(classification->label);
    // No file name is passed, as the custom words were already tried above. The instrument words
    // go in again for the name overlap at the end of `lookup`; their vocabulary step has already
    // missed.
    if (auto found = ImportCategoryResolver::lookup(classification->instruments, labels, std::nullopt, categories)) {
        return configured(std::move(*found));
    }
    // Reached only with a confident classification, so the kind of sound is known and merely has
    // no category.
    return unconfigured(classification->label, RecognizedCategory::displayName(classification->label));
}

// --- ImportCategoryResolver -----------------------------------------------------------------

namespace ImportCategoryResolver {

std::optional<ImportCategoryDefault> customWordMatch(const std::optional<std::string>& fileName,
                                                     const std::vector<ImportCategoryDefault>& categories)
{
    if (!fileName) {
        return std::nullopt;
    }
    const std::vector<std::string> tokens = fileNameTokens(*fileName);
    for (const ImportCategoryDefault& category : categories) {
        for (const InstrumentType& instrument : category.instruments) {
            if (!instrument.isCustom) {
                continue;
            }
            // Only the id is compared, not the display name, and it is split by the same function
            // as the file name so that the tokens of both line up.
            const std::vector<std::string> wanted = fileNameTokens(instrument.id);
            // The empty check matters: an empty run equals any position, so a word without tokens
            // would otherwise claim every file name that has a token.
            if (wanted.empty() || wanted.size() > tokens.size()) {
                continue;
            }
            // Slides the word over the name one token at a time: with four name tokens and a word
            // of two, `start` takes 0, 1 and 2. The tokens must be adjacent and in order.
            for (std::size_t start = 0; start + wanted.size() <= tokens.size(); ++start) {
                if (std::equal(wanted.begin(), wanted.end(), tokens.begin() + static_cast<std::ptrdiff_t>(start))) {
                    return category;
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<ImportCategoryDefault> vocabularyMatch(const std::vector<std::string>& words,
                                                     const std::vector<ImportCategoryDefault>& categories)
{
    // With words "x", "y" and a first category listing only "y", a second category listing "x"
    // wins, because "x" is tried against the whole list before "y" is looked at.
    for (const std::string& word : words) {
        const std::string key = normalizedVocabularyWord(word);
        for (const ImportCategoryDefault& category : categories) {
            for (const InstrumentType& instrument : category.instruments) {
                if (claims(instrument, key)) {
                    return category;
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<ImportCategoryDefault> bestNameOverlap(const std::vector<std::string>& words,
                                                     const std::vector<ImportCategoryDefault>& categories)
{
    // Each word keeps a set of its own, since the score is the best single word's overlap and not
    // a sum over all of them.
    std::vector<std::set<std::string>> wordSets;
    wordSets.reserve(words.size());
    for (const std::string& word : words) {
        wordSets.push_back(nameWordSet(word));
    }
    const ImportCategoryDefault* best = nullptr;
    std::size_t bestScore = 0;
    for (const ImportCategoryDefault& category : categories) {
        const std::set<std::string> nameWords = nameWordSet(category.name);
        std::size_t score = 0;
        for (const std::set<std::string>& wordSet : wordSets) {
            // For the words "lead vocal" and "vocal", a category named "Lead Vocal" scores 2 from
            // the first word, not 3 from both, assuming the two sides split into the same word
            // forms.
            score = std::max(score, sharedCount(wordSet, nameWords));
        }
        // Strictly greater keeps the earlier category on a tie, and the starting score of 0 keeps
        // out categories that share nothing.
        if (score > bestScore) {
            best = &category;
            bestScore = score;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

std::optional<ImportCategoryDefault> lookup(const std::vector<std::string>& instrumentWords,
                                            const std::vector<std::string>& labels,
                                            const std::optional<std::string>& fileName,
                                            const std::vector<ImportCategoryDefault>& categories)
{
    if (auto found = customWordMatch(fileName, categories)) {
        return found;
    }
    if (auto found = vocabularyMatch(instrumentWords, categories)) {
        return found;
    }
    if (auto found = vocabularyMatch(labels, categories)) {
        return found;
    }
    // An exact category name is tried before the overlap, which could otherwise prefer an earlier
    // category that shares just as many words.
    for (const std::string& label : labels) {
        const std::string key = normalizedVocabularyWord(label);
        for (const ImportCategoryDefault& category : categories) {
            if (key == normalizedVocabularyWord(category.name)) {
                return category;
            }
        }
    }
    // The order of this joined list has no effect on the result, because the overlap takes a
    // maximum over it.
    std::vector<std::string> wordsAndLabels = instrumentWords;
    wordsAndLabels.insert(wordsAndLabels.end(), labels.begin(), labels.end());
    return bestNameOverlap(wordsAndLabels, categories);
}

std::pair<std::size_t, std::size_t> categoryRank(std::string_view label, const std::vector<std::string>& words,
                                                 const std::vector<ImportCategoryDefault>& categories)
{
    const std::optional<ImportCategoryDefault> category = ImportCategoryDefault::category(label, categories);
    if (!category) {
        return {unranked, unranked};
    }
    // `category` is a copy, so its place in the list has to be found again, through the id. This
    // relies on ids being distinct: the first entry with an equal id gives the index.
    const auto position = std::find_if(categories.begin(), categories.end(), [&](const ImportCategoryDefault& c) {
        return sk::text::equalCanonical(c.id, category->id);
    });
    if (position == categories.end()) {
        return {unranked, unranked};
    }
    const auto categoryIndex = static_cast<std::size_t>(position - categories.begin());
    std::set<std::string> keys;
    for (const std::string& word : words) {
        keys.insert(normalizedVocabularyWord(word));
    }
    // Walks the category's instruments, not the item's words, so list order decides: with
    // instruments Kick, Snare and words Snare, Kick the rank is 0, for Kick.
    for (std::size_t j = 0; j < category->instruments.size(); ++j) {
        const InstrumentType& instrument = category->instruments[j];
        if (keys.contains(normalizedVocabularyWord(instrument.id))
            || keys.contains(normalizedVocabularyWord(instrument.name))) {
            return {categoryIndex, j};
        }
    }
    return {categoryIndex, unranked};
}

} // namespace ImportCategoryResolver

// --- Lookups of ImportCategoryDefault -------------------------------------------------------

std::optional<ImportCategoryDefault>
ImportCategoryDefault::category(std::string_view label, const std::vector<ImportCategoryDefault>& categories)
{
    // This pass puts a category's name ahead of vocabulary, the reverse of `lookup`. For the label
    // "Bass", a category named Bass wins even if an earlier one lists Bass as an instrument.
    const std::string key = normalizedVocabularyWord(label);
    for (const ImportCategoryDefault& category : categories) {
        if (key == normalizedVocabularyWord(category.name)) {
            return category;
        }
    }
    return ImportCategoryResolver::lookup({}, {std::string(label)}, std::nullopt, categories);
}

std::vector<ImportCategoryDefault::FileRow>
ImportCategoryDefault::matches(std::vector<FileRow> rows,
                               const std::function<std::vector<std::string>(const FileRow&)>& wordsOf,
                               const std::vector<ImportCategoryDefault>& categories)
{
    // Three arguments lead here and four to the template, so this is no recursion. The explicit
    // return type hands out a reference to the row's name instead of a copy. `wordsOf` must hold a
    // function when there are rows, as calling an empty std::function throws.
    return matches(
        std::move(rows), [](const FileRow& row) -> const std::string& { return row.category.name; }, wordsOf,
        categories);
}

} // namespace quenda
