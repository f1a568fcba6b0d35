// What the panes' rows and footers tell the user besides their controls: the tooltips of whole
// rows and the caption under the category tables, read where the window draws them.

#include "../SettingsWindowWorld.h"
#include "support/QmlFixture.h"
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/SessionRouteCatalogue.h>
#include <Quenda2/ui/Theme.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using ui::test::QmlFixture;

// Loads the settings window's content over a test model and compares what it tells the user with
// sentences spelled out here. HelpQml carries both the model and the QML fixture: load() has to
// come first, because item lookups go through the fixture's window, then a section is shown,
// scrollTo brings the target into view, and a hover or a property read gives the answer. The two
// tooltip tests also check an item that must show none. The caption test changes the stored import
// defaults under a loaded window and waits for the text to follow.
const QUrl helpWindowContentFile(QStringLiteral("qrc:/qt/qml/Quenda/Settings/SettingsWindowContent.qml"));

// The model comes from the base class, so it is built before the fixture member and destroyed
// after it. The loaded QML therefore never outlives the model it points to.
struct HelpQml : WindowWorld {
    QmlFixture qml;
    QQuickItem* load()
    {
        // The model goes in before the load, so bindings on it have a value when they are first
        // evaluated.
        qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        return qml.load(helpWindowContentFile);
    }
    // Searches from the window's content item rather than the loaded root, so it needs a loaded
    // window and gives null when nothing has that name.
    QQuickItem* item(const QString& name) { return QmlFixture::findIn(qml.window()->contentItem(), name); }
    void showSection(const QString& id) { qml.click(item("sidebarRow_" + id)); }
    // Scrolls the pane called `paneName` until `target` stands in its view, then waits for the
    // frame that lays it out there.
    void scrollTo(const QString& paneName, QQuickItem* target)
    {
        // Where the target stands once what changed before is laid out.
        ASSERT_TRUE(qml.waitForFrame());
        // A failed ASSERT in this helper returns from scrollTo alone: the failure is recorded, but
        // the calling test goes on with its next line.
        QQuickItem* pane = item(paneName);
        ASSERT_NE(pane, nullptr);
        // Two steps down: the pane's contentItem is the flickable that scrolls, and the
        // flickable's own contentItem is what moves inside it.
        auto* flick = pane->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(flick, nullptr);
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        // Measured in the moving content, so the result does not depend on how far the pane is
        // scrolled already.
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        // Content shorter than the view would give a negative limit, and std::clamp is undefined
        // when its upper bound is below its lower one. Content of 500 in a view of 600 gives 0,
        // not -100.
        const qreal most = std::max<qreal>(0, flick->property("contentHeight").toDouble() - flick->height());
        // Aims to put the target's top at half the view's height. With a view of 400 and content
        // of 1000, a top at 700 scrolls to 500, one at 900 stops at 600 and one at 100 stays at 0.
        flick->setProperty("contentY", std::clamp<qreal>(top - flick->height() / 2, 0, most));
        ASSERT_TRUE(qml.waitForFrame());
    }
    // The tooltip while the pointer rests over `at` of `target`.
    ::testing::AssertionResult showsTooltip(QQuickItem* target, QPointF at, const QString& text)
    {
        qml.hover(target, at);
        // Returns a result instead of asserting, so the caller can add which point was hovered and
        // go on to the next one.
        if (!qml.waitForPopupTexts({text})) {
            return ::testing::AssertionFailure() << "shown: " << qml.shownPopupTexts().join(" | ").toStdString();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST(SettingsPaneHelpQml, eachVisualizerRowWithAHelpTextShowsItOverItsTitleAndItsControl)
{
    const struct {
        const char* row;
        const char* help;
    } cases[] = {
        {"timelineDetailRow", "Simplified draws a lighter envelope that stays smooth on big sessions."},
        {"gridModeRow", "Which ruler a session starts in. The control bar can still switch it at any time."},
        {"gridSpacingRow", "How far apart the grid lines sit while the ruler is in Sec. The control bar can change it at any time."},
        {"snapRow", "Whether edits are pulled onto the grid. Off still draws the lines — they just stop attracting."},
        {"detectBPMRow",
         "Works the tempo out from the loaded audio and fills in the BPM field. A tempo you type yourself is never overwritten."},
        {"linkTempoRow", "Writes the editor's tempo into the open Pro Tools session. Musical mode only."},
    };
    HelpQml w;
    ASSERT_NE(w.load(), nullptr);
    w.showSection(QStringLiteral("visualizer"));
    ASSERT_TRUE(w.qml.waitForFrame());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QQuickItem* row = w.item(QString::fromLatin1(c.row));
        ASSERT_NE(row, nullptr);
        w.scrollTo(QStringLiteral("visualizerSettingsPane"), row);
        // Some of these sentences hold a long dash, which is several bytes in UTF-8; reading them
        // as Latin-1 would never match. The item names are plain ASCII, so Latin-1 does for them.
        const QString help = QString::fromUtf8(c.help);
        // One point near each end of the row: the help has to belong to the whole row, not just to
        // its label or its control.
        EXPECT_TRUE(w.showsTooltip(row, QPointF(4, row->height() / 2), help)) << "over the title";
        EXPECT_TRUE(w.showsTooltip(row, QPointF(row->width() - 12, row->height() / 2), help)) << "over the control";
    }
    // The preview output has no help: over its row the tooltip goes.
    QQuickItem* picker = w.item(QStringLiteral("previewOutputPicker"));
    ASSERT_NE(picker, nullptr);
    w.scrollTo(QStringLiteral("visualizerSettingsPane"), picker);
    w.qml.hover(picker);
    // An empty list waits until no popup text is left, which includes the tooltip the last case
    // brought up.
    EXPECT_TRUE(w.qml.waitForPopupTexts({})) << w.qml.shownPopupTexts().join(" | ").toStdString();
}

TEST(SettingsPaneHelpQml, theInputModeAndSplitStereoRowsOfTheImportPaneExplainThemselves)
{
    HelpQml w;
    // Set before load(), so the pane is built with normalization already on.
    w.model.store()->modifyImportDefaults([](ImportDefaults& d) { d.audioNormalize.isEnabled = true; });
    ASSERT_NE(w.load(), nullptr);
    ASSERT_TRUE(w.qml.waitForFrame());
    const struct {
        const char* choice;
        const char* help;
    } cases[] = {
        {"choice_inputMode", "Multi-input keeps a stereo track's balance; Mono levels each channel on its own."},
        {"choice_splitStereoContent",
         "A pair named “Name.L” / “Name.R” — two mono files on import, two mono session tracks on organize — folded into "
         "one stereo track. “Convert (Split Stereo)” above does the opposite: it turns ONE stereo file into such a pair."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        QQuickItem* choice = nullptr;
        // The predicate stores what it finds, so choice is non-null once the wait succeeds.
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return (choice = w.item(QString::fromLatin1(c.choice))) != nullptr; }));
        w.scrollTo(QStringLiteral("importSettingsPane"), choice);
        EXPECT_TRUE(w.showsTooltip(choice, QPointF(choice->width() / 2, choice->height() / 2), QString::fromUtf8(c.help)));
    }
    // A choice row without help shows none.
    QQuickItem* measure = w.item(QStringLiteral("choice_measure"));
    ASSERT_NE(measure, nullptr);
    w.scrollTo(QStringLiteral("importSettingsPane"), measure);
    w.qml.hover(measure);
    EXPECT_TRUE(w.qml.waitForPopupTexts({})) << w.qml.shownPopupTexts().join(" | ").toStdString();
}

TEST(SettingsPaneHelpQml, theRouteCaptionDrawsItsSymbolBeforeItsTextInBothPanes)
{
    const struct {
        const char* section;
        const char* pane;
        const char* caption;
    } panes[] = {
        {"imports", "importSettingsPane", "importRouteSourceCaption"},
        {"export", "exportSettingsPane", "routeSourceCaption"},
    };
    for (const auto& p : panes) {
        SCOPED_TRACE(p.section);
        // A new window for each pane, so the second does not start with the template routes the
        // first one stored.
        HelpQml w;
        w.model.store()->modifyImportDefaults([](ImportDefaults& d) {
            d.templateRoutes.clear();
            for (ImportCategoryDefault& category : d.categories) {
                category.route.clear();
            }
        });
        ASSERT_NE(w.load(), nullptr);
        w.showSection(QString::fromLatin1(p.section));
        QQuickItem* caption = w.item(QString::fromLatin1(p.caption));
        ASSERT_NE(caption, nullptr);
        // Looked up inside the caption, because both panes use the same names for these two parts.
        QQuickItem* symbol = QmlFixture::findIn(caption, QStringLiteral("routeSourceCaptionSymbol"));
        QQuickItem* text = QmlFixture::findIn(caption, QStringLiteral("routeSourceCaptionText"));
        ASSERT_NE(symbol, nullptr);
        ASSERT_NE(text, nullptr);
        w.scrollTo(QString::fromLatin1(p.pane), caption);

        // No session and nothing to offer.
        EXPECT_TRUE(caption->isVisible());
        EXPECT_TRUE(symbol->isVisible());
        EXPECT_EQ(symbol->property("text").toString(), ui::Theme::symbol(QStringLiteral("info.circle")));
        EXPECT_EQ(text->property("text").toString(),
                  QString::fromUtf8("No Pro Tools session is open — open a session or load a template to get destinations."));
        // A symbol at 0 that is 16 wide lets the text start at 16 or later. The width check below
        // keeps a symbol without any extent from passing this.
        EXPECT_GE(text->x(), symbol->x() + symbol->width());
        EXPECT_GT(symbol->width(), 0);

        // A template read: its routes are the choices.
        w.model.store()->modifyImportDefaults([](ImportDefaults& d) {
            d.templateRoutes = {RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt},
                                RouteOutput{"Bass Bus", RouteOutputType::bus, std::nullopt},
                                RouteOutput{"Vox Bus", RouteOutputType::bus, std::nullopt}};
        });
        w.model.catalogue()->refresh();
        // Reads the same text item found before the change, so the caption must update in place;
        // the 3 counts the routes stored just above.
        ASSERT_TRUE(QmlFixture::waitUntil(
            [&] { return text->property("text").toString() == QStringLiteral("3 destinations from the loaded template."); }))
            << text->property("text").toString().toStdString();
        EXPECT_EQ(symbol->property("text").toString(), ui::Theme::symbol(QStringLiteral("checkmark.circle")));
        EXPECT_TRUE(symbol->isVisible());
    }
}

} // namespace
} // namespace quenda::test
