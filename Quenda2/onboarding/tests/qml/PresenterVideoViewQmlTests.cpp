// The presenter's clip view torn down while its clip plays, as the tour's stage and the presenter's
// window drop it: the media library corrupts the heap when the view's video output goes before
// the player that renders into it, which glibc tells at its next consolidation of freed blocks.

#include "support/QmlFixture.h"

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QQuickItem>

#include <malloc.h>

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
