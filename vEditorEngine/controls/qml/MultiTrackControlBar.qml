import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import VEditor

// The strip of editor controls beside the timeline: markers, transport, the LCD, then snap, grid,
// tempo, zoom and the host's accessory. Content wider than the bar scrolls sideways; narrower
// content is spread by the two spacers. Below 760 points the grid menus narrow and "BPM" goes.
Rectangle {
    id: bar

    required property QtObject engine
    property int timecodeFormat: 0
    property alias seekInterval: barModel.seekInterval
    property alias enableMarkers: barModel.enableMarkers
    property alias showsZoomSliders: barModel.showsZoomSliders
    property real pointsPerSecond: 100
    property real zoomFrom: 10
    property real zoomTo: 1000
    property real verticalZoom: 1
    property real verticalZoomFrom: 0.5
    property real verticalZoomTo: 3
    property Component accessory: null
    property bool reduceMotion: false
    readonly property MultiTrackControlBarModel model: barModel

    objectName: "multiTrackControlBar"
    implicitHeight: content.implicitHeight + 18
    color: EditorStyle.barBackground

    MultiTrackControlBarModel {
        id: barModel
        engine: bar.engine
        hasAccessory: bar.accessory !== null
        reduceMotion: bar.reduceMotion
        barWidth: scroller.width
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: Math.max(content.implicitWidth + 24, width)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        RowLayout {
            id: content
            x: 12
            width: scroller.contentWidth - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Row {
                spacing: 10
                MarkerSegment { visible: barModel.enableMarkers; bar: barModel }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 10 }
            TransportSegment {
                bar: barModel
                EditorControlFrame.name: "transport"
            }
            TimecodeLCD {
                objectName: "timecodeLCD"
                bar: barModel
                timecodeFormat: bar.timecodeFormat
                EditorControlFrame.name: "lcd"
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 10 }
            TrailingGroup {
                barView: bar
                bar: barModel
                EditorControlFrame.name: "trailing"
            }
        }
    }
}
