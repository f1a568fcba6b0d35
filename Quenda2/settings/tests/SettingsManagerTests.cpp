#include <Quenda2/settings/SettingsManager.h>

#include <Quenda2/settings/ExportCategoryDefaults.h>

#include "SettingsFixtures.h"

#include <SystemKit/coding/Codec.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::ExportData;
using quenda::ImportDefaults;
using quenda::ProToolsTemplateContent;
using quenda::SettingsManager;
using quenda::testsupport::bytes;
using quenda::testsupport::text;

constexpr const char* importDefaultsKey = "Quenda2.settings.importDefaults";
constexpr const char* exportCategoriesKey = "Quenda2.settings.exportCategories";
constexpr const char* defaultExportDataKey = "Quenda2.settings.defaultExportData";
constexpr const char* sourceModeKey = "Quenda2.settings.exportCategorySourceMode";
constexpr const char* seededKey = "Quenda2.settings.exportFoldersSeeded.app";
constexpr const char* restoreKey = "Quenda2.export.restoreShippedFavorites";
constexpr const char* paletteKey = "proToolsColorPalette";

using Folder = ProToolsTemplateContent::Folder;

// A default template read with two routing folders and a basic one.
ProToolsTemplateContent bandTemplate(const std::filesystem::path& support)
{
    ProToolsTemplateContent content;
    content.sourcePath = support / "velto_templates" / "Velto_Template" / "Velto_Template.ptx";
    content.sessionPath = content.sourcePath;
    content.folders = {
        Folder{.name = "Drums", .kind = Folder::Kind::routing, .inputBus = "Drum Bus", .colorArgb = 0xFFCC3333u},
        Folder{.name = "Stems", .kind = Folder::Kind::basic, .inputBus = std::nullopt, .colorArgb = 0xFF000000u},
        Folder{.name = "Bass", .kind = Folder::Kind::routing, .inputBus = std::nullopt, .colorArgb = 0xFF3333CCu},
    };
    return content;
}

class SettingsManagerTest : public ::testing::Test {
protected:
    std::filesystem::path support() const { return folder_.path().toStdString(); }

    SettingsManager::Environment environment(bool withTemplate) const
    {
        std::optional<ProToolsTemplateContent> baked;
        if (withTemplate) {
            baked = bandTemplate(support());
        }
        return {.applicationSupportDirectory = support(), .bakedContent = [baked] { return baked; }};
    }

    // The store as the application builds it, over the test's defaults.
    SettingsManager store(bool withTemplate = true) const
    {
        return SettingsManager(*defaults_, environment(withTemplate));
    }

    ImportDefaults shipped(bool withTemplate = true) const
    {
        return ImportDefaults::shipped(environment(withTemplate).bakedContent());
    }

    void setText(const char* key, std::string_view json) const { defaults_->setData(key, bytes(json)); }
    std::optional<std::string> storedText(const char* key) const
    {
        const auto data = defaults_->data(key);
        return data ? std::optional(text(*data)) : std::nullopt;
    }

    QTemporaryDir folder_;
    std::unique_ptr<sk::UserDefaults> defaults_ = sk::UserDefaults::inMemory();
};

// --- empty store ---

TEST_F(SettingsManagerTest, EmptyStoreGivesTheShippedValues)
{
    // GIVEN empty user defaults
    const SettingsManager settings = store();

    // THEN the import defaults are the shipped ones: one category per routing folder
    const ImportDefaults importDefaults = settings.importDefaults();
    EXPECT_EQ(importDefaults, shipped().snappingColours({}));
    ASSERT_EQ(importDefaults.categories.size(), 2u);

    // AND the export categories are derived from them, one per category with its folder and bus
    const std::vector<ExportCategory> categories = settings.exportCategories();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].categoryName, importDefaults.categories[0].name);
    EXPECT_EQ(categories[0].folders, std::vector<std::string>{"Drums"});
    ASSERT_TRUE(categories[0].routeOutput.has_value());
    EXPECT_EQ(categories[0].routeOutput->name, "Drum Bus");
    EXPECT_EQ(categories[1].folders, std::vector<std::string>{"Bass"});
    EXPECT_EQ(categories[1].routeOutput->name, "Bass");

    EXPECT_EQ(settings.exportCategorySourceMode(), ExportCategorySourceMode::routing);
    EXPECT_FALSE(store().takeRestoreShippedFavorites());

    // AND nothing was written by reading
    EXPECT_TRUE(defaults_->snapshot().empty());
}

TEST_F(SettingsManagerTest, EmptyStoreWithoutTemplateGivesTheSeedCategories)
{
    const SettingsManager settings = store(false);

    // (with no palette stored, snapping is the palette's business; the shipped record is the default one)
    EXPECT_EQ(settings.importDefaults(), ImportDefaults{}.snappingColours({}));
    const std::vector<ExportCategory> categories = settings.exportCategories();
    ASSERT_EQ(categories.size(), quenda::ImportCategoryDefault::seedCategories().size());
    for (const ExportCategory& category : categories) {
        EXPECT_TRUE(category.folders.empty()) << category.categoryName;
    }
}

TEST_F(SettingsManagerTest, DefaultExportSettingsWhenNothingIsStored)
{
    const ExportData data = store().defaultExportData();

    EXPECT_EQ(data.baseFileName, "");
    EXPECT_EQ(data.fileSuffixes, "");
    EXPECT_EQ(data.audioFormat, quenda::AudioFormat::wav);
    EXPECT_EQ(data.method, quenda::Method::automatic);
    EXPECT_FALSE(data.includeMp3);
    EXPECT_TRUE(data.includeMaster);
    EXPECT_FALSE(data.bounceSecondCyclePass);
    EXPECT_TRUE(data.includeAudioTail);
    EXPECT_FALSE(data.addToProject);
    EXPECT_EQ(data.addToProjectPosition, quenda::PrintImportPosition::sessionStart);
    EXPECT_FALSE(data.includeAutomations);
    EXPECT_FALSE(data.bypassEffects);
    EXPECT_EQ(data.normalize, quenda::Normalize::off);
    EXPECT_EQ(data.fileFormat, quenda::FileFormat::interleaved);
    EXPECT_FALSE(data.usePrefixSampleRate);
    EXPECT_EQ(data.mp3Quality, quenda::MP3Quality::high);
    EXPECT_EQ(data.bitDepth, 24);
    EXPECT_EQ(data.sampleRate, 44100);
    EXPECT_TRUE(data.timelineRecall);
    EXPECT_EQ(data.namingStyle, quenda::NamingStyle::none);
    EXPECT_EQ(data.location, std::nullopt);
    EXPECT_EQ(data.selectedProjectID, std::nullopt);
    EXPECT_EQ(data.selectedProjectName, std::nullopt);
    EXPECT_EQ(data.routeOutput, std::nullopt);
    EXPECT_TRUE(data.multipleAudioFormats.empty());
    EXPECT_TRUE(data.prints.empty());
    EXPECT_TRUE(data.favoritePrints.empty());
    EXPECT_TRUE(data.sessionTracks.empty());
}

// --- writing and reading ---

TEST_F(SettingsManagerTest, WritesStoreCompactJsonThatReadsBack)
{
    SettingsManager settings = store();
    ExportData data;
    data.baseFileName = "Mix/Final";
    data.bitDepth = 32;
    std::vector<ExportCategory> categories = settings.exportCategories();
    categories[0].selected = true;

    settings.setDefaultExportData(data);
    settings.setExportCategories(categories);
    settings.setImportDefaults(shipped());

    // THEN each value is stored as the compact JSON of its record
    EXPECT_EQ(storedText(defaultExportDataKey), sk::coding::toJson(data));
    EXPECT_EQ(storedText(exportCategoriesKey), sk::coding::toJson(categories));
    EXPECT_EQ(storedText(importDefaultsKey), sk::coding::toJson(shipped()));
    EXPECT_EQ(storedText(defaultExportDataKey)->find('\n'), std::string::npos);
    EXPECT_NE(storedText(defaultExportDataKey)->find(R"(Mix\/Final)"), std::string::npos);

    // AND reads give them back
    EXPECT_EQ(settings.defaultExportData(), data);
    EXPECT_EQ(settings.exportCategories(), categories);
    EXPECT_EQ(settings.importDefaults(), shipped());
}

TEST_F(SettingsManagerTest, EveryReadGoesToTheUserDefaults)
{
    // GIVEN a store that has read the import defaults once
    const SettingsManager settings = store();
    (void)settings.importDefaults();

    // WHEN another writer changes the stored value behind the store's back
    ImportDefaults other = shipped();
    other.moveIntoMatchingFolders = false;
    setText(importDefaultsKey, sk::coding::toJson(other));

    // THEN the next read sees it
    EXPECT_FALSE(settings.importDefaults().moveIntoMatchingFolders);
}

TEST_F(SettingsManagerTest, SourceModeIsStoredAsItsPlainText)
{
    const struct {
        const char* name;
        std::optional<std::string> stored;
        ExportCategorySourceMode mode;
    } cases[] = {
        {"absent", std::nullopt, ExportCategorySourceMode::routing},
        {"folders", "folders", ExportCategorySourceMode::folders},
        {"routing", "routing", ExportCategorySourceMode::routing},
        {"other case", "Folders", ExportCategorySourceMode::routing},
        {"empty", "", ExportCategorySourceMode::routing},
        {"padded", " folders", ExportCategorySourceMode::routing},
        {"JSON text", "\"folders\"", ExportCategorySourceMode::routing},
    };
    for (const auto& c : cases) {
        defaults_->remove(sourceModeKey);
        if (c.stored) {
            defaults_->setString(sourceModeKey, *c.stored);
        }
        EXPECT_EQ(store().exportCategorySourceMode(), c.mode) << c.name;
    }

    SettingsManager settings = store();
    settings.setExportCategorySourceMode(ExportCategorySourceMode::folders);
    EXPECT_EQ(defaults_->string(sourceModeKey), "folders");
    settings.setExportCategorySourceMode(ExportCategorySourceMode::routing);
    EXPECT_EQ(defaults_->string(sourceModeKey), "routing");
}

TEST_F(SettingsManagerTest, ImportDefaultsAreNormalisedOnReadButStoredAsWritten)
{
    // GIVEN import defaults whose first category routes to a path Pro Tools marked inactive
    SettingsManager settings = store();
    ImportDefaults written = shipped();
    written.categories[0].route = "Drum   Bus Inactive.";
    settings.setImportDefaults(written);

    // WHEN they are read back
    const ImportDefaults read = settings.importDefaults();

    // THEN the route is cleaned in what the read gives
    EXPECT_EQ(read.categories[0].route, "Drum Bus");
    EXPECT_NE(read, written);
    // AND the stored document keeps the written form
    EXPECT_EQ(storedText(importDefaultsKey), sk::coding::toJson(written));
}

TEST_F(SettingsManagerTest, ExportCategoryRoutesAreCleanedOnRead)
{
    SettingsManager settings = store();
    std::vector<ExportCategory> written = settings.exportCategories();
    written[0].routeOutput = quenda::RouteOutput{
        .name = "Drum Bus  Active.", .type = quenda::RouteOutputType::bus, .mappedOutput = "Out 1-2"};
    settings.setExportCategories(written);

    const std::vector<ExportCategory> read = settings.exportCategories();
    ASSERT_TRUE(read[0].routeOutput.has_value());
    EXPECT_EQ(read[0].routeOutput->name, "Drum Bus");
    EXPECT_EQ(read[0].routeOutput->mappedOutput, std::nullopt);
    EXPECT_EQ(storedText(exportCategoriesKey), sk::coding::toJson(written));
}

TEST_F(SettingsManagerTest, ColoursSnapToTheStoredPalette)
{
    // GIVEN a stored Pro Tools palette of three full rows, none of whose colours a category has
    std::vector<std::string> palette;
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 0; i < 69; ++i) {
        colours.push_back(0xFF010000u + i);
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%08X", static_cast<unsigned>(colours.back()));
        palette.push_back(hex);
    }
    defaults_->setStringArray(paletteKey, palette);
    const SettingsManager settings = store(false);

    // WHEN the import defaults are read, with nothing stored and with a stored record
    const ImportDefaults fromNothing = settings.importDefaults();
    defaults_->setData(importDefaultsKey, bytes(sk::coding::toJson(ImportDefaults{})));
    const ImportDefaults fromStored = settings.importDefaults();

    // THEN the category colours are those of the stored palette's cells
    const ImportDefaults snapped = ImportDefaults{}.snappingColours(colours);
    EXPECT_NE(snapped, ImportDefaults{});
    EXPECT_EQ(fromNothing, snapped);
    EXPECT_EQ(fromStored, snapped);
}

TEST_F(SettingsManagerTest, StoredDefaultsNamingThePreviousDefaultTemplateAreRepointed)
{
    // GIVEN stored defaults naming the previous default session through a path with "."
    ImportDefaults legacy = shipped();
    legacy.templateName = "Velto_Template_26";
    legacy.templatePath =
        (support() / "velto_templates" / "." / "Velto_Template_26" / "Velto_Template_26.ptx").string();
    legacy.templateSourcePath = std::nullopt;
    defaults_->setData(importDefaultsKey, bytes(sk::coding::toJson(legacy)));

    // WHEN they are read
    const ImportDefaults read = store().importDefaults();

    // THEN they name the current default template, installed under the support folder
    const std::string installed = (support() / "velto_templates" / "Velto_Template" / "Velto_Template.ptx").string();
    EXPECT_EQ(read.templateName, "Velto_Template");
    EXPECT_EQ(read.templatePath, installed);
    EXPECT_EQ(read.templateSourcePath, installed);
    EXPECT_EQ(storedText(importDefaultsKey), sk::coding::toJson(legacy));
}

// --- unreadable documents ---

TEST_F(SettingsManagerTest, UnreadableDocumentIsLoggedAndReplacedByDefaultsButKept)
{
    const struct {
        const char* key;
        std::string stored;
        std::function<bool(const SettingsManager&)> readsDefaults;
    } cases[] = {
        {exportCategoriesKey, "not json",
         [this](const SettingsManager& s) {
             return s.exportCategories()
                    == quenda::ExportCategoryOps::settingsDefaults(shipped().categories, shipped().templateFolders);
         }},
        {exportCategoriesKey, R"({"categories": []})",
         [](const SettingsManager& s) { return s.exportCategories().size() == 2; }},
        {importDefaultsKey, R"({"categories": "Drums"})",
         [this](const SettingsManager& s) { return s.importDefaults() == shipped().snappingColours({}); }},
        {importDefaultsKey, "",
         [this](const SettingsManager& s) { return s.importDefaults() == shipped().snappingColours({}); }},
        {defaultExportDataKey, R"({"bitDepth": "24"})",
         [](const SettingsManager& s) { return s.defaultExportData() == SettingsManager::defaultExportSettings(); }},
    };
    for (const auto& c : cases) {
        // GIVEN a stored document that cannot be read
        defaults_->remove(exportCategoriesKey);
        defaults_->remove(importDefaultsKey);
        defaults_->remove(defaultExportDataKey);
        setText(c.key, c.stored);
        sk::log::ScopedCapture capture;

        // WHEN it is read, THEN the defaults come back
        EXPECT_TRUE(c.readsDefaults(store())) << c.key << " " << c.stored;

        // AND one error line names the key and the byte count, the decoder's text kept private
        const std::vector<sk::log::Entry> entries = capture.sink().entries();
        ASSERT_EQ(entries.size(), 1u) << c.key << " " << c.stored;
        EXPECT_EQ(entries[0].level, sk::log::Level::error);
        EXPECT_EQ(entries[0].subsystem, "com.velto.Quenda2");
        EXPECT_EQ(entries[0].category, "general");
        EXPECT_EQ(entries[0].message(true), "settings: '" + std::string(c.key) + "' is unreadable ("
                                                + std::to_string(c.stored.size())
                                                + " bytes) \u2014 falling back to defaults: <private>");
        EXPECT_NE(entries[0].message(false), entries[0].message(true)); // the decoder's text, unredacted

        // AND the unreadable document is still stored
        EXPECT_EQ(storedText(c.key), c.stored);
    }
}

// --- seeding the export folders ---

TEST_F(SettingsManagerTest, SeedingFolders)
{
    const std::string withoutFolders = R"([{"id":"drums","categoryName":"Drums","folders":[]},)"
                                       R"({"id":"keys","categoryName":"Keys","folders":[]}])";
    // stored in a spacing no encoder writes, to tell a rewrite from no write
    const std::string alreadySeeded = R"([ {"id":"drums","categoryName":"Drums","folders":["Drums"]} ])";
    const struct {
        const char* name;
        std::optional<bool> flag;
        std::optional<std::string> categories;
        bool importDefaultsWithoutFolders;
        bool flagAfter;
        std::optional<std::vector<std::vector<std::string>>> foldersAfter; // none: stored text unchanged
    } cases[] = {
        {"already seeded", true, withoutFolders, false, true, std::nullopt},
        {"first start", std::nullopt, std::nullopt, false, true, std::nullopt},
        {"first start, flag false", false, std::nullopt, false, true, std::nullopt},
        {"template without folders", std::nullopt, withoutFolders, true, false, std::nullopt},
        {"template with folders", std::nullopt, withoutFolders, false, true,
         std::vector<std::vector<std::string>>{{"Drums"}, {}}},
        {"nothing to fill", std::nullopt, alreadySeeded, false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        // GIVEN the flag and the stored values
        for (const auto& [key, _] : defaults_->snapshot()) {
            defaults_->remove(key);
        }
        if (c.flag) {
            defaults_->setBool(seededKey, *c.flag);
        }
        if (c.categories) {
            setText(exportCategoriesKey, *c.categories);
        }
        if (c.importDefaultsWithoutFolders) {
            ImportDefaults noFolders = shipped();
            noFolders.templateFolders = {};
            setText(importDefaultsKey, sk::coding::toJson(noFolders));
        }

        // WHEN the store seeds
        store().seedExportFoldersOnce();

        // THEN the flag and the categories are as the table says
        EXPECT_EQ(defaults_->boolean(seededKey).value_or(false), c.flagAfter) << c.name;
        if (!c.foldersAfter) {
            EXPECT_EQ(storedText(exportCategoriesKey), c.categories) << c.name;
            continue;
        }
        const auto stored = sk::coding::fromJson<std::vector<ExportCategory>>(*storedText(exportCategoriesKey));
        ASSERT_EQ(stored.size(), c.foldersAfter->size()) << c.name;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].folders, (*c.foldersAfter)[i]) << c.name << " " << i;
        }
    }
}

TEST_F(SettingsManagerTest, SeedingPostponedUntilATemplateHasFolders)
{
    // GIVEN stored categories and import defaults whose template has no folders
    setText(exportCategoriesKey, R"([{"id":"bass","categoryName":"Bass","folders":[]}])");
    ImportDefaults noFolders = shipped();
    noFolders.templateFolders = {};
    setText(importDefaultsKey, sk::coding::toJson(noFolders));
    store().seedExportFoldersOnce();
    EXPECT_FALSE(defaults_->boolean(seededKey).has_value());

    // WHEN a template with folders is chosen and the application starts again
    setText(importDefaultsKey, sk::coding::toJson(shipped()));
    store().seedExportFoldersOnce();

    // THEN the seeding happens then
    EXPECT_EQ(defaults_->boolean(seededKey), true);
    const auto stored = sk::coding::fromJson<std::vector<ExportCategory>>(*storedText(exportCategoriesKey));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].folders, std::vector<std::string>{"Bass"});
}

// --- reset and the restore request ---

TEST_F(SettingsManagerTest, ResetRemovesEverySettingUnderThePrefixAndRaisesTheRestoreRequest)
{
    // GIVEN values of this store, settings of other parts under the prefix, and other keys
    SettingsManager settings = store();
    settings.setImportDefaults(shipped());
    settings.setExportCategories(settings.exportCategories());
    settings.setExportCategorySourceMode(ExportCategorySourceMode::folders);
    settings.setDefaultExportData(ExportData{});
    settings.seedExportFoldersOnce();
    for (const char* key : {"Quenda2.settings.printShortcuts", "Quenda2.settings.editorKeyBindings",
                            "Quenda2.settings.waveformDetail", "Quenda2.settings.defaultGridMode",
                            "Quenda2.settings.snapEnabled", "Quenda2.settings.defaultDestinationFolder"}) {
        defaults_->setString(key, "x");
    }
    const std::vector<std::string> kept{"Quenda2.settingsBackup", "quenda2.settings.lower", paletteKey,
                                        "Quenda2.export.favorites", "Other.Quenda2.settings.x"};
    for (const std::string& key : kept) {
        defaults_->setString(key, "kept");
    }

    // WHEN the settings are reset
    settings.resetAll();

    // THEN only the keys outside the prefix remain, and the restore request is raised
    std::vector<std::string> remaining;
    for (const auto& [key, _] : defaults_->snapshot()) {
        remaining.push_back(key);
    }
    std::vector<std::string> expected = kept;
    expected.push_back(restoreKey);
    std::sort(remaining.begin(), remaining.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(remaining, expected);
    EXPECT_EQ(defaults_->boolean(restoreKey), true);

    // AND the request is taken once
    EXPECT_TRUE(settings.takeRestoreShippedFavorites());
    EXPECT_FALSE(defaults_->contains(restoreKey));
    EXPECT_FALSE(settings.takeRestoreShippedFavorites());

    // AND the next start only sets the seeding flag again
    settings.seedExportFoldersOnce();
    EXPECT_EQ(defaults_->boolean(seededKey), true);
    EXPECT_FALSE(defaults_->contains(exportCategoriesKey));
}

TEST_F(SettingsManagerTest, RestoreRequestThatIsNotRaisedChangesNothing)
{
    defaults_->setBool(restoreKey, false);
    EXPECT_FALSE(store().takeRestoreShippedFavorites());
    EXPECT_EQ(defaults_->boolean(restoreKey), false);
}

} // namespace
