/*
 * Checks the functions and models that turn template tracks, track presets, routing folders and
 * palette colours into what the pickers show. The cases feed plain values in and compare options,
 * tags, selection, messages or rows; the models are driven through their setters and then queried.
 * Tag keys are lower-cased names, whereas marks and ticks need the exact spelling, and several
 * cases rest on that difference.
 */
#include <Quenda2/pickers/DestinationAdapters.h>
#include <Quenda2/pickers/FolderAndSwatchChoices.h>
#include <Quenda2/pickers/PickerModels.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

namespace quenda::pickers {
namespace {

using Track = ProToolsTemplateContent::TemplateTrack;
using Kind = ProToolsTemplateContent::TemplateTrackKind;

Track track(const std::string& name, Kind kind)
{
    Track t;
    t.name = name;
    t.kind = kind;
    return t;
}

// "Verb" and "VERB" share the key "verb", so the VCA tag of the later track replaces the first
// one's. The audio track gets no tag, which leaves two tags for four options.
TEST(TemplateTrackPicker, tracksBecomeUntypedOptionsWithAuxAndVcaTagsTheLaterWinning)
{
    const DestinationInputs inputs = templateTrackInputs(
        {track("Kick", Kind::audio), track("Verb", Kind::aux), track("Drums", Kind::vca), track("VERB", Kind::vca)}, "");
    ASSERT_EQ(inputs.options.size(), 4U);
    EXPECT_EQ(inputs.options[1], (RouteOutput{"Verb", std::nullopt, std::nullopt}));
    EXPECT_EQ(inputs.tags, (RouteTags{{"verb", "VCA"}, {"drums", "VCA"}}));
    EXPECT_FALSE(inputs.selection);
}

TEST(TemplateTrackPicker, theStoredNameSelectsWhileATrackCarriesItInAnyCase)
{
    const std::vector<Track> tracks{track("Kick", Kind::audio)};
    struct Case {
        std::string stored;
        std::optional<std::string> selection;
    };
    // The selection carries the stored spelling, so "kick" stays "kick" though the track is
    // "Kick". An empty name gives no selection, the counterpart of storedNameOf returning an empty
    // string for none.
    for (const Case& c : std::vector<Case>{{"Kick", "Kick"}, {"kick", "kick"}, {"Snare", std::nullopt}, {"", std::nullopt}}) {
        const auto selection = templateTrackInputs(tracks, c.stored).selection;
        EXPECT_EQ(selection ? std::optional(selection->name) : std::nullopt, c.selection) << c.stored;
    }
    // A case-only match shows the stored name but marks no row, None included.
    const auto inputs = templateTrackInputs(tracks, "kick");
    EXPECT_FALSE(marksOption(inputs.selection, inputs.options[0]));
    EXPECT_EQ(storedNameOf(inputs.options[0]), "Kick");
    EXPECT_EQ(storedNameOf(std::nullopt), "");
}

// Three presets share the key "vocal chain": the one without a folder adds no tag, then "Vox"
// gives way to "Vox/Lead".
TEST(TrackPresetPicker, presetsInSubfoldersAreTaggedWithTheLaterFolderOfTheirName)
{
    const DestinationInputs inputs = trackPresetInputs({{"Vocal Chain", std::nullopt},
                                                        {"Vocal Chain", "Vox"},
                                                        {"vocal chain", "Vox/Lead"},
                                                        {"Bass", std::nullopt}},
                                                       "Vocal Chain");
    EXPECT_EQ(inputs.options.size(), 4U);
    EXPECT_EQ(inputs.tags, (RouteTags{{"vocal chain", "Vox/Lead"}}));
    ASSERT_TRUE(inputs.selection);
    EXPECT_TRUE(marksOption(inputs.selection, inputs.options[0]));
    // The first two options are equal in name and type, and marksOption looks at nothing else, so
    // one selection marks both rows.
    EXPECT_TRUE(marksOption(inputs.selection, inputs.options[1]));
    EXPECT_FALSE(trackPresetInputs({{"Bass", std::nullopt}}, "Drums").selection);
}

TEST(DestinationAdapterModel, itemsFromQmlBecomeThePickersInputs)
{
    DestinationAdapterModel model;
    model.setItems({QVariantMap{{"name", "Kick"}, {"kind", "audio"}}, QVariantMap{{"name", "FX"}, {"kind", "aux"}}});
    model.setStoredName("fx");
    EXPECT_EQ(model.options().size(), 2);
    EXPECT_EQ(model.optionTags().value("fx").toString(), "Aux");
    EXPECT_EQ(routeOf(model.selection())->name, "fx");
    model.setKind(DestinationAdapterModel::TrackPresets);
    model.setItems({QVariantMap{{"name", "Lead"}, {"folder", "Vox"}}, QVariantMap{{"name", "Pad"}}});
    model.setStoredName("Pad");
    EXPECT_EQ(model.optionTags(), (QVariantMap{{"lead", "Vox"}}));
    EXPECT_EQ(DestinationAdapterModel::nameOf(model.options()[0]), "Lead");
    EXPECT_EQ(DestinationAdapterModel::nameOf(QVariant()), "");
}

TEST(RoutingFolderPicker, togglingRewritesTheSelectionInTheOfferedOrderKeepingUnofferedNamesLast)
{
    const std::vector<std::string> offered{"A", "B", "C"};
    struct Case {
        std::vector<std::string> selection;
        std::string toggled;
        std::vector<std::string> next;
    };
    // In the first case A joins B and both take the offered order, with Z, which is not offered,
    // after them. Z can still be toggled off, as the fifth case shows, and "drums" in the last is
    // kept although no offered name matches it.
    const std::vector<Case> cases{
        {{"B", "Z"}, "A", {"A", "B", "Z"}},
        {{"A", "B", "Z"}, "B", {"A", "Z"}},
        {{"C", "A"}, "B", {"A", "B", "C"}},
        {{}, "C", {"C"}},
        {{"Z", "Y"}, "Z", {"Y"}},
        {{"drums"}, "A", {"A", "drums"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toggledFolders(offered, c.selection, c.toggled), c.next) << c.toggled;
    }
}

TEST(RoutingFolderPicker, theSummaryFilterAndMessagesFollowTheChoiceAndQuery)
{
    EXPECT_EQ(folderSummary({}), "Select folders");
    EXPECT_EQ(folderSummary({"Gone"}), "Gone");
    EXPECT_EQ(folderSummary({"A", "B", "C"}), "3 folders");
    const std::vector<std::string> offered{"Drums", "Bass", "DRUM BUS"};
    EXPECT_EQ(filteredFolders(offered, "dru"), (std::vector<std::string>{"Drums", "DRUM BUS"}));
    EXPECT_EQ(filteredFolders(offered, " \t"), offered);

    RoutingFolderPickerModel model;
    EXPECT_EQ(model.message(), "No routing folders in the loaded template");
    // With no options at all the missing folders are reported, whatever the query; "No matches"
    // needs options to search.
    model.setQuery("x");
    EXPECT_EQ(model.message(), "No routing folders in the loaded template");
    model.setOptions({"Drums", "Bass"});
    EXPECT_EQ(model.message(), "No matches");
    model.setQuery("");
    EXPECT_EQ(model.message(), "");
    model.setSelection({"drums"});
    // Names are compared with case, so "drums" counts as not offered: it ticks nothing and comes
    // after "Bass" in the toggled list.
    EXPECT_FALSE(model.isTicked("Drums"));
    EXPECT_EQ(model.toggled("Bass"), (QStringList{"Bass", "drums"}));
}

TEST(ColourSwatchPicker, thePaletteRowsComeFromTheCacheElseTheBuiltInThreeBy23)
{
    struct Case {
        std::size_t stored;
        std::vector<std::size_t> rows;
    };
    // 70 colours divided by 3 and rounded up give 24 a row, leaving 22 for the last; 2 colours
    // make two rows of one and no empty third. Without stored colours the built-in 3 rows of 23
    // appear.
    for (const Case& c : std::vector<Case>{{70, {24, 24, 22}}, {2, {1, 1}}, {0, {23, 23, 23}}}) {
        std::vector<std::uint32_t> palette;
        for (std::size_t i = 0; i < c.stored; ++i) {
            palette.push_back(0xFF000000U + static_cast<std::uint32_t>(i));
        }
        const auto grid = swatchGrid(palette);
        std::vector<std::size_t> sizes;
        for (const auto& row : grid) {
            sizes.push_back(row.size());
        }
        EXPECT_EQ(sizes, c.rows) << c.stored;
        EXPECT_EQ(grid.front().front().cellName, "1_1");
        // Cell names are row and column counted from 1, so the last cell of 70 colours is "3_22".
        EXPECT_EQ(grid.back().back().cellName, std::to_string(grid.size()) + "_" + std::to_string(grid.back().size()));
    }
}

TEST(ColourSwatchPicker, theCachedPaletteIsReadAtEachCallAndUnreadableEntriesGiveTheBuiltIn)
{
    const auto defaults = sk::UserDefaults::inMemory();
    // The palette gets a raw pointer; defaults is declared first and so outlives it. One palette
    // object is kept through the writes below, which shows that rows reads the stored value anew.
    const ColourPalette palette(defaults.get(), nullptr);
    EXPECT_EQ(palette.rows().size(), 3);
    EXPECT_EQ(palette.rows()[0].toList().size(), 23);
    defaults->setStringArray(ProToolsPalette::storedPaletteKey, {"not a colour"});
    EXPECT_EQ(palette.rows()[0].toList().size(), 23);
    defaults->setStringArray(ProToolsPalette::storedPaletteKey, {"#FF102030", "#FF405060"});
    const QVariantList rows = palette.rows();
    ASSERT_EQ(rows.size(), 2);
    // Two colours fall into two rows of one, so the second colour is the first cell of row 2.
    EXPECT_EQ(rows[1].toList()[0].toMap().value("argb").toUInt(), 0xFF405060U);
    EXPECT_EQ(rows[1].toList()[0].toMap().value("cellName").toString(), "2_1");
    EXPECT_EQ(ColourPalette::noneColour(), 0xFF2A2A2AU);
    EXPECT_EQ(ColourPalette::defaultColour(), 0xFF11225FU);
}

} // namespace
} // namespace quenda::pickers
