import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.EditSession

// The editor page's zoom chip: a horizontal zoom slider (150 points) and a vertical one (90
// points), each after its symbol, on a rounded bar surface. It shows the host's values and
// reports the user's moves; its model taps as either value reaches an end of its range (and the
// vertical one as it crosses 1.0), whoever changed it.
Rectangle {
    id: chip

    property real pointsPerSecond: 25
    property real verticalZoom: 1
    property real zoomFrom: 2
    property real zoomTo: 750
    property real verticalZoomFrom: 0.5
    property real verticalZoomTo: 4

    readonly property EditorZoomChipModel model: EditorZoomChipModel {
        pointsPerSecond: chip.pointsPerSecond
        verticalZoom: chip.verticalZoom
        zoomFrom: chip.zoomFrom
        zoomTo: chip.zoomTo
        verticalZoomFrom: chip.verticalZoomFrom
        verticalZoomTo: chip.verticalZoomTo
    }

    signal pointsPerSecondMoved(real value)
    signal verticalZoomMoved(real value)

    objectName: "zoomChip"
    implicitWidth: row.implicitWidth + 18
    implicitHeight: 22 + 8
    radius: 12
    color: Theme.barMaterial
    border.color: Theme.separator
    border.width: 1

    Row {
        id: row
        anchors.centerIn: parent
        height: 22
        spacing: 8

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("arrow.left.and.right")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Slider {
            objectName: "horizontalZoomSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: 150
            height: 22
            from: chip.zoomFrom
            to: chip.zoomTo
            value: chip.pointsPerSecond
            onMoved: chip.pointsPerSecondMoved(value)
            Accessible.name: "Horizontal zoom"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("arrow.up.and.down")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Slider {
            objectName: "verticalZoomSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: 90
            height: 22
            from: chip.verticalZoomFrom
            to: chip.verticalZoomTo
            value: chip.verticalZoom
            onMoved: chip.verticalZoomMoved(value)
            Accessible.name: "Vertical zoom"
        }
    }
}
