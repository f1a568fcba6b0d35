/*
 * Checks how the session compiled into the application and its read are installed in a support
 * folder, and what is returned and logged when that can't be done. Most tests take a fresh
 * temporary folder from Place, pass it to bakedContent through Sources, then compare the installed
 * files with the Qt resources byte for byte. Log lines are counted through a ScopedCapture, which
 * has to exist before the call it observes. The last tests cover the content shared by the whole
 * process and the move of stored ImportDefaults to the new session path.
 */
#include <Quenda2/settings/DefaultSessionTemplate.h>

#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace quenda;
namespace fs = std::filesystem;
using DefaultSessionTemplate::Sources;

// Compared in full, so a change of wording in the logging code has to be made here too.
const char* const noReadLine =
    "default template: no baked read in the bundle \u2014 falling back to the seed categories";
// Only the start of the line is compared, because the error description after it varies with the
// obstruction and the platform.
const char* const installFailurePrefix = "default template: couldn't install \u2014 ";

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Drops whatever the file held before. The parent folder has to exist, since an ofstream creates
// no folders.
void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Goes through QFile because paths starting with ":/" exist only for Qt. The size is passed to the
// string, so zero bytes inside the session don't cut it short.
std::string resourceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), bytes.size());
}

QString fixture(std::string_view name)
{
    return QString::fromStdString((quenda::test::fixturesFolder() / "templates" / name).string());
}

struct LoggedLine {
    sk::log::Level level;
    std::string category;
    std::string text;
};

// Keeps the entries of this application's subsystem only, so lines logged by other libraries
// during a capture don't disturb the counts in the tests.
std::vector<LoggedLine> quendaLines(sk::log::ScopedCapture& capture)
{
    std::vector<LoggedLine> lines;
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.subsystem == "com.velto.Quenda2") {
            lines.push_back({entry.level, entry.category, entry.message(false)});
        }
    }
    return lines;
}

// A support folder in a fresh temporary folder; the template lands in its velto_templates.
class Place {
public:
    // QTemporaryDir creates only the outermost folder. The two levels below it don't exist yet, so
    // an installation has to create them itself.
    fs::path support() const { return fs::path(temporary_.path().toStdString()) / "Application Support" / "Quenda2"; }
    fs::path folder() const { return support() / "velto_templates" / "Velto_Template"; }
    fs::path session() const { return folder() / "Velto_Template.ptx"; }
    fs::path cache() const { return folder() / "content-v2.json"; }
    // Leaves the two resource fields at their defaults, so the compiled-in session and read are
    // used.
    Sources sources() const { return Sources{.supportDirectory = support()}; }

    ProToolsTemplateContent cachedContent() const
    {
        return sk::coding::fromJson<ProToolsTemplateContent>(fileBytes(cache()));
    }

private:
    // Deletes the folder and all it holds when the Place is destroyed, so paths taken from a Place
    // are of use only during its lifetime.
    QTemporaryDir temporary_;
};

// GoogleTest builds a new fixture object for each test, and with it a new Place, so no test sees a
// session installed by another.
class DefaultSessionTemplateTest : public ::testing::Test, public Place {};

TEST(DefaultSessionTemplateResources, TheSessionAndItsReadAreCompiledIntoTheApplication)
{
    // Climbs from the fixtures folder to the resources folder in the source tree, the files that
    // the compiled resources must equal.
    const fs::path sourceFolder = quenda::test::fixturesFolder() / ".." / ".." / "resources";
    for (const char* name : {"Velto_Template.ptx", "Velto_Template.json"}) {
        const QString resource = QStringLiteral(":/") + QString::fromLatin1(name);
        // Has to come before the comparison, because resourceBytes gives an empty string for a
        // missing resource.
        ASSERT_TRUE(QFile(resource).exists()) << name;
        EXPECT_EQ(resourceBytes(resource), fileBytes(sourceFolder / name)) << name;
    }
}

TEST_F(DefaultSessionTemplateTest, FirstUseInstallsTheSessionAndItsReadInAnEmptySupportFolder)
{
    sk::log::ScopedCapture capture;

    const std::optional<ProToolsTemplateContent> content = DefaultSessionTemplate::bakedContent(sources());

    ASSERT_TRUE(content);
    EXPECT_EQ(fileBytes(session()), resourceBytes(":/Velto_Template.ptx"));
    EXPECT_EQ(content->sessionPath, session());
    EXPECT_EQ(content->sourcePath, session());
    // The cached file holds the returned content including its paths, not a plain copy of the read
    // resource.
    EXPECT_EQ(cachedContent(), *content);
    // Compared field by field, because the returned content carries the path of the installed
    // session in this test's temporary folder, which the compiled read can't know.
    const auto read = sk::coding::fromJson<ProToolsTemplateContent>(resourceBytes(":/Velto_Template.json"));
    EXPECT_EQ(content->folders, read.folders);
    EXPECT_EQ(content->tracks, read.tracks);
    EXPECT_EQ(content->routes, read.routes);
    EXPECT_EQ(content->folders.size(), 10u);
    EXPECT_TRUE(quendaLines(capture).empty());
}

TEST_F(DefaultSessionTemplateTest, ALaterStartKeepsAnUnchangedSessionButRewritesTheRead)
{
    const auto first = DefaultSessionTemplate::bakedContent(sources());
    ASSERT_TRUE(first);
    // A copy made now would carry a current time, so a file still dated 8,760 hours back wasn't
    // written again.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(session(), longAgo);
    // If the second call took its content from this file, it couldn't equal the first. The check
    // at the end shows that the file is overwritten as well.
    writeFile(cache(), "{\"stale\": true}");

    const auto second = DefaultSessionTemplate::bakedContent(sources());

    EXPECT_EQ(second, first);
    EXPECT_EQ(fs::last_write_time(session()), longAgo) << "the session was copied again";
    EXPECT_EQ(cachedContent(), *second);
}

TEST_F(DefaultSessionTemplateTest, AnInstalledSessionThatDiffersFromTheResourceIsReplaced)
{
    // Each change leaves the installed file different from the resource in its own way. The row
    // with one byte more keeps the whole resource as its beginning, so comparing only a prefix
    // would miss it.
    const struct {
        const char* name;
        void (*change)(const fs::path& session);
    } table[] = {
        {"an older session", [](const fs::path& s) { writeFile(s, "an older version of the session"); }},
        {"an empty session", [](const fs::path& s) { writeFile(s, ""); }},
        {"the resource with one byte more", [](const fs::path& s) { std::ofstream(s, std::ios::app) << ' '; }},
        {"no session", [](const fs::path& s) { fs::remove(s); }},
    };
    // Puts a session in place for the first row to change. The call inside the loop then restores
    // it for the next row.
    ASSERT_TRUE(DefaultSessionTemplate::bakedContent(sources()));
    for (const auto& row : table) {
        row.change(session());
        sk::log::ScopedCapture capture;

        EXPECT_TRUE(DefaultSessionTemplate::bakedContent(sources())) << row.name;

        EXPECT_EQ(fileBytes(session()), resourceBytes(":/Velto_Template.ptx")) << row.name;
        EXPECT_TRUE(quendaLines(capture).empty()) << row.name;
    }
}

TEST_F(DefaultSessionTemplateTest, WithoutAUsableReadThereIsNoContentAndOneLogLine)
{
    // Each row spoils one source and leaves the other at its default, so either one alone is
    // enough to give no content. The files that can't be decoded come from the fixtures folder and
    // are read through an ordinary path instead of a resource path.
    const struct {
        const char* name;
        Sources sources;
    } table[] = {
        {"no read resource", Sources{.readResource = ":/Velto_Template_missing.json", .supportDirectory = support()}},
        {"no session resource",
         Sources{.sessionResource = ":/Velto_Template_missing.ptx", .supportDirectory = support()}},
        {"a read that is not JSON",
         Sources{.readResource = fixture("DefaultTemplate-read-not-json.json"), .supportDirectory = support()}},
        {"a read without routes",
         Sources{.readResource = fixture("DefaultTemplate-read-without-routes.json"), .supportDirectory = support()}},
        {"a read resource that is a folder",
         Sources{.readResource = QString::fromStdString(quenda::test::fixturesFolder().string()),
                 .supportDirectory = support()}},
    };
    for (const auto& row : table) {
        sk::log::ScopedCapture capture;

        EXPECT_FALSE(DefaultSessionTemplate::bakedContent(row.sources)) << row.name;

        const auto lines = quendaLines(capture);
        // Stops here unless there is exactly one line, since the checks below index the first.
        ASSERT_EQ(lines.size(), 1u) << row.name;
        EXPECT_EQ(lines[0].text, noReadLine);
        EXPECT_EQ(lines[0].level, sk::log::Level::notice);
        EXPECT_EQ(lines[0].category, "general");
        // Both sources have to prove usable before anything is written: even with a good session
        // and a bad read, no folder appears. The rows share one support folder, so a leftover from
        // one would also fail the rows after it.
        EXPECT_FALSE(fs::exists(support() / "velto_templates")) << row.name << ": nothing is installed";
    }
}

// Builds a Place per row instead of using the fixture, because an obstruction left by one row
// would spoil the next.
TEST(DefaultSessionTemplate, AFailedInstallationIsLoggedAndTheContentIsUsedAllTheSame)
{
    const struct {
        const char* name;
        void (*obstruct)(const Place& place);
        // Tells whether the session itself still gets copied. That holds only where the read alone
        // is blocked.
        bool sessionInPlace;
    } table[] = {
        {"the support folder is a file",
         [](const Place& t) {
             // Creates the parent only, so the support path itself is still free to become a file.
             fs::create_directories(t.support().parent_path());
             writeFile(t.support(), "a file where the folder should be");
         },
         false},
        {"a folder with contents stands where the session goes",
         [](const Place& t) {
             fs::create_directories(t.session());
             // The file inside matters: an empty folder could be removed and replaced, while
             // std::filesystem::remove and a rename onto it fail when it has contents.
             writeFile(t.session() / "inside", "x");
         },
         false},
        {"a folder with contents stands where the read goes",
         [](const Place& t) {
             // Creating a folder at the path of the cached read also creates the template folder
             // around it. The session can therefore be installed beside it, and only writing the
             // read fails.
             fs::create_directories(t.cache());
             writeFile(t.cache() / "inside", "x");
         },
         true},
    };
    for (const auto& row : table) {
        const Place test;
        row.obstruct(test);
        sk::log::ScopedCapture capture;

        const std::optional<ProToolsTemplateContent> content = DefaultSessionTemplate::bakedContent(test.sources());

        ASSERT_TRUE(content) << row.name;
        // The content names the place where the session belongs, even in the rows where no session
        // could be put there.
        EXPECT_EQ(content->sessionPath, test.session()) << row.name;
        EXPECT_EQ(content->sourcePath, test.session()) << row.name;
        EXPECT_EQ(fs::is_regular_file(test.session()), row.sessionInPlace) << row.name;
        const auto lines = quendaLines(capture);
        ASSERT_EQ(lines.size(), 1u) << row.name;
        EXPECT_EQ(lines[0].level, sk::log::Level::error) << row.name;
        EXPECT_EQ(lines[0].category, "general");
        EXPECT_TRUE(lines[0].text.starts_with(installFailurePrefix)) << lines[0].text;
        // A line equal to the bare prefix would pass the check above without telling what went
        // wrong.
        EXPECT_GT(lines[0].text.size(), std::string_view(installFailurePrefix).size()) << "the error's description";
    }
}

TEST(DefaultSessionTemplate, TheProcessWideContentIsComputedOnce)
{
    QTemporaryDir support;
    // Should this be the first use in the test run, the template lands in a temporary folder.
    SystemInfo::overrideApplicationSupport(fs::path(support.path().toStdString()));

    // Bound by reference so that the addresses can be compared below. Equal addresses show that
    // both calls return the same stored object.
    const auto& first = DefaultSessionTemplate::bakedContent();
    const auto& second = DefaultSessionTemplate::bakedContent();

    // Undone before the first ASSERT, which leaves the test at once when it fails and would
    // otherwise leave the override in force for later tests.
    SystemInfo::overrideApplicationSupport(std::nullopt);
    EXPECT_EQ(&first, &second);
    ASSERT_TRUE(first);
    // Only the file name is checked, because the folder depends on which support folder was in
    // force when the content was first computed in this process.
    EXPECT_EQ(first->sessionPath.filename(), "Velto_Template.ptx");
    EXPECT_EQ(ImportDefaults::shipped(), ImportDefaults::shipped(first));
}

// --- Moving stored defaults off the previous default template -----------------------------

TEST(DefaultSessionTemplateMigration, OnlyRecordsNamingThePreviousDefaultSessionAreRepointed)
{
    // The paths are made up, so the rows with "/./" and "/Other/../" expect dot components to be
    // resolved without those folders being there.
    const fs::path support = "/home/u/.local/share/Quenda2";
    ProToolsTemplateContent baked;
    baked.sourcePath = "/new/velto_templates/Velto_Template/Velto_Template.ptx";
    baked.sessionPath = baked.sourcePath;
    const std::string legacy = "/home/u/.local/share/Quenda2/velto_templates/Velto_Template_26/Velto_Template_26.ptx";

    // A record is repointed when its name equals the previous one, letter case included, and
    // either of its paths leads to the previous session in the support folder. One matching path
    // is enough: in the double-dot row the template path lies elsewhere and the source path
    // decides. A path that differs only by a last letter, ".ptxt", doesn't count.
    const struct {
        const char* name;
        std::optional<std::string> templateName;
        std::optional<std::string> templatePath;
        std::optional<std::string> templateSourcePath;
        bool bakedPresent;
        bool repointed;
    } table[] = {
        {"the previous session as the template path", "Velto_Template_26", legacy, std::nullopt, true, true},
        {"through a single-dot component", "Velto_Template_26",
         "/home/u/.local/share/Quenda2/./velto_templates/Velto_Template_26/./Velto_Template_26.ptx", std::nullopt, true,
         true},
        {"through a double-dot component, as the source path", "Velto_Template_26", "/elsewhere/Velto_Template_26.ptx",
         "/home/u/.local/share/Quenda2/velto_templates/Other/../Velto_Template_26/Velto_Template_26.ptx", true, true},
        {"the same name with a path elsewhere", "Velto_Template_26", "/elsewhere/Velto_Template_26.ptx",
         "/elsewhere/Velto_Template_26.ptxt", true, false},
        {"the same name in other letter case", "velto_template_26", legacy, legacy, true, false},
        {"no template name", std::nullopt, legacy, std::nullopt, true, false},
        {"no path at all", "Velto_Template_26", std::nullopt, std::nullopt, true, false},
        {"without the default template's read", "Velto_Template_26", legacy, std::nullopt, false, false},
    };
    for (const auto& row : table) {
        ImportDefaults stored;
        stored.templateName = row.templateName;
        stored.templatePath = row.templatePath;
        stored.templateSourcePath = row.templateSourcePath;
        // Tracks and categories are filled in so that a migration that dropped them would fail the
        // comparison.
        stored.templateTracks = {ProToolsTemplateContent::TemplateTrack{.name = "Kick"}};
        stored.categories.resize(2);
        const std::optional<ProToolsTemplateContent> present = row.bakedPresent ? std::optional(baked) : std::nullopt;

        const ImportDefaults migrated = DefaultSessionTemplate::migrateLegacyDefault(stored, support, present);

        // Starts as a copy of the stored record, so everything besides the name and the two paths
        // has to come through unchanged. Both paths are set even when the record held only one.
        ImportDefaults expected = stored;
        if (row.repointed) {
            expected.templatePath = "/new/velto_templates/Velto_Template/Velto_Template.ptx";
            expected.templateSourcePath = "/new/velto_templates/Velto_Template/Velto_Template.ptx";
            expected.templateName = "Velto_Template";
        }
        EXPECT_EQ(migrated, expected) << row.name;
    }
}

TEST(DefaultSessionTemplateMigration, ARecordNamingAnotherTemplateIsLeftAlone)
{
    ImportDefaults stored;
    stored.templateName = "My Band";
    stored.templatePath = "/templates/My Band.ptx";

    // Called without the third argument. The name isn't the previous one, so the record comes back
    // as it was.
    EXPECT_EQ(DefaultSessionTemplate::migrateLegacyDefault(stored, "/nowhere"), stored);
}

} // namespace
