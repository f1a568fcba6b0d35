/*
 * Loads the format override editor on its own over a picker world and clicks its add and remove
 * buttons. After a click it checks the draft, and after adding it also checks the row on screen,
 * so the path from button to model to list is covered in both directions.
 */
#include "support/QmlFixture.h"
#include "tests/PickerCheckStateTestWorld.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

using quenda::exportscreens::test::PickerWorld;
using quenda::exportscreens::test::sectionItemNamed;
using quenda::exportscreens::test::sectionItemsNamed;
using quenda::ui::test::QmlFixture;

TEST(PrintAudioFormatsEditorQmlTests, AddAndRemoveOverrides)
{
    PickerWorld world;
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    qml.setInitialProperties({{"sheet", QVariant::fromValue(world.sheet.get())}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Export/PrintAudioFormatsEditor.qml"));
    ASSERT_NE(root, nullptr);
    root->setSize({420, 200});
    qml.window()->resize(420, 200);
    EXPECT_FALSE(qml.find("formatOverrideList")->isVisible());

    qml.click(qml.find("addFormatButton"));
    ASSERT_TRUE(world.draft().formatOverrides);
    EXPECT_EQ(world.draft().formatOverrides->size(), 1u);
    // The list was hidden while the draft had no overrides; with a single one it is exactly one 44
    // point row high.
    EXPECT_DOUBLE_EQ(qml.find("formatOverrideList")->height(), 44);
    QQuickItem* row = sectionItemNamed(root, "formatRow0");
    EXPECT_TRUE(sectionItemNamed(row, "sampleRateMenu")->isVisible());
    EXPECT_FALSE(sectionItemNamed(row, "mp3QualityMenu")->isVisible());

    qml.click(sectionItemNamed(row, "removeFormatButton"));
    // Removing the last override must reset the optional itself, since an empty list left in its
    // place would still have a value.
    EXPECT_FALSE(world.draft().formatOverrides.has_value());
}

} // namespace
