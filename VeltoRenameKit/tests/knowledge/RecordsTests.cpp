/*
 * These tests fix the small contracts around the knowledge-base records: the texts that stand for
 * options, the numeric values of the enumerations, and the content of the error for a missing
 * resource. They call the functions directly and need neither files nor a built knowledge base.
 */
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/knowledge/Records.h>
#include <VeltoRenameKit/knowledge/VeltoRenameError.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vrk {
namespace {

TEST(RecordsTests, anOptionIsMadeOnlyFromItsExactRawString)
{
    struct Case {
        std::string raw;
        std::optional<kb::Option> option;
    };
    // Matching is exact: case counts, blanks are not trimmed, and an unknown or empty text gives
    // no option rather than a default.
    const Case cases[] = {
        {"main", kb::Option::main}, {"strong", kb::Option::strong},
        {"info", kb::Option::info}, {"weak", kb::Option::weak},
        {"Main", std::nullopt},     {"WEAK", std::nullopt},
        {" main", std::nullopt},    {"", std::nullopt},
        {"primary", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(kb::makeOption(c.raw), c.option);
    }
}

// Covers the way back: a text written by rawValue must be readable by makeOption, or the two
// mappings have drifted apart.
TEST(RecordsTests, anOptionsRawValueMakesTheSameOption)
{
    for (const kb::Option option : {kb::Option::main, kb::Option::strong, kb::Option::info, kb::Option::weak}) {
        EXPECT_EQ(kb::makeOption(kb::rawValue(option)), option);
    }
    EXPECT_EQ(kb::rawValue(kb::Option::info), "info");
}

// Checks the numbers behind the names. An enumerator inserted ahead of one of these would shift
// its value, and stored records would then be read as something else.
TEST(RecordsTests, theRecordsStoreTheirPositionsInTheImagesOrder)
{
    EXPECT_EQ(static_cast<int>(kb::Option::main), 0);
    EXPECT_EQ(static_cast<int>(kb::Option::weak), 3);
    EXPECT_EQ(static_cast<int>(kb::EntryKind::instrument), 0);
    EXPECT_EQ(static_cast<int>(kb::EntryKind::categorizable), 1);
    EXPECT_EQ(static_cast<int>(kb::EntryKind::generalInfo), 2);
}

TEST(RecordsTests, resourceNotFoundTellsTheDeveloperHowToLoadTheJsonInstead)
{
    const VeltoRenameError error = VeltoRenameError::resourceNotFound("knowledge_base.json");

    EXPECT_EQ(error.errorCase(), VeltoRenameError::Case::resourceNotFound);
    EXPECT_EQ(error.fileName(), "knowledge_base.json");
    EXPECT_EQ(error.message(),
              "VeltoRenameKit: could not locate bundled resource 'knowledge_base.json'. Load the "
              "JSON explicitly with KnowledgeBase::contentsOf(path) or KnowledgeBase::fromData(bytes).");
    // Compares characters, so code that catches a plain std::exception sees the same text as
    // message().
    EXPECT_STREQ(error.what(), error.message().c_str());
}

} // namespace
} // namespace vrk
