import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// The jobs of the queue, one row each in queue order, built as they scroll into view. A row that
// arrives or leaves scales from the top with a fade, and the others make room in the job-list
// spring. While motion is reduced only the fades remain.
ListView {
    id: list

    required property ProcessingViewModel viewModel
    readonly property var metrics: viewModel.metrics
    readonly property bool reduceMotion: list.UiEnvironment.reduceMotion

    objectName: "jobList"
    model: viewModel.jobs
    spacing: metrics.listSpacing
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    header: Item {
        width: list.width
        height: list.metrics.listTopPadding
    }
    // Room for the last row to scroll clear of the bottom bar.
    footer: Item {
        width: list.width
        height: list.metrics.listSpacing + list.metrics.listBottomSpacer
    }

    // The rows made for the list's first frame come in one after another; rows made later, as the
    // list scrolls or grows, are there at once.
    property bool entering: true
    Connections {
        target: list.Window.window
        enabled: list.entering
        function onFrameSwapped() { list.entering = false }
    }

    delegate: QueueJobRowView {
        width: ListView.view.width
        viewModel: list.viewModel
        entersStaggered: list.entering
    }

    add: Transition {
        NumberAnimation {
            property: "opacity"; from: 0; to: 1
            duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic
        }
        NumberAnimation {
            property: "scale"; from: list.reduceMotion ? 1 : list.metrics.insertionScale; to: 1
            duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic
        }
    }
    remove: Transition {
        NumberAnimation {
            property: "opacity"; to: 0
            duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic
        }
        NumberAnimation {
            property: "scale"; to: list.reduceMotion ? 1 : list.metrics.insertionScale
            duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic
        }
    }
    move: list.reduceMotion ? null : springMove
    moveDisplaced: list.reduceMotion ? null : springMove
    addDisplaced: list.reduceMotion ? null : springMove
    removeDisplaced: list.reduceMotion ? null : springMove

    Transition {
        id: springMove
        NumberAnimation {
            property: "y"
            duration: Theme.quickSpring.settlingDuration
            easing.type: Easing.OutCubic
        }
    }
}
