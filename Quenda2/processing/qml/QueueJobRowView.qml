import QtQuick
import Quenda.UI
import Quenda.Processing

// One job of the queue screen: its header (status icon, title, kind, subtitle, status badge and
// controls), its live progress or outcome, and its steps, on the rounded material; the accent
// wash and border while it is selected, and its menu on a secondary click. Everything it shows
// comes from its row of QueueJobsListModel and every control calls the screen's view model.
Item {
    id: jobRow

    required property ProcessingViewModel viewModel
    required property int index
    required property string jobId
    required property string title
    required property string subtitle
    required property string kindLabel
    required property string statusText
    required property int statusBadgeRole
    required property string statusSymbol
    required property color statusIconColor
    required property bool statusIconSmall
    required property int statusKind
    required property string reopenedLabel
    required property bool isActiveJob
    required property string progressPhase
    required property real progressFraction
    required property string outcomeSummary
    required property bool showsRetryRouting
    required property string retryRoutingHelp
    required property string failureMessage
    required property bool hasSteps
    required property bool showsPlan
    required property string planDetail
    required property QueueJobStepsModel steps
    required property bool isExpanded
    required property string disclosureLabel
    required property bool canReveal
    required property bool offersResume
    required property bool offersRemove
    required property bool offersStop
    required property bool offersMoveUp
    required property bool offersMoveDown
    required property bool showsMovePair
    required property bool isSelected
    required property string removeSelectedTitle
    required property bool showsMoveMenuDivider
    required property bool hasMenu

    readonly property var metrics: viewModel.metrics
    readonly property var texts: viewModel.texts
    readonly property bool reduceMotion: jobRow.UiEnvironment.reduceMotion
    readonly property bool isHovering: hover.hovered
    // Whether the row comes in with the screen: transparent and a little lower at first, then in
    // place after the rows above it (a plain fade while motion is reduced).
    property bool entersStaggered: false
    property real entranceShift: 0

    objectName: "queueJobRow-" + index
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 2 * metrics.rowPadding
    transformOrigin: Item.Top
    transform: Translate { y: jobRow.entranceShift }
    OnboardingAnchor.name: isActiveJob ? "processingActiveJob" : ""

    // The selection's wash lies behind the material.
    SurfaceFill {
        objectName: "selectionFill"
        visible: jobRow.isSelected
        color: Theme.withOpacity(Theme.ember, jobRow.metrics.selectionFillOpacity)
        kind: SurfaceKinds.RoundedRect
        cornerRadius: jobRow.metrics.rowCornerRadius
        cornerStyle: SurfaceKinds.Continuous
    }
    SurfaceFill {
        objectName: "rowSurface"
        color: Theme.barMaterial
        kind: SurfaceKinds.RoundedRect
        cornerRadius: jobRow.metrics.rowCornerRadius
        cornerStyle: SurfaceKinds.Continuous
    }

    HoverHandler { id: hover }
    // A secondary click anywhere on the row opens its menu.
    MouseArea {
        objectName: "rowMenuArea"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => jobRow.openMenu(mouse.x, mouse.y)
    }

    Column {
        id: column
        x: jobRow.metrics.rowPadding
        y: jobRow.metrics.rowPadding
        width: jobRow.width - 2 * jobRow.metrics.rowPadding

        QueueJobRowHeader {
            width: parent.width
            row: jobRow
        }
        QueueJobRowOutcome {
            width: parent.width
            row: jobRow
        }
        QueueJobRowSteps {
            width: parent.width
            row: jobRow
        }
    }

    // The selection's border, drawn inside the edge over the jobRow.
    SurfaceStroke {
        objectName: "selectionBorder"
        visible: jobRow.isSelected
        color: Theme.withOpacity(Theme.ember, jobRow.metrics.selectionBorderOpacity)
        lineWidth: jobRow.metrics.selectionBorderWidth
        kind: SurfaceKinds.RoundedRect
        cornerRadius: jobRow.metrics.rowCornerRadius
        cornerStyle: SurfaceKinds.Continuous
    }

    // Made the first time it is asked for.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Component {
            QueueJobRowMenu {
                row: jobRow
            }
        }
    }

    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: (jobRow.index + 1) * jobRow.metrics.entranceStaggerMs }
        ParallelAnimation {
            NumberAnimation {
                target: jobRow
                property: "opacity"
                to: 1
                duration: jobRow.reduceMotion ? jobRow.metrics.reducedEntranceMs : Theme.entranceSpring.settlingDuration
                easing.type: jobRow.reduceMotion ? Easing.InOutQuad : Easing.OutCubic
            }
            NumberAnimation {
                target: jobRow
                property: "entranceShift"
                to: 0
                duration: Theme.entranceSpring.settlingDuration
                easing.type: Easing.OutCubic
            }
        }
    }
    Component.onCompleted: {
        if (!jobRow.entersStaggered)
            return
        jobRow.opacity = 0
        jobRow.entranceShift = jobRow.reduceMotion ? 0 : jobRow.metrics.entranceOffset
        entrance.start()
    }

    function openMenu(x, y) {
        if (!jobRow.hasMenu)
            return
        menuLoader.active = true
        menuLoader.item.popup(jobRow, x, y)
    }
}
