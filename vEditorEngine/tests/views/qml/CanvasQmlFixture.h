#pragma once

// The multitrack canvas loaded offscreen over a preview document, its windows published on
// virtual time.

#include "support/QmlFixture.h"

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/views/canvas/MultiTrackLayoutView.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <chrono>
#include <optional>
#include <functional>
#include <vector>

namespace ve {
namespace {

using quenda::ui::test::QmlFixture;

// Presses the item at `from` (its own coordinates), moves the pointer through `moves` (offsets
// from `from`) and releases it at the last one.
inline void dragOn(QQuickItem* item, QPointF from, const std::vector<QPointF>& moves,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier, const std::function<void()>& beforeRelease = {})
{
    QQuickWindow* window = item->window();
    const QPointF start = item->mapToScene(from);
    QTest::mousePress(window, Qt::LeftButton, modifiers, start.toPoint());
    for (const QPointF& offset : moves) {
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, (start + offset).toPoint());
    }
    if (beforeRelease) {
        beforeRelease();
    }
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, (start + (moves.empty() ? QPointF() : moves.back())).toPoint());
}

// As the desktop delivers a double click: press, release, press, the double click, release; at
// the item's centre unless a point (in its coordinates) is given.
inline void doubleClickOn(QQuickItem* item, std::optional<QPointF> at = {})
{
    QQuickWindow* window = item->window();
    const QPointF point = item->mapToScene(at.value_or(QPointF(item->width() / 2, item->height() / 2)));
    const QPointF global = window->mapToGlobal(point);
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, point, global, Qt::LeftButton, buttons, Qt::NoModifier, mouse);
        QCoreApplication::sendEvent(window, &event);
    }
}

class CanvasQml : public ::testing::Test {
protected:
    MultiTrackLayoutView* load(int tracks = 4, const char* canvasBody = "")
    {
        preview.setTrackCount(tracks);
        qml.setInitialProperties({{"engine", QVariant::fromValue(preview.engineObject())}});
        QQuickItem* root = qml.loadInline(QStringLiteral(R"(import QtQuick
import VEditor
MultiTrackCanvas { width: 1000; height: 600
%1
})").arg(QString::fromUtf8(canvasBody)).toUtf8());
        view = qobject_cast<MultiTrackLayoutView*>(root);
        if (view != nullptr) {
            view->setSleeper(time);
            view->mediaClock = [this] {
                return std::chrono::duration<double>(time.monotonicNow().time_since_epoch()).count();
            };
            settle();
        }
        return view;
    }
    void settle() { time.advance(std::chrono::milliseconds(0)); }
    // Pending glides and frames end before virtual time does.
    void TearDown() override
    {
        if (view != nullptr) {
            view->setSleeper(sk::systemSleeper());
        }
        time.runUntilIdle();
    }
    // Rows are built by repeaters: found in the item tree.
    QQuickItem* item(const QString& name) const { return QmlFixture::findIn(view, name); }
    MultiTrackEngine& engine() { return preview.engine(); }
    const Track& track(int i) { return engine().tracks().at(static_cast<std::size_t>(i)); }

    sk::VirtualTime time;
    EditorControlsPreview preview;
    QmlFixture qml;
    MultiTrackLayoutView* view = nullptr;
};

} // namespace
} // namespace ve
