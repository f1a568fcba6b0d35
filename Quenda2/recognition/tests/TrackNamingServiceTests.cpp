// One file's track name: the classifier's proposal (a kit segment first), the cleaned file-name
// words or the import category otherwise, the naming style, and a copy number kept outside it.

#include "TrackNamingTestSupport.h"

#include <Quenda2/recognition/TrackNamingService.h>

#include <SystemKit/logging/Logger.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::CopySuffix;
using quenda::NamingStyle;
using quenda::RenameMode;
using quenda::TrackNamingService;
using quenda::test::audioLines;
using quenda::test::classifierOf;
using quenda::test::namingService;
using Strings = std::vector<std::string>;

// The base is returned without the space before the parenthesis, and the number must lie between 2
// and 9999. A refused ending is not stripped: it stays part of the name, so "Bass (1)" later
// reaches the classifier whole.
TEST(TrackNamingService, SplitsOffATrailingCopyNumberOfTwoOrMore)
{
    const std::vector<std::pair<std::string, std::optional<CopySuffix>>> cases{
        {"Snare (3)", CopySuffix{"Snare", 3}},
        {"Kick In (2)", CopySuffix{"Kick In", 2}},
        {"Gtr (9999)", CopySuffix{"Gtr", 9999}},
        {"Take (1) (12)", CopySuffix{"Take (1)", 12}}, // the last " (" counts
        {"Bass (1)", std::nullopt},                    // below 2
        {"Bass (02)", std::nullopt},                   // leading 0
        {"Bass (10000)", std::nullopt},                // five digits
        {"Bass ()", std::nullopt},
        {"Bass (2a)", std::nullopt},
        {"Bass (\u0663)", std::nullopt}, // not an ASCII digit
        {"Bass(2)", std::nullopt},       // no space before the parenthesis
        {"Bass (2) ", std::nullopt},     // must end with ")"
        {" (2)", std::nullopt},          // empty base
        {"Bass", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(quenda::splitCopySuffix(name), expected) << name;
    }
}

// The stem is cut at each " - ", and two cuts are needed before the first piece counts. "  - Verse
// - Take 4" has enough pieces, but its first is blank after trimming, so there is no segment. In
// "A - - B" the first cut uses up the space that the second hyphen would need before it.
TEST(TrackNamingService, AKitSegmentIsTheFirstOfThreeOrMorePieces)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Gtr - Verse - Take 4", "Gtr"},
        {" \tKick  - In - 2 - B", "Kick"}, // trimmed of spaces and tabs
        {"Gtr - Verse", std::nullopt},     // only two pieces
        {"  - Verse - Take 4", std::nullopt},
        {"Gtr-Verse-Take", std::nullopt}, // no spaces around the hyphens
        {"A - - B", std::nullopt},        // the separators do not overlap: two pieces
        {"Gtr", std::nullopt},
    };
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(TrackNamingService::kitSegment(stem), expected) << stem;
    }
}

// The extension goes first, then the stem is split at characters that are neither letters, marks
// nor digits. Tags match in any case, while the words that stay keep theirs. A tag may be one
// token, as in "24bit", or a number and its unit in two, as in "24 bit"; the pair is dropped
// together, provided the number has a fitting count of digits. "Kick.In.wav" loses just its last
// dot part.
TEST(TrackNamingService, FileNameTokensLeaveOutTempoSampleRateAndBitDepthTags)
{
    const std::vector<std::pair<std::string, Strings>> cases{
        {"kick_in_120bpm_24bit.wav", {"kick", "in"}},
        {"96k 48khz 16bit Pad.wav", {"Pad"}},
        {"Pad 44KHZ 140BPM.aif", {"Pad"}},
        {"1k 8bit 1000bpm 123bit.wav", {"1k", "8bit", "1000bpm", "123bit"}}, // too short or too long
        {"120 bpm.wav", {}},                                                 // the unit takes its number with it
        {"Vox 24 bit (take).wav", {"Vox", "take"}},
        {"Vox 123 bit.wav", {"Vox", "123", "bit"}}, // three digits are too many before "bit"
        {"bpm Kick.wav", {"bpm", "Kick"}},          // a unit with nothing before it stays
        {"Kick bit.wav", {"Kick", "bit"}},
        {"\u00C9bauche\u2013Piano.wav", {"\u00C9bauche", "Piano"}},
        {"Cafe\u0301 Solo.wav", {"Cafe\u0301", "Solo"}}, // a combining mark belongs to its word
        {"Take \u0661\u0662\u0660bpm.wav", {"Take"}},    // any number characters
        {"___.wav", {}},
        {"Kick.In.wav", {"Kick", "In"}},
    };
    for (const auto& [fileName, expected] : cases) {
        EXPECT_EQ(TrackNamingService::fileNameTokens(fileName), expected) << fileName;
    }
}

// The words left after the technical tags are joined with single spaces. When no word is left the
// stem steps in, upper-cased too, so a file called "120 bpm" still has a name. Upper-casing can
// lengthen the text: the sharp s becomes SS.
TEST(TrackNamingService, TheFallbackNameIsTheUpperCasedWordsOrElseTheStem)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"kick_in_120bpm_24bit.wav", "KICK IN"},     {"120 bpm.wav", "120 BPM"}, {"48k.wav", "48K"}, {"___.wav", "___"},
        {"stra\u00DFe -- Take.wav", "STRASSE TAKE"},
    };
    for (const auto& [fileName, expected] : cases) {
        EXPECT_EQ(TrackNamingService::fallbackName(fileName), expected) << fileName;
    }
}

// The flag is true when the name comes from a recognised instrument, and trackName lets a category
// step in when it is false. The name is still upper case here, since the naming style is applied
// later. Two instruments are both listed in the log line, but with a single category.
TEST(TrackNamingService, NamesAFileByTheClassifiersProposal)
{
    const TrackNamingService service = namingService();
    sk::log::ScopedCapture capture;

    EXPECT_EQ(service.name("Kick In.wav"), (TrackNamingService::ProposedName{"KICK IN", true}));
    EXPECT_EQ(service.name("Kick Bass.aif"), (TrackNamingService::ProposedName{"KICK BASS", true}));

    EXPECT_EQ(
        audioLines(capture),
        (Strings{"TrackNaming: Kick In.wav \u2192 KICK IN [kit-canonical; instruments=[\"Kick\"]; category=DRUMS]",
                 "TrackNaming: Kick Bass.aif \u2192 KICK BASS [kit-canonical; instruments=[\"Kick\", "
                 "\"Bass\"]; category=DRUMS]"}));
}

// In "Take - Kick - 4" the segment "Take" is tried first and yields no instrument, so the second
// try sees the full stem and finds Kick.
TEST(TrackNamingService, AKitSegmentIsClassifiedFirstAndTheWholeStemWhenItHoldsNoInstrument)
{
    const TrackNamingService service = namingService();
    sk::log::ScopedCapture capture;

    // The segment alone: the whole stem would have given "GTR VERSE".
    EXPECT_EQ(service.name("Gtr - Verse - Take 4.wav").name, "GTR");
    // "Take" names nothing, so the whole stem is classified; the tag still tells of the segment.
    EXPECT_EQ(service.name("Take - Kick - 4.wav"), (TrackNamingService::ProposedName{"KICK 4", true}));
    // One " - " only: no segment.
    EXPECT_EQ(service.name("Gtr - Verse.wav").name, "GTR VERSE");

    // One line is logged per file, even for the second one, where both the segment and the whole
    // stem were classified.
    EXPECT_EQ(audioLines(capture),
              (Strings{"TrackNaming: Gtr - Verse - Take 4.wav \u2192 GTR [kit-canonical/segment; "
                       "instruments=[\"Guitar\"]; category=GUITARS]",
                       "TrackNaming: Take - Kick - 4.wav \u2192 KICK 4 [kit-canonical/segment; "
                       "instruments=[\"Kick\"]; category=DRUMS]",
                       "TrackNaming: Gtr - Verse.wav \u2192 GTR VERSE [kit-canonical; instruments=[\"Guitar\"]; "
                       "category=GUITARS]"}));
}

// "Take - 7 - B" has the segment "Take", yet the fallback is built from all the words of the file
// name, and the log tag does not mention the segment.
TEST(TrackNamingService, WithoutAnInstrumentTheNameIsTheCleanedFileNameWords)
{
    const TrackNamingService service = namingService();
    sk::log::ScopedCapture capture;

    EXPECT_EQ(service.name("Room_Tone_96k_24bit.wav"), (TrackNamingService::ProposedName{"ROOM TONE", false}));
    EXPECT_EQ(service.name("Take - 7 - B.wav"), (TrackNamingService::ProposedName{"TAKE 7 B", false}));

    EXPECT_EQ(audioLines(capture),
              (Strings{"TrackNaming: Room_Tone_96k_24bit.wav \u2192 ROOM TONE [filename; instruments=[]; category=-]",
                       "TrackNaming: Take - 7 - B.wav \u2192 TAKE 7 B [filename; instruments=[]; category=-]"}));
}

TEST(TrackNamingService, KeepOriginalKeepsTheStemUntouched)
{
    const TrackNamingService service = namingService();
    sk::log::ScopedCapture capture;

    // The copy number, the upper-case style and the category would each change the result in the
    // other mode. Here just the extension is removed.
    const TrackNamingService::TrackName named =
        service.trackName("Kick In (2).wav", RenameMode::keepOriginal, NamingStyle::uppercased, "Drums");

    EXPECT_EQ(named, (TrackNamingService::TrackName{"Kick In (2)", false}));
    EXPECT_TRUE(audioLines(capture).empty()); // the classifier was never asked
}

// The copy number is split off, the classifier sees the rest with its extension put back, the
// style is applied to the proposal, and the number is appended last. For "snare top (12).aif" that
// is "snare top.aif", then SNARE, then "snare", then "snare (12)". "Bass (1)" and "Bass (02)" hold
// no valid copy number, so their digits go through the classifier and come back without
// parentheses, the leading zero kept.
TEST(TrackNamingService, ACopyNumberIsKeptOutsideTheClassifierAndTheStyle)
{
    const TrackNamingService service = namingService();
    struct Case {
        std::string fileName;
        NamingStyle style;
        std::string expected;
        std::string classified; // the file name the classifier's line shows
    };
    const std::vector<Case> cases{
        {"Snare (3).wav", NamingStyle::titleCased, "Snare (3)", "Snare.wav"},
        {"snare top (12).aif", NamingStyle::lowercased, "snare (12)", "snare top.aif"},
        {"Snare (3)", NamingStyle::none, "SNARE (3)", "Snare"}, // no extension
        {"Bass (1).wav", NamingStyle::none, "BASS 1", "Bass (1).wav"},
        {"Bass (02).wav", NamingStyle::none, "BASS 02", "Bass (02).wav"},
    };
    for (const Case& c : cases) {
        sk::log::ScopedCapture capture;
        EXPECT_EQ(service.trackName(c.fileName, RenameMode::veltoRename, c.style),
                  (TrackNamingService::TrackName{c.expected, false}))
            << c.fileName;
        const Strings lines = audioLines(capture);
        // This has to stop the test on a mismatch, because the next check reads the first element.
        ASSERT_EQ(lines.size(), 1u) << c.fileName;
        EXPECT_TRUE(lines[0].starts_with("TrackNaming: " + c.classified + " \u2192 ")) << lines[0];
    }
}

// The category is used when no instrument was found and it holds more than blanks. It is trimmed
// and styled like any other name, and the copy number is added after that, giving "DRUMS (2)". The
// flag in the result marks names taken from the category; for a list, such names are told apart by
// numbers, not by file-name words.
TEST(TrackNamingService, AFileWithoutAnInstrumentIsNamedAfterItsCategory)
{
    const TrackNamingService service = namingService();
    struct Case {
        std::string fileName;
        std::optional<std::string> category;
        NamingStyle style;
        TrackNamingService::TrackName expected;
    };
    const std::vector<Case> cases{
        {"Take 7.wav", " \tdrum kit  ", NamingStyle::titleCased, {"Drum Kit", true}},
        {"Take 7 (2).wav", "Drums", NamingStyle::uppercased, {"DRUMS (2)", true}},
        {"Take 7.wav", "   ", NamingStyle::titleCased, {"Take 7", false}}, // only spaces: no category
        {"Take 7.wav", "", NamingStyle::none, {"TAKE 7", false}},
        {"Take 7.wav", std::nullopt, NamingStyle::none, {"TAKE 7", false}},
        {"Kick.wav", "Drums", NamingStyle::titleCased, {"Kick", false}}, // the instrument wins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.trackName(c.fileName, RenameMode::veltoRename, c.style, c.category), c.expected)
            << c.fileName << " / " << c.category.value_or("(none)");
    }

    // A category fallback logs two lines. The classifier's line shows the file name without its
    // copy number; the second shows the full file name and the styled category, still without the
    // "(2)".
    sk::log::ScopedCapture capture;
    service.trackName("Take 7 (2).wav", RenameMode::veltoRename, NamingStyle::lowercased, "Drums");
    EXPECT_EQ(audioLines(capture),
              (Strings{"TrackNaming: Take 7.wav \u2192 TAKE 7 [filename; instruments=[]; category=-]",
                       "TrackNaming: Take 7 (2).wav \u2192 drums [category fallback: no instrument in the filename]"}));
}

TEST(TrackNamingService, TechnicalTagsDoNotReachTheFallbackName)
{
    // This vocabulary does not know Kick, so the name has to come from the cleaned file-name
    // words. With the style none they stay in upper case, as the fallback made them. "120 bpm"
    // consists of a tag alone, so its stem is used and then styled.
    const TrackNamingService service(classifierOf(quenda::test::bassOnlyVocabulary));
    const std::vector<std::pair<NamingStyle, std::string>> kickIn{{NamingStyle::none, "KICK IN"},
                                                                  {NamingStyle::titleCased, "Kick In"}};
    for (const auto& [style, expected] : kickIn) {
        EXPECT_EQ(service.trackName("kick_in_120bpm_24bit.wav", RenameMode::veltoRename, style).name, expected);
    }
    EXPECT_EQ(service.trackName("120 bpm.wav", RenameMode::veltoRename, NamingStyle::none).name, "120 BPM");
    EXPECT_EQ(service.trackName("120 bpm.wav", RenameMode::veltoRename, NamingStyle::titleCased).name, "120 Bpm");
}

// With no classifier the name is the bare stem: the tempo tag and the underscores stay and nothing
// is upper-cased. It also counts as having no instrument, so a category replaces even "kick in".
TEST(TrackNamingService, WithoutAClassifierTheStemIsTheName)
{
    const TrackNamingService service(nullptr);
    sk::log::ScopedCapture capture;

    EXPECT_EQ(service.name("kick_in_120bpm.wav"), (TrackNamingService::ProposedName{"kick_in_120bpm", false}));
    EXPECT_EQ(service.trackName("kick in.wav", RenameMode::veltoRename, NamingStyle::titleCased),
              (TrackNamingService::TrackName{"Kick In", false}));
    EXPECT_EQ(service.trackName("kick in.wav", RenameMode::veltoRename, NamingStyle::titleCased, "drums"),
              (TrackNamingService::TrackName{"Drums", true}));

    // Three calls give one line each, and the call with a category adds a fourth.
    EXPECT_EQ(audioLines(capture),
              (Strings{"TrackNaming: kick_in_120bpm.wav \u2192 kick_in_120bpm [no classifier]",
                       "TrackNaming: kick in.wav \u2192 kick in [no classifier]",
                       "TrackNaming: kick in.wav \u2192 kick in [no classifier]",
                       "TrackNaming: kick in.wav \u2192 Drums [category fallback: no instrument in the filename]"}));
}

TEST(TrackNamingService, AVocabularyThatCannotBeBuiltIsLoggedOnceAndNamesFallBackToStems)
{
    // Both the resource folder and the cache root point at this empty folder, so there is no
    // vocabulary to find in either. The capture must be in place before the service is built,
    // because the constructor is what logs the failure.
    const QTemporaryDir empty;
    sk::log::ScopedCapture capture;

    const TrackNamingService service(
        vrk::KnowledgeBase::Locations{.resourceFolders = {std::filesystem::path(empty.path().toStdString())},
                                      .cachesRoot = std::filesystem::path(empty.path().toStdString())});

    // A failed load does not escape the constructor; the service is left without a classifier.
    EXPECT_EQ(service.classifier(), nullptr);
    // The log is compared before the trackName call below, which would add a line of its own. The
    // comparison covers the whole capture, so a second report of the failure would show up here.
    EXPECT_EQ(audioLines(capture),
              Strings{"TrackNamingService: VeltoClassifier unavailable (VeltoRenameKit: could not locate bundled "
                      "resource 'knowledge_base.json'. Load the JSON explicitly with KnowledgeBase::contentsOf(path) "
                      "or KnowledgeBase::fromData(bytes).) \u2014 track names fall back to file names"});
    const sk::log::Entry logged = capture.sink().entries().front();
    EXPECT_EQ(logged.level, sk::log::Level::error);
    EXPECT_EQ(service.trackName("Kick In.wav", RenameMode::veltoRename, NamingStyle::uppercased).name, "KICK IN");
}

TEST(TrackNamingService, NamesOverTheShippedVocabulary)
{
    const quenda::test::ShippedNaming shipped;
    const TrackNamingService& service = shipped.service();
    // Without a classifier the names fall back to stems, and cases such as "Kick In.wav" would
    // still pass. Stopping here keeps the table from succeeding without the vocabulary.
    ASSERT_NE(service.classifier(), nullptr);

    struct Case {
        std::string fileName;
        std::optional<std::string> category;
        TrackNamingService::TrackName expected;
    };
    // This vocabulary keeps "Top" as part of the snare's name, where the small test vocabulary
    // reduces it to the snare alone, and it shortens "Vocal" to "Vox". The copy number, the kit
    // segment and the category behave as they do with the small one.
    const std::vector<Case> cases{
        {"Kick In.wav", std::nullopt, {"Kick In", false}},
        {"kick_in_120bpm_24bit.wav", std::nullopt, {"Kick In", false}},
        {"Snare Top (2).wav", std::nullopt, {"Snare Top (2)", false}},
        {"Gtr - Verse - Take 4.wav", std::nullopt, {"Gtr", false}},
        {"Lead Vocal_48k_24bit.aif", std::nullopt, {"Lead Vox", false}},
        {"Take 7.wav", std::nullopt, {"Take 7", false}},
        {"Take 7.wav", "Drums", {"Drums", true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.trackName(c.fileName, RenameMode::veltoRename, NamingStyle::titleCased, c.category),
                  c.expected)
            << c.fileName;
    }
}

} // namespace
