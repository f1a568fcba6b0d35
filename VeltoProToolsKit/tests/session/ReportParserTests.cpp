#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace ptk {
namespace {

namespace parser = ProToolsSessionInfoParser;
using std::filesystem::path;

const path songAudio = "/Volumes/Data/Sessions/Song/Audio Files";

std::string fixture(const std::string& name)
{
    std::ifstream in(quenda::test::fixturesFolder() / "session" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file system of the given entries (files and folders) that remembers what it was asked.
struct FakeDisk {
    std::set<std::string> entries;
    std::vector<std::string> asked{};

    parser::ExistenceProbe probe()
    {
        return [this](const std::string& p) {
            std::string text = path(p).lexically_normal().native();
            if (text.size() > 1 && text.back() == '/') {
                text.pop_back();
            }
            asked.push_back(text);
            return entries.contains(text);
        };
    }
};

FakeDisk songDisk()
{
    return FakeDisk{{songAudio.native(), songAudio.native() + "/Kick.wav", songAudio.native() + "/Snare.wav",
                     "/Shared/Vox", "/Shared/Vox/Vox.wav"}};
}

SessionClipImport clip(const path& file, double start, std::optional<double> duration, const std::string& name)
{
    return SessionClipImport{file, start, duration, 0, name};
}

std::vector<std::string> kitLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.VeltoProToolsKit");
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& end)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + end;
    }
    return text;
}

// A small report: one clip-list entry per name given, all from "a.wav", and the track lines.
std::string smallReport(const std::vector<std::string>& clipNames, const std::vector<std::string>& trackLines,
                        const std::string& trackTitle = "T R A C K  L I S T I N G")
{
    std::vector<std::string> lines{"O N L I N E  C L I P S  I N  S E S S I O N", "CLIP NAME\tSource File"};
    for (const auto& name : clipNames) {
        lines.push_back(name + "\ta.wav");
    }
    lines.push_back("");
    lines.push_back(trackTitle);
    lines.insert(lines.end(), trackLines.begin(), trackLines.end());
    return joinLines(lines, "\n");
}

const std::string heading = "CHANNEL\tEVENT\tCLIP NAME\tSTART TIME\tEND TIME\tDURATION\tSTATE";

std::vector<SessionTrackImport> parseSmall(const std::string& report)
{
    FakeDisk disk;
    return parser::parse(report, "/S/Audio Files", disk.probe());
}

std::vector<std::string> trackNames(const std::vector<SessionTrackImport>& tracks)
{
    std::vector<std::string> names;
    for (const auto& t : tracks) {
        names.push_back(t.name + "(" + std::to_string(t.clips.size()) + ")");
    }
    return names;
}

// --- A whole report ------------------------------------------------------------------------

TEST(ReportParser, readsEveryTrackWithItsClipsAndLogsTheCounts)
{
    // GIVEN a report with files in the audio folder, one on another volume and one offline
    FakeDisk disk = songDisk();
    sk::log::ScopedCapture capture;

    // WHEN it is parsed
    const auto tracks = parser::parse(fixture("session-report.txt"), songAudio, disk.probe());

    // THEN every track comes back in order; missing joins and unreadable starts are dropped
    const std::vector<SessionTrackImport> expected{
        {"Kick", {clip(songAudio / "Kick.wav", 0, 1.5, "Kick"), clip(songAudio / "Snare.wav", 2, 0.25, "Kick.01")}},
        {"Snare", {clip(songAudio / "Snare.wav", 1, 0.75, "Snare")}},
        {"Vox",
         {clip("/Shared/Vox/Vox.wav", 5, std::nullopt, "Vox Chorus"),
          clip("/Shared/Vox/Vox.wav", 3600, std::nullopt, "Vox")}},
        {"Bass", {clip(songAudio / "Bass.wav", 10, 2, "Bass"), clip(songAudio / "Bass.wav", 20, 0, "Bass")}},
        {"FX Return", {}},
    };
    EXPECT_EQ(tracks, expected);
    EXPECT_EQ(kitLines(capture),
              std::vector<std::string>{"ProToolsSessionInfoParser: 5 tracks, 7 clips | clipMap=6 rows=9 joinMisses=1 "
                                       "timeFails=1 elsewhere=1"});
}

TEST(ReportParser, aReportWithCRLFLineEndsReadsAsTheSameReportWithLF)
{
    // GIVEN the same report saved with CRLF line ends
    const std::string crlf = fixture("session-report-crlf.txt");
    ASSERT_NE(crlf.find("\r\n"), std::string::npos);
    FakeDisk lfDisk = songDisk();
    FakeDisk crlfDisk = songDisk();

    // WHEN both are parsed
    const auto fromLF = parser::parse(fixture("session-report.txt"), songAudio, lfDisk.probe());
    const auto fromCRLF = parser::parse(crlf, songAudio, crlfDisk.probe());

    // THEN no clip is lost
    EXPECT_EQ(fromCRLF, fromLF);
    EXPECT_EQ(fromCRLF.at(0).clips.size(), 2U);
}

TEST(ReportParser, everyNewlineCharacterEndsALine)
{
    const std::vector<std::string> lines{"O N L I N E  C L I P S  I N  S E S S I O N",
                                         "Kick\ta.wav",
                                         "",
                                         "T R A C K  L I S T I N G",
                                         "TRACK NAME:\tKick",
                                         heading,
                                         "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted",
                                         "",
                                         "TRACK NAME:\tEmpty"};
    const auto expected = parseSmall(joinLines(lines, "\n"));
    ASSERT_EQ(trackNames(expected), (std::vector<std::string>{"Kick(1)", "Empty(0)"}));
    for (const std::string end : {"\r\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        EXPECT_EQ(parseSmall(joinLines(lines, end)), expected) << "line end of " << end.size() << " bytes";
    }
}

// --- Sections and tracks ---------------------------------------------------------------------

TEST(ReportParser, sectionTitlesAreRecognisedWhateverTheirSpacingAndCase)
{
    const std::vector<std::string> rows{"TRACK NAME:\tKick", heading, "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted"};
    for (const std::string title : {"T R A C K  L I S T I N G", "TRACK LISTING", "track listing",
                                    "  t r a c k\tlisting  ", "TRACK\xC2\xA0LISTING"}) {
        EXPECT_EQ(trackNames(parseSmall(smallReport({"Kick"}, rows, title))), std::vector<std::string>{"Kick(1)"})
            << title;
    }
    EXPECT_TRUE(parseSmall(smallReport({"Kick"}, rows, "TRACK LISTINGS")).empty());
}

TEST(ReportParser, trackNameIsRecognisedOnlyInCapitalsAtTheStartOfTheLine)
{
    const auto tracks = parseSmall(smallReport(
        {"Kick"}, {"  TRACK NAME:\t Lead TRACK NAME:Vox ", "track name:\tIgnored", "Notes TRACK NAME:\tIgnored too"}));
    EXPECT_EQ(trackNames(tracks), std::vector<std::string>{"Lead Vox(0)"});
}

TEST(ReportParser, aTrackNameLineClosesTheTrackBeforeIt)
{
    const auto tracks = parseSmall(
        smallReport({"Kick", "Snare"}, {"TRACK NAME:\tKick", heading, "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted",
                                        "TRACK NAME:\tSnare", heading, "1\t1\tSnare\t0:03\t0:04\t0:01\tUnmuted"}));
    EXPECT_EQ(trackNames(tracks), (std::vector<std::string>{"Kick(1)", "Snare(1)"}));
}

TEST(ReportParser, aTrackEndingAtTheNextSectionOrTheEndOfTheTextIsReturned)
{
    const std::vector<std::string> rows{"TRACK NAME:\tKick", heading, "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted"};
    auto beforeMarkers = rows;
    beforeMarkers.push_back("M A R K E R S  L I S T I N G");
    beforeMarkers.push_back("1\t1\tKick\t0:05\t0:06\t0:01\tUnmuted");
    EXPECT_EQ(trackNames(parseSmall(smallReport({"Kick"}, beforeMarkers))), std::vector<std::string>{"Kick(1)"});
    EXPECT_EQ(trackNames(parseSmall(smallReport({"Kick"}, rows))), std::vector<std::string>{"Kick(1)"});
}

TEST(ReportParser, aReportWithoutTrackListingHasNoTracks)
{
    sk::log::ScopedCapture capture;
    EXPECT_TRUE(parseSmall("O N L I N E  C L I P S  I N  S E S S I O N\nKick\ta.wav\n\nTRACK NAME:\tKick\n").empty());
    EXPECT_TRUE(parseSmall("").empty());
}

TEST(ReportParser, clipRowsOutsideAnOpenTrackAreCountedAndDropped)
{
    sk::log::ScopedCapture capture;
    const auto tracks = parseSmall(smallReport(
        {"Kick"}, {"TRACK NAME:\tKick", "", heading, "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted", "1\t2\tKick\t0:01"}));
    EXPECT_EQ(trackNames(tracks), std::vector<std::string>{"Kick(0)"});
    EXPECT_EQ(kitLines(capture), std::vector<std::string>{"ProToolsSessionInfoParser: 1 tracks, 0 clips | clipMap=1 "
                                                          "rows=2 joinMisses=0 timeFails=0 elsewhere=0"});
}

// --- Clip rows ---------------------------------------------------------------------------------

struct RowCase {
    std::string row;
    std::optional<double> duration;
};

TEST(ReportParser, theDurationComesFromTheDurationColumnElseFromTheEndColumn)
{
    const std::vector<RowCase> cases{
        {"1\t1\tKick\t0:10", std::nullopt},
        {"1\t1\tKick\t0:10\t0:13", 3.0},
        {"1\t1\tKick\t0:10\t0:13\t0:00.500", 0.5},
        {"1\t1\tKick\t0:10\t0:13\t0:00.500\tUnmuted\textra", 0.5},
        {"1\t1\tKick\t0:10\t0:13\tn/a\tUnmuted", 3.0},
        {"1\t1\tKick\t0:10\t0:13\t\tUnmuted", 3.0},
        {"1\t1\tKick\t0:10\t0:04\t\tUnmuted", 0.0},
        {"1\t1\tKick\t0:10\t0:11\t-2\tUnmuted", 1.0}, // a signed duration is unreadable
        {"1\t1\tKick\t0:10\t\t\tUnmuted", std::nullopt},
        {"1\t1\tKick\t0:10\tend", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto tracks = parseSmall(smallReport({"Kick"}, {"TRACK NAME:\tKick", heading, c.row}));
        ASSERT_EQ(tracks.size(), 1U);
        ASSERT_EQ(tracks[0].clips.size(), 1U) << c.row;
        EXPECT_EQ(tracks[0].clips[0].startTime, 10.0) << c.row;
        EXPECT_EQ(tracks[0].clips[0].duration, c.duration) << c.row;
    }
}

TEST(ReportParser, aRowWithFewerThanFourColumnsIsNotARow)
{
    sk::log::ScopedCapture capture;
    const auto tracks = parseSmall(
        smallReport({"Kick"}, {"TRACK NAME:\tKick", heading, "1\t1\tKick", "1\t1\tKick\t0:01\t0:02\t0:01\tUnmuted"}));
    EXPECT_EQ(trackNames(tracks), std::vector<std::string>{"Kick(1)"});
    EXPECT_EQ(kitLines(capture).at(0), "ProToolsSessionInfoParser: 1 tracks, 1 clips | clipMap=1 rows=1 joinMisses=0 "
                                       "timeFails=0 elsewhere=0");
}

TEST(ReportParser, aClipNameJoinsTheLongestClipListEntryItBeginsWith)
{
    // GIVEN clip-list entries of different sources
    const std::string report = joinLines(
        {"O N L I N E  C L I P S  I N  S E S S I O N", "CLIP NAME\tSource File", "Kick\tkick.wav", "Kick.0\tkick0.wav",
         "Kick.01\tkick01.wav", "Sn\tsn.wav", "", "T R A C K  L I S T I N G", "TRACK NAME:\tDrums", heading,
         "1\t1\tKick.01\t1", "1\t2\tKick.02\t2", "1\t3\tKick-x\t3", "1\t4\tKic\t4", "1\t5\tSnare\t5"},
        "\n");
    // WHEN it is parsed
    const auto tracks = parseSmall(report);
    // THEN exact names win, then the longest beginning; a name no entry begins fails to join
    ASSERT_EQ(tracks.size(), 1U);
    std::vector<std::string> files;
    for (const auto& c : tracks[0].clips) {
        files.push_back(c.clipName + "->" + c.fileURL.path().filename().string());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"Kick.01->kick01.wav", "Kick.02->kick0.wav", "Kick-x->kick.wav",
                                               "Snare->sn.wav"}));
}

// The source file each clip of the report's one track plays, as "clip name->file name".
std::vector<std::string> joinedFiles(const std::vector<SessionTrackImport>& tracks)
{
    std::vector<std::string> files;
    for (const auto& track : tracks) {
        for (const auto& c : track.clips) {
            files.push_back(c.clipName + "->" + c.fileURL.path().filename().string());
        }
    }
    return files;
}

// A report whose clip list gives key i the source "k<i>.wav", and one track with a row per name.
std::string prefixReport(const std::vector<std::string>& keys, const std::vector<std::string>& names)
{
    std::vector<std::string> lines{"O N L I N E  C L I P S  I N  S E S S I O N", "CLIP NAME\tSource File"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        lines.push_back(keys[i] + "\tk" + std::to_string(i) + ".wav");
    }
    lines.insert(lines.end(), {"", "T R A C K  L I S T I N G", "TRACK NAME:\tT", heading});
    for (std::size_t i = 0; i < names.size(); ++i) {
        lines.push_back("1\t" + std::to_string(i + 1) + "\t" + names[i] + "\t" + std::to_string(i));
    }
    return joinLines(lines, "\n");
}

TEST(ReportParser, theJoinMatchesItsDefinitionOverManyKeysOfManyLengths)
{
    // GIVEN keys of many lengths over three letters, so that they begin one another often,
    // and names that are keys, keys with something after them, or anything else
    std::mt19937 random(16);
    const auto text = [&random](std::size_t length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i) {
            t += static_cast<char>('a' + random() % 3);
        }
        return t;
    };
    std::vector<std::string> keys;
    std::set<std::string> seen;
    while (keys.size() < 1'500) {
        if (std::string key = text(4 + random() % 60); seen.insert(key).second) {
            keys.push_back(key);
        }
    }
    std::vector<std::string> names;
    for (int i = 0; i < 3'000; ++i) {
        const std::string& key = keys[random() % keys.size()];
        switch (i % 3) {
        case 0:
            names.push_back(key);
            break;
        case 1:
            names.push_back(key + text(1 + random() % 8));
            break;
        default:
            names.push_back(text(1 + random() % 70));
        }
    }
    // ... and the definition: the exact key, else the longest key the name begins with
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        std::optional<std::size_t> best;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] == name) {
                best = k;
                break;
            }
            if (keys[k].size() < name.size() && name.starts_with(keys[k])
                && (!best || keys[k].size() > keys[*best].size())) {
                best = k;
            }
        }
        if (best) {
            expected.push_back(name + "->k" + std::to_string(*best) + ".wav");
        }
    }

    // WHEN the report is parsed
    sk::log::ScopedCapture capture;
    const auto tracks = parseSmall(prefixReport(keys, names));

    // THEN every row joins the key the definition picks, and only the others miss
    EXPECT_EQ(joinedFiles(tracks), expected);
    EXPECT_GT(expected.size(), names.size() / 2);
    EXPECT_LT(expected.size(), names.size());
    EXPECT_EQ(kitLines(capture).at(0),
              "ProToolsSessionInfoParser: 1 tracks, " + std::to_string(expected.size())
                  + " clips | clipMap=1500 rows=3000 joinMisses=" + std::to_string(names.size() - expected.size())
                  + " timeFails=0 elsewhere=0");
}

TEST(ReportParser, aClipNameBeginsWithAKeyAsUnicodeText)
{
    struct Case {
        std::string key;
        std::string name;
        bool joins;
    };
    const std::vector<Case> cases{
        {"Caf\u00e9", "Cafe\u0301.01", true}, // precomposed key, combining name
        {"Cafe\u0301", "Caf\u00e9-02", true}, // and the other way round
        {"\u212b", "\u00c5 take", true},      // the Angstrom sign is a singleton for A-ring
        {"Cafe", "Caf\u00e9.01", false},      // "e" is no beginning of "é"
        {"Cafe", "Cafe\u0301.01", false},     // however it is written
        {"Caf\u00e9", "Caf\u00e9", true},     // the exact key
    };
    for (const auto& c : cases) {
        const auto tracks = parseSmall(prefixReport({c.key}, {c.name}));
        EXPECT_EQ(joinedFiles(tracks).size(), c.joins ? 1U : 0U) << c.key << " / " << c.name;
    }
}

TEST(ReportParser, theClipListKeepsItsLastRowPerNameAndSkipsItsHeading)
{
    const std::string report =
        joinLines({"O N L I N E  C L I P S  I N  S E S S I O N", "CLIP NAME\tSource File", "Kick\told.wav", "  ",
                   "Kick\tnew.wav", "\tnameless.wav", "Lonely", "", "T R A C K  L I S T I N G", "TRACK NAME:\tDrums",
                   heading, "1\t1\tKick\t1", "1\t2\tCLIP NAME\t2", "1\t3\tLonely\t3"},
                  "\n");
    sk::log::ScopedCapture capture;
    const auto tracks = parseSmall(report);
    ASSERT_EQ(tracks.at(0).clips.size(), 1U);
    EXPECT_EQ(tracks[0].clips[0].fileURL, path("/S/Audio Files/new.wav"));
    EXPECT_EQ(kitLines(capture).at(0), "ProToolsSessionInfoParser: 1 tracks, 1 clips | clipMap=1 rows=3 joinMisses=2 "
                                       "timeFails=0 elsewhere=0");
}

TEST(ReportParser, columnsArePaddedWithSpacesAndUnicodeSpaces)
{
    for (const std::string pad : {"", "   ", " \xE3\x80\x80 ", "\xC2\xA0", "\xE2\x80\x83   "}) {
        const std::string name = "Kick" + pad;
        const auto tracks = parseSmall(
            smallReport({pad + name}, {"TRACK NAME:\tDrums" + pad, heading, "1\t1\t" + pad + name + "\t0:01" + pad}));
        ASSERT_EQ(tracks.size(), 1U) << pad;
        EXPECT_EQ(tracks[0].name, "Drums") << pad;
        ASSERT_EQ(tracks[0].clips.size(), 1U) << pad;
        EXPECT_EQ(tracks[0].clips[0].clipName, "Kick") << pad;
        EXPECT_EQ(tracks[0].clips[0].startTime, 1.0) << pad;
    }
}

// --- Times -------------------------------------------------------------------------------------

struct SecondsCase {
    std::string text;
    std::optional<double> seconds;
};

TEST(ReportParser, parseSecondsReadsSecondsMinutesHoursAndTimecode)
{
    const std::vector<SecondsCase> cases{
        {"5", 5.0},
        {"0:05.500", 5.5},
        {"1:00:00", 3600.0},
        {"00:00:05:12", 5.0},
        {"01:02:03:24", 3723.0},
        {"1::2", 62.0},
        {":5:", 5.0},
        {"86400", 86400.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1:30", 90.0},
        {"0:01.5", 1.5},
        {"12.25", 12.25},
        {"1:02:03.5", 3723.5},
        {"00000000000000000005", 5.0},
        {"0:0000000000000000001.5", 1.5},
        {"90000", std::nullopt},
        {"", std::nullopt},
        {":::", std::nullopt},
        {"1:2:3:4:5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0:0x", std::nullopt},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"abc", std::nullopt},
        // only the decimal forms the report writes: no sign, exponent, hex or special values
        {"-3", std::nullopt},
        {"+2", std::nullopt},
        {"1e2", std::nullopt},
        {"1:2e1", std::nullopt},
        {"1:nan", std::nullopt},
        {"1:inf", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"-1:30", std::nullopt},
        {"1:-30", std::nullopt},
        {".", std::nullopt},
        {"1:.", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1:" + std::string(400, '9'), std::nullopt},
        {"1" + std::string(306, '0') + ":0:0", std::nullopt}, // finite pieces, an infinite sum
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser::parseSeconds(c.text), c.seconds) << '"' << c.text << '"';
    }
}

// --- Source resolution ---------------------------------------------------------------------------

TEST(ReportParser, aFileWithoutLocationIsInTheAudioFolderWithoutACheck)
{
    FakeDisk disk;
    parser::SourceResolver resolver{.audioFolder = "/S/Audio Files/", .exists = disk.probe()};
    EXPECT_EQ(resolver.resolve("a.wav"), path("/S/Audio Files/a.wav"));
    EXPECT_TRUE(disk.asked.empty());
    EXPECT_EQ(resolver.resolvedOutsideTheSessionFolder, 0);
}

TEST(ReportParser, aFileInTheAudioFolderIsNotElsewhereAndIsResolvedOnce)
{
    FakeDisk disk{{"/S/Audio Files/a.wav"}};
    parser::SourceResolver resolver{.audioFolder = "/S/./x/../Audio Files", .exists = disk.probe()};
    resolver.locations["a.wav"] = {"Elsewhere:Folder:"};
    EXPECT_EQ(resolver.resolve("a.wav").path().lexically_normal(), path("/S/Audio Files/a.wav"));
    const auto checks = disk.asked.size();
    EXPECT_EQ(resolver.resolve("a.wav").path().lexically_normal(), path("/S/Audio Files/a.wav"));
    EXPECT_EQ(disk.asked.size(), checks);
    EXPECT_EQ(resolver.resolvedOutsideTheSessionFolder, 0);
}

TEST(ReportParser, aLocationIsFoundOnTheStartupVolumeAndRememberedForItsNextFiles)
{
    // GIVEN files of one location on the start-up volume only
    FakeDisk disk{{"/Users/a/S/Audio Files/one.wav", "/Users/a/S/Audio Files/two.wav"}};
    parser::SourceResolver resolver{.audioFolder = "/Users/a/S/Audio Files", .exists = disk.probe()};
    resolver.locations["one.wav"] = {"Disk:Users:a:S:Audio Files:"};
    resolver.locations["two.wav"] = {"Disk:Users:a:S:Audio Files:"};

    // WHEN both are resolved
    EXPECT_EQ(resolver.resolve("one.wav"), path("/Users/a/S/Audio Files/one.wav"));
    EXPECT_EQ(disk.asked, (std::vector<std::string>{"/Volumes/Disk/Users/a/S/Audio Files/one.wav",
                                                    "/Users/a/S/Audio Files/one.wav"}));
    disk.asked.clear();
    EXPECT_EQ(resolver.resolve("two.wav"), path("/Users/a/S/Audio Files/two.wav"));

    // THEN the second costs one check, in the folder where the first was found
    EXPECT_EQ(disk.asked, std::vector<std::string>{"/Users/a/S/Audio Files/two.wav"});
    EXPECT_EQ(resolver.byHFSDirectory.at("Disk:Users:a:S:Audio Files:"), "/Users/a/S/Audio Files");
}

TEST(ReportParser, aFileFoundNowhereLiesInTheFirstExistingCandidateFolder)
{
    struct Case {
        std::set<std::string> entries;
        path expected;
        long elsewhere;
    };
    const std::vector<Case> cases{
        {{"/Volumes/Disk/Old"}, "/Volumes/Disk/Old/gone.wav", 1},
        {{"/Old", "/Volumes/Disk/Other"}, "/Old/gone.wav", 1},
        {{"/S/Audio Files", "/Volumes/Disk/Other"}, "/Volumes/Disk/Other/gone.wav", 1},
        {{"/S/Audio Files"}, "/S/Audio Files/gone.wav", 0},
        {{}, "/S/Audio Files/gone.wav", 0},
    };
    for (const auto& c : cases) {
        FakeDisk disk{c.entries};
        parser::SourceResolver resolver{.audioFolder = "/S/Audio Files", .exists = disk.probe()};
        resolver.locations["gone.wav"] = {"Disk:Old:", "::", "Disk:Other:"};
        EXPECT_EQ(resolver.resolve("gone.wav"), c.expected);
        EXPECT_EQ(resolver.resolvedOutsideTheSessionFolder, c.elsewhere) << c.expected;
        EXPECT_TRUE(resolver.byHFSDirectory.empty());
    }
}

TEST(ReportParser, aOnePieceLocationPointsAtTheVolumeAndTheRootFolder)
{
    FakeDisk disk{{"/take.wav"}};
    parser::SourceResolver resolver{.audioFolder = "/S/Audio Files", .exists = disk.probe()};
    resolver.locations["take.wav"] = {"Macintosh HD:"};
    EXPECT_EQ(resolver.resolve("take.wav"), path("/take.wav"));
    EXPECT_EQ(disk.asked, (std::vector<std::string>{"/Volumes/Macintosh HD/take.wav", "/take.wav"}));
}

TEST(ReportParser, clipsOfOneFileNameShareTheFileTheFirstOfThemFound)
{
    // GIVEN a file name listed in two folders and played by two clips
    const std::string report =
        joinLines({"O N L I N E  F I L E S  I N  S E S S I O N", "Filename\tLocation",
                   "Take.wav\tDisk:A:", "Take.wav\tDisk:B:", "", "O N L I N E  C L I P S  I N  S E S S I O N",
                   "Take\tTake.wav", "Take.dup\tTake.wav", "", "T R A C K  L I S T I N G", "TRACK NAME:\tT", heading,
                   "1\t1\tTake\t1", "1\t2\tTake.dup\t2"},
                  "\n");
    struct Case {
        std::set<std::string> entries;
        path expected;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases{
        {{"/Volumes/Disk/B/Take.wav"},
         "/Volumes/Disk/B/Take.wav",
         {"/Volumes/Disk/A/Take.wav", "/A/Take.wav", "/Volumes/Disk/B/Take.wav"}},
        {{"/A/Take.wav", "/Volumes/Disk/B/Take.wav"}, "/A/Take.wav", {"/Volumes/Disk/A/Take.wav", "/A/Take.wav"}},
    };
    for (const auto& c : cases) {
        FakeDisk disk{c.entries};
        // WHEN the report is parsed
        const auto tracks = parser::parse(report, "/S/Audio Files", disk.probe());
        // THEN both clips play the file found for the first, which alone asked the disk
        ASSERT_EQ(tracks.size(), 1U);
        ASSERT_EQ(tracks[0].clips.size(), 2U);
        EXPECT_EQ(tracks[0].clips[0].fileURL, c.expected);
        EXPECT_EQ(tracks[0].clips[1].fileURL, c.expected);
        EXPECT_EQ(disk.asked, c.asked) << c.expected;
    }
}

// --- AAF media -----------------------------------------------------------------------------------

TEST(ReportParser, aafMediaIsFoundAsAClipSourceOrInAFileSection)
{
    EXPECT_TRUE(parser::referencesAAFMedia(fixture("session-report-aaf.txt")));
    EXPECT_FALSE(parser::referencesAAFMedia(fixture("session-report.txt")));
    EXPECT_FALSE(parser::referencesAAFMedia(fixture("session-report-crlf.txt")));

    const std::string filesOnly = "o f f l i n e  f i l e s  i n  s e s s i o n\r\nFilename\tLocation\r\n";
    EXPECT_TRUE(parser::referencesAAFMedia(filesOnly + "Mix.aaf\tData:\r\n"));
    EXPECT_TRUE(parser::referencesAAFMedia(filesOnly + "  Mix.Aaf  \r\n"));
    EXPECT_FALSE(parser::referencesAAFMedia(filesOnly + "Mix.wav\tData:Mix.aaf\r\n"));
    EXPECT_FALSE(parser::referencesAAFMedia("T R A C K  L I S T I N G\nMix.aaf\tData:\n"));
    EXPECT_FALSE(parser::referencesAAFMedia("O N L I N E  C L I P S  I N  S E S S I O N\nMix.aaf\ttake.wav\n"));
}

} // namespace
} // namespace ptk
