// A template's session data brought into a simulated Pro Tools 2025.10: the jobs that import
// nothing, the rows set aside and given back, folders rescued and copies cleaned up, missing
// top-level rows put in place, and every way Pro Tools spoils the step. After every case no
// temporary name and no anchor track is left in the session unless a warning says so.

#include "tests/sim/TemplateDataWorld.h"

#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ui/SessionImportDialog.h>

#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using Names = std::vector<std::string>;
namespace command = ptsim::command;

// How the job asks for the template.
enum class Ask { routingOnly, matchTemplate, templateTracks };

// One case of the table. The template file, the job's list of rows and the session are laid out
// apart, so a case can make them disagree. Everything the step leaves behind is compared exactly,
// except log lines that end in "*".
struct Scenario {
    const char* name;
    TrackRows session;
    TrackRows templateFile;
    std::optional<TrackRows> jobRows; // none: the template file's rows
    // The default is never relied on in the table: the fields are given by position, so each case
    // states its own.
    Ask ask = Ask::templateTracks;
    // A path that is absent and a path that is an empty string are separate cases, because the
    // job's field is an optional string. Both must end in the "no template path" warning when the
    // template was asked for, and in silence when it wasn't.
    enum class Path { none, empty, templateFile } path = Path::templateFile;
    // Runs on the finished world just before the step, which makes it the place to script refusals
    // and dialogs. Left empty when Pro Tools is to behave normally.
    std::function<void(TemplateDataWorld&)> setUp;
    // The step's "template: " lines; one ending in "*" stands for every line it begins.
    Names lines;
    // Compared whole and in order with what the step returns. A case that expects a thrown error
    // leaves this empty, since a step that throws returns no warnings.
    Names warnings;
    // The rows expected at the end, in Pro Tools' order, each with its folder and kind. A row in
    // the right folder but the wrong place fails the case.
    TrackRows sessionAfter;
    // The thrown text: "{import}" stands for the description of the refused Import.
    std::optional<std::string> failure{};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// The template file lies in a temporary directory, so its path differs on each run and can't be
// written into the table. Expected lines carry this mark until they are compared.
const std::string pathMark = "{path}";
// Stands for the text of a refused import, which the test body obtains from the simulator at run
// time rather than spelling it out in the table.
const std::string importMark = "{import}";

// Fills in one mark. The text is taken by value, so the scenario's own string stays as written.
std::string replaced(std::string text, const std::string& mark, const std::string& by)
{
    // Only the first occurrence is replaced, so an expected text may hold a given mark once. A
    // text without the mark comes back unchanged, which lets every expected line pass through
    // here.
    if (const auto at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), by);
    }
    return text;
}

// Compares one log line with its expectation. The "*" counts only as the last character and is
// used where a line ends in an error description that the table doesn't spell out.
bool lineMatches(const std::string& line, const std::string& expected)
{
    // The check for an empty string comes first because back() on an empty string is undefined.
    if (!expected.empty() && expected.back() == '*') {
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test. "template: couldn't rename 'Snare' away: *" accepts any reason after the colon,
        // but not another track's name.
        return line.rfind(expected.substr(0, expected.size() - 1), 0) == 0;
    }
    return line == expected;
}

// The line logged when the session holds part of the template. present({"Snare", "Bass"}, 2) gives
// "2 row(s) present, 2 missing [Snare | Bass]". The missing names must be in the template's order,
// because the line is compared as a whole.
std::string present(const Names& missing, std::size_t presentCount)
{
    return "template: " + std::to_string(presentCount) + " row(s) present, " + std::to_string(missing.size())
           + " missing [" + sk::text::joined(missing, " | ") + "] \u2014 setting the present ones aside first";
}

// Still holds the path mark; the test body fills it in just before comparing.
const std::string imported = "template: imported '{path}' as new tracks";

// `rows` counts everything the import added and `copies` the part of it that the session already
// had. With Drums and Kick in the session and a template of Drums, Kick, Snare and Bass, the
// import adds four rows, two of them copies: newRows(4, 2).
std::string newRows(int rows, int copies)
{
    return "template: " + std::to_string(rows) + " new row(s), " + std::to_string(copies)
           + " of them copies of rows the session already had";
}

// Takes the plain name and adds the "-qn" itself: "Kick" expects the attempt to turn 'Kick-qn'
// into 'Kick'. The closing "*" leaves the reason for the refusal open.
std::string renameBackRefused(const std::string& name)
{
    return "template: couldn't rename '" + name + "-qn' back to '" + name + "': *";
}

// Unlike renameBackRefused, this expects names that already end in "-qn", as they stand in the
// session. They are joined with a comma because this is text for the user; the log lines use " |
// ".
std::string keptTemporary(const Names& names)
{
    return "Some tracks kept a temporary name \u2014 rename " + sk::text::joined(names, ", ")
           + " (drop the \u201C-qn\u201D)";
}

// Holds no state: each case builds its own world in the test body, because the session and the
// template file it starts from come from the parameter.
class TemplateDataSim : public ::testing::TestWithParam<Scenario> {};

// One body for the whole table. It lays out the world, obtains the refusal text if the case needs
// it, scripts the faults, runs the step, and then checks warnings, failure, log lines, rows and
// leftovers. The order of the preparations matters, because the refusal is obtained from the same
// simulator that the step then uses.
TEST_P(TemplateDataSim, TheSessionEndsWithTheTemplateRowsAndNothingOfTheStepsOwn)
{
    const Scenario& s = GetParam();
    // GIVEN a session and a template as the scenario lays them out, and Pro Tools as it behaves
    TemplateDataWorld world(s.session, s.templateFile);
    const std::string path = world.templateFile.string();
    std::string importRefusal;
    // Only cases that expect a thrown error make this extra import. The others reach the step with
    // no import attempted before it.
    if (s.failure) {
        // The step's error quotes the description of the refused import, so the same kind of
        // import is refused here once and its text kept. The expected failure is then built from
        // what the client really reports, not from a copied string that would have to follow its
        // wording.
        importRefusal = world.scriptedFailure(command::importData, [&world, &path] {
            return world.pt.ptsl().importSessionData(
                path, ptk::PTSLMatchTrackOptions::importAsNewTrack, ptk::PTSLMainPlaylistOptions::doNotImport,
                ptk::PTSLAudioMediaOptions::linkToSource, std::string(), false, false, false);
        });
        // The refused import above may have logged lines of its own. Clearing the sink keeps them
        // out of the lines counted for the step.
        world.capture.sink().clear();
    }
    // Comes after the refusal above so that the import made there can't use up a fault meant for
    // the step. The check is needed because calling an empty std::function throws.
    if (s.setUp) {
        s.setUp(world);
    }
    MultiTrackImportData data;
    // Matching the template is a mode of its own, while importing its tracks is a flag on top of
    // the routing mode. Ask::routingOnly therefore gives routing with the flag off, the one
    // combination for which the step is expected to do and say nothing.
    data.importMode = s.ask == Ask::matchTemplate ? ImportMode::matchTemplate : ImportMode::routing;
    data.importsTemplateTracks = s.ask == Ask::templateTracks;
    // The nested choice yields an optional in each branch: no value, a value that is the empty
    // string, or the real file.
    data.templatePath = s.path == Scenario::Path::none    ? std::nullopt
                        : s.path == Scenario::Path::empty ? std::optional<std::string>("")
                                                          : std::optional<std::string>(path);
    // Without a list of its own, a case uses the template file's rows. Two cases list fewer rows
    // than the file holds: there the file's Pad comes in although the job never named it, clashes
    // with the session's Pad and arrives as "Pad.1". An explicit empty list stands for a job that
    // carries no rows.
    data.templateRows = TemplateDataWorld::jobRows(s.jobRows.value_or(s.templateFile));

    // WHEN the step runs
    const TemplateStepEnd end = world.importTemplate(data);

    // THEN it warns, or fails, exactly as the scenario says, with its own log lines
    EXPECT_EQ(end.warnings, s.warnings);
    // Comparing optionals checks both directions: a case without an expected failure also fails if
    // the step throws, or if it never finishes, since the world reports that as a failure too.
    EXPECT_EQ(end.failure,
              s.failure ? std::optional<std::string>(replaced(*s.failure, importMark, importRefusal)) : std::nullopt);
    // The sink holds log lines from everything that ran, so only those with the step's own prefix
    // are kept, in the order they were logged.
    Names lines;
    for (const std::string& line : world.lines()) {
        if (line.starts_with("template: ")) {
            lines.push_back(line);
        }
    }
    // An assertion, not an expectation: the loop below indexes both lists with one counter and
    // would read past the shorter one if the counts differed.
    ASSERT_EQ(lines.size(), s.lines.size()) << sk::text::joined(lines, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lineMatches(lines[i], replaced(s.lines[i], pathMark, path)))
            << lines[i] << "\n  expected " << s.lines[i];
    }
    // AND the session holds the rows the scenario ends with, no dialog is left up, and a
    // temporary name or an anchor track remains only where the user is told of it
    EXPECT_EQ(world.rows(), s.sessionAfter);
    // A modal left open would block the user, so this holds for every case, including the one
    // whose import leaves a report on screen for the step to dismiss.
    EXPECT_TRUE(world.pt.ui->openDialogs().empty());
    // Gathers every text the user gets to see, so that the check for leftovers below can search
    // them together.
    Names told = end.warnings;
    if (end.failure) {
        // The thrown text counts as well. When the import fails and Kick's name isn't given back,
        // there are no warnings at all and only the error mentions "Kick-qn".
        told.push_back(*end.failure);
    }
    // A plain substring search over the gathered texts. The row's full present name must appear,
    // so a warning that says "Kick" doesn't cover a track left as "Kick-qn".
    const auto toldOf = [&told](const std::string& name) {
        return std::any_of(told.begin(), told.end(),
                           [&name](const std::string& text) { return text.find(name) != std::string::npos; });
    };
    // This repeats part of the row comparison on purpose: sessionAfter may itself list a temporary
    // name, and this loop then makes sure that the case also expects the user to hear of it.
    for (const TrackRow& row : world.rows()) {
        // "-qn" is looked for anywhere in the name, the anchor by its prefix, so that a number
        // after it still counts, and the last name only as a whole.
        if (row.name.find("-qn") != std::string::npos || row.name.starts_with("Quenda Anchor")
            || row.name == "qN DELETE ME") {
            EXPECT_TRUE(toldOf(row.name)) << row.name << " is left and no warning names it";
        }
    }
}

// Looks at the request itself, which the table doesn't do: a wrong import option could leave the
// same rows behind and pass every scenario.
TEST(TemplateDataImport, TheTemplateComesInOnceAsNewTracksWithoutClipsPlaylistsOrAutomation)
{
    // GIVEN an empty session and a template with a folder
    const TrackRows rows{folderRow("Drums"), trackRow("Kick", "Drums")};
    // With an empty session there is nothing to set aside, rescue or delete, so one import is all
    // the step needs and the rows must end up exactly as in the template.
    TemplateDataWorld world({}, rows);
    MultiTrackImportData data;
    data.importsTemplateTracks = true;
    data.templatePath = world.templateFile.string();
    data.templateRows = TemplateDataWorld::jobRows(rows);

    // WHEN the step runs
    const TemplateStepEnd end = world.importTemplate(data);

    // THEN Pro Tools was asked once for the template's session data, as new tracks, linked to its
    // media, with nothing of its playlists, clips, clip gain or automation
    EXPECT_EQ(end.warnings, Names{});
    std::vector<nlohmann::json> imports;
    // The simulated server keeps a record of its calls. Filtering by command leaves the imports,
    // and their count shows whether the step asked more than once.
    for (const ptsim::CallRecord& call : world.pt.proTools.server().calls()) {
        if (call.command() == command::importData) {
            imports.push_back(call.body);
        }
    }
    // Must stop the test on a mismatch, because the lines below read the first element.
    ASSERT_EQ(imports.size(), 1u);
    // value() returns the given default when the key is absent, so a missing field shows up as a
    // failed comparison and not as an exception.
    EXPECT_EQ(imports[0].value("import_type", ""), "Session");
    EXPECT_EQ(imports[0].value("session_path", ""), world.templateFile.string());
    const nlohmann::json sessionData = imports[0].value("session_data", nlohmann::json::object());
    EXPECT_EQ(sessionData.value("audio_options", ""), "AMOptions_LinkToSourceAudio");
    EXPECT_EQ(sessionData.value("match_options", ""), "MTOptions_ImportAsNewTrack");
    EXPECT_EQ(sessionData.value("playlist_options", ""), "MPOptions_DoNotImport");
    // The whole object is compared, so an additional key fails the test just as a changed value
    // does.
    EXPECT_EQ(sessionData.value("track_data_to_import", nlohmann::json()),
              (nlohmann::json{{"track_data_preset_path", ""},
                              {"clip_gain", false},
                              {"clips_and_media", false},
                              {"volume_automation", false}}));
    EXPECT_EQ(world.rows(), rows);
}

// Shared by many cases, as the template, as the session or as the expected end. Changing it
// changes all of them.
const TrackRows kickAndSnare{trackRow("Kick"), trackRow("Snare")};

// Fields are given by position, so a new field in Scenario has to go last or be added to every
// row. In the nested-folder case Snare can't be moved into the session's Drums, so the copied
// Drums and Kick stay to hold it. They occupy the plain names, which is why Drums and Kick keep
// "-qn" although no fault is scripted.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, TemplateDataSim,
    ::testing::Values(
        Scenario{"modeWithoutTemplate",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::routingOnly,
                 Scenario::Path::empty,
                 {},
                 {},
                 {},
                 {trackRow("Kick")}},
        Scenario{"matchTemplateWithoutPath",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::matchTemplate,
                 Scenario::Path::none,
                 {},
                 {"template: mode matchTemplate with no template path \u2014 nothing to import session data from"},
                 {"Match template: no Pro Tools template selected, so its track structure wasn't imported"},
                 {trackRow("Kick")}},
        Scenario{"emptyPath",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::empty,
                 {},
                 {"template: mode routing with no template path \u2014 nothing to import session data from"},
                 {"Template tracks: no Pro Tools template selected, so its track structure wasn't imported"},
                 {trackRow("Kick")}},
        Scenario{"noRows",
                 {trackRow("Kick")},
                 kickAndSnare,
                 TrackRows{},
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {"template: the job carries no template rows (queued before they travelled) \u2014 skipping Import "
                  "Session Data"},
                 {"Template tracks: this job was queued before the template's rows travelled with it \u2014 "
                  "re-create it from the wizard to import the template"},
                 {trackRow("Kick")}},
        Scenario{"allPresent",
                 {trackRow("kick"), trackRow("Snare (Stereo)")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::matchTemplate,
                 Scenario::Path::templateFile,
                 {},
                 {"template: every one of the 2 template row(s) is already in the session \u2014 skipping Import "
                  "Session Data"},
                 {},
                 {trackRow("kick"), trackRow("Snare (Stereo)")}},
        Scenario{"emptySession",
                 {},
                 {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Bass")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {"template: none of the template's 3 row(s) is in the session \u2014 importing it whole", imported},
                 {},
                 {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Bass")}},
        Scenario{"splitWithAFolderTheSessionHad",
                 {folderRow("Drums"), trackRow("Kick", "Drums")},
                 {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"), trackRow("Bass")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {present({"Snare", "Bass"}, 2), imported, newRows(4, 2), "template: rescuing [Snare] into 'Drums-qn'",
                  "template: deleting 2 duplicate(s) [Kick | Drums]"},
                 {},
                 {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums"), trackRow("Bass")}},
        Scenario{"thatFolderInsideAnotherFolder",
                 {folderRow("Band"), folderRow("Drums", "Band"), trackRow("Kick", "Drums")},
                 {folderRow("Drums"), trackRow("Kick", "Drums"), trackRow("Snare", "Drums")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {present({"Snare"}, 2), imported, newRows(3, 2),
                  "template: 1 row(s) belong inside a nested folder, which 'Move to' cannot reach [Snare]",
                  "template: keeping 2 copy row(s) that still hold something the session didn't have [Drums | Kick]",
                  renameBackRefused("Drums"), renameBackRefused("Kick"),
                  "template: 2 track(s) kept their temporary name [Drums-qn | Kick-qn]"},
                 {"Template tracks: 1 template row(s) couldn't be moved into the folder they belong to (Pro Tools' "
                  "\u201CMove to\u201D can't reach a folder inside another folder) \u2014 place Snare by hand",
                  "Template tracks: 2 duplicated template row(s) were left in place because they still hold tracks "
                  "\u2014 check Drums, Kick",
                  keptTemporary({"Drums-qn", "Kick-qn"})},
                 {folderRow("Band"), folderRow("Drums-qn", "Band"), trackRow("Kick-qn", "Drums-qn"), folderRow("Drums"),
                  trackRow("Kick", "Drums"), trackRow("Snare", "Drums")}},
        Scenario{"secondOfThreeRenamesAsideRefused",
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Bass")},
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Bass"), trackRow("Tom")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) { w.pt.proTools.faults().failNthCall(command::renameTargetTrack, 2); },
                 {present({"Tom"}, 3), "template: couldn't rename 'Snare' away: *"},
                 {"Template tracks: the session's \u201CSnare\u201D couldn't be set aside, so the template wasn't "
                  "imported"},
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Bass")}},
        Scenario{"trackListUnreadableAfterTheRenames",
                 kickAndSnare,
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Tom")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) { w.pt.proTools.faults().failNthCall(command::getTrackList, 2); },
                 {present({"Tom"}, 2), "template: 2 rename(s) not visible in the track list \u2014 reverting"},
                 {"Template tracks: Pro Tools didn't accept the temporary names, so the template wasn't imported"},
                 kickAndSnare},
        Scenario{"importFailsWithoutTemplateTracks",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::matchTemplate,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) { w.pt.proTools.faults().failNthCall(command::importData, 1); },
                 {present({"Snare"}, 1), "template: Import Session Data failed for '{path}': *"},
                 {"Match template: Pro Tools couldn't import the template's session data"},
                 {trackRow("Kick")}},
        Scenario{"importFailsWithTemplateTracks",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) { w.pt.proTools.faults().failNthCall(command::importData, 1); },
                 {present({"Snare"}, 1), "template: Import Session Data failed for '{path}': *"},
                 {},
                 {trackRow("Kick")},
                 "Pro Tools couldn't import the template's tracks, so nothing was changed. {import}"},
        Scenario{"importFailsWithTemplateTracksAndANameIsNotGivenBack",
                 {trackRow("Kick")},
                 kickAndSnare,
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) {
                     // The import is refused after Kick has been renamed to "Kick-qn", so the step
                     // has to undo that rename before it reports the error.
                     w.pt.proTools.faults().failNthCall(command::importData, 1);
                     // The first rename sets Kick aside and succeeds; the second is the one that
                     // would give the name back. Refusing it leaves "Kick-qn" in the session, and
                     // the error then can't claim that nothing was changed.
                     w.pt.proTools.faults().failCalls(command::renameTargetTrack, {2});
                 },
                 {present({"Snare"}, 1), "template: Import Session Data failed for '{path}': *",
                  renameBackRefused("Kick"), "template: 1 track(s) kept their temporary name [Kick-qn]"},
                 {},
                 {trackRow("Kick-qn")},
                 "Pro Tools couldn't import the template's tracks. {import}; " + keptTemporary({"Kick-qn"})},
        Scenario{"unlistedClashCopiesDeleted",
                 {trackRow("Pad"), trackRow("Kick")},
                 {trackRow("Kick"), trackRow("Pad"), trackRow("Tom")},
                 TrackRows{trackRow("Kick"), trackRow("Tom")},
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {present({"Tom"}, 1), imported, newRows(3, 1),
                  "template: deleting 1 copy(ies) of rows the template holds but does not list [Pad.1]",
                  "template: deleting 1 duplicate(s) [Kick]"},
                 {},
                 {trackRow("Pad"), trackRow("Kick"), trackRow("Tom")}},
        Scenario{"bothDeletionsFailing",
                 {trackRow("Pad"), trackRow("Kick"), trackRow("Snare")},
                 {trackRow("Snare"), trackRow("Kick"), trackRow("Tom"), trackRow("Pad")},
                 TrackRows{trackRow("Snare"), trackRow("Kick"), trackRow("Tom")},
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 [](TemplateDataWorld& w) {
                     // The step deletes twice: first the unlisted copy Pad.1, then the duplicates
                     // Snare and Kick. With both refused, the copies still hold the names Snare
                     // and Kick, so the session's own tracks can't get them back. The failed
                     // renames follow from this and aren't scripted.
                     w.pt.proTools.faults().failCalls(command::deleteTracks, {1, 2});
                 },
                 {present({"Tom"}, 2), imported, newRows(4, 2),
                  "template: deleting 1 copy(ies) of rows the template holds but does not list [Pad.1]",
                  "template: deleting the unlisted copies failed: *",
                  "template: deleting 2 duplicate(s) [Snare | Kick]", "template: deleting the duplicates failed: *",
                  renameBackRefused("Kick"), renameBackRefused("Snare"),
                  "template: 2 track(s) kept their temporary name [Kick-qn | Snare-qn]"},
                 {"Template tracks: 1 duplicated template row(s) couldn't be deleted \u2014 remove Pad.1 by hand",
                  "Template tracks: 2 duplicated template row(s) couldn't be deleted \u2014 remove Kick, Snare by hand",
                  keptTemporary({"Kick-qn", "Snare-qn"})},
                 {trackRow("Pad"), trackRow("Kick-qn"), trackRow("Snare-qn"), trackRow("Snare"), trackRow("Kick"),
                  trackRow("Tom"), trackRow("Pad.1")}},
        Scenario{
            "aModalLeftUp",
            {trackRow("Kick")},
            kickAndSnare,
            std::nullopt,
            Ask::templateTracks,
            Scenario::Path::templateFile,
            [](TemplateDataWorld& w) { ptsim::leaveDialogAfterSessionImport(*w.pt.ui, ptsim::sessionImportReport()); },
            {present({"Snare"}, 1), imported,
             "template: dismissed a dialog Pro Tools left up after Import Session Data", newRows(2, 1),
             "template: deleting 1 duplicate(s) [Kick]"},
            {},
            kickAndSnare},
        Scenario{"missingTopLevelRowsPlacedWhereTheTemplateHasThem",
                 {trackRow("Kick"), trackRow("Bass")},
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Bass")},
                 std::nullopt,
                 Ask::templateTracks,
                 Scenario::Path::templateFile,
                 {},
                 {present({"Snare"}, 2), imported, newRows(3, 2), "template: deleting 2 duplicate(s) [Kick | Bass]",
                  "template: placing the missing top-level row(s) where the template has them"},
                 {},
                 {trackRow("Kick"), trackRow("Snare"), trackRow("Bass")}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenda::test
