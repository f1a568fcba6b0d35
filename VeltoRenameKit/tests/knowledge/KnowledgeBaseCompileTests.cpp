/*
 * Compiles small knowledge bases from JSON text and checks the tables that come out. Objects
 * become entries, instruments first, and their normalised forms become the patterns of one
 * automaton. The tables hang together by index: a match carries a pattern index, which selects a
 * list in patternOwners and a number in formCategoryCount, and each owner points back to an entry.
 * Both numberings follow the order of the JSON, so the expected values depend on the order in
 * which objects and forms are written.
 */
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vrk {
namespace {

using Entry = KnowledgeBase::Entry;
using EntryKind = KnowledgeBase::EntryKind;
using Option = KnowledgeBase::Option;
using Owner = KnowledgeBase::FormOwner;

// No option, main and strong leave an instrument an instrument, while info and weak make it
// categorizable.
TEST(KnowledgeBaseCompileTests, anInstrumentsOptionDecidesItsKind)
{
    struct Case {
        std::string optionMember; // JSON text inside the object
        std::optional<Option> option;
        EntryKind kind;
    };
    // Options are matched with their exact case. An unknown spelling isn't refused but read as no
    // option, so "WEAK" yields a full instrument where "weak" yields a categorizable entry.
    const Case cases[] = {
        {"", std::nullopt, EntryKind::instrument},
        {R"(, "option": null)", std::nullopt, EntryKind::instrument},
        {R"(, "option": "main")", Option::main, EntryKind::instrument},
        {R"(, "option": "Main")", std::nullopt, EntryKind::instrument},
        {R"(, "option": "strong")", Option::strong, EntryKind::instrument},
        {R"(, "option": "info")", Option::info, EntryKind::categorizable},
        {R"(, "option": "weak")", Option::weak, EntryKind::categorizable},
        {R"(, "option": "WEAK")", std::nullopt, EntryKind::instrument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.optionMember);
        // The member is spliced in after "keep", which is why each non-empty case starts with its
        // own comma.
        const KnowledgeBase kb =
            test::knowledgeBaseOf(R"({"version": 1, "instruments": [{"category": "Drums", "keep": "kick")"
                                  + c.optionMember + R"(}], "generalInfo": []})");
        ASSERT_EQ(kb.entries.size(), 1u);
        EXPECT_EQ(kb.entries[0].option, c.option);
        EXPECT_EQ(kb.entries[0].kind, c.kind);
    }
}

// An object whose keep is missing, empty or null is skipped, even if it has alternatives. Ids
// count the entries that stay, so an id is also the entry's index: of the seven objects here four
// remain, numbered 0 to 3 across both lists.
TEST(KnowledgeBaseCompileTests, entriesComeInstrumentsFirstWithoutGapsForSkippedObjects)
{
    const KnowledgeBase kb = test::knowledgeBaseOf(R"({
        "version": 12,
        "instruments": [
            {"category": "drums", "instrument": "Kick", "keep": "Kick In", "option": "main", "wholeWord": true},
            {"category": "Drums", "instrument": "Tom", "alternatives": ["tom", "rack"]},
            {"category": "Drums", "instrument": "Tom", "keep": "", "alternatives": ["tom"]},
            {"category": "straße", "keep": "Snare", "option": "strong", "wholeWord": false}
        ],
        "generalInfo": [
            {"category": "mic", "keep": "Top", "instrument": "Kick", "option": "main", "type": "position"},
            {"category": "Mic", "keep": null, "alternatives": ["bottom"]},
            {"category": "Take", "keep": "tk", "wholeWord": true}
        ]})");

    // Categories go to upper case by the full Unicode rules, so "straße" grows to "STRASSE", while
    // keep retains its spelling. General information drops the instrument and option written in
    // its object, as the "Top" entry shows, and a missing wholeWord reads as false.
    const std::vector<Entry> expected{
        {0, EntryKind::instrument, "DRUMS", "Kick", "Kick In", Option::main, true},
        {1, EntryKind::instrument, "STRASSE", std::nullopt, "Snare", Option::strong, false},
        {2, EntryKind::generalInfo, "MIC", std::nullopt, "Top", std::nullopt, false},
        {3, EntryKind::generalInfo, "TAKE", std::nullopt, "tk", std::nullopt, true},
    };
    EXPECT_EQ(kb.entries, expected);
    EXPECT_EQ(kb.version, 12);
}

TEST(KnowledgeBaseCompileTests, formsBecomePatternsOwnedByTheirEntries)
{
    struct Case {
        std::string what;
        // Holds the objects without the surrounding brackets, so a case with two objects carries
        // the comma between them.
        std::string instruments;
        std::string generalInfo;
        // Normalised forms in the order of first appearance. "Kick In", "KICK-IN" and
        // "kick_in.wav" all become "kick in", but "KickIn" has no separator and stays a pattern of
        // its own.
        std::vector<std::string> patterns;
        // One list for each pattern, and in it one owner for each entry that has the form. The
        // flag is true if the form is the entry's keep; a keep repeated among its own alternatives
        // adds no second owner and stays true.
        std::vector<std::vector<Owner>> owners;
        // The number of different categories among a pattern's owners, compared after the change
        // to upper case: "Drums" and "DRUMS" sharing "kick" count as 1, "Drums" and "Bass" as 2.
        // General information counts too, so "room" under Drums and Mic gives 2.
        std::vector<int> categoryCounts;
    };
    // Forms that normalise to nothing add no pattern, but their entry stays: with the keep "ß"
    // entry 0 still owns "bd", and "bass" belongs to entry 1. Removing a tempo or bit-depth tag
    // leaves the space before it, so "click 120bpm" and "click 24bit" both become "click " with a
    // trailing space, a pattern apart from "click".
    const Case cases[] = {
        {"a shared form of categories differing only in case",
         R"({"category": "Drums", "keep": "kick"}, {"category": "DRUMS", "keep": "bd", "alternatives": ["kick"]})",
         "",
         {"kick", "bd"},
         {{{0, true}, {1, false}}, {{1, true}}},
         {1, 1}},
        {"a shared form of two categories",
         R"({"category": "Drums", "keep": "kick"}, {"category": "Bass", "keep": "kick"})",
         "",
         {"kick"},
         {{{0, true}, {1, true}}},
         {2}},
        {"a form repeated inside one entry",
         R"({"category": "Drums", "keep": "snare", "alternatives": ["snare", "snr", "snare"]})",
         "",
         {"snare", "snr"},
         {{{0, true}}, {{0, false}}},
         {1, 1}},
        {"forms told apart only by case, punctuation or an extension are one",
         R"({"category": "Drums", "keep": "Kick In", "alternatives": ["KICK-IN", "kick_in.wav", "KickIn"]})",
         "",
         {"kick in", "kickin"},
         {{{0, true}}, {{0, false}}},
         {1, 1}},
        {"an alternative that normalises to nothing",
         R"({"category": "Drums", "keep": "kick", "alternatives": [".wav", "", "120bpm", "bd"]})",
         "",
         {"kick", "bd"},
         {{{0, true}}, {{0, false}}},
         {1, 1}},
        {"a keep that normalises to nothing",
         R"({"category": "Drums", "keep": "ß", "alternatives": ["bd"]}, {"category": "Bass", "keep": "bass"})",
         "",
         {"bd", "bass"},
         {{{0, false}}, {{1, true}}},
         {1, 1}},
        {"patterns in the order of first appearance",
         R"({"category": "Drums", "keep": "kick", "alternatives": ["bd"]},
            {"category": "Drums", "keep": "snare", "alternatives": ["kick"]})",
         "",
         {"kick", "bd", "snare"},
         {{{0, true}, {1, false}}, {{0, false}}, {{1, true}}},
         {1, 1, 1}},
        {"an instrument and general information sharing a form",
         R"({"category": "Drums", "keep": "room"})",
         R"({"category": "Mic", "keep": "amb", "alternatives": ["room"]})",
         {"room", "amb"},
         {{{0, true}, {1, false}}, {{1, true}}},
         {2, 1}},
        {"tempo and bit-depth tags dropped from a form",
         R"({"category": "Other", "keep": "click", "alternatives": ["click 120bpm", "click 24bit"]})",
         "",
         {"click", "click "},
         {{{0, true}}, {{0, false}}},
         {1, 1}},
        {"no forms at all",
         R"({"category": "Drums", "keep": ".wav"})",
         R"({"category": "Mic", "keep": "ß"})",
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KnowledgeBase kb = test::knowledgeBaseOf(R"({"version": 1, "instruments": [)" + c.instruments
                                                       + R"(], "generalInfo": [)" + c.generalInfo + "]}");
        EXPECT_EQ(test::patternTexts(kb.automaton), c.patterns);
        EXPECT_EQ(kb.patternOwners, c.owners);
        // This vector and the owners run parallel to the patterns, so all three must have the same
        // length and order.
        EXPECT_EQ(kb.formCategoryCount, c.categoryCounts);
        EXPECT_EQ(kb.automaton.patternCount(), static_cast<int>(c.patterns.size()));
    }
}

TEST(KnowledgeBaseCompileTests, aKnowledgeBaseWithoutFormsFindsNothing)
{
    const KnowledgeBase kb = test::knowledgeBaseOf(R"({"version": 3, "instruments": [], "generalInfo": []})");

    EXPECT_TRUE(kb.entries.empty());
    EXPECT_TRUE(kb.patternOwners.empty());
    EXPECT_TRUE(kb.formCategoryCount.empty());
    // The root node remains even without patterns, so a search has a place to start and simply
    // finds nothing.
    EXPECT_EQ(kb.automaton.nodeCount(), 1);
    EXPECT_EQ(kb.automaton.patternCount(), 0);
    EXPECT_TRUE(kb.automaton.findMatches(test::bytesOf("kick snare")).empty());
}

TEST(KnowledgeBaseCompileTests, theAutomatonFindsTheFormsOfTheEntries)
{
    const KnowledgeBase kb = test::knowledgeBaseOf(R"({"version": 1,
        "instruments": [{"category": "Drums", "keep": "Kick", "alternatives": ["BD"]},
                        {"category": "Bass", "keep": "bass"}],
        "generalInfo": [{"category": "Mic", "keep": "in"}]})");

    // Each match is a pattern index, a start and an exclusive end. Patterns number all forms of an
    // entry before the next entry, giving kick 0, bd 1, bass 2 and in 3, while the matches come in
    // text order; "in" at 5 to 7 is therefore second although its index is the highest.
    const std::vector<PatternMatch> expected{{0, 0, 4}, {3, 5, 7}, {2, 8, 12}, {1, 13, 15}};
    EXPECT_EQ(kb.automaton.findMatches(test::bytesOf("kick in bass bd")), expected);
}

} // namespace
} // namespace vrk
