#include "exportmodel/tests/ExportModelWorld.h"

#include <Quenda2/model/DestinationFolder.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/workspace/Workspace.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

RouteOutput settingsBus(std::string name, std::optional<std::string> mapped = std::string("Out 1-2"))
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::move(mapped)};
}

// The session's catalogue: a main mix bus, a stem bus and a switched-off bus.
std::vector<RouteOutput> settingsCatalogue()
{
    return {settingsBus("Mix Bus", "Out 1-2"), settingsBus("Stems", "Out 3-4"),
            settingsBus("FX Bus Inactive.", "Out 5-6")};
}

Print settingsPrint(std::string name, std::optional<RouteOutput> own = std::nullopt,
                    std::optional<RouteOutput> inherited = std::nullopt)
{
    Print print;
    print.name = std::move(name);
    print.routeOutput = std::move(own);
    print.inheritedSource = std::move(inherited);
    return print;
}

// A category print in folders mode whose folder the session lacks.
Print settingsUnprintable(std::string name)
{
    ExportCategory category;
    category.categoryName = name;
    category.folders = {"Missing Folder"};
    Print print = settingsPrint(std::move(name));
    print.categories = {category};
    return print;
}

// The model configured over the fakes, with the state the settings' operations read set
// directly: the load and the route read are other operations' concern.
struct SettingsWorld : ExportModelWorld {
    SettingsWorld()
    {
        openSession("Song");
        configure();
    }
    void list(std::vector<Print> prints, bool selectAll = true)
    {
        std::set<QUuid> ids;
        for (const Print& print : prints) {
            ids.insert(print.id);
        }
        model->setPrints(std::move(prints));
        model->setSelectedPrintIDs(selectAll ? ids : std::set<QUuid>{});
    }
    void settingsSource(std::optional<RouteOutput> source)
    {
        Model::SettingsDraft draft = model->settings();
        draft.mixSource = std::move(source);
        model->setSettings(std::move(draft));
    }
    // The prints were read from the session open now.
    void loadedFromOpen()
    {
        model->setLoadedSession(manager.currentSession());
        model->setPhase(Model::Phase::ready());
    }
};

// --- The run's mix source and formats -----------------------------------------------------------

TEST(ExportModelSettings, PickingAMixSourceMakesItTheUsersChoiceAndDropsTheFallback)
{
    SettingsWorld world;
    world.model->setMixSourceIsSessionDefault(true);
    world.model->setMixSourceFallback(MixSourceFallback{"Old Bus", "Mix Bus"});
    world.model->setAppliedMixSourceFallback(AppliedMixSourceFallback{settingsBus("Old Bus"), settingsBus("Mix Bus")});

    world.model->setMixSource(settingsBus("Stems"));

    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Stems"));
    EXPECT_TRUE(world.model->isMixSourceUserChosen());
    EXPECT_FALSE(world.model->mixSourceIsSessionDefault());
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());
    EXPECT_FALSE(world.model->appliedMixSourceFallback().has_value());

    world.model->setMixSource(std::nullopt);
    EXPECT_FALSE(world.model->settings().mixSource.has_value());
    EXPECT_TRUE(world.model->isMixSourceUserChosen()) << "choosing no mix source is a choice too";
}

TEST(ExportModelSettings, FormatsAreAddedAsNewWavFormatsAndRemovedOnlyWithinTheList)
{
    Model model;
    model.addSettingsFormat();
    ASSERT_EQ(model.settings().formats.size(), 2U);
    EXPECT_EQ(model.settings().formats.back(), newExportAudioFormat());

    Model::SettingsDraft draft = model.settings();
    draft.formats.front().sampleRate = 96000;
    model.setSettings(draft);
    for (const std::int64_t outside : {std::int64_t{-1}, std::int64_t{2}, std::int64_t{7}}) {
        model.removeSettingsFormat(outside);
        EXPECT_EQ(model.settings().formats.size(), 2U) << "index " << outside;
    }
    model.removeSettingsFormat(0);
    ASSERT_EQ(model.settings().formats.size(), 1U);
    EXPECT_EQ(model.settings().formats.front().sampleRate, 44100);
    model.removeSettingsFormat(0);
    EXPECT_TRUE(model.settings().formats.empty()) << "the last format may go too";
}

TEST(ExportModelSettings, TheDefaultExportFolderIsBouncedFilesBesideTheSessionFile)
{
    SettingsWorld world;
    EXPECT_EQ(world.model->defaultExportFolder(), std::optional<std::string>("/Sessions/Song/Bounced Files"));

    world.manager.setCurrentSession(sessionNamed("Unsaved"));
    EXPECT_FALSE(world.model->defaultExportFolder().has_value()) << "a session never saved has no folder";
    world.manager.setCurrentSession(std::nullopt);
    EXPECT_FALSE(world.model->defaultExportFolder().has_value());
    EXPECT_FALSE(Model().defaultExportFolder().has_value());
}

TEST(ExportModelSettings, TheOverridesNoteCountsSelectedPrintsWithTheirOwnSource)
{
    SettingsWorld world;
    const Print own1 = settingsPrint("A", settingsBus("Stems"));
    const Print own2 = settingsPrint("B", settingsBus("Mix Bus"));
    const Print inherited = settingsPrint("C", std::nullopt, settingsBus("Stems"));
    world.list({own1, own2, inherited});
    EXPECT_EQ(world.model->mixSourceOverridesNote(), "2 have per-print overrides.");
    world.model->setSelectedPrintIDs({own1.id, inherited.id});
    EXPECT_EQ(world.model->mixSourceOverridesNote(), "1 has per-print overrides.");
    world.model->setSelectedPrintIDs({inherited.id});
    EXPECT_EQ(world.model->mixSourceOverridesNote(), "None have per-print overrides.");
}

TEST(ExportModelSettings, ActiveRoutesSortAsTheFileBrowserDoesAndTrackNamesAreLowerCased)
{
    Model model;
    model.setRoutes({settingsBus("Bus 10"), settingsBus("bus 2"), settingsBus("Bus 3 Inactive."), settingsBus("Alpha"),
                     RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt}});
    std::vector<std::string> names;
    for (const RouteOutput& route : model.sortedActiveRoutes()) {
        names.push_back(route.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "bus 2", "Bus 10", "Out 1-2"}));

    model.setSessionTracks({exportTrack("Kick"), exportTrack("VOX", ptk::TrackType::aux)});
    EXPECT_EQ(model.sessionTrackNameSet(), (std::set<std::string>{"kick", "vox"}));
}

// --- Warnings --------------------------------------------------------------------------------------

TEST(ExportModelSettings, TheMixSourceWarningCountsThePrintsThatUseTheRunSource)
{
    SettingsWorld world;
    world.settingsSource(settingsBus("Vocal Bus"));
    world.list({settingsPrint("Own", settingsBus("Stems"))});

    EXPECT_FALSE(world.model->mixSourceWarning().has_value()) << "routes not read yet";
    world.model->setRoutes(settingsCatalogue());
    world.model->setRoutesLoading(true);
    EXPECT_FALSE(world.model->mixSourceWarning().has_value()) << "routes being read";
    world.model->setRoutesLoading(false);

    EXPECT_EQ(world.model->mixSourceWarning(),
              "\u201CVocal Bus\u201D (from your defaults) isn\u2019t in use in this session. No print uses it.");
    world.list({settingsPrint("A"), settingsPrint("Own", settingsBus("Stems"))}, false);
    EXPECT_EQ(world.model->mixSourceWarning(),
              "\u201CVocal Bus\u201D (from your defaults) isn\u2019t in use in this session. "
              "1 print uses it and will fail \u2014 pick another mix source.");
    world.list({settingsPrint("A"), settingsPrint("B"), settingsPrint("C")}, false);
    world.model->setIsMixSourceUserChosen(true);
    EXPECT_EQ(world.model->mixSourceWarning(), "\u201CVocal Bus\u201D isn\u2019t in use in this session. "
                                               "3 prints use it and will fail \u2014 pick another mix source.");

    world.settingsSource(settingsBus("Stems Active."));
    EXPECT_FALSE(world.model->mixSourceWarning().has_value()) << "a route of the session";
    world.settingsSource(settingsBus("FX Bus"));
    EXPECT_TRUE(world.model->mixSourceWarning().has_value()) << "a switched-off route is not in use";
    world.settingsSource(std::nullopt);
    EXPECT_FALSE(world.model->mixSourceWarning().has_value());
}

TEST(ExportModelSettings, APrintsWarningTellsWhetherItIsSkippedOrFails)
{
    SettingsWorld world;
    world.settings.sourceMode = ExportCategorySourceMode::folders;
    world.settingsSource(settingsBus("Vocal Bus"));
    const Print own = settingsPrint("Own", settingsBus("Gone Bus Active."));
    const Print inherited = settingsPrint("Inherited", std::nullopt, settingsBus("Gone Bus"));
    const Print runSource = settingsPrint("Run");
    const Print fine = settingsPrint("Fine", settingsBus("Stems"));
    const Print unprintable = settingsUnprintable("Drums");

    const std::string folderIssue = "Routing folder \u201CMissing Folder\u201D isn\u2019t in this session, so "
                                    "\u201CDrums\u201D can\u2019t be printed.";
    EXPECT_EQ(world.model->printMixSourceWarning(unprintable), folderIssue) << "the routing check needs no routes";
    EXPECT_FALSE(world.model->printMixSourceWarning(own).has_value()) << "routes not read yet";

    world.model->setRoutes(settingsCatalogue());
    // A print's own or inherited missing source already fails the routing check, whose sentence
    // stands for it.
    EXPECT_EQ(world.model->printMixSourceWarning(own),
              "\u201CGone Bus\u201D isn\u2019t available in this session, so this print can\u2019t be printed.");
    EXPECT_EQ(world.model->printMixSourceWarning(inherited),
              "\u201CGone Bus\u201D isn\u2019t available in this session, so this print can\u2019t be printed.");
    EXPECT_EQ(world.model->printMixSourceWarning(runSource),
              "\u201CVocal Bus\u201D (from Print settings) isn\u2019t in use in this session, so Pro Tools "
              "won\u2019t bounce from it and this print will fail. Pick another mix source.");
    EXPECT_FALSE(world.model->printMixSourceWarning(fine).has_value());
    world.settingsSource(std::nullopt);
    EXPECT_FALSE(world.model->printMixSourceWarning(runSource).has_value()) << "no source at all";
}

TEST(ExportModelSettings, BeforeTheRoutesAreReadTheSummaryOnlyCountsUnprintablePrints)
{
    SettingsWorld world;
    world.settingsSource(settingsBus("Vocal Bus"));
    world.model->setMixSourceFallback(MixSourceFallback{"Old", "Mix Bus"});
    world.list({settingsPrint("Run"), settingsPrint("Own", settingsBus("Gone")), settingsUnprintable("Drums")});
    EXPECT_EQ(world.model->printIssuesSummary(),
              (std::vector<std::string>{"1 print can\u2019t be printed: its routing folders aren\u2019t in this "
                                        "session, or it has none set."}));
    world.list({settingsUnprintable("Drums"), settingsUnprintable("Bass")});
    world.model->setRoutes(settingsCatalogue());
    world.model->setRoutesLoading(true);
    EXPECT_EQ(world.model->printIssuesSummary(),
              (std::vector<std::string>{"2 prints can\u2019t be printed: their routing folders aren\u2019t in this "
                                        "session, or they have none set."}));
    world.list({settingsPrint("Fine")});
    EXPECT_TRUE(world.model->printIssuesSummary().empty());
}

TEST(ExportModelSettings, OnceTheRoutesAreReadTheSummaryGivesItsParagraphsInOrder)
{
    SettingsWorld world;
    world.model->setRoutes(settingsCatalogue());
    world.settingsSource(settingsBus("Vocal Bus"));
    world.model->setMixSourceFallback(MixSourceFallback{"Old Bus", "Mix Bus"});
    world.list({settingsPrint("Run A"), settingsPrint("Run B"), settingsPrint("Own", settingsBus("Gone")),
                settingsUnprintable("Drums")});

    const std::vector<std::string> summary = world.model->printIssuesSummary();
    ASSERT_EQ(summary.size(), 4U);
    EXPECT_EQ(summary[0], "Mix source \u201COld Bus\u201D isn\u2019t available in this session. Quenda is using "
                          "\u201CMix Bus\u201D instead \u2014 pick one in Print settings to choose for yourself.");
    EXPECT_EQ(summary[1], "Mix source \u201CVocal Bus\u201D isn\u2019t in use in this session. 3 prints use it and "
                          "will fail \u2014 pick another in Print settings.")
        << "the category print has no source of its own either";
    EXPECT_EQ(summary[2], "\u201COwn\u201D needs mix source \u201CGone\u201D, which isn\u2019t available in this "
                          "session. It\u2019ll be skipped \u2014 fix its source or the session\u2019s routing.");
    EXPECT_EQ(summary[3], "2 prints can\u2019t be printed: their routing sources or folders aren\u2019t in "
                          "this session, or they have none set.")
        << "the print with a missing source of its own and the category print without its folder";

    // The user's own pick ends the fallback paragraph.
    world.model->setMixSource(settingsBus("Mix Bus"));
    EXPECT_EQ(world.model->printIssuesSummary(), (std::vector<std::string>{summary[2], summary[3]}));
}

TEST(ExportModelSettings, PrintsWithMissingSourcesAreNamedUpToThree)
{
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    const std::string tail = " use a mix source that isn\u2019t available in this session. "
                             "They\u2019ll be skipped \u2014 fix their sources or the session\u2019s routing.";
    const std::vector<Case> cases{
        {{"Drums", "Bass"}, "\u201CDrums\u201D, \u201CBass\u201D" + tail},
        {{"Drums", "Bass", "Keys"}, "\u201CDrums\u201D, \u201CBass\u201D, \u201CKeys\u201D" + tail},
        {{"Drums", "Bass", "Keys", "Gtr"}, "\u201CDrums\u201D, \u201CBass\u201D, \u201CKeys\u201D and 1 more" + tail},
        {{"Drums", "Bass", "Keys", "Gtr", "Vox"},
         "\u201CDrums\u201D, \u201CBass\u201D, \u201CKeys\u201D and 2 more" + tail},
    };
    for (const Case& c : cases) {
        SettingsWorld world;
        world.model->setRoutes(settingsCatalogue());
        world.settingsSource(settingsBus("Mix Bus"));
        std::vector<Print> prints;
        for (const std::string& name : c.names) {
            prints.push_back(settingsPrint(name, std::nullopt, settingsBus("Gone " + name)));
        }
        world.list(prints, false);
        const std::vector<std::string> summary = world.model->printIssuesSummary();
        ASSERT_EQ(summary.size(), 2U) << c.names.size();
        EXPECT_EQ(summary[0], c.expected);
        EXPECT_EQ(summary[1], sk::text::formatInteger(static_cast<std::int64_t>(c.names.size()))
                                  + " prints can\u2019t be printed: their routing sources or folders aren\u2019t in "
                                    "this session, or they have none set.");
    }
}

TEST(ExportModelSettings, AnUnnamedPrintWithAMissingSourceIsNamedAsTheListShowsIt)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"alone", {""},
         "\u201CPrint 2\u201D needs mix source \u201CGone\u201D, which isn\u2019t available in this session. "
         "It\u2019ll be skipped \u2014 fix its source or the session\u2019s routing."},
        {"with a named one", {"", "Drums"},
         "\u201CPrint 2\u201D, \u201CDrums\u201D use a mix source that isn\u2019t available in this session. "
         "They\u2019ll be skipped \u2014 fix their sources or the session\u2019s routing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN prints of their own missing source, the first unnamed and listed as "Print 2"
        SettingsWorld world;
        world.model->setRoutes(settingsCatalogue());
        world.settingsSource(settingsBus("Mix Bus"));
        std::vector<Print> prints;
        for (const std::string& name : c.names) {
            prints.push_back(settingsPrint(name, settingsBus("Gone")));
            prints.back().index = static_cast<std::int64_t>(prints.size());
        }
        world.list(prints);

        // THEN the summary names it so
        const std::vector<std::string> summary = world.model->printIssuesSummary();
        ASSERT_FALSE(summary.empty());
        EXPECT_EQ(summary.front(), c.expected);
    }
}

TEST(ExportModelSettings, APrintWhoseTracksAllLeftTheSessionSaysOnItsRowAndInTheSummaryThatItWillBeSkipped)
{
    // GIVEN a session with Kick and Bass, a print of two tracks the session no longer has, one of a
    // track it has, and one of every track (no list of its own)
    SettingsWorld world;
    world.model->setSessionTracks({exportTrack("Kick"), exportTrack("Bass")});
    Print gone = settingsPrint("Old Drums");
    gone.tracks = {exportTrack("Snare"), exportTrack("Tom")};
    Print kept = settingsPrint("Kick");
    kept.tracks = {exportTrack("kick")};
    const Print whole = settingsPrint("Full Mix");
    world.list({gone, kept, whole});

    // THEN only the first says, on its row and in the summary, that it cannot be printed
    EXPECT_EQ(world.model->printMixSourceWarning(gone),
              "None of its tracks are in this session, so this print can\u2019t be printed: it\u2019ll be skipped.");
    EXPECT_FALSE(world.model->printMixSourceWarning(kept).has_value());
    EXPECT_FALSE(world.model->printMixSourceWarning(whole).has_value());
    const std::vector<std::string> summary = world.model->printIssuesSummary();
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.front(),
              "1 print can\u2019t be printed: none of its tracks are in this session. It\u2019ll be skipped.");
}

// --- Checks before a commit ----------------------------------------------------------------------------

TEST(ExportModelSettings, NoJobIsMadeWhileTheSessionIsReadOrAfterItsReadFailed)
{
    // GIVEN a selected print and a format: nothing stands in the way once the session is read
    SettingsWorld world;
    world.loadedFromOpen();
    const Print run = settingsPrint("Run");
    world.list({run});
    ASSERT_FALSE(world.model->commitProblem().has_value());

    // WHEN the session is read again (the prints and tracks may still be the last session's)
    world.model->setPhase(Model::Phase::loadingSession());
    // THEN Print and Add to Queue have a problem to show
    EXPECT_EQ(world.model->commitProblem(), "Reading the session\u2026");

    // AND a read that failed says why
    world.model->setPhase(Model::Phase::failed("Export isn\u2019t configured."));
    EXPECT_EQ(world.model->commitProblem(), "Export isn\u2019t configured.");
}

TEST(ExportModelSettings, TheCommitProblemNamesTheFirstThingInTheWay)
{
    SettingsWorld world;
    world.loadedFromOpen();
    const Print run = settingsPrint("Run");
    world.list({run}, false);
    Model::SettingsDraft noFormats = world.model->settings();
    noFormats.formats.clear();
    world.model->setSettings(noFormats);
    EXPECT_EQ(world.model->commitProblem(), "Select at least one print.") << "the first check wins";

    world.model->setSelectedPrintIDs({run.id});
    EXPECT_EQ(world.model->commitProblem(), "Add at least one audio format.");
    world.model->addSettingsFormat();
    EXPECT_FALSE(world.model->commitProblem().has_value()) << "routes not read: nothing is judged missing";

    world.model->setRoutes(settingsCatalogue());
    EXPECT_EQ(world.model->commitProblem(),
              "Pick a mix source in Print settings: no bus or output in this session is mapped to one.");
    EXPECT_EQ(world.model->printsWithoutMixSource(), std::vector<Print>{run});

    world.proToolsVersion = "2026.10";
    EXPECT_FALSE(world.model->commitProblem().has_value())
        << "an older Pro Tools bounces its own default mix whatever the print names";
    world.proToolsVersion = "2026.12.0";

    world.settingsSource(settingsBus("Mix Bus"));
    EXPECT_FALSE(world.model->commitProblem().has_value());
}

TEST(ExportModelSettings, UnavailableMixSourcesAreNamedOnceInTheFormFirstMet)
{
    struct Case {
        std::vector<std::string> sources; // of the selected prints, in list order
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"Gone Bus", "gone bus Inactive."},
         "\u201CGone Bus\u201D isn\u2019t in use in this session. Pick another mix source."},
        {{"Gone Bus", "Other"},
         "\u201CGone Bus\u201D and 1 more mix source aren\u2019t in use in this session. "
         "Pick others."},
        {{"Gone Bus", "Other", "Third", "OTHER"},
         "\u201CGone Bus\u201D and 2 more mix sources aren\u2019t in use in this session. Pick others."},
    };
    for (const Case& c : cases) {
        SettingsWorld world;
        world.loadedFromOpen();
        world.model->setRoutes(settingsCatalogue());
        std::vector<Print> prints{settingsPrint("Fine", settingsBus("Stems"))};
        for (const std::string& source : c.sources) {
            prints.push_back(settingsPrint("P " + source, settingsBus(source)));
        }
        world.list(prints);
        EXPECT_EQ(world.model->commitProblem(), c.expected);
    }

    SettingsWorld world;
    world.model->setRoutes(settingsCatalogue());
    world.settingsSource(settingsBus("Vocal Bus"));
    world.list({settingsPrint("Run"), settingsPrint("Own", settingsBus("Gone")), settingsPrint("Run 2")});
    EXPECT_EQ(world.model->unavailableMixSources(), (std::vector<std::string>{"Vocal Bus", "Gone"}));
    world.model->setRoutesLoading(true);
    EXPECT_TRUE(world.model->unavailableMixSources().empty());
}

TEST(ExportModelSettings, AnotherSessionOpenInProToolsHoldsTheCommitBack)
{
    struct Case {
        const char* what;
        std::optional<ptk::SessionInfo> loaded;
        std::optional<ptk::SessionInfo> open;
        std::optional<std::string> expected;
    };
    const ptk::SessionInfo a = sessionNamed("A", "/Sessions/A/A.ptx");
    const ptk::SessionInfo b = sessionNamed("B", "/Sessions/B/B.ptx");
    const ptk::SessionInfo aThroughDots = sessionNamed("A renamed", "/Sessions/B/../A/A.ptx");
    const std::vector<Case> cases{
        {"switched", a, b,
         "Pro Tools now has \u201CB\u201D open, but these prints were read from \u201CA\u201D. "
         "Reload to print from \u201CB\u201D."},
        {"closed", a, std::nullopt,
         "\u201CA\u201D is no longer open in Pro Tools, and these prints were read from it. Open it again to print "
         "them."},
        {"opened after a load that found none", std::nullopt, b,
         "Pro Tools now has \u201CB\u201D open, but these prints weren\u2019t read from it. Reload to print from "
         "\u201CB\u201D."},
        {"the same file", a, aThroughDots, std::nullopt},
        {"unsaved, same name", sessionNamed("Untitled"), sessionNamed("Untitled"), std::nullopt},
        {"nothing loaded, nothing open", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SettingsWorld world;
        world.model->setLoadedSession(c.loaded);
        world.model->setOpenSession(c.open);
        const Print print = settingsPrint("P");
        world.list({print}, false);
        EXPECT_EQ(world.model->commitProblem(), "Select at least one print.") << c.what;
        world.model->setSelectedPrintIDs({print.id});
        Model::SettingsDraft noFormats = world.model->settings();
        noFormats.formats.clear();
        world.model->setSettings(noFormats);
        EXPECT_EQ(world.model->sessionMismatchProblem(), c.expected) << c.what;
        EXPECT_EQ(world.model->commitProblem(), c.expected.value_or("Add at least one audio format.")) << c.what;
    }
}

TEST(ExportModelSettings, TheSwitchNoticeComparesTheLoadedAndTheOpenSession)
{
    struct Case {
        const char* what;
        Model::Phase phase;
        std::optional<ptk::SessionInfo> loaded;
        std::optional<ptk::SessionInfo> open;
        std::optional<std::string> expected;
    };
    const ptk::SessionInfo a = sessionNamed("A", "/Sessions/A/A.ptx");
    const ptk::SessionInfo b = sessionNamed("B", "/Sessions/B/B.ptx");
    const ptk::SessionInfo otherA = sessionNamed("A", "/Elsewhere/A.ptx");
    const std::vector<Case> cases{
        {"closed", Model::Phase::ready(), a, std::nullopt,
         "\u201CA\u201D is no longer open in Pro Tools. These prints were read from it."},
        {"switched", Model::Phase::ready(), a, b,
         "Pro Tools switched to \u201CB\u201D. These prints were read from \u201CA\u201D."},
        {"same name, other file", Model::Phase::ready(), a, otherA,
         "Pro Tools switched to \u201CA\u201D. These prints were read from \u201CA\u201D."},
        {"same file", Model::Phase::ready(), a, a, std::nullopt},
        {"unsaved, same name", Model::Phase::ready(), sessionNamed("Untitled"), sessionNamed("Untitled"), std::nullopt},
        {"open now", Model::Phase::ready(), std::nullopt, b,
         "\u201CB\u201D is open in Pro Tools now. Reload to read its tracks."},
        {"neither", Model::Phase::ready(), std::nullopt, std::nullopt, std::nullopt},
        {"loading", Model::Phase::loadingSession(), a, b, std::nullopt},
        {"failed", Model::Phase::failed("x"), a, b, std::nullopt},
    };
    for (const Case& c : cases) {
        Model model;
        model.setPhase(c.phase);
        model.setLoadedSession(c.loaded);
        model.setOpenSession(c.open);
        EXPECT_EQ(model.sessionSwitchNotice(), c.expected) << c.what;
    }
}

TEST(ExportModelSettings, ChosenSourcesAreCheckedOnlyAgainstAProToolsThatHonoursThem)
{
    struct Case {
        std::optional<std::string> version;
        bool expected;
    };
    const std::vector<Case> cases{
        {std::string("2026.10"), false},  {std::string("25.6.1"), false}, {std::string("26.11"), true},
        {std::string("2026.11.3"), true}, {std::string("2027.1"), true},  {std::string("2026"), true},
        {std::string("2026.x"), true},    {std::nullopt, true},
    };
    for (const Case& c : cases) {
        SettingsWorld world;
        world.proToolsVersion = c.version;
        EXPECT_EQ(world.model->canBounceFromChosenSource(), c.expected) << c.version.value_or("not running");
    }
}

TEST(ExportModelSettings, WithoutAVersionReaderTheRunningProToolsIsAsked)
{
    // A registry of its own: the user's desktop (and other tests) never see this Pro Tools.
    const QTemporaryDir registry;
    sk::Workspace workspace(std::filesystem::path(registry.path().toStdString()));
    EXPECT_EQ(Model::runningProToolsBundleVersion(workspace), std::nullopt) << "no Pro Tools running";
    {
        const auto older = workspace.registerApplication("com.avid.ProTools", "2025.10.0");
        EXPECT_EQ(Model::runningProToolsBundleVersion(workspace), std::optional<std::string>("2025.10.0"));
    }
    const auto newer = workspace.registerApplication("com.avid.ProToolsDeveloper", "2026.11.0");
    EXPECT_EQ(Model::runningProToolsBundleVersion(workspace), std::optional<std::string>("2026.11.0"));
}

// --- Screen entry and resumption -----------------------------------------------------------------------

TEST(ExportModelSettings, EnteringTheScreenSeedsTheSettingsFromTheStoredDefaults)
{
    SettingsWorld world;
    world.openSession("Song", 96000, 32);
    ExportData stored = SettingsManager::defaultExportSettings();
    stored.baseFileName = "Mix";
    stored.fileSuffixes = "_v2";
    stored.namingStyle = NamingStyle::uppercased;
    stored.routeOutput = settingsBus("Stems");
    MultipleAudioFormat mp3 = newExportAudioFormat();
    mp3.audioFormat = AudioFormat::mp3;
    stored.multipleAudioFormats = {newExportAudioFormat(), mp3};
    world.settings.exportData = stored;
    world.model->setMixSourceIsSessionDefault(true);

    world.model->enterExportScreen();

    const Model::SettingsDraft& draft = world.model->settings();
    EXPECT_EQ(draft.baseFileName, "Mix");
    EXPECT_EQ(draft.fileSuffix, "_v2");
    EXPECT_EQ(draft.namingStyle, NamingStyle::uppercased);
    EXPECT_EQ(draft.mixSource, settingsBus("Stems"));
    ASSERT_EQ(draft.formats.size(), 2U);
    EXPECT_EQ(draft.formats[1].audioFormat, AudioFormat::mp3);
    for (const MultipleAudioFormat& format : draft.formats) {
        EXPECT_EQ(format.sampleRate, 96000);
        EXPECT_EQ(format.bitDepth, 32);
    }
    EXPECT_EQ(world.model->formatsAsSeeded(), draft.formats);
    EXPECT_TRUE(world.model->isMixSourceUserChosen());
    EXPECT_FALSE(world.model->mixSourceIsSessionDefault());

    // The main output stored as the default is not a choice of the user's.
    stored.routeOutput = RouteOutput{"out 1-2 Active.", RouteOutputType::output, std::nullopt};
    world.settings.exportData = stored;
    world.model->enterExportScreen();
    EXPECT_FALSE(world.model->isMixSourceUserChosen());

    // No session open: the formats keep the stored rate and depth.
    world.manager.setCurrentSession(std::nullopt);
    world.model->enterExportScreen();
    EXPECT_EQ(world.model->settings().formats.front().sampleRate, 44100);
    EXPECT_EQ(world.model->settings().formats.front().bitDepth, 24);

    Model unconfigured;
    unconfigured.enterExportScreen();
    EXPECT_EQ(unconfigured.settings(), Model::SettingsDraft{});
    EXPECT_FALSE(unconfigured.formatsAsSeeded().has_value());
}

TEST(ExportModelSettings, AMissingDefaultIsReplacedByTheMainOutputUntilItsRouteComesBack)
{
    SettingsWorld world;
    world.settingsSource(settingsBus("Old Bus"));

    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Old Bus")) << "routes not read: left alone";
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());

    world.model->setRoutes(settingsCatalogue());
    sk::log::ScopedCapture capture;
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Mix Bus"));
    EXPECT_EQ(world.model->mixSourceFallback(), (MixSourceFallback{"Old Bus", "Mix Bus"}));
    EXPECT_EQ(world.model->appliedMixSourceFallback(),
              (AppliedMixSourceFallback{settingsBus("Old Bus"), settingsBus("Mix Bus")}));
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "general"),
              (std::vector<std::string>{"export mix source: default 'Old Bus' is not in this session \u2014 "
                                        "re-resolved to the session's main output 'Mix Bus'"}));

    // A later read still without it keeps the substitution.
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Mix Bus"));
    EXPECT_TRUE(world.model->mixSourceFallback().has_value());

    // The route comes back: the default is put back and the notice goes.
    std::vector<RouteOutput> withOld = settingsCatalogue();
    withOld.push_back(settingsBus("Old Bus", "Out 7-8"));
    world.model->setRoutes(withOld);
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Old Bus"));
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());
    EXPECT_FALSE(world.model->appliedMixSourceFallback().has_value());
}

TEST(ExportModelSettings, TheUsersPickOfTheSubstituteStands)
{
    SettingsWorld world;
    world.model->setRoutes(settingsCatalogue());
    world.settingsSource(settingsBus("Old Bus"));
    world.model->reresolveMixSourceDefault();
    ASSERT_TRUE(world.model->mixSourceFallback().has_value());

    world.model->setMixSource(settingsBus("Mix Bus"));
    std::vector<RouteOutput> withOld = settingsCatalogue();
    withOld.push_back(settingsBus("Old Bus", "Out 7-8"));
    world.model->setRoutes(withOld);
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Mix Bus"));
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());

    // A chosen source the session lacks is kept too (the screens warn instead).
    world.model->setMixSource(settingsBus("Nowhere"));
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Nowhere"));
}

TEST(ExportModelSettings, WithoutADefaultTheMixSourceFollowsTheSessionsMainOutput)
{
    SettingsWorld world;
    world.model->setRoutes(settingsCatalogue());
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Mix Bus"));
    EXPECT_TRUE(world.model->mixSourceIsSessionDefault());
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());

    // Another session's routing: the session default follows its main output.
    world.model->setRoutes({settingsBus("Master", "Out 9-10"), settingsBus("Stems", "Out 3-4")});
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Master"));
    EXPECT_TRUE(world.model->mixSourceIsSessionDefault());

    // No route with a real output path: no mix source, and the log says so each time.
    world.model->setRoutes({settingsBus("Dead", "path n/a"), settingsBus("Off Inactive.", "Out 1-2")});
    sk::log::ScopedCapture capture;
    world.model->reresolveMixSourceDefault();
    world.model->reresolveMixSourceDefault();
    EXPECT_FALSE(world.model->settings().mixSource.has_value());
    EXPECT_FALSE(world.model->mixSourceIsSessionDefault());
    const std::string line =
        "export mix source: no bus in I/O Setup is mapped to a real output \u2014 no default to show";
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "general"), (std::vector<std::string>{line, line}));
}

TEST(ExportModelSettings, AMissingDefaultWithoutAnyOutputPathIsKeptAndLogged)
{
    SettingsWorld world;
    world.model->setRoutes({settingsBus("Dead", "path n/a")});
    world.settingsSource(settingsBus("Old Bus"));
    sk::log::ScopedCapture capture;
    world.model->reresolveMixSourceDefault();
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Old Bus"));
    EXPECT_FALSE(world.model->mixSourceFallback().has_value());
    EXPECT_EQ(capture.lines("com.velto.Quenda2", "general"),
              (std::vector<std::string>{"export mix source: default 'Old Bus' absent and the session's catalogue "
                                        "has no output path \u2014 keeping it and warning the user"}));
}

TEST(ExportModelSettings, ResumingAJobRestoresItsSettingsAndItsOwnPrints)
{
    SettingsWorld world;
    world.model->setRoutes(settingsCatalogue());
    world.model->setMixSourceIsSessionDefault(true);
    world.model->setFormatsAsSeeded(std::vector<MultipleAudioFormat>{newExportAudioFormat()});
    ExportData job = SettingsManager::defaultExportSettings();
    job.baseFileName = "Job";
    job.routeOutput = settingsBus("Stems");
    Print favorite = settingsPrint("Fav");
    favorite.favorite = true;
    const Print first = settingsPrint("First");
    const Print second = settingsPrint("Second");
    job.prints = {first, favorite, second};

    world.model->restoreExportData(job);

    EXPECT_EQ(world.model->settings().baseFileName, "Job");
    EXPECT_EQ(world.model->settings().formats, std::vector<MultipleAudioFormat>{newExportAudioFormat()});
    EXPECT_EQ(world.model->sessionPrints(), (std::vector<Print>{first, second}));
    EXPECT_TRUE(world.model->isMixSourceUserChosen());
    EXPECT_FALSE(world.model->mixSourceIsSessionDefault());
    EXPECT_FALSE(world.model->formatsAsSeeded().has_value());
    std::vector<std::string> listed;
    for (const Print& print : world.model->prints()) {
        listed.push_back(print.name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"First", "Second"}));

    // A job whose mix source is the main output is not a choice: it is resolved against the
    // session, which here plays through other outputs.
    job.routeOutput = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
    world.model->setRoutes({settingsBus("Master", "Out 9-10")});
    world.model->restoreExportData(job);
    EXPECT_FALSE(world.model->isMixSourceUserChosen());
    EXPECT_EQ(world.model->settings().mixSource, settingsBus("Master"));
    EXPECT_EQ(world.model->mixSourceFallback(), (MixSourceFallback{"Out 1-2", "Master"}));
}

TEST(ExportModelSettings, SettingsDraftsAreMadeFromExportData)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    auto defaults = sk::UserDefaults::inMemory();

    ExportData data = SettingsManager::defaultExportSettings();
    data.method = Method::online;
    data.addToProject = true;
    data.addToProjectPosition = PrintImportPosition::selection;
    Model::SettingsDraft draft = Model::settingsDraftFromExportData(data, defaults.get());
    EXPECT_EQ(draft.method, Method::online);
    EXPECT_TRUE(draft.addToProject);
    EXPECT_EQ(draft.addToProjectPosition, PrintImportPosition::selection);
    EXPECT_EQ(draft.formats, std::vector<MultipleAudioFormat>{newExportAudioFormat()}) << "no formats: the default";
    EXPECT_EQ(draft.location, (ExportLocation{false, {}, false})) << "no location and no default folder";

    defaults->setString(std::string(defaultDestinationFolderKey), folder.string());
    data.location = ExportLocation{true, {}, true};
    draft = Model::settingsDraftFromExportData(data, defaults.get());
    EXPECT_EQ(draft.location, (ExportLocation{true, folder.string(), false}))
        << "the default folder fills an empty directory; the session-folder flag stays";

    data.location = ExportLocation{false, "/Own/Folder", true};
    draft = Model::settingsDraftFromExportData(data, defaults.get());
    EXPECT_EQ(draft.location, (ExportLocation{false, "/Own/Folder", true}));

    data.location = ExportLocation{false, {}, true};
    draft = Model::settingsDraftFromExportData(data, nullptr);
    EXPECT_EQ(draft.location, (ExportLocation{false, {}, true})) << "no default folder: as stored";
    defaults->setString(std::string(defaultDestinationFolderKey), (folder / "surely-not-a-folder-here").string());
    draft = Model::settingsDraftFromExportData(data, defaults.get());
    EXPECT_EQ(draft.location, (ExportLocation{false, {}, true})) << "a folder that is gone is no default";
}

TEST(ExportModelSettings, OnlyASourceOtherThanTheMainOutputIsTheUsersChoice)
{
    const std::vector<std::pair<std::optional<RouteOutput>, bool>> cases{
        {std::nullopt, false},
        {RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt}, false},
        {RouteOutput{"out 1-2", RouteOutputType::output, std::nullopt}, false},
        {RouteOutput{"Out 1-2 Active.", RouteOutputType::output, std::nullopt}, false},
        {RouteOutput{"Out  1-2 ", RouteOutputType::bus, std::nullopt}, false},
        {RouteOutput{"Out 3-4", RouteOutputType::output, std::nullopt}, true},
        {settingsBus("Mix Bus"), true},
    };
    for (const auto& [route, expected] : cases) {
        EXPECT_EQ(Model::isUserChosenMixSource(route), expected) << (route ? route->name : "none");
    }
}

} // namespace
} // namespace quenda::test
