/*
 * Checks how a legacy preset in JSON becomes ImportDefaults. Text goes through fromJson into a
 * VeltoLegacyPreset, whose importDefaults() yields the categories and the option values that the
 * tests compare. Wrongly typed values are expected to stop at the decoding step with a
 * DecodingError, while missing, null or unrecognised ones get past it and come out as defaults.
 * Small cases are written inline and go through readLegacy; larger ones are fixtures loaded by
 * name. The tests share no mutable state, so they can run in any order.
 */
#include <Quenda2/settings/VeltoLegacyPreset.h>

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ImportCategoryDefault;
using quenda::ImportDefaults;
using quenda::VeltoLegacyPreset;
using quenda::testsupport::settingsFixture;
using Choice = quenda::StereoContentAction;

// A decoding failure leaves here as an exception and no partly filled preset is returned, which is
// what the EXPECT_THROW cases rely on.
VeltoLegacyPreset readLegacy(std::string_view json)
{
    return sk::coding::fromJson<VeltoLegacyPreset>(json);
}

// Decodes the raw bytes of a fixture. The length is passed explicitly, so the data needs no
// terminating zero.
VeltoLegacyPreset readLegacyFixture(std::string_view name)
{
    // Kept in a named local because the string_view below only points into these bytes; they have
    // to live until fromJson has returned.
    const sk::Data data = settingsFixture(name);
    return sk::coding::fromJson<VeltoLegacyPreset>(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Plain copy of the three instrument fields, so that a wrong name or flag makes a comparison fail
// even when the id is right.
struct Word {
    std::string id;
    std::string name;
    bool isCustom;
    // Compares member by member. The vector comparisons in the tests need this operator.
    bool operator==(const Word&) const = default;
};

// InstrumentType compares ids only; the conversion fixes the names and the custom flag too.
std::vector<Word> words(const ImportCategoryDefault& category)
{
    // Filled in the order of the category's instruments, so comparing two lists also checks their
    // order.
    std::vector<Word> out;
    for (const auto& instrument : category.instruments) {
        out.push_back({instrument.id, instrument.name, instrument.isCustom});
    }
    return out;
}

bool isUppercaseUuid(const std::string& text)
{
    // Built once and reused across calls. The anchors and the A-F ranges reject braces,
    // surrounding text and lower-case hex digits.
    static const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    return uuid.match(QString::fromStdString(text)).hasMatch();
}

TEST(VeltoLegacyPreset, EmptyClassListGivesTheSeedCategoriesAndTheFixedValues)
{
    // GIVEN a legacy preset holding nothing but an empty class list
    const ImportDefaults converted = readLegacyFixture("legacy-empty-classes.velto").importDefaults();

    // THEN the categories are the seeds and everything else takes the fixed values
    EXPECT_EQ(converted.categories, ImportCategoryDefault::seedCategories());
    // The count is pinned as a number because the comparison above would still hold if the seed
    // list itself shrank or grew.
    EXPECT_EQ(converted.categories.size(), 10u);
    EXPECT_EQ(converted.mode, quenda::ImportMode::routing);
    EXPECT_TRUE(converted.moveIntoMatchingFolders);
    EXPECT_EQ(converted.trackPresetsFolderPath, std::nullopt);
    EXPECT_EQ(converted.templatePath, std::nullopt);
    EXPECT_EQ(converted.templateName, std::nullopt);
    EXPECT_EQ(converted.templateSourcePath, std::nullopt);
    EXPECT_TRUE(converted.templateTracks.empty());
    EXPECT_TRUE(converted.templateFolders.empty());
    EXPECT_TRUE(converted.templateRoutes.empty());
    // The values are positional. The first three rules depend on the stereo switch, while the
    // fourth is interleavedStereo whether the switch is on or off.
    EXPECT_EQ(converted.stereoContent, (quenda::StereoContentRules{Choice::noConversion, Choice::noConversion,
                                                                   Choice::noConversion, Choice::interleavedStereo}));
    EXPECT_EQ(converted.audioNormalize, (quenda::AudioNormalize{.isEnabled = false,
                                                                .targetDBFS = 0,
                                                                .mode = quenda::NormalizeMode::peak,
                                                                .scalesWaveform = true,
                                                                .inputMode = quenda::NormalizeInputMode::multiInput}));
    EXPECT_EQ(converted.naming,
              (quenda::NamingAndColour{quenda::RenameMode::veltoRename, quenda::NamingStyle::titleCased,
                                       quenda::ColourStyle::colorPalette}));
    EXPECT_EQ(converted.proTools,
              (quenda::ProToolsImportOptions{quenda::ImportAudioMode::copyAndConvert, quenda::ClipRenaming::none,
                                             quenda::TrackHeight::small}));
}

TEST(VeltoLegacyPreset, EveryKeyOfAFullPresetReachesItsField)
{
    // GIVEN a preset with every key set (and one key the form does not know)
    const ImportDefaults converted = readLegacyFixture("legacy-full.velto").importDefaults();

    // THEN the switches and option strings are converted
    EXPECT_EQ(converted.stereoContent, (quenda::StereoContentRules{Choice::monoSum, Choice::monoLeft, Choice::monoRight,
                                                                   Choice::interleavedStereo}));
    EXPECT_EQ(converted.naming,
              (quenda::NamingAndColour{quenda::RenameMode::keepOriginal, quenda::NamingStyle::lowercased,
                                       quenda::ColourStyle::monochrome}));
    EXPECT_EQ(converted.proTools,
              (quenda::ProToolsImportOptions{quenda::ImportAudioMode::addWithoutCopying,
                                             quenda::ClipRenaming::fromTrackName, quenda::TrackHeight::small}));

    // AND the classes become categories in order, sharing the strip-silence values
    ASSERT_EQ(converted.categories.size(), 3u);
    // -42.5 and 0.25 have exact binary representations, so comparing these parameters with ==
    // involves no rounding.
    const quenda::StripSilenceParams shared{
        .thresholdDBFS = -42.5f, .minDurationSeconds = 0.25, .startPadMs = 0, .endPadMs = 0};
    const ImportCategoryDefault& drums = converted.categories[0];
    EXPECT_EQ(drums.id, "Drums");
    EXPECT_EQ(drums.name, "Drums");
    // The layout is alpha, red, green, blue: FF FF 00 00 is opaque red.
    EXPECT_EQ(drums.colorArgb, 0xFFFF0000u);
    EXPECT_EQ(drums.route, "Drum Bus");
    EXPECT_EQ(drums.templateTrack, "");
    EXPECT_EQ(drums.trackPreset, "");
    EXPECT_TRUE(drums.stripSilence);
    EXPECT_EQ(drums.stripParams, shared);
    // An entry with only a name or only an id uses that text for both fields, which is why Tom and
    // hat appear twice in their rows.
    EXPECT_EQ(words(drums), (std::vector<Word>{{"kick", "Kick", false}, {"Tom", "Tom", false}, {"hat", "hat", false}}));

    const ImportCategoryDefault& bass = converted.categories[1];
    EXPECT_EQ(bass.id, "Bass");
    EXPECT_EQ(bass.colorArgb, 0xFF000000u);
    EXPECT_EQ(bass.route, "");
    EXPECT_TRUE(bass.instruments.empty());
    EXPECT_EQ(bass.stripParams, shared);

    const ImportCategoryDefault& unnamed = converted.categories[2];
    // The id is generated during conversion, so only its shape can be checked; the streamed value
    // shows up in the message on failure.
    EXPECT_TRUE(isUppercaseUuid(unnamed.id)) << unnamed.id;
    EXPECT_EQ(unnamed.name, "");
    EXPECT_EQ(unnamed.colorArgb, 0xFF000000u);
    EXPECT_EQ(unnamed.route, "");
}

// Each case has one value of the wrong type or range, in an otherwise acceptable object. One bad
// value has to reject the whole preset instead of quietly falling back to a default, even when it
// sits deep inside a class or type. The colour limits are tested just outside the unsigned 32-bit
// range: -1 is one below the smallest value and 4294967296 is one above 0xFFFFFFFF.
TEST(VeltoLegacyPreset, PresetsThatAreNotReadable)
{
    // GIVEN legacy objects with a present value of the wrong type
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"number as switch", R"({"isStripSilenceActive": 1, "instrument_classes": []})"},
        {"text as stereo switch", R"({"isStereoMonoActive": "true"})"},
        {"number as colour style", R"({"colorCodeSettings": 1})"},
        {"object as class list", R"({"instrument_classes": {}})"},
        {"text as threshold", R"({"stripTreshold": "-50"})"},
        {"text as duration", R"({"stripDuration": "250"})"},
        {"number as renaming style", R"({"renamingStyle": 2})"},
        {"number as rename setting", R"({"trackRenameSettings": 2})"},
        {"number as import setting", R"({"importSettings": 2})"},
        {"number as clip setting", R"({"clipRenameSettings": 3})"},
        {"class that is no object", R"({"instrument_classes": ["Drums"]})"},
        {"negative colour", R"({"instrument_classes": [{"color": -1}]})"},
        {"colour beyond 32 bits", R"({"instrument_classes": [{"color": 4294967296}]})"},
        {"numeric class id", R"({"instrument_classes": [{"id": 7}]})"},
        {"types as text", R"({"instrument_classes": [{"types": "kick"}]})"},
        {"numeric type name", R"({"instrument_classes": [{"types": [{"name": 1}]}]})"},
        {"top level array", R"([{"instrument_classes": []}])"},
    };
    // EXPECT_THROW does not stop the loop, so a single run reports every case that fails, labelled
    // with its name.
    for (const auto& c : cases) {
        // THEN the whole preset fails to read
        EXPECT_THROW(readLegacy(c.json), sk::coding::DecodingError) << c.name;
    }
    EXPECT_THROW(readLegacyFixture("legacy-numeric-switch.velto"), sk::coding::DecodingError);
}

TEST(VeltoLegacyPreset, NullReadsAsAbsent)
{
    // GIVEN a preset whose switch and threshold are null
    const VeltoLegacyPreset legacy = readLegacyFixture("legacy-null-switch.velto");

    // THEN they behave as absent: switch off, threshold -50, duration 0.1 s
    ASSERT_TRUE(legacy.instrument_classes.has_value());
    const ImportDefaults converted = legacy.importDefaults();
    ASSERT_EQ(converted.categories.size(), 1u);
    // The switch comes out false and not as an error: null counts as a missing key, whereas a
    // number such as 1 is rejected.
    EXPECT_FALSE(converted.categories[0].stripSilence);
    EXPECT_EQ(
        converted.categories[0].stripParams,
        (quenda::StripSilenceParams{.thresholdDBFS = -50, .minDurationSeconds = 0.1, .startPadMs = 0, .endPadMs = 0}));

    // AND a null class list is no class list
    EXPECT_FALSE(readLegacyFixture("legacy-null-classes.velto").instrument_classes.has_value());
    // Checked on the decoded preset before importDefaults() runs, because there a missing list is
    // still visible as an empty optional.
    EXPECT_FALSE(readLegacyFixture("legacy-without-classes.velto").instrument_classes.has_value());
}

// Each option is matched as exact text against its own table, with a fallback for all other texts.
// For example, "2" gives keepOriginal but " 2" gives veltoRename, and "Monochrome" gives
// monochrome but "monochrome" gives colorPalette. Several texts may share a result: clip settings
// "2" and "3" both give fromTrackName. An unknown text is not a decoding error; only a wrong JSON
// type is.
TEST(VeltoLegacyPreset, OptionStringsConvertExactly)
{
    const struct {
        const char* json;
        quenda::RenameMode rename;
        quenda::NamingStyle naming;
        quenda::ColourStyle colour;
        quenda::ImportAudioMode importAudio;
        quenda::ClipRenaming clips;
    } cases[] = {
        // nothing set: the last row of every table
        {R"({})", quenda::RenameMode::veltoRename, quenda::NamingStyle::titleCased, quenda::ColourStyle::colorPalette,
         quenda::ImportAudioMode::copyAndConvert, quenda::ClipRenaming::none},
        {R"({"trackRenameSettings": "2", "renamingStyle": "2", "colorCodeSettings": "None", "importSettings": "2",
             "clipRenameSettings": "3"})",
         quenda::RenameMode::keepOriginal, quenda::NamingStyle::uppercased, quenda::ColourStyle::none,
         quenda::ImportAudioMode::copy, quenda::ClipRenaming::fromTrackName},
        {R"({"trackRenameSettings": "1", "renamingStyle": "3", "colorCodeSettings": "Monochrome",
             "importSettings": "3", "clipRenameSettings": "2"})",
         quenda::RenameMode::veltoRename, quenda::NamingStyle::capitalizedFirst, quenda::ColourStyle::monochrome,
         quenda::ImportAudioMode::addWithoutCopying, quenda::ClipRenaming::fromTrackName},
        // other texts, including other letter case and padding, take the last row
        {R"({"trackRenameSettings": " 2", "renamingStyle": "1", "colorCodeSettings": "monochrome",
             "importSettings": "1", "clipRenameSettings": "1"})",
         quenda::RenameMode::veltoRename, quenda::NamingStyle::titleCased, quenda::ColourStyle::colorPalette,
         quenda::ImportAudioMode::copyAndConvert, quenda::ClipRenaming::none},
        {R"({"renamingStyle": "4", "colorCodeSettings": "none", "importSettings": "4", "clipRenameSettings": "4"})",
         quenda::RenameMode::veltoRename, quenda::NamingStyle::lowercased, quenda::ColourStyle::colorPalette,
         quenda::ImportAudioMode::copyAndConvert, quenda::ClipRenaming::none},
        {R"({"renamingStyle": "5", "colorCodeSettings": "", "importSettings": ""})", quenda::RenameMode::veltoRename,
         quenda::NamingStyle::titleCased, quenda::ColourStyle::colorPalette, quenda::ImportAudioMode::copyAndConvert,
         quenda::ClipRenaming::none},
    };
    // Every case checks all five options, so a key that leaked into another option's result would
    // show up as well.
    for (const auto& c : cases) {
        const ImportDefaults converted = readLegacy(c.json).importDefaults();
        EXPECT_EQ(converted.naming.rename, c.rename) << c.json;
        EXPECT_EQ(converted.naming.namingStyle, c.naming) << c.json;
        EXPECT_EQ(converted.naming.colourStyle, c.colour) << c.json;
        EXPECT_EQ(converted.proTools.importAudio, c.importAudio) << c.json;
        EXPECT_EQ(converted.proTools.clipRenaming, c.clips) << c.json;
        // The table has no column for the track height because it is small whatever the other
        // options say.
        EXPECT_EQ(converted.proTools.trackHeight, quenda::TrackHeight::small) << c.json;
    }
}

// A missing switch has to give the same rules as an explicit false, hence the empty object as the
// third case.
TEST(VeltoLegacyPreset, StereoSwitchChoosesTheRules)
{
    const struct {
        const char* json;
        quenda::StereoContentRules rules;
    } cases[] = {
        {R"({"isStereoMonoActive": true})",
         {Choice::monoSum, Choice::monoLeft, Choice::monoRight, Choice::interleavedStereo}},
        {R"({"isStereoMonoActive": false})",
         {Choice::noConversion, Choice::noConversion, Choice::noConversion, Choice::interleavedStereo}},
        {R"({})", {Choice::noConversion, Choice::noConversion, Choice::noConversion, Choice::interleavedStereo}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readLegacy(c.json).importDefaults().stereoContent, c.rules) << c.json;
    }
}

// The preset holds one threshold and one duration, which are copied into each category. Durations
// are read in milliseconds and converted to seconds: 250 becomes 0.25 and 1500.5 becomes 1.5005.
// An explicit 0 stays 0.0 and does not turn into the 0.1 default, so zero and missing must be kept
// apart. The values are carried over even when the switch is off, as the -30 case shows.
TEST(VeltoLegacyPreset, StripSilenceValuesSharedByEveryCategory)
{
    const struct {
        const char* json;
        bool stripSilence;
        float threshold;
        double minDuration;
    } cases[] = {
        {R"({"instrument_classes": [{"id": "A"}, {"id": "B"}]})", false, -50, 0.1},
        {R"({"isStripSilenceActive": true, "stripDuration": 250, "instrument_classes": [{"id": "A"}, {"id": "B"}]})",
         true, -50, 0.25},
        {R"({"isStripSilenceActive": false, "stripTreshold": -30, "stripDuration": 0,
             "instrument_classes": [{"id": "A"}, {"id": "B"}]})",
         false, -30, 0.0},
        {R"({"stripTreshold": -61.25, "stripDuration": 1500.5, "instrument_classes": [{"id": "A"}, {"id": "B"}]})",
         false, -61.25f, 1.5005},
    };
    for (const auto& c : cases) {
        const ImportDefaults converted = readLegacy(c.json).importDefaults();
        // Stops the test on a wrong count; with an empty list the loop below would run zero times
        // and pass without checking anything.
        ASSERT_EQ(converted.categories.size(), 2u) << c.json;
        for (const ImportCategoryDefault& category : converted.categories) {
            EXPECT_EQ(category.stripSilence, c.stripSilence) << c.json;
            // Exact comparison is fine here because -50, -30 and -61.25 are all representable as
            // float.
            EXPECT_EQ(category.stripParams.thresholdDBFS, c.threshold) << c.json;
            // Allows for a few units of rounding, since a value like 1.5005 has no exact binary
            // form and the conversion from milliseconds may round.
            EXPECT_DOUBLE_EQ(category.stripParams.minDurationSeconds, c.minDuration) << c.json;
            EXPECT_EQ(category.stripParams.startPadMs, 0) << c.json;
            EXPECT_EQ(category.stripParams.endPadMs, 0) << c.json;
        }
    }
}

// The second class has the colour 16711680, which is 0x00FF0000: red with an alpha of zero. Only a
// missing colour is replaced by opaque black.
TEST(VeltoLegacyPreset, ClassesWithoutIdGetDistinctUppercaseUuids)
{
    // GIVEN two classes without an id
    const ImportDefaults converted =
        readLegacy(R"({"instrument_classes": [{}, {"color": 16711680}]})").importDefaults();

    // THEN each gets its own upper-case UUID, an empty name, and its colour or opaque black
    ASSERT_EQ(converted.categories.size(), 2u);
    EXPECT_TRUE(isUppercaseUuid(converted.categories[0].id)) << converted.categories[0].id;
    EXPECT_TRUE(isUppercaseUuid(converted.categories[1].id)) << converted.categories[1].id;
    // Two classes without an id must stay distinguishable, so an id that is well formed but
    // constant would not do.
    EXPECT_NE(converted.categories[0].id, converted.categories[1].id);
    EXPECT_EQ(converted.categories[0].name, "");
    EXPECT_EQ(converted.categories[0].colorArgb, 0xFF000000u);
    EXPECT_EQ(converted.categories[1].colorArgb, 0x00FF0000u); // passed on unchanged, alpha included
}

// The key of an entry is its id, or its name when the id is missing or null. An id that is present
// but empty does not fall back to the name, so that entry is skipped. Within a class the first
// entry with a key wins: of {kick, Kick}, {name kick} and {kick, Other}, all three have the key
// kick and only the first is kept, along with its name Kick. Keys are not trimmed or case-folded.
TEST(VeltoLegacyPreset, InstrumentTypesOfAClass)
{
    const struct {
        const char* name;
        const char* types;
        std::vector<Word> words;
    } cases[] = {
        {"id and name", R"([{"id": "kick", "name": "Kick"}])", {{"kick", "Kick", false}}},
        {"empty id skipped despite a name", R"([{"id": "", "name": "Snare"}])", {}},
        {"name only", R"([{"name": "Tom"}])", {{"Tom", "Tom", false}}},
        {"id only", R"([{"id": "hat"}])", {{"hat", "hat", false}}},
        {"nothing", R"([{}, {"id": null, "name": null}])", {}},
        {"same key dropped",
         R"([{"id": "kick", "name": "Kick"}, {"name": "kick"}, {"id": "kick", "name": "Other"}])",
         {{"kick", "Kick", false}}},
        {"keys compare exactly",
         R"([{"id": "kick"}, {"id": "Kick"}, {"id": "kick "}])",
         {{"kick", "kick", false}, {"Kick", "Kick", false}, {"kick ", "kick ", false}}},
        {"order kept", R"([{"name": "B"}, {"name": "A"}])", {{"B", "B", false}, {"A", "A", false}}},
    };
    for (const auto& c : cases) {
        // Splices the types array into a preset with a single class, so each case spells out only
        // the part that varies.
        const std::string json = std::string(R"({"instrument_classes": [{"id": "X", "types": )") + c.types + "}]}";
        const ImportDefaults converted = readLegacy(json).importDefaults();
        ASSERT_EQ(converted.categories.size(), 1u) << c.name;
        EXPECT_EQ(words(converted.categories[0]), c.words) << c.name;
    }

    // AND a key repeated in another class is kept there
    const ImportDefaults twoClasses = readLegacy(R"({"instrument_classes": [{"id": "A", "types": [{"id": "kick"}]},
                                             {"id": "B", "types": [{"id": "kick"}]}]})")
                                          .importDefaults();
    // Duplicates are tracked per class and not across the preset, so both classes may hold kick.
    EXPECT_EQ(words(twoClasses.categories[1]), (std::vector<Word>{{"kick", "kick", false}}));
}

// Calls the conversion of a single class directly, without JSON. The duration argument is already
// in seconds here: 0.5 arrives unchanged in minDurationSeconds, unlike the millisecond value in
// the preset text.
TEST(VeltoLegacyPreset, ImportCategoryOfOneClass)
{
    // GIVEN one class with every key
    const VeltoLegacyPreset::LegacyClass legacyClass{
        .id = "Vox",
        .color = 0xFF112233u,
        .route = "Vox Bus",
        .types = std::vector<VeltoLegacyPreset::LegacyType>{{.id = "vox", .name = "Vox"}}};

    // WHEN it is converted with shared strip-silence values
    const ImportCategoryDefault category = legacyClass.importCategory(true, -20, 0.5);

    // THEN every field is set as the conversion says
    EXPECT_EQ(category.id, "Vox");
    // A class has no name key of its own in this form; its id serves as the name too. A class
    // without an id gets an empty name instead.
    EXPECT_EQ(category.name, "Vox");
    EXPECT_EQ(category.colorArgb, 0xFF112233u);
    EXPECT_EQ(words(category), (std::vector<Word>{{"vox", "Vox", false}}));
    EXPECT_EQ(category.templateTrack, "");
    EXPECT_EQ(category.trackPreset, "");
    EXPECT_TRUE(category.stripSilence);
    EXPECT_EQ(category.route, "Vox Bus");
    EXPECT_EQ(
        category.stripParams,
        (quenda::StripSilenceParams{.thresholdDBFS = -20, .minDurationSeconds = 0.5, .startPadMs = 0, .endPadMs = 0}));
}

} // namespace
