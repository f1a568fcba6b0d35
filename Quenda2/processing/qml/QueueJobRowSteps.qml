import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Processing

// A job row's steps, lined up with its title, behind a divider: the plan line while the row
// shows the job's plan, then one phase row per step. Closed, it takes no room; its lines are
// built the first time it opens.
Collapsible {
    id: steps

    // The QueueJobRowView this belongs to (named as an Item: the row is made of these parts).
    required property Item row
    readonly property var metrics: row.metrics

    objectName: "jobSteps"
    expanded: row.isExpanded && row.hasSteps
    property bool hasOpened: false
    onExpandedChanged: if (expanded) hasOpened = true
    Component.onCompleted: if (expanded) hasOpened = true
    content: stepsContent

    Behavior on implicitHeight {
        enabled: !steps.row.reduceMotion
        SpringAnimation {
            spring: Theme.quickSpring.spring
            damping: Theme.quickSpring.damping
            mass: Theme.quickSpring.mass
            epsilon: 0.25
        }
    }

    Item {
        id: stepsContent
        implicitHeight: loader.item ? loader.item.implicitHeight : 0

        Loader {
            id: loader
            active: steps.hasOpened
            sourceComponent: Column {
                x: steps.metrics.rowContentIndent
                width: stepsContent.width - steps.metrics.rowContentIndent
                spacing: steps.metrics.stepsSpacing
                topPadding: steps.metrics.stepsDividerPadding

                // The divider with its space below it (the column adds its own spacing).
                Item {
                    width: parent.width
                    height: 1 + steps.metrics.stepsDividerPadding - steps.metrics.stepsSpacing
                    Rectangle {
                        objectName: "stepsDivider"
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                }
                Text {
                    objectName: "planDetail"
                    visible: steps.row.showsPlan
                    width: parent.width
                    height: implicitHeight + steps.metrics.planBottomPadding
                    text: steps.row.planDetail
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Repeater {
                    model: steps.row.steps
                    delegate: OperationPhaseRow {
                        required title
                        required phaseState
                        required detail
                        width: parent ? parent.width : 0
                    }
                }
            }
        }
    }
}
