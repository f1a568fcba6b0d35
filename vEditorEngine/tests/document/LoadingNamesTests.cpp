// Names of new tracks: unique in the document whatever their case, counting up from a trailing
// number, within one batch as well.

#include "LoadingTestSupport.h"

namespace ve::test {
namespace {

using LoadingNames = LoadingTest;

// A suffix is split off when it follows a space and all of it reads as a signed 64-bit integer. A
// tab, a hyphen, a decimal point or a trailing letter leaves the name whole, with 1 as the next
// number. The largest value is left whole too, since one more would not fit. Leading zeros are
// dropped, so "Take 007" goes on with 8.
TEST(LoadingNameRules, ATrailingNumberIsSplitOffAndCountedOn)
{
    struct Row {
        std::string name;
        std::string base;
        std::int64_t next;
    };
    const std::vector<Row> rows = {
        {"Kick", "Kick", 1},
        {"Kick 2", "Kick", 3},
        {"Take 007", "Take", 8},
        {"Mix-2", "Mix-2", 1},
        {"Lead Vox 10", "Lead Vox", 11},
        {"Pad +4", "Pad", 5},
        {"Pad -3", "Pad", -2},
        {"Pad -9223372036854775808", "Pad", -9223372036854775807},
        {"Pad 9223372036854775806", "Pad", 9223372036854775807},
        {"Pad 9223372036854775807", "Pad 9223372036854775807", 1},
        {"Pad 9223372036854775808", "Pad 9223372036854775808", 1},
        {"Pad 1a", "Pad 1a", 1},
        {"Pad 1.5", "Pad 1.5", 1},
        {"Pad +", "Pad +", 1},
        {"Pad +-1", "Pad +-1", 1},
        {"Pad ", "Pad ", 1},
        {" 5", " 5", 1},
        {"Pad\t5", "Pad\t5", 1},
        {"", "", 1},
    };
    for (const Row& row : rows) {
        const auto [base, next] = MultiTrackEngine::splitNumericSuffix(row.name);
        EXPECT_EQ(base, row.base) << '"' << row.name << '"';
        EXPECT_EQ(next, row.next) << '"' << row.name << '"';
    }
}

// The name itself is tried first, then its base with rising numbers. For "Kick 1" with "kick 1"
// and "kick 2" taken, counting starts at 2, finds it used and settles on "Kick 3". The comparison
// ignores case, for "É" as well, but the result keeps the case it was given.
TEST(LoadingNameRules, ATakenNameCountsUpUntilItIsFree)
{
    struct Row {
        std::string name;
        // The caller must lower-case these names.
        std::set<std::string> inUse; // lower-cased
        std::string unique;
    };
    const std::vector<Row> rows = {
        {"Kick", {}, "Kick"},
        {"Kick", {"snare"}, "Kick"},
        {"Kick", {"kick"}, "Kick 1"},
        {"KICK", {"kick", "kick 1"}, "KICK 2"},
        {"Kick 2", {"kick 2"}, "Kick 3"},
        {"Kick 1", {"kick 1", "kick 2"}, "Kick 3"},
        {"Take 007", {"take 007"}, "Take 8"},
        {"Mix-2", {"mix-2"}, "Mix-2 1"},
        {"Écho", {"écho"}, "Écho 1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MultiTrackEngine::uniqueTrackName(row.name, row.inUse), row.unique) << row.name;
    }
}

TEST_F(LoadingNames, ANewTrackTakesTheFirstFreeNameAndKeepsItsSourceName)
{
    struct Row {
        std::vector<std::string> existing;
        std::string loaded;
        std::string published;
    };
    loader->models["/a/A.wav"] = levelModel(10);
    for (const Row& row :
         {Row{{"kick"}, "Kick", "Kick 1"}, Row{{"Take 007"}, "Take 007", "Take 8"}, Row{{"Mix-2"}, "Mix-2", "Mix-2 1"},
          Row{{"Kick", "Kick 1", "Kick 2"}, "Kick 1", "Kick 3"}, Row{{"Bass"}, "Keys", "Keys"}}) {
        // Each row needs an empty document, or names left by the row before would count as taken.
        engine->reset();
        givenTracks(namedTracks(row.existing));
        load({placementOf(row.loaded, "/a/A.wav")});

        const Track& added = engine->tracks().back();
        EXPECT_EQ(added.name, row.published) << row.loaded;
        // The source name stays as it was given, so the original can still be read after the track
        // is renamed.
        EXPECT_EQ(added.sourceName, row.loaded);
        EXPECT_EQ(engine->tracks().size(), row.existing.size() + 1);
    }
}

TEST_F(LoadingNames, TwoNewTracksOfOneNameInOneBatchAreToldApart)
{
    loader->models["/a/A.wav"] = levelModel(10);
    loader->models["/a/B.wav"] = levelModel(10);
    // Both tracks are decoded at once and wait in the same window. The second "Snare" must
    // therefore be checked against the first while neither is in the document yet.
    decodes->runsAtOnce = true;
    auto first = engine->addTrack(sk::FileURL("/a/A.wav"), "Snare", 0, {}, false, false);
    auto second = engine->addTrack(sk::FileURL("/a/B.wav"), "Snare", 0, {}, false, false);
    finish(first);
    finish(second);

    // Two publications would prove less: the second name could then be told apart by looking at
    // the document alone.
    ASSERT_EQ(published.size(), 1U) << "one batch";
    EXPECT_EQ(names(), (std::vector<std::string>{"Snare", "Snare 1"}));
    EXPECT_EQ(engine->tracks()[1].sourceName, "Snare");
}

} // namespace
} // namespace ve::test
