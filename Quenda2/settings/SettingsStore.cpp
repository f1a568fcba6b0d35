/*
 * Holds the import and export settings in memory for the screens and writes them back through
 * SettingsManaging. Edits to import defaults or export categories go through one setter per
 * record, which replaces the copy, schedules a delayed write and emits a signal; a newer edit
 * cancels the write still waiting. The source mode is written at once. Import edits change a copy
 * inside modifyImportDefaults(), and vocabulary words are compared by their normalised form.
 * Presets and resets end in the same setters, so they are saved and announced like ordinary edits.
 */
#include <Quenda2/settings/SettingsStore.h>

#include <Quenda2/model/TextRules.h>
#include <Quenda2/model/internal/TextEquality.h>
#include <Quenda2/settings/ExportCategoryDefaults.h>
#include <Quenda2/settings/ImportPresetCodec.h>
#include <Quenda2/settings/ImportVocabularyDistribution.h>
#include <Quenda2/settings/SettingsManager.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace quenda {

namespace {

// `key` must already be normalised; only the ids of the words are compared with it, not their
// names.
bool holdsKey(const std::vector<InstrumentType>& words, const std::string& key)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const InstrumentType& w) { return normalizedVocabularyWord(w.id) == key; });
}

template <class Category>
std::size_t remainingAfter(const std::vector<Category>& categories, const std::set<std::string>& ids)
{
    return static_cast<std::size_t>(std::count_if(categories.begin(), categories.end(),
                                                  [&](const Category& c) { return !ids.contains(c.id); }));
}

template <class Category> bool canRemove(const std::vector<Category>& categories, const std::set<std::string>& ids)
{
    // At least one category must go and at least one must stay. With three categories, one known
    // id leaves 2 and is allowed; all three ids leave 0 and are refused; an unknown id leaves 3,
    // which is not below the size, and is refused as well.
    return !ids.empty() && remainingAfter(categories, ids) > 0 && remainingAfter(categories, ids) < categories.size();
}

} // namespace

// The three copies are read through `settings_`, so it must not be null and must be declared ahead
// of them, as members are initialised in declaration order.
SettingsStore::SettingsStore(std::shared_ptr<SettingsManaging> settings, Options options, QObject* parent)
    : QObject(parent)
    , settings_(std::move(settings))
    , options_(std::move(options))
    , importDefaults_(settings_->importDefaults())
    , exportCategories_(settings_->exportCategories())
    , exportCategorySourceMode_(settings_->exportCategorySourceMode())
{
    if (options_.sleeper == nullptr) {
        options_.sleeper = &sk::systemSleeper();
    }
    // The connection needs an application object that exists by now; without one, the caller has
    // to save before the store goes. Saving at quit matters because an edit made shortly before
    // may still be waiting for its delay.
    if (options_.saveWhenApplicationQuits && QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SettingsStore::saveAll);
    }
}

SettingsStore::~SettingsStore()
{
    // A write still waiting is dropped: whoever wants it kept saves first.
    pendingImportWrite_.cancel();
    pendingExportWrite_.cancel();
}

template <class T>
void SettingsStore::scheduleWrite(sk::TaskHandle<void>& pending, T value, void (SettingsStore::*write)(const T&))
{
    // Cancelling first turns a burst of edits into one write: three edits within the delay leave
    // just the third task to finish, with the third value.
    pending.cancel();
    sk::Sleeper* sleeper = options_.sleeper;
    // The task carries its own copy of the value, the sleeper's pointer and a QPointer that turns
    // null when the store is destroyed, so it need not touch the store until it has checked it.
    pending = sk::TaskHandle<void>::start(
        this, [self = QPointer<SettingsStore>(this), sleeper, value = std::move(value),
               write](std::stop_token stop) -> QCoro::Task<void> {
            if (stop.stop_requested() || self == nullptr) {
                co_return; // the store went, or a newer edit came, before the wait began
            }
            const sk::SleepResult slept = co_await sleeper->sleep(writeBackDelay, stop);
            // The store may have gone or a newer edit may have come during the wait, so the
            // conditions are tested again after it. A cancelled sleep must not write, or an
            // outdated value could replace a newer one.
            if (slept == sk::SleepResult::elapsed && !stop.stop_requested() && self != nullptr) {
                (self.data()->*write)(value);
            }
        });
}

void SettingsStore::writeImportDefaults(const ImportDefaults& value)
{
    settings_->setImportDefaults(value);
}

void SettingsStore::writeExportCategories(const std::vector<ExportCategory>& value)
{
    settings_->setExportCategories(value);
}

void SettingsStore::setImportDefaults(ImportDefaults defaults)
{
    // The copy is replaced before the signal goes out, so a slot that reads the store back sees
    // the new value. The signal is sent even when the new value equals the old.
    importDefaults_ = std::move(defaults);
    scheduleWrite(pendingImportWrite_, importDefaults_, &SettingsStore::writeImportDefaults);
    emit importDefaultsChanged();
}

// The edit runs on a copy, so an exception in it leaves the store as it was, and several changes
// in one edit give one signal and one scheduled write.
void SettingsStore::modifyImportDefaults(const std::function<void(ImportDefaults&)>& edit)
{
    ImportDefaults edited = importDefaults_;
    edit(edited);
    setImportDefaults(std::move(edited));
}

void SettingsStore::setExportCategories(std::vector<ExportCategory> categories)
{
    exportCategories_ = std::move(categories);
    scheduleWrite(pendingExportWrite_, exportCategories_, &SettingsStore::writeExportCategories);
    emit exportCategoriesChanged();
}

void SettingsStore::setExportCategorySourceMode(ExportCategorySourceMode mode)
{
    exportCategorySourceMode_ = mode;
    // A single small value, stored without the delay, so there is no pending write to cancel.
    settings_->setExportCategorySourceMode(mode);
    emit exportCategorySourceModeChanged();
}

// Writes the copies in memory, whether or not a write is waiting. A waiting write is not
// cancelled; it carries the value its setter put in memory and would merely store it again.
void SettingsStore::saveAll()
{
    settings_->setImportDefaults(importDefaults_);
    settings_->setExportCategories(exportCategories_);
    settings_->setExportCategorySourceMode(exportCategorySourceMode_);
}

// Moves a word to one category: the others lose it and the target gains it unless it is already
// there. An unknown category changes nothing, and this is checked first because the edit
// dereferences `target`.
void SettingsStore::claim(const InstrumentType& word, const std::string& categoryID)
{
    auto& categories = importDefaults_.categories;
    if (std::none_of(categories.begin(), categories.end(),
                     [&](const ImportCategoryDefault& c) { return c.id == categoryID; })) {
        return;
    }
    const std::string key = normalizedVocabularyWord(word.id);
    // `word` may refer to an entry of the store's own lists. It stays valid throughout the edit,
    // since that changes a copy and the old lists are replaced afterwards.
    modifyImportDefaults([&](ImportDefaults& defaults) {
        auto target = std::find_if(defaults.categories.begin(), defaults.categories.end(),
                                   [&](const ImportCategoryDefault& c) { return c.id == categoryID; });
        for (auto it = defaults.categories.begin(); it != defaults.categories.end(); ++it) {
            if (it != target) {
                std::erase_if(it->instruments,
                              [&](const InstrumentType& w) { return normalizedVocabularyWord(w.id) == key; });
            }
        }
        if (!holdsKey(target->instruments, key)) {
            target->instruments.push_back(word);
        }
    });
}

std::optional<std::string> SettingsStore::ownerOfWord(const std::string& word, const std::string& excludedID) const
{
    const std::string key = normalizedVocabularyWord(word);
    for (const ImportCategoryDefault& category : importDefaults_.categories) {
        if (category.id == excludedID) {
            continue;
        }
        for (const InstrumentType& w : category.instruments) {
            // Here the name counts as well as the id, unlike in claim(), which goes by id alone.
            // The first match in category order wins, and its display name is returned, not its
            // id.
            if (normalizedVocabularyWord(w.id) == key || normalizedVocabularyWord(w.name) == key) {
                return category.name;
            }
        }
    }
    return std::nullopt;
}

void SettingsStore::fillInstruments(const std::string& categoryID)
{
    const auto& categories = importDefaults_.categories;
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const ImportCategoryDefault& c) { return c.id == categoryID; });
    if (found == categories.end()) {
        return;
    }
    // The proposal is built from the category's name and the current lists. If it is empty, the
    // method stops before the edit, so no signal or write follows.
    const std::vector<InstrumentType> proposed = ImportVocabularyDistribution::distribute(found->name, categories);
    if (proposed.empty()) {
        return;
    }
    std::set<std::string> keys;
    for (const InstrumentType& w : proposed) {
        keys.insert(normalizedVocabularyWord(w.id));
    }
    // `found` points into the store's own list, while the edit works on a copy, so the position is
    // carried over as an index.
    const auto index = static_cast<std::size_t>(found - categories.begin());
    modifyImportDefaults([&](ImportDefaults& defaults) {
        for (std::size_t i = 0; i < defaults.categories.size(); ++i) {
            if (i != index) {
                std::erase_if(defaults.categories[i].instruments,
                              [&](const InstrumentType& w) { return keys.contains(normalizedVocabularyWord(w.id)); });
            }
        }
        auto& own = defaults.categories[index].instruments;
        std::set<std::string> existing;
        for (const InstrumentType& w : own) {
            existing.insert(normalizedVocabularyWord(w.id));
        }
        for (const InstrumentType& w : proposed) {
            // The set holds the category's own words and grows with each one added, so it also
            // stops repeats within the proposal. If the category has "kick" and the proposal is
            // "kick", "snare", "snare", one "snare" is added.
            if (existing.insert(normalizedVocabularyWord(w.id)).second) {
                own.push_back(w);
            }
        }
    });
}

void SettingsStore::addImportCategory()
{
    ImportCategoryDefault category;
    category.id = ImportCategoryDefault::newID();
    category.name = newCategoryName;
    category.colorArgb = newCategoryColorArgb;
    category.stripParams = StripSilenceParams{-50.0F, 0.1, 0, 0};
    // The category is moved out of the local variable, which relies on the edit being run exactly
    // once.
    modifyImportDefaults([&](ImportDefaults& defaults) { defaults.categories.push_back(std::move(category)); });
}

bool SettingsStore::canRemoveImportCategories(const std::set<std::string>& ids) const
{
    return canRemove(importDefaults_.categories, ids);
}

void SettingsStore::removeImportCategories(const std::set<std::string>& ids)
{
    // Checked here again, so a caller that skips the question still cannot empty the list. Unknown
    // ids mixed with known ones are ignored.
    if (!canRemoveImportCategories(ids)) {
        return;
    }
    modifyImportDefaults([&](ImportDefaults& defaults) {
        std::erase_if(defaults.categories, [&](const ImportCategoryDefault& c) { return ids.contains(c.id); });
    });
}

void SettingsStore::setStripSilence(bool on, const std::set<std::string>& ids)
{
    // An empty set means no category here, while in applyStripParams() it means all of them.
    if (ids.empty()) {
        return;
    }
    modifyImportDefaults([&](ImportDefaults& defaults) {
        for (ImportCategoryDefault& category : defaults.categories) {
            if (ids.contains(category.id)) {
                category.stripSilence = on;
            }
        }
    });
}

void SettingsStore::applyStripParams(const StripSilenceParams& params, const std::set<std::string>& ids)
{
    if (importDefaults_.categories.empty()) {
        return;
    }
    modifyImportDefaults([&](ImportDefaults& defaults) {
        for (ImportCategoryDefault& category : defaults.categories) {
            // With no ids given, all categories take the parameters; with ids, just those named.
            // The on/off switch of a category is left alone.
            if (ids.empty() || ids.contains(category.id)) {
                category.stripParams = params;
            }
        }
    });
}

ImportDefaults SettingsStore::shippedDefaults() const
{
    // A function given in the options takes precedence over the built-in defaults. It is called
    // again at each use, so the result is not kept between calls.
    return options_.shipped ? options_.shipped() : ImportDefaults::shipped();
}

bool SettingsStore::isImportCustomised() const
{
    const ImportDefaults shipped = shippedDefaults();
    // Categories, template name and template folders decide. Differences in the template's paths,
    // routes or tracks do not count, although a reset replaces those too.
    return importDefaults_.categories != shipped.categories ||
           !internal::equalTexts(importDefaults_.templateName, shipped.templateName) ||
           importDefaults_.templateFolders != shipped.templateFolders;
}

void SettingsStore::resetToShippedDefaults()
{
    const ImportDefaults shipped = shippedDefaults();
    modifyImportDefaults([&](ImportDefaults& defaults) {
        // Fields are copied one by one, so a field not listed here keeps the user's value. A field
        // added to ImportDefaults must be listed to take part in the reset.
        defaults.categories = shipped.categories;
        defaults.templatePath = shipped.templatePath;
        defaults.templateName = shipped.templateName;
        defaults.templateSourcePath = shipped.templateSourcePath;
        defaults.templateRoutes = shipped.templateRoutes;
        defaults.templateTracks = shipped.templateTracks;
        defaults.templateFolders = shipped.templateFolders;
    });
    // Derived from the same shipped record as the import side, so the two match. The export source
    // mode stays as the user set it.
    setExportCategories(ExportCategoryOps::settingsDefaults(shipped.categories, shipped.templateFolders));
}

void SettingsStore::restoreAll()
{
    // The stored values must go first, so that the reads below return defaults. The setters then
    // cancel any older write still waiting, which would otherwise bring a pre-reset edit back, and
    // schedule the defaults in its place.
    settings_->resetAll();
    setImportDefaults(settings_->importDefaults());
    setExportCategories(settings_->exportCategories());
    setExportCategorySourceMode(settings_->exportCategorySourceMode());
}

void SettingsStore::addExportCategory()
{
    ExportCategory category;
    category.id = ImportCategoryDefault::newID();
    category.categoryName = newCategoryName;
    category.colorArgb = newCategoryColorArgb;
    std::vector<ExportCategory> categories = exportCategories_;
    categories.push_back(std::move(category));
    setExportCategories(std::move(categories));
}

bool SettingsStore::canRemoveExportCategories(const std::set<std::string>& ids) const
{
    return canRemove(exportCategories_, ids);
}

void SettingsStore::removeExportCategories(const std::set<std::string>& ids)
{
    if (!canRemoveExportCategories(ids)) {
        return;
    }
    std::vector<ExportCategory> categories = exportCategories_;
    std::erase_if(categories, [&](const ExportCategory& c) { return ids.contains(c.id); });
    setExportCategories(std::move(categories));
}

// The pointer leads into the store's own list and must not be kept across a change to the export
// categories, which replaces that list.
const ExportCategory* SettingsStore::exportCategory(const std::string& id) const
{
    const auto found = std::find_if(exportCategories_.begin(), exportCategories_.end(),
                                    [&](const ExportCategory& c) { return c.id == id; });
    return found == exportCategories_.end() ? nullptr : &*found;
}

void SettingsStore::editExportCategory(const std::string& id, const std::function<void(ExportCategory&)>& edit)
{
    // An unknown id returns before anything is copied, so no signal or write follows, and the
    // search below is sure to find its entry.
    if (exportCategory(id) == nullptr) {
        return;
    }
    std::vector<ExportCategory> categories = exportCategories_;
    edit(*std::find_if(categories.begin(), categories.end(), [&](const ExportCategory& c) { return c.id == id; }));
    setExportCategories(std::move(categories));
}

std::string SettingsStore::exportCategoryName(const std::string& id) const
{
    const ExportCategory* category = exportCategory(id);
    return category != nullptr ? category->categoryName : std::string();
}

void SettingsStore::setExportCategoryName(const std::string& id, std::string name)
{
    editExportCategory(id, [&](ExportCategory& c) { c.categoryName = std::move(name); });
}

std::optional<RouteOutput> SettingsStore::exportCategoryRoute(const std::string& id) const
{
    const ExportCategory* category = exportCategory(id);
    // An empty result means either that the category has no route or that the id is unknown.
    return category != nullptr ? category->routeOutput : std::nullopt;
}

void SettingsStore::setExportCategoryRoute(const std::string& id, std::optional<RouteOutput> route)
{
    editExportCategory(id, [&](ExportCategory& c) { c.routeOutput = std::move(route); });
}

std::vector<std::string> SettingsStore::exportCategoryFolders(const std::string& id) const
{
    const ExportCategory* category = exportCategory(id);
    return category != nullptr ? category->folders : std::vector<std::string>{};
}

void SettingsStore::setExportCategoryFolders(const std::string& id, std::vector<std::string> folders)
{
    editExportCategory(id, [&](ExportCategory& c) { c.folders = std::move(folders); });
}

std::uint32_t SettingsStore::exportCategoryColor(const std::string& id) const
{
    const ExportCategory* category = exportCategory(id);
    // An unknown id still gives a colour to draw, so callers need no check of their own.
    return category != nullptr ? category->colorArgb : missingCategoryColorArgb;
}

void SettingsStore::setExportCategoryColor(const std::string& id, std::uint32_t argb)
{
    editExportCategory(id, [&](ExportCategory& c) { c.colorArgb = argb; });
}

sk::Data SettingsStore::presetData() const
{
    // Encodes the copies in memory, so edits whose delayed write is still waiting are included.
    return ImportPresetCodec::encode(importDefaults_, exportCategories_, exportCategorySourceMode_);
}

SettingsStore::PresetApplied SettingsStore::applyPreset(std::span<const std::uint8_t> data)
{
    // Decoding comes before any change, so if it throws, the settings remain as they were.
    const ImportPresetCodec::Contents contents = ImportPresetCodec::decode(data);
    setImportDefaults(importDefaults_.applyingPreset(contents.defaults));
    if (contents.export_) {
        setExportCategories(contents.export_->categories);
        setExportCategorySourceMode(contents.export_->sourceMode);
    } else {
        // Relies on the import defaults having been replaced above: without an export part in the
        // preset, the export categories are derived from the new import categories and folders.
        // The source mode is left unchanged in this case.
        setExportCategories(
            ExportCategoryOps::settingsDefaults(importDefaults_.categories, importDefaults_.templateFolders));
    }
    // The counts come from the lists after the change, so derived export categories are included
    // in them.
    return PresetApplied{importDefaults_.categories.size(), exportCategories_.size(), contents.export_.has_value()};
}

// Counts of 12 and 8 without an export part give "12 import, 8 export (derived)".
std::string SettingsStore::presetSummary(const PresetApplied& applied)
{
    return std::to_string(applied.importCount) + " import, " + std::to_string(applied.exportCount) +
           (applied.exportFromFile ? " export" : " export (derived)");
}

} // namespace quenda
