/*
 * Drives a TemplateLoader over a held template reader, a held route discovery and a recording
 * settings store, and checks what each step leaves behind. A read moves from the request through
 * the reader to a loader state; when its categories differ from the configured ones, it also
 * leaves a decision that waits for keep or generate. The store takes the template once that answer
 * is given. The route catalogue is suspended for the length of a read and resumed at its end,
 * whether the read succeeds or fails. Work is queued on the session's fake time, so a test must
 * settle before it looks at results that come later.
 */
#include "SettingsWindowFakes.h"
#include "session/tests/SessionFakes.h"
#include "settings/tests/RecordingSettings.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using LoadState = TemplateLoader::State;
using TemplateFolder = ProToolsTemplateContent::Folder;
using Decision = TemplateLoader::CategoryDecision;

// Builds a template with one routing folder per name, plus one basic folder, one track and two
// routes. {"Drums", "Keys"} therefore gives three folders, of which two can become categories; an
// empty list still leaves the folder Basics.
ProToolsTemplateContent bandTemplate(std::vector<std::string> routingFolders)
{
    ProToolsTemplateContent content;
    content.sourcePath = "/templates/Band Template.ptxt";
    content.sessionPath = "/work/velto_templates/Band Template/Band Template.ptx";
    for (const std::string& name : routingFolders) {
        content.folders.push_back(TemplateFolder{name, TemplateFolder::Kind::routing, name + " Bus", 0xFF336699});
    }
    content.folders.push_back(TemplateFolder{"Basics", TemplateFolder::Kind::basic, std::nullopt, 0xFF000000});
    // The track sits in the first routing folder. The empty check has to come first, because
    // front() on an empty vector is undefined.
    content.tracks.push_back({"Kick", 0xFF112233, routingFolders.empty() ? std::nullopt
                                                                         : std::optional(routingFolders.front())});
    content.routes = {RouteOutput{"Drums Bus", RouteOutputType::bus, std::nullopt},
                      RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt}};
    return content;
}

// Everything a loader needs, wired together for one test. The loader is declared last and so
// destroyed first, while the reader, store and catalogue it was given still exist.
struct LoaderWorld {
    SessionManagerFixture session;
    HeldRouteDiscovery discovery;
    HeldTemplateReader reader;
    std::shared_ptr<RecordingSettings> settings = std::make_shared<RecordingSettings>();
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<SessionRouteCatalogue> catalogue;
    std::unique_ptr<TemplateLoader> loader;
    std::optional<ProToolsTemplateContent> shipped;

    LoaderWorld()
    {
        ImportCategoryDefault mine;
        mine.id = "mine";
        mine.name = "Mine";
        // One configured category that no test template contains, so a first successful read
        // differs from the configuration and raises the question.
        settings->defaults.categories = {mine};
        session.manager.setCurrentSession(sessionNamed("Song", "/sessions/Song/Song.ptx"));
        store = std::make_unique<SettingsStore>(settings, SettingsStoreOptions{&session.time, {}, false});
        catalogue = std::make_unique<SessionRouteCatalogue>(&session.manager, discovery,
                                                            [this] { return store->importDefaults().templateRoutes; });
        // The shipped template is looked up at each call, so a test can set or clear it after the
        // loader was built.
        loader = std::make_unique<TemplateLoader>(reader, *store, catalogue.get(), [this] { return shipped; });
    }
    // Lets a read that a test left held run to its end while the members it uses are still alive.
    ~LoaderWorld()
    {
        reader.release();
        settle();
    }
    void settle() { session.time.runUntilIdle(); }
    // Runs one whole read: the first settle brings it as far as the held reader, the second
    // delivers its result. The latch is then replaced, so that a later read meets one that has not
    // been released.
    void readAndFinish(const std::string& file = "/templates/Band Template.ptxt", bool cached = false)
    {
        loader->read(std::filesystem::path(file), cached);
        settle();
        reader.release();
        settle();
        reader.latch = std::make_shared<sk::AsyncLatch>();
    }
    std::vector<std::string> categoryNames() const
    {
        std::vector<std::string> names;
        for (const auto& c : store->importDefaults().categories) {
            names.push_back(c.name);
        }
        return names;
    }
};

TEST(TemplateLoader, aReadWithoutAFileFailsAndResumesTheCatalogue)
{
    LoaderWorld w;
    w.loader->read(std::nullopt, false);
    // The reading state and the suspension are set inside read() itself; the failure arrives only
    // once the queue has run.
    EXPECT_EQ(w.loader->state(), LoadState::reading(SessionTemplateReadPhase::waitingForProTools));
    EXPECT_TRUE(w.catalogue->isSuspended());
    w.settle();
    EXPECT_EQ(w.loader->state(), LoadState::failed("Couldn’t read the template’s tracks: No template was chosen."));
    EXPECT_FALSE(w.catalogue->isSuspended());
    EXPECT_EQ(w.catalogue->state(), SessionRouteCatalogue::State::of(SessionRouteCatalogue::State::Kind::sessionWithoutRoutes));
    EXPECT_TRUE(w.reader.files.empty());
}

TEST(TemplateLoader, aReadSuspendsTheCatalogueReportsPhasesAndIgnoresASecondRequest)
{
    LoaderWorld w;
    // Keeps the catalogue's own read unfinished, so that the template read has something to
    // cancel.
    w.discovery.holds = true;
    w.catalogue->refresh();
    w.settle();
    ASSERT_EQ(w.catalogue->state().kind, SessionRouteCatalogue::State::Kind::reading);
    w.reader.outcome.content = bandTemplate({"Drums", "Keys"});
    w.reader.phases = {SessionTemplateReadPhase::closingSession, SessionTemplateReadPhase::creatingSession};
    w.loader->read(std::filesystem::path("/templates/Band Template.ptxt"), false);
    EXPECT_TRUE(w.catalogue->readTask().isCancelled());
    w.settle();
    // A second request with another file and the other cache choice: if it were taken, the file
    // count and the policy list below would both show it.
    w.loader->read(std::filesystem::path("/templates/Other.ptxt"), true);
    w.catalogue->refresh(); // ignored while suspended
    w.discovery.release();
    w.settle();
    EXPECT_EQ(w.loader->state(), LoadState::reading(SessionTemplateReadPhase::creatingSession));
    EXPECT_EQ(w.reader.files.size(), 1U);
    EXPECT_EQ(w.reader.policies, std::vector<TemplateCachePolicy>{TemplateCachePolicy::fresh});
    // Still the one read from before the suspension, which shows that the refresh in between
    // started nothing.
    EXPECT_EQ(w.discovery.reads, 1);
    // Must come before the release: resuming the catalogue starts its second discovery read, which
    // would otherwise be held as well.
    w.discovery.holds = false;
    w.reader.release();
    w.settle();
    EXPECT_FALSE(w.catalogue->isSuspended());
    EXPECT_EQ(w.discovery.reads, 2);
    EXPECT_EQ(w.catalogue->state(), SessionRouteCatalogue::State::of(SessionRouteCatalogue::State::Kind::sessionWithoutRoutes));
}

TEST(TemplateLoader, aTemplateWithoutRoutingFoldersFailsWithItsNameAndChangesNothing)
{
    LoaderWorld w;
    // Basics is still in this template, so the failure also shows that a basic folder does not
    // count as a category.
    w.reader.outcome.content = bandTemplate({});
    const ImportDefaults before = w.store->importDefaults();
    w.readAndFinish();
    EXPECT_EQ(w.loader->state(),
              LoadState::failed("“Band Template” has no routing folders, so there are no categories to read from it."));
    EXPECT_EQ(w.store->importDefaults(), before);
    EXPECT_FALSE(w.catalogue->isSuspended());
}

TEST(TemplateLoader, differentCategoriesAskFirstAndKeepingTakesOnlyTheTemplate)
{
    LoaderWorld w;
    w.reader.outcome.content = bandTemplate({"Drums", "Keys"});
    const auto exportBefore = w.store->exportCategories();
    w.readAndFinish();
    ASSERT_TRUE(w.loader->categoryDecision().has_value());
    // The 2 stands for Drums and Keys; Basics is left out of the count.
    EXPECT_EQ(*w.loader->categoryDecision(), (Decision{"Band Template", 2, 1}));
    // The waiting question is kept apart from the state: the read itself is over, so the loader is
    // idle and the catalogue runs again before any answer.
    EXPECT_EQ(w.loader->state(), LoadState::idle());
    EXPECT_EQ(w.categoryNames(), std::vector<std::string>{"Mine"});
    EXPECT_FALSE(w.catalogue->isSuspended());

    w.loader->keepCategories();
    EXPECT_FALSE(w.loader->categoryDecision().has_value());
    EXPECT_EQ(w.categoryNames(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(w.store->exportCategories(), exportBefore);
    // Keeping still stores the template's own data: two routes, one track, and three folders
    // because Basics is stored along with Drums and Keys.
    EXPECT_EQ(w.store->importDefaults().templateName, "Band Template");
    EXPECT_EQ(w.store->importDefaults().templateRoutes.size(), 2U);
    EXPECT_EQ(w.store->importDefaults().templateTracks.size(), 1U);
    EXPECT_EQ(w.store->importDefaults().templateFolders.size(), 3U);
}

TEST(TemplateLoader, generatingTakesEverythingAndRebuildsTheExportCategories)
{
    LoaderWorld w;
    w.reader.outcome.content = bandTemplate({"Drums", "Keys"});
    w.readAndFinish();
    w.loader->generateCategories();
    EXPECT_EQ(w.categoryNames(), (std::vector<std::string>{"Drums", "Keys"}));
    ASSERT_EQ(w.store->exportCategories().size(), 2U);
    EXPECT_EQ(w.store->exportCategories()[1].categoryName, "Keys");
    // The stored path is the content's sessionPath, the .ptx, and not the .ptxt it was read from.
    EXPECT_EQ(w.store->importDefaults().templatePath, "/work/velto_templates/Band Template/Band Template.ptx");

    // The same template again generates what is configured: applied without a question.
    w.store->setExportCategories({});
    // The export categories were emptied just before, so finding two afterwards proves that this
    // read was applied and rebuilt them.
    w.readAndFinish();
    EXPECT_FALSE(w.loader->categoryDecision().has_value());
    EXPECT_EQ(w.store->exportCategories().size(), 2U);
    EXPECT_EQ(w.loader->state(), LoadState::idle());
}

// An answer has to be applied to the defaults as they are at that moment. Writing back a copy
// taken when the question arose would undo the mode, the folder and the new name set below.
TEST(TemplateLoader, anAnswerKeepsWhatWasEditedWhileTheQuestionWaited)
{
    for (const bool generate : {false, true}) {
        SCOPED_TRACE(generate ? "generate" : "keep");
        LoaderWorld w;
        w.reader.outcome.content = bandTemplate({"Drums"});
        w.readAndFinish();
        w.store->modifyImportDefaults([](ImportDefaults& d) {
            d.mode = ImportMode::trackPreset;
            d.trackPresetsFolderPath = "/presets";
            d.categories[0].name = "Mine, renamed";
        });
        generate ? w.loader->generateCategories() : w.loader->keepCategories();
        EXPECT_EQ(w.store->importDefaults().mode, ImportMode::trackPreset);
        EXPECT_EQ(w.store->importDefaults().trackPresetsFolderPath, "/presets");
        EXPECT_EQ(w.store->importDefaults().templateName, "Band Template");
        // Generating replaces the whole category list, the renamed one included; keeping leaves
        // the new name in place.
        EXPECT_EQ(w.categoryNames(), generate ? std::vector<std::string>{"Drums"}
                                              : std::vector<std::string>{"Mine, renamed"});
    }
}

TEST(TemplateLoader, anAnswerGivenAgainWhileTheFirstIsAppliedChangesNothingMore)
{
    for (const bool generate : {false, true}) {
        SCOPED_TRACE(generate ? "generate" : "keep");
        LoaderWorld w;
        w.reader.outcome.content = bandTemplate({"Drums"});
        w.readAndFinish();
        ASSERT_TRUE(w.loader->categoryDecision().has_value());
        int answers = 0;
        // Answers again from inside the first answer, as the store announces its change. The
        // decision must already be gone by then, or each answer would change the store and call
        // this handler once more.
        QObject::connect(w.store.get(), &SettingsStore::importDefaultsChanged, w.loader.get(), [&] {
            ++answers;
            generate ? w.loader->generateCategories() : w.loader->keepCategories();
        });
        generate ? w.loader->generateCategories() : w.loader->keepCategories();
        // One means that the nested answer caused no further change signal.
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(w.loader->categoryDecision().has_value());
        EXPECT_EQ(w.categoryNames(), generate ? std::vector<std::string>{"Drums"} : std::vector<std::string>{"Mine"});
    }
}

TEST(TemplateLoader, answersWithNothingPendingDoNothing)
{
    LoaderWorld w;
    const ImportDefaults before = w.store->importDefaults();
    w.loader->keepCategories();
    w.loader->generateCategories();
    EXPECT_EQ(w.store->importDefaults(), before);
    EXPECT_EQ(w.loader->state(), LoadState::idle());
}

TEST(TemplateLoader, aWarningOfTheReadEndsWarnedOnceApplied)
{
    LoaderWorld w;
    w.reader.outcome.content = bandTemplate({"Drums"});
    // The outcome carries both content and a warning, so the template can still be applied.
    w.reader.outcome.warning = SessionTemplateReadError::sessionNotRestored("/sessions/Song/Song.ptx");
    w.readAndFinish();
    w.loader->generateCategories();
    EXPECT_EQ(w.loader->state().kind, LoadState::Kind::warned);
    EXPECT_EQ(w.loader->state().text, w.reader.outcome.warning->message());
    // Unlike during a read, reset clears a finished state such as this warning.
    w.loader->reset();
    EXPECT_EQ(w.loader->state(), LoadState::idle());
}

TEST(TemplateLoader, resetChangesNothingWhileReadingOrIdle)
{
    LoaderWorld w;
    w.loader->reset();
    EXPECT_EQ(w.loader->state(), LoadState::idle());
    w.reader.outcome.content = bandTemplate({"Drums"});
    w.loader->read(std::filesystem::path("/templates/Band Template.ptxt"), true);
    // Nothing has settled yet, so the read is certainly still under way; the destructor of the
    // world finishes it.
    w.loader->reset();
    EXPECT_EQ(w.loader->state().kind, LoadState::Kind::reading);
}

TEST(TemplateLoader, aNewReadLeavesAPendingQuestionUntilItEnds)
{
    LoaderWorld w;
    w.reader.outcome.content = bandTemplate({"Drums"});
    w.readAndFinish();
    ASSERT_TRUE(w.loader->categoryDecision().has_value());

    // A failed read reports its failure but leaves the earlier question open, so it can still be
    // answered.
    w.reader.failure = std::make_exception_ptr(SessionTemplateReadError::proToolsUnavailable());
    w.readAndFinish();
    EXPECT_EQ(w.loader->state().kind, LoadState::Kind::failed);
    ASSERT_TRUE(w.loader->categoryDecision().has_value());

    w.reader.failure = nullptr;
    w.reader.outcome.content = bandTemplate({"Drums", "Keys", "Vox"});
    w.readAndFinish();
    // The successful read replaced the question: three routing folders now, where the first had
    // one.
    EXPECT_EQ(w.loader->categoryDecision()->categoryCount, 3);
}

TEST(TemplateLoader, restoringTheShippedTemplateDropsTheQuestion)
{
    LoaderWorld w;
    w.reader.outcome.content = bandTemplate({"Drums"});
    w.readAndFinish();
    w.loader->restoreDefaults();
    EXPECT_FALSE(w.loader->categoryDecision().has_value());
    EXPECT_EQ(w.loader->state(), LoadState::idle());
    // With the question dropped, this answer has nothing to apply, so the template that was read
    // must not reach the store.
    w.loader->generateCategories();
    EXPECT_NE(w.store->importDefaults().templateName, std::optional<std::string>("Band Template"));
}

TEST(TemplateLoader, openingFailuresAndTheShippedTemplateTest)
{
    LoaderWorld w;
    w.loader->openFailed("The file is gone.");
    EXPECT_EQ(w.loader->state(), LoadState::failed("Couldn’t open the template: The file is gone."));

    EXPECT_FALSE(w.loader->usesShippedTemplate());
    w.shipped = bandTemplate({"Drums"});
    // A shipped template alone is not enough: the stored path must also equal its sessionPath,
    // which the next step sets.
    EXPECT_FALSE(w.loader->usesShippedTemplate());
    w.store->modifyImportDefaults([&](ImportDefaults& d) { d.templatePath = w.shipped->sessionPath.string(); });
    EXPECT_TRUE(w.loader->usesShippedTemplate());
    w.shipped.reset();
    EXPECT_FALSE(w.loader->usesShippedTemplate());
}

// No value means the file can be used. The cases cover an extension in capitals, a wrong
// extension, a folder named like a session, and a path where nothing exists.
TEST(TemplateLoader, onlyAnExistingTemplateOrSessionFileIsReadable)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / "Band.PTXT") << "x";
    std::ofstream(folder / "notes.txt") << "x";
    std::filesystem::create_directory(folder / "Folder.ptx");
    EXPECT_EQ(TemplateLoader::unusableTemplateReason(folder / "Band.PTXT"), std::nullopt);
    EXPECT_NE(TemplateLoader::unusableTemplateReason(folder / "notes.txt"), std::nullopt);
    EXPECT_NE(TemplateLoader::unusableTemplateReason(folder / "Folder.ptx"), std::nullopt);
    EXPECT_NE(TemplateLoader::unusableTemplateReason("/Users/someone/Templates/Band.ptxt"), std::nullopt);
}

} // namespace
} // namespace quenda::test
