/*
 * Covers the coded form, equality and hashing of a record made of two texts. Writing puts out both
 * keys even when they are empty, and reading accepts the record only when both are present as
 * texts.
 */
#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using ptk::PTSLSessionTemplate;
using sk::coding::DecodingError;

TEST(PTSLSessionTemplate, IsCodedWithBothKeysAlwaysWrittenAndRequired)
{
    const PTSLSessionTemplate entry{"Music", "Band Tracking"};
    EXPECT_EQ(sk::coding::toJson(entry), R"({"group":"Music","name":"Band Tracking"})");
    EXPECT_EQ(sk::coding::toJson(PTSLSessionTemplate{}), R"({"group":"","name":""})");
    EXPECT_EQ(sk::coding::fromJson<PTSLSessionTemplate>(sk::coding::toJson(entry)), entry);
    EXPECT_EQ(sk::coding::fromPlist<PTSLSessionTemplate>(sk::coding::toPlist(entry)), entry);
    // These fail in turn for a missing name, a missing group, a null group and a number as name.
    for (const char* json : {R"({"group": "Music"})", R"({"name": "Band"})", R"({"group": null, "name": "Band"})",
                             R"({"group": "Music", "name": 1})"}) {
        EXPECT_THROW((void)sk::coding::fromJson<PTSLSessionTemplate>(json), DecodingError) << json;
    }
}

TEST(PTSLSessionTemplate, ComparesAndHashesBothFields)
{
    EXPECT_EQ((PTSLSessionTemplate{"Post", "Caf\u00e9"}), (PTSLSessionTemplate{"Post", "Cafe\u0301"}));
    EXPECT_NE((PTSLSessionTemplate{"Post", "Dialog"}), (PTSLSessionTemplate{"Music", "Dialog"}));
    EXPECT_NE((PTSLSessionTemplate{"Post", "Dialog"}), (PTSLSessionTemplate{"Post", "dialog"}));
    // Two entries spell é differently and must share a hash to fall together; the third differs by
    // group, so 2 remain.
    const std::unordered_set<PTSLSessionTemplate> set{
        {"Post", "Caf\u00e9"}, {"Post", "Cafe\u0301"}, {"Music", "Caf\u00e9"}};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
