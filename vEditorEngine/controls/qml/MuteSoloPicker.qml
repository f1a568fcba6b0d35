import QtQuick
import VEditor

// A track's mute ("M") and solo ("S") cells with a highlight under the active one, sliding
// between them. It shows the selection it is given and reports clicks through its signals.
Item {
    id: picker

    property alias selection: pickerState.selection
    property real cellWidth: 22
    property real cellHeight: 20
    property real cornerRadius: 6
    property int slideDuration: 200
    property bool appeared: false
    readonly property alias model: pickerState

    signal muteClicked()
    signal soloClicked()

    implicitWidth: 2 * cellWidth
    implicitHeight: cellHeight

    MuteSoloPickerModel { id: pickerState }

    Rectangle {
        anchors.fill: parent
        radius: picker.cornerRadius
        color: EditorStyle.whiteAt(0.08)
        border.width: 1
        border.color: EditorStyle.primaryAt(0.12)
    }

    Rectangle {
        objectName: "muteSoloHighlight"
        x: picker.cellWidth * pickerState.column + 2
        anchors.verticalCenter: parent.verticalCenter
        width: picker.cellWidth - 4
        height: picker.cellHeight - 4
        radius: Math.max(picker.cornerRadius - 2, 0)
        color: pickerState.isHighlightSolo ? "#FFD60A" : "#FF9F0A"
        opacity: pickerState.isHighlightShown ? 0.9 : 0
        Behavior on x { enabled: picker.appeared; NumberAnimation { duration: picker.slideDuration; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: picker.slideDuration; easing.type: Easing.InOutQuad } }
        Behavior on color { ColorAnimation { duration: picker.slideDuration; easing.type: Easing.InOutQuad } }
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: [{title: "M", mute: true}, {title: "S", mute: false}]
            delegate: Item {
                id: cell
                required property var modelData
                readonly property bool isActive: modelData.mute ? pickerState.isMuteActive : pickerState.isSoloActive
                objectName: modelData.mute ? "muteCell" : "soloCell"
                width: picker.cellWidth
                height: picker.cellHeight

                Text {
                    anchors.centerIn: parent
                    text: cell.modelData.title
                    textFormat: Text.PlainText
                    font.family: EditorStyle.textFontFamily
                    font.pixelSize: 10
                    font.bold: true
                    color: cell.isActive ? "black" : EditorStyle.secondary
                    Behavior on color { ColorAnimation { duration: picker.slideDuration } }
                }
                TapHandler {
                    onTapped: cell.modelData.mute ? picker.muteClicked() : picker.soloClicked()
                }
            }
        }
    }

    Component.onCompleted: {
        pickerState.appear()
        appeared = true
    }
}
