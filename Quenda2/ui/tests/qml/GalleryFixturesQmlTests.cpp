#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

using quenda::ui::test::QmlFixture;

// Every gallery fixture is self-contained (its fake data inside the file) and loads without a
// single warning, so that the screenshots show what the fixture means to show.
TEST(GalleryFixturesQmlTests, EveryFixtureLoadsWithoutWarnings)
{
    const QStringList fixtures =
        QDir(QStringLiteral(":/quenda/gallery")).entryList({QStringLiteral("*.qml")}, QDir::Files);
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString& fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        QmlFixture qml;
        EXPECT_NE(qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/") + fixture)), nullptr);
    }
}
