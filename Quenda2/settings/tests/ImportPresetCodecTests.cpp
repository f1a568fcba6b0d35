/*
 * Checks the codec that turns import defaults plus an optional export scheme into preset data and
 * back. Two builders supply a filled record and two contrasting export categories, which the
 * round-trip and equality tests share. The other tests feed fixtures or inline JSON to decode and
 * cover what is read, what is rejected with the one error text, and when the older form with a
 * class list is used instead. Most expectations are whole values, so they rely on the equality
 * that the last test examines.
 */
#include <Quenda2/settings/ImportPresetCodec.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/settings/VeltoLegacyPreset.h>

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::ExportScheme;
using quenda::ImportDefaults;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::testsupport::bytes;
using quenda::testsupport::settingsFixture;
using quenda::testsupport::text;
namespace ImportPresetCodec = quenda::ImportPresetCodec;

// The whole user text is compared, so a change of wording in the codec has to be made here too.
constexpr const char* unrecognised = "Unrecognised preset file (neither .vbus nor .velto).";

// A record with something in every field, slashes in its paths included.
ImportDefaults bandDefaults()
{
    // Starts from the default record and moves away from it, for instance jumbo against the
    // default small track height. A field lost in encoding would come back as its default and so
    // show up as a difference.
    ImportDefaults defaults;
    defaults.mode = quenda::ImportMode::matchTemplate;
    defaults.moveIntoMatchingFolders = false;
    defaults.trackPresetsFolderPath = "/Users/me/Track Presets";
    defaults.templatePath = "/Users/me/velto_templates/Band/Band.ptx";
    defaults.templateName = "Band";
    defaults.templateSourcePath = "/Users/me/Templates/Band.ptxt";
    defaults.templateTracks = {{.name = "Kick In",
                                .colorArgb = 0xFF3355AAu,
                                .folder = "Drums",
                                .kind = quenda::ProToolsTemplateContent::TemplateTrackKind::audio}};
    defaults.templateFolders = {{.name = "Drums",
                                 .kind = quenda::ProToolsTemplateContent::Folder::Kind::routing,
                                 .inputBus = "Drum Bus",
                                 .colorArgb = 0xFF3355AAu}};
    defaults.templateRoutes = {RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus, .mappedOutput = {}}};
    // Relies on the default record having its seed categories. On an empty list front() would be
    // undefined.
    defaults.categories.front().route = "Drum Bus";
    defaults.categories.front().templateTrack = "Kick In";
    defaults.stereoContent.hardLeft = quenda::StereoContentAction::splitStereo;
    defaults.audioNormalize = {.isEnabled = true,
                               .targetDBFS = -14,
                               .mode = quenda::NormalizeMode::rms,
                               .scalesWaveform = false,
                               .inputMode = quenda::NormalizeInputMode::mono};
    defaults.naming.namingStyle = quenda::NamingStyle::uppercased;
    defaults.proTools.trackHeight = quenda::TrackHeight::jumbo;
    return defaults;
}

// The two entries are opposites: one has a route, folders and both flags set, the other has none
// of these. This covers the absent and the empty forms, and it makes swapping the two a real
// change in the equality test.
std::vector<ExportCategory> bandExportCategories()
{
    return {
        ExportCategory{.id = "drums",
                       .categoryName = "Drums",
                       .routeOutput = RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus, .mappedOutput = {}},
                       .folders = {"Drums", "Perc"},
                       .colorArgb = 0xFF3355AAu,
                       .match = true,
                       .selected = true,
                       .mode = quenda::Mode::mute},
        ExportCategory{.id = "vocal",
                       .categoryName = "Vocals",
                       .routeOutput = std::nullopt,
                       .folders = {},
                       .colorArgb = 0xFFFF0000u,
                       .match = false,
                       .selected = false,
                       .mode = quenda::Mode::solo},
    };
}

// Turns the outcome of decode into a text that can be compared in a table. An exception other than
// CoreError is not caught here and fails the test itself.
std::string decodeFailure(const sk::Data& data)
{
    try {
        (void)ImportPresetCodec::decode(data);
    } catch (const quenda::CoreError& error) {
        // Only an invalid-state error gives its bare message. Other kinds give their description
        // instead, so that the mismatch tells which error was thrown.
        return error.kind() == quenda::CoreError::Kind::invalidState ? error.message() : error.description();
    }
    // Reached only when nothing was thrown. The word differs from the expected sentence, so data
    // that is wrongly accepted fails the comparison.
    return "decoded";
}

TEST(ImportPresetCodec, EncodedPresetReadsBackAsWritten)
{
    // Both source modes run, since with a single one a codec that always gave back that mode would
    // pass.
    for (const auto mode : {ExportCategorySourceMode::routing, ExportCategorySourceMode::folders}) {
        // GIVEN import defaults, export categories and a source mode
        // WHEN they are encoded and the data decoded
        const ImportPresetCodec::Contents contents =
            ImportPresetCodec::decode(ImportPresetCodec::encode(bandDefaults(), bandExportCategories(), mode));

        // THEN the same values come back
        EXPECT_EQ(contents.defaults, bandDefaults());
        // Ends the test if the scheme is missing, because the lines below dereference it.
        ASSERT_TRUE(contents.export_.has_value());
        EXPECT_EQ(contents.export_->categories, bandExportCategories());
        EXPECT_EQ(contents.export_->sourceMode, mode);
        // Repeats the comparison on the whole value, which also covers the equality of Contents
        // and ExportScheme.
        EXPECT_EQ(contents, (ImportPresetCodec::Contents{bandDefaults(), ExportScheme{bandExportCategories(), mode}}));
    }
}

TEST(ImportPresetCodec, EncodedTextIsIndentedWithKeysSortedAtEveryLevel)
{
    // GIVEN a small record with a path and a routed export category
    ImportDefaults defaults;
    defaults.templatePath = "/T/Band.ptx";
    defaults.templateFolders = {{.name = "Drums",
                                 .kind = quenda::ProToolsTemplateContent::Folder::Kind::routing,
                                 .inputBus = std::nullopt,
                                 .colorArgb = 0xFF000000u}};
    quenda::ImportCategoryDefault drums;
    drums.id = "drums";
    drums.name = "Drums";
    drums.colorArgb = 0xFF3355AAu;
    drums.instruments = {quenda::InstrumentType{.id = "kick", .name = "Kick", .isCustom = false}};
    drums.route = "Drum Bus";
    // Replaces the seed categories, so the expected file has just this one to list.
    defaults.categories = {drums};
    // Takes the first of the shared export categories, the one with a route. A change to that
    // builder therefore also calls for a change to the fixture.
    const std::vector<ExportCategory> categories{bandExportCategories().front()};

    // WHEN it is encoded
    const std::string written =
        text(ImportPresetCodec::encode(defaults, categories, ExportCategorySourceMode::folders));

    // THEN the text is exactly the platform encoder's pretty, sorted form: "format" last at the
    // top, "categories" before "sourceMode", slashes escaped
    EXPECT_EQ(written, text(settingsFixture("encoded-sorted.vbus")));
}

TEST(ImportPresetCodec, VBusFilesThatAreRead)
{
    // All four fixtures must decode to this same record, so the cases differ only in their export
    // scheme.
    ImportDefaults trackPresetDefaults;
    trackPresetDefaults.mode = quenda::ImportMode::trackPreset;
    trackPresetDefaults.categories = {};
    // The folder name begins with a character outside ASCII, which must come through decoding
    // unchanged.
    const ExportCategory folderCategory{.id = "drums",
                                        .categoryName = "Drums",
                                        .routeOutput = std::nullopt,
                                        .folders = {"\u0192 Drums"},
                                        .colorArgb = 0xFFFF0000u,
                                        .match = true,
                                        .selected = true,
                                        .mode = quenda::Mode::mute};
    // No scheme and a scheme without categories are different results. The empty export must come
    // back as a scheme that uses routing, not as an absent one.
    const struct {
        const char* fixture;
        std::optional<ExportScheme> scheme;
    } cases[] = {
        {"vbus-defaults-only.vbus", std::nullopt},
        {"vbus-other-format.vbus", std::nullopt},
        {"vbus-empty-export.vbus", ExportScheme{{}, ExportCategorySourceMode::routing}},
        {"vbus-folders-scheme.vbus", ExportScheme{{folderCategory}, ExportCategorySourceMode::folders}},
    };
    for (const auto& c : cases) {
        const ImportPresetCodec::Contents contents = ImportPresetCodec::decode(settingsFixture(c.fixture));
        EXPECT_EQ(contents.defaults, trackPresetDefaults) << c.fixture;
        EXPECT_EQ(contents.export_, c.scheme) << c.fixture;
    }
}

TEST(ImportPresetCodec, DataThatIsNeitherFormIsRejectedWithOneError)
{
    // A readable "defaults" is not enough: a wrong source mode, or an export that is an array,
    // rejects the whole preset instead of dropping just the scheme. Likewise null for "defaults"
    // is refused, while the tests above and below show objects being read. Older files need a
    // class list, and one that is absent or null counts as unrecognised.
    const struct {
        const char* name;
        sk::Data data;
    } cases[] = {
        {"empty data", {}},
        {"plain text", bytes("Drums, Bass, Keys")},
        {"JSON array", bytes(R"([{"defaults": {}}])")},
        {"JSON string", bytes(R"("vbus")")},
        {"empty object", bytes("{}")},
        {"truncated object", bytes(R"({"defaults": {})")},
        {"source mode in other case", settingsFixture("vbus-capitalised-source-mode.vbus")},
        {"source mode that is no text", bytes(R"({"defaults": {}, "export": {"sourceMode": 1}})")},
        {"no defaults", settingsFixture("vbus-without-defaults.vbus")},
        {"null defaults", bytes(R"({"defaults": null})")},
        {"unreadable defaults", settingsFixture("vbus-unreadable-defaults.vbus")},
        {"format that is no text", settingsFixture("vbus-numeric-format.vbus")},
        {"export that is no object", bytes(R"({"defaults": {}, "export": []})")},
        {"legacy without classes", settingsFixture("legacy-without-classes.velto")},
        {"legacy with null classes", settingsFixture("legacy-null-classes.velto")},
        {"unreadable legacy", settingsFixture("legacy-numeric-switch.velto")},
    };
    for (const auto& c : cases) {
        // THEN every failure ends in the invalid-state error whose user text is the sentence alone
        EXPECT_EQ(decodeFailure(c.data), unrecognised) << c.name;
    }
}

TEST(ImportPresetCodec, LegacyFilesAreConvertedWithoutExportScheme)
{
    // GIVEN older presets with a class list, empty or not
    for (const char* fixture : {"legacy-empty-classes.velto", "legacy-full.velto", "legacy-null-switch.velto"}) {
        const sk::Data data = settingsFixture(fixture);
        const ImportPresetCodec::Contents contents = ImportPresetCodec::decode(data);

        // THEN their conversion comes back, and no scheme
        const auto legacy = sk::coding::fromJson<quenda::VeltoLegacyPreset>(text(data));
        // The expected value comes from the same conversion that the legacy type offers. This test
        // therefore shows that decode picks that path and passes on its result, not that the
        // conversion itself is right.
        ImportDefaults expected = legacy.importDefaults();
        // categories without id get fresh UUIDs on every conversion
        ASSERT_EQ(contents.defaults.categories.size(), expected.categories.size()) << fixture;
        // The sizes were found equal above, so index i is valid on both sides.
        for (std::size_t i = 0; i < expected.categories.size(); ++i) {
            // Only a class stored without an id has its new one copied over, so ids that were
            // stored must still match exactly. The test for an empty list comes first because
            // there may then be categories with no class behind them, and indexing the list would
            // run past its end.
            if (!legacy.instrument_classes->empty() && !(*legacy.instrument_classes)[i].id) {
                expected.categories[i].id = contents.defaults.categories[i].id;
            }
        }
        EXPECT_EQ(contents.defaults, expected) << fixture;
        EXPECT_FALSE(contents.export_.has_value()) << fixture;
    }
}

TEST(ImportPresetCodec, AVBusFileWinsOverLegacyKeys)
{
    // GIVEN an object that is both a readable VBusPreset and carries a legacy class list
    const ImportPresetCodec::Contents contents = ImportPresetCodec::decode(
        bytes(R"({"defaults": {"mode": "trackPreset"}, "instrument_classes": [{"id": "Legacy"}]})"));

    // THEN it is read as the VBusPreset
    EXPECT_EQ(contents.defaults.mode, quenda::ImportMode::trackPreset);
    // The object gives only a mode, so the categories fall back to the ten seeds. Had the class
    // list been used, there would be a single category with the id "Legacy".
    EXPECT_EQ(contents.defaults.categories, quenda::ImportCategoryDefault::seedCategories());

    // AND an unreadable "defaults" beside a class list falls back to the legacy form
    const ImportPresetCodec::Contents legacy =
        ImportPresetCodec::decode(bytes(R"({"defaults": 3, "instrument_classes": [{"id": "Legacy"}]})"));
    // The count is asserted first because the next line reads element 0. One category, and not the
    // ten seeds, proves that the class list was the source.
    ASSERT_EQ(legacy.defaults.categories.size(), 1u);
    EXPECT_EQ(legacy.defaults.categories[0].id, "Legacy");
}

TEST(ImportPresetCodec, ContentsEquality)
{
    const ImportPresetCodec::Contents base{bandDefaults(),
                                           ExportScheme{bandExportCategories(), ExportCategorySourceMode::routing}};
    // Each entry changes one thing, from the record as a whole down to one flag of one category.
    // The name is printed on failure, so the guilty part is known at once.
    const std::vector<std::pair<const char*, std::function<void(ImportPresetCodec::Contents&)>>> changes{
        {"defaults", [](auto& c) { c.defaults.templateName = "Other"; }},
        {"scheme dropped", [](auto& c) { c.export_.reset(); }},
        {"source mode", [](auto& c) { c.export_->sourceMode = ExportCategorySourceMode::folders; }},
        {"one category fewer", [](auto& c) { c.export_->categories.pop_back(); }},
        {"categories reordered",
         [](auto& c) { std::swap(c.export_->categories.front(), c.export_->categories.back()); }},
        {"category field", [](auto& c) { c.export_->categories.front().selected = false; }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy for every change, so an earlier difference cannot hide one that equality
        // overlooks.
        ImportPresetCodec::Contents changed = base;
        change(changed);
        EXPECT_NE(changed, base) << name;
    }
    // a route's mapped output is no part of category equality
    std::vector<ExportCategory> mappedCategories = bandExportCategories();
    // The first category is the one with a route, so the optional may be dereferenced here.
    mappedCategories.front().routeOutput->mappedOutput = "Out 1-2";
    EXPECT_EQ((ImportPresetCodec::Contents{bandDefaults(),
                                           ExportScheme{mappedCategories, ExportCategorySourceMode::routing}}),
              base);
    // Two values without a scheme are equal as long as their defaults are. An absent scheme counts
    // as a value like any other, and the "scheme dropped" case above shows that it differs from a
    // present one.
    EXPECT_EQ((ImportPresetCodec::Contents{bandDefaults(), std::nullopt}),
              (ImportPresetCodec::Contents{bandDefaults(), std::nullopt}));
}

} // namespace
