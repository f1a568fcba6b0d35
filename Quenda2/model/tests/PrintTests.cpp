/*
 * Checks how a print is stored, compared, named and described in delete prompts. Two notions of
 * sameness are kept apart: equality takes in the id and the contents, while identity rests on the
 * name and falls back to the id when the name is empty. The storage tests read a shared JSON
 * fixture or short inline JSON and check what comes back, including the defaults for absent keys.
 */
#include <Quenda2/model/Print.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using quenda::Print;
using Identity = Print::Identity;

TEST(Print, ReadsAndWritesItsStoredForm)
{
    quenda::testing::checkDecodingTable<Print>("Print-decoding.json");
}

// Fixes the default for keys that older or shorter stored data may lack. isSetSoloExport is the
// one flag here that defaults to true, so a change to its default would alter how such data reads.
TEST(Print, AStoredPrintWithOnlyAFormatReadsWithEveryDefault)
{
    const auto print =
        quenda::testing::fromJsonText<Print>(R"({"format":{"channel":"stereo","individualTracks":true}})");
    EXPECT_EQ(print.index, 0);
    EXPECT_EQ(print.name, "");
    EXPECT_EQ(print.format, (quenda::Format{quenda::Channel::stereo, true}));
    EXPECT_TRUE(print.tracks.empty());
    EXPECT_TRUE(print.categories.empty());
    EXPECT_FALSE(print.routeOutput);
    EXPECT_FALSE(print.inheritedSource);
    EXPECT_EQ(print.mode, quenda::Mode::solo);
    EXPECT_TRUE(print.isSetSoloExport);
    EXPECT_FALSE(print.favorite);
    EXPECT_FALSE(print.fromShortcut);
    EXPECT_EQ(print.startTime, "");
    EXPECT_EQ(print.stopTime, "");
    EXPECT_FALSE(print.markerRange);
    EXPECT_FALSE(print.formatOverrides);
}

TEST(Print, TwoReadingsAreDifferentPrintsWithOneIdentityWhenNamed)
{
    // Decodes the same stored value twice, so that any difference between the two prints comes
    // from the reading itself and not from the data.
    const std::string stored = quenda::testing::readFixture("Print-decoding.json");
    const auto table = sk::coding::readJson(stored);
    const auto& firstStored = quenda::testing::member(table.as<sk::coding::Array>()->front(), "stored");
    const Print first = sk::coding::decode<Print>(firstStored);
    const Print second = sk::coding::decode<Print>(firstStored);
    // Each reading gets an id of its own, which makes the prints unequal, yet they share a name
    // and therefore an identity. Equal identities must also hash alike to work as keys.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.identity(), second.identity());
    EXPECT_EQ(std::hash<Identity>()(first.identity()), std::hash<Identity>()(second.identity()));
    Print same = second;
    // With the ids aligned the prints are equal, so the id was the only difference.
    same.id = first.id;
    EXPECT_EQ(same, first);

    const Print unnamed = sk::coding::fromJson<Print>(R"({"format":{"channel":"mono","individualTracks":false}})");
    const Print unnamedAgain = sk::coding::fromJson<Print>(R"({"format":{"channel":"mono","individualTracks":false}})");
    // Without a name the identity is built from the id, so even identical stored data gives two
    // identities.
    EXPECT_NE(unnamed.identity(), unnamedAgain.identity());
    EXPECT_EQ(unnamed.identity(), Identity::unnamed(unnamed.id));
}

TEST(Print, FormatOverridesAbsentAndEmptyAreDifferentAndStoredDifferently)
{
    Print absent;
    // Copying keeps the id, which leaves formatOverrides as the only field that can differ.
    Print empty = absent;
    empty.formatOverrides = std::vector<quenda::MultipleAudioFormat>{};
    EXPECT_NE(absent, empty);
    // An absent list leaves the key out, while an empty one is written as []. Merging the two
    // would lose the difference on the next read.
    EXPECT_FALSE(sk::coding::encode(absent).as<sk::coding::Object>()->contains("formatOverrides"));
    EXPECT_EQ(*sk::coding::encode(empty).as<sk::coding::Object>()->find("formatOverrides"),
              sk::coding::Value(sk::coding::Array{}));
}

// The fallback name counts from 1, so index 4 shows "Print 5". Only an empty name triggers it: a
// single blank is a real name and gives a named identity.
TEST(Print, DisplayNameAndIdentityFollowTheName)
{
    const QUuid id = QUuid::createUuid();
    const struct {
        std::int64_t index;
        const char* name;
        const char* displayName;
        Identity identity;
    } cases[] = {
        {4, "", "Print 5", Identity::unnamed(id)},
        {0, "", "Print 1", Identity::unnamed(id)},
        {2, " ", " ", Identity::named(" ")},
        {2, "Drums", "Drums", Identity::named("Drums")},
    };
    for (const auto& c : cases) {
        Print print{.id = id, .index = c.index, .name = c.name};
        EXPECT_EQ(print.displayName(), c.displayName);
        EXPECT_EQ(print.identity(), c.identity);
    }
}

TEST(Print, IdentitiesOfDifferentCasesNeverMatch)
{
    const QUuid id = QUuid::createUuid();
    const std::unordered_set<Identity> identities{Identity::named("A"), Identity::named("Caf\u00E9"),
                                                  Identity::unnamed(id)};
    EXPECT_TRUE(identities.contains(Identity::named("Cafe\u0301")));
    EXPECT_TRUE(identities.contains(Identity::unnamed(id)));
    EXPECT_FALSE(identities.contains(Identity::named("a")));
    EXPECT_FALSE(identities.contains(Identity::unnamed(QUuid::createUuid())));
    // A name that spells out the id as text still does not match the unnamed identity of that id,
    // so the kind of identity takes part in the comparison.
    EXPECT_NE(Identity::named(id.toString(QUuid::WithoutBraces).toStdString()), Identity::unnamed(id));
}

TEST(Print, EqualityCoversEveryFieldAndCanonicalText)
{
    Print base{.name = "Caf\u00E9", .routeOutput = quenda::RouteOutput{"Mix", quenda::RouteOutputType::bus, "Out 1-2"}};
    Print same = base;
    same.name = "Cafe\u0301";
    // The mapped output differs from the base, but route equality ignores it, so the prints stay
    // equal.
    same.routeOutput = quenda::RouteOutput{"Mix", quenda::RouteOutputType::bus, std::nullopt};
    EXPECT_EQ(base, same);

    // Each entry alters one field and must break equality. The id and formatOverrides are compared
    // in the tests above. Captureless lambdas convert to plain function pointers, which lets them
    // share one vector.
    const std::vector<void (*)(Print&)> changes{
        [](Print& p) { p.index = 1; },
        [](Print& p) { p.name = "cafe"; },
        [](Print& p) { p.format.individualTracks = true; },
        [](Print& p) { p.tracks.push_back(ptk::Track{}); },
        [](Print& p) { p.categories.emplace_back(); },
        [](Print& p) { p.inheritedSource = quenda::RouteOutput{"Stems"}; },
        [](Print& p) { p.mode = quenda::Mode::mute; },
        [](Print& p) { p.favorite = true; },
        [](Print& p) { p.fromShortcut = true; },
        [](Print& p) { p.isSetSoloExport = false; },
        [](Print& p) { p.startTime = " "; },
        [](Print& p) { p.stopTime = "1:00.000"; },
        [](Print& p) { p.markerRange = quenda::MarkerRange{}; },
    };
    for (const auto& change : changes) {
        // A fresh copy for each change keeps an earlier difference from hiding a field that
        // equality misses.
        Print changed = base;
        change(changed);
        EXPECT_NE(base, changed);
    }
}

// The question uses the name when there is one and the count is at most 1; otherwise it gives the
// count, with the singular for exactly 1, hence "0 prints".
TEST(Print, DeleteTextsCountThePrints)
{
    const struct {
        std::int64_t count;
        const char* name;
        const char* question;
    } questions[] = {
        {1, "Drums", "Delete \u201CDrums\u201D?"},
        {0, "Drums", "Delete \u201CDrums\u201D?"},
        {1, "", "Delete 1 print?"},
        {3, "", "Delete 3 prints?"},
        {3, "Drums", "Delete 3 prints?"},
        {0, "", "Delete 0 prints?"},
    };
    for (const auto& q : questions) {
        EXPECT_EQ(Print::deleteQuestion(q.count, q.name), q.question);
    }
    EXPECT_EQ(Print::deleteTitle(1), "Delete Print");
    // Titles show a number only above 1, unlike the question, which writes out a count of 0.
    EXPECT_EQ(Print::deleteTitle(0), "Delete Print");
    EXPECT_EQ(Print::deleteTitle(2), "Delete 2 Prints");
    EXPECT_EQ(Print::deleteSelectionTitle(2, true), "Delete 2 Selected Prints");
    // The count is 2, but the flag is false, so the title stays in the singular.
    EXPECT_EQ(Print::deleteSelectionTitle(2, false), "Delete Print");
    EXPECT_EQ(Print::deleteSelectionTitle(1, true), "Delete Print");
}

} // namespace
