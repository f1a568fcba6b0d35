/*
 * Checks how an optional audio classification and a list of categories resolve to a configured
 * category, an unconfigured label or nothing. The table-driven test builds each input with a
 * helper, resolves it and flattens the result to text, so one string comparison covers both the
 * case and its payload. The other tests compare resolution objects directly, which also pins down
 * what equality means for them. Word matching inside the categories is visible here only through
 * its effect on the result.
 */
#include <Quenda2/settings/ImportCategoryResolution.h>

#include "CategoryBuilders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::AudioClassification;
using quenda::ImportCategoryDefault;
using quenda::ImportCategoryResolution;
using quenda::InstrumentType;
using Categories = std::vector<ImportCategoryDefault>;
using Kind = ImportCategoryResolution::Kind;

using quenda::test::builtIn;
using quenda::test::category;
using quenda::test::custom;

// The trailing arguments default to empty, so a row that gives only a label and the flag can be
// resolved by its label alone.
AudioClassification classification(std::string label, bool confident, std::vector<std::string> instruments = {},
                                   std::optional<std::string> fileName = std::nullopt,
                                   std::optional<std::string> namingCategory = std::nullopt)
{
    AudioClassification c;
    c.label = std::move(label);
    c.isConfident = confident;
    c.instruments = std::move(instruments);
    c.fileName = std::move(fileName);
    c.namingCategory = std::move(namingCategory);
    return c;
}

// "configured:<id>", "unconfigured:<label>/<displayName>" or "unclassified".
std::string describe(const ImportCategoryResolution& resolution)
{
    switch (resolution.kind()) {
    case Kind::configured:
        return "configured:" + resolution.category().id;
    case Kind::unconfigured:
        return "unconfigured:" + resolution.label() + "/" + resolution.displayName();
    case Kind::unclassified:
        return "unclassified";
    }
    // Reached only when kind() holds a value outside the three enumerators. No row expects "?", so
    // such a value fails the comparison.
    return "?";
}

TEST(ImportCategoryResolution, NoClassificationIsUnclassifiedWhateverTheList)
{
    // The seeded list shows that the missing classification decides, not the lack of categories to
    // match.
    for (const Categories& list : {Categories{}, ImportCategoryDefault::seedCategories()}) {
        EXPECT_EQ(ImportCategoryResolution::resolve(std::nullopt, list), ImportCategoryResolution::unclassified());
    }
}

TEST(ImportCategoryResolution, ResolvesByFileNameWordsThenInstrumentsThenConfidentLabels)
{
    // Keys and Bass Guitar are given no words, so only their names can lead to them. The word
    // "snare" occurs both in a custom phrase and as a built-in word, which lets the rows tell the
    // file-name rule from the instrument rule.
    const Categories toms{category("top", "Top Mics", {custom("snare top")}),
                          category("k2", "Kick 2", {custom("kick 2")}),
                          category("drums", "Drums", {builtIn("snare"), builtIn("kick")}), category("keys", "Keys"),
                          category("bg", "Bass Guitar")};
    struct Case {
        std::string name;
        AudioClassification classification;
        Categories list;
        std::string expected;
    };
    // For example, "Snares" in an unsure classification still reaches Drums through the built-in
    // "snare", while the unsure label "keys" gives nothing although a Keys category exists. With
    // both "keys" and the naming category "Bass Guitar" present, bg wins even though Keys stands
    // earlier in the list.
    const std::vector<Case> cases{
        {"custom run in an unsure file name", classification("noise", false, {}, "Snare Top 02.wav"), toms,
         "configured:top"},
        {"a glued file name has other tokens", classification("noise", false, {}, "SnareTop.wav"), toms,
         "unclassified"},
        {"letters and digits split into tokens", classification("noise", false, {}, "Kick2.wav"), toms,
         "configured:k2"},
        {"built-in words never match the file name", classification("noise", false, {}, "Snare Top.wav"),
         Categories{category("d", "D", {builtIn("snare top")})}, "unclassified"},
        {"instrument words count for an unsure file", classification("noise", false, {"Snares"}), toms,
         "configured:drums"},
        {"an unsure label alone is not enough", classification("keys", false), toms, "unclassified"},
        {"a confident label names a category", classification("keys", true), toms, "configured:keys"},
        {"the naming category comes before the label", classification("keys", true, {}, std::nullopt, "Bass Guitar"),
         toms, "configured:bg"},
        {"a confident label shares a word with a category name", classification("bass", true),
         Categories{category("bg", "Bass Guitar")}, "configured:bg"},
        {"a confident label no category covers", classification("guitar", true),
         Categories{category("drums", "Drums", {builtIn("snare")}), category("keys", "Keys")},
         "unconfigured:guitar/Guitar"},
        {"an unknown label is capitalised", classification("lead synth", true), Categories{},
         "unconfigured:lead synth/Lead Synth"},
        {"the display name of a known label", classification("vocal", true), Categories{}, "unconfigured:vocal/Vocals"},
    };
    for (const Case& c : cases) {
        // The row's name goes into the failure message, since the loop reports every row from this
        // one line.
        EXPECT_EQ(describe(ImportCategoryResolution::resolve(c.classification, c.list)), c.expected) << c.name;
    }
}

TEST(ImportCategoryResolution, ResolutionsAreEqualInTheSameCaseWithEqualPayloads)
{
    const ImportCategoryDefault drums = category("d", "Drums");
    // Same id but another name: equality must cover the whole category, not its id alone.
    const ImportCategoryDefault renamed = category("d", "Kit");
    EXPECT_EQ(ImportCategoryResolution::configured(drums), ImportCategoryResolution::configured(drums));
    EXPECT_NE(ImportCategoryResolution::configured(drums), ImportCategoryResolution::configured(renamed));
    EXPECT_EQ(ImportCategoryResolution::unconfigured("bass", "Bass"),
              ImportCategoryResolution::unconfigured("bass", "Bass"));
    EXPECT_NE(ImportCategoryResolution::unconfigured("bass", "Bass"),
              ImportCategoryResolution::unconfigured("bass", "Low"));
    // The labels differ only in case and the display names are equal, so labels compare exactly,
    // without the normalisation used in matching.
    EXPECT_NE(ImportCategoryResolution::unconfigured("bass", "Bass"),
              ImportCategoryResolution::unconfigured("Bass", "Bass"));
    // Empty strings are still a payload of the unconfigured case and must not collapse into
    // unclassified.
    EXPECT_NE(ImportCategoryResolution::unconfigured("", ""), ImportCategoryResolution::unclassified());
    EXPECT_NE(ImportCategoryResolution::configured(drums), ImportCategoryResolution::unclassified());
    EXPECT_EQ(ImportCategoryResolution::unclassified(), ImportCategoryResolution::unclassified());
}

} // namespace
