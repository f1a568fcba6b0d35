/*
 * Checks the import settings record: how it is read from and written to JSON, when two records are
 * equal, and what its helpers make of old word lists, routes, colours and template tracks. JSON
 * text or fixture files are decoded into a record, and writtenForm turns a record back into a
 * parsed value that can be compared. Many tests run a table of cases through one call and then
 * compare whole records, so a side effect on a field outside the case fails too. The small
 * builders below keep those tables short.
 */
#include <Quenda2/settings/ImportDefaults.h>

#include <SystemKit/coding/Codec.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using namespace quenda;
using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;
using TrackKind = ProToolsTemplateContent::TemplateTrackKind;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

// Opens the file in binary so that its bytes reach the parser unchanged. A file that cannot be
// opened throws with its name, which tells a wrong path apart from broken JSON.
Value readFixture(std::string_view name)
{
    std::ifstream in(quenda::test::fixturesFolder() / "settings" / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + std::string(name));
    }
    // The empty braces stand for the end-of-stream iterator, so the string takes every byte of the
    // file, blanks and newlines included.
    return sk::coding::readJson(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Looks up a key without ever failing: a missing key, or a value that is no object, gives one
// shared default Value. Callers can therefore chain as<T>() and test the pointer. When the key is
// found, the result refers into the object passed in, so that object must outlive it.
const Value& member(const Value& object, std::string_view key)
{
    static const Value null;
    const Value* found = object.as<Object>() ? object.as<Object>()->find(key) : nullptr;
    return found ? *found : null;
}

// Objects with their members in key order at every level, for comparisons where the order of
// nested records is their own business.
Value sortedKeys(const Value& value)
{
    // Sorts a copy of the members, since the input is const, and builds a new object from it. For
    // example {"b": 1, "a": {"d": 2, "c": 3}} becomes {"a": {"c": 3, "d": 2}, "b": 1}.
    if (const Object* object = value.as<Object>()) {
        std::vector<Object::Member> members(object->begin(), object->end());
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Object sorted;
        for (auto& [key, v] : members) {
            sorted.append(key, sortedKeys(v));
        }
        return sorted;
    }
    // Array elements keep their places, because their order is part of the value. Only the objects
    // inside them are sorted.
    if (const Array* array = value.as<Array>()) {
        Array sorted;
        for (const Value& v : *array) {
            sorted.push_back(sortedKeys(v));
        }
        return sorted;
    }
    // Texts, numbers and other plain values end the recursion unchanged.
    return value;
}

// Goes through real JSON text and back instead of stopping at an encoded value, so the tests see
// the keys, their order and the gaps just as a stored file would hold them.
Value writtenForm(const ImportDefaults& defaults)
{
    return sk::coding::readJson(sk::coding::toJson(defaults));
}

// Id and name get the same text, so two words made from the same text and flag are equal in all
// the fields set here.
InstrumentType word(std::string id, bool isCustom = false)
{
    return InstrumentType{.id = id, .name = id, .isCustom = isCustom};
}

ImportCategoryDefault category(std::string name, std::vector<InstrumentType> instruments = {})
{
    ImportCategoryDefault c;
    // The id has to be copied before the next line moves the name away. In the other order it
    // would be taken from a moved-from string.
    c.id = name;
    c.name = std::move(name);
    c.colorArgb = 0xFF112233;
    c.instruments = std::move(instruments);
    return c;
}

// The id must be one of the seeds, because the search result is dereferenced without a check for
// the end of the list.
const ImportCategoryDefault& seed(std::string_view id)
{
    const auto& seeds = ImportCategoryDefault::seedCategories();
    return *std::find_if(seeds.begin(), seeds.end(), [&](const auto& c) { return c.id == id; });
}

// --- Reading and writing ------------------------------------------------------------------

TEST(ImportDefaults, AnEmptyObjectReadsAsTheDefaultRecord)
{
    // No key is required: each one missing from the object falls back to its default, as the
    // checks below show group by group.
    const auto read = sk::coding::fromJson<ImportDefaults>("{}");

    EXPECT_EQ(read.mode, ImportMode::routing);
    EXPECT_TRUE(read.moveIntoMatchingFolders);
    EXPECT_FALSE(read.trackPresetsFolderPath || read.templatePath || read.templateName || read.templateSourcePath);
    EXPECT_TRUE(read.templateTracks.empty() && read.templateFolders.empty() && read.templateRoutes.empty());
    // Stops the test on a wrong count before the lists themselves are compared.
    ASSERT_EQ(read.categories.size(), 10u);
    EXPECT_EQ(read.categories, ImportCategoryDefault::seedCategories());
    EXPECT_EQ(read.stereoContent,
              (StereoContentRules{StereoContentAction::monoSum, StereoContentAction::monoLeft,
                                  StereoContentAction::monoRight, StereoContentAction::interleavedStereo}));
    EXPECT_EQ(read.audioNormalize, (AudioNormalize{.isEnabled = false,
                                                   .targetDBFS = 0,
                                                   .mode = NormalizeMode::peak,
                                                   .scalesWaveform = true,
                                                   .inputMode = NormalizeInputMode::multiInput}));
    EXPECT_EQ(read.naming,
              (NamingAndColour{RenameMode::veltoRename, NamingStyle::titleCased, ColourStyle::colorPalette}));
    EXPECT_EQ(read.proTools,
              (ProToolsImportOptions{ImportAudioMode::copyAndConvert, ClipRenaming::none, TrackHeight::small}));
    // Ties the two sources of defaults together: reading with all keys missing must give the same
    // record as default construction. A new field whose two defaults disagree is caught here,
    // provided that equality covers it.
    EXPECT_EQ(read, ImportDefaults{});
}

// Each row of the fixture holds a "stored" record and either "fails", the expected error text, or
// "written", the expected output. New cases can be added to the fixture without touching this
// code.
TEST(ImportDefaults, StoredFormsReadAndWriteBackAsTheTableSays)
{
    const Value fixture = readFixture("ImportDefaults-stored.json");
    // The complete output of a default record. Rows list only the keys in which their own output
    // departs from it.
    const Object& defaultsWritten = *member(fixture, "writtenDefaults").as<Object>();
    for (const Value& row : *member(fixture, "cases").as<Array>()) {
        SCOPED_TRACE(*member(row, "case").as<std::string>());
        const Value& stored = member(row, "stored");
        // Rows without "fails" get the shared default value from member, for which
        // as<std::string>() is null, and so go on to the comparison below.
        if (const std::string* fails = member(row, "fails").as<std::string>()) {
            try {
                (void)sk::coding::decode<ImportDefaults>(stored);
                // Records the failure without leaving the test, so the remaining rows still run.
                ADD_FAILURE() << "read a record where the reading should fail";
            } catch (const sk::coding::DecodingError& error) {
                // Kind and path are joined into one text, so a row pins down both what went wrong
                // and where in the record it did.
                EXPECT_EQ(std::string(sk::coding::kindName(error.kind())) + " at " + error.pathText(), *fails);
            }
            continue;
        }
        // A fresh copy for each row. Setting keys on the shared object would carry one row's
        // changes into the next.
        Object expected = defaultsWritten;
        for (const auto& [key, value] : *member(row, "written").as<Object>()) {
            expected.set(key, value);
        }
        // Both sides are sorted because key order is not the subject here. The test after this one
        // checks the order of the top level.
        EXPECT_EQ(sortedKeys(writtenForm(sk::coding::decode<ImportDefaults>(stored))), sortedKeys(expected));
    }
}

TEST(ImportDefaults, WritesItsKeysInTheFixedOrderAndLeavesAbsentTextsOut)
{
    // Sets the four optional texts, so that the first list below shows all fourteen keys and the
    // default record shows the ten that remain.
    ImportDefaults full;
    full.trackPresetsFolderPath = "/presets";
    full.templatePath = "/t/session.ptx";
    full.templateName = "T";
    full.templateSourcePath = "/t/T.ptxt";
    const auto keysOf = [](const ImportDefaults& d) {
        std::vector<std::string> keys;
        // Kept in a named local because the loop walks through a pointer into it. A temporary
        // written straight into the range expression could be gone before the first round.
        const Value written = writtenForm(d);
        for (const auto& [key, value] : *written.as<Object>()) {
            keys.push_back(key);
        }
        return keys;
    };

    EXPECT_EQ(keysOf(full), (std::vector<std::string>{"mode", "templatePath", "templateName", "templateSourcePath",
                                                      "templateRoutes", "templateTracks", "templateFolders",
                                                      "moveIntoMatchingFolders", "trackPresetsFolderPath", "categories",
                                                      "audioNormalize", "naming", "proTools", "stereo_content"}));
    // Empty lists are still written: templateRoutes, templateTracks and templateFolders stay
    // although the default record has nothing in them. Only absent texts drop out.
    EXPECT_EQ(keysOf(ImportDefaults{}),
              (std::vector<std::string>{"mode", "templateRoutes", "templateTracks", "templateFolders",
                                        "moveIntoMatchingFolders", "categories", "audioNormalize", "naming", "proTools",
                                        "stereo_content"}));
}

// The older key holds bare names, so the remaining fields of a track must come from defaults:
// opaque black, no folder, audio kind. The change goes one way, as the old key is read but not
// written again.
TEST(ImportDefaults, OlderTemplateTrackNamesAreWrittenBackAsTemplateTracksOnly)
{
    const auto read = sk::coding::fromJson<ImportDefaults>(R"({"templateTrackNames": ["Kick", "Snare"]})");

    ASSERT_EQ(read.templateTracks.size(), 2u);
    EXPECT_EQ(
        read.templateTracks[1],
        (TemplateTrack{.name = "Snare", .colorArgb = 0xFF000000, .folder = std::nullopt, .kind = TrackKind::audio}));
    const Value written = writtenForm(read);
    EXPECT_FALSE(written.as<Object>()->contains("templateTrackNames"));
    EXPECT_EQ(member(written, "templateTracks").as<Array>()->size(), 2u);
}

// --- Equality -----------------------------------------------------------------------------

TEST(ImportDefaults, RecordsDifferWhenAnyOfTheFourteenFieldsDiffers)
{
    // The name and the track are set so that there is something to lose: clearing templateName
    // would change nothing in a record that had none.
    ImportDefaults base;
    base.templateName = "T";
    base.templateTracks = {TemplateTrack{.name = "Kick"}};
    EXPECT_EQ(base, ImportDefaults(base));

    // One change per field, so a field left out of the comparison shows up as its own failure.
    // Setting the presets path to "" checks that an empty text differs from an absent one, and the
    // swap checks that category order counts. A new field needs a new entry here, since nothing
    // else makes this list complete.
    const std::vector<void (*)(ImportDefaults&)> changes{
        [](ImportDefaults& d) { d.mode = ImportMode::trackPreset; },
        [](ImportDefaults& d) { d.moveIntoMatchingFolders = false; },
        [](ImportDefaults& d) { d.trackPresetsFolderPath = ""; },
        [](ImportDefaults& d) { d.templatePath = "/t"; },
        [](ImportDefaults& d) { d.templateName = std::nullopt; },
        [](ImportDefaults& d) { d.templateSourcePath = "/s"; },
        [](ImportDefaults& d) { d.templateTracks.push_back(TemplateTrack{.name = "Snare"}); },
        [](ImportDefaults& d) { d.templateFolders.push_back(ProToolsTemplateContent::Folder{.name = "Drums"}); },
        [](ImportDefaults& d) { d.templateRoutes.push_back(RouteOutput{.name = "Out 1-2"}); },
        [](ImportDefaults& d) { std::swap(d.categories[0], d.categories[1]); },
        [](ImportDefaults& d) { d.stereoContent.monoContent = StereoContentAction::noConversion; },
        [](ImportDefaults& d) { d.audioNormalize.isEnabled = true; },
        [](ImportDefaults& d) { d.naming.rename = RenameMode::keepOriginal; },
        [](ImportDefaults& d) { d.proTools.trackHeight = TrackHeight::jumbo; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change starts from an untouched copy, so that no two of them add up. The lambdas
        // have no names, so the message gives the index, counted from zero: change 4 is the one
        // that clears templateName.
        ImportDefaults changed = base;
        changes[i](changed);
        EXPECT_NE(base, changed) << "change " << i;
    }
}

// --- Retired vocabulary -------------------------------------------------------------------

TEST(ImportDefaults, RetiredSeedVocabularyNamesTheTenSeedCategories)
{
    // The order of the ids is compared as well as their presence. Of the word lists, only the
    // first, for drums, is spelled out.
    std::vector<std::string> ids;
    for (const auto& retired : ImportDefaults::retiredSeedVocabulary()) {
        ids.push_back(retired.seedID);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"drums", "bass", "guitar", "keys", "synth", "vocals", "strings", "brass",
                                             "woodwinds", "sfx"}));
    EXPECT_EQ(ImportDefaults::retiredSeedVocabulary()[0].words,
              (std::vector<std::string>{"Kick", "Snare", "Hi-Hat", "Toms", "Overheads", "Room"}));
}

TEST(ImportDefaults, CategoriesStillCarryingARetiredSeedListGetTheSeedWords)
{
    // The six drums words with mixed letter case and stray blanks or a tab, so matching must
    // ignore both. " KICK" has to count as "Kick".
    const std::vector<InstrumentType> retiredDrums{word(" KICK"), word("snare "),    word("Hi-Hat"),
                                                   word("toms"),  word("Overheads"), word("\tROOM")};
    const InstrumentType custom = word("Gong", true);
    // Takes both lists by value and returns the joined copy, so retiredDrums can be reused from
    // row to row.
    const auto with = [](std::vector<InstrumentType> words, std::vector<InstrumentType> more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    // The expected order after an upgrade: the seed's words first, then the custom words, wherever
    // these stood in the stored list.
    std::vector<InstrumentType> seedDrumsAndCustom = seed("drums").instruments;
    seedDrumsAndCustom.push_back(custom);
    std::vector<InstrumentType> seedBass = seed("bass").instruments;

    // The built-in words must equal a retired list as a set. Six words plus a second "kick" still
    // match, while an added "Clap" or a missing "Kick" leaves the category as it was. Custom words
    // take no part in the match: Kick and Snare marked as custom are not replaced.
    const struct {
        const char* name;
        std::vector<InstrumentType> stored;
        std::vector<InstrumentType> upgraded;
    } table[] = {
        {"the six retired drums words in any case and with blanks, and a custom word", with(retiredDrums, {custom}),
         seedDrumsAndCustom},
        {"the custom word first: seed words then the custom word", with({custom}, retiredDrums), seedDrumsAndCustom},
        {"repeats do not matter", with(retiredDrums, {word("kick")}), seed("drums").instruments},
        {"one more built-in word", with(retiredDrums, {word("Clap")}), with(retiredDrums, {word("Clap")})},
        {"one of the six missing", std::vector<InstrumentType>(retiredDrums.begin() + 1, retiredDrums.end()),
         std::vector<InstrumentType>(retiredDrums.begin() + 1, retiredDrums.end())},
        {"only custom words", {word("Kick", true), word("Snare", true)}, {word("Kick", true), word("Snare", true)}},
        {"no words at all", {}, {}},
        {"the retired bass list", {word("bass di"), word("BASS AMP")}, seedBass},
        {"a retired list shared in part by two seeds is matched whole",
         {word("Pad"), word("Lead"), word("Pluck"), word("Arp")},
         seed("synth").instruments},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ImportDefaults defaults;
        // Name and id are both "My Drums", which is no seed id, so only the words can decide which
        // seed applies. The bass row gets the bass words under this same name.
        ImportCategoryDefault stored = category("My Drums", row.stored);
        stored.route = "Drum Bus";
        stored.trackPreset = "Kit";
        stored.stripSilence = true;
        // The second category holds a single retired word, too few for a match, and must come
        // through unchanged beside an upgraded one.
        defaults.categories = {stored, category("Other", {word("Kick")})};

        const ImportDefaults upgraded = defaults.upgradingRetiredVocabulary();

        // Built from the stored category, so route, track preset, strip silence, name and colour
        // must all survive the change of words.
        ImportCategoryDefault expected = stored;
        expected.instruments = row.upgraded;
        ASSERT_EQ(upgraded.categories.size(), 2u);
        EXPECT_EQ(upgraded.categories[0], expected);
        EXPECT_EQ(upgraded.categories[0].instruments.size(), row.upgraded.size());
        EXPECT_EQ(upgraded.categories[1], defaults.categories[1]);
        // With the old categories put back, the record must equal the input. This proves that
        // nothing outside the categories was changed.
        ImportDefaults unchangedRest = upgraded;
        unchangedRest.categories = defaults.categories;
        EXPECT_EQ(unchangedRest, defaults);
    }
}

// --- Routes and colours -------------------------------------------------------------------

TEST(ImportDefaults, CleaningRoutesCleansEveryCategoryRouteAndNothingElse)
{
    // Cleaning drops the words "Active." and "Inactive.", in the middle of a route too, trims the
    // ends and shrinks inner blanks to one. "Vox Active. Bus" therefore ends as "Vox Bus" with a
    // single blank.
    const struct {
        const char* route;
        const char* cleaned;
    } table[] = {
        {"Drum Bus Inactive.", "Drum Bus"},
        {"Drum  Bus", "Drum Bus"},
        {"Vox Active. Bus", "Vox Bus"},
        {"  Out 1-2\n", "Out 1-2"},
        {"", ""},
        {"Bass Bus", "Bass Bus"},
    };
    ImportDefaults defaults;
    // A default record starts with the ten seed categories. They are removed so that category i
    // belongs to table row i.
    defaults.categories.clear();
    for (const auto& row : table) {
        // The raw route text also serves as the category's name. The name check below can then
        // show that cleaning leaves other texts alone, even those it would have changed.
        ImportCategoryDefault c = category(row.route);
        c.route = row.route;
        defaults.categories.push_back(c);
    }

    const ImportDefaults cleaned = defaults.cleaningRoutes();

    ASSERT_EQ(cleaned.categories.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(cleaned.categories[i].route, table[i].cleaned) << table[i].route;
        EXPECT_EQ(cleaned.categories[i].name, table[i].route);
    }
}

TEST(ImportDefaults, SnappingColoursMovesEachCategoryColourToItsPaletteCell)
{
    // Thirty stored colours make three rows of ten.
    std::vector<std::uint32_t> palette;
    // Gives thirty distinct values, 0xFF000100 to 0xFF00011D, so a colour taken from a wrong cell
    // cannot pass for the right one.
    for (std::uint32_t i = 0; i < 30; ++i) {
        palette.push_back(0xFF000100 + i);
    }
    // Rows and columns are counted from one: row 1, column 10 is index 0 * 10 + 9 = 9. With rows
    // of ten there is no column 11, and a colour whose cell does not exist keeps its value.
    const struct {
        std::uint32_t colour;
        std::uint32_t snapped;
    } table[] = {
        {0xFFFF9500, palette[9]}, // the seed orange stands for row 1, column 10
        {0xFF8E8E93, 0xFF2A2A2A}, // Pro Tools' None grey always gives its marker
        {0xFFA2845E, 0xFFA2845E}, // row 2, column 11: no such cell in this palette
        {0x12345678, 0x12345678}, // stands for no cell at all
    };
    ImportDefaults defaults;
    defaults.categories.clear();
    for (const auto& row : table) {
        defaults.categories.push_back(category("C"));
        defaults.categories.back().colorArgb = row.colour;
    }

    const ImportDefaults snapped = defaults.snappingColours(palette);

    ASSERT_EQ(snapped.categories.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(snapped.categories[i].colorArgb, table[i].snapped) << std::hex << table[i].colour;
        // With the old colour put back, the category must equal the one that went in, so only the
        // colour may have changed.
        ImportCategoryDefault rest = snapped.categories[i];
        rest.colorArgb = table[i].colour;
        EXPECT_EQ(rest, defaults.categories[i]);
    }
}

TEST(ImportDefaults, AudioTemplateTracksAreTheAudioTracksInTemplateOrder)
{
    ImportDefaults defaults;
    // Audio tracks alternate with other kinds, so both the filter and the order are tested. Snare
    // sits in a folder and Kick does not, which must make no difference.
    defaults.templateTracks = {TemplateTrack{.name = "Verb", .kind = TrackKind::aux},
                               TemplateTrack{.name = "Kick", .kind = TrackKind::audio},
                               TemplateTrack{.name = "Drums VCA", .kind = TrackKind::vca},
                               TemplateTrack{.name = "Snare", .folder = "Drums", .kind = TrackKind::audio}};

    EXPECT_EQ(defaults.audioTemplateTracks(),
              (std::vector<TemplateTrack>{defaults.templateTracks[1], defaults.templateTracks[3]}));
}

TEST(ImportDefaults, RouteOptionsListCategoryRoutesFoundNowhereThenLiveRoutesThenNewTemplateRoutes)
{
    // Names are compared by their cleaned form without regard to case. "Out  1-2" with two blanks
    // therefore meets the live "Out 1-2", and "keys bus Inactive." meets "Keys Bus".
    const RouteOutput live1{.name = "Drum Bus", .type = RouteOutputType::bus, .mappedOutput = "Out 3-4"};
    const RouteOutput live2{.name = "Out 1-2", .type = RouteOutputType::output};
    const RouteOutput templ1{.name = "Out  1-2", .type = RouteOutputType::output};
    const RouteOutput templ2{.name = "Keys Bus", .type = RouteOutputType::bus};
    const RouteOutput templ3{.name = "keys bus Inactive.", .type = RouteOutputType::bus};
    std::vector<ImportCategoryDefault> categories{category("A"), category("B"), category("C"), category("D"),
                                                  category("E")};
    categories[0].route = "DRUM BUS"; // a live route in other letter case: nothing added
    categories[1].route = "Vox Bus "; // found nowhere: comes first, as written, without type
    categories[2].route = "";         // no route
    categories[3].route = "vox bus";  // the same key again: once only
    categories[4].route = "Keys Bus"; // claims the key before the template's Keys Bus

    // Of the five category routes only "Vox Bus " and "Keys Bus" are new, and they come first.
    // Both live routes follow. All three template routes are dropped, since their keys are taken
    // by then, which leaves four options.
    const auto options = ImportDefaults::routeOptions(categories, {live1, live2}, {templ1, templ2, templ3});

    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].name, "Vox Bus ");
    EXPECT_FALSE(options[0].type || options[0].mappedOutput);
    EXPECT_EQ(options[1].name, "Keys Bus");
    // The category's entry wins over the template route of the same name, and so the option has no
    // type although the template knows it as a bus.
    EXPECT_FALSE(options[1].type);
    // Compared on its own too, so that the check does not depend on whether route equality covers
    // the mapped output.
    EXPECT_EQ(options[2].mappedOutput, live1.mappedOutput);
    EXPECT_EQ(options[2], live1);
    EXPECT_EQ(options[3], live2);

    // Without the second live route and the categories, the first two template routes are new and
    // come last. The first keeps its doubled blank, because cleaning serves only to compare. The
    // third repeats the second's key and is left out.
    const auto withoutCategories = ImportDefaults::routeOptions({}, {live1}, {templ1, templ2, templ3});
    EXPECT_EQ(withoutCategories, (std::vector<RouteOutput>{live1, templ1, templ2}))
        << "a template route is kept unchanged, once per cleaned name";
}

} // namespace
