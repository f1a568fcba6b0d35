import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The Export pane: the source mode, the template, the category table and its rebuild actions.
ScrollView {
    id: pane
    required property ExportSettingsPaneModel model
    required property SettingsWindowModel window

    objectName: "exportSettingsPane"
    contentWidth: availableWidth
    // Given, not found: the file dialogs' loaders are content children too, and with more than
    // one the view would not size its content and so would never scroll.
    contentHeight: paneColumn.implicitHeight
    clip: true

    ColumnLayout {
        id: paneColumn
        width: pane.availableWidth
        spacing: 18

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            header: "Mode & template"
            SettingsRow {
                title: "Export mode"
                SettingsComboBox {
                    objectName: "exportModePicker"
                    Accessible.name: "Export mode"
                    model: ["Routing", "Folder"]
                    currentIndex: pane.model.modeIndex
                    onActivated: index => pane.model.modeIndex = index
                }
            }
            ProToolsTemplateSettingsRow {
                window: pane.window
                dialogOpen: templateDialog.active
                onSelectTemplate: {
                    templateDialog.currentFolder = pane.model.templatePanelFolder()
                    templateDialog.open()
                }
            }
            footer: [
                SettingsFootnote {
                    text: pane.model.modeFootnote
                },
                InlineWarningLabel {
                    objectName: "templateWarning"
                    visible: pane.window.templateStatus.length > 0 && !pane.window.templateReading
                    message: pane.window.templateStatus
                },
                Text {
                    objectName: "templatePhase"
                    visible: pane.window.templateReading
                    text: pane.window.templateStatus
                    textFormat: Text.PlainText
                    font: Theme.captionFont
                    color: Theme.textSecondary
                }
            ]
        }

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Categories"
            ExportCategoryTable {
                model: pane.model
                colourPalette: pane.window ? pane.window.colourPalette : null
                viewport: pane.contentItem
            }
            footer: [
                SettingsFootnote {
                    text: pane.model.tableFootnote
                },
                RouteSourceCaption {
                    objectName: "routeSourceCaption"
                    symbol: pane.model.captionSymbol
                    text: pane.model.captionText
                }
            ]
        }

        SettingsLaterContent {
            view: pane.contentItem
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            sourceComponent: RowLayout {
                spacing: 8
                Button {
                    objectName: "regenerateButton"
                    visible: pane.model.showsRegenerate
                    text: "Regenerate from Import"
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Rebuilds this table from the Import categories — one per category, with its name, colour and route. Anything set only here (sources, elements, folders) is replaced."
                    onClicked: pane.model.regenerate()
                }
                Button {
                    objectName: "resetCategoriesButton"
                    visible: pane.model.showsReset
                    text: "Reset categories"
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Restore to default settings"
                    onClicked: pane.model.reset()
                }
            }
        }
    }

    SettingsFileDialog {
        id: templateDialog
        nameFilters: ["Pro Tools templates (*.ptxt *.ptx)"]
        onChosen: location => {
            pane.model.rememberTemplateFolder(location)
            pane.window.handleTemplatePick(location)
        }
    }
}
