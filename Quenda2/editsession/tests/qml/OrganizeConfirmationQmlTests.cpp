// The organise and import confirmation on screen: its title, plan and confirm label for each
// screen, running the pass from the confirm button or by Return, and "Keep Editing" or Escape
// closing it without a run.

#include "support/QmlFixture.h"

#include <Quenda2/editsession/OrganizeCommitModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <string>
#include <vector>

using quenda::editsession::OrganizeCommitModel;
using quenda::ui::test::QmlFixture;

namespace {

// The dialog opens in the window's overlay, so it is hosted by a plain item.
const QByteArray host = R"(
import QtQuick
import Quenda.EditSession
Item {
    id: host
    width: 520
    height: 340
    required property OrganizeCommitModel commit
    OrganizeConfirmation { objectName: "organizeConfirmationDialog"; commit: host.commit }
}
)";

// Holds the model, the recorded runs and the loaded dialog for one test. The model and the list
// are declared before the fixture, so they are destroyed after the QML that uses them. The run
// callback captures this, so the object must stay where it was built.
struct ConfirmationScreen {
    ConfirmationScreen()
    {
        // "Tom" is in the second list but not in the first, which is why the plan text announces
        // one deletion and names that track.
        commit.preview({"Kick", "Snare"}, {"Kick", "Snare", "Tom"}, true);
        commit.setOnRunNow([this](const std::string& title, const std::string&) { runs.push_back(title); });
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"commit", QVariant::fromValue(&commit)}});
        // The root is null when the QML fails to load, so each test asserts it before calling the
        // helpers, which dereference it.
        root = qml.loadInline(host);
    }

    // The search starts at the window's content item, because the overlay that holds the dialog is
    // not below the host item.
    QQuickItem* item(const char* name) const { return QmlFixture::findIn(root->window()->contentItem(), name); }
    // A missing item reads as an empty text, so the comparison fails instead of the test crashing.
    QString text(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    bool isOpen() const { return qml.findObject("organizeConfirmationDialog")->property("visible").toBool(); }

    OrganizeCommitModel commit;
    std::vector<std::string> runs;
    QmlFixture qml;
    QQuickItem* root = nullptr;
};

TEST(OrganizeConfirmationQml, showsTheTitlePlanAndConfirmLabelAndRunsThePass)
{
    ConfirmationScreen screen;
    ASSERT_NE(screen.root, nullptr);
    screen.commit.requestCommit();
    EXPECT_TRUE(screen.isOpen());
    EXPECT_EQ(screen.text("organizeConfirmationTitle"), "Organize a Pro Tools session?");
    EXPECT_EQ(screen.text("organizeConfirmationPlan"),
              "Into the session open in Pro Tools at Session Start, placed Top of Session. "
              "2 without routing. Deletes 1 track from Pro Tools: Tom.");
    EXPECT_EQ(screen.text("organizeConfirmButton"), "Organize 2 Tracks");

    ASSERT_NE(screen.item("organizeConfirmButton"), nullptr);
    screen.qml.click(screen.item("organizeConfirmButton"));
    EXPECT_FALSE(screen.commit.confirming());
    // Only the title passed to the run callback is recorded, and one entry proves that a single
    // click ran the pass once.
    EXPECT_EQ(screen.runs, (std::vector<std::string>{"Demo"}));
}

TEST(OrganizeConfirmationQml, anImportPassNamesItsDestinationAndItsTracks)
{
    ConfirmationScreen screen;
    ASSERT_NE(screen.root, nullptr);
    // This replaces the organise preview made by the constructor, so the same dialog now shows the
    // import wording, with no deletion in its plan.
    screen.commit.previewImport({"Bass DI", "Lead Vox"}, "Album", true);
    screen.commit.requestCommit();
    EXPECT_TRUE(screen.isOpen());
    EXPECT_EQ(screen.text("organizeConfirmationTitle"), "Import into Pro Tools?");
    EXPECT_EQ(screen.text("organizeConfirmationPlan"),
              "Into the new session \u201cAlbum\u201d at Session Start, placed In Routing Folder.");
    EXPECT_EQ(screen.text("organizeConfirmButton"), "Import 2 Tracks");

    screen.qml.click(screen.item("organizeConfirmButton"));
    // The destination named in the plan is also the title the run receives.
    EXPECT_EQ(screen.runs, (std::vector<std::string>{"Album"}));
}

TEST(OrganizeConfirmationQml, keepEditingClosesWithoutARun)
{
    ConfirmationScreen screen;
    ASSERT_NE(screen.root, nullptr);
    screen.commit.requestCommit();
    EXPECT_EQ(screen.text("organizeKeepEditingButton"), "Keep Editing");
    ASSERT_NE(screen.item("organizeKeepEditingButton"), nullptr);
    screen.qml.click(screen.item("organizeKeepEditingButton"));
    // Running the pass ends the confirming state too, so only the empty list of runs tells this
    // button from the confirm button.
    EXPECT_FALSE(screen.commit.confirming());
    EXPECT_TRUE(screen.runs.empty());
}

TEST(OrganizeConfirmationQml, itOpensOnTheConfirmButtonSoReturnRunsThePassAndEscapeKeepsEditing)
{
    struct Case {
        Qt::Key key;
        bool runs;
    };
    for (const Case& c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Enter, true}, Case{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Each key gets a new screen, since every one of them closes the dialog and a run from an
        // earlier key would spoil the count.
        ConfirmationScreen screen;
        ASSERT_NE(screen.root, nullptr);
        screen.commit.requestCommit();
        ASSERT_TRUE(screen.isOpen());
        QQuickItem* confirm = screen.item("organizeConfirmButton");
        ASSERT_NE(confirm, nullptr);
        // Nothing in the test sets the focus, so this shows that the dialog itself puts it on the
        // confirm button when it opens.
        EXPECT_TRUE(confirm->hasActiveFocus());
        screen.qml.keyClick(c.key);
        EXPECT_FALSE(screen.commit.confirming());
        EXPECT_EQ(screen.runs.size(), c.runs ? 1U : 0U);
    }
}

} // namespace
