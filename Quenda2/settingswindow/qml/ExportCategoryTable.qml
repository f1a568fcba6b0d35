import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// The export categories: colour, name and source per row; a context menu adds and removes rows,
// as do the bar's buttons, and Delete or Backspace removes the selected rows.
ColumnLayout {
    id: table
    required property ExportSettingsPaneModel model
    property ColourPalette colourPalette: null
    property var selection: []
    // The scrolling view the table sits in, if any: only the rows inside its visible part are made.
    property Flickable viewport: null

    Layout.fillWidth: true
    spacing: 2

    function toggle(id) {
        const at = selection.indexOf(id)
        const next = selection.slice()
        if (at >= 0)
            next.splice(at, 1)
        else
            next.push(id)
        selection = next
    }
    // Removes `ids` unless that would leave no category; the removed ones leave the selection.
    function removeIds(ids) {
        if (!table.model.canRemove(ids))
            return
        table.model.remove(ids)
        table.selection = table.selection.filter(id => ids.indexOf(id) < 0)
    }

    Rectangle {
        id: frame
        Layout.fillWidth: true
        implicitHeight: table.model.tableHeight
        // A clicked row gives the table the keys: Delete or Backspace removes the selection
        // (nothing when that would remove every row). The keys of a row's own controls stay theirs.
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
                    && event.modifiers === Qt.NoModifier && frame.Window.activeFocusItem === frame) {
                table.removeIds(table.selection)
                event.accepted = true
            }
        }
        radius: 10
        color: "transparent"
        border.color: Theme.separator
        clip: true
        ToolTip.visible: tableHover.hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: table.model.tableTooltip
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
                objectName: "exportEmptyMenu"
                SettingsMenuItem {
                    objectName: "exportAddCategoryItem"
                    text: "Add Category"
                    onTriggered: table.model.addCategory()
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 8
                Text {
                    text: "Category"
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    Layout.preferredWidth: 240
                }
                Item {
                    Layout.preferredWidth: 16
                }
                Text {
                    objectName: "sourceHeader"
                    text: table.model.sourceHeader
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    Layout.fillWidth: true
                }
            }
            ListView {
                id: rowList
                objectName: "exportCategoryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // As tall as its rows: the pane scrolls, and takes the wheel over the rows too.
                interactive: false
                // No rows made ahead of the scrolling: each row is made as it comes into view.
                cacheBuffer: 0
                model: table.model.rows
                // It makes only the rows the pane shows.
                readonly property real shownTop: {
                    if (!table.viewport)
                        return 0
                    const watched = [table.viewport.contentY, table.viewport.height, table.viewport.contentHeight, y, height]
                    return rowList.mapFromItem(table.viewport.contentItem, 0, table.viewport.contentY).y
                }
                displayMarginBeginning: table.viewport ? Math.min(0, -shownTop) : 0
                displayMarginEnd: table.viewport ? Math.min(0, shownTop + table.viewport.height - height) : 0
                delegate: Rectangle {
                    id: rowItem
                    required property string categoryID
                    required property string name
                    required property var argb
                    required property string route
                    required property string foldersText
                    required property var folders
                    required property var routeValue
                    required property int index
                    readonly property bool selected: table.selection.indexOf(categoryID) >= 0
                    objectName: "exportCategoryRow_" + index
                    width: ListView.view.width
                    height: table.model.rowHeight
                    color: selected ? Theme.quaternaryFill : "transparent"
                    TapHandler {
                        onTapped: {
                            table.toggle(rowItem.categoryID)
                            frame.forceActiveFocus(Qt.MouseFocusReason)
                        }
                    }
                    // The clicked row's menu, or the whole selection's when the row is one of several
                    // selected.
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: {
                            const multiple = rowItem.selected && table.selection.length > 1
                            rowMenuLoader.active = true
                            rowMenuLoader.item.ids = multiple ? table.selection.slice() : [rowItem.categoryID]
                            rowMenuLoader.item.popup()
                        }
                    }
                    // Made at the first right click only: every row would otherwise make one.
                    Loader {
                        id: rowMenuLoader
                        active: false
                        sourceComponent: SettingsMenu {
                            id: rowMenu
                            objectName: "exportCategoryMenu"
                            property var ids: []
                            SettingsMenuItem {
                                objectName: "exportRemoveCategoryItem"
                                text: "Remove Category"
                                enabled: (table.model.tableHeight, table.model.canRemove(rowMenu.ids))
                                onTriggered: table.removeIds(rowMenu.ids)
                            }
                        }
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        ProToolsColorSwatchPicker {
                            objectName: "categorySwatch"
                            Layout.preferredWidth: 34
                            Layout.preferredHeight: 22
                            argb: rowItem.argb
                            colourPalette: table.colourPalette
                            onChosen: value => table.model.setColor(rowItem.categoryID, value)
                        }
                        CategoryNameField {
                            objectName: "categoryNameField"
                            Layout.preferredWidth: 200
                            placeholderText: "Category name"
                            Accessible.name: "Category name"
                            text: rowItem.name
                            onTextEdited: table.model.setName(rowItem.categoryID, text)
                        }
                        Text {
                            Layout.preferredWidth: 16
                            text: Theme.symbol("arrow.right")
                            textFormat: Text.PlainText
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.captionFontSize
                            color: Theme.textTertiary
                            Accessible.name: table.model.arrowLabel
                        }
                        // Only the picker of the mode is made.
                        Loader {
                            Layout.fillWidth: true
                            sourceComponent: table.model.modeIndex === 0 ? routeCell : folderCell
                            Component {
                                id: routeCell
                                RouteDestinationPicker {
                                    objectName: "categoryRoutePicker"
                                    options: table.model.routeChoiceList
                                    selection: rowItem.routeValue
                                    ToolTip.visible: hovered
                                    ToolTip.delay: Theme.toolTipDelay
                                    ToolTip.text: "The Pro Tools bus this category’s stem is captured from"
                                    readonly property bool hovered: routeHover.hovered
                                    HoverHandler {
                                        id: routeHover
                                    }
                                    onPicked: route => table.model.setRouteValue(rowItem.categoryID, route)
                                }
                            }
                            Component {
                                id: folderCell
                                RoutingFolderPicker {
                                    objectName: "categoryFolderPicker"
                                    options: table.model.folderOptions
                                    selection: rowItem.folders
                                    ToolTip.visible: hovered
                                    ToolTip.delay: Theme.toolTipDelay
                                    ToolTip.text: "The routing folders this category solos — Pro Tools propagates each one down its chain, and the stem is captured from the main output"
                                    readonly property bool hovered: folderHover.hovered
                                    HoverHandler {
                                        id: folderHover
                                    }
                                    onSelectionWritten: names => table.model.setFolders(rowItem.categoryID, names)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        Layout.leftMargin: 10
        spacing: 6
        ToolButton {
            objectName: "addCategoryButton"
            text: Theme.symbol("plus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Add category"
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Add a category"
            onClicked: table.model.addCategory()
        }
        ToolButton {
            objectName: "removeCategoryButton"
            text: Theme.symbol("minus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Remove category"
            enabled: (table.model.tableHeight, table.model.canRemove(table.selection))
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Remove the selected category"
            onClicked: table.removeIds(table.selection)
        }
    }
}
