import QtQuick
import VEditor

// Add a marker, go to the previous or next one, delete the nearest.
ControlSegment {
    id: segment

    required property MultiTrackControlBarModel bar

    BarIconButton {

        reduceMotion: segment.bar.reduceMotion
        objectName: "addMarkerButton"
        symbol: "mappin"
        tooltip: "Add marker"
        onClicked: segment.bar.addMarker()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "previousMarkerButton"
        symbol: "chevron.backward.2"
        tooltip: "Previous marker"
        enabled: segment.bar.previousMarkerEnabled
        onClicked: segment.bar.previousMarker()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "nextMarkerButton"
        symbol: "chevron.forward.2"
        tooltip: "Next marker"
        enabled: segment.bar.nextMarkerEnabled
        onClicked: segment.bar.nextMarker()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "deleteMarkerButton"
        symbol: "mappin.slash"
        tooltip: "Delete nearest marker"
        enabled: segment.bar.deleteMarkerEnabled
        onClicked: segment.bar.deleteNearestMarker()
    }
}
