// The toolbar's items per screen, and the engine's settings kept in step with the preferences.
#include "ContentTestSupport.h"

#include <Quenda2/content/ContentToolbarModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

// Each row gets its own harness and toolbar, so no screen, width or tour state carries over from
// the row before.
TEST(ContentToolbarTests, TheItemsFollowTheScreenPageWidthAndTour)
{
    struct Case {
        const char* name;
        AppState screen;
        int importPage;
        int exportPage;
        double width;
        bool tourOnScreen;
        bool offersEnd;
        // expected
        bool printTools, refresh, routing, endOnboarding, bell, viewingQueue;
    };
    // At width 1250 the prints page shows both its tools and the refresh button; at 500 refresh
    // goes and the tools stay. The tools go too when the tour offers its end at 500, but not when
    // the tour is merely on screen. At 800 the routing tools and the end button appear together.
    // The bell is hidden in each row that has the tour on screen.
    const Case cases[] = {
        {"dashboard", AppState::dashboard, 0, 0, 1250, false, false, false, false, false, false, true, false},
        {"processing", AppState::processing, 0, 0, 1250, false, false, false, false, false, false, true, true},
        {"export prints", AppState::export_, 0, ExportScreens::Prints, 1250, false, false, true, true, false, false,
         true, false},
        {"export settings", AppState::export_, 0, ExportScreens::PrintSettings, 1250, false, false, false, true, false,
         false, true, false},
        {"export narrow", AppState::export_, 0, ExportScreens::Prints, 500, false, false, true, false, false, false,
         true, false},
        {"export narrow tour", AppState::export_, 0, ExportScreens::Prints, 500, true, true, false, false, false, true,
         false, false},
        {"export tour hub", AppState::export_, 0, ExportScreens::Prints, 500, true, false, true, false, false, false,
         false, false},
        {"organize editor", AppState::organize, ImportScreens::Editor, 0, 1250, false, false, false, false, false,
         false, true, false},
        {"organize settings", AppState::organize, ImportScreens::SessionSettings, 0, 1250, false, false, false, false,
         true, false, true, false},
        {"import settings", AppState::import_, ImportScreens::SessionSettings, 0, 800, true, true, false, false, true,
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentHarness h;
        ContentToolbarModel toolbar;
        toolbar.setContent(h.content.get());
        // The processing row enters through openQueue() and is the one row that expects
        // isViewingQueue() to be true.
        if (c.screen == AppState::processing) {
            h.content->openQueue();
        } else {
            h.content->navigate(c.screen);
        }
        h.content->setImportSubScreen(c.importPage);
        h.content->setExportSubScreen(c.exportPage);
        h.content->updateLayoutWidth(c.width);
        // The tour changes after the toolbar was attached, so the answers below must come from its
        // current state, not from what it was at setContent().
        h.tour.onScreen = c.tourOnScreen;
        h.tour.offersEnd = c.offersEnd;
        h.tour.publish();

        EXPECT_EQ(toolbar.showsExportPrintTools(), c.printTools);
        EXPECT_EQ(toolbar.showsRefreshButton(), c.refresh);
        EXPECT_EQ(toolbar.showsRoutingTools(), c.routing);
        EXPECT_EQ(toolbar.offersEndOnboarding(), c.endOnboarding);
        EXPECT_EQ(toolbar.showsNotificationBell(), c.bell);
        EXPECT_EQ(toolbar.isViewingQueue(), c.viewingQueue);
    }
}

TEST(ContentToolbarTests, ItsOwnControlsSayWhatTheyDo)
{
    ContentHarness h;
    ContentToolbarModel toolbar;
    toolbar.setContent(h.content.get());
    EXPECT_EQ(toolbar.selectAllTitle(), "Select all");
    EXPECT_EQ(toolbar.selectAllHelp(), "Select every print");
    // Nothing has been selected in this fresh harness, so there is nothing to delete.
    EXPECT_FALSE(toolbar.canDeletePrints());
    EXPECT_EQ(toolbar.endOnboardingTitle(), "Skip Onboarding");
    EXPECT_EQ(toolbar.endOnboardingHelp(), "Skip onboarding. You can replay it from Help at any time.");
    EXPECT_EQ(toolbar.endOnboardingAccessibilityLabel(), "End Onboarding");
    // A symbol name that the table lacks fails here, with the name printed.
    for (const QString& symbol : {toolbar.selectAllSymbol(), toolbar.deleteSymbol()}) {
        EXPECT_TRUE(ui::SymbolTable::contains(symbol)) << symbol.toStdString();
    }
    toolbar.endOnboarding();
    // Comparing the whole log shows that the tour was told to finish exactly once and was told
    // nothing else that it notes.
    EXPECT_EQ(h.tour.notes, (std::vector<std::string>{"finishTour"}));
}

TEST(ContentSettingsSyncTests, TheEditorDefaultsComeFromTheStoredPreferences)
{
    struct Case {
        std::optional<std::string> gridMode;
        ve::MultiTrackEngine::GridMode expected;
    };
    // The match is exact, including case: "seconds" selects seconds, while "Seconds", the unknown
    // "bars" and a missing value all give the musical grid.
    const Case cases[] = {
        {std::nullopt, ve::MultiTrackEngine::GridMode::musical},
        {"bpm", ve::MultiTrackEngine::GridMode::musical},
        {"seconds", ve::MultiTrackEngine::GridMode::seconds},
        {"Seconds", ve::MultiTrackEngine::GridMode::musical},
        {"bars", ve::MultiTrackEngine::GridMode::musical},
    };
    for (const Case& c : cases) {
        ContentHarness h;
        // The first row leaves the key unwritten, which is a different case from storing an empty
        // string.
        if (c.gridMode) {
            h.defaults->setString("Quenda2.settings.defaultGridMode", *c.gridMode);
        }
        // The preference is stored before this call, so the engine's first settings already have
        // to reflect it.
        h.content->navigate(AppState::import_);
        EXPECT_EQ(h.engine().gridMode(), c.expected);
        // Snapping is checked in each row because it must not vary with the grid mode.
        EXPECT_EQ(h.engine().snapInterval(), 0.25);
        EXPECT_TRUE(h.engine().isSnapEnabled());
    }
}

TEST(ContentSettingsSyncTests, TheOutputDeviceAndTempoDetectionFollowTheirKeys)
{
    ContentHarness h;
    h.content->appeared();
    // The device is an optional inside an optional: the outer one says whether the player was told
    // anything, the inner one names the device or none. The assertion must come first, as the next
    // check dereferences the outer one.
    ASSERT_TRUE(h.player->outputDevice);
    // An empty identifier is no identifier.
    EXPECT_EQ(*h.player->outputDevice, std::nullopt);
    EXPECT_TRUE(h.engine().isAutoTempoDetectionEnabled());

    // Nothing is called on the model, drained or settled between these writes and the checks, so
    // the model has to react to the defaults while they are being written.
    h.defaults->setString("Quenda2.settings.previewOutputDeviceUID", "hw:1");
    h.defaults->setBool("Quenda2.settings.autoDetectBPM", false);

    EXPECT_EQ(*h.player->outputDevice, std::optional<std::string>("hw:1"));
    EXPECT_FALSE(h.engine().isAutoTempoDetectionEnabled());
}

TEST(ContentSettingsSyncTests, NormalisationTargetsFollowEveryWriteOfTheDefaults)
{
    struct Case {
        bool enabled;
        bool scales;
        std::optional<float> normalize;
        std::optional<float> waveform;
    };
    // The waveform target needs both flags. In the last row scaling is on but normalisation is
    // off, so neither target is set.
    const Case cases[] = {
        {true, true, -12.f, -12.f},
        {true, false, -12.f, std::nullopt},
        {false, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ContentHarness h;
        h.content->appeared();
        // These fields change after appeared() and signal nothing, so the engine still has its
        // earlier targets at this point.
        h.normalize.isEnabled = c.enabled;
        h.normalize.scalesWaveform = c.scales;
        // Set in each row, so an empty target comes from the flags and not from a missing number.
        h.normalize.targetDBFS = -12;
        // The write is only the trigger: the targets come from h.normalize, not from the stored
        // "{}".
        h.defaults->setString("Quenda2.settings.importDefaults", "{}");
        EXPECT_EQ(h.engine().normalizeTargetDBFS(), c.normalize);
        EXPECT_EQ(h.engine().waveformScaleTargetDBFS(), c.waveform);
    }
}

TEST(ContentLinkTests, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://quenda.example/news", true}, {"http://quenda.example", true}, {"HTTPS://quenda.example", true},
        {"file:///etc/passwd", false},         {"javascript:alert(1)", false},  {"quenda2://auth", false},
        {"ftp://quenda.example/x", false},     {"https:///no-host", false},     {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ContentHarness h;
        h.content->openNotificationLink(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(h.openedURLs.size(), c.opens ? 1u : 0u);
    }
}
