/*
 * Turns audio file names into track names. trackName handles one file: it sets a copy number
 * aside, lets name ask the classifier, falls back to the category or the file's own words, then
 * applies the style. trackNames does this for a list and afterwards separates equal names, first
 * by words and then by numbers. The classifier is the only state, set at construction and
 * read-only after that; when it is null, names come from the file names.
 */
#include <Quenda2/recognition/TrackNamingService.h>

#include <Quenda2/model/internal/Scalars.h>
#include <Quenda2/platform/AudioLog.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <QChar>

#include <exception>
#include <filesystem>
#include <string_view>

namespace quenda {

using sk::log::pub;

namespace {

// The file name without its extension: "Kick In (2)" for "Kick In (2).wav", ".wav" for ".wav".
std::string stemOf(const std::string& fileName)
{
    return std::filesystem::path(fileName).stem().string();
}

// The extension without its dot; empty when there is none.
std::string pathExtensionOf(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

// Marks count too, so a letter whose accent is stored as a separate character is not cut in two.
bool isWordCharacter(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c) || QChar::isNumber(c);
}

// True for empty text as well, so isTechnicalToken checks the length first.
bool isNumberOnly(std::u32string_view text)
{
    for (const char32_t c : text) {
        if (!QChar::isNumber(c)) {
            return false;
        }
    }
    return true;
}

// A tempo, sample-rate or bit-depth tag such as "120bpm", "48khz", "96k" or "24bit", given in
// lower case: two or three digits (two at most before "bit") and the unit.
bool isTechnicalToken(const std::string& lowercased)
{
    struct Unit {
        std::u32string_view text;
        std::size_t longestNumber;
    };
    // No unit here is the ending of another, so at most one fits and the order does not matter.
    // "96k" and "24bit" match; "2k" has too few digits, "128bit" too many, and "A96k" more than
    // digits before the unit.
    static constexpr Unit units[] = {{U"bpm", 3}, {U"khz", 3}, {U"k", 3}, {U"bit", 2}};
    const std::u32string form = internal::scalars(lowercased);
    for (const Unit& unit : units) {
        if (!form.ends_with(unit.text)) {
            continue;
        }
        const std::u32string_view number = std::u32string_view(form).substr(0, form.size() - unit.text.size());
        if (number.size() >= 2 && number.size() <= unit.longestNumber && isNumberOnly(number)) {
            return true;
        }
    }
    return false;
}

// The classifier's instruments as a list: ["Kick", "Snare"].
std::string listText(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "\"" : ", \"") + items[i] + "\"";
    }
    return text + "]";
}

std::shared_ptr<const vrk::VeltoClassifier> bundledClassifier(const vrk::KnowledgeBase::Locations& locations)
{
    // Anything thrown while loading is logged and turned into null, so the service can still be
    // built and name works from file names.
    try {
        return std::make_shared<const vrk::VeltoClassifier>(vrk::VeltoClassifier::bundled({}, locations));
    } catch (...) {
        audioLogger().error("TrackNamingService: VeltoClassifier unavailable (",
                            pub(sk::describe(std::current_exception())),
                            ") \u2014 track names fall back to file names");
        return nullptr;
    }
}

} // namespace

TrackNamingService::TrackNamingService() : TrackNamingService(vrk::KnowledgeBase::Locations{}) {}

TrackNamingService::TrackNamingService(const vrk::KnowledgeBase::Locations& locations)
    : classifier_(bundledClassifier(locations))
{
}

// The classifier may be null; name checks for it on each call.
TrackNamingService::TrackNamingService(std::shared_ptr<const vrk::VeltoClassifier> classifier)
    : classifier_(std::move(classifier))
{
}

TrackNamingService::TrackName TrackNamingService::trackName(const std::string& fileName, RenameMode mode,
                                                            NamingStyle style,
                                                            const std::optional<std::string>& category) const
{
    const std::string stem = stemOf(fileName);
    // The stem goes back untouched, with its copy number and without any style.
    if (mode == RenameMode::keepOriginal) {
        return {stem, false};
    }

    // The copy number is set aside before classifying and put back after styling, so neither step
    // sees it or changes it.
    const std::optional<CopySuffix> copy = splitCopySuffix(stem);
    std::string workingName = fileName;
    if (copy) {
        const std::string extension = pathExtensionOf(fileName);
        // The extension is put back because name cuts one off again: a base "Kick v1.2" passed on
        // without ".wav" would lose its ".2".
        workingName = extension.empty() ? copy->base : copy->base + "." + extension;
    }

    const ProposedName proposed = name(workingName);
    std::string chosen = proposed.name;
    bool categoryFallback = false;
    // The category replaces words from the file name, never a name the classifier found. One made
    // of blanks alone is ignored.
    if (!proposed.fromClassifier && category) {
        std::string trimmed = sk::text::trimmingWhitespace(*category);
        if (!trimmed.empty()) {
            chosen = std::move(trimmed);
            categoryFallback = true;
        }
    }

    std::string styled = quenda::apply(style, chosen);
    if (categoryFallback) {
        audioLogger().debug("TrackNaming: ", pub(fileName), " \u2192 ", pub(styled),
                            " [category fallback: no instrument in the filename]");
    }
    if (copy) {
        styled += " (" + std::to_string(copy->number) + ")";
    }
    // The flag tells resolveCollisions to leave this name alone, since words of the file name did
    // not produce it.
    return {std::move(styled), categoryFallback};
}

// Asks the classifier about the leading segment first, if there is one, then about the whole stem.
// "Kick - Take 3 - Room.wav" is tried as "Kick"; only if that yields no instrument is the full
// text classified.
TrackNamingService::ProposedName TrackNamingService::name(const std::string& fileName) const
{
    const std::string stem = stemOf(fileName);
    if (!classifier_) {
        audioLogger().debug("TrackNaming: ", pub(fileName), " \u2192 ", pub(stem), " [no classifier]");
        return {stem, false};
    }

    const std::optional<std::string> segment = kitSegment(stem);
    vrk::RenameResult result = classifier_->classify(segment ? *segment : stem, vrk::ProcessingLevel::rename);
    if (result.instruments.empty() && segment) {
        result = classifier_->classify(stem, vrk::ProcessingLevel::rename);
    }

    ProposedName proposed;
    std::string_view tag;
    // An instrument without a usable name is not enough; such a file falls back to its own words
    // and is marked as not from the classifier.
    if (!result.instruments.empty() && result.name && !result.name->empty()) {
        proposed = {*result.name, true};
        tag = segment ? "kit-canonical/segment" : "kit-canonical";
    } else {
        proposed = {fallbackName(fileName), false};
        tag = "filename";
    }
    audioLogger().debug("TrackNaming: ", pub(fileName), " \u2192 ", pub(proposed.name), " [", pub(tag),
                        "; instruments=", pub(listText(result.instruments)),
                        "; category=", pub(result.primaryCategory().value_or("-")), "]");
    return proposed;
}

std::string TrackNamingService::fallbackName(const std::string& fileName)
{
    const std::vector<std::string> tokens = fileNameTokens(fileName);
    // A name made up of nothing but technical tags still needs some text: "120bpm.wav" becomes
    // "120BPM", while "Gtr_Solo 120bpm.wav" becomes "GTR SOLO".
    if (tokens.empty()) {
        return sk::text::uppercased(stemOf(fileName));
    }
    return sk::text::uppercased(sk::text::joined(tokens, " "));
}

// Splits the stem at everything that is not a word character and drops technical tags:
// "Bass_48khz-24bit (take).wav" gives "Bass" and "take". fallbackName and distinguishingLabels
// both build on this list, so a change here affects names and collision labels alike.
std::vector<std::string> TrackNamingService::fileNameTokens(const std::string& fileName)
{
    std::vector<std::string> pieces;
    std::u32string piece;
    for (const char32_t c : internal::scalars(stemOf(fileName))) {
        if (isWordCharacter(c)) {
            piece += c;
        } else if (!piece.empty()) {
            pieces.push_back(internal::utf8(piece));
            piece.clear();
        }
    }
    // The last piece has no separator after it to close it.
    if (!piece.empty()) {
        pieces.push_back(internal::utf8(piece));
    }

    std::vector<std::string> kept;
    for (std::string& current : pieces) {
        const std::string lower = sk::text::lowercased(current);
        if (isTechnicalToken(lower)) {
            continue;
        }
        // "120 bpm": the unit written apart takes its number with it.
        if ((lower == "bpm" || lower == "bit") && !kept.empty()
            && isTechnicalToken(sk::text::lowercased(kept.back()) + lower)) {
            // kept.back() is the piece before the unit: "Loop 120 bpm" loses both "120" and "bpm".
            // "Drum bit" keeps both words, since "drumbit" is no technical tag.
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(current));
    }
    return kept;
}

// Returns the text before the first " - ", but only if a second one follows: "Kick - A - B" gives
// "Kick", "Kick - A" gives nothing. An empty first part gives nothing either.
std::optional<std::string> TrackNamingService::kitSegment(const std::string& stem)
{
    static constexpr std::string_view separator = " - ";
    const std::size_t first = stem.find(separator);
    if (first == std::string::npos || stem.find(separator, first + separator.size()) == std::string::npos) {
        return std::nullopt;
    }
    std::string segment = sk::text::trimmingWhitespace(std::string_view(stem).substr(0, first));
    if (segment.empty()) {
        return std::nullopt;
    }
    return segment;
}

// Returns one name per file, in the same order. categories may be shorter than fileNames; files
// past its end have no category.
std::vector<std::string> TrackNamingService::trackNames(const std::vector<std::string>& fileNames, RenameMode mode,
                                                        NamingStyle style,
                                                        const std::vector<std::optional<std::string>>& categories) const
{
    std::vector<std::string> names;
    std::set<std::size_t> categoryFallbacks;
    names.reserve(fileNames.size());
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        const std::optional<std::string> category = i < categories.size() ? categories[i] : std::nullopt;
        TrackName named = trackName(fileNames[i], mode, style, category);
        if (named.categoryFallback) {
            // Kept by position, because resolveCollisions looks at the same list by index and
            // equal names can have different origins.
            categoryFallbacks.insert(i);
        }
        names.push_back(std::move(named.name));
    }
    // Original names are returned as they are, even when two files share one.
    if (mode == RenameMode::keepOriginal) {
        return names;
    }
    // Words must come before numbers: once numbered, the names would no longer be equal and
    // resolveCollisions would find no groups.
    return numberCollisions(resolveCollisions(names, fileNames, style, categoryFallbacks));
}

} // namespace quenda
