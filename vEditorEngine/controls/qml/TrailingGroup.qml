import QtQuick
import QtQuick.Controls
import VEditor

// Snap, then tempo and the musical grid or the seconds grid, the zoom sliders and the accessory.
Row {
    id: group

    required property MultiTrackControlBarModel bar
    required property Item barView

    spacing: 10

    ControlSegment {
        anchors.verticalCenter: parent.verticalCenter
        BarIconButton {
            reduceMotion: group.bar.reduceMotion
            objectName: "snapToggle"
            symbol: "rectangle.split.3x3"
            tooltip: "Snap to grid"
            isOn: group.bar.isSnapOn
            enabled: group.bar.snapEnabled
            onClicked: group.bar.toggleSnap()
        }
    }
    TempoSegment {
        anchors.verticalCenter: parent.verticalCenter
        visible: group.bar.isMusical
        bar: group.bar
        EditorControlFrame.name: visible ? "tempo" : ""
    }
    ControlSegment {
        anchors.verticalCenter: parent.verticalCenter
        EditorControlFrame.name: "grid"
        BarMenuButton {
            objectName: "gridMenu"
            text: group.bar.gridLabel
            tooltip: "Grid resolution"
            accessibleValue: group.bar.gridValue
            menuWidth: group.bar.gridMenuWidth
            rows: group.bar.gridRows
            onChosen: row => group.bar.chooseGridRow(row)
        }
    }
    ControlSegment {
        anchors.verticalCenter: parent.verticalCenter
        visible: group.bar.showsZoomSliders
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: EditorStyle.symbol("arrow.left.and.right")
            textFormat: Text.PlainText
            font.family: EditorStyle.iconFontFamily
            font.pixelSize: 14
            color: EditorStyle.secondary
        }
        Slider {
            objectName: "zoomSlider"
            width: 150
            height: 24
            from: group.barView.zoomFrom
            to: group.barView.zoomTo
            value: group.barView.pointsPerSecond
            Accessible.name: "Zoom"
            onMoved: group.barView.pointsPerSecond = value
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: EditorStyle.symbol("arrow.up.and.down")
            textFormat: Text.PlainText
            font.family: EditorStyle.iconFontFamily
            font.pixelSize: 14
            color: EditorStyle.secondary
        }
        Slider {
            objectName: "trackHeightSlider"
            width: 90
            height: 24
            from: group.barView.verticalZoomFrom
            to: group.barView.verticalZoomTo
            value: group.barView.verticalZoom
            Accessible.name: "Track Height"
            onMoved: group.barView.verticalZoom = value
        }
    }
    ControlSegment {
        anchors.verticalCenter: parent.verticalCenter
        visible: group.barView.accessory !== null
        EditorControlFrame.name: visible ? "accessory" : ""
        BarIconButton {
            reduceMotion: group.bar.reduceMotion
            objectName: "deleteClipButton"
            visible: group.bar.showsDeleteClip
            symbol: "trash"
            tooltip: "Delete Clip"
            onClicked: group.bar.deleteClip()
        }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: group.barView.accessory
        }
    }
}
