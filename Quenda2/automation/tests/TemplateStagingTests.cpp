#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/templates/ProToolsTemplateCatalog.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace quenda {
namespace {

namespace fs = std::filesystem;

// On the virtual clock's first instant (1704067200000 ms since 1970), the group names of the
// first three stagings of a fresh object: (n × 0x9E3779B9 mod 2^32) xor the low 32 bits of the ms.
constexpr const char* firstGroup = "_velto_5c668db9";
constexpr const char* secondGroup = "_velto_fe3f0772";

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> entriesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

class TemplateStaging : public ::testing::Test {
protected:
    fs::path home() const { return fs::path(dir.path().toStdString()); }
    fs::path root() const { return home() / "Documents" / "Pro Tools" / "Session Templates"; }
    fs::path picked(const std::string& fileName, const std::string& text = "template bytes")
    {
        const fs::path file = home() / "Picked" / fileName;
        write(file, text);
        return file;
    }
    std::vector<std::string> sweepLines() const { return capture.lines("com.velto.Quenda2"); }

    QTemporaryDir dir;
    sk::VirtualTime time;
    sk::log::ScopedCapture capture;
};

TEST_F(TemplateStaging, AFreshObjectStagesACopyUnderTheFirstGroupNameWhateverTheExtension)
{
    struct Case {
        std::string pickedFile;
        std::string name;
    };
    const std::vector<Case> cases{
        {"Band.ptx", "Band"},
        {"Drums.final.ptxt", "Drums.final"},
        {"Strings.ptxt", "Strings"},
        {"Mix v1.2.backup.ptt", "Mix v1.2.backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickedFile);
        // GIVEN no Session Templates folder at all and a fresh staging object
        fs::remove_all(home() / "Documents");
        const fs::path file = picked(c.pickedFile, "bytes of " + c.pickedFile);
        ProToolsTemplateStaging staging(root(), time);

        // WHEN the picked file is staged
        const ProToolsTemplateStaging::Staged staged = staging.stage(file);

        // THEN the whole path was made and the copy sits under "<name>.ptxt" in the first group
        EXPECT_EQ(staged.group, firstGroup);
        EXPECT_EQ(staged.name, c.name);
        EXPECT_EQ(staged.groupURL, root() / firstGroup);
        EXPECT_EQ(entriesIn(staged.groupURL), std::vector<std::string>{c.name + ".ptxt"});
        EXPECT_EQ(contents(staged.groupURL / (c.name + ".ptxt")), "bytes of " + c.pickedFile);
        EXPECT_TRUE(fs::exists(file));

        staging.unstage(staged);
        EXPECT_EQ(entriesIn(root()), std::vector<std::string>{});
    }
    EXPECT_EQ(sweepLines(), std::vector<std::string>{});
}

TEST_F(TemplateStaging, AStagingWhoseCopyFailsLeavesNoGroupAndStillAdvancesTheCounter)
{
    // GIVEN a picked file that is gone by the time it is copied
    ProToolsTemplateStaging staging(root(), time);
    const fs::path missing = home() / "Picked" / "Gone.ptxt";

    // WHEN it is staged
    try {
        staging.stage(missing);
        FAIL() << "staging a missing file succeeded";
    } catch (const ProToolsTemplateStaging::Failure& failure) {
        // THEN the user reads the file system's own words behind the fixed sentence
        EXPECT_FALSE(failure.description().empty());
        EXPECT_EQ(std::string(failure.what()),
                  "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: " + failure.description());
    }
    // AND the half-made group is gone
    EXPECT_EQ(entriesIn(root()), std::vector<std::string>{});

    // AND the next staging draws the second name
    const auto staged = staging.stage(picked("Band.ptxt"));
    EXPECT_EQ(staged.group, secondGroup);
}

TEST_F(TemplateStaging, ARootThatCannotBeMadeFailsAsNotWritable)
{
    // GIVEN a templates root below a plain file
    write(home() / "Documents", "not a folder");
    ProToolsTemplateStaging staging(root(), time);

    // WHEN / THEN staging fails with the fixed sentence and nothing is made
    EXPECT_THROW(staging.stage(picked("Band.ptxt")), ProToolsTemplateStaging::Failure);
    EXPECT_TRUE(fs::is_regular_file(home() / "Documents"));
}

TEST_F(TemplateStaging, AGroupStillStagedIsNeverSweptAndASecondStagingTakesTheNextName)
{
    // GIVEN the session manager's and the template reader's objects over one folder, the
    // reader's reaching it through a link
    fs::create_directories(root());
    fs::create_directory_symlink(root(), home() / "Templates link");
    ProToolsTemplateStaging manager(root(), time);
    ProToolsTemplateStaging reader(home() / "Templates link", time);
    const auto pending = manager.stage(picked("Song.ptx", "the manager's template"));

    // WHEN the reader stages twice on the same millisecond (its first name equals the manager's)
    const auto first = reader.stage(picked("Read.ptxt"));
    const auto second = reader.stage(picked("Read.ptxt"));

    // THEN the manager's template is untouched and each staging has its own folder
    EXPECT_EQ(pending.group, firstGroup);
    EXPECT_EQ(contents(pending.groupURL / "Song.ptxt"), "the manager's template");
    EXPECT_EQ(first.group, secondGroup);
    EXPECT_NE(second.group, first.group);
    EXPECT_EQ(entriesIn(root()), sorted({pending.group, first.group, second.group}));
    EXPECT_EQ(first.groupURL, home() / "Templates link" / secondGroup);
    EXPECT_EQ(sweepLines(), std::vector<std::string>{});

    // AND once the manager has unstaged, its folder is gone and the reader's remain
    manager.unstage(pending);
    EXPECT_EQ(entriesIn(root()), sorted({first.group, second.group}));
}

TEST_F(TemplateStaging, TheSweepTakesOnlyOrphanGroupFoldersDirectlyInTheRoot)
{
    struct Row {
        std::string name;
        bool folder;
        bool swept;
    };
    const std::vector<Row> rows{
        {"_velto_0000abcd", true, true},   // an orphan group from an earlier run
        {"_velto_12345678", false, true},  // a stray file with a group's name
        {"_velto_notes", true, false},     // the user's own folder
        {"_velto_0000ABCD", true, false},  // upper-case digits are not ours
        {"_velto_0000abcde", true, false}, // nine digits
        {"_velto_0000abc", true, false},   // seven digits
        {"._velto_0000abcd", false, false},  {".hidden", true, false},
        {"My _velto_0000abcd", true, false}, {"Other", true, false},
    };
    // GIVEN a group still staged by a live object, one staged by an object that has since gone
    // away, the rows in the root and a group nested in another folder
    ProToolsTemplateStaging live(root(), time);
    const auto pending = live.stage(picked("Live.ptxt"));
    sk::VirtualTime later(sk::VirtualTime::defaultStartDate.addingSeconds(1));
    auto gone = std::make_unique<ProToolsTemplateStaging>(root(), later);
    const auto abandoned = gone->stage(picked("Abandoned.ptxt"));
    gone.reset();
    for (const Row& row : rows) {
        if (row.folder) {
            write(root() / row.name / "Old.ptxt", "old");
        } else {
            write(root() / row.name, "old");
        }
    }
    write(root() / "Other" / "_velto_0000beef" / "Old.ptxt", "old");

    // WHEN another object sweeps
    ProToolsTemplateStaging sweeper(root(), time);
    sweeper.sweepOrphanGroups();

    // THEN exactly the orphans are gone, each logged once
    std::vector<std::string> kept{pending.group};
    std::vector<std::string> logged{"template: swept orphan group '" + abandoned.group + "'"};
    for (const Row& row : rows) {
        if (row.swept) {
            logged.push_back("template: swept orphan group '" + row.name + "'");
        } else {
            kept.push_back(row.name);
        }
    }
    EXPECT_EQ(entriesIn(root()), sorted(kept));
    EXPECT_TRUE(fs::exists(root() / "Other" / "_velto_0000beef" / "Old.ptxt"));
    EXPECT_TRUE(fs::exists(pending.groupURL / "Live.ptxt"));
    EXPECT_EQ(sorted(sweepLines()), sorted(logged));
}

TEST_F(TemplateStaging, StagingSweepsFirst)
{
    // GIVEN an orphan group left by an earlier run
    write(root() / "_velto_00000001" / "Old.ptxt", "old");
    ProToolsTemplateStaging staging(root(), time);

    // WHEN a template is staged
    const auto staged = staging.stage(picked("Band.ptxt"));

    // THEN the orphan went first
    EXPECT_EQ(entriesIn(root()), std::vector<std::string>{staged.group});
    EXPECT_EQ(sweepLines(), std::vector<std::string>{"template: swept orphan group '_velto_00000001'"});
}

TEST_F(TemplateStaging, UnstagingAGroupAlreadyGoneAndSweepingAMissingRootDoNothing)
{
    // GIVEN a staged group that someone else removed
    ProToolsTemplateStaging staging(root(), time);
    const auto staged = staging.stage(picked("Band.ptxt"));
    fs::remove_all(staged.groupURL);

    // WHEN it is unstaged, and a sweep runs over a root that does not exist
    staging.unstage(staged);
    ProToolsTemplateStaging elsewhere(home() / "Nowhere", time);
    elsewhere.sweepOrphanGroups();

    // THEN nothing is reported and nothing is made
    EXPECT_EQ(entriesIn(root()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(home() / "Nowhere"));
    EXPECT_EQ(sweepLines(), std::vector<std::string>{});
}

TEST(TemplateStagingDefaults, TheStagingAndTheCatalogDefaultToTheUsersSessionTemplatesFolder)
{
    ProToolsTemplateStaging staging;
    EXPECT_EQ(ProToolsTemplateCatalog().templatesFolder(), staging.templatesRoot());
    EXPECT_EQ(ProToolsTemplateCatalog("/Templates").templatesFolder(), "/Templates");
    EXPECT_EQ(staging.templatesRoot(), ProToolsTemplateStaging::defaultTemplatesRoot());
    EXPECT_EQ(staging.templatesRoot().filename(), "Session Templates");
    EXPECT_EQ(staging.templatesRoot().parent_path().filename(), "Pro Tools");
    EXPECT_EQ(staging.templatesRoot().parent_path().parent_path().filename(), "Documents");
}

} // namespace
} // namespace quenda
