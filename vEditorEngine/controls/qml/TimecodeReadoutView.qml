import QtQuick
import VEditor

// The rolling position readout at its own size: the LCD and the selection readout place it.
TimecodeLayerView {
    id: readout

    objectName: "timecodeReadout"
    width: implicitWidth
    height: implicitHeight

    Row {
        Repeater {
            model: readout.cells
            delegate: DigitCell {
                font: readout.font
                color: readout.textColor
                glyphWidth: readout.glyphWidth
                glyphHeight: readout.glyphHeight
                separatorWidth: index === readout.firstSeparatorRow ? readout.separatorLeftWidth
                                                                  : readout.separatorRightWidth
                required property int index
            }
        }
    }
}
