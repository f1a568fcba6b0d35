import QtQuick
import VEditor

// The selection-length readout with a range from 2 s to 5.5 s: the position and the length.
Rectangle {
    implicitWidth: 420
    implicitHeight: readout.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 1
        position: 2
        selectionStart: 2
        selectionEnd: 5.5
    }
    TimecodeReadout {
        id: readout
        anchors.centerIn: parent
        engine: preview.engine
        reduceMotion: true
    }
}
