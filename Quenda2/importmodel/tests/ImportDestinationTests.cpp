// Where an import goes: the session name rule, the planned session file, the destination each
// choice gives and the one line that says so; the seeding of the destination type.
#include "ImportModelWorld.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

namespace {

using namespace quenda;
using quenda::test::ImportModelWorld;

std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// One row of the name table: the suffix of the test's name, the text typed, and the problem
// expected, or none.
struct NameCase {
    const char* name;
    std::string typed;
    std::optional<std::string> problem;
};

// Carries no state of its own; the test builds a new world for each row.
class SessionNameRule : public testing::TestWithParam<NameCase> {};

// A refused name has to close every way to a destination at once: no destination, no planned file
// and the neutral summary. A row without a problem stops at the first expectation, since an empty
// name reports none and yet names no session.
TEST_P(SessionNameRule, ReportsWhyANameCannotBeUsedAndThenGivesNoDestination)
{
    ImportModelWorld world;
    ImportSessionStateAccess::of(*world.model).destinationFolder = "/S";
    ImportSessionStateAccess::of(*world.model).sessionFileName = GetParam().typed;
    EXPECT_EQ(world.model->sessionNameProblem(), GetParam().problem);
    if (GetParam().problem) {
        EXPECT_EQ(world.model->importDestination(true), std::nullopt);
        EXPECT_EQ(world.model->plannedSessionFileURL(), std::nullopt);
        EXPECT_EQ(world.model->destinationSummary(true), "into Pro Tools");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionNameRule,
    testing::Values(NameCase{"Plain", "Mix", std::nullopt}, NameCase{"Empty", "", std::nullopt},
                    NameCase{"SlashColonSlash", "a/b:c/d", "Can\u2019t contain: / :"},
                    NameCase{"EveryRefusedCharacterOnce", "|<>\"?*:\\//", "Can\u2019t contain: \" * / : < > ? \\ |"},
                    NameCase{"Dot", " . ", "Can\u2019t be \u201c.\u201d or \u201c..\u201d."},
                    NameCase{"DotDot", "..", "Can\u2019t be \u201c.\u201d or \u201c..\u201d."},
                    NameCase{"ThreeDotsAreAName", "...", std::nullopt},
                    NameCase{"PastedLineBreak", "Mix\n", "Can\u2019t contain line breaks or control characters."},
                    NameCase{"Bell", "Mi\u0007x", "Can\u2019t contain line breaks or control characters."},
                    NameCase{"C1Control", "Mi\u0085x", "Can\u2019t contain line breaks or control characters."},
                    NameCase{"LongestThatFits", std::string(251, 'a'), std::nullopt},
                    NameCase{"OneByteTooLong", std::string(252, 'a'), "Too long for a file name."},
                    NameCase{"LongInBytesNotCharacters", repeated("\u00e9", 126), "Too long for a file name."}),
    [](const testing::TestParamInfo<NameCase>& info) {
        // GoogleTest takes letters, digits and underscores in the name of a parameterised test, so
        // blanks are removed.
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });

// Trimming happens where the name is used and not where it is stored, so a text field bound to the
// state does not change under the user's typing.
TEST(ImportDestination, NewSessionTrimsBlanksButKeepsTheNameAsTyped)
{
    ImportModelWorld world;
    ImportSessionStateAccess::of(*world.model).destinationFolder = "/S";
    ImportSessionStateAccess::of(*world.model).sessionFileName = "  Mix\t ";
    EXPECT_EQ(world.model->importDestination(true), ImportDestination::newSession("Mix", "/S"));
    EXPECT_EQ(world.model->plannedSessionFileURL(), std::filesystem::path("/S/Mix/Mix.ptx"));
    EXPECT_EQ(world.model->destinationSummary(true), "into the new session \u201cMix\u201d");
    // Still with its blanks and tab, after three calls that used the trimmed name.
    EXPECT_EQ(world.model->state().sessionFileName, "  Mix\t ");
}

// Destination and summary are checked side by side, because the summary must not promise a place
// that the import does not have: wherever the destination is missing, the line says "into Pro
// Tools".
TEST(ImportDestination, EachChoiceGivesItsDestinationAndSummary)
{
    // The inputs of one choice and the two results expected. An empty optional as destination
    // means that the choice is not complete.
    struct Case {
        DestinationType type;
        std::string name;
        std::optional<std::filesystem::path> existing;
        std::optional<std::filesystem::path> templateFile;
        bool allowsCurrent;
        std::optional<ImportDestination> destination;
        std::string summary;
    };
    // The first two rows differ only in whether the current session is allowed. An existing
    // session needs its file, and the template row with a name but no template file shows that the
    // name alone is not enough. The folder is "/S" in every row, so it is never the part that is
    // missing here.
    const std::vector<Case> cases{
        {DestinationType::currentSession, "", {}, {}, true, ImportDestination::currentSession(),
         "into the session open in Pro Tools"},
        {DestinationType::currentSession, "", {}, {}, false, std::nullopt, "into Pro Tools"},
        {DestinationType::newSession, "", {}, {}, true, std::nullopt, "into Pro Tools"},
        {DestinationType::existingSession, "", {}, {}, true, std::nullopt, "into Pro Tools"},
        {DestinationType::existingSession, "", "/A/Song.ptx", {}, true, ImportDestination::existingSession("/A/Song.ptx"),
         "into \u201cSong\u201d"},
        {DestinationType::template_, "Mix", {}, {}, true, std::nullopt, "into Pro Tools"},
        {DestinationType::template_, "Mix", {}, "/T/Band.ptxt", true,
         ImportDestination::templateFile("/T/Band.ptxt", "Mix", "/S"),
         "into \u201cMix\u201d (from the \u201cBand\u201d template)"},
    };
    for (const Case& c : cases) {
        // A new model for each row, or a file or name from the row before could complete the next
        // one.
        ImportModelWorld world;
        ImportSessionStateAccess::of(*world.model).destinationFolder = "/S";
        world.model->chooseDestination(c.type);
        ImportSessionStateAccess::of(*world.model).sessionFileName = c.name;
        ImportSessionStateAccess::of(*world.model).existingSessionURL = c.existing;
        ImportSessionStateAccess::of(*world.model).settingsTemplateURL = c.templateFile;
        // All rows share one test, so a failure has to say which it was; the type alone would not
        // do, as several rows have the same one.
        SCOPED_TRACE(std::string(rawValue(c.type)) + " " + c.summary);
        EXPECT_EQ(world.model->importDestination(c.allowsCurrent), c.destination);
        EXPECT_EQ(world.model->destinationSummary(c.allowsCurrent), c.summary);
    }
}

// The open session's path and the planned one are spelled differently but lead to the same place,
// so comparing them as text would miss the match and the job would create the session again.
TEST(ImportDestination, APlannedSessionAlreadyOpenIsImportedIntoAsAnExistingOne)
{
    // GIVEN New Session "Mix" in a folder, and Pro Tools has that session open (through a link)
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    // The folders have to exist for the link to lead somewhere. Mix.ptx itself is not written, so
    // the match has to work for a file that is not on the disk.
    std::filesystem::create_directories(root / "S" / "Mix");
    std::filesystem::create_directory_symlink(root / "S", root / "link");
    ImportModelWorld world;
    ImportSessionStateAccess::of(*world.model).destinationFolder = root / "S";
    ImportSessionStateAccess::of(*world.model).sessionFileName = "Mix";
    world.model->setOpenSessionPath(root / "link" / "Mix" / "Mix.ptx");
    // THEN the job imports into it instead of creating it again
    EXPECT_TRUE(world.model->plannedSessionIsOpen());
    // The planned spelling of the path is given, not the one through the link that Pro Tools
    // reported.
    EXPECT_EQ(world.model->importDestination(true), ImportDestination::existingSession(root / "S" / "Mix" / "Mix.ptx"));
    EXPECT_EQ(world.model->destinationSummary(true),
              "into \u201cMix\u201d, already created and open in Pro Tools");
    EXPECT_EQ(world.model->destinationReadability(), DestinationReadability::readable);
}

// The arguments are, in order, whether a session is open, whether Pro Tools runs and whether the
// settings have a template. The calls build on each other: the first must leave the seeding undone
// so that the second can still do it.
TEST(ImportDestination, SeedingChoosesOnceAndNeverOverridesTheUser)
{
    ImportModelWorld world;
    // Pro Tools runs without a session: nothing is seeded yet
    world.model->seedDestination(false, true, true);
    EXPECT_EQ(world.model->state().destinationSession, DestinationType::newSession);
    EXPECT_FALSE(world.model->state().hasSeededDestination);
    // after Pro Tools quit, the settings template seeds Template
    world.model->seedDestination(false, false, true);
    EXPECT_EQ(world.model->state().destinationSession, DestinationType::template_);
    EXPECT_TRUE(world.model->state().hasSeededDestination);
    // A session is open now and would be a reason for Current Session, but the seeding has been
    // used up.
    world.model->seedDestination(true, true, true);
    EXPECT_EQ(world.model->state().destinationSession, DestinationType::template_);

    ImportModelWorld chosen;
    // Choosing by hand counts as the seeding, so the open session in the next call changes
    // nothing.
    chosen.model->chooseDestination(DestinationType::existingSession);
    chosen.model->seedDestination(true, true, false);
    EXPECT_EQ(chosen.model->state().destinationSession, DestinationType::existingSession);
}

// The choice has to outlive both a reset of the model and the model itself.
TEST(ImportDestination, TheTemplateTracksChoiceIsRememberedForTheNextModel)
{
    ImportModelWorld world;
    EXPECT_FALSE(world.model->importsTemplateTracks());
    world.model->setImportsTemplateTracks(true);
    world.model->resetForNewSession();
    EXPECT_TRUE(world.model->importsTemplateTracks());
    // Built on the same defaults store as the first model, which is the one thing the two have in
    // common.
    const ProToolsImportSessionViewModel next(*world.defaults);
    EXPECT_TRUE(next.importsTemplateTracks());
}

} // namespace
