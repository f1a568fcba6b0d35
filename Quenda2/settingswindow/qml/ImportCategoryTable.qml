import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// The import categories in matching order: colour, name, elements, destination by the placement
// mode and strip silence per row; a context menu moves and removes rows, the bar adds and removes.
CategoryTable {
    id: table
    required property ImportSettingsPaneModel model
    property ColourPalette colourPalette: null

    pane: table.model
    tooltip: "Instruments are matched against these categories from top to bottom: an instrument goes to the first category that claims it. Right-click a category to move it."
    listName: "importCategoryList"
    emptyMenuName: "importEmptyMenu"
    addCategoryItemName: "importAddCategoryItem"
    addButtonName: "importAddCategoryButton"
    removeButtonName: "importRemoveCategoryButton"

    // The columns' minimum, ideal and maximum widths, which the header and every row take alike so
    // that each cell stands under its header: spare width goes to Destination, and to Category up
    // to its maximum; Elements never grows past its ideal width and Strip Silence never changes.
    readonly property var columns: ({
        category: { title: "Category", minimum: 150, preferred: 190, maximum: 200, fills: true },
        elements: { title: "Elements", minimum: 60, preferred: 68, maximum: 84, fills: false },
        destination: { title: "Destination", minimum: 120, preferred: 150, maximum: Infinity, fills: true },
        stripSilence: { title: "Strip Silence", minimum: 72, preferred: 72, maximum: 72, fills: false }
    })

    headerCells: Repeater {
        model: [table.columns.category, table.columns.elements, table.columns.destination, table.columns.stripSilence]
        Text {
            required property var modelData
            objectName: "importColumnHeader_" + modelData.title
            text: modelData.title
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
            elide: Text.ElideRight
            Layout.minimumWidth: modelData.minimum
            Layout.preferredWidth: modelData.preferred
            Layout.maximumWidth: modelData.maximum
            Layout.fillWidth: modelData.fills
        }
    }

    rowDelegate: Rectangle {
        id: rowItem
        required property string categoryID
        required property string name
        required property var argb
        required property int elementCount
        required property string elementsHelp
        required property var routeValue
        required property var routeOptions
        required property string templateTrack
        required property string trackPreset
        required property bool stripSilence
        required property int index
        readonly property bool selected: (table.pane.selection.ids, table.pane.selection.contains(categoryID))
        objectName: "importCategoryRow_" + index
        width: ListView.view.width
        height: 36
        color: selected ? Theme.quaternaryFill : "transparent"
        TapHandler {
            onTapped: table.clickRow(rowItem.categoryID)
        }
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
            sourceComponent: rowMenuComponent
        }
        Component {
            id: rowMenuComponent
            SettingsMenu {
                id: rowMenu
                objectName: "importCategoryMenu"
                property var ids: []
                readonly property bool single: ids.length === 1
                SettingsMenuItem {
                    objectName: "moveUpItem"
                    text: "Move Up"
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    enabled: table.model.canMove(rowItem.categoryID, true)
                    onTriggered: table.model.move(rowItem.categoryID, true)
                }
                SettingsMenuItem {
                    objectName: "moveDownItem"
                    text: "Move Down"
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                    enabled: table.model.canMove(rowItem.categoryID, false)
                    onTriggered: table.model.move(rowItem.categoryID, false)
                }
                MenuSeparator {
                    visible: rowMenu.single
                    height: visible ? implicitHeight : 0
                }
                SettingsMenuItem {
                    objectName: "removeCategoryItem"
                    text: "Remove Category"
                    enabled: table.model.canRemove(rowMenu.ids)
                    onTriggered: table.model.remove(rowMenu.ids)
                }
            }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 8
            RowLayout {
                objectName: "importCategoryCell"
                // A nested layout fills by default: the column's own widths hold instead.
                Layout.minimumWidth: table.columns.category.minimum
                Layout.preferredWidth: table.columns.category.preferred
                Layout.maximumWidth: table.columns.category.maximum
                Layout.fillWidth: table.columns.category.fills
                spacing: 8
                ProToolsColorSwatchPicker {
                    objectName: "importCategorySwatch"
                    visible: table.model.destinationKind !== 2
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 22
                    argb: rowItem.argb
                    colourPalette: table.colourPalette
                    onChosen: value => table.model.setColor(rowItem.categoryID, value)
                }
                CategoryNameField {
                    objectName: "importCategoryNameField"
                    Layout.fillWidth: true
                    Accessible.name: "Name"
                    text: rowItem.name
                    onTextEdited: table.model.setName(rowItem.categoryID, text)
                }
            }
            AbstractButton {
                id: elementsCell
                objectName: "elementsCell"
                readonly property bool lit: hovered || (instrumentsLoader.item !== null && instrumentsLoader.item.visible)
                Layout.minimumWidth: table.columns.elements.minimum
                Layout.preferredWidth: table.columns.elements.preferred
                Layout.maximumWidth: table.columns.elements.maximum
                Layout.fillWidth: table.columns.elements.fills
                Layout.preferredHeight: 22
                hoverEnabled: true
                Accessible.name: rowItem.elementCount + " elements"
                ToolTip.visible: hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: rowItem.elementsHelp
                onClicked: {
                    instrumentsLoader.active = true
                    instrumentsLoader.item.open()
                }
                background: Rectangle {
                    radius: 5
                    color: Theme.textPrimary
                    opacity: elementsCell.lit ? 0.07 : 0
                    Behavior on opacity {
                        enabled: !elementsCell.UiEnvironment.reduceMotion
                        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
                    }
                }
                contentItem: RowLayout {
                    spacing: 3
                    Text {
                        objectName: "elementsCount"
                        leftPadding: 5
                        text: rowItem.elementCount
                        textFormat: Text.PlainText
                        font.family: Theme.monospacedBodyFont.family
                        font.pixelSize: Theme.bodyFontSize
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "elementsChevron"
                        text: Theme.symbol("chevron.down")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.caption2FontSize
                        color: Theme.textSecondary
                        opacity: elementsCell.lit ? 1 : 0
                        Behavior on opacity {
                            enabled: !elementsCell.UiEnvironment.reduceMotion
                            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                // Made at the first opening only, like the row's menu.
                Loader {
                    id: instrumentsLoader
                    active: false
                    sourceComponent: CategoryInstrumentsPopup {
                        parent: elementsCell
                        pane: table.model
                        categoryID: rowItem.categoryID
                    }
                }
            }
            Loader {
                objectName: "importDestinationCell"
                Layout.minimumWidth: table.columns.destination.minimum
                Layout.preferredWidth: table.columns.destination.preferred
                Layout.maximumWidth: table.columns.destination.maximum
                Layout.fillWidth: table.columns.destination.fills
                Layout.preferredHeight: 28
                sourceComponent: table.model.destinationKind === 0 ? routeCell
                               : table.model.destinationKind === 1 ? templateTrackCell : presetCell
                Component {
                    id: routeCell
                    RouteDestinationPicker {
                        objectName: "importRoutePicker"
                        options: rowItem.routeOptions
                        selection: rowItem.routeValue
                        onPicked: route => table.model.setRouteValue(rowItem.categoryID, route)
                    }
                }
                Component {
                    id: templateTrackCell
                    TemplateTrackPicker {
                        objectName: "importTemplateTrackPicker"
                        tracks: table.model.templateTrackList
                        storedName: rowItem.templateTrack
                        onChosen: name => table.model.setTemplateTrack(rowItem.categoryID, name)
                    }
                }
                Component {
                    id: presetCell
                    TrackPresetPicker {
                        objectName: "importTrackPresetPicker"
                        presets: table.model.trackPresetList
                        storedName: rowItem.trackPreset
                        onChosen: name => table.model.setTrackPreset(rowItem.categoryID, name)
                    }
                }
            }
            RowLayout {
                objectName: "importStripSilenceCell"
                Layout.minimumWidth: table.columns.stripSilence.minimum
                Layout.preferredWidth: table.columns.stripSilence.preferred
                Layout.maximumWidth: table.columns.stripSilence.maximum
                Layout.fillWidth: table.columns.stripSilence.fills
                spacing: 4
                SettingsSwitch {
                    objectName: "importStripSwitch"
                    Accessible.name: "Strip silence"
                    checked: rowItem.stripSilence
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Trim leading and trailing silence from this category's tracks on import"
                    onToggled: table.model.setStripSilence(rowItem.categoryID, checked, table.pane.selection.ids)
                }
                SettingsSymbolButton {
                    id: stripSettingsButton
                    objectName: "stripSettingsButton"
                    visible: rowItem.stripSilence
                    symbol: "slider.horizontal.3"
                    Accessible.name: "Strip-silence settings"
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Strip-silence settings"
                    onClicked: {
                        stripLoader.active = true
                        stripLoader.item.open()
                    }
                    Loader {
                        id: stripLoader
                        active: false
                        sourceComponent: CategoryStripSilencePopup {
                            parent: stripSettingsButton
                            pane: table.model
                            categoryID: rowItem.categoryID
                            selection: table.pane.selection.ids
                        }
                    }
                }
            }
        }
    }
}
