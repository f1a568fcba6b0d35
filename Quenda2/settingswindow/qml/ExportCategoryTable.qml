import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The export categories: colour, name and source per row, and the add and remove buttons.
ColumnLayout {
    id: table
    required property ExportSettingsPaneModel model
    property var selection: []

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

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: table.model.tableHeight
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
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                    Layout.fillWidth: true
                }
            }
            Repeater {
                model: table.model.rows
                delegate: Rectangle {
                    id: rowItem
                    required property string categoryID
                    required property string name
                    required property var argb
                    required property string route
                    required property string foldersText
                    required property var folders
                    required property int index
                    readonly property bool selected: table.selection.indexOf(categoryID) >= 0
                    objectName: "exportCategoryRow_" + index
                    Layout.fillWidth: true
                    Layout.preferredHeight: table.model.rowHeight
                    color: selected ? Theme.quaternaryFill : "transparent"
                    TapHandler {
                        onTapped: table.toggle(rowItem.categoryID)
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        Rectangle {
                            objectName: "categorySwatch"
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 16
                            radius: 4
                            color: Qt.rgba(((rowItem.argb >>> 16) & 255) / 255, ((rowItem.argb >>> 8) & 255) / 255,
                                           (rowItem.argb & 255) / 255, 1)
                        }
                        TextField {
                            objectName: "categoryNameField"
                            Layout.preferredWidth: 200
                            placeholderText: "Category name"
                            text: rowItem.name
                            selectByMouse: true
                            onTextEdited: table.model.setName(rowItem.categoryID, text)
                        }
                        Text {
                            Layout.preferredWidth: 16
                            text: Theme.symbol("arrow.right")
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.captionFontSize
                            color: Theme.textTertiary
                            Accessible.name: table.model.arrowLabel
                        }
                        SettingsComboBox {
                            id: routePicker
                            objectName: "categoryRoutePicker"
                            visible: table.model.modeIndex === 0
                            Layout.fillWidth: true
                            model: ["None"].concat(table.model.routeOptions)
                            currentIndex: Math.max(0, model.indexOf(rowItem.route))
                            displayText: rowItem.route.length > 0 ? rowItem.route : "None"
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: "The Pro Tools bus this category’s stem is captured from"
                            onActivated: index => table.model.setRoute(rowItem.categoryID, index === 0 ? "" : model[index])
                        }
                        Button {
                            id: folderButton
                            objectName: "categoryFolderPicker"
                            visible: table.model.modeIndex === 1
                            Layout.fillWidth: true
                            text: rowItem.foldersText
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: "The routing folders this category solos — Pro Tools propagates each one down its chain, and the stem is captured from the main output"
                            onClicked: folderMenu.open()
                            Menu {
                                id: folderMenu
                                y: folderButton.height
                                MenuItem {
                                    visible: table.model.folderOptions.length === 0
                                    height: visible ? implicitHeight : 0
                                    enabled: false
                                    text: "No routing folders in the loaded template"
                                }
                                Repeater {
                                    model: table.model.folderOptions
                                    delegate: MenuItem {
                                        required property string modelData
                                        checkable: true
                                        checked: rowItem.folders.indexOf(modelData) >= 0
                                        text: modelData
                                        onTriggered: table.model.toggleFolder(rowItem.categoryID, modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillHeight: true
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
            onClicked: {
                table.model.remove(table.selection)
                table.selection = []
            }
        }
    }
}
