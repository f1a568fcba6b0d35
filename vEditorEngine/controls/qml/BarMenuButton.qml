import QtQuick
import QtQuick.Controls
import VEditor

// A borderless menu of the control bar: its label, and rows of {title, checked} that report the
// row chosen. A checked row carries a check mark.
AbstractButton {
    id: control

    property var rows: []
    // The rows the menu shows. The bar re-reads its rows on every change of the editor (a playhead
    // tick too), and a new array would make the menu build its rows again under the pointer, so a
    // click on an open menu could land on a row already gone: the menu takes new rows only when they
    // differ.
    property var shownRows: []
    onRowsChanged: {
        if (JSON.stringify(rows) !== JSON.stringify(shownRows))
            shownRows = rows
    }
    Component.onCompleted: shownRows = rows
    property string tooltip
    property string accessibleValue
    property real menuWidth: 88
    signal chosen(int row)

    implicitWidth: menuWidth
    implicitHeight: 24
    focusPolicy: Qt.NoFocus
    Accessible.name: tooltip
    Accessible.description: accessibleValue
    ToolTip.text: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.delay: 700
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.family: EditorStyle.textFontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: EditorStyle.primary
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}

    onClicked: menu.open()

    Menu {
        id: menu
        objectName: control.objectName + "Menu"
        y: control.height
        Repeater {
            model: control.shownRows
            delegate: MenuItem {
                id: row
                required property var modelData
                required property int index
                objectName: "row:" + modelData.title
                text: modelData.title
                checkable: true
                checked: modelData.checked
                onTriggered: control.chosen(index)
                // No submenus: no arrow image (the style's image would outlive the window).
                arrow: Item {}
                // The check mark is the symbol font's, as in every menu of the bar.
                indicator: Text {
                    x: row.leftPadding
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.checked
                    text: EditorStyle.symbol("checkmark")
                    textFormat: Text.PlainText
                    font.family: EditorStyle.iconFontFamily
                    font.pixelSize: 14
                    color: row.palette.windowText
                }
            }
        }
    }

    LinkCursor { enabled: control.enabled }
}
