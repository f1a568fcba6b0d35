/*
 * Checks how a record of import defaults takes over a template's content, how it merges a preset,
 * and what the shipped record and the template rows contain. Template content comes from a JSON
 * fixture, from an application resource, or from the fixture with its folders and tracks replaced.
 * Applying a template rebuilds the categories from its routing folders and carries processing
 * choices over from categories that match by name. Applying a preset works the other way round:
 * the preset's choices win, while the template data stays that of the current record.
 */
#include <Quenda2/settings/ImportDefaults.h>

#include <Quenda2/settings/ImportVocabularyDistribution.h>

#include <SystemKit/coding/Codec.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using namespace quenda;
using Folder = ProToolsTemplateContent::Folder;
using FolderKind = ProToolsTemplateContent::Folder::Kind;
using TrackKind = ProToolsTemplateContent::TemplateTrackKind;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

ProToolsTemplateContent fixtureContent(std::string_view name)
{
    std::ifstream in(quenda::test::fixturesFolder() / "settings" / name, std::ios::binary);
    // Throws because a fatal gtest assertion cannot be used in a function that returns a value.
    // The test framework reports the exception as a failure of the calling test.
    if (!in) {
        throw std::runtime_error("missing fixture " + std::string(name));
    }
    return sk::coding::fromJson<ProToolsTemplateContent>(std::string(std::istreambuf_iterator<char>(in), {}));
}

ProToolsTemplateContent defaultTemplateRead()
{
    QFile file(":/Velto_Template.json");
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the default template's read is not among the resources");
    }
    // The bytes stay in a named local because the string_view passed to the parser only points
    // into them.
    const QByteArray bytes = file.readAll();
    return sk::coding::fromJson<ProToolsTemplateContent>(std::string_view(bytes.constData(), bytes.size()));
}

ProToolsTemplateContent contentWithFolders(std::vector<Folder> folders, std::vector<TemplateTrack> tracks = {})
{
    // Starts from the fixture, so the content keeps its paths and routes and only folders and
    // tracks vary between tests.
    ProToolsTemplateContent content = fixtureContent("TemplateContent-applying.json");
    content.folders = std::move(folders);
    content.tracks = std::move(tracks);
    return content;
}

ImportCategoryDefault templateCategory(std::string name, std::string templateTrack = {})
{
    ImportCategoryDefault c;
    // The id must be copied before the next line moves the name away; in the other order it would
    // be taken from a moved-from string.
    c.id = name;
    c.name = std::move(name);
    c.templateTrack = std::move(templateTrack);
    return c;
}

std::vector<std::string> names(const std::vector<ImportCategoryDefault>& categories)
{
    std::vector<std::string> out;
    for (const auto& c : categories) {
        out.push_back(c.name);
    }
    return out;
}

// The record a user has before loading the fixture template: a Vocal category with processing
// choices of its own, and one that no folder of the template matches.
ImportDefaults currentRecord()
{
    ImportDefaults current;
    current.mode = ImportMode::matchTemplate;
    current.naming.rename = RenameMode::keepOriginal;
    current.templateName = "Old";
    current.templatePath = "/old/Old.ptx";
    current.templateTracks = {TemplateTrack{.name = "Old Track"}};
    ImportCategoryDefault vocal = templateCategory("Vocal");
    // These are the only words given to the record, so any other word in an applied category must
    // come from elsewhere.
    vocal.instruments = {InstrumentType{.id = "vocal", .name = "Vocal"},
                         InstrumentType{.id = "adlib", .name = "Adlib"}};
    vocal.trackPreset = "Vox Chain";
    vocal.stripSilence = true;
    // Values unlike the defaults of -50, 0.1, 0 and 0 that a later test expects, so a carried-over
    // setting cannot pass for a default one.
    vocal.stripParams = {.thresholdDBFS = -35, .minDurationSeconds = 0.5, .startPadMs = 10, .endPadMs = 20};
    vocal.route = "Old Vox Bus";
    vocal.colorArgb = 0xFFFF0000;
    // Tests read Vocal by index 1, so this order has to stay.
    current.categories = {templateCategory("Tuba Section"), vocal};
    return current;
}

// --- Applying a template ------------------------------------------------------------------

TEST(ImportDefaultsApplyingTemplate, GivesOneCategoryPerRoutingFolderThatHasAName)
{
    const ProToolsTemplateContent content = fixtureContent("TemplateContent-applying.json");
    const ImportDefaults current = currentRecord();

    const std::optional<ImportDefaults> applied = current.applyingTemplate(content);

    // A record comes back only when the template yields at least one category, so the optional is
    // checked before its contents are read.
    ASSERT_TRUE(applied);
    // The ids are made unique in folder order: "Guitars" takes "guitar", and the two folders that
    // follow under the name "Guitar" get "guitar-2" and "guitar-3". A leading mark is dropped from
    // the category's name but kept in a route that falls back to the folder's name, as with "Vox"
    // and its route.
    const struct {
        const char* name;
        const char* id;
        std::uint32_t colour;
        const char* templateTrack;
        const char* route;
    } expected[] = {
        {"Drums", "drum", 0xFFAA0000, "Kick", "Drum Bus"},    // folder colour; input bus
        {"Vox", "vox", 0xFF00AA00, "Lead Vox", "\u03A3 Vox"}, // first coloured track; no bus: the name
        {"Keys --", "keys --", 0xFF0000BB, "", "-- Keys --"}, // an aux track's colour counts; no audio track
        {"Guitars", "guitar", 0xFF000000, "", "Guitars"},     // "guitars" is another folder name
        {"Guitar", "guitar-2", 0xFF0000CC, "", "Guitar"},     {"Guitar", "guitar-3", 0xFF000000, "", "Guitar "},
        {"VOCALS", "vocal", 0xFF000000, "", " Vocal Bus"}, // the bus as stored, blank included
    };
    // A fatal check, because the loop below indexes the categories by the length of the expected
    // table.
    ASSERT_EQ(applied->categories.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ImportCategoryDefault& c = applied->categories[i];
        // Adds the expected id to each failure in this pass; the ids are unique, while the name
        // "Guitar" occurs twice.
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.colorArgb, expected[i].colour);
        EXPECT_EQ(c.templateTrack, expected[i].templateTrack);
        EXPECT_EQ(c.route, expected[i].route);
    }
}

TEST(ImportDefaultsApplyingTemplate, TakesOverTheTemplateAndKeepsEveryOtherChoice)
{
    const ProToolsTemplateContent content = fixtureContent("TemplateContent-applying.json");
    const ImportDefaults current = currentRecord();

    const ImportDefaults applied = *current.applyingTemplate(content);

    EXPECT_EQ(applied.templatePath, "/support/velto_templates/My Band.v2/My Band.v2.ptx");
    // The ".v2" belongs to the name and is not an extension to cut off. The template's own path
    // and its source path are stored separately.
    EXPECT_EQ(applied.templateName, "My Band.v2");
    EXPECT_EQ(applied.templateSourcePath, "/templates/My Band.v2.ptxt");
    EXPECT_EQ(applied.templateTracks, content.tracks);
    EXPECT_EQ(applied.templateFolders, content.folders);
    EXPECT_EQ(applied.templateRoutes, content.routes);
    // Puts back the fields that applying may change and compares the remainder with the old
    // record. Any other field that was altered then shows up, including one added to the record
    // later, provided its equality covers that field.
    ImportDefaults rest = applied;
    rest.templatePath = current.templatePath;
    rest.templateName = current.templateName;
    rest.templateSourcePath = current.templateSourcePath;
    rest.templateTracks = current.templateTracks;
    rest.templateFolders = current.templateFolders;
    rest.templateRoutes = current.templateRoutes;
    rest.categories = current.categories;
    EXPECT_EQ(rest, current);
}

TEST(ImportDefaultsApplyingTemplate, ACategoryOfTheSameNameHandsOnItsProcessingChoicesOnly)
{
    const ImportDefaults current = currentRecord();
    const ImportCategoryDefault& vocal = current.categories[1];

    const ImportDefaults applied = *current.applyingTemplate(fixtureContent("TemplateContent-applying.json"));

    // "VOCALS" has to find the current "Vocal", so the match between old and new categories
    // ignores case and the plural.
    const ImportCategoryDefault& vocals = applied.categories.back();
    ASSERT_EQ(vocals.name, "VOCALS");
    EXPECT_EQ(vocals.trackPreset, "Vox Chain");
    EXPECT_TRUE(vocals.stripSilence);
    EXPECT_EQ(vocals.stripParams, vocal.stripParams);
    // Route and colour follow the template, not the old category, which had "Old Vox Bus" and
    // 0xFFFF0000.
    EXPECT_EQ(vocals.route, " Vocal Bus");
    EXPECT_EQ(vocals.colorArgb, 0xFF000000u);
    // No current category matches Drums, so its processing settings must be the plain defaults.
    const ImportCategoryDefault& drums = applied.categories.front();
    EXPECT_EQ(drums.trackPreset, "");
    EXPECT_FALSE(drums.stripSilence);
    EXPECT_EQ(drums.stripParams, (StripSilenceParams{-50.0f, 0.1, 0, 0}));
    const std::vector<std::string> appliedNames = names(applied.categories);
    EXPECT_EQ(std::count(appliedNames.begin(), appliedNames.end(), "Tuba Section"), 0)
        << "a category that matches no routing folder is not carried over";
}

TEST(ImportDefaultsApplyingTemplate, CategoryWordsAreDistributedFromTheCurrentCategories)
{
    const ImportDefaults current = currentRecord();

    const ImportDefaults applied = *current.applyingTemplate(fixtureContent("TemplateContent-applying.json"));

    // The distribution runs again on the final names, in their final order. Its result is
    // positional, one word list for each name, hence the size check before the loop.
    const auto words = ImportVocabularyDistribution::distribute(names(applied.categories), current.categories);
    ASSERT_EQ(words.size(), applied.categories.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(applied.categories[i].instruments, words[i]) << applied.categories[i].name;
    }
    const auto& drumWords = applied.categories.front().instruments;
    // Guards against both sides being equally empty: the current record has no "kick", so the word
    // must come from the distribution itself.
    EXPECT_TRUE(std::any_of(drumWords.begin(), drumWords.end(), [](const auto& w) { return w.id == "kick"; }));
}

TEST(ImportDefaultsApplyingTemplate, GivesNothingWhenNoRoutingFolderGivesACategory)
{
    // A Folder built without a kind counts as a routing folder, so the last row fails on its names
    // alone: nothing is left of them once marks and blanks are removed.
    const struct {
        const char* name;
        std::vector<Folder> folders;
    } table[] = {
        {"no folders", {}},
        {"only basic folders",
         {Folder{.name = "Drums", .kind = FolderKind::basic}, Folder{.name = "Bass", .kind = FolderKind::basic}}},
        {"routing folders whose names are only marks and blanks",
         {Folder{.name = "\u0192 "}, Folder{.name = " -- "}, Folder{.name = "Drums", .kind = FolderKind::basic}}},
    };
    for (const auto& row : table) {
        // An empty optional tells the caller that nothing was applied, as distinct from a record
        // with no categories.
        EXPECT_FALSE(currentRecord().applyingTemplate(contentWithFolders(row.folders))) << row.name;
    }
}

TEST(ImportDefaultsApplyingTemplate, AFolderWithoutColourTakesItsFirstColouredTrack)
{
    // "Outside" is passed over because it is in no folder, and Kick because opaque black counts as
    // no colour. Snare is then the first match, and Hat shows that the search stops there.
    const ProToolsTemplateContent content = contentWithFolders(
        {Folder{.name = "Drums"}}, {TemplateTrack{.name = "Outside", .colorArgb = 0xFF111111},
                                    TemplateTrack{.name = "Kick", .colorArgb = 0xFF000000, .folder = "Drums"},
                                    TemplateTrack{.name = "Snare", .colorArgb = 0xFF222222, .folder = "Drums"},
                                    TemplateTrack{.name = "Hat", .colorArgb = 0xFF333333, .folder = "Drums"}});

    const ImportDefaults applied = *ImportDefaults{}.applyingTemplate(content);

    ASSERT_EQ(applied.categories.size(), 1u);
    EXPECT_EQ(applied.categories[0].colorArgb, 0xFF222222u);
    EXPECT_EQ(applied.categories[0].templateTrack, "Kick") << "the first audio track, coloured or not";
}

// --- Applying a preset --------------------------------------------------------------------

TEST(ImportDefaultsApplyingPreset, TakesThePresetsChoicesOverThisMachinesTemplate)
{
    ImportDefaults current = currentRecord();
    // These are the tracks that a preset's categories are checked against; one is an aux track, so
    // the lookup cannot be limited to audio tracks.
    current.templateTracks = {TemplateTrack{.name = "Kick Drum"},
                              TemplateTrack{.name = "Lead Vox", .kind = TrackKind::aux}};
    current.templateFolders = {Folder{.name = "Drums"}};
    current.templateRoutes = {RouteOutput{.name = "Drum Bus"}};
    current.templateSourcePath = "/old/Old.ptxt";

    // Where the mode relies on the template, a link to a missing track is cleared; in trackPreset
    // mode it stays.
    const struct {
        ImportMode mode;
        const char* kept; // what a category naming "Snare", which this template lacks, keeps
    } table[] = {{ImportMode::matchTemplate, ""}, {ImportMode::routing, ""}, {ImportMode::trackPreset, "Snare"}};
    for (const auto& row : table) {
        ImportDefaults preset;
        preset.mode = row.mode;
        preset.moveIntoMatchingFolders = false;
        preset.trackPresetsFolderPath = "/presets";
        // Each template field gets a value unlike that of the current record, so one taken from
        // the wrong side makes the comparison fail.
        preset.templatePath = "/elsewhere/Theirs.ptx";
        preset.templateName = "Theirs";
        preset.templateSourcePath = "/elsewhere/Theirs.ptxt";
        // The preset's own template does have "Snare", which shows that links are checked against
        // the current record's tracks and not the preset's.
        preset.templateTracks = {TemplateTrack{.name = "Snare"}};
        preset.templateFolders = {};
        preset.templateRoutes = {RouteOutput{.name = "Their Bus"}};
        // The links cover a match that differs in case, a missing track, no link at all and a
        // match on an aux track.
        preset.categories = {templateCategory("Drums", "KICK DRUM"), templateCategory("Snares", "Snare"),
                             templateCategory("Keys", ""), templateCategory("Vox", "lead vox")};
        // Belongs to the category whose link may be cleared, and has to survive that.
        preset.categories[1].route = "Snare Bus";
        preset.stereoContent.hardLeft = StereoContentAction::noConversion;
        preset.audioNormalize.isEnabled = true;
        preset.naming.namingStyle = NamingStyle::uppercased;
        preset.proTools.clipRenaming = ClipRenaming::fromFileName;

        const ImportDefaults merged = current.applyingPreset(preset);

        // The expected record is the preset with the current template fields put in and at most
        // one link cleared, so every other choice of the preset must come through unchanged.
        ImportDefaults expected = preset;
        expected.templatePath = current.templatePath;
        expected.templateName = current.templateName;
        expected.templateSourcePath = current.templateSourcePath;
        expected.templateTracks = current.templateTracks;
        expected.templateFolders = current.templateFolders;
        expected.templateRoutes = current.templateRoutes;
        expected.categories[1].templateTrack = row.kept;
        // Prints the merged record as JSON, which makes a differing field easier to find.
        EXPECT_EQ(merged, expected) << sk::coding::toJson(merged);
        EXPECT_EQ(merged.categories[0].templateTrack, "KICK DRUM") << "kept as the preset wrote it";
        EXPECT_EQ(merged.categories[3].templateTrack, "lead vox") << "any kind of template track counts";
    }
}

// --- Shipped defaults and template rows ---------------------------------------------------

TEST(ImportDefaultsShipped, WithoutTheDefaultTemplatesReadIsTheDefaultRecord)
{
    EXPECT_EQ(ImportDefaults::shipped(std::nullopt), ImportDefaults{});
    // Here the content does carry template data, yet none of it may leak into the result: without
    // categories the whole record stays at its defaults.
    EXPECT_EQ(ImportDefaults::shipped(contentWithFolders({Folder{.name = "Drums", .kind = FolderKind::basic}})),
              ImportDefaults{})
        << "a read without routing folders gives no categories either";
}

TEST(ImportDefaultsShipped, HasOneCategoryPerRoutingFolderOfTheDefaultTemplate)
{
    const ProToolsTemplateContent read = defaultTemplateRead();

    const ImportDefaults shipped = ImportDefaults::shipped(read);

    EXPECT_EQ(names(shipped.categories),
              (std::vector<std::string>{"Drums", "Bass", "Guitars", "Keys", "Synths", "Vocals", "Backing Vocals",
                                        "Strings", "Brass", "FX"}));
    std::vector<std::string> routes;
    for (const auto& c : shipped.categories) {
        routes.push_back(c.route);
    }
    // Backing Vocals goes to "BGV Bus", so the routes come from the folders' buses and are not
    // built from the category names.
    EXPECT_EQ(routes, (std::vector<std::string>{"Drums Bus", "Bass Bus", "Guitars Bus", "Keys Bus", "Synths Bus",
                                                "Vocals Bus", "BGV Bus", "Strings Bus", "Brass Bus", "FX Bus"}));
    EXPECT_EQ(shipped.categories[0].templateTrack, "Kick");
    // Compared with the template just read instead of a literal, so the test follows a changed
    // colour in the resource. It relies on Drums being the first folder.
    EXPECT_EQ(shipped.categories[0].colorArgb, read.folders[0].colorArgb);
    EXPECT_FALSE(shipped.categories[0].instruments.empty());
    EXPECT_EQ(shipped.templateName, "Velto_Template");
    EXPECT_EQ(shipped.templateFolders, read.folders);
    EXPECT_EQ(shipped.mode, ImportMode::routing);
    EXPECT_TRUE(shipped.moveIntoMatchingFolders);
}

TEST(ImportDefaults, TemplateRowsAreTheFoldersThenTheTracksWithTheirFolder)
{
    ImportDefaults defaults;
    // The second folder is a basic one: it gets a row like any other, although basic folders give
    // no category when a template is applied.
    defaults.templateFolders = {Folder{.name = "Drums"}, Folder{.name = "Stems", .kind = FolderKind::basic}};
    defaults.templateTracks = {TemplateTrack{.name = "Kick", .folder = "Drums"}, TemplateTrack{.name = "Click"}};

    using Row = MultiTrackImportData::TemplateRow;
    // A folder's row has no second value. A track's row carries the name of its folder there, or
    // nothing when the track stands outside, as Click does.
    EXPECT_EQ(defaults.templateRows(), (std::vector<Row>{Row{"Drums", std::nullopt}, Row{"Stems", std::nullopt},
                                                         Row{"Kick", "Drums"}, Row{"Click", std::nullopt}}));
    EXPECT_TRUE(ImportDefaults{}.templateRows().empty());
}

} // namespace
