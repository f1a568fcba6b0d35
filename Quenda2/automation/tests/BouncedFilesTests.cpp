// The files around a bounce: the MP3 copies Pro Tools adds unasked, and the move of the bounce's
// files from the staging folder to the output folder.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "BounceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace test::bouncing;

// The full note expected in the one StayingCase where a sidecar stays and the untick fails. It
// names Drums.mp3 because that is the file the case leaves behind.
const std::string mp3Note =
    "Pro Tools\u2019 Bounce Mix has \u201cAdd MP3\u201d on and Quenda couldn\u2019t turn it off or "
    "remove Drums.mp3. Untick it in File \u25b8 Bounce Mix to stop them.";

// One entry of the bounce folder: a file or a folder, written before or after the bounce began.
struct Entry {
    std::string name;
    bool folder = false;
    // Decides the file's date in the test: 60 seconds before the bounce's start when set, one
    // second after it otherwise.
    bool beforeStart = false;
};

struct SidecarCase {
    const char* label;
    std::vector<Entry> entries;
    // Byte order counts here: "Drums 2.mp3" comes before "Drums.mp3" because a space sorts before
    // a full stop.
    Strings sidecars; // sorted
};

// clang-format off
const SidecarCase sidecarCases[] = {
    {"an MP3 older than the bounce stays", {{"Drums.mp3", false, true}}, {}},
    {"the extension is compared in any case", {{"Drums.MP3"}}, {"Drums.MP3"}},
    {"the name is compared exactly", {{"drums.mp3"}}, {}},
    {"a longer name beginning with the base name counts", {{"Drums Room.mp3"}}, {"Drums Room.mp3"}},
    {"a folder is never a sidecar", {{"Drums.mp3", true}}, {}},
    {"only MP3 files", {{"Drums.wav"}, {"Drums.mp3.txt"}, {"Drums.mp3"}}, {"Drums.mp3"}},
    {"several", {{"Drums.mp3"}, {"Drums 2.mp3"}, {"Bass.mp3"}}, {"Drums 2.mp3", "Drums.mp3"}},
};
// clang-format on

TEST(UnaskedMp3Sidecars, AreTheRegularMp3FilesOfTheBounceWrittenSinceItBegan)
{
    const sk::Date start = sk::Date::fromSystemTime(std::chrono::system_clock::now());
    for (const SidecarCase& c : sidecarCases) {
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        for (const Entry& entry : c.entries) {
            const fs::path path = folder / entry.name;
            if (entry.folder) {
                fs::create_directory(path);
            } else {
                writeFileText(path, "mp3");
            }
            // The date is set last, since writing the file would stamp it with the current time.
            // Setting it outright keeps the outcome independent of how fast the test runs. A
            // folder gets a date after the start too, so its age can't be what excludes it.
            setModified(path, start.addingSeconds(entry.beforeStart ? -60 : 1));
        }

        Strings found;
        for (const fs::path& sidecar : ProToolsExport::findUnaskedMp3Sidecars(folder, "Drums", start)) {
            EXPECT_EQ(sidecar.parent_path(), folder) << c.label;
            found.push_back(sidecar.filename().string());
        }
        // The order in which the sidecars come back is not part of the check, so it is levelled
        // out before comparing.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.sidecars) << c.label;
    }
}

// A folder that can't be listed gives an empty result and no exception.
TEST(UnaskedMp3Sidecars, AMissingFolderHasNone)
{
    EXPECT_TRUE(ProToolsExport::findUnaskedMp3Sidecars("/nonexistent/Bounced Files", "Drums", {}).empty());
}

// Each test gets its own world, but repeated remove() calls within one test go to the same
// exporting() object. That is how a test plays several bounces of one run: triedTurningOffAddMp3
// and the recorded calls carry over from one call to the next.
class Mp3SidecarRemoval : public ::testing::Test {
protected:
    Strings remove(const std::string& name = "Drums")
    {
        Ended<Strings> ended = runToEnd(world, world.bouncing.exporting().removeUnaskedMp3(world.staging, name, start));
        EXPECT_FALSE(ended.error) << textOf(ended.error);
        return ended.value.value_or(Strings{"(threw)"});
    }
    Strings dialogCalls() const
    {
        Strings found;
        for (const std::string& call : world.calls()) {
            if (call.starts_with("dialog.")) {
                found.push_back(call);
            }
        }
        return found;
    }

    BounceWorld world;
    // Must stay below world: members are initialised in the order they are declared, and this one
    // reads world's clock.
    sk::Date start = world.time.now();
};

TEST_F(Mp3SidecarRemoval, WithoutSidecarsNothingIsTouched)
{
    writeFileText(world.staging / "Drums.wav", "wav");

    EXPECT_EQ(remove(), Strings{});
    // The run's single untick attempt is not used up by a bounce that left no sidecar, so a later
    // one can still make it.
    EXPECT_FALSE(world.bouncing.exporting().triedTurningOffAddMp3);
    EXPECT_EQ(dialogCalls(), Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{"Drums.wav"});
}

TEST_F(Mp3SidecarRemoval, DeletesTheSidecarsAndUnticksAddMp3Once)
{
    writeFileText(world.staging / "Drums.wav", "wav");
    writeFileText(world.staging / "Drums.mp3", "mp3");
    writeFileText(world.staging / "Drums Room.mp3", "mp3");

    EXPECT_EQ(remove(), Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{"Drums.wav"});
    EXPECT_TRUE(world.bouncing.exporting().triedTurningOffAddMp3);
    EXPECT_EQ(dialogCalls(), Strings{"dialog.turnOffAddMp3"});
    const Strings removed = world.automationLinesStartingWith("removeUnaskedMp3: removed");
    EXPECT_EQ(removed.size(), 2U);
    // The count serves as a yes or no: any number but zero passes. The size check above already
    // limits the lines to two, one for each deleted file.
    EXPECT_TRUE(std::count(removed.begin(), removed.end(),
                           "removeUnaskedMp3: removed Pro Tools' Add MP3 sidecar 'Drums Room.mp3'"));
    EXPECT_EQ(world.automationLinesStartingWith("removeUnaskedMp3: Add"),
              Strings{"removeUnaskedMp3: Add MP3 unticked in Bounce Mix"});

    // A later bounce of the run: deleted again, the dialog left alone.
    writeFileText(world.staging / "Bass.mp3", "mp3");
    EXPECT_EQ(remove("Bass"), Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{"Drums.wav"});
    // The calls add up over the whole test, so a single entry here means the second remove() added
    // none.
    EXPECT_EQ(dialogCalls(), Strings{"dialog.turnOffAddMp3"});
}

// The untick's exception is logged and not passed on, and no note is returned because the file
// itself could be deleted. The failed attempt still counts as the run's one attempt.
TEST_F(Mp3SidecarRemoval, AFailedUntickWithEverySidecarGoneGivesNoNoteAndIsNotTriedAgain)
{
    world.dialog->turnOffFailure = std::make_exception_ptr(CoreError::automationFailed("Bounce dialog: no menu"));
    writeFileText(world.staging / "Drums.mp3", "mp3");

    EXPECT_EQ(remove(), Strings{});
    EXPECT_EQ(world.automationLinesStartingWith("removeUnaskedMp3: could"),
              Strings{"removeUnaskedMp3: could not untick Add MP3: Automation failed: Bounce dialog: no menu"});

    writeFileText(world.staging / "Bass.mp3", "mp3");
    EXPECT_EQ(remove("Bass"), Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{});
    EXPECT_EQ(dialogCalls(), Strings{"dialog.turnOffAddMp3"});
}

struct StayingCase {
    const char* label;
    bool triedBefore;
    bool untickFails;
    Strings notes;
    Strings dialogCalls;
};

// A note needs both a file that can't be deleted and an untick that failed in this very call. In
// the third case the dialog is set to fail as well, but the flag is already set, so it is never
// asked and the notes stay empty.
TEST_F(Mp3SidecarRemoval, ASidecarThatStaysIsNamedOnlyWhenTheRunsOneUntickFailed)
{
    const StayingCase cases[] = {
        {"untick fails", false, true, {mp3Note}, {"dialog.turnOffAddMp3"}},
        {"untick succeeds", false, false, {}, {"dialog.turnOffAddMp3"}},
        {"untick already tried in this run", true, true, {}, {}},
    };
    for (const StayingCase& c : cases) {
        // A new world for each case, as the flag and the recorded calls would otherwise leak into
        // the next one.
        BounceWorld fresh;
        fresh.bouncing.exporting().triedTurningOffAddMp3 = c.triedBefore;
        if (c.untickFails) {
            fresh.dialog->turnOffFailure = std::make_exception_ptr(CoreError::automationFailed("no dialog"));
        }
        writeFileText(fresh.staging / "Drums.mp3", "mp3");
        // The sidecar has to be in place before the folder is locked. From here on its deletion is
        // meant to fail, and if the lock can't be had, the whole test is skipped, not just this
        // case.
        const LockedPath locked(fresh.staging);
        if (!locked.held()) {
            GTEST_SKIP() << "no way to keep a file from being deleted here";
        }

        Ended<Strings> ended =
            runToEnd(fresh, fresh.bouncing.exporting().removeUnaskedMp3(fresh.staging, "Drums", fresh.time.now()));

        // Stops the test here on an error, because the next line dereferences the value.
        ASSERT_FALSE(ended.error) << c.label;
        EXPECT_EQ(*ended.value, c.notes) << c.label;
        EXPECT_EQ(fresh.calls(), c.dialogCalls) << c.label;
        EXPECT_TRUE(fresh.bouncing.exporting().triedTurningOffAddMp3) << c.label;
        // The failed deletion is logged once in each case, whether or not a note is returned.
        const Strings failures = fresh.automationLinesStartingWith("removeUnaskedMp3: 'Drums.mp3': ");
        EXPECT_EQ(failures.size(), 1U) << c.label;
        EXPECT_EQ(namesIn(fresh.staging), Strings{"Drums.mp3"}) << c.label;
    }
}

// --- Relocation ---

struct RelocationCase {
    const char* label;
    Strings stagingFiles;
    Strings stagingFolders;
    Strings outputFiles;   // written with the text "old"
    Strings outputFolders; // each holding a file
    // True needs at least one matching file and every matching file moved, so "nothing to move"
    // and "one move failed" both give false. Only the log lines tell them apart.
    bool result;
    Strings stagingAfter;
    Strings outputAfter;
    Strings errorLines; // beginnings
};

// clang-format off
const RelocationCase relocationCases[] = {
    {"every regular file beginning with the prefix moves", {"Mix.wav", "Mix.mp3", "Mixdown.wav", "Other.wav"},
     {"Mix files"}, {}, {}, true, {"Mix files", "Other.wav"}, {"Mix.mp3", "Mix.wav", "Mixdown.wav"}, {}},
    {"a file of the same name in the output folder is replaced", {"Mix.wav"}, {}, {"Mix.wav"}, {}, true, {},
     {"Mix.wav"}, {}},
    {"nothing with the prefix: false and silent", {"Other.wav"}, {}, {}, {}, false, {"Other.wav"}, {}, {}},
    {"one failed move leaves the others moved and gives false", {"Mix.wav", "Mix.mp3"}, {}, {}, {"Mix.wav"}, false,
     {"Mix.wav"}, {"Mix.mp3", "Mix.wav"}, {"relocateBouncedFiles: 'Mix.wav' \u2192 '"}},
};
// clang-format on

TEST(BouncedFileRelocation, MovesTheBouncesFilesAndSaysWhetherAllWent)
{
    for (const RelocationCase& c : relocationCases) {
        // Opened anew for each case, so the lines counted below belong to this case alone.
        const sk::log::ScopedCapture capture;
        QTemporaryDir dir;
        const fs::path from = fs::path(dir.path().toStdString()) / "Bounced Files";
        const fs::path to = fs::path(dir.path().toStdString()) / "Export";
        fs::create_directories(from);
        fs::create_directories(to);
        for (const std::string& name : c.stagingFiles) {
            // The text carries the file's name, so a moved file can be told from the "old" one it
            // replaces.
            writeFileText(from / name, "new " + name);
        }
        for (const std::string& name : c.stagingFolders) {
            fs::create_directory(from / name);
        }
        for (const std::string& name : c.outputFiles) {
            writeFileText(to / name, "old");
        }
        for (const std::string& name : c.outputFolders) {
            fs::create_directory(to / name);
            // A folder bearing the file's name blocks the move, and the file inside it means that
            // it can't be cleared away as an empty folder either.
            writeFileText(to / name / "keep.txt", "the user's");
        }

        EXPECT_EQ(ProToolsExport::relocateBouncedFiles("Mix", from, to), c.result) << c.label;

        EXPECT_EQ(namesIn(from), c.stagingAfter) << c.label;
        EXPECT_EQ(namesIn(to), c.outputAfter) << c.label;
        for (const std::string& name : c.stagingFiles) {
            // Passes over files that stayed in staging and names taken by a folder. In the
            // failed-move case Mix.mp3 is read and Mix.wav is not.
            if (fs::is_regular_file(to / name)) {
                std::ifstream in(to / name);
                std::string text;
                std::getline(in, text);
                EXPECT_EQ(text, "new " + name) << c.label;
            }
        }
        const Strings lines = capture.lines("com.velto.Quenda2", "automation");
        // Must stop the test on a difference, since the loop uses the same index for both lists.
        // For cases without error lines it also proves that nothing was logged.
        ASSERT_EQ(lines.size(), c.errorLines.size()) << c.label;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The table holds the line up to the opening quote; the temporary output path is added
            // here. The reason after "failed: " comes from the system and is not compared.
            EXPECT_TRUE(lines[i].starts_with(c.errorLines[i] + to.string() + "' failed: ")) << lines[i];
        }
    }
}

// Also gives false, but unlike a readable folder without matching files it logs a line.
TEST(BouncedFileRelocation, AnUnreadableStagingFolderMovesNothing)
{
    const sk::log::ScopedCapture capture;
    QTemporaryDir dir;
    const fs::path to(dir.path().toStdString());

    EXPECT_FALSE(ProToolsExport::relocateBouncedFiles("Mix", "/nonexistent/Bounced Files", to));

    EXPECT_EQ(capture.lines("com.velto.Quenda2", "automation"),
              Strings{"relocateBouncedFiles: can't read '/nonexistent/Bounced Files'"});
    EXPECT_EQ(namesIn(to), Strings{});
}

} // namespace
} // namespace quenda
