import QtQuick
import Quenda.UI
import Quenda.Pickers

// The colour swatch picker open on the built-in palette, one swatch chosen.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 480
    implicitHeight: 220

    ProToolsColorSwatchPicker {
        id: picker
        x: 16
        y: 16
        // The first swatch of the second row of the built-in palette.
        argb: firstOfSecondRow.rows()[1][0].argb
        ColourPalette {
            id: firstOfSecondRow
        }
    }

    // A pop-over opens only once the fixture sits in a window.
    readonly property bool inWindow: Window.window !== null
    onInWindowChanged: if (inWindow) picker.open()
    Component.onCompleted: if (inWindow) picker.open()
}
