/*
 * Builds small inline QML roots and checks which sizes gallerySizes() reads from each. A
 * well-formed list on the root wins over its implicit size, and 800x600 is the answer when neither
 * can be used.
 */
#include <app/tolm/GallerySizes.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

using quenda::app::tolm::GallerySize;
using quenda::app::tolm::gallerySizes;

TEST(GallerySizes, ComeFromTheRootsListThenItsImplicitSizeThenTheFallback)
{
    // A fractional entry spoils the list: 320.5 is not whole, so that root falls back to its
    // implicit 10x12, while 320.0 passes as 320. Implicit sizes are rounded instead, 120.4 to 120
    // and 44.5 to 45, and a width without a height does not count.
    const struct {
        const char* root;
        std::vector<GallerySize> sizes;
    } cases[]{
        {"Item { property var gallerySizes: [[320, 200], [640, 400]] }", {{320, 200}, {640, 400}}},
        {"Item { property var gallerySizes: [[320.0, 200]] }", {{320, 200}}},
        {"Item { property var gallerySizes: [[320, 200]]; implicitWidth: 10; implicitHeight: 10 }", {{320, 200}}},
        {"Item { implicitWidth: 120.4; implicitHeight: 44.5 }", {{120, 45}}},
        {"Item { property var gallerySizes: [[320.5, 200]]; implicitWidth: 10; implicitHeight: 12 }", {{10, 12}}},
        {"Item { property var gallerySizes: [[320, 0]] }", {{800, 600}}},
        {"Item { property var gallerySizes: [[320]] }", {{800, 600}}},
        {"Item { property var gallerySizes: [[\"320\", 200]] }", {{800, 600}}},
        {"Item { property var gallerySizes: [] }", {{800, 600}}},
        {"Item { property var gallerySizes: \"320x200\" }", {{800, 600}}},
        {"Item { implicitWidth: 100 }", {{800, 600}}},
        {"Item {}", {{800, 600}}},
    };
    QQmlEngine engine;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.root);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\n") + testCase.root,
                          QUrl(QStringLiteral("qrc:/gallery-sizes-case.qml")));
        const std::unique_ptr<QObject> root(component.create());
        // create() gives null when the QML does not compile, so a typo in a case stops here with
        // the engine's message.
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        EXPECT_EQ(gallerySizes(*root), testCase.sizes);
    }
}

} // namespace
