import QtQuick
import Quenda.UI

// A gate's card: its numbered steps and its one button, on a rounded card of radius 20 with
// 20 points of padding and 17 between its parts.
Rectangle {
    id: card

    property var steps: []
    property string buttonTitle
    // A gate whose button would open nothing shows none.
    property bool showsButton: true
    property int buttonStyle: ButtonStyleModel.SystemProminent
    signal buttonClicked()

    readonly property int padding: 20
    implicitHeight: contents.implicitHeight + 2 * padding
    radius: 20
    color: Theme.withOpacity(Theme.textPrimary, 0.04)
    border.color: Theme.separator

    Column {
        id: contents
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 17

        Column {
            width: parent.width
            spacing: 12
            Repeater {
                model: card.steps
                LaunchGateStepRow {
                    required property int index
                    required property string modelData
                    width: parent.width
                    number: index + 1
                    text: modelData
                }
            }
        }

        QuendaButton {
            objectName: "gateButton"
            visible: card.showsButton
            width: parent.width
            buttonStyle: card.buttonStyle
            isPrimary: true
            isCompact: false
            topPadding: 5
            bottomPadding: 5
            text: card.buttonTitle
            onClicked: card.buttonClicked()
        }
    }
}
