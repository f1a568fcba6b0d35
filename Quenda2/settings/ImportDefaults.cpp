/*
 * Compares, converts and stores the complete import settings. The conversions for older settings
 * (vocabulary, routes, colours) each return a changed copy through `changingCategories` and leave
 * the original alone, so they can be chained. Decoding doesn't run them: it only fills missing
 * keys and accepts an older form of the template tracks, and a caller that wants the conversions
 * applies them afterwards. The remaining methods filter or collect the choices offered for
 * template tracks and routes.
 */
#include <Quenda2/settings/ImportDefaults.h>

#include <Quenda2/model/internal/TextEquality.h>
#include <Quenda2/routing/ProToolsPalette.h>
#include <Quenda2/settings/RouteChoices.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <set>

namespace quenda {
namespace {

using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

// The comparison form of a vocabulary word in the retired lists: lower case, blanks trimmed.
std::string vocabularyKey(std::string_view word)
{
    // Composing to NFC comes last so that canonically equal spellings end up as the same bytes,
    // which the std::set comparisons below depend on.
    return sk::text::nfc(sk::text::trimmingWhitespace(sk::text::lowercased(word)));
}

// User-added instruments are left out, so adding words of one's own does not stop a category from
// being recognised as an old seed.
std::set<std::string> builtInKeys(const std::vector<InstrumentType>& instruments)
{
    std::set<std::string> keys;
    for (const InstrumentType& instrument : instruments) {
        if (!instrument.isCustom) {
            keys.insert(vocabularyKey(instrument.id));
        }
    }
    return keys;
}

// Returns a pointer into the static seed list, which outlives every caller, or null when no seed
// has the id. Ids are compared byte for byte.
const ImportCategoryDefault* seedCategory(std::string_view id)
{
    const std::vector<ImportCategoryDefault>& seeds = ImportCategoryDefault::seedCategories();
    const auto found =
        std::find_if(seeds.begin(), seeds.end(), [&](const ImportCategoryDefault& seed) { return seed.id == id; });
    return found == seeds.end() ? nullptr : &*found;
}

// Swaps an untouched old seed vocabulary for the current one, judging by the instruments alone:
// the category's own id and name are not consulted and do not change. Built-in words Bass DI and
// Bass Amp plus a user-added Sub become the current bass seed's instruments followed by Sub.
ImportCategoryDefault upgradedCategory(ImportCategoryDefault category)
{
    const std::set<std::string> keys = builtInKeys(category.instruments);
    // A category with no instruments, or only the user's own, has nothing to upgrade; none of the
    // retired lists is empty.
    if (keys.empty()) {
        return category;
    }
    for (const ImportDefaults::RetiredVocabulary& retired : ImportDefaults::retiredSeedVocabulary()) {
        std::set<std::string> retiredKeys;
        for (const std::string& word : retired.words) {
            retiredKeys.insert(vocabularyKey(word));
        }
        // The sets must be equal, not merely overlap. A drums category from which the user removed
        // Room has five keys against the retired six and is left as the user made it. Order and
        // repeats don't count.
        if (retiredKeys != keys) {
            continue;
        }
        const ImportCategoryDefault* seed = seedCategory(retired.seedID);
        if (!seed) {
            return category;
        }
        // Starts from a copy of the seed's list, so the current built-in words come first in their
        // seed order and the user's words keep their relative order behind them.
        std::vector<InstrumentType> instruments = seed->instruments;
        for (const InstrumentType& instrument : category.instruments) {
            if (instrument.isCustom) {
                instruments.push_back(instrument);
            }
        }
        category.instruments = std::move(instruments);
        return category;
    }
    return category;
}

// `defaults` is taken by value, so `change` edits a copy and the object the caller passed stays as
// it was.
template <class Change> ImportDefaults changingCategories(ImportDefaults defaults, Change change)
{
    for (ImportCategoryDefault& category : defaults.categories) {
        change(category);
    }
    return defaults;
}

} // namespace

// A field left out here could change without making two settings differ, so a new field belongs in
// this comparison as well as in both codec functions.
bool ImportDefaults::operator==(const ImportDefaults& other) const
{
    return mode == other.mode && moveIntoMatchingFolders == other.moveIntoMatchingFolders
           && internal::equalTexts(trackPresetsFolderPath, other.trackPresetsFolderPath)
           && internal::equalTexts(templatePath, other.templatePath)
           && internal::equalTexts(templateName, other.templateName)
           && internal::equalTexts(templateSourcePath, other.templateSourcePath)
           && templateTracks == other.templateTracks && templateFolders == other.templateFolders
           && templateRoutes == other.templateRoutes && categories == other.categories
           && stereoContent == other.stereoContent && audioNormalize == other.audioNormalize && naming == other.naming
           && proTools == other.proTools;
}

const std::vector<ImportDefaults::RetiredVocabulary>& ImportDefaults::retiredSeedVocabulary()
{
    // Serves to recognise stored data, so the words have to stay as they were saved: an edited
    // list no longer matches the categories it stands for. Each id must exist among the seed
    // categories. Lead appears under both guitar and synth, which is harmless because whole sets
    // are compared and no two lists are equal.
    static const std::vector<RetiredVocabulary> vocabulary{
        {"drums", {"Kick", "Snare", "Hi-Hat", "Toms", "Overheads", "Room"}},
        {"bass", {"Bass DI", "Bass Amp"}},
        {"guitar", {"Electric", "Acoustic", "Lead"}},
        {"keys", {"Piano", "Grand", "Upright", "Rhodes", "Wurli"}},
        {"synth", {"Pad", "Lead", "Pluck", "Arp"}},
        {"vocals", {"Lead Vocal", "Backing", "Harmony"}},
        {"strings", {"Violin", "Viola", "Cello", "Double Bass", "Upright Bass"}},
        {"brass", {"Trumpet", "Trombone", "Horn", "Tuba"}},
        {"woodwinds", {"Sax", "Flute", "Clarinet", "Oboe", "Bassoon"}},
        {"sfx", {"Foley", "Ambience", "Riser", "Impact"}},
    };
    return vocabulary;
}

ImportDefaults ImportDefaults::upgradingRetiredVocabulary() const
{
    // The category is moved out and assigned back, so one the upgrade doesn't touch returns with
    // its contents unchanged.
    return changingCategories(*this, [](ImportCategoryDefault& c) { c = upgradedCategory(std::move(c)); });
}

ImportDefaults ImportDefaults::cleaningRoutes() const
{
    return changingCategories(*this, [](ImportCategoryDefault& c) { c.route = RouteOutput::cleanedName(c.route); });
}

// Only the categories' colours are replaced. The palette is captured by reference, which holds
// because the change runs before this call returns.
ImportDefaults ImportDefaults::snappingColours(const std::vector<std::uint32_t>& palette) const
{
    return changingCategories(
        *this, [&](ImportCategoryDefault& c) { c.colorArgb = ProToolsPalette::paletteColour(c.colorArgb, palette); });
}

// Returns copies in template order; tracks of other kinds are dropped.
std::vector<ProToolsTemplateContent::TemplateTrack> ImportDefaults::audioTemplateTracks() const
{
    std::vector<TemplateTrack> tracks;
    std::copy_if(templateTracks.begin(), templateTracks.end(), std::back_inserter(tracks),
                 [](const TemplateTrack& t) { return t.kind == ProToolsTemplateContent::TemplateTrackKind::audio; });
    return tracks;
}

// Works on the lists passed in, not on the object's own categories and routes, so a caller can ask
// about edits that are not stored yet.
std::vector<RouteOutput> ImportDefaults::routeOptions(const std::vector<ImportCategoryDefault>& categories,
                                                      const std::vector<RouteOutput>& liveRoutes,
                                                      const std::vector<RouteOutput>& templateRoutes)
{
    // A category names its route by text alone: the choice carries no type.
    std::vector<RouteOutput> categoryRoutes;
    for (const ImportCategoryDefault& category : categories) {
        // An empty route means none chosen and would otherwise appear as a blank choice. Two
        // categories with the same route both pass it on to `routeChoices`.
        if (!category.route.empty()) {
            categoryRoutes.push_back(RouteOutput{.name = category.route});
        }
    }
    return routeChoices(categoryRoutes, liveRoutes, templateRoutes);
}

} // namespace quenda

namespace sk::coding {

using quenda::ImportDefaults;

Value Codec<ImportDefaults>::encode(const ImportDefaults& d)
{
    // "stereo_content" is spelled unlike the other keys, and decoding reads the same spelling.
    // Changing it on one side would make saved rules fall back to their defaults. Template tracks
    // are written only in the full form, never as "templateTrackNames".
    return ObjectEncoder()
        .set("mode", d.mode)
        .set("templatePath", d.templatePath)
        .set("templateName", d.templateName)
        .set("templateSourcePath", d.templateSourcePath)
        .set("templateRoutes", d.templateRoutes)
        .set("templateTracks", d.templateTracks)
        .set("templateFolders", d.templateFolders)
        .set("moveIntoMatchingFolders", d.moveIntoMatchingFolders)
        .set("trackPresetsFolderPath", d.trackPresetsFolderPath)
        .set("categories", d.categories)
        .set("audioNormalize", d.audioNormalize)
        .set("naming", d.naming)
        .set("proTools", d.proTools)
        .set("stereo_content", d.stereoContent)
        .finish();
}

ImportDefaults Codec<ImportDefaults>::decode(const Decoder& d)
{
    using TemplateTrack = quenda::ProToolsTemplateContent::TemplateTrack;
    const ObjectDecoder o = d.object();
    ImportDefaults defaults;
    // A mode this version does not know must not cost the user every other setting.
    defaults.mode = quenda::caseOr(o.members().find("mode"), quenda::ImportMode::routing);
    // Settings saved without this key come back with the option switched on.
    defaults.moveIntoMatchingFolders = o.valueOr("moveIntoMatchingFolders", true);
    defaults.trackPresetsFolderPath = o.optional<std::string>("trackPresetsFolderPath");
    defaults.templatePath = o.optional<std::string>("templatePath");
    defaults.templateName = o.optional<std::string>("templateName");
    defaults.templateSourcePath = o.optional<std::string>("templateSourcePath");
    // The older name list is read only when "templateTracks" is missing, so a stored empty list
    // stays empty and does not bring old names back.
    if (auto tracks = o.optional<std::vector<TemplateTrack>>("templateTracks")) {
        defaults.templateTracks = std::move(*tracks);
    } else if (auto names = o.optional<std::vector<std::string>>("templateTrackNames")) {
        // Written before template tracks carried colour, folder and kind.
        for (std::string& name : *names) {
            // Only the name is known here; the track's other fields keep their defaults.
            defaults.templateTracks.push_back(TemplateTrack{.name = std::move(name)});
        }
    }
    defaults.templateFolders = o.valueOr<std::vector<quenda::ProToolsTemplateContent::Folder>>("templateFolders", {});
    defaults.templateRoutes = o.valueOr<std::vector<quenda::RouteOutput>>("templateRoutes", {});
    // Without the key, the list that a new ImportDefaults starts with stays in place. A stored
    // empty list replaces it, so a user who deleted every category gets none back.
    if (auto categories = o.optional<std::vector<quenda::ImportCategoryDefault>>("categories")) {
        defaults.categories = std::move(*categories);
    }
    defaults.stereoContent = o.valueOr<quenda::StereoContentRules>("stereo_content", {});
    defaults.audioNormalize = o.valueOr<quenda::AudioNormalize>("audioNormalize", {});
    defaults.naming = o.valueOr<quenda::NamingAndColour>("naming", {});
    defaults.proTools = o.valueOr<quenda::ProToolsImportOptions>("proTools", {});
    return defaults;
}

} // namespace sk::coding
