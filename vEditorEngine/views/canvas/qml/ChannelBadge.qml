import QtQuick
import VEditor

// One ring for a mono track, two overlapping rings for a stereo one.
Row {
    property bool isStereo: false
    spacing: -3
    Accessible.name: isStereo ? "Stereo" : "Mono"
    Repeater {
        model: parent.isStereo ? 2 : 1
        Rectangle {
            width: 7
            height: 7
            radius: 3.5
            color: "transparent"
            border.width: 1
            border.color: EditorStyle.secondary
        }
    }
}
