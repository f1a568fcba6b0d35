import QtQuick
import Quenda.UI
import Quenda.Shell

// The screen that waits for the Accessibility permission: the three steps to grant it, the
// button that opens the system's settings and the waiting row. Always 340 × 495. Appearing asks
// for the permission (once per gate) and starts the model's poll; going away stops it.
Item {
    id: gate

    required property AccessibilityGateModel model
    // False shows the blocks in place at once (the gallery's still pictures).
    property bool animatesEntrance: true

    objectName: "accessibilityGate"
    implicitWidth: 340
    implicitHeight: 495
    width: 340
    height: 495
    Component.onCompleted: model.appeared()
    Component.onDestruction: if (model) model.disappeared()

    Column {
        id: stack
        x: 23
        y: 23
        width: gate.width - 46
        height: gate.height - 46
        spacing: 20

        LaunchGateBlock {
            id: headerBlock
            width: stack.width
            animated: gate.animatesEntrance
            revealed: gate.model.hasAppeared
            delay: 0
            LaunchGateHeader {
                width: headerBlock.width
                symbolName: gate.model.symbolName
                title: gate.model.title
                explanation: gate.model.explanation
            }
        }

        LaunchGateBlock {
            id: cardBlock
            width: stack.width
            animated: gate.animatesEntrance
            revealed: gate.model.hasAppeared
            delay: 40
            LaunchGateCard {
                width: cardBlock.width
                steps: gate.model.steps
                buttonTitle: gate.model.buttonTitle
                showsButton: gate.model.showsButton
                buttonStyle: gate.model.buttonStyle(gate.UiEnvironment.usesPanelChrome)
                onButtonClicked: gate.model.openSystemSettings()
            }
        }

        Item {
            width: 1
            height: Math.max(0, stack.height - headerBlock.height - cardBlock.height - waitingBlock.height
                             - 3 * stack.spacing)
        }

        LaunchGateBlock {
            id: waitingBlock
            width: stack.width
            animated: gate.animatesEntrance
            revealed: gate.model.hasAppeared
            delay: 80
            Item {
                width: waitingBlock.width
                height: waitingRow.implicitHeight
                Row {
                    id: waitingRow
                    anchors.centerIn: parent
                    spacing: 8
                    LaunchBusyIndicator {
                        objectName: "waitingIndicator"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 16
                        implicitHeight: 16
                        running: true
                    }
                    Text {
                        objectName: "waitingText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: gate.model.waitingText
                        textFormat: Text.PlainText
                        font: Theme.footnoteFont
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }
}
