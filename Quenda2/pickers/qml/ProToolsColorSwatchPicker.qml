import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Pickers

// A category's colour from Pro Tools' palette: a capsule of the colour, and below it a pop-over
// with the palette's swatches, "None" and "Default". A choice goes to the host through chosen
// and closes the pop-over. The palette (cached, else built in) is read at each opening.
Item {
    id: picker
    property real argb: 0
    property ColourPalette colourPalette: null
    // The pop-over, made at the first opening: a table holds a picker in every row.
    property Popup popover: null
    readonly property bool isPresented: popover !== null && popover.opened

    function open() {
        if (popover === null)
            popover = popoverComponent.createObject(picker)
        popover.open()
    }
    property var rows: []

    signal chosen(real argb)

    implicitWidth: 34
    implicitHeight: 22

    function colourOf(value) {
        return Qt.rgba(((value >>> 16) & 255) / 255, ((value >>> 8) & 255) / 255, (value & 255) / 255,
                       ((value >>> 24) & 255) / 255)
    }
    function choose(value) {
        picker.chosen(value)
        picker.popover.close()
    }

    ColourPalette {
        id: builtIn
    }

    AbstractButton {
        id: capsule
        objectName: "swatchButton"
        anchors.fill: parent
        hoverEnabled: true
        Accessible.name: "Category colour"
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: "Category colour, Pro Tools palette"
        onClicked: picker.isPresented ? picker.popover.close() : picker.open()
        contentItem: Item {}
        // The scene graph's own rectangles, as the pickers' faces: a table shows one in every row.
        Rectangle {
            objectName: "swatchCapsule"
            anchors.fill: parent
            radius: height / 2
            color: picker.colourOf(picker.argb)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.color: Theme.withOpacity(Theme.textPrimary, 0.15)
            border.width: 1
        }
    }

    Component {
        id: popoverComponent
        PickerPopover {
            id: popover
            objectName: "swatchPopover"
            padding: 12
            onAboutToShow: picker.rows = (picker.colourPalette ?? builtIn).rows()

            // Made while open only: a table holds a picker in every row.
            contentItem: Loader {
                active: popover.visible
                sourceComponent: swatchGrid
            }
        }
    }

    Component {
        id: swatchGrid
        ColumnLayout {
            spacing: 10
            Column {
                objectName: "swatchGrid"
                spacing: 3
                Repeater {
                    model: picker.rows
                    delegate: Row {
                        id: paletteRow
                        required property var modelData
                        spacing: 3
                        Repeater {
                            model: paletteRow.modelData
                            delegate: AbstractButton {
                                id: swatch
                                required property var modelData
                                readonly property bool selected: modelData.argb === picker.argb
                                objectName: "swatch_" + modelData.cellName
                                width: 15
                                height: 15
                                hoverEnabled: true
                                Accessible.name: "Palette colour " + modelData.cellName
                                Accessible.selected: selected
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.toolTipDelay
                                ToolTip.text: modelData.cellName
                                onClicked: picker.choose(modelData.argb)
                                contentItem: Item {}
                                SurfaceFill {
                                    color: picker.colourOf(swatch.modelData.argb)
                                    kind: SurfaceKinds.RoundedRect
                                    cornerStyle: SurfaceKinds.Continuous
                                    cornerRadius: 2
                                }
                                SurfaceStroke {
                                    color: swatch.selected ? Qt.rgba(1, 0.42, 0.239, 1) : Theme.withOpacity(Theme.textPrimary, 0.12)
                                    lineWidth: swatch.selected ? 2 : 1
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            RowLayout {
                spacing: 8
                Button {
                    objectName: "swatchNone"
                    text: "None"
                    font: Theme.captionFont
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Pro Tools' None colour"
                    onClicked: picker.choose(builtIn.noneColour)
                }
                Button {
                    objectName: "swatchDefault"
                    text: "Default"
                    font: Theme.captionFont
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Pro Tools' default track colour"
                    onClicked: picker.choose(builtIn.defaultColour)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }
}
