// The sign-in card: a form card across the screen holding a lighter card of the fields, and its
// glow, the glowing outline with the screen's values that runs around the card while a sign-in is
// in flight, and neither at rest nor with reduced motion.
#include "support/QmlFixture.h"

#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

using quenda::ui::test::QmlFixture;

// The sign-in screen on the simulated manager, busy or at rest as the test says.
const QByteArray signInGlowScene = R"(
import QtQuick
import Quenda.UI
import Quenda.SignIn
Item {
    id: scene
    property bool busy: false
    width: 340
    height: 400
    SignInPreviewManager { id: manager; offersWebSignIn: false }
    SignInFlowModel { id: flow; authManager: manager }
    SignInView {
        width: 294
        flowModel: flow
        entranceAnimated: false
        model: SignInScreenPreview { flow: flow; previewBusy: scene.busy; reduceMotion: scene.UiEnvironment.reduceMotion }
    }
}
)";

// Searches depth first and tests the item before its children, so the first match in that order
// wins when several items share a name. It walks childItems(), the visual tree, and dereferences
// the item at once, so the starting item must not be null. No match in the subtree gives nullptr.
QQuickItem* signInGlowItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = signInGlowItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(SignInGlowQmlTests, TheGlowRunsAroundTheCardOnlyWhileSigningInWithMotion)
{
    // One row for each situation that matters: busy alone glows, and either being at rest or
    // reduced motion is enough to stop it.
    const struct {
        const char* name;
        bool busy;
        bool reduceMotion;
        bool glows;
    } cases[] = {
        {"signing in", true, false, true},
        {"at rest", false, false, false},
        {"signing in with reduced motion", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlFixture qml;
        // Set before the scene is loaded, so the preview's reduceMotion binding has the row's
        // value from its first evaluation.
        qml.environment()->setReduceMotion(c.reduceMotion);
        QQuickItem* root = qml.loadInline(signInGlowScene);
        ASSERT_NE(root, nullptr);
        // The scene's own property drives the preview: previewBusy is bound to scene.busy, so this
        // write starts the sign-in look without a real sign-in.
        root->setProperty("busy", c.busy);
        QQuickItem* card = signInGlowItem(root, QStringLiteral("card"));
        ASSERT_NE(card, nullptr);
        QQuickItem* glow = signInGlowItem(card, QStringLiteral("glow"));
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->property("shown").toBool(), c.busy && !c.reduceMotion);
        // The glow's look sits in a separate model object. The view's "shown" and the model's
        // "showsGlow" are checked apart, so a break in the link between them is noticed.
        QObject* stroke = glow->property("model").value<QObject*>();
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->property("showsGlow").toBool(), c.glows);
        // The screen's values, around the card's outline.
        EXPECT_EQ(glow->property("cornerRadius").toDouble(), 20);
        EXPECT_EQ(glow->width(), card->width());
        EXPECT_EQ(stroke->property("layers").toList().size(), 2);
        EXPECT_FALSE(glow->isEnabled()) << "the glow takes no clicks";
        if (!c.glows) {
            EXPECT_FALSE(glow->isVisible());
        }
    }
}

TEST(SignInGlowQmlTests, TheCardIsAFormCardAcrossTheScreenWithTheFieldsOnALighterCard)
{
    QmlFixture qml;
    QQuickItem* root = qml.loadInline(signInGlowScene);
    ASSERT_NE(root, nullptr);
    QQuickItem* card = signInGlowItem(root, QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(QmlFixture::qmlTypesBelow(card).contains("CardFormView"));
    // The scene is 340 wide and the view inside it 294, so this shows that the card takes the
    // view's width and not the scene's.
    EXPECT_EQ(card->width(), 294);
    EXPECT_EQ(card->property("cornerRadius").toDouble(), 20);
    EXPECT_EQ(card->property("material").value<QColor>(), quenda::ui::Theme::barMaterial());
    QQuickItem* fields = signInGlowItem(card, QStringLiteral("fieldsBlock"));
    ASSERT_NE(fields, nullptr);
    // Mapped into the card's coordinates, because x() alone would be relative to the direct
    // parent. With 20 on each side the fields are left 294 - 40 = 254 wide.
    EXPECT_EQ(fields->mapToItem(card, {0, 0}).x(), 20);
    EXPECT_EQ(fields->width(), 294 - 2 * 20);
    // The search starts at the fields block, so a card found here lies inside it and cannot be the
    // outer one.
    QQuickItem* fieldCard = signInGlowItem(fields, QStringLiteral("cardFormView"));
    ASSERT_NE(fieldCard, nullptr);
    EXPECT_EQ(fieldCard->property("material").value<QColor>(), quenda::ui::Theme::quaternaryFill());
    EXPECT_EQ(fieldCard->width(), fields->width());
}

} // namespace
