#pragma once

// A table of pieces, each made alone and checked: a case's QML sits inside an Item of 340 × 240
// with a `hits` counter its handlers may raise, and its check gets the piece (none for a popup,
// which is no item: the check finds it by name) and that Item.
//
//     const PieceCase cases[] = {{"divider", "AuthFieldDivider { width: 200 }",
//         [](QmlFixture&, QQuickItem* divider, QQuickItem*) { EXPECT_EQ(divider->height(), 1); }}};
//     runPieceCases("import Quenda.SignIn", cases);

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QQuickItem>
#include <QString>

#include <functional>
#include <span>

namespace quenda::ui::test {

struct PieceCase {
    const char* name;
    const char* body;
    std::function<void(QmlFixture&, QQuickItem* piece, QQuickItem* root)> check;
};

inline QString textOf(QQuickItem* item)
{
    return item != nullptr ? item->property("text").toString() : QString();
}

inline void runPieceCases(const QByteArray& imports, std::span<const PieceCase> cases)
{
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.name);
        QmlFixture qml;
        QQuickItem* root = qml.loadInline("import QtQuick\nimport QtQuick.Layouts\n" + imports +
                                          "\nItem {\n    width: 340; height: 240\n    property int hits: 0\n    " +
                                          c.body + "\n}");
        ASSERT_NE(root, nullptr);
        c.check(qml, root->childItems().isEmpty() ? nullptr : root->childItems().front(), root);
    }
}

} // namespace quenda::ui::test
