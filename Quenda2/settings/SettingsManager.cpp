/*
 * Reads and writes the standing settings in the user defaults, filling gaps with defaults built in
 * code or from the default session template. Export data, import defaults and export categories
 * are stored as JSON bytes through store() and come back through decodeStored(); the source mode
 * and the flags are plain values. Import defaults take the longest path: decode, upgrade, clean,
 * snap colours, then perhaps migrate the template. Two flags drive one-time work, the seeding of
 * export folders and the request to restore the shipped favourites.
 */
#include <Quenda2/settings/SettingsManager.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/routing/ProToolsPalette.h>
#include <Quenda2/settings/ExportCategoryDefaults.h>
#include <Quenda2/settings/DefaultSessionTemplate.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <string>

namespace quenda {
namespace {

// The logger is built at first use, so it does not depend on the order in which static objects of
// different source files are set up.
const sk::log::Logger& generalLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

// The view borrows the bytes of `data` and must not outlive it; the decoder uses it within one
// call.
std::string_view textOf(const sk::Data& data)
{
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Decodes a stored document; what cannot be read is logged with its key and size (the
// decoder's text may quote the user's data, so it stays private) and yields nothing.
template <class T> std::optional<T> decodeStored(const sk::Data& data, std::string_view key)
{
    std::string failure;
    try {
        return sk::coding::fromJson<T>(textOf(data));
    } catch (const sk::coding::DecodingError& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    generalLogger().error("settings: '", sk::log::pub(key), "' is unreadable (",
                          sk::log::pub(static_cast<long>(data.size())),
                          " bytes) \u2014 falling back to defaults: ", sk::log::priv(failure));
    return std::nullopt;
}

} // namespace

SettingsManager::Environment SettingsManager::Environment::standard()
{
    return {
        .applicationSupportDirectory = SystemInfo::applicationSupportDirectory(),
        .bakedContent = [] { return DefaultSessionTemplate::bakedContent(); },
    };
}

// The manager keeps a reference to the user defaults and does not own them, so they must outlive
// it.
SettingsManager::SettingsManager(sk::UserDefaults& defaults, Environment environment)
    : defaults_(defaults)
    , environment_(std::move(environment))
{
}

ExportData SettingsManager::defaultExportSettings()
{
    ExportData data;
    data.baseFileName = "";
    data.fileSuffixes = "";
    data.audioFormat = AudioFormat::wav;
    data.method = Method::automatic;
    data.includeMp3 = false;
    data.includeMaster = true;
    data.bounceSecondCyclePass = false;
    data.includeAudioTail = true;
    data.addToProject = false;
    data.addToProjectPosition = PrintImportPosition::sessionStart;
    data.includeAutomations = false;
    data.bypassEffects = false;
    data.normalize = Normalize::off;
    data.fileFormat = FileFormat::interleaved;
    data.usePrefixSampleRate = false;
    data.mp3Quality = MP3Quality::high;
    data.bitDepth = 24;
    data.sampleRate = 44100;
    data.timelineRecall = true;
    data.namingStyle = NamingStyle::none;
    data.location = std::nullopt;
    data.selectedProjectID = std::nullopt;
    data.selectedProjectName = std::nullopt;
    data.routeOutput = std::nullopt;
    data.multipleAudioFormats = {};
    data.prints = {};
    data.favoritePrints = {};
    data.sessionTracks = {};
    return data;
}

// --- reading and writing the values ---

ExportData SettingsManager::defaultExportData() const
{
    const std::optional<sk::Data> stored = defaults_.data(defaultExportDataKey);
    if (!stored) {
        return defaultExportSettings();
    }
    // An absent value and an unreadable one both end in the same defaults; the unreadable one is
    // also logged on the way.
    return decodeExportData(*stored, defaultExportDataKey).value_or(defaultExportSettings());
}

void SettingsManager::setDefaultExportData(const ExportData& data)
{
    store(defaultExportDataKey, data);
}

// loadImportDefaults() gives nothing only when the key is absent. An unreadable record is already
// replaced in there, so the last line serves the first start, before anything was saved.
ImportDefaults SettingsManager::importDefaults() const
{
    if (std::optional<ImportDefaults> loaded = loadImportDefaults(importDefaultsKey)) {
        return std::move(*loaded);
    }
    return snappedShippedDefaults();
}

void SettingsManager::setImportDefaults(const ImportDefaults& defaults)
{
    store(importDefaultsKey, defaults);
}

std::vector<ExportCategory> SettingsManager::exportCategories() const
{
    const std::optional<sk::Data> stored = defaults_.data(exportCategoriesKey);
    if (!stored) {
        return derivedExportCategories();
    }
    std::optional<std::vector<ExportCategory>> categories = decodeExportCategories(*stored, exportCategoriesKey);
    // Routes are cleaned on each read of a stored record, and the cleaned form is not saved here.
    // Derived categories that stand in for an unreadable record pass through the same cleaning.
    return ExportCategoryOps::withCleanedRoutes(categories ? std::move(*categories) : derivedExportCategories());
}

void SettingsManager::setExportCategories(const std::vector<ExportCategory>& categories)
{
    store(exportCategoriesKey, categories);
}

ExportCategorySourceMode SettingsManager::exportCategorySourceMode() const
{
    // Only the exact stored text of `folders` counts; anything else is the default.
    const std::optional<std::string> stored = defaults_.string(exportCategorySourceModeKey);
    // An empty optional compares unequal to the text, so an absent value gives `routing` without a
    // separate check.
    return stored == sk::coding::rawValue(ExportCategorySourceMode::folders) ? ExportCategorySourceMode::folders
                                                                             : ExportCategorySourceMode::routing;
}

void SettingsManager::setExportCategorySourceMode(ExportCategorySourceMode mode)
{
    // Written as a plain string and not as JSON data, which is why the read above asks for a
    // string and compares it directly.
    defaults_.setString(std::string(exportCategorySourceModeKey), std::string(sk::coding::rawValue(mode)));
}

// --- one-shot flags ---

void SettingsManager::seedExportFoldersOnce()
{
    const std::string flagKey(exportFoldersSeededKey);
    if (defaults_.boolean(flagKey).value_or(false)) {
        return;
    }
    if (!defaults_.data(exportCategoriesKey)) {
        // A first start: the categories derived later already carry their folders.
        defaults_.setBool(flagKey, true);
        return;
    }
    const ImportDefaults current = importDefaults();
    if (current.templateFolders.empty()) {
        return; // still due: a template with folders may be chosen before the next start
    }
    // The flag is set before the categories are touched, so the seeding is not tried again even
    // when it changes nothing. The two earlier checks must stay ahead of it, since one of them
    // leaves the work due.
    defaults_.setBool(flagKey, true);

    const std::vector<ExportCategory> categories = exportCategories();
    std::vector<ExportCategory> seeded = ExportCategoryOps::seededFromFolders(categories, current.templateFolders);
    // Both sides have cleaned routes, so the comparison sees just what the seeding added, and an
    // unchanged list is not written.
    if (seeded != categories) {
        setExportCategories(seeded);
    }
}

void SettingsManager::resetAll()
{
    // The folder-seeding flag lies under the prefix and goes too, so the next
    // seedExportFoldersOnce() decides afresh.
    defaults_.removeWithPrefix(settingsPrefix);
    defaults_.setBool(std::string(restoreShippedFavoritesKey), true);
}

bool SettingsManager::takeRestoreShippedFavorites()
{
    if (!defaults_.boolean(restoreShippedFavoritesKey).value_or(false)) {
        return false;
    }
    // Removing the key is what consumes the request: the next call finds no value and returns
    // false until another reset.
    defaults_.remove(restoreShippedFavoritesKey);
    return true;
}

// --- decoding and normalising ---

std::optional<ImportDefaults> SettingsManager::loadImportDefaults(std::string_view key) const
{
    const std::optional<sk::Data> stored = defaults_.data(key);
    if (!stored) {
        return std::nullopt;
    }
    std::optional<ImportDefaults> decoded = decodeImportDefaults(*stored, key);
    // An unreadable record becomes the shipped defaults without snapped colours, because the chain
    // below snaps them for both cases. This path asks for the template's content before the name
    // check further down.
    const ImportDefaults record = decoded ? std::move(*decoded) : shippedDefaults();
    ImportDefaults normalised =
        record.upgradingRetiredVocabulary().cleaningRoutes().snappingColours(ProToolsPalette::storedPalette(defaults_));
    // The default template's read is first used (and so installed) only by records that may
    // name its predecessor.
    if (normalised.templateName != DefaultSessionTemplate::legacyTemplateName) {
        return normalised;
    }
    return DefaultSessionTemplate::migrateLegacyDefault(std::move(normalised), environment_.applicationSupportDirectory,
                                                        environment_.bakedContent());
}

std::optional<ImportDefaults> SettingsManager::decodeImportDefaults(const sk::Data& data, std::string_view key) const
{
    return decodeStored<ImportDefaults>(data, key);
}

std::optional<ExportData> SettingsManager::decodeExportData(const sk::Data& data, std::string_view key) const
{
    return decodeStored<ExportData>(data, key);
}

std::optional<std::vector<ExportCategory>> SettingsManager::decodeExportCategories(const sk::Data& data,
                                                                                   std::string_view key) const
{
    return decodeStored<std::vector<ExportCategory>>(data, key);
}

// Asks for the template content on each call and keeps nothing. The content is optional and is
// passed on as it comes, present or not.
ImportDefaults SettingsManager::shippedDefaults() const
{
    return ImportDefaults::shipped(environment_.bakedContent());
}

ImportDefaults SettingsManager::snappedShippedDefaults() const
{
    return shippedDefaults().snappingColours(ProToolsPalette::storedPalette(defaults_));
}

// Works from the shipped defaults, not from the user's saved import defaults, and takes the
// shipped colours before any snapping to the stored palette.
std::vector<ExportCategory> SettingsManager::derivedExportCategories() const
{
    const ImportDefaults shipped = shippedDefaults();
    return ExportCategoryOps::settingsDefaults(shipped.categories, shipped.templateFolders);
}

// Compact JSON, as the platform's encoder writes by default; a value that cannot be encoded
// leaves the stored one in place.
template <class T> void SettingsManager::store(std::string_view key, const T& value)
{
    std::string text;
    try {
        text = sk::coding::toJson(value);
    } catch (const std::exception&) {
        return;
    }
    defaults_.setData(std::string(key), sk::Data(text.begin(), text.end()));
}

} // namespace quenda
