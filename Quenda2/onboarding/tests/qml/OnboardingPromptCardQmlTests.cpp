// The prompt card loaded offscreen: its keys, its buttons, the third button and the stacking.

#include "support/QmlFixture.h"

#include <Quenda2/onboarding/OnboardingPromptCardModel.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QtTest/QTest>

using namespace quenda::onboarding;
using quenda::ui::test::QmlFixture;

namespace {

// Puts a prompt card on screen from a content value, sends it real key presses and mouse clicks,
// and reads which actions ran, and in what order, from CardWorld's ran list. Items are looked up
// by a depth-first walk that accepts only visible ones, so a null result means hidden or absent
// alike, and the tests use it to show that a part of the card is not on view. The lookup is
// repeated after each change of content, because the card may replace its items.
QQuickItem* named(QQuickItem* item, const QString& name)
{
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = named(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The model is declared before the fixture, so the scene bound to it is destroyed first. The two
// actions capture this, so a CardWorld must stay where it was built and not be copied or moved.
struct CardWorld {
    OnboardingPromptCardModel model;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    std::vector<std::string> ran;

    // Takes the content by value and sets both actions on that copy, so the caller's content keeps
    // none. A third action is never set here.
    explicit CardWorld(OnboardingPromptCardModel::Content content, QSize size = QSize(720, 480))
    {
        content.primary = [this] { ran.push_back("primary"); };
        content.secondary = [this] { ran.push_back("secondary"); };
        model.setContent(std::move(content));
        qml.setInitialProperties({{"model", QVariant::fromValue(static_cast<QObject*>(&model))}});
        root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Onboarding/OnboardingPromptCard.qml")));
        if (root) {
            qml.window()->resize(size);
            root->setSize(size);
            QmlFixture::waitFor(qml.window(), &QQuickWindow::frameSwapped);
            // Key presses go to the item with active focus, so without this the card would not
            // receive Return or Escape.
            root->forceActiveFocus();
        }
    }
    QQuickItem* item(const char* name) const { return named(qml.window()->contentItem(), QString::fromLatin1(name)); }
    void click(const char* name)
    {
        QQuickItem* target = item(name);
        // A fatal failure here returns from click only; the test that called it carries on.
        ASSERT_NE(target, nullptr) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        // Clicks the window at the button's centre instead of invoking the button, so an item
        // lying over it would take the click.
        QTest::mouseClick(qml.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
};

// The plain two-button prompt, with no video and no third button; the tests change only the fields
// they are about.
OnboardingPromptCardModel::Content continueContent()
{
    OnboardingPromptCardModel::Content content;
    content.icon = QStringLiteral("gearshape");
    content.title = QStringLiteral("Set up Import?");
    content.message = QStringLiteral("Takes about 2 minutes in Settings.");
    content.primaryLabel = QStringLiteral("Continue");
    content.secondaryLabel = QStringLiteral("Finish onboarding");
    return content;
}

} // namespace

TEST(OnboardingPromptCardQml, ReturnRunsThePrimaryAndEscapeTheSecondary)
{
    CardWorld world(continueContent());
    ASSERT_NE(world.root, nullptr);
    world.qml.keyClick(Qt::Key_Return);
    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_EQ(world.ran, (std::vector<std::string>{"primary", "secondary"}));
    world.click("promptSecondary");
    world.click("promptPrimary");
    // Answering does not close the card or turn its buttons off: two keys and two clicks make four
    // entries.
    EXPECT_EQ(world.ran.size(), 4u);
    EXPECT_EQ(world.ran.back(), "primary");
    EXPECT_NE(world.item("promptIcon"), nullptr);
    EXPECT_EQ(world.item("promptVideo"), nullptr);
}

TEST(OnboardingPromptCardQml, ComingSoonShowsALabelAndReturnRunsTheSecondary)
{
    auto content = continueContent();
    content.primaryComingSoon = true;
    CardWorld world(content);
    ASSERT_NE(world.root, nullptr);
    EXPECT_EQ(world.item("promptPrimary"), nullptr);
    ASSERT_NE(world.item("promptComingSoon"), nullptr);
    world.click("promptComingSoon");
    world.qml.keyClick(Qt::Key_Escape);
    // One check for two inputs: neither a click on the label nor Escape may run anything. Escape,
    // which runs the secondary on an ordinary card, does nothing here.
    EXPECT_TRUE(world.ran.empty());
    world.qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(world.ran, (std::vector<std::string>{"secondary"}));
}

TEST(OnboardingPromptCardQml, AVideoReplacesTheIconAndAThirdButtonNeedsItsAction)
{
    auto content = continueContent();
    content.videoName = QStringLiteral("onb-continue-import-settings");
    // Only the label is set, with no action behind it, so the third button must not show.
    content.tertiaryLabel = QStringLiteral("Later");
    CardWorld world(content);
    ASSERT_NE(world.root, nullptr);
    QQuickItem* circle = world.item("promptVideo");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->property("videoName").toString(), content.videoName);
    EXPECT_EQ(circle->width(), 62);
    EXPECT_EQ(world.item("promptIcon"), nullptr);
    EXPECT_EQ(world.item("promptTertiary"), nullptr);
}

TEST(OnboardingPromptCardQml, APromptWithAnotherClipShowsANewCircleAndOneWithoutAClipTheIcon)
{
    auto content = continueContent();
    content.videoName = QStringLiteral("onb-continue-import-settings");
    CardWorld world(content);
    ASSERT_NE(world.root, nullptr);
    // A QPointer turns null when its item is deleted. With a plain pointer, a new circle allocated
    // at the old one's address would look like the same circle in the comparison below.
    const QPointer<QQuickItem> first = world.item("promptVideo");
    ASSERT_FALSE(first.isNull());
    // The same clip under another title keeps its circle (and what it has played).
    world.model.setTitle(QStringLiteral("Set up Organize?"));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.item("promptVideo"), first.data());
    content.videoName = QStringLiteral("onb-continue-organize-settings");
    // This content still has its first title, so the call also undoes setTitle. It carries no
    // actions either, as CardWorld set those on its own copy; the buttons would add nothing to ran
    // from here on.
    world.model.setContent(content);
    QCoreApplication::processEvents();
    QQuickItem* second = world.item("promptVideo");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_EQ(second->property("videoName").toString(), content.videoName);
    content.videoName.clear();
    world.model.setContent(content);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.item("promptVideo"), nullptr);
    EXPECT_NE(world.item("promptIcon"), nullptr);
}

TEST(OnboardingPromptCardQml, ANarrowWindowStacksThePrimaryOnTop)
{
    auto content = continueContent();
    // A longer label together with a window 300 wide, against the default 720, leaves too little
    // room for a row.
    content.primaryLabel = QStringLiteral("Continue with the next block");
    CardWorld world(content, QSize(300, 480));
    ASSERT_NE(world.root, nullptr);
    QQuickItem* primary = world.item("promptPrimary");
    QQuickItem* secondary = world.item("promptSecondary");
    ASSERT_TRUE(primary && secondary);
    EXPECT_TRUE(world.item("promptButtons")->property("stacked").toBool());
    // y grows downwards, so the smaller value is the upper button.
    EXPECT_LT(primary->y(), secondary->y());
}

TEST(OnboardingPromptCardQml, AWideWindowPutsTheSecondaryFirstInARow)
{
    CardWorld wide(continueContent());
    ASSERT_NE(wide.root, nullptr);
    EXPECT_FALSE(wide.item("promptButtons")->property("stacked").toBool());
    // The order is the reverse of the stacked one: in a row the primary comes last, at the right.
    EXPECT_LT(wide.item("promptSecondary")->x(), wide.item("promptPrimary")->x());
}
