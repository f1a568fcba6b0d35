/*
 * Fixes the normalised key under which vocabulary words are compared, the two ways of cutting a
 * name into such keys, and the contents and order of the built-in lists. normalizedVocabularyWord
 * is the base: nameWordSet and fileNameTokens split a text and yield pieces in that form, one as a
 * filtered set and the other as an unfiltered sequence. The word lists keep their stored order,
 * the combined lists join them end to end, and families() offers the same words sorted.
 */
#include <Quenda2/settings/InstrumentVocabulary.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using quenda::InstrumentType;
using Strings = std::vector<std::string>;
namespace vocabulary = quenda::InstrumentVocabulary;

// Spaces and tabs are trimmed before the length is judged, so "  Keys " counts four characters and
// loses its s. The length is that of the word with its s: "Bass" has four and becomes "bas", which
// is a key for comparing and not a singular to show. Characters are counted as a reader sees them,
// not as bytes or code points.
TEST(NormalizedVocabularyWord, LowerCasesTrimsSpacesAndDropsOneFinalSFromFourCharacters)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Drums", "drum"},
        {"Keys", "key"},
        {"Vocals", "vocal"},
        {" Vox ", "vox"},
        {"  Keys ", "key"},
        {"\tKick\t", "kick"},
        {"sfx", "sfx"},
        {"SFX", "sfx"},
        {"bvs", "bvs"}, // three characters keep their s
        {"bus", "bus"},
        {"Bass", "bas"},
        {"Brass", "bras"},
        {"Strings", "string"},
        {"ssss", "sss"},      // only one s goes
        {"Kick\n", "kick\n"}, // line breaks are not trimmed
        {"Toms\n", "toms\n"}, // ... and so the s is not last
        {"", ""},
        {"ÉCLAIRS", "éclair"},     // Unicode lower-casing
        {"a\u00E9s", "a\u00E9s"},  // three characters, though four bytes
        {"ae\u0301s", "a\u00E9s"}, // a decomposed é is one character; keys come out in NFC
        {"Cafe\u0301s", "caf\u00E9"},
        {"bass\u0301", "bas\u015B"}, // the last character is s with an accent, not s
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(quenda::normalizedVocabularyWord(text), key) << text;
    }
}

// Being a set, the result folds repeats: "Kick kick KICKS" leaves one entry. Pieces of one or two
// characters fall away, such as FX and 2, whereas "808" is long enough. Hyphen, underscore and
// slash all separate.
TEST(NameWordSet, KeepsTheNormalisedWordsOfThreeOrMoreCharacters)
{
    const std::vector<std::pair<std::string, std::set<std::string>>> cases{
        {"Lead Vocals 2", {"lead", "vocal"}},
        {"FX Bus", {"bus"}},
        {"FX 2", {}},
        {"Drum-Room", {"drum", "room"}},
        {"", {}},
        {"Kick kick KICKS", {"kick"}},
        {"Caf\u00E9_Strings", {"caf\u00E9", "string"}},
        {"\u00DCber Bass", {"\u00FCber", "bas"}},
        {"Room 808", {"room", "808"}},
        {"Bvs//Gtrs", {"bvs", "gtr"}},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(quenda::nameWordSet(text), words) << text;
    }
}

// "Kick2In_01.wav" is cut on both sides of the 2, at the underscore and at the dot, and "01" keeps
// its zero. A change of letter case is no boundary, so "SnareTop" stays one token, and the file
// extension comes through as an ordinary token.
TEST(FileNameTokens, SplitsAtNonWordCharactersAndWhereDigitsMeetLetters)
{
    const std::vector<std::pair<std::string, Strings>> cases{
        {"", {}},
        {"HH", {"hh"}},
        {"Tom1", {"tom", "1"}},
        {"Kick2In_01.wav", {"kick", "2", "in", "01", "wav"}},
        {"Snare Top", {"snare", "top"}},
        {"Snare Top 02.wav", {"snare", "top", "02", "wav"}},
        {"SnareTop.wav", {"snaretop", "wav"}},
        {"Toms Toms", {"tom", "tom"}}, // order and duplicates kept
        {"a b", {"a", "b"}},           // no length filter
        {"__--..", {}},
        {"Bass\u0663", {"bas", "\u0663"}}, // an Arabic-Indic three is a number
        {"Gtr\u2461", {"gtr", "\u2461"}},  // so is a circled two
        {"Caf\u00E9s2", {"caf\u00E9", "2"}},
    };
    for (const auto& [text, tokens] : cases) {
        EXPECT_EQ(quenda::fileNameTokens(text), tokens) << text;
    }
}

// The special spellings HiHat and SFX hang on the exact stored word. "HIHAT" misses that match and
// gets plain title case, Hihat, while its id keeps the letters it was given.
TEST(InstrumentVocabulary, BuiltInWordsBecomeEntriesWithTitleCaseNames)
{
    const std::vector<InstrumentType> types =
        vocabulary::instrumentTypes({"hihat", "sfx", "drum machine", "lap steel", "HIHAT", "tubular bells"});
    const Strings expectedNames{"HiHat", "SFX", "Drum Machine", "Lap Steel", "Hihat", "Tubular Bells"};
    const Strings expectedIds{"hihat", "sfx", "drum machine", "lap steel", "HIHAT", "tubular bells"};
    ASSERT_EQ(types.size(), expectedNames.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].id, expectedIds[i]);
        EXPECT_EQ(types[i].name, expectedNames[i]);
        EXPECT_FALSE(types[i].isCustom);
    }
}

TEST(InstrumentVocabulary, TheTwelveWordListsHoldTheirWordsInStoredOrder)
{
    struct List {
        // A reference, so the accessors must hand out lists that outlive the table and not
        // temporaries.
        const Strings& words;
        std::size_t count;
        std::string first;
        std::string last;
    };
    const std::vector<List> lists{
        {vocabulary::drumsWords(), 14, "drums", "snap"},
        {vocabulary::percussionWords(), 35, "percussion", "tubular bells"},
        {vocabulary::bassWords(), 1, "bass", "bass"},
        {vocabulary::guitarWords(), 4, "guitar", "ukulele"},
        {vocabulary::keysWords(), 9, "keyboard", "wurlitzer"},
        {vocabulary::synthWords(), 2, "synth", "pluck"},
        {vocabulary::vocalsWords(), 4, "adlib", "whisper"},
        {vocabulary::backingVocalsWords(), 1, "backing vocal", "backing vocal"},
        {vocabulary::stringsWords(), 19, "strings", "violin"},
        {vocabulary::brassWords(), 8, "bass tuba", "tuba"},
        {vocabulary::woodwindsWords(), 9, "woodwind", "bassoon"},
        {vocabulary::sfxWords(), 1, "sfx", "sfx"},
    };
    for (const List& list : lists) {
        // An assertion and not an expectation, because front() and back() are undefined on an
        // empty list.
        ASSERT_EQ(list.words.size(), list.count) << list.first;
        EXPECT_EQ(list.words.front(), list.first);
        EXPECT_EQ(list.words.back(), list.last);
    }
    EXPECT_EQ(vocabulary::drumsWords()[7], "drum machine");
    EXPECT_EQ(vocabulary::percussionWords()[19], "maracas");
}

TEST(InstrumentVocabulary, CombinedListsConcatenateWithoutSorting)
{
    const Strings& drumsAndPercussion = vocabulary::drumsAndPercussionWords();
    // 14 drum words and 35 percussion words make 49, which puts the first percussion word at index
    // 14. The check also protects the std::equal below, which reads as many entries from the
    // combined list as the drum list has.
    ASSERT_EQ(drumsAndPercussion.size(), 49u);
    EXPECT_TRUE(
        std::equal(vocabulary::drumsWords().begin(), vocabulary::drumsWords().end(), drumsAndPercussion.begin()));
    EXPECT_EQ(drumsAndPercussion[14], "percussion");
    EXPECT_EQ(drumsAndPercussion.back(), "tubular bells");
    // The stored order survives the joining: whistle stands before vocal, and the backing vocal
    // entry comes last.
    EXPECT_EQ(vocabulary::allVocalWords(), (Strings{"adlib", "whistle", "vocal", "whisper", "backing vocal"}));
    EXPECT_EQ(&vocabulary::allVocalWords(), &vocabulary::allVocalWords()); // built once
}

TEST(InstrumentVocabulary, FamiliesHoldTheirListsSortedByCharacterCode)
{
    // Two families borrow the seed id of another: percussion uses drums and backing-vocals uses
    // vocals. In the other ten the seed id equals the id.
    struct Expected {
        std::string id;
        std::string name;
        std::string seedID;
        const Strings& words;
    };
    const std::vector<Expected> expected{
        {"drums", "Drums", "drums", vocabulary::drumsWords()},
        {"percussion", "Percussion", "drums", vocabulary::percussionWords()},
        {"bass", "Bass", "bass", vocabulary::bassWords()},
        {"guitar", "Guitar", "guitar", vocabulary::guitarWords()},
        {"keys", "Keys", "keys", vocabulary::keysWords()},
        {"synth", "Synth", "synth", vocabulary::synthWords()},
        {"vocals", "Vocals", "vocals", vocabulary::vocalsWords()},
        {"backing-vocals", "Backing Vocals", "vocals", vocabulary::backingVocalsWords()},
        {"strings", "Strings", "strings", vocabulary::stringsWords()},
        {"brass", "Brass", "brass", vocabulary::brassWords()},
        {"woodwinds", "Woodwinds", "woodwinds", vocabulary::woodwindsWords()},
        {"sfx", "SFX", "sfx", vocabulary::sfxWords()},
    };
    const auto& families = vocabulary::families();
    ASSERT_EQ(families.size(), expected.size());
    for (std::size_t i = 0; i < families.size(); ++i) {
        // Sorting works on a copy, so the stored list keeps the order that the other tests rely
        // on.
        Strings sorted = expected[i].words;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(families[i], (vocabulary::Family{expected[i].id, expected[i].name, expected[i].seedID, sorted}));
    }
    // "drum machine" sits at index 7 in the stored list and at 4 here, after china, clap, crash
    // and cymbal. Strings compare by character code, so its space places it before "drums".
    EXPECT_EQ(families[0].canonicals[4], "drum machine");
    EXPECT_EQ(families[0].canonicals[5], "drums");
    EXPECT_EQ(families[9].canonicals.front(), "bass tuba");
    EXPECT_EQ(families[9].canonicals[1], "brass");
}

} // namespace
