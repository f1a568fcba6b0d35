/*
 * Tests the settings window's model together with its panes: choosing sections, reading templates,
 * saving, exporting logs, logging out and following the guided tour. A world owns the model and
 * the fakes under it; a test acts on the model or a pane, then checks what the pane shows and what
 * reached the fakes. Work that runs later moves only when the test runs the fake time, so checks
 * before that call see the state in between. Template reads also need the reader to be released.
 */
#include "SettingsWindowWorld.h"
#include "onboarding/tests/OnboardingTestSupport.h"

#include <Quenda2/account/MockAuthManager.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/AccountSettingsPaneModel.h>
#include <Quenda2/settingswindow/ExportSettingsPaneModel.h>
#include <Quenda2/settingswindow/GeneralSettingsPaneModel.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/settingswindow/SettingsWindowModel.h>
#include <Quenda2/settingswindow/TemplateLoader.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <Quenda2/ui/Theme.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace quenda::test {
namespace {

using settingswindow::EmbeddedFormModel;
using settingswindow::ExportSettingsPaneModel;
using settingswindow::SettingsSection;

TEST(SettingsWindowModel, sectionsAreNamedByTheirExactRawValue)
{
    EXPECT_EQ(settingswindow::sectionNamed("reportBug"), SettingsSection::reportBug);
    // The match is exact: a capital letter, a missing final "s" and an empty name each give no
    // section.
    EXPECT_EQ(settingswindow::sectionNamed("Imports"), std::nullopt);
    EXPECT_EQ(settingswindow::sectionNamed("import"), std::nullopt);
    EXPECT_EQ(settingswindow::sectionNamed(""), std::nullopt);
    EXPECT_EQ(settingswindow::textsOf(SettingsSection::about).subtitle, "About more");
}

TEST(SettingsWindowModel, theSidebarListsTheSectionsWithTheManualAfterOnboarding)
{
    WindowWorld w;
    QStringList titles;
    for (const QVariant& row : w.model.sidebarRows()) {
        titles << row.toMap().value(QStringLiteral("title")).toString();
    }
    // Comparing whole lists fixes the order and the number of rows as well as the titles.
    EXPECT_EQ(titles, (QStringList{"Import & Organize", "Export", "Visualizer", "Shortcuts", "General", "Report a bug",
                                   "Request a feature", "Onboarding", "Manual", "Account", "About"}));
}

TEST(SettingsWindowModel, theWindowOpensOnImportsAndMakesTheSharedObjectsOnce)
{
    WindowWorld w;
    EXPECT_EQ(w.model.windowTitle(), "Import & Organize defaults");
    // The constructor leaves the shared objects unmade; prepareOnAppear must run before anything
    // uses them.
    EXPECT_EQ(w.model.catalogue(), nullptr);
    w.model.prepareOnAppear();
    ASSERT_NE(w.model.catalogue(), nullptr);
    ASSERT_NE(w.model.templateLoader(), nullptr);
    // A pane is made when its section is first chosen, so Export has none yet.
    EXPECT_EQ(w.model.exportPane(), nullptr);
    EXPECT_TRUE(w.model.showsPresetBar());
    SessionRouteCatalogue* catalogue = w.model.catalogue();

    w.model.selectSection(QStringLiteral("export"));
    EXPECT_EQ(w.model.windowTitle(), "Export categories");
    ASSERT_NE(w.model.exportPane(), nullptr);
    // The same address as before: opening another section reuses the catalogue rather than making
    // a second one, so both panes see one set of routes.
    EXPECT_EQ(w.model.catalogue(), catalogue);

    w.model.selectSection(QStringLiteral("general"));
    EXPECT_FALSE(w.model.showsPresetBar());
    // Sections are listed in the order they were first opened, and Import & Organize counts
    // because the window opened on it.
    EXPECT_EQ(w.model.builtSections(), (QStringList{"imports", "export", "general"}));
    // An empty name has no section of its own and leads back to Import & Organize.
    w.model.selectSection(QString());
    EXPECT_EQ(w.model.windowTitle(), "Import & Organize defaults");
    EXPECT_TRUE(w.model.showsPresetBar());
}

TEST(SettingsWindowModel, theHostedFormsHaveTheirEmbeddableAddresses)
{
    WindowWorld w;
    // The opening section hosts no form, so there is no address until a form section is chosen.
    EXPECT_TRUE(w.model.formAddress().isEmpty());
    w.model.selectSection(QStringLiteral("reportBug"));
    EXPECT_EQ(w.model.formAddress().toString(),
              "http://127.0.0.1:9/forms/embed/dUdU0V?alignLeft=1&transparentBackground=1");
    w.model.selectSection(QStringLiteral("requestFeature"));
    EXPECT_EQ(w.model.formAddress().toString(),
              "http://127.0.0.1:9/forms/embed/d9IRUv?alignLeft=1&transparentBackground=1");
}

TEST(SettingsWindowModel, eachFormSectionShowsItsOwnFormWhichGoesWithTheSection)
{
    WindowWorld w;
    EXPECT_EQ(w.model.formPane(), nullptr);
    w.model.selectSection(QStringLiteral("reportBug"));
    ASSERT_NE(w.model.formPane(), nullptr);
    EXPECT_EQ(w.model.formPane()->url(), w.model.formAddress());
    EXPECT_EQ(w.model.formPane()->pageBackground(), ui::Theme::windowBackground().name(QColor::HexRgb));
    // A QPointer turns null when its object is destroyed, which lets the end of the test check
    // that the form is really gone.
    const QPointer<EmbeddedFormModel> bugReport = w.model.formPane();
    // Choosing the section already shown must keep the form object; a new one would load the page
    // afresh.
    w.model.selectSection(QStringLiteral("reportBug"));
    EXPECT_EQ(w.model.formPane(), bugReport.data());

    w.model.selectSection(QStringLiteral("requestFeature"));
    ASSERT_NE(w.model.formPane(), nullptr);
    EXPECT_EQ(w.model.formPane()->url().path(), "/forms/embed/d9IRUv");
    // A link out of the form goes through the window's one opener.
    w.model.formPane()->acceptNavigation(QUrl(QStringLiteral("https://example.com/")), false);
    EXPECT_EQ(w.links.opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/"))}));

    w.model.selectSection(QStringLiteral("general"));
    EXPECT_EQ(w.model.formPane(), nullptr);
    // Qt holds deferred deletions back until an event loop handles them. None runs here, so they
    // are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bugReport.isNull());
}

TEST(SettingsWindowModel, aChosenTemplateIsReadOnlyAfterTheConfirmation)
{
    WindowWorld w;
    w.model.prepareOnAppear();
    w.model.handleTemplatePick(QUrl::fromLocalFile(QStringLiteral("/templates/Band.ptxt")));
    EXPECT_TRUE(w.model.templateAwaitingConfirmation());
    w.model.cancelTemplateRead();
    EXPECT_FALSE(w.model.templateAwaitingConfirmation());
    // Gives a read that had wrongly started its chance to reach the reader; without it the empty
    // list would prove nothing.
    w.session.time.runUntilIdle();
    EXPECT_TRUE(w.reader.files.empty());

    w.model.handleTemplatePick(QUrl::fromLocalFile(QStringLiteral("/templates/Band.ptxt")));
    w.model.readConfirmedTemplate();
    EXPECT_FALSE(w.model.templateAwaitingConfirmation());
    // The status changes within the call itself, before the fake time has let the read begin.
    EXPECT_EQ(w.model.templateStatus(), "Waiting for Pro Tools…");
    w.session.time.runUntilIdle();
    // One entry after two picks: only the confirmed one was read.
    ASSERT_EQ(w.reader.files.size(), 1U);
    EXPECT_EQ(w.reader.policies[0], TemplateCachePolicy::fresh);

    // The reader was never released, so its read is still waiting when this failure replaces the
    // status.
    w.model.templatePickFailed(QStringLiteral("No such file."));
    EXPECT_EQ(w.model.templateStatus(), "Couldn’t open the template: No such file.");
}

TEST(SettingsWindowModel, theQuestionNamesTheTemplateAndBothCounts)
{
    WindowWorld w;
    w.model.prepareOnAppear();
    // Two routing folders give the 2 in the button's label.
    ProToolsTemplateContent content;
    content.sourcePath = "/templates/Band.ptxt";
    content.folders = {ProToolsTemplateContent::Folder{"Drums", ProToolsTemplateContent::Folder::Kind::routing, "Drum Bus", 0xFF000000},
                       ProToolsTemplateContent::Folder{"Keys", ProToolsTemplateContent::Folder::Kind::routing, "Key Bus", 0xFF000000}};
    w.reader.outcome.content = content;
    w.model.handleTemplatePick(QUrl::fromLocalFile(QStringLiteral("/templates/Band.ptxt")));
    w.model.readConfirmedTemplate();
    // Takes the read as far as its latch. The release and the second run then let it finish and
    // present the decision.
    w.session.time.runUntilIdle();
    w.reader.release();
    w.session.time.runUntilIdle();
    ASSERT_TRUE(w.model.decisionPresented());
    EXPECT_EQ(w.model.decisionTitle(), "Generate categories from “Band”?");
    EXPECT_EQ(w.model.generateLabel(), "Generate 2 Categories");
    // Counted from the store, so the test holds whatever number of categories the world starts
    // with.
    const auto configured = static_cast<int>(w.model.store()->importDefaults().categories.size());
    EXPECT_EQ(w.model.keepLabel(), QStringLiteral("Keep My %1 Categories").arg(configured));
    w.model.keepCategories();
    EXPECT_FALSE(w.model.decisionPresented());
    // Keeping the categories still attaches the template by name; only its folders are not turned
    // into categories.
    EXPECT_EQ(w.model.store()->importDefaults().templateName, "Band");
}

// Both panes' template panels are one picker: each opens where either last picked a template.
TEST(SettingsWindowModel, bothTemplatePanelsOpenWhereEitherLastPickedATemplate)
{
    // GIVEN both panes, two folders of templates and one that has gone since it was picked in
    WindowWorld w;
    w.model.prepareOnAppear();
    // Opening Export adds its pane and leaves the first one in place, so both exist from here on.
    w.model.selectSection(QStringLiteral("export"));
    ASSERT_NE(w.model.importsPane(), nullptr);
    ASSERT_NE(w.model.exportPane(), nullptr);
    settingswindow::ImportSettingsPaneModel& imports = *w.model.importsPane();
    ExportSettingsPaneModel& exports = *w.model.exportPane();
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Studio/Templates"));
    QDir(root.path()).mkpath(QStringLiteral("Live"));
    QDir(root.path()).mkpath(QStringLiteral("Gone"));
    const auto at = [&](const char* relative) { return QUrl::fromLocalFile(root.filePath(QString::fromLatin1(relative))); };

    // THEN before any pick both leave the folder to the panel
    EXPECT_EQ(exports.templatePanelFolder(), QUrl());
    EXPECT_EQ(imports.templatePanelFolder(), QUrl());

    struct Case {
        const char* what;
        std::function<void()> pick;
        QUrl opensIn; // for both panes
    };
    // The rows run in order in one world and build on each other: the second and third expect the
    // folder of the first, because a web address and an empty address must change nothing.
    const std::vector<Case> cases{
        {"a template picked in the Export pane", [&] { exports.rememberTemplateFolder(at("Studio/Templates/Band.ptxt")); },
         at("Studio/Templates")},
        {"a pick that is no file on this computer",
         [&] { exports.rememberTemplateFolder(QUrl(QStringLiteral("https://example.com/Band.ptxt"))); },
         at("Studio/Templates")},
        {"no pick", [&] { exports.rememberTemplateFolder(QUrl()); }, at("Studio/Templates")},
        {"a template picked in the Import & Organize pane", [&] { imports.rememberTemplateFolder(at("Live/Set.ptx")); },
         at("Live")},
        {"a pick in a folder removed since",
         [&] {
             // The folder has to exist when it is remembered and vanish afterwards, to show that
             // its existence is checked when the panel asks for it.
             exports.rememberTemplateFolder(at("Gone/Old.ptxt"));
             QDir(root.filePath(QStringLiteral("Gone"))).removeRecursively();
         },
         QUrl()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // WHEN that happens THEN both panels open in the same folder
        c.pick();
        EXPECT_EQ(exports.templatePanelFolder(), c.opensIn);
        EXPECT_EQ(imports.templatePanelFolder(), c.opensIn);
    }
    // AND the pick in a folder removed since stays stored
    EXPECT_EQ(w.defaults->string(ui::lastDirectoryKey(ui::FilePickerLocation::proToolsTemplate)),
              root.filePath(QStringLiteral("Gone")).toStdString());
}

TEST(SettingsWindowModel, theRouteChoicesFollowTheTemplatesRoutes)
{
    WindowWorld w;
    w.model.selectSection(QStringLiteral("export"));
    ExportSettingsPaneModel& pane = *w.model.exportPane();
    // Makes sure the route is not offered from the start, so its arrival below is due to the
    // store's change.
    EXPECT_FALSE(pane.routeOptions().contains(QStringLiteral("FX Bus")));
    w.model.store()->modifyImportDefaults([](ImportDefaults& d) {
        d.templateRoutes.push_back(RouteOutput{"FX Bus", RouteOutputType::bus, std::nullopt});
    });
    // Neither a refresh nor a run of the fake time comes between the edit and this check: the
    // options follow the store at once, and again when the routes are cleared.
    EXPECT_TRUE(pane.routeOptions().contains(QStringLiteral("FX Bus")));
    w.model.store()->modifyImportDefaults([](ImportDefaults& d) { d.templateRoutes.clear(); });
    EXPECT_FALSE(pane.routeOptions().contains(QStringLiteral("FX Bus")));
}

TEST(SettingsWindowModel, anEditJustBeforeTheWindowGoesIsWrittenAtOnce)
{
    WindowWorld w;
    w.model.selectSection(QStringLiteral("export"));
    w.model.exportPane()->setName(QStringLiteral("drums"), QStringLiteral("Kit"));
    // Some time passes after the edit, but none is run after contentDisappeared, so a write left
    // to a timer would fail the check below.
    w.session.time.advance(std::chrono::milliseconds(100));
    w.model.contentDisappeared();
    EXPECT_EQ(w.settings->categories[0].categoryName, "Kit");
}

// The settings folder refusing writes, or a full disk, loses no edit and is not kept quiet.
TEST(SettingsWindowModel, anEditTheDiskRefusesIsToldKeptAndWrittenOnceTheDiskTakesItAgain)
{
    // GIVEN the window on the Export pane, over a settings file on a full disk
    UnwritableSettingsWorld w;
    SettingsWindowModel& model = w.window.model;
    model.selectSection(QStringLiteral("export"));
    // Renaming goes by id, so the id is read from the store rather than assumed.
    const std::string id = model.store()->exportCategories().at(0).id;
    ASSERT_NE(model.saveStatus(), nullptr);
    EXPECT_FALSE(model.saveStatus()->isFailing());
    EXPECT_TRUE(model.presetBar()->caption().startsWith(QStringLiteral("<b>Your settings save themselves.</b>")));
    // Set only now, so the checks above see a window whose settings still save.
    w.diskError = std::make_error_code(std::errc::no_space_on_device);

    // WHEN a category is renamed and the store writes it back
    model.exportPane()->setName(QString::fromStdString(id), QStringLiteral("Kit"));
    // The edit waits this long before it is written, so the refusal first shows once this time has
    // passed.
    w.time.advance(SettingsStore::writeBackDelay);

    // THEN the window says the settings are not saved, and why, while the edit stays on screen
    ASSERT_GT(w.writes, 0);
    EXPECT_EQ(model.saveStatus()->messages().size(), 1);
    EXPECT_TRUE(model.saveStatus()->message().contains(QStringLiteral("the disk is full")));
    EXPECT_TRUE(
        model.presetBar()->caption().startsWith(QStringLiteral("<b>Your settings aren’t saved right now.</b>")));
    EXPECT_FALSE(model.presetBar()->menuHelp().contains(QStringLiteral("already saved")));
    // The store keeps the new name in memory, while a relaunch, which reads the file, still gets
    // the old one.
    EXPECT_EQ(model.store()->exportCategories().at(0).categoryName, "Kit");
    EXPECT_NE(w.exportCategoriesAfterRelaunch().at(0).categoryName, "Kit");

    // WHEN room is made and the first retry's wait passes
    w.diskError = {};
    // The retry must already be asleep on the fake clock. If time moved first, the sleep would
    // begin afterwards and not be over when the test looks.
    ASSERT_TRUE(w.time.waitForPendingSleeps(1));
    w.time.advance(sk::UserDefaults::retryDelays[0]);

    // THEN the rename survives a relaunch and the window says the settings save themselves again
    EXPECT_EQ(w.exportCategoriesAfterRelaunch().at(0).categoryName, "Kit");
    // Nothing was edited again: the retry alone wrote the rename and ended the failure.
    EXPECT_FALSE(model.saveStatus()->isFailing());
    EXPECT_TRUE(model.saveStatus()->messages().isEmpty());
    EXPECT_TRUE(model.presetBar()->caption().startsWith(QStringLiteral("<b>Your settings save themselves.</b>")));
}

TEST(SettingsWindowModel, theExportPaneFollowsTheSourceMode)
{
    WindowWorld w;
    w.model.selectSection(QStringLiteral("export"));
    settingswindow::ExportSettingsPaneModel& pane = *w.model.exportPane();
    EXPECT_EQ(pane.sourceHeader(), "Source");
    EXPECT_EQ(pane.tableFootnote(), "One bus per category.");
    EXPECT_EQ(pane.tableHeight(), 4 * 36 + 40);
    // Index 1 is the folders mode. The choice reaches the settings at once and changes the header,
    // the arrow's label and the footnote with it.
    pane.setModeIndex(1);
    EXPECT_EQ(w.settings->sourceMode, ExportCategorySourceMode::folders);
    EXPECT_EQ(pane.sourceHeader(), "Folders");
    EXPECT_EQ(pane.arrowLabel(), "solos");
    EXPECT_EQ(pane.tableFootnote(), "One or more routing folders per category.");

    // One category must remain. With drums and bass present, removing both is refused and removing
    // bass is allowed; after that drums is the last and cannot go.
    EXPECT_FALSE(pane.canRemove({"drums", "bass"}));
    EXPECT_TRUE(pane.canRemove({"bass"}));
    pane.remove({"bass"});
    EXPECT_FALSE(pane.canRemove({"drums"}));
    pane.addCategory();
    EXPECT_EQ(pane.rows()->rowCount(), 2);
    // The new category goes to the end: row 1, after drums in row 0.
    EXPECT_EQ(pane.rows()->data(pane.rows()->index(1), settingswindow::ExportCategoryRows::nameRole).toString(),
              "New category");
}

TEST(SettingsWindowModel, templateFoldersAreOfferedAsTheFileManagerSortsThem)
{
    WindowWorld w;
    w.model.selectSection(QStringLiteral("export"));
    w.model.store()->modifyImportDefaults([](ImportDefaults& d) {
        using Folder = ProToolsTemplateContent::Folder;
        // "Bass" and "BASS" become one option in the spelling listed first, and a basic folder is
        // offered like a routing one. Numbers sort by value, so 2 comes before 10 although "1"
        // precedes "2" as text.
        d.templateFolders = {Folder{"Drums 10", Folder::Kind::routing, {}, 0}, Folder{"drums 2", Folder::Kind::routing, {}, 0},
                             Folder{"Bass", Folder::Kind::basic, {}, 0}, Folder{"BASS", Folder::Kind::routing, {}, 0}};
    });
    EXPECT_EQ(w.model.exportPane()->folderOptions(), (QStringList{"Bass", "drums 2", "Drums 10"}));
}

TEST(SettingsWindowModel, templateFoldersFollowTheLocalesCollationNotTheirCodePoints)
{
    // Accented letters sort beside their base letter, not after "Z"; punctuation comes before
    // letters.
    const struct {
        // Base letters are compared before accents: "Ärger" precedes "Arp" because g comes before
        // p, and the accent would matter only between names otherwise equal.
        std::vector<std::string> folders;
        QStringList offered;
    } cases[] = {
        {{"Zither", "Éclat", "Alto"}, {"Alto", "Éclat", "Zither"}},
        {{"Ärger", "Brass", "Arp"}, {"Ärger", "Arp", "Brass"}},
        {{"Vox", "_Aux", "Bass"}, {"_Aux", "Bass", "Vox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.join(", ").toStdString());
        WindowWorld w;
        w.model.selectSection(QStringLiteral("export"));
        w.model.store()->modifyImportDefaults([&c](ImportDefaults& d) {
            using Folder = ProToolsTemplateContent::Folder;
            // Drops folders the world may already hold, so that only the row's names are offered.
            d.templateFolders.clear();
            for (const std::string& name : c.folders) {
                d.templateFolders.push_back(Folder{name, Folder::Kind::routing, {}, 0});
            }
        });
        EXPECT_EQ(w.model.exportPane()->folderOptions(), c.offered);
    }
}

TEST(SettingsWindowModel, generalSwitchesStoreTheirValuesAndRestoreAllClearsThem)
{
    WindowWorld w;
    settingswindow::GeneralSettingsPaneModel& pane = *w.model.generalPane();
    EXPECT_FALSE(pane.openProToolsAtLaunch());
    pane.setOpenProToolsAtLaunch(true);
    // Off is stored as a word too, so a switch turned off differs from one never touched.
    EXPECT_EQ(w.defaults->string("Quenda2.settings.proToolsAutoLaunch"), "enabled");
    pane.setOpenProToolsAtLaunch(false);
    EXPECT_EQ(w.defaults->string("Quenda2.settings.proToolsAutoLaunch"), "disabled");
    pane.chooseFolder(QUrl::fromLocalFile(QStringLiteral("/home/me/Music/Mixes")));
    // The row shows just the last part of the path; the tooltip carries the whole.
    EXPECT_EQ(pane.folderText(), "Mixes");
    EXPECT_EQ(pane.folderTooltip(), "/home/me/Music/Mixes");
    pane.clearFolder();
    EXPECT_EQ(pane.folderText(), "Not set");
    EXPECT_EQ(pane.folderTooltip(), "No default folder set");
    // Turned on first, so that the check after the restore sees it go off again.
    pane.setLaunchAtLogin(true);
    EXPECT_TRUE(pane.launchAtLogin());
    pane.restoreAllSettings();
    // The login item is checked on its own because it is kept apart from the settings whose resets
    // are counted next.
    EXPECT_FALSE(w.loginItem);
    EXPECT_EQ(w.settings->resets, 1);
    // The name takes the date from a time in seconds. Noon local time is well away from midnight,
    // and month and day are padded to two digits.
    EXPECT_EQ(settingswindow::GeneralSettingsPaneModel::logsArchiveName(
                  QDateTime(QDate(2025, 3, 7), QTime(12, 0)).toSecsSinceEpoch()),
              "Quenda-logs-2025-03-07.zip");
}

TEST(SettingsWindowModel, loggingOutBringsTheMainWindowBackAndClosesTheWindow)
{
    WindowWorld w;
    w.auth.addAccount("me@example.com", "secret1");
    // Runs the sign-in to its end, so that the pane finds an account when it is asked for the
    // address.
    quenda::test::runTask(w.auth.signIn("me@example.com", "secret1"));
    settingswindow::AccountSettingsPaneModel& pane = *w.model.accountPane();
    EXPECT_EQ(pane.email(), "me@example.com");
    EXPECT_TRUE(pane.canLogOut());
    EXPECT_EQ(pane.footnote(), QStringLiteral("Logging out returns you to the sign-in screen."));
    // A spy sees only signals sent after it was made, so both come before the log-out.
    QSignalSpy main(&w.model, &SettingsWindowModel::mainWindowRequested);
    QSignalSpy close(&w.model, &SettingsWindowModel::closeRequested);
    pane.logOut();
    // Logging out finishes later, on the fake time; the requests for the main window and for
    // closing are counted after that.
    w.session.time.runUntilIdle();
    EXPECT_FALSE(pane.signedIn());
    EXPECT_FALSE(pane.canLogOut());
    EXPECT_FALSE(pane.signOutFailed());
    EXPECT_EQ(main.count(), 1);
    EXPECT_EQ(close.count(), 1);
}

TEST(SettingsWindowModel, aFailedLogExportIsToldUnderDiagnostics)
{
    WindowWorld w;
    settingswindow::GeneralSettingsPaneModel& pane = *w.model.generalPane();
    QTemporaryDir folder;
    // A folder is refused within the call: the message is there without any run of the fake time,
    // and the exporter is never reached.
    pane.exportLogs(QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(pane.logExportFailure(), "Couldn’t export the debug logs: the destination is a folder.");
    EXPECT_TRUE(w.logs.exported.empty());

    w.logs.failure = "Log export failed (zip 1): disk full";
    pane.exportLogs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Quenda-logs.zip"))));
    // The export has started but not ended; the flag falls once the fake time has run, even though
    // this one fails.
    EXPECT_TRUE(pane.exportingLogs());
    w.session.time.runUntilIdle();
    EXPECT_FALSE(pane.exportingLogs());
    EXPECT_TRUE(pane.logExportFailure().startsWith(QStringLiteral("Couldn’t export the debug logs: ")));

    w.logs.failure.clear();
    pane.exportLogs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Quenda-logs.zip"))));
    w.session.time.runUntilIdle();
    // A successful export must also take away the message left by the failed one.
    EXPECT_TRUE(pane.logExportFailure().isEmpty());
    EXPECT_EQ(w.logs.exported.size(), 1U);
}

// Qt's own dialogs hand a typed name back as an address without a scheme: the archive is written
// there all the same, and the panel opens in that folder next time.
TEST(SettingsWindowModel, theLogArchiveIsWrittenWhereThePanelSaysAndItsFolderIsRemembered)
{
    WindowWorld w;
    settingswindow::GeneralSettingsPaneModel& pane = *w.model.generalPane();
    // With no export yet the dialog starts in the home folder.
    EXPECT_EQ(pane.logsDialogStart(), QUrl::fromLocalFile(QDir::homePath()));
    QTemporaryDir folder;
    const QString typed = folder.filePath(QStringLiteral("quenda-logs.zip"));
    pane.exportLogs(QUrl(typed));
    w.session.time.runUntilIdle();
    // Comparing the whole list shows that exactly one archive was written, at the plain local
    // path.
    EXPECT_EQ(w.logs.exported, std::vector<std::filesystem::path>{typed.toStdString()});
    EXPECT_TRUE(pane.logExportFailure().isEmpty());
    EXPECT_EQ(pane.logsDialogStart(), QUrl::fromLocalFile(folder.path()));
}

TEST(SettingsWindowModel, aLogArchiveThatCannotBeWrittenIsShownAndLoggedWithItsCause)
{
    WindowWorld w;
    settingswindow::GeneralSettingsPaneModel& pane = *w.model.generalPane();
    // Collects lines logged while it exists, so it has to be made before the export that logs the
    // failure.
    sk::log::ScopedCapture capture;
    pane.exportLogs(QUrl(QStringLiteral("https://example.com/logs.zip")));
    EXPECT_EQ(pane.logExportFailure(),
              "Couldn’t export the debug logs: “https://example.com/logs.zip” is not a file on this computer.");
    EXPECT_TRUE(w.logs.exported.empty());
    // Kept in a variable so that both iterators of the search belong to the same list. The search
    // wants a whole line, which fixes the cause's wording in the log as well as in the pane.
    const auto lines = capture.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Export Debug Logs failed — “https://example.com/logs.zip” is not a file on this computer."),
              lines.end());
}

TEST(SettingsWindowModel, aboutReadsAndWritesTheUpdatersOwnFlag)
{
    WindowWorld w;
    EXPECT_TRUE(w.model.automaticUpdateChecks());
    w.model.setAutomaticUpdateChecks(false);
    // The switch writes straight to the updater, and the model reads it back from there.
    EXPECT_FALSE(w.updater.automatic);
    EXPECT_FALSE(w.model.automaticUpdateChecks());
    w.model.checkForUpdates();
    // Exactly one check: turning the switch off has not asked for one as well.
    EXPECT_EQ(w.updater.checks, 1);
}

TEST(SettingsWindowModel, restartingOnboardingAsksForTheTourAndTheMainWindow)
{
    WindowWorld w;
    // Both spies exist before the section is opened, so the counts of one cover opening and
    // restarting together.
    QSignalSpy restart(&w.model, &SettingsWindowModel::restartOnboardingRequested);
    QSignalSpy main(&w.model, &SettingsWindowModel::mainWindowRequested);
    w.model.selectSection(QStringLiteral("onboarding"));
    w.model.restartOnboarding();
    EXPECT_EQ(restart.count(), 1);
    EXPECT_EQ(main.count(), 1);
}

TEST(SettingsWindowModel, theVisualizerListsTheOutputsAndKeepsAMissingChoice)
{
    WindowWorld w;
    w.model.selectSection(QStringLiteral("visualizer"));
    settingswindow::VisualizerSettingsPaneModel* pane = w.model.visualizerPane();
    ASSERT_NE(pane, nullptr);
    // Asks the pane for its rows on each call, since the list changes after the stored device
    // does.
    const auto titles = [&] {
        QStringList out;
        for (const QVariant& row : pane->outputs()) {
            out << row.toMap().value(QStringLiteral("title")).toString();
        }
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{"System Default", "Built-in Audio", "Scarlett 2i2"}));
    pane->chooseOutput(2);
    // Row 0 is the system default, so index 2 is the second real device. The identifier is stored,
    // not the title.
    EXPECT_EQ(w.defaults->string("Quenda2.settings.previewOutputDeviceUID"), "alsa_output.usb-Focusrite_Scarlett");
    EXPECT_EQ(pane->outputIndex(), 2);
    // Written behind the pane's back, to stand for a device that was chosen earlier and is no
    // longer there.
    w.defaults->setString("Quenda2.settings.previewOutputDeviceUID", "alsa_output.gone");
    EXPECT_EQ(titles(), (QStringList{"System Default", "Built-in Audio", "Scarlett 2i2", "Unavailable device"}));
    // The missing device gets a row of its own at the end, so the choice still has an index
    // instead of falling back to the default.
    EXPECT_EQ(pane->outputIndex(), 3);

    EXPECT_EQ(pane->spacingIndex(), 2); // 0.25 s when nothing is stored
    pane->setSpacingIndex(8);
    // The stored value is the spacing in seconds, not the index: index 8 is stored as 30.
    EXPECT_EQ(w.defaults->real("Quenda2.settings.defaultSecondsGrid"), 30.0);
    // Snapping is on while nothing is stored.
    EXPECT_TRUE(pane->snapEnabled());
    pane->setSnapEnabled(false);
    EXPECT_EQ(w.defaults->boolean("Quenda2.settings.snapEnabled"), false);
}

// The guided tour's settings steps and the sidebar: a step that names a section and waits for
// nothing shows it, one that waits for the user's choice of a section leaves the choice to the
// user and moves on when it is made.
TEST(SettingsWindowModel, theTourShowsItsStepsSectionsAndTheSidebarsChoiceMovesItOn)
{
    // Declared before the window, so it is destroyed after it: the model is handed a plain pointer
    // to the tour's state.
    onboarding::test::TourHarness tour;
    WindowWorld w;
    w.model.setTour(tour.state.get());
    w.model.prepareOnAppear();
    tour.start("export-settings", 0);
    ASSERT_EQ(tour.currentID(), "eset-1");
    // The first step of this block leaves the window on its opening section.
    EXPECT_EQ(w.model.section(), "imports");

    tour.state->advance();
    ASSERT_EQ(tour.currentID(), "eset-2");
    EXPECT_EQ(w.model.section(), "imports") << "a step that waits for the user's choice does not make it";

    w.model.selectSection(QStringLiteral("general"));
    EXPECT_EQ(tour.currentID(), "eset-2") << "another section moves nothing";
    // This is the choice eset-2 waits for, so the same call shows the section and moves the tour
    // to eset-3.
    w.model.selectSection(QStringLiteral("export"));
    EXPECT_EQ(tour.currentID(), "eset-3");
    EXPECT_EQ(w.model.section(), "export");
    EXPECT_NE(w.model.exportPane(), nullptr);

    // The number is a position counted from zero, not part of the step's name: position 1 of this
    // block is iset-3.
    tour.start("import-settings", 1);
    ASSERT_EQ(tour.currentID(), "iset-3");
    EXPECT_EQ(w.model.section(), "imports") << "a step that waits for nothing shows its section";
    EXPECT_EQ(w.model.windowTitle(), "Import & Organize defaults");
    EXPECT_NE(w.model.importsPane(), nullptr);
    EXPECT_EQ(tour.currentID(), "iset-3") << "the tour is not told of a section it chose";

    // Wandering off to another section leaves the tour where it is. The next step then brings the
    // window back, although it shows the same section as the step before.
    w.model.selectSection(QStringLiteral("about"));
    tour.state->advance();
    ASSERT_EQ(tour.currentID(), "iset-4");
    EXPECT_EQ(w.model.section(), "imports") << "each new step shows its section again";
}

TEST(SettingsWindowModel, theWindowOpensOnTheSectionOfTheToursStepWhateverItWaitsFor)
{
    struct Case {
        const char* block;
        long long index;
        const char* section;
        const char* title;
    };
    // Position 1 of export-settings is eset-2, which waits for the user to choose Export. A window
    // already open leaves that choice alone, but one that opens during the step starts on Export.
    const Case cases[] = {
        {"export-settings", 1, "export", "Export categories"},
        {"export-settings", 2, "export", "Export categories"},
        {"import-settings", 1, "imports", "Import & Organize defaults"},
        {"export-settings", 0, "imports", "Import & Organize defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + std::to_string(c.index));
        onboarding::test::TourHarness tour;
        // The step is current before the window hears of the tour, so prepareOnAppear has to look
        // at the running step rather than wait for a change.
        tour.start(c.block, c.index);
        // Noted before the window exists: showing the step's section on opening must not count as
        // the user's choice and move the tour on.
        const std::string before = tour.currentID();
        WindowWorld w;
        w.model.setTour(tour.state.get());
        w.model.prepareOnAppear();
        EXPECT_EQ(w.model.section(), c.section);
        EXPECT_EQ(w.model.windowTitle(), c.title);
        EXPECT_EQ(tour.currentID(), before) << "opening tells the tour nothing";
    }
}

TEST(SettingsWindowModel, theTemplateRowNamesTheTemplateToChooseAnotherAndOffersTheResetOnceCustomised)
{
    const QString select = QStringLiteral("Select template…");
    const QString selectTip =
        QStringLiteral("A Pro Tools session (.ptxt/.ptx). Reading it closes and reopens your open Pro Tools session.");
    const QString nameTip =
        QStringLiteral("Read a different template. Reading closes and reopens your open Pro Tools session.");
    WindowWorld w;
    w.model.prepareOnAppear();
    SettingsStore& store = *w.model.store();
    // Checks the four parts of the row together, as they must change as one: a name in the button
    // goes with the tooltip about a different template.
    const auto expectRow = [&](bool showsName, const QString& text, const QString& tip, bool reset) {
        EXPECT_EQ(w.model.templateButtonShowsName(), showsName);
        EXPECT_EQ(w.model.templateButtonText(), text);
        EXPECT_EQ(w.model.templateButtonTooltip(), tip);
        EXPECT_EQ(w.model.showsTemplateReset(), reset);
    };

    // GIVEN the shipped settings THEN there is nothing to reset
    store.resetToShippedDefaults();
    EXPECT_FALSE(w.model.showsTemplateReset());

    // GIVEN no template name THEN only "Select template…"
    store.modifyImportDefaults([](ImportDefaults& d) {
        // Without a name the row has nothing to show, and the reset is not offered either.
        d.templateName.reset();
        d.templatePath.reset();
    });
    {
        // The braces end the label together with its check, so later failures do not carry it.
        SCOPED_TRACE("no name");
        expectRow(false, select, selectTip, false);
    }

    // GIVEN an attached template of the user's THEN its name, which reads another, and the reset
    store.modifyImportDefaults([](ImportDefaults& d) {
        // A name and a path that are not the shipped ones are what make the reset appear.
        d.templateName = "Band";
        d.templatePath = "/templates/Band.ptxt";
    });
    {
        SCOPED_TRACE("the user's template");
        expectRow(true, QStringLiteral("Band"), nameTip, true);
    }

    // WHEN a read runs THEN "Select template…" and no reset, and the name again once it failed
    w.reader.failure = std::make_exception_ptr(SessionTemplateReadError::proToolsUnavailable());
    w.model.handleTemplatePick(QUrl::fromLocalFile(QStringLiteral("/templates/Other.ptxt")));
    // The reader stays on its latch, so the row can be checked while the read is under way.
    w.model.readConfirmedTemplate();
    {
        SCOPED_TRACE("reading");
        expectRow(false, select, selectTip, false);
    }
    // Lets the read go on to throw the failure set above; the run that follows carries it to the
    // model.
    w.reader.release();
    w.session.time.runUntilIdle();
    // The failure must still be on show here, or the empty status after the reset would prove
    // nothing.
    ASSERT_FALSE(w.model.templateStatus().isEmpty());
    {
        SCOPED_TRACE("failed");
        expectRow(true, QStringLiteral("Band"), nameTip, true);
    }

    // WHEN the reset is pressed THEN the shipped template and categories are back, the failure
    // and the reset go
    w.model.restoreShippedTemplate();
    // The comparison takes the store's own shipped values, so the test stays right when they
    // change.
    const ImportDefaults shipped = store.shippedDefaults();
    EXPECT_EQ(store.importDefaults().categories, shipped.categories);
    EXPECT_EQ(store.importDefaults().templateName, shipped.templateName);
    EXPECT_EQ(store.importDefaults().templatePath, shipped.templatePath);
    EXPECT_FALSE(w.model.showsTemplateReset());
    EXPECT_TRUE(w.model.templateStatus().isEmpty());
}

} // namespace
} // namespace quenda::test
