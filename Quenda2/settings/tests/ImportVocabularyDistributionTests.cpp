/*
 * Covers how instrument words are shared out among named targets. donors() turns the configured
 * categories that have words, followed by the built-in families, into one ordered list;
 * donations() ranks what a single target name can draw from that list; distribute() then fills the
 * targets, and a word claimed by one target is not given to another. The matching helpers
 * (wordTokens, phraseContainsWord, familyPhrases, aliasDonor, bestDonor) are tested on their own
 * before the whole path. The shown() and nameOf() helpers flatten results to short texts, so an
 * expected list also fixes the order of its words.
 */
#include <Quenda2/settings/ImportVocabularyDistribution.h>

#include <Quenda2/settings/InstrumentVocabulary.h>

#include "CategoryBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::ImportCategoryDefault;
using quenda::InstrumentType;
using Categories = std::vector<ImportCategoryDefault>;
using Strings = std::vector<std::string>;
namespace distribution = quenda::ImportVocabularyDistribution;
using distribution::AliasPass;

using quenda::test::builtIn;
using quenda::test::category;
using quenda::test::custom;

// Words as "id" when the name is the id, else "id/Name"; custom words marked with "*".
Strings shown(const std::vector<InstrumentType>& words)
{
    Strings result;
    for (const InstrumentType& word : words) {
        // A bare entry in an expectation, such as "drums" or "Bass", is a word whose id and name
        // agree, which is the form that added family words take. Words from the built-in lists
        // show both parts, as in "kick/Kick", because their names are title-cased.
        result.push_back(word.id + (word.name == word.id ? "" : "/" + word.name) + (word.isCustom ? "*" : ""));
    }
    return result;
}

// "<donor name>:<strength>:<word count>" per donation; "phrases" for family phrases.
Strings shown(const std::vector<distribution::Donation>& donations, const std::vector<distribution::Donor>& donors)
{
    Strings result;
    for (const distribution::Donation& donation : donations) {
        std::string source = "phrases";
        for (const distribution::Donor& donor : donors) {
            // The source is recovered by comparison: family words and instruments must both agree,
            // and the first such donor is named. Instruments alone would not do, since two donors
            // may hold the same words. A donation with empty family words, or without a matching
            // donor, stays "phrases".
            if (!donation.familyWords.empty() && donor.familyWords == donation.familyWords
                && donor.category.instruments == donation.words) {
                source = donor.category.id;
                break;
            }
        }
        result.push_back(source + ":" + std::to_string(donation.strength) + ":"
                         + std::to_string(donation.words.size()));
    }
    return result;
}

std::string nameOf(const std::optional<distribution::Donor>& donor)
{
    // This gives the donor's display name, not its id, so "VOCALS" and "Vocals" tell a configured
    // category from the built-in family.
    return donor ? donor->category.name : "none";
}

// The fourteen drum words in sorted order of their ids. "drum machine" precedes "drums" because a
// space sorts before a letter.
const Strings drumsFamily{
    "china/China", "clap/Clap", "crash/Crash",       "cymbal/Cymbal", "drum machine/Drum Machine", "drums/Drums",
    "hihat/HiHat", "kick/Kick", "overhead/Overhead", "ride/Ride",     "sequencer/Sequencer",       "snap/Snap",
    "snare/Snare", "tom/Tom"};

TEST(ImportVocabularyDistribution, TheAliasTableHasEighteenEntriesUnderNormalisedKeys)
{
    const auto& aliases = distribution::aliases();
    EXPECT_EQ(aliases.size(), 18u);
    for (const auto& [key, alias] : aliases) {
        // Alias lookup is exact, so every key must already be in normalised form. A key such as
        // "vocals" could never be hit by a token, because normalising turns that word into
        // "vocal".
        EXPECT_EQ(quenda::normalizedVocabularyWord(key), key);
    }
    for (const std::string secondary : {"lead", "sample", "fx"}) {
        // The assertion stops the test before at() would throw on a missing key.
        ASSERT_TRUE(aliases.contains(secondary));
        EXPECT_FALSE(aliases.at(secondary).primary) << secondary;
    }
    EXPECT_EQ(aliases.at("bgv").names, "Backing Vocals");
    EXPECT_EQ(aliases.at("perc").names, "Percussion");
    EXPECT_EQ(aliases.at("sample").names, "Drums");
}

TEST(ImportVocabularyDistribution, DonorsAreTheCategoriesWithWordsThenTheTwelveFamilies)
{
    const Categories list{category("kit", "Kit", {custom("bd")}), category("empty", "Empty", {})};
    const std::vector<distribution::Donor> donors = distribution::donors(list);
    // One configured donor plus twelve families makes 13. The category named Empty has no words to
    // give and is left out.
    ASSERT_EQ(donors.size(), 13u);
    EXPECT_EQ(donors[0].category, list[0]);
    EXPECT_EQ(donors[0].familyWords, Strings{"Kit"});
    const auto& families = quenda::InstrumentVocabulary::families();
    for (std::size_t i = 0; i < families.size(); ++i) {
        // The offset of one skips the configured donor, which stands ahead of the families.
        const distribution::Donor& donor = donors[i + 1];
        EXPECT_EQ(donor.category.id, families[i].id);
        EXPECT_EQ(donor.category.name, families[i].name);
        EXPECT_EQ(donor.category.colorArgb, 0u);
        // A family donor carries two family words, its name and its seed id, where a configured
        // donor has its name alone. The two can differ in substance: Percussion has the seed id
        // drums.
        EXPECT_EQ(donor.familyWords, (Strings{families[i].name, families[i].seedID}));
    }
    EXPECT_EQ(shown(donors[1].category.instruments), drumsFamily);
    EXPECT_EQ(donors[2].familyWords, (Strings{"Percussion", "drums"}));
    EXPECT_EQ(donors[1].category.route, "");
    EXPECT_FALSE(donors[1].category.stripSilence);
}

// Each piece is normalised, so "Bass" becomes "bas" and "Gtrs" becomes "gtr", while the three
// characters of "Bvs" keep their s. Digits count as characters: "808" stays and the "2" of "BV 2"
// goes. A name made of single letters leaves no tokens at all.
TEST(ImportVocabularyDistribution, WordTokensKeepNormalisedWordsOfTwoOrMoreCharacters)
{
    const std::vector<std::pair<std::string, Strings>> cases{
        {"Lead Vox", {"lead", "vox"}},
        {"808 Bass", {"808", "bas"}},
        {"Brass Section", {"bras", "section"}},
        {"BV 2", {"bv"}},
        {"Bvs_Gtrs", {"bvs", "gtr"}},
        {"A B !", {}},
        {"", {}},
    };
    for (const auto& [text, tokens] : cases) {
        EXPECT_EQ(distribution::wordTokens(text), tokens) << text;
    }
}

// Pieces are compared whole and never as substrings, which is why flugelhorn does not contain
// horn. The word is passed as a key, so "double bass" is asked for "bas".
TEST(ImportVocabularyDistribution, APhraseContainsAWordWhenOneOfItsSpaceSeparatedPiecesHasThatKey)
{
    struct Case {
        std::string phrase;
        std::string word;
        bool contains;
    };
    const std::vector<Case> cases{
        {"french horn", "horn", true}, {"flugelhorn", "horn", false}, {"drum machine", "drum", true},
        {"drums", "drum", true},       {"  Horns  ", "horn", true},   {"double bass", "bas", true},
        {"double-bass", "bas", false}, // only spaces separate
        {"", "horn", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distribution::phraseContainsWord(c.phrase, c.word), c.contains) << c.phrase << " / " << c.word;
    }
}

// A family is chosen when one of its entries as a whole has the word as its key, and then all its
// phrases containing the word are returned. "drum" is the key of "drums", so "drum machine" comes
// along; "machine" is only a part of a phrase and selects no family.
TEST(ImportVocabularyDistribution, FamilyPhrasesComeFromTheFirstFamilyThatHasTheWord)
{
    const std::vector<std::pair<std::string, std::optional<Strings>>> cases{
        {"horn", Strings{"french horn", "horn"}},
        {"drum", Strings{"drum machine", "drums"}},
        {"bras", Strings{"brass"}},
        {"bas", Strings{"bass"}}, // the bass family, before double bass and bass tuba
        {"vocal", Strings{"vocal"}},
        {"kick", Strings{"kick"}},
        {"maraca", Strings{"maraca", "maracas"}},
        {"machine", std::nullopt}, // no family has it as a word of its own
        {"bra", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [word, phrases] : cases) {
        EXPECT_EQ(distribution::familyPhrases(word), phrases) << word;
    }
}

TEST(ImportVocabularyDistribution, AliasDonorsAnswerOnlyTheirOwnPass)
{
    const std::vector<distribution::Donor> familiesOnly = distribution::donors({});
    // A configured category precedes the families in the donor list, and the alias target Vocals
    // matches its name regardless of letter case. That is how a user's own category takes over an
    // alias from the built-in family.
    const std::vector<distribution::Donor> withVocals =
        distribution::donors({category("mine", "VOCALS", {custom("lv")})});
    struct Case {
        std::string word;
        AliasPass pass;
        // Held by reference, so both donor lists must be declared before this table and live as
        // long as it does.
        const std::vector<distribution::Donor>& donors;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"vox", AliasPass::primary, familiesOnly, "Vocals"},
        {"vox", AliasPass::secondary, familiesOnly, "none"},
        {"lead", AliasPass::primary, familiesOnly, "none"},
        {"lead", AliasPass::secondary, familiesOnly, "Vocals"},
        {"bv", AliasPass::primary, familiesOnly, "Backing Vocals"},
        {"bvs", AliasPass::primary, familiesOnly, "none"}, // three characters keep their s
        {"fx", AliasPass::secondary, familiesOnly, "SFX"},
        {"perc", AliasPass::primary, familiesOnly, "Percussion"},
        {"vox", AliasPass::primary, withVocals, "VOCALS"}, // the first donor of that name
        {"Vox", AliasPass::primary, familiesOnly, "none"}, // keys are looked up exactly
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(distribution::aliasDonor(c.word, c.pass, c.donors)), c.expected) << c.word;
    }
}

// The score is the number of name words shared. "Room Mic" shares two with both configured names,
// and the earlier wins; "Far Room Mic" shares two with the first and three with the second.
// Aliases play no part: bv and fx lead to donors in the alias test, yet "FX BV" finds none here.
TEST(ImportVocabularyDistribution, BestDonorSharesTheMostNameWordsAndTheEarliestWinsTies)
{
    const std::vector<distribution::Donor> donors = distribution::donors(
        {category("a", "Room Mics", {custom("room")}), category("b", "Mic Room Far", {custom("far")})});
    EXPECT_EQ(nameOf(distribution::bestDonor("Backing Track", donors)), "Backing Vocals");
    EXPECT_EQ(nameOf(distribution::bestDonor("Room Mic", donors)), "Room Mics"); // 2 and 2: earliest
    EXPECT_EQ(nameOf(distribution::bestDonor("Far Room Mic", donors)), "Mic Room Far");
    EXPECT_EQ(nameOf(distribution::bestDonor("FX BV", donors)), "none");
}

// A higher strength is listed first. In these rows 6 is a whole name equal to a donor's name, 5 a
// whole name that is a primary alias, 4 a single token that leads to a donor, and 3 a set of
// family phrases. The secondary alias lead gives 2 as the whole name and 1 as one word among
// others, and 0 is the donor with the most shared name words. Rows with 2, 1 or 0 hold nothing
// else.
TEST(ImportVocabularyDistribution, DonationsRankWholeNamesAliasesAndTokensBeforeFallbacks)
{
    const std::vector<distribution::Donor> donors = distribution::donors({category("sub", "Bass", {custom("sub")})});
    struct Case {
        std::string target;
        Strings expected;
    };
    const std::vector<Case> cases{
        {"Kick", {"phrases:3:1"}},
        {"Drums", {"drums:6:14", "drums:4:14", "phrases:3:2"}},
        {"Vox", {"vocals:5:4", "vocals:4:4"}},
        {"Lead Vox", {"vocals:4:4"}}, // the last token first; lead is never used
        {"Lead", {"vocals:2:4"}},
        {"Lead Line", {"vocals:1:4"}},
        {"Backing Track", {"backing-vocals:0:1"}},
        {"Brass Section", {"phrases:3:1"}},
        {"808 Bass", {"sub:4:1", "phrases:3:1"}}, // the configured Bass comes before the family
        {"- . !", {}},
        {"A B", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(distribution::donations(c.target, donors), donors), c.expected) << c.target;
    }
}

// The size of the first donation decides who is served first: Kick asks for one word and Drums for
// fourteen, so Kick takes its word and Drums keeps the other thirteen. Served the other way round,
// Drums would leave Kick empty. Both target orders are tried to show that position does not matter
// here.
TEST(ImportVocabularyDistribution, NarrowMatchesClaimTheirWordsBeforeBroadOnes)
{
    for (const Strings& targets : {Strings{"Kick", "Drums"}, Strings{"Drums", "Kick"}}) {
        const auto lists = distribution::distribute(targets, {});
        ASSERT_EQ(lists.size(), 2u);
        // Results line up with the targets, so the index of Kick follows the order being tried.
        const std::size_t kick = targets[0] == "Kick" ? 0 : 1;
        EXPECT_EQ(shown(lists[kick]), Strings{"kick/Kick"});
        Strings otherDrums = drumsFamily;
        std::erase(otherDrums, "kick/Kick");
        EXPECT_EQ(shown(lists[1 - kick]), otherDrums); // no family words: Drums and drums are the target
    }
}

// Kick and Kick In both start with the single word kick at strength 3, so the earlier target gets
// it. The loser has no further donation and still keeps its place in the result, as an empty list.
TEST(ImportVocabularyDistribution, EqualFirstDonationsAreServedInTargetOrder)
{
    EXPECT_EQ(distribution::distribute(Strings{"Kick", "Kick In"}, {}),
              (std::vector<std::vector<InstrumentType>>{{builtIn("kick")}, {}}));
    EXPECT_EQ(distribution::distribute(Strings{"Kick In", "Kick"}, {}),
              (std::vector<std::vector<InstrumentType>>{{builtIn("kick")}, {}}));
    // At equal word counts the stronger match goes first, whatever the target order.
    const Categories bd{category("bd", "Bd", {builtIn("kick")})};
    // Bd names its category outright, strength 6, while Kick reaches the same word through family
    // phrases, strength 3. Both offer one word, so strength decides and the second target is
    // served first.
    EXPECT_EQ(distribution::distribute(Strings{"Kick", "Bd"}, bd),
              (std::vector<std::vector<InstrumentType>>{{}, {builtIn("kick")}}));
}

// The last token is tried first, so Kick Snare begins with snare. Snare stands earlier with an
// equal claim and takes that word, and Kick Snare moves on to its donation for kick.
TEST(ImportVocabularyDistribution, ATargetWhoseFirstDonationIsTakenUsesItsNextOne)
{
    const auto lists = distribution::distribute(Strings{"Snare", "Kick Snare"}, {});
    EXPECT_EQ(shown(lists[0]), Strings{"snare/Snare"});
    EXPECT_EQ(shown(lists[1]), Strings{"kick/Kick"});
}

TEST(ImportVocabularyDistribution, FamilyWordsFollowUnlessTheyAreTheTargetOrAlreadyClaimed)
{
    // Backing Vocals: the family word Backing Vocals is the target itself, vocals is new.
    EXPECT_EQ(shown(distribution::distribute("Backing Vocals", ImportCategoryDefault::seedCategories())),
              (Strings{"backing vocal/Backing Vocal", "vocals"}));
    // Lead Vox: Vocals and vocals both have the key of the word vocal, already taken.
    EXPECT_EQ(shown(distribution::distribute("Lead Vox", {})),
              (Strings{"adlib/Adlib", "vocal/Vocal", "whisper/Whisper", "whistle/Whistle"}));
    // Percussion: maraca and maracas are one word; the seed id drums follows.
    const Strings percussion = shown(distribution::distribute("Percussion", {}));
    // The total only happens to equal the size of the stored list: 35 words, less maracas, which
    // shares the key maraca, plus the family word drums. Percussion itself is not added, being the
    // target.
    ASSERT_EQ(percussion.size(), 35u);
    EXPECT_EQ(std::count(percussion.begin(), percussion.end(), "maracas/Maracas"), 0);
    EXPECT_EQ(percussion.back(), "drums");
    // A configured category adds its own name as a word.
    EXPECT_EQ(shown(distribution::distribute("808 Bass", {category("sub", "Bass", {custom("sub")})})),
              (Strings{"sub*", "Bass"}));
}

TEST(ImportVocabularyDistribution, NamesFindWordsThroughTokensAndFamilyPhrases)
{
    EXPECT_EQ(shown(distribution::distribute("Brass Section", {})), Strings{"brass/Brass"});
    EXPECT_EQ(shown(distribution::distribute("808 Bass", {})), Strings{"bass/Bass"});
    // The two names take different routes, Lead through the secondary alias and Lead Vox through
    // the token vox, but both end at the Vocals donor and receive the same words.
    EXPECT_EQ(shown(distribution::distribute("Lead", {})), shown(distribution::distribute("Lead Vox", {})));
    // With no usable token there is no donation, and the result is empty even though the seed
    // categories are on offer. The next line shows the same for single letters.
    EXPECT_EQ(shown(distribution::distribute("- . !", ImportCategoryDefault::seedCategories())), Strings{});
    EXPECT_EQ(shown(distribution::distribute("A B C", ImportCategoryDefault::seedCategories())), Strings{});
}

// In the form for a single name, a category is left out when its name has the same key as the
// target: "Drums" and " drum " both normalise to "drum". The word boom is therefore not offered,
// and the built-in Drums family supplies its fourteen words.
TEST(ImportVocabularyDistribution, ACategoryNeverDonatesToItsOwnName)
{
    const Categories list{category("mine", "Drums", {custom("boom")}), category("perc", "Shakers", {custom("egg")})};
    EXPECT_EQ(shown(distribution::distribute("Drums", list)), drumsFamily);
    EXPECT_EQ(shown(distribution::distribute(" drum ", list)), drumsFamily);
    // The list form has no such exclusion: the category named Drums wins the whole name.
    EXPECT_EQ(shown(distribution::distribute(Strings{"Drums"}, list).front()), Strings{"boom*"});
}

} // namespace
