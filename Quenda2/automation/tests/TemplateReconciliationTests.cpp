// Template reconciliation: which of a template's rows the session holds, which imported copies
// go, where new rows are moved and where missing top-level rows belong.

#include <Quenda2/automation/templates/ProToolsTemplateReconciliation.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::ProToolsTemplateReconciliation {

void PrintTo(const Presence& presence, std::ostream* os)
{
    static const char* const kinds[] = {"noRows", "allPresent", "nonePresent", "partial"};
    *os << kinds[static_cast<int>(presence.kind)] << " present=" << ::testing::PrintToString(presence.present)
        << " missing=" << ::testing::PrintToString(presence.missing);
}

void PrintTo(const Rescue& rescue, std::ostream* os)
{
    *os << rescue.destination << " <- " << ::testing::PrintToString(rescue.members);
}

namespace {

using Row = MultiTrackImportData::TemplateRow;
using ptk::TrackType;
using Kind = Presence::Kind;

ptk::Track track(std::string name, std::string parent = {}, TrackType type = TrackType::audio)
{
    return ptk::Track{.name = std::move(name), .type = type, .parent = std::move(parent)};
}

ptk::Track folder(std::string name, std::string parent = {})
{
    return track(std::move(name), std::move(parent), TrackType::basicFolder);
}

// Top-level audio tracks of these names.
Tracks tracks(const Names& names)
{
    Tracks result;
    for (const std::string& name : names) {
        result.push_back(track(name));
    }
    return result;
}

// Top-level rows of these names.
TemplateRows rows(const Names& names)
{
    TemplateRows result;
    for (const std::string& name : names) {
        result.push_back({name, std::nullopt});
    }
    return result;
}

Names namesOf(const Tracks& list)
{
    Names names;
    for (const ptk::Track& t : list) {
        names.push_back(t.name);
    }
    return names;
}

struct PresenceCase {
    const char* label;
    TemplateRows rows;
    Tracks tracks;
    Presence expected;
};

// clang-format off
const PresenceCase presenceCases[] = {
    {"a channel format and letter case do not make another row",
     rows({"Kick (Stereo)", "Snare"}), tracks({"kick"}), {Kind::partial, {"kick"}, {"Snare"}}},
    {"another parenthesised word, a numbering suffix, a line break do",
     rows({"Kick (Drum)", "Kick.1", "Kick\n"}), tracks({"Kick"}), {Kind::nonePresent}},
    {"blanks and tabs at the ends do not",
     rows({" Kick\t", "Snare"}), tracks({"Kick"}), {Kind::partial, {"Kick"}, {"Snare"}}},
    {"the first session track with the key names the row",
     rows({"bass", "Other"}), tracks({"Bass", "BASS (mono)"}), {Kind::partial, {"Bass"}, {"Other"}}},
    {"absent rows with one key are all missing",
     rows({"Pad", "pad", "Kick"}), tracks({"Kick"}), {Kind::partial, {"Kick"}, {"Pad", "pad"}}},
    {"present rows with one key are present once",
     rows({"Pad", "PAD (Stereo)", "Lead"}), tracks({"pad"}), {Kind::partial, {"pad"}, {"Lead"}}},
    {"present names come in session order",
     rows({"Vox", "Bass", "Gone", "Drums"}), tracks({"Drums", "Other", "Bass", "Vox"}),
     {Kind::partial, {"Drums", "Bass", "Vox"}, {"Gone"}}},
    {"rows but no session tracks", rows({"Kick", "Snare"}), {}, {Kind::nonePresent}},
    {"no rows, even with tracks", {}, tracks({"Kick"}), {Kind::noRows}},
    {"no rows and no tracks", {}, {}, {Kind::noRows}},
    {"every row present", rows({"Kick", "snare (Stereo)"}), tracks({"Snare", "Kick", "Vox"}), {Kind::allPresent}},
};
// clang-format on

TEST(TemplateReconciliation, PresentRowsAreTheRowsTheSessionHoldsByRowKey)
{
    for (const PresenceCase& c : presenceCases) {
        // GIVEN the template's rows and the session's tracks / WHEN presence is worked out / THEN
        EXPECT_EQ(presentRows(c.rows, c.tracks), c.expected) << c.label;
    }
}

TEST(TemplateReconciliation, SessionOrderPutsNamesTheSessionLacksLastAndKeepsTiesInOrder)
{
    // GIVEN names partly in the session, one of them twice / WHEN ordered / THEN by first track, the rest after
    EXPECT_EQ(sessionOrder({"C", "X", "A", "Y", "B", "A"}, tracks({"A", "B", "C", "A"})),
              (Names{"A", "A", "B", "C", "X", "Y"}));
    // AND names compare exactly there: another letter case has no position
    EXPECT_EQ(sessionOrder({"b", "A"}, tracks({"B", "A"})), (Names{"A", "b"}));
}

TEST(TemplateReconciliation, CopiesOfPresentRowsAreTheTracksWithTheirRowKeysInTrackOrder)
{
    // GIVEN tracks after the import and the present names / WHEN copies are picked / THEN by row key
    const Tracks after = tracks({"Snare (Stereo)", "Kick-qn", "Vox", "kick", "Snare.1", "Snare-qn"});
    EXPECT_EQ(namesOf(copiesOfPresentRows(after, {"Kick", "Snare"})), (Names{"Snare (Stereo)", "kick"}));
    EXPECT_TRUE(copiesOfPresentRows(after, {}).empty());
}

struct RescueCase {
    const char* label;
    TemplateRows rows;
    Names present;
    Names missing;
    Tracks tracks;
    RescuePlan expected;
};

const TemplateRows guitarRows{{"Gtr", "Guitars"}, {"Vox", std::nullopt}};

// clang-format off
const RescueCase rescueCases[] = {
    {"a missing row of a present folder set aside at the top level is rescued into it",
     guitarRows, {"Guitars"}, {"Gtr"}, {folder("Guitars-qn"), track("Vox"), track("Gtr", "Guitars")},
     {{{"Guitars-qn", {"Gtr"}}}, {}}},
    {"a set-aside folder inside another folder cannot be reached",
     guitarRows, {"Guitars"}, {"Gtr"}, {folder("Band"), folder("Guitars-qn", "Band"), track("Gtr", "Guitars")},
     {{}, {"Gtr"}}},
    {"nor can one that is not there",
     guitarRows, {"Guitars"}, {"Gtr"}, {folder("Guitars"), track("Gtr", "Guitars")},
     {{}, {"Gtr"}}},
    {"a row whose folder was missing too came in with that folder",
     guitarRows, {"Vox"}, {"Gtr"}, {track("Vox-qn"), folder("Guitars"), track("Gtr", "Guitars")},
     {}},
    {"the folder is found by row key, and the destination spelled after the session's name",
     {{"Gtr", "guitars (Stereo)"}}, {"Guitars"}, {"Gtr"}, {folder("Guitars-qn")},
     {{{"Guitars-qn", {"Gtr"}}}, {}}},
    {"present rows and rows without a folder are not moved",
     {{"Gtr", "Guitars"}, {"Bass", std::nullopt}}, {"Guitars", "Gtr"}, {"Bass"}, {folder("Guitars-qn")},
     {}},
    {"rows far apart with one destination form one rescue, destinations in order of first occurrence",
     {{"Gtr 1", "Guitars"}, {"Kick", "Drums"}, {"Vox", std::nullopt}, {"Gtr 2", "Guitars"}, {"Snare", "Drums"}},
     {"Drums", "Guitars"}, {"Gtr 1", "Kick", "Vox", "Gtr 2", "Snare"},
     {folder("Drums-qn"), folder("Guitars-qn")},
     {{{"Guitars-qn", {"Gtr 1", "Gtr 2"}}, {"Drums-qn", {"Kick", "Snare"}}}, {}}},
    {"of two tracks with the set-aside name the later one decides",
     guitarRows, {"Guitars"}, {"Gtr"}, {folder("Guitars-qn"), folder("Band"), folder("Guitars-qn", "Band")},
     {{}, {"Gtr"}}},
    {"nothing missing", guitarRows, {"Guitars", "Gtr", "Vox"}, {}, {folder("Guitars-qn")}, {}},
};
// clang-format on

TEST(TemplateReconciliation, RescuePlanMovesNewRowsIntoTopLevelSetAsideFoldersOnly)
{
    for (const RescueCase& c : rescueCases) {
        // GIVEN the rows, what was present and missing, and the track list after the import
        // WHEN the rescue is planned / THEN
        EXPECT_EQ(rescuePlan(c.rows, c.present, c.missing, c.tracks), c.expected) << c.label;
    }
}

struct DuplicateCase {
    const char* label;
    Tracks duplicates;
    Tracks tracks;
    DuplicateCleanup expected;
};

// clang-format off
const DuplicateCase duplicateCases[] = {
    {"a duplicated folder holding a new track stays, with the duplicates directly inside it",
     {folder("Drums"), track("Kick", "Drums"), track("Vox")},
     {folder("Drums-qn"), folder("Drums"), track("Kick", "Drums"), track("Tom", "Drums"), track("Vox")},
     {{"Vox"}, {"Drums", "Kick"}}},
    {"an empty duplicated folder goes after the duplicated plain tracks",
     {folder("FX"), track("Vox"), track("Bass")},
     {folder("FX"), track("Vox"), track("Bass")},
     {{"Vox", "Bass", "FX"}, {}}},
    {"a duplicated folder holding only duplicates goes after its contents",
     {folder("Drums"), track("Kick", "Drums"), track("Snare", "Drums")},
     {folder("Drums"), track("Kick", "Drums"), track("Snare", "Drums")},
     {{"Kick", "Snare", "Drums"}, {}}},
    {"a duplicated folder holding a kept duplicated folder stays: deleting it would take the new track too",
     {folder("Band"), folder("Drums", "Band"), track("Kick", "Drums")},
     {folder("Band"), folder("Drums", "Band"), track("Kick", "Drums"), track("Tom", "Drums")},
     {{}, {"Band", "Drums", "Kick"}}},
    {"duplicates two levels below a holding folder still go",
     {folder("Band"), folder("Drums", "Band"), track("Kick", "Drums")},
     {folder("Band"), track("Pad", "Band"), folder("Drums", "Band"), track("Kick", "Drums")},
     {{"Kick"}, {"Band", "Drums"}}},
    {"a plain track named as a folder's child is no folder",
     {track("Drums"), track("Kick", "Drums")},
     {track("Drums"), track("Kick", "Drums"), track("Tom", "Drums")},
     {{"Drums", "Kick"}, {}}},
    {"no duplicates", {}, tracks({"Kick"}), {}},
};
// clang-format on

TEST(TemplateReconciliation, DuplicateRowsGoUnlessAFolderOfThemHoldsSomethingNew)
{
    for (const DuplicateCase& c : duplicateCases) {
        // GIVEN the imported copies and the track list / WHEN the clean-up is planned / THEN
        EXPECT_EQ(duplicateRows(c.duplicates, c.tracks), c.expected) << c.label;
    }
}

struct UnlistedCase {
    const char* name;
    std::set<std::string> held;
    bool isCopy;
};

// clang-format off
const UnlistedCase unlistedCases[] = {
    {"Pad.1", {"Pad"}, true},
    {"Pad.12", {"Pad"}, true},
    {"Pad.\u0661", {"Pad"}, true},   // an Arabic-Indic one
    {"Pad.\u00BD", {"Pad"}, true},   // the fraction one half
    {"Pad.x1", {"Pad"}, false},
    {"Pad.1x", {"Pad"}, false},
    {"Pad.", {"Pad"}, false},
    {"Pad", {"Pad"}, false},
    {"Pad 1", {"Pad"}, false},
    {"Pad.1.2", {"Pad"}, false},
    {"Pad.1.2", {"Pad.1"}, true},
    {"pad.1", {"Pad"}, false},       // the held name is compared exactly
    {"Pad.1", {}, false},
    {"Kick.1", {"Kick"}, false},     // the template lists kick.1 as a row
    {"Kick (Stereo).2", {"Kick (Stereo)"}, true},
};
// clang-format on

TEST(TemplateReconciliation, ACopyOfAnUnlistedRowIsAHeldNameWithANumericSuffix)
{
    const TemplateRows templateRows{{"Kick.1 (Stereo)", std::nullopt}, {"Bass", std::nullopt}};
    std::set<std::string> listedKeys;
    for (const auto& row : templateRows) {
        listedKeys.insert(rowKey(row.name));
    }
    for (const UnlistedCase& c : unlistedCases) {
        // GIVEN a new track's name, the names held before the import and a template listing Kick.1
        // WHEN it is tested / THEN
        EXPECT_EQ(isCopyOfUnlistedRow(c.name, listedKeys, c.held), c.isCopy) << c.name;
    }
}

TEST(TemplateReconciliation, CopiesOfUnlistedRowsAreTheNewTracksToDeleteInNewTrackOrder)
{
    // GIVEN new tracks after an import into a session that held Pad and Kick
    const Tracks newTracks = tracks({"Pad.12", "Pad.x1", "Kick.1", "Pad.1", "Pad.", "Pad", "Lead"});
    const std::set<std::string> held{"Pad", "Kick"};

    // WHEN the copies are picked with a template that lists Kick.1 / THEN only the numbered Pads
    EXPECT_EQ(copiesOfUnlistedRows(newTracks, rows({"Kick.1", "Lead"}), held), (Names{"Pad.12", "Pad.1"}));
    // AND with a template that lists pad.1 too, Pad.1 stays
    EXPECT_EQ(copiesOfUnlistedRows(newTracks, rows({"Kick.1", "pad.1"}), held), (Names{"Pad.12"}));
}

struct PlacementCase {
    const char* label;
    Names missing;
    TemplateRows rows;
    Tracks tracks;
    std::optional<Names> expected;
};

// clang-format off
const PlacementCase placementCases[] = {
    {"a missing row goes after the row before it in the template",
     {"B"}, rows({"A", "B", "C"}), tracks({"A", "C", "X", "B"}), Names{"A", "B", "C", "X"}},
    {"a missing row with nothing before it goes to the front",
     {"B"}, rows({"B", "A"}), tracks({"A", "X", "B"}), Names{"B", "A", "X"}},
    {"nothing when the session has the wanted order already",
     {"B"}, rows({"A", "B", "C"}), tracks({"A", "B", "C"}), std::nullopt},
    {"a later missing row anchors on an earlier one",
     {"B", "C"}, rows({"A", "B", "C"}), tracks({"A", "X", "C", "B"}), Names{"A", "B", "C", "X"}},
    {"rows in folders are no anchors",
     {"B"}, TemplateRows{{"A", std::nullopt}, {"In", "F"}, {"B", std::nullopt}},
     Tracks{track("A"), track("C"), folder("F"), track("In", "F"), track("B")}, Names{"A", "B", "C", "F"}},
    {"an anchor the session lacks is passed over",
     {"B"}, rows({"A", "Gone", "B"}), tracks({"X", "A", "Y", "B"}), Names{"X", "A", "B", "Y"}},
    {"a missing row that landed in a folder is not placed",
     {"B"}, TemplateRows{{"A", std::nullopt}, {"B", std::nullopt}}, Tracks{track("A"), folder("F"), track("B", "F")},
     std::nullopt},
    {"a row the template puts in a folder is not placed",
     {"B"}, TemplateRows{{"A", std::nullopt}, {"B", "F"}}, tracks({"B", "A"}), std::nullopt},
    {"rows that were present are not placed",
     {}, rows({"A", "B"}), tracks({"B", "A"}), std::nullopt},
    {"a row listed twice is placed once",
     {"B"}, rows({"A", "B", "B"}), tracks({"B", "X", "A"}), Names{"X", "A", "B"}},
    {"names compare exactly",
     {"b"}, rows({"A", "b"}), tracks({"B", "A"}), std::nullopt},
};
// clang-format on

TEST(TemplateReconciliation, MissingTopLevelRowsArePlacedAfterTheirTemplatePredecessor)
{
    for (const PlacementCase& c : placementCases) {
        // GIVEN the missing names, the rows and the session after the import / WHEN placed / THEN
        EXPECT_EQ(missingTopLevelPlacement(c.missing, c.rows, c.tracks), c.expected) << c.label;
    }
}

} // namespace
} // namespace quenda::ProToolsTemplateReconciliation
