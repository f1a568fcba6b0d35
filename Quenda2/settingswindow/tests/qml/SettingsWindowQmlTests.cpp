#include "../SettingsWindowWorld.h"
#include "support/QmlFixture.h"

#include <Quenda2/settings/SettingsStore.h>

#include <QQuickItem>

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using ui::test::QmlFixture;

const QUrl contentFile(QStringLiteral("qrc:/qt/qml/Quenda/Settings/SettingsWindowContent.qml"));

struct WindowQml : WindowWorld {
    QmlFixture qml;
    QQuickItem* load()
    {
        qml.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        return qml.load(contentFile);
    }
    QQuickItem* sidebarRow(const QString& id) { return QmlFixture::findIn(qml.root(), "sidebarRow_" + id); }
};

TEST(SettingsWindowQml, theWindowOpensOnImportsAndTitlesFollowTheSidebar)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Import & Organize defaults");
    QQuickItem* exportRow = w.sidebarRow("export");
    ASSERT_NE(exportRow, nullptr);
    w.qml.click(exportRow);
    EXPECT_EQ(w.qml.find("settingsTitle")->property("text").toString(), "Export categories");
    EXPECT_EQ(w.model.section(), "export");
}

TEST(SettingsWindowQml, aRenamedExportCategoryReachesTheStoreAndSurvivesSwitchingPanes)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("export"));
    QQuickItem* field = QmlFixture::findIn(w.qml.root(), "categoryNameField");
    ASSERT_NE(field, nullptr);
    w.qml.focus(field);
    w.qml.keyClick(Qt::Key_End);
    w.qml.typeText(QStringLiteral(" Kit"));
    EXPECT_EQ(w.model.store()->exportCategories()[0].categoryName, "Drums Kit");

    w.qml.click(w.sidebarRow("general"));
    w.qml.click(w.sidebarRow("export"));
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "categoryNameField"), field);
    EXPECT_EQ(field->property("text").toString(), "Drums Kit");
}

TEST(SettingsWindowQml, theRemoveButtonFollowsTheSelectionAndKeepsOneCategory)
{
    WindowQml w;
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("export"));
    QQuickItem* remove = QmlFixture::findIn(w.qml.root(), "removeCategoryButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    w.qml.click(QmlFixture::findIn(w.qml.root(), "exportCategoryRow_1"), Qt::LeftButton, QPointF(4, 4));
    EXPECT_TRUE(remove->isEnabled());
    w.qml.click(remove);
    ASSERT_EQ(w.model.store()->exportCategories().size(), 1U);
    EXPECT_FALSE(remove->isEnabled());
}

TEST(SettingsWindowQml, logOutInAccountAsksForTheMainWindow)
{
    WindowQml w;
    w.auth.addAccount("me@example.com", "secret1");
    runTask(w.auth.signIn("me@example.com", "secret1"));
    ASSERT_NE(w.load(), nullptr);
    w.qml.click(w.sidebarRow("account"));
    EXPECT_EQ(QmlFixture::findIn(w.qml.root(), "accountEmail")->property("text").toString(), "me@example.com");
    QSignalSpy main(&w.model, &SettingsWindowModel::mainWindowRequested);
    w.qml.click(QmlFixture::findIn(w.qml.root(), "logOutButton"));
    w.session.time.runUntilIdle();
    EXPECT_EQ(main.count(), 1);
}

} // namespace
} // namespace quenda::test
