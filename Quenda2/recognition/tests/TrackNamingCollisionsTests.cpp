// A list's track names made unique: words of the colliding files' names first, numbers last.

#include "TrackNamingTestSupport.h"

#include <Quenda2/recognition/TrackNamingService.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::NamingStyle;
using quenda::RenameMode;
using quenda::TrackNamingService;
using quenda::test::audioLines;
using quenda::test::namingService;
using Strings = std::vector<std::string>;
using WordSet = std::set<std::string>;

// The lines of one step only.
Strings linesEndingWith(const sk::log::ScopedCapture& capture, const std::string& tag)
{
    // Matching on the closing bracketed tag keeps the order of the capture and drops the
    // classifier's own line for a file, which ends in a different tag.
    Strings found;
    for (const std::string& line : audioLines(capture)) {
        if (line.ends_with(tag)) {
            found.push_back(line);
        }
    }
    return found;
}

// Words come back upper-cased, non-ASCII letters included. A word starts where lower case turns to
// upper and where a digit turns to a letter. In a run of capitals the last one belongs to the
// lower-case letters after it, so "OHLeft" gives OH and LEFT. "808Kick2B" breaks after 808 and
// after the 2, but not before it.
TEST(TrackNamingCollisions, SplitsWordsAtCaseAndDigitChanges)
{
    const std::vector<std::pair<std::string, Strings>> cases{
        {"KickIn", {"KICK", "IN"}},
        {"OHLeft", {"OH", "LEFT"}},
        {"Tom2", {"TOM2"}}, // a letter before a digit does not start a word
        {"2Kick", {"2", "KICK"}},
        {"kick", {"KICK"}},
        {"OH", {"OH"}},
        {"iPhone", {"I", "PHONE"}},
        {"808Kick2B", {"808", "KICK2", "B"}},
        {"\u00E9t\u00E9Hiver", {"\u00C9T\u00C9", "HIVER"}},
        {"", {}},
    };
    for (const auto& [token, expected] : cases) {
        EXPECT_EQ(TrackNamingService::splitWords(token), expected) << token;
    }
}

// One label comes back per word list, in list order, and it is empty when nothing is left. Without
// leadingNumbers, a first word of up to three digits is dropped unless it is the file's sole word.
// First means first in the full list: in VOX TAKE 3 B the 3 survives, though it leads once the
// common words VOX and TAKE are gone.
TEST(TrackNamingCollisions, DistinguishingWordsLeaveOutCommonAndNameWords)
{
    struct Case {
        bool leadingNumbers;
        std::vector<Strings> wordLists;
        WordSet common;
        WordSet nameWords;
        Strings expected;
    };
    const std::vector<Case> cases{
        {false, {{"KICK", "IN"}, {"KICK", "OUT"}}, {"KICK"}, {"KICK"}, {"IN", "OUT"}},
        {false, {{"01", "KICK"}, {"02", "KICK"}}, {"KICK"}, {"KICK"}, {"", ""}},
        {true, {{"01", "KICK"}, {"02", "KICK"}}, {"KICK"}, {"KICK"}, {"01", "02"}},
        {false, {{"7"}, {"8"}}, {}, {}, {"7", "8"}},                        // a lone word is kept
        {false, {{"1234", "A"}, {"001", "B"}}, {}, {}, {"1234 A", "B"}},    // four digits are a word
        {false, {{"\u0661\u0662", "X"}, {"Y", "X"}}, {"X"}, {}, {"", "Y"}}, // any number characters
        {false, {{"VOX", "TAKE", "3", "B"}, {"VOX", "TAKE", "4"}}, {"VOX", "TAKE"}, {"VOX"}, {"3 B", "4"}},
        {false, {{"PAD", "WIDE"}, {"PAD"}}, {"PAD"}, {"WIDE"}, {"", ""}}, // name words go too
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(TrackNamingService::distinguishingWords(c.leadingNumbers, c.wordLists, c.common, c.nameWords),
                  c.expected)
            << "case " << i;
    }
}

// The first attempt leaves leading numbers out, and the second lets them in if the labels still
// repeat. "01 Kick" and "02 Kick" give two empty labels at first, then 01 and 02. When both
// attempts fail, as for the two Bass files, the repeated labels are returned as they are, so a
// caller has to check them. In "Lead Vox A" the word LEAD goes because the shared name holds it,
// though the other file lacks it.
TEST(TrackNamingCollisions, DistinguishingLabelsTryLeadingNumbersOnlyWhenWordsDoNotTellFilesApart)
{
    struct Case {
        Strings fileNames;
        std::string sharedName;
        Strings expected;
    };
    const std::vector<Case> cases{
        {{"Kick_In.wav", "Kick_Out.wav"}, "Kick", {"IN", "OUT"}},
        {{"KickIn.wav", "KickOut.wav"}, "Kick", {"IN", "OUT"}},
        {{"01 Kick.wav", "02 Kick.wav"}, "Kick", {"01", "02"}},
        {{"Vox Take 3.wav", "Vox Take 4.wav"}, "Vox", {"3", "4"}},
        {{"01 Kick In.wav", "02 Kick Out.wav"}, "Kick", {"IN", "OUT"}}, // words suffice, numbers stay out
        {{"Bass.wav", "bass.aif"}, "Bass", {"", ""}},
        {{"Kick_48k.wav", "Kick_Sub_96k_24bit.wav"}, "Kick", {"", "SUB"}},
        {{"Lead Vox A.wav", "Vox B.wav"}, "Lead Vox", {"A", "B"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrackNamingService::distinguishingLabels(c.fileNames, c.sharedName), c.expected)
            << c.fileNames.front();
    }
}

// The labels IN, OUT and SUB are styled before they join the shared name, so they read as "In",
// "Out" and "Sub". Results stay at their input positions although the two groups are interleaved,
// and "Tom", which collides with nothing, is neither changed nor logged.
TEST(TrackNamingCollisions, CollidingNamesTakeTheWordsThatTellTheirFilesApart)
{
    sk::log::ScopedCapture capture;

    const Strings names = TrackNamingService::resolveCollisions(
        {"Kick", "Snare", "Kick", "Snare", "Kick", "Tom"},
        {"Kick_In.wav", "Snare.wav", "Kick_Out.wav", "Snare Top.wav", "kick sub.wav", "Tom.wav"},
        NamingStyle::titleCased, {});

    EXPECT_EQ(names, (Strings{"Kick In", "Snare", "Kick Out", "Snare Top", "Kick Sub", "Tom"}));
    // A position with an empty label keeps the shared name; groups log in list order.
    EXPECT_EQ(audioLines(capture),
              (Strings{"TrackNaming: 3 file(s) collided on 'Kick' \u2192 Kick In | Kick Out | Kick Sub [by filename "
                       "words]",
                       "TrackNaming: 2 file(s) collided on 'Snare' \u2192 Snare | Snare Top [by filename words]"}));
}

// A group is renamed as a whole or not at all: "X R.wav" has a label of its own, but the repeated
// L keeps all three names at "X". The last argument holds positions in the list, not names. In
// each case the names come back unchanged and nothing is logged.
TEST(TrackNamingCollisions, AGroupWhoseLabelsRepeatAndCategoryNamesAreLeftToTheNumbering)
{
    struct Case {
        Strings names;
        Strings fileNames;
        std::set<std::size_t> categoryFallbacks;
    };
    const std::vector<Case> cases{
        {{"X", "X", "X"}, {"X L.wav", "X L.aif", "X R.wav"}, {}}, // labels L, L and R at both attempts
        {{"Bass", "Bass"}, {"Bass.wav", "bass.aif"}, {}},
        {{"Drums", "Drums"}, {"Room A.wav", "Room B.wav"}, {0, 1}}, // never enter the word step
        {{"Kick", "KICK"}, {"Kick In.wav", "Kick Out.wav"}, {}},    // case matters here
    };
    for (const Case& c : cases) {
        sk::log::ScopedCapture capture;
        EXPECT_EQ(TrackNamingService::resolveCollisions(c.names, c.fileNames, NamingStyle::none, c.categoryFallbacks),
                  c.names)
            << c.fileNames.front();
        EXPECT_TRUE(audioLines(capture).empty()) << c.fileNames.front();
    }
}

// Names that differ in case share one count but keep their spelling, hence "Kick 1" and "KICK 2".
// Numbers already in the list are skipped: with "Kick 1" present, the two "Kick" entries become 2
// and 3. A name that already ends in a number gets a copy number instead, so the second "Tom 1"
// becomes "Tom 1 (2)", while a repeated "Gtr (2)" counts on from its own number to 3 and 4.
TEST(TrackNamingCollisions, WhatStillCollidesIsNumberedIgnoringCase)
{
    struct Case {
        Strings names;
        Strings expected;
    };
    const std::vector<Case> cases{
        {{"Tom 1", "Tom 1"}, {"Tom 1", "Tom 1 (2)"}}, {{"Gtr (2)", "Gtr (2)"}, {"Gtr (3)", "Gtr (4)"}},
        {{"Kick", "KICK"}, {"Kick 1", "KICK 2"}},     {{"Kick", "Kick", "Kick 1"}, {"Kick 2", "Kick 3", "Kick 1"}},
        {{"Kick", "Snare"}, {"Kick", "Snare"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrackNamingService::numberCollisions(c.names), c.expected) << c.names.front();
    }

    // The capture starts after the table so that its log lines stay out. "Kick 1" keeps its name
    // and gets no line.
    sk::log::ScopedCapture capture;
    TrackNamingService::numberCollisions({"Kick", "Kick", "Kick 1"});
    EXPECT_EQ(audioLines(capture), (Strings{"TrackNaming: 'Kick' still collided \u2192 'Kick 2' [by number]",
                                            "TrackNaming: 'Kick' still collided \u2192 'Kick 3' [by number]"}));
}

TEST(TrackNamingCollisions, KeepOriginalKeepsDuplicateStems)
{
    EXPECT_EQ(namingService().trackNames({"Kick.wav", "Kick.aif"}, RenameMode::keepOriginal, NamingStyle::titleCased),
              (Strings{"Kick", "Kick"}));
}

// The three Snare files have the labels TOP, TOP and OUT, so the word step gives up on the group
// and all three are numbered. The category list may be shorter than the file list, and the files
// past its end count as having none. The two "Snare (2)" files have identical words, so their copy
// numbers move on to 3 and 4 while plain "Snare" stays.
TEST(TrackNamingCollisions, NamesAListUniquelyByWordsThenByNumbers)
{
    const TrackNamingService service = namingService();
    struct Case {
        Strings fileNames;
        std::vector<std::optional<std::string>> categories;
        Strings expected;
    };
    const std::vector<Case> cases{
        {{"Kick_Top.wav", "Kick_Out.wav"}, {}, {"Kick Top", "Kick Out"}},
        {{"01 Kick.wav", "02 Kick.wav"}, {}, {"Kick 01", "Kick 02"}},
        {{"Vox Take 3.wav", "Vox Take 4.wav"}, {}, {"Vox 3", "Vox 4"}},
        {{"Bass.wav", "bass.aif"}, {}, {"Bass 1", "Bass 2"}},
        {{"Snare Top.wav", "Snare Top.aif", "Snare Out.wav"}, {}, {"Snare 1", "Snare 2", "Snare 3"}},
        {{"Room A.wav", "Room B.wav"}, {"Drums", "Drums"}, {"Drums 1", "Drums 2"}},
        {{"Room A.wav", "Room B.wav"}, {"Drums"}, {"Drums", "Room B"}}, // no category for the second
        {{"Snare (2).wav", "Snare.wav", "Snare (2).aif"}, {}, {"Snare (3)", "Snare", "Snare (4)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.trackNames(c.fileNames, RenameMode::veltoRename, NamingStyle::titleCased, c.categories),
                  c.expected)
            << c.fileNames.front();
    }
}

TEST(TrackNamingCollisions, EachStepLogsWhatItChanged)
{
    const TrackNamingService service = namingService();
    sk::log::ScopedCapture capture;

    service.trackNames({"Kick_Top.wav", "Kick_Out.wav", "Bass.wav", "bass.aif"}, RenameMode::veltoRename,
                       NamingStyle::titleCased);

    EXPECT_EQ(linesEndingWith(capture, "[by filename words]"),
              Strings{"TrackNaming: 2 file(s) collided on 'Kick' \u2192 Kick Top | Kick Out [by filename words]"});
    EXPECT_EQ(linesEndingWith(capture, "[by number]"),
              (Strings{"TrackNaming: 'Bass' still collided \u2192 'Bass 1' [by number]",
                       "TrackNaming: 'Bass' still collided \u2192 'Bass 2' [by number]"}));
}

// "bass DI.wav" must already be named apart by the classifier: had all three been "Bass", their
// labels would be empty, DI and empty, and the whole group would have been numbered. The two takes
// get their names from the category and skip the word step, which would have told them apart as 7
// and 8.
TEST(TrackNamingCollisions, NamesAListOverTheShippedVocabulary)
{
    const quenda::test::ShippedNaming shipped;
    const Strings names = shipped.service().trackNames(
        {"01 Kick.wav", "02 Kick.wav", "Snare Top.wav", "Snare Bottom.wav", "Bass.wav", "bass DI.wav", "bass.aif",
         "Take 7.wav", "Take 8.wav"},
        RenameMode::veltoRename, NamingStyle::titleCased,
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Fx", "Fx"});

    EXPECT_EQ(names, (Strings{"Kick 01", "Kick 02", "Snare Top", "Snare Bottom", "Bass 1", "Bass Di", "Bass 2", "Fx 1",
                              "Fx 2"}));
}

} // namespace
