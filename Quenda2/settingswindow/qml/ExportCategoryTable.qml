import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// The export categories: colour, name and source per row; a context menu adds and removes rows,
// as do the bar's buttons, and Delete or Backspace removes the selected rows.
CategoryTable {
    id: table
    required property ExportSettingsPaneModel model
    property ColourPalette colourPalette: null

    pane: table.model
    tooltip: table.model.tableTooltip
    listName: "exportCategoryList"
    emptyMenuName: "exportEmptyMenu"
    addCategoryItemName: "exportAddCategoryItem"
    addButtonName: "addCategoryButton"
    removeButtonName: "removeCategoryButton"

    headerCells: [
        Text {
            text: "Category"
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            Layout.preferredWidth: 240
        },
        Item {
            Layout.preferredWidth: 16
        },
        Text {
            objectName: "sourceHeader"
            text: table.model.sourceHeader
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            Layout.fillWidth: true
        }
    ]

    rowDelegate: Rectangle {
        id: rowItem
        required property string categoryID
        required property string name
        required property var argb
        required property string route
        required property string foldersText
        required property var folders
        required property var routeValue
        required property int index
        readonly property bool selected: (table.pane.selection.ids, table.pane.selection.contains(categoryID))
        objectName: "exportCategoryRow_" + index
        width: ListView.view.width
        height: table.model.rowHeight
        color: selected ? Theme.quaternaryFill : "transparent"
        TapHandler {
            onTapped: table.clickRow(rowItem.categoryID)
        }
        // The clicked row's menu, or the whole selection's when the row is one of several
        // selected.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: {
                rowMenuLoader.active = true
                rowMenuLoader.item.ids = table.pane.selection.menuTargets(rowItem.categoryID)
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
                    onTriggered: table.model.remove(rowMenu.ids)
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
