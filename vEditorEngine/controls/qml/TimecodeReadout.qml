import QtQuick
import VEditor

// The playhead position in a capsule and, while a range is shown, a second capsule with the host's
// caption and the range's length, sliding in from the leading edge.
Item {
    id: readout

    required property QtObject engine
    property SelectionLength selectionLength: null
    property int format: 0
    property color tint: EditorStyle.primary
    property font font: Qt.font({family: EditorStyle.monospacedFontFamily, pixelSize: 17, weight: Font.DemiBold})
    property alias showsSelection: readoutModel.showsSelection
    property string selectionLabel: "Selection"
    property bool reduceMotion: false
    readonly property alias model: readoutModel

    objectName: "timecodeReadoutPair"
    implicitWidth: row.width + 24
    implicitHeight: row.height

    SelectionReadoutModel {
        id: readoutModel
        engine: readout.engine
        selectionLength: readout.selectionLength
        format: readout.format
    }
    MultiTrackControlBarModel {
        id: transport
        engine: readout.engine
    }

    Row {
        id: row
        x: 12
        spacing: 10

        ReadoutCapsule {
            TimecodeReadoutView {
                objectName: "positionReadout"
                engine: readout.engine
                playing: transport.isPlaying
                format: readout.format
                minMinutesDigits: 1
                musical: false
                font: readout.font
                textColor: readout.tint
            }
        }
        ReadoutCapsule {
            id: selectionCapsule
            objectName: "selectionCapsule"
            visible: opacity > 0
            opacity: readoutModel.showsSelectionCapsule ? 1 : 0
            transform: Translate { x: readoutModel.showsSelectionCapsule ? 0 : -16
                Behavior on x { enabled: !readout.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } } }
            Behavior on opacity { enabled: !readout.reduceMotion; NumberAnimation { duration: 250 } }
            Row {
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: readout.selectionLabel
                    textFormat: Text.PlainText
                    font.family: EditorStyle.textFontFamily
                    font.pixelSize: 11
                    color: EditorStyle.secondary
                }
                Text {
                    objectName: "selectionLengthText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: readoutModel.lengthText
                    textFormat: Text.PlainText
                    font: readout.font
                    color: readout.tint
                }
            }
        }
    }
}
