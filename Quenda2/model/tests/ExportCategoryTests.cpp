/*
 * Checks how an export category is stored, which defaults it takes and when two of them are equal.
 * The stored form is driven by a fixture table through the shared helper, while defaults and
 * equality are spelled out here. Equality is shown by starting from one filled-in category and
 * altering a copy.
 */
#include <Quenda2/model/ExportCategory.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::ExportCategory;
using quenda::RouteOutput;
using quenda::RouteOutputType;

TEST(ExportCategory, ReadsAndWritesItsStoredForm)
{
    quenda::testing::checkDecodingTable<ExportCategory>("ExportCategory-decoding.json");
}

TEST(ExportCategory, AnEmptyObjectTakesEveryDefault)
{
    const auto category = quenda::testing::fromJsonText<ExportCategory>("{}");
    EXPECT_EQ(category, ExportCategory{});
    EXPECT_EQ(category.colorArgb, 0xFFFF6B3Du);
    EXPECT_EQ(category.mode, quenda::Mode::solo);
    EXPECT_FALSE(category.routeOutput);
    EXPECT_TRUE(category.folders.empty());
}

TEST(ExportCategory, CategoriesCompareEveryFieldAndTheirRouteByNameAndType)
{
    ExportCategory base{.id = "d",
                        .categoryName = "Drums",
                        .routeOutput = RouteOutput{"Drum Bus", RouteOutputType::bus, "Out 1-2"},
                        .folders = {"Kit", "Perc"}};
    // The routes differ just in their third value, "Out 1-2" against none, and must still be
    // equal.
    ExportCategory otherMapping = base;
    otherMapping.routeOutput = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
    EXPECT_EQ(base, otherMapping);

    // Order counts in folders, and so do case and a trailing space in the texts. The changes to
    // colour, match, selected and mode rely on base keeping defaults that differ from the new
    // values.
    const std::vector<void (*)(ExportCategory&)> changes{
        [](ExportCategory& c) {
            c.folders = {"Perc", "Kit"};
        },
        [](ExportCategory& c) { c.id = "D"; },
        [](ExportCategory& c) { c.categoryName = "Drums "; },
        [](ExportCategory& c) { c.routeOutput = std::nullopt; },
        [](ExportCategory& c) { c.colorArgb = 0; },
        [](ExportCategory& c) { c.match = true; },
        [](ExportCategory& c) { c.selected = true; },
        [](ExportCategory& c) { c.mode = quenda::Mode::mute; },
    };
    for (const auto& change : changes) {
        ExportCategory changed = base;
        change(changed);
        EXPECT_NE(base, changed);
    }
}

} // namespace
