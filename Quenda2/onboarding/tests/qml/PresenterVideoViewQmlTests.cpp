// The presenter's clip view torn down while its clip plays, as the tour's stage and the presenter's
// window drop it: the media library corrupts the heap when the view's video output goes before
// the player that renders into it, which glibc tells at its next consolidation of freed blocks.
// And the main loop is not held up while clips open, show, restart and go.

#include "support/QmlFixture.h"

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QQuickItem>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>

using quenda::ui::test::QmlFixture;

namespace {

// A host whose loader holds the clip view; `shows` loads and unloads it.
const QByteArray hostWithClipView = "import QtQuick\nimport Quenda.Onboarding\n"
                                    "Item { id: host; width: 200; height: 120\n"
                                    "  property url clipUrl\n"
                                    "  property alias shows: loader.active\n"
                                    "  Loader { id: loader; objectName: \"clipLoader\"; anchors.fill: parent\n"
                                    "    sourceComponent: PresenterVideoView { url: host.clipUrl } } }";

QUrl twoSecondClip()
{
    return QUrl::fromLocalFile(QString::fromStdString((quenda::test::fixturesFolder() / "two-seconds.mp4").string()));
}

// Waits until the loaded clip view has reported its playback time twice: its clip is playing
// into the view's output.
void awaitPlaying(QmlFixture& qml)
{
    QObject* view = qml.findObject(QStringLiteral("clipLoader"))->property("item").value<QObject*>();
    ASSERT_NE(view, nullptr);
    QSignalSpy times(view, SIGNAL(time(double)));
    ASSERT_TRUE(QmlFixture::waitFor(times));
    ASSERT_TRUE(QmlFixture::waitFor(times));
}

// The longest time between two turns of the main loop while it lives, as a timer that is due on
// every turn sees it.
class LoopStallMeter {
public:
    LoopStallMeter()
    {
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        ticks_.start(5);
    }
    std::chrono::milliseconds longest() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest_);
    }

private:
    QTimer ticks_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest_{};
};

void dropDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(PresenterVideoViewQml, AViewTornDownWhileItsClipPlaysLeavesTheHeapSound)
{
    // No sound server here: the media library's note on it is its own, not this view's.
    QMediaDevices::audioOutputs();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*.warning=false"));
    const std::shared_ptr<void> restoreRules(nullptr, [](void*) { QLoggingCategory::setFilterRules(QString()); });

    enum class Teardown { unloaded, windowGone };
    for (const Teardown teardown : {Teardown::unloaded, Teardown::windowGone}) {
        SCOPED_TRACE(teardown == Teardown::unloaded ? "unloaded by its loader" : "gone with its window");
        {
            QmlFixture qml;
            qml.setInitialProperties({{"clipUrl", twoSecondClip()}});
            QQuickItem* root = qml.loadInline(hostWithClipView);
            ASSERT_NE(root, nullptr);
            // Unloaded and loaded again a few times, as the tour's steps come and go.
            const int rounds = teardown == Teardown::unloaded ? 3 : 1;
            for (int round = 0; round < rounds; ++round) {
                awaitPlaying(qml);
                if (teardown == Teardown::unloaded) {
                    root->setProperty("shows", false);
                    dropDeferredDeletes();
                    root->setProperty("shows", true);
                }
            }
        }
        dropDeferredDeletes();
        // Walks every freed block: a corrupted one ends the process here rather than later.
        ::malloc_trim(0);
    }
}

TEST(PresenterVideoViewQml, ClipsThatOpenShowRestartAndGoNeverHoldUpTheMainLoop)
{
    QMediaDevices::audioOutputs();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*.warning=false"));
    const std::shared_ptr<void> restoreRules(nullptr, [](void*) { QLoggingCategory::setFilterRules(QString()); });
    LoopStallMeter meter;
    {
        QmlFixture qml;
        qml.setInitialProperties({{"clipUrl", twoSecondClip()}});
        QQuickItem* root = qml.loadInline(hostWithClipView);
        ASSERT_NE(root, nullptr);
        awaitPlaying(qml);
        // The clip's pictures reach the view's own output.
        QQuickItem* view = qml.findObject(QStringLiteral("clipLoader"))->property("item").value<QQuickItem*>();
        ASSERT_NE(view, nullptr);
        QVideoSink* shown = nullptr;
        for (QQuickItem* child : view->childItems()) {
            if (auto* sink = child->property("videoSink").value<QVideoSink*>()) {
                shown = sink;
            }
        }
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QmlFixture::waitUntil([shown] { return shown->videoFrame().isValid(); }));
        // Restarted while it plays: its pictures go on reaching the output.
        view->setProperty("restartToken", 1);
        awaitPlaying(qml);
        QSignalSpy frames(shown, &QVideoSink::videoFrameChanged);
        ASSERT_TRUE(QmlFixture::waitFor(frames));
        // Dropped while it plays, and dropped again and again while it is still opening, as a
        // tour's steps come and go faster than a clip opens.
        for (int round = 0; round < 4; ++round) {
            root->setProperty("shows", false);
            dropDeferredDeletes();
            root->setProperty("shows", true);
            QCoreApplication::processEvents();
        }
        awaitPlaying(qml);
    }
    dropDeferredDeletes();
    // The media library's threads wait up to a second for the thread of the sink they draw into
    // before they give up on a picture; a main loop that had to answer them would have stood still
    // for about that long. Its own work here takes a small part of that.
    EXPECT_LT(meter.longest(), std::chrono::milliseconds(750));
}
