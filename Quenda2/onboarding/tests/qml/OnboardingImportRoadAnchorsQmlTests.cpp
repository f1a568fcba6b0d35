// The import block's steps over the main window's import screen offscreen: each step's control
// reports a frame inside the window on the page the step shows, the steps' screen requests move
// between the editor page and the session-settings page, the editor page's Next is what moves the
// tour from its commit-bar step to the settings page, and the gallery's import-road states light
// their controls.

#include "../OnboardingTestSupport.h"
#include "support/QmlFixture.h"

#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/onboarding/OnboardingMainWindowHooks.h>
#include <Quenda2/onboarding/OnboardingTourOverlayModel.h>
#include <Quenda2/ui/OnboardingAnchor.h>
#include <Quenda2/ui/UiEnvironment.h>
#include <vEditorEngine/controls/EditorControlFrames.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <optional>
#include <string>

using namespace quenda::onboarding;
using quenda::content::ContentScreen;
using quenda::content::ContentViewPreview;
using quenda::ui::OnboardingAnchorID;
using quenda::ui::OnboardingAnchorRegistry;
using quenda::ui::test::QmlFixture;

namespace {

constexpr int windowWidth = 1250;
constexpr int windowHeight = 726;

struct ImportRoadUnderTour {
    test::TourHarness tour;
    ContentViewPreview preview{tour.state.get()};
    QmlFixture qml;
    QQuickItem* root = nullptr;
    OnboardingMainWindowHooks* hooks = nullptr;

    ImportRoadUnderTour()
    {
        hooks = new OnboardingMainWindowHooks(*tour.state, OnboardingWindowPorts::of(*preview.viewModel(), {}, {}),
                                              tour.time, tour.state.get());
        hooks->attach();
        // The dropped files are on the import screen's editor page, where the tour's first step
        // leaves the user.
        preview.setScreen(ContentScreen::Import);
        preview.setTrackNames({"Gtr L", "Gtr R", "Keys"});
        preview.setImportSubScreen(quenda::content::ImportScreens::Editor);
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"viewModel", QVariant::fromValue(preview.viewModel())}});
        root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Content/ContentView.qml")));
        if (root) {
            qml.window()->resize(windowWidth, windowHeight);
            root->setSize(QSizeF(windowWidth, windowHeight));
        }
        settle();
    }
    ~ImportRoadUnderTour() { hooks->detach(); }

    void settle() const
    {
        // Pages load, layouts settle and anchors report as the window polishes them before a frame.
        for (int i = 0; i < 4; ++i) {
            qml.window()->update();
            QmlFixture::waitFor(qml.window(), &QQuickWindow::afterAnimating, std::chrono::milliseconds(500));
            QCoreApplication::processEvents();
        }
    }
    void playStep(const std::string& id)
    {
        tour.startAt("import", id);
        tour.time.runUntilIdle();
        settle();
    }
    // What the tour lights for the anchor: the registry's frame, or for the editor's clusters the
    // control bar's frames.
    std::optional<QRectF> anchorFrame(OnboardingAnchorID id) const
    {
        const auto& controls = ve::EditorControlFrameMap::of(qml.window())->frames();
        const auto control = [&](const char* name) -> std::optional<QRectF> {
            const auto it = controls.find(QString::fromLatin1(name));
            return it == controls.end() ? std::nullopt : std::optional<QRectF>(it->second);
        };
        switch (id) {
        case OnboardingAnchorID::vizCenterCluster: {
            const auto transport = control(ve::EditorControlFrameName::transport);
            const auto lcd = control(ve::EditorControlFrameName::lcd);
            if (!transport || !lcd) {
                return std::nullopt;
            }
            return transport->united(*lcd);
        }
        case OnboardingAnchorID::vizTrailingCluster:
            return control(ve::EditorControlFrameName::trailing);
        default:
            return OnboardingAnchorRegistry::forWindow(qml.window())->frame(id);
        }
    }
    int page() const { return preview.viewModel()->importSubScreen(); }
};

const OnboardingStep& importStep(const std::string& id)
{
    for (const OnboardingStep& step : OnboardingBlock::find("import")->steps) {
        if (step.id == id) {
            return step;
        }
    }
    throw std::runtime_error("no step " + id);
}

} // namespace

TEST(OnboardingImportRoadAnchorsQml, EachStepsControlIsInsideTheWindowOnThePageTheStepShows)
{
    using Pages = quenda::content::ImportScreens;
    struct Case {
        const char* step;
        int page;
    };
    // In the block's order, as a user goes through them.
    const Case cases[] = {
        {"import-2a", Pages::Editor},          {"import-2b", Pages::Editor},
        {"import-2c", Pages::Editor},          {"import-2d", Pages::Editor},
        {"import-3", Pages::Editor},           {"import-4a", Pages::SessionSettings},
        {"import-4b", Pages::SessionSettings}, {"import-4c", Pages::SessionSettings},
        {"import-5", Pages::SessionSettings},
    };
    ImportRoadUnderTour w;
    ASSERT_NE(w.root, nullptr);
    const QRectF window(0, 0, windowWidth, windowHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        w.playStep(c.step);
        ASSERT_EQ(w.tour.currentID(), c.step);
        EXPECT_EQ(w.page(), c.page);
        const OnboardingStep& step = importStep(c.step);
        ASSERT_TRUE(step.anchor.has_value());
        const auto frame = w.anchorFrame(*step.anchor);
        ASSERT_TRUE(frame.has_value()) << quenda::ui::rawValue(*step.anchor);
        EXPECT_GT(frame->width(), 20);
        EXPECT_GT(frame->height(), 20);
        EXPECT_TRUE(window.contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                             << frame->height();
    }
}

TEST(OnboardingImportRoadAnchorsQml, NextOnTheEditorPageMovesTheTourToTheSettingsPageAndBackComesBack)
{
    ImportRoadUnderTour w;
    ASSERT_NE(w.root, nullptr);
    // Going back from the settings page's first step shows the editor page again.
    w.playStep("import-4a");
    ASSERT_EQ(w.page(), quenda::content::ImportScreens::SessionSettings);
    w.tour.state->goBack();
    w.tour.time.runUntilIdle();
    w.settle();
    ASSERT_EQ(w.tour.currentID(), "import-3");
    EXPECT_EQ(w.page(), quenda::content::ImportScreens::Editor);

    // The commit bar's Next, the control import-3 lights, opens the settings page: the tour
    // follows to the placement step.
    QQuickItem* view = w.qml.find("importSessionView");
    ASSERT_NE(view, nullptr);
    QQuickItem* next = QmlFixture::findIn(view, "bottomBarPrimaryButton");
    ASSERT_NE(next, nullptr);
    w.qml.click(next);
    w.tour.time.runUntilIdle();
    w.settle();
    EXPECT_EQ(w.page(), quenda::content::ImportScreens::SessionSettings);
    EXPECT_EQ(w.tour.currentID(), "import-4a");
}

TEST(OnboardingImportRoadAnchorsQml, EachImportRoadGalleryFixtureLightsItsStepsControlOverTheImportScreen)
{
    struct Case {
        const char* fixture;
        const char* step;
        const char* page; // the page slot the import screen shows
    };
    const Case cases[] = {
        {"GuidedTourOverlay-importEditor", "import-2a", "editorPageSlot"},
        {"GuidedTourOverlay-importCommitBar", "import-3", "editorPageSlot"},
        {"GuidedTourOverlay-importSettingsCommit", "import-5", "settingsPageSlot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        QmlFixture qml;
        QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/%1.qml").arg(QLatin1String(c.fixture))));
        ASSERT_NE(root, nullptr);
        qml.window()->resize(windowWidth, windowHeight);
        root->setSize(QSizeF(windowWidth, windowHeight));
        auto* overlay = root->findChild<OnboardingTourOverlayModel*>();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->hasHighlight(); }, 3000));
        EXPECT_EQ(overlay->stepID(), QString::fromLatin1(c.step));
        QQuickItem* view = qml.find("importSessionView");
        ASSERT_NE(view, nullptr);
        QQuickItem* page = QmlFixture::findIn(view, QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->property("active").toBool());
    }
}
