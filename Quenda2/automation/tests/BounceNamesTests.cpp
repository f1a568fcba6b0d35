// The files an export renders for a print, what each is called, and how its format is labelled.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::AudioFormat;
using quenda::FileFormat;
using quenda::FormatBounceRequest;
using quenda::FormatSuffixStyle;
using quenda::MP3Quality;
using quenda::MultipleAudioFormat;
using quenda::NamingStyle;
using quenda::Print;
using quenda::ProToolsAutomation;
using quenda::ProToolsExport;
using Requests = std::vector<FormatBounceRequest>;
using Texts = std::vector<std::string>;

MultipleAudioFormat row(AudioFormat format, std::int64_t sampleRate = 48000, std::int64_t bitDepth = 24)
{
    MultipleAudioFormat r;
    r.audioFormat = format;
    r.sampleRate = sampleRate;
    r.bitDepth = bitDepth;
    return r;
}

FormatBounceRequest single(AudioFormat format)
{
    FormatBounceRequest r;
    r.audioFormat = format;
    r.bitDepth = 16;
    r.sampleRate = 44100;
    r.mp3Quality = MP3Quality::medium;
    r.fileFormat = FileFormat::mono;
    r.addToProject = true;
    return r;
}

Texts suffixesOf(const Requests& requests)
{
    Texts suffixes;
    for (const auto& r : requests) {
        suffixes.push_back(r.suffix);
    }
    return suffixes;
}

Print print(std::string name, std::int64_t index = 0)
{
    Print p;
    p.name = std::move(name);
    p.index = index;
    return p;
}

std::optional<ptk::Track> track(std::string name)
{
    ptk::Track t;
    t.name = std::move(name);
    return t;
}

// --- Requests ---

TEST(BounceFormatRequests, TheSingleFormatGetsItsMp3CopyOnlyWhenItIsNotAnMp3Itself)
{
    // GIVEN the single request of an export without format rows
    for (const AudioFormat format : {AudioFormat::wav, AudioFormat::aiff, AudioFormat::mp3}) {
        for (const bool includeMp3 : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(format) << " mp3 " << includeMp3);
            Requests list;

            // WHEN it is appended with and without an MP3 copy
            ProToolsExport::appendFormatRequest(single(format), includeMp3, list);

            // THEN the copy follows only for a non-MP3 asked for one, the same in every other field
            Requests expected{single(format)};
            if (includeMp3 && format != AudioFormat::mp3) {
                expected.push_back(single(AudioFormat::mp3));
            }
            EXPECT_EQ(list, expected);
        }
    }
}

TEST(BounceFormatRequests, AppendingKeepsWhatTheListAlreadyHolds)
{
    // GIVEN a list holding one request
    Requests list{single(AudioFormat::aiff)};

    // WHEN a WAV with an MP3 copy is appended
    ProToolsExport::appendFormatRequest(single(AudioFormat::wav), true, list);

    // THEN both come behind it
    EXPECT_EQ(list, (Requests{single(AudioFormat::aiff), single(AudioFormat::wav), single(AudioFormat::mp3)}));
}

TEST(BounceFormatRequests, EachRowGivesOneRequestWithItsFieldsAndItsMp3CopyBehind)
{
    // GIVEN a bypassing 16-bit AIFF row at 44.1 kHz with an MP3 copy, then a 32-bit WAV row
    MultipleAudioFormat first = row(AudioFormat::aiff, 44100, 16);
    first.includeMp3 = true;
    first.bypassEffects = true;
    first.fileFormat = FileFormat::multipleMono;
    first.mp3Quality = MP3Quality::low;
    first.addToProject = true;
    first.normalize = quenda::Normalize::on; // plays no part in a request
    const MultipleAudioFormat second = row(AudioFormat::wav, 96000, 32);

    // WHEN the requests are built
    const Requests requests = ProToolsExport::formatRequests({first, second}, false, false);

    // THEN the rows come in order, the AIFF's MP3 copy right behind it
    // (format, depth, rate, MP3 quality, suffix, layout, add to project, bypass)
    const FormatBounceRequest aiff{AudioFormat::aiff,        16,   44100, MP3Quality::low, "",
                                   FileFormat::multipleMono, true, true};
    FormatBounceRequest mp3 = aiff;
    mp3.audioFormat = AudioFormat::mp3;
    const FormatBounceRequest wav{AudioFormat::wav,        32,    96000, MP3Quality::high, "96k_32bit",
                                  FileFormat::interleaved, false, false};
    EXPECT_EQ(requests, (Requests{aiff, mp3, wav}));
}

TEST(BounceFormatRequests, WhichRowsWriteTheirFormatIntoTheName)
{
    struct Case {
        std::string what;
        std::vector<std::optional<bool>> addFormat;
        bool usePrefixSampleRate;
        Texts suffixes;
    };
    // GIVEN 48 kHz 24-bit rows with the choice absent, false or true, and the prefix setting
    const std::vector<Case> cases{
        {"default: the first plain, later ones named", {std::nullopt, std::nullopt}, false, {"", "48k_24bit"}},
        {"the prefix setting names all", {std::nullopt, std::nullopt}, true, {"48k_24bit", "48k_24bit"}},
        {"false never names", {false, false}, true, {"", ""}},
        {"true names the first too", {true, std::nullopt}, false, {"48k_24bit", "48k_24bit"}},
        {"a later row can opt out", {std::nullopt, false, std::nullopt}, false, {"", "", "48k_24bit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MultipleAudioFormat> rows;
        for (const auto& choice : c.addFormat) {
            MultipleAudioFormat r = row(AudioFormat::wav);
            r.addFormatToFileName = choice;
            rows.push_back(r);
        }
        // WHEN the requests are built
        // THEN each has the format in its name, or an empty suffix
        EXPECT_EQ(suffixesOf(ProToolsExport::formatRequests(rows, c.usePrefixSampleRate, false)), c.suffixes);
    }
}

TEST(BounceFormatRequests, TheSuffixIsWrittenInTheRowsStyle)
{
    struct Case {
        std::int64_t sampleRate;
        std::int64_t bitDepth;
        std::optional<FormatSuffixStyle> style;
        std::string suffix;
    };
    // GIVEN rows that always name their format, in each style and with none
    const std::vector<Case> cases{
        {48000, 24, std::nullopt, "48k_24bit"},
        {48000, 24, FormatSuffixStyle::underscoreBit, "48k_24bit"},
        {48000, 24, FormatSuffixStyle::kiloHertzBits, "48kHz24b"},
        {48000, 24, FormatSuffixStyle::atBits, "48k@24b"},
        {44100, 16, std::nullopt, "44k_16bit"},
        {44100, 16, FormatSuffixStyle::kiloHertzBits, "44.1kHz16b"},
        {44100, 16, FormatSuffixStyle::atBits, "44.1k@16b"},
        {88200, 32, FormatSuffixStyle::underscoreBit, "88k_32bit"},
        {88200, 32, FormatSuffixStyle::kiloHertzBits, "88.2kHz32b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        MultipleAudioFormat r = row(AudioFormat::wav, c.sampleRate, c.bitDepth);
        r.addFormatToFileName = true;
        r.formatSuffixStyle = c.style;
        // WHEN its request is built
        // THEN the suffix is the rate and depth in that style, underscoreBit when it has none
        EXPECT_EQ(ProToolsExport::formatRequests({r}, false, false).front().suffix, c.suffix);
    }
}

TEST(BounceFormatRequests, EitherTheExportOrTheRowAsksForTheFileToComeBackIn)
{
    // GIVEN each pairing of the export's and the row's choice
    for (const bool exportAsks : {false, true}) {
        for (const bool rowAsks : {false, true}) {
            SCOPED_TRACE(testing::Message() << "export " << exportAsks << " row " << rowAsks);
            MultipleAudioFormat r = row(AudioFormat::wav);
            r.addToProject = rowAsks;
            r.includeMp3 = true;
            // WHEN the requests are built
            const Requests requests = ProToolsExport::formatRequests({r}, false, exportAsks);
            // THEN the file and its MP3 copy come back when either asks
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].addToProject, exportAsks || rowAsks);
            EXPECT_EQ(requests[1].addToProject, exportAsks || rowAsks);
        }
    }
}

TEST(BounceFormatRequests, NoRowsGiveNoRequests)
{
    EXPECT_TRUE(ProToolsExport::formatRequests({}, true, true).empty());
}

// --- Labels ---

TEST(BounceFormatLabel, TypeWholeKilohertzAndDepth)
{
    struct Case {
        AudioFormat format;
        std::int64_t sampleRate;
        std::int64_t bitDepth;
        std::string label;
    };
    // GIVEN requests of each type, whole and fractional kilohertz
    const std::vector<Case> cases{
        {AudioFormat::wav, 48000, 24, "WAV 48k/24b"},     {AudioFormat::aiff, 44100, 16, "AIFF 44k/16b"},
        {AudioFormat::mp3, 48000, 16, "MP3 48k/16b"},     {AudioFormat::wav, 88200, 32, "WAV 88k/32b"},
        {AudioFormat::aiff, 192000, 24, "AIFF 192k/24b"},
    };
    for (const Case& c : cases) {
        FormatBounceRequest r;
        r.audioFormat = c.format;
        r.sampleRate = c.sampleRate;
        r.bitDepth = c.bitDepth;
        // WHEN it is labelled
        // THEN the rate is truncated to whole kilohertz, and an MP3 shows its depth too
        EXPECT_EQ(ProToolsExport::formatLabel(r), c.label);
    }
}

// --- File names ---

struct NameCase {
    std::string what;
    std::string baseFileName;
    std::string fileSuffixes;
    NamingStyle style;
    Print print;
    std::optional<ptk::Track> track;
    std::string formatSuffix;
    std::string name;
};

void expectNames(const std::vector<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProToolsExport::bounceFileName(c.baseFileName, c.fileSuffixes, c.style, c.print, c.track,
                                                 c.formatSuffix),
                  c.name);
    }
}

TEST(BounceFileName, CoreThenSuffixesThenFormatBehindTheBaseName)
{
    // GIVEN the naming settings, a print, its source track or none, and a format suffix
    // WHEN the file name is built
    // THEN the print's display name (named or not) makes the core, with "_" and the track's name
    // when that differs, the user's suffix follows unchanged, the format after "_", and the base
    // name goes in front
    expectNames({
        {"all parts", "Song", "_master", NamingStyle::none, print("Drums"), std::nullopt, "48k_24bit",
         "Song_Drums_master_48k_24bit"},
        {"core alone", "", "", NamingStyle::none, print("Drums"), std::nullopt, "", "Drums"},
        {"print and its own track", "", "", NamingStyle::none, print("Drums"), track("Drums"), "", "Drums"},
        {"print and another track", "", "", NamingStyle::none, print("Drums"), track("Kick"), "", "Drums_Kick"},
        {"names compared exactly", "", "", NamingStyle::none, print("drums"), track("Drums"), "", "drums_Drums"},
        {"unnamed print with a track", "", "", NamingStyle::none, print("", 2), track("Kick"), "", "Print 3_Kick"},
        {"unnamed print without a track", "", "", NamingStyle::none, print("", 2), std::nullopt, "", "Print 3"},
        {"unnamed print and a track of its name", "", "", NamingStyle::none, print("", 2), track("Print 3"), "",
         "Print 3"},
        {"unnamed print with all parts", "Song", "_master", NamingStyle::none, print("", 1), track("Kick"),
         "48k_24bit", "Song_Print 2_Kick_master_48k_24bit"},
        {"suffix typed without separator", "", "master", NamingStyle::none, print("Bass"), std::nullopt, "",
         "Bassmaster"},
        {"format without base name", "", "", NamingStyle::none, print("Bass"), track("DI"), "44.1k@16b",
         "Bass_DI_44.1k@16b"},
    });
}

TEST(BounceFileName, TheNamingStyleRecasesTheWholeName)
{
    // GIVEN the same parts in every naming style
    // WHEN the file name is built
    // THEN the style applies to the base name as well
    expectNames({
        {"none", "song", "_Master", NamingStyle::none, print("lead vox"), std::nullopt, "48k_24bit",
         "song_lead vox_Master_48k_24bit"},
        {"uppercased", "song", "_Master", NamingStyle::uppercased, print("lead vox"), std::nullopt, "48k_24bit",
         "SONG_LEAD VOX_MASTER_48K_24BIT"},
        {"lowercased", "Song", "_Master", NamingStyle::lowercased, print("Lead Vox"), std::nullopt, "48k_24bit",
         "song_lead vox_master_48k_24bit"},
        {"capitalizedFirst", "song", "_Master", NamingStyle::capitalizedFirst, print("lead vox"), std::nullopt,
         "48k_24bit", "Song_lead vox_Master_48k_24bit"},
        {"titleCased", "song", "_MASTER", NamingStyle::titleCased, print("lead vox"), std::nullopt, "48k_24bit",
         "Song_Lead Vox_Master_48k_24bit"},
    });
}

TEST(BounceFileName, TheNameStaysOnePathComponentInsideItsFolder)
{
    // GIVEN names that would climb out of the folder, cut the path, hide the file or break a line
    // WHEN the file name is built
    // THEN "/" and control characters become "_", each leading dot becomes "_", and a track
    // without a name adds nothing to the print's display name
    expectNames({
        {"parent folder", "", "", NamingStyle::none, print("../x"), std::nullopt, "", "___x"},
        {"slash", "", "", NamingStyle::none, print("a/b"), std::nullopt, "", "a_b"},
        {"hidden file", "", "", NamingStyle::none, print(".mix"), std::nullopt, "", "_mix"},
        {"dots only", "", "", NamingStyle::none, print(".."), track(".."), "", "__"},
        {"dots inside stay", "", "", NamingStyle::none, print("Mix.v2"), std::nullopt, "", "Mix.v2"},
        {"hidden base name", ".song", "", NamingStyle::none, print("Drums"), std::nullopt, "", "_song_Drums"},
        {"slash in the track", "", "", NamingStyle::none, print("Drums"), track("OH L/R"), "", "Drums_OH L_R"},
        {"slash in the suffix", "Song", "/../up", NamingStyle::none, print("Bass"), std::nullopt, "",
         "Song_Bass_.._up"},
        {"line break", "", "", NamingStyle::none, print("Lead\nVox"), std::nullopt, "", "Lead_Vox"},
        {"carriage return and tab", "", "", NamingStyle::none, print("a\r\tb"), std::nullopt, "", "a__b"},
        {"delete and next-line", "", "", NamingStyle::none,
         print("a\x7F"
               "b\u0085c"),
         std::nullopt, "", "a_b_c"},
        {"other letters stay", "", "", NamingStyle::none, print("Bässe — 1"), std::nullopt, "", "Bässe — 1"},
        {"empty core", "", "", NamingStyle::none, print("", 4), track(""), "", "Print 5"},
        {"named print and a track without a name", "", "", NamingStyle::none, print("Drums"), track(""), "", "Drums"},
        {"empty core with parts", "Song", "_master", NamingStyle::uppercased, print("", 0), track(""), "48k_24bit",
         "SONG_PRINT 1_MASTER_48K_24BIT"},
    });
}

TEST(BounceFileName, ALongNameIsCutOnACharacterBoundaryAndKeepsItsFormatSuffix)
{
    // GIVEN a print whose name is 300 bytes of two-byte letters, and one of plain letters
    const std::string accented = [] {
        std::string text;
        for (int i = 0; i < 150; ++i) {
            text += "\u00e9";
        }
        return text;
    }();
    for (const std::string& core : {accented, std::string(300, 'a')}) {
        // WHEN its file name is built with a format suffix
        const std::string name =
            ProToolsExport::bounceFileName("Song", "", NamingStyle::none, print(core), std::nullopt, "48k_24bit");

        // THEN the name with its extension and a uniqueness number fits a file system's 255 bytes,
        // ends in the suffix, and cuts no letter in two
        EXPECT_LE(name.size() + std::string("_99.aiff").size(), 255U);
        EXPECT_TRUE(name.ends_with("_48k_24bit")) << name;
        EXPECT_TRUE(name.starts_with("Song_"));
        const std::string head = name.substr(0, name.size() - std::string("_48k_24bit").size());
        EXPECT_TRUE(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).toUtf8().toStdString() == head
                    && !QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).contains(QChar::ReplacementCharacter))
            << "the cut falls inside a letter";
    }
    // AND a short name is left whole
    EXPECT_EQ(ProToolsExport::bounceFileName("", "", NamingStyle::none, print("Drums"), std::nullopt, "48k_24bit"),
              "Drums_48k_24bit");
}

// --- Unique names ---

class UniqueBounceName : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(staging.isValid());
        ASSERT_TRUE(output.isValid());
    }

    static std::filesystem::path pathOf(const QTemporaryDir& dir) { return dir.path().toStdString(); }
    std::filesystem::path stagingPath() const { return pathOf(staging); }
    std::filesystem::path outputPath() const { return pathOf(output); }

    static void touch(const std::filesystem::path& folder, const Texts& names)
    {
        for (const auto& name : names) {
            std::ofstream(folder / name) << "x";
        }
    }

    QTemporaryDir staging;
    QTemporaryDir output;
};

TEST_F(UniqueBounceName, ANumberFollowsUntilNoEntryBeginsWithTheName)
{
    struct Case {
        std::string what;
        Texts stagingEntries;
        Texts outputEntries;
        std::string name;
    };
    // GIVEN entries in the staging and output folders
    const std::vector<Case> cases{
        {"empty folders", {}, {}, "Mix"},
        {"no entry begins with it", {"Drums.wav", "AMix.wav"}, {"Bass.mp3"}, "Mix"},
        {"other letter case", {"mix.wav"}, {}, "Mix"},
        {"taken and the first number taken", {"Mix.wav", "Mix_1.wav"}, {}, "Mix_2"},
        {"taken by an MP3", {"Mix.mp3"}, {}, "Mix_1"},
        {"a longer name takes it", {"Mixdown.wav"}, {}, "Mix_1"},
        {"Mix_10 takes Mix and Mix_1", {"Mix_10.wav"}, {}, "Mix_2"},
        {"both folders count", {"Mix.wav"}, {"Mix_1.wav", "Mix_2.aiff"}, "Mix_3"},
        {"the output folder alone", {}, {"Mix.wav"}, "Mix_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir stagingDir;
        QTemporaryDir outputDir;
        touch(pathOf(stagingDir), c.stagingEntries);
        touch(pathOf(outputDir), c.outputEntries);
        // WHEN Mix is made unique against both folders
        // THEN it comes back unchanged or with the first free number
        EXPECT_EQ(ProToolsExport::uniqueBounceName("Mix", {pathOf(stagingDir), pathOf(outputDir)}), c.name);
    }
}

TEST_F(UniqueBounceName, AFolderEntryTakesANameToo)
{
    // GIVEN a folder inside the staging folder whose name begins with Mix
    std::filesystem::create_directory(stagingPath() / "Mix stems");

    // WHEN Mix is made unique
    // THEN the folder counts as an entry
    EXPECT_EQ(ProToolsExport::uniqueBounceName("Mix", {stagingPath(), outputPath()}), "Mix_1");
}

TEST_F(UniqueBounceName, AFolderThatCannotBeListedCountsAsEmpty)
{
    // GIVEN a missing folder and a path that is a file, beside a folder holding Mix.wav
    const std::filesystem::path missing = stagingPath() / "gone";
    touch(outputPath(), {"Mix.wav"});
    const std::filesystem::path notAFolder = outputPath() / "Mix.wav";

    // WHEN names are made unique against them
    // THEN the unlistable ones take no name, and the listable folder still does
    EXPECT_EQ(ProToolsExport::uniqueBounceName("Mix", {missing, notAFolder}), "Mix");
    EXPECT_EQ(ProToolsExport::uniqueBounceName("Mix", {missing, outputPath()}), "Mix_1");
    EXPECT_EQ(ProToolsExport::uniqueBounceName("Mix", {}), "Mix");
}

TEST_F(UniqueBounceName, AFolderWithoutReadPermissionCountsAsEmpty)
{
    // GIVEN a staging folder holding Mix.wav whose permissions forbid listing it
    touch(stagingPath(), {"Mix.wav"});
    namespace fs = std::filesystem;
    fs::permissions(stagingPath(), fs::perms::none);
    std::error_code listing;
    fs::directory_iterator probe(stagingPath(), listing);
    // (a user who may read everything still lists it, and then it takes the name as usual)
    const std::string expected = listing ? "Mix" : "Mix_1";

    // WHEN Mix is made unique against it
    const std::string unique = ProToolsExport::uniqueBounceName("Mix", {stagingPath(), outputPath()});
    fs::permissions(stagingPath(), fs::perms::owner_all);

    // THEN a folder that cannot be listed takes no name
    EXPECT_EQ(unique, expected);
}

TEST_F(UniqueBounceName, AnMp3CopyTakesTheNextNumberOnceItsMainFileLies)
{
    // GIVEN a WAV with an MP3 copy for one print: both requests share one base name
    Requests requests;
    ProToolsExport::appendFormatRequest(single(AudioFormat::wav), true, requests);
    ASSERT_EQ(requests.size(), 2u);
    const std::string wavName = ProToolsExport::bounceFileName("Song", "", NamingStyle::none, print("Drums"),
                                                               std::nullopt, requests[0].suffix);
    const std::string mp3Name = ProToolsExport::bounceFileName("Song", "", NamingStyle::none, print("Drums"),
                                                               std::nullopt, requests[1].suffix);
    EXPECT_EQ(wavName, mp3Name);

    // WHEN the WAV was bounced into the staging folder and the copy's name is made unique
    const std::string wavUnique = ProToolsExport::uniqueBounceName(wavName, {stagingPath(), outputPath()});
    touch(stagingPath(), {wavUnique + ".wav"});
    const std::string mp3Unique = ProToolsExport::uniqueBounceName(mp3Name, {stagingPath(), outputPath()});

    // THEN the WAV keeps the plain name and the copy takes the next number
    EXPECT_EQ(wavUnique, "Song_Drums");
    EXPECT_EQ(mp3Unique, "Song_Drums_1");
}

} // namespace
