import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// What the import and export category tables share: the framed list under its header, its
// tooltip, the keys that remove the selection, the menu of the space under the rows, and the bar
// that adds and removes. The rows, the header's cells and the names tests find them by are the
// table's own.
ColumnLayout {
    id: table
    // The pane's model: its rows, selection, table height and the add and remove commands.
    required property QtObject pane
    // The scrolling view the table sits in, if any: only the rows inside its visible part are made.
    property Flickable viewport: null
    property string tooltip
    // The header's cells, laid out in a row as the rows lay out theirs.
    property alias headerCells: headerRow.data
    property Component rowDelegate
    property string listName
    property string emptyMenuName
    property string addCategoryItemName
    property string addButtonName
    property string removeButtonName

    Layout.fillWidth: true
    spacing: 2

    // A row's left click: the selection follows, and the table takes the keys.
    function clickRow(id) {
        table.pane.selection.click(id)
        frame.forceActiveFocus(Qt.MouseFocusReason)
    }

    Rectangle {
        id: frame
        Layout.fillWidth: true
        implicitHeight: table.pane.tableHeight
        // A clicked row gives the table the keys: Delete or Backspace removes the selection
        // (nothing when that would remove every row). The keys of a row's own controls stay theirs.
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
                    && event.modifiers === Qt.NoModifier && frame.Window.activeFocusItem === frame) {
                table.pane.remove(table.pane.selection.ids)
                event.accepted = true
            }
        }
        radius: 10
        color: "transparent"
        border.color: Theme.separator
        clip: true
        ToolTip.visible: tableHover.hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: table.tooltip
        HoverHandler {
            id: tableHover
        }
        // Space under the rows (a row's own handler opens the row's menu).
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => {
                const at = rowList.mapFromItem(parent, eventPoint.position)
                if (rowList.contains(at) && rowList.indexAt(at.x, at.y + rowList.contentY) >= 0)
                    return
                emptyMenuLoader.active = true
                emptyMenuLoader.item.popup()
            }
        }
        // Made at the first right click only, like the rows' menus.
        Loader {
            id: emptyMenuLoader
            active: false
            sourceComponent: SettingsMenu {
                objectName: table.emptyMenuName
                SettingsMenuItem {
                    objectName: table.addCategoryItemName
                    text: "Add Category"
                    onTriggered: table.pane.addCategory()
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            RowLayout {
                id: headerRow
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 8
            }
            ListView {
                id: rowList
                objectName: table.listName
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // As tall as its rows: the pane scrolls, and takes the wheel over the rows too.
                interactive: false
                // No rows made ahead of the scrolling: each row is made as it comes into view.
                cacheBuffer: 0
                model: table.pane.rows
                // The list is as tall as all its rows, which the pane scrolls: it makes only the
                // rows the pane shows, not every row.
                readonly property real shownTop: {
                    if (!table.viewport)
                        return 0
                    const watched = [table.viewport.contentY, table.viewport.height, table.viewport.contentHeight, y, height]
                    return rowList.mapFromItem(table.viewport.contentItem, 0, table.viewport.contentY).y
                }
                displayMarginBeginning: table.viewport ? Math.min(0, -shownTop) : 0
                displayMarginEnd: table.viewport ? Math.min(0, shownTop + table.viewport.height - height) : 0
                delegate: table.rowDelegate
            }
        }
    }

    Row {
        Layout.leftMargin: 10
        spacing: 6
        ToolButton {
            objectName: table.addButtonName
            text: Theme.symbol("plus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Add category"
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Add a category"
            onClicked: table.pane.addCategory()
        }
        ToolButton {
            objectName: table.removeButtonName
            text: Theme.symbol("minus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Remove category"
            enabled: (table.pane.tableHeight, table.pane.selection.ids, table.pane.canRemove(table.pane.selection.ids))
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Remove the selected category"
            onClicked: table.pane.remove(table.pane.selection.ids)
        }
    }
}
