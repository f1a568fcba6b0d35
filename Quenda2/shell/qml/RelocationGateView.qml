import QtQuick
import Quenda.UI
import Quenda.Shell

// The gate shown when the program runs from a temporary copy: how to move it into Applications,
// the button that quits, and the program's location. Always 340 × 495.
Item {
    id: gate

    required property RelocationGateModel model
    property bool hasAppeared: false
    // False shows the blocks in place at once (the gallery's still pictures).
    property bool animatesEntrance: true

    objectName: "relocationGate"
    implicitWidth: 340
    implicitHeight: 495
    width: 340
    height: 495
    Component.onCompleted: hasAppeared = true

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
            revealed: gate.hasAppeared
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
            revealed: gate.hasAppeared
            delay: 40
            LaunchGateCard {
                width: cardBlock.width
                steps: gate.model.steps
                buttonTitle: gate.model.buttonTitle
                buttonStyle: ButtonStyleModel.SystemProminent
                onButtonClicked: gate.model.quit()
            }
        }

        Item {
            width: 1
            height: Math.max(0, stack.height - headerBlock.height - cardBlock.height - footerBlock.height
                             - 3 * stack.spacing)
        }

        LaunchGateBlock {
            id: footerBlock
            width: stack.width
            animated: gate.animatesEntrance
            revealed: gate.hasAppeared
            delay: 80
            Text {
                objectName: "relocationFooter"
                width: footerBlock.width
                font: Theme.footnoteFont
                text: gate.model.footerText(font, width)
                textFormat: Text.PlainText
                color: Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                maximumLineCount: 2
            }
        }
    }
}
