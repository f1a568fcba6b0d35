import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The Import & Organize pane: the placement mode and template, the track-presets folder (in
// Track preset mode), the category table, and the Pro Tools, naming, normalisation and
// stereo-to-mono choices.
ScrollView {
    id: pane
    required property ImportSettingsPaneModel model
    required property SettingsWindowModel window

    objectName: "importSettingsPane"

    contentWidth: availableWidth
    // Given, not found: the file dialogs' loaders are content children too, and with more than
    // one the view would not size its content and so would never scroll.
    contentHeight: paneColumn.implicitHeight
    clip: true

    // Whether a part of the pane, `height` tall at `top` of the content, lies in the view: a part
    // out of it keeps its place but is not drawn, where each frame of a scroll would otherwise draw
    // every group of the pane, most of them far above or below the view.
    function shows(top, height) {
        return top + height >= contentItem.contentY && top <= contentItem.contentY + contentItem.height
    }

    // A pop-up choice over one of the pane's choice rows ({key, title, choices, index, valueText, help}).
    component ChoiceRow: SettingsRow {
        id: choiceRow
        required property var modelData
        title: modelData.title
        help: modelData.help
        SettingsComboBox {
            objectName: "choice_" + choiceRow.modelData.key
            Accessible.name: choiceRow.modelData.title
            model: choiceRow.modelData.choices
            currentIndex: choiceRow.modelData.index
            displayText: choiceRow.modelData.valueText
            onActivated: index => pane.model.setChoice(choiceRow.modelData.key, index)
        }
    }

    ColumnLayout {
        id: paneColumn
        width: pane.availableWidth
        spacing: 18

        RowLayout {
            opacity: pane.shows(y, height) ? 1 : 0
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            visible: pane.model.toolbarTitle.length > 0
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "categoriesToolbarAction"
                text: pane.model.toolbarTitle
                icon.width: 0
                contentItem: Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Theme.symbol("arrow.counterclockwise")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.bodyFontSize
                        color: Theme.textPrimary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: pane.model.toolbarTitle
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                    }
                }
                ToolTip.visible: hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: pane.model.toolbarTooltip
                onClicked: pane.model.runToolbarAction()
            }
        }

        SettingsGroup {
            opacity: pane.shows(y, height) ? 1 : 0
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            header: "Mode & template"
            SettingsRow {
                title: "Placement mode"
                SettingsComboBox {
                    objectName: "placementModePicker"
                    Accessible.name: "Placement mode"
                    model: ["Routing", "Track preset", "Match template"]
                    currentIndex: pane.model.modeIndex
                    onActivated: index => pane.model.modeIndex = index
                }
            }
            SettingsRow {
                objectName: "moveIntoFoldersRow"
                visible: pane.model.modeIndex === 0
                title: "Move into routing folders"
                ToolTip.visible: moveHover.hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: "When a category's bus is a routing folder's input, its tracks are created inside that folder. Off: tracks are still routed to the bus, but stay outside the folder."
                HoverHandler {
                    id: moveHover
                }
                SettingsSwitch {
                    objectName: "moveIntoFoldersSwitch"
                    Accessible.name: "Move into routing folders"
                    checked: pane.model.moveIntoMatchingFolders
                    onToggled: pane.model.moveIntoMatchingFolders = checked
                }
            }
            ProToolsTemplateSettingsRow {
                window: pane.window
                buttonName: "importSelectTemplateButton"
                onSelectTemplate: {
                    templateDialog.currentFolder = pane.model.templatePanelFolder()
                    templateDialog.open()
                }
            }
            footer: [
                SettingsFootnote {
                    objectName: "modeFootnote"
                    text: pane.model.modeFootnote
                },
                InlineWarningLabel {
                    // Wraps in the group's width instead of widening it.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "matchTemplateWarning"
                    visible: pane.model.matchTemplateWarning.length > 0
                    message: pane.model.matchTemplateWarning
                },
                InlineWarningLabel {
                    // Wraps in the group's width instead of widening it.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "importTemplateWarning"
                    visible: pane.window.templateStatus.length > 0 && !pane.window.templateReading
                    message: pane.window.templateStatus
                },
                Text {
                    visible: pane.window.templateReading
                    text: pane.window.templateStatus
                    textFormat: Text.PlainText
                    font: Theme.captionFont
                    color: Theme.textSecondary
                }
            ]
        }

        SettingsGroup {
            opacity: pane.shows(y, height) ? 1 : 0
            objectName: "trackPresetsSection"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: pane.model.modeIndex === 1
            header: "Track presets"
            SettingsRow {
                title: "Track presets folder"
                Button {
                    objectName: "presetsFolderButton"
                    text: pane.model.presetsFolderName
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: pane.model.presetsFolderTooltip
                    onClicked: {
                        folderDialog.currentFolder = pane.model.presetsPanelFolder()
                        folderDialog.open()
                    }
                }
                ToolButton {
                    objectName: "presetsFolderReset"
                    visible: pane.model.showsPresetsFolderReset
                    text: Theme.symbol("xmark.circle.fill")
                    font.family: Theme.iconFontFamily
                    Accessible.name: "Use the default Track Presets folder"
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Go back to the folder Pro Tools saves Track Presets into (~/Documents/Pro Tools/Track Presets/Avid)."
                    onClicked: pane.model.resetPresetsFolder()
                }
            }
            footer: [
                SettingsFootnote {
                    objectName: "presetsFootnote"
                    text: "Each imported or organized track receives the Track Preset recalled from this folder."
                },
                SettingsFootnote {
                    objectName: "presetsFound"
                    visible: pane.model.presetsFoundText.length > 0
                    text: pane.model.presetsFoundText
                },
                InlineWarningLabel {
                    // Wraps in the group's width instead of widening it.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "noPresetsWarning"
                    visible: pane.model.noPresetsWarning.length > 0
                    message: pane.model.noPresetsWarning
                },
                InlineWarningLabel {
                    // Wraps in the group's width instead of widening it.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    objectName: "recallWarning"
                    visible: pane.model.recallWarning.length > 0
                    message: pane.model.recallWarning
                }
            ]
        }

        ColumnLayout {
            opacity: pane.shows(y, height) ? 1 : 0
            objectName: "categoriesSection"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: "Categories"
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 8
                }
                Text {
                    text: "Strip silence for all categories"
                    font: Theme.captionFont
                    color: Theme.textSecondary
                }
                SettingsSwitch {
                    objectName: "allStripSilenceSwitch"
                    Accessible.name: "Strip silence for every category"
                    checked: pane.model.allStripSilence
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Turn strip silence on or off for every category"
                    onToggled: pane.model.allStripSilence = checked
                }
            }
            ImportCategoryTable {
                model: pane.model
                colourPalette: pane.window.colourPalette
                viewport: pane.contentItem
            }
            SettingsFootnote {
                text: "Categories are matched from top to bottom."
            }
            RouteSourceCaption {
                objectName: "importRouteSourceCaption"
                symbol: pane.model.captionSymbol
                text: pane.model.captionText
            }
        }

        // The groups under the table are made after the window's first frame (or when scrolled to),
        // but for the normalisation's: its target field shows the stored target once the pane stands.
        SettingsLaterContent {
            opacity: pane.shows(y, height) ? 1 : 0
            view: pane.contentItem
            Layout.fillWidth: true
            sourceComponent: ColumnLayout {
                spacing: 18
                SettingsGroup {
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    header: "Pro Tools"
                    Repeater {
                        model: pane.model.proToolsRows
                        delegate: ChoiceRow {}
                    }
                }

                SettingsGroup {
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    header: "Naming & color"
                    Repeater {
                        model: pane.model.namingRows
                        delegate: ChoiceRow {}
                    }
                }
            }
        }

        SettingsGroup {
            opacity: pane.shows(y, height) ? 1 : 0
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Audio normalization"
            SettingsRow {
                title: "Normalize audio"
                SettingsSwitch {
                    objectName: "normalizeSwitch"
                    Accessible.name: "Normalize audio"
                    checked: pane.model.normalizeEnabled
                    onToggled: pane.model.normalizeEnabled = checked
                }
            }
            ColumnLayout {
                visible: pane.model.normalizeEnabled
                Layout.fillWidth: true
                spacing: 4
                SettingsRow {
                    title: "Target level"
                    Loader {
                        // The field lives only while it is shown: hiding the rows discards what was typed.
                        active: pane.model.normalizeEnabled
                        sourceComponent: TextField {
                            id: targetField
                            objectName: "targetLevelField"
                            width: 56
                            horizontalAlignment: TextInput.AlignRight
                            placeholderText: "0"
                            selectByMouse: true
                            Accessible.name: "Target level, dBFS"
                            // Shown once the pane stands: showing it may write the target.
                            Component.onCompleted: Qt.callLater(() => text = pane.model.targetDisplayText)
                            onTextChanged: pane.model.commitTargetText(text)
                            onAccepted: text = pane.model.targetDisplayText
                            onActiveFocusChanged: if (!activeFocus) text = pane.model.targetDisplayText
                            Connections {
                                target: pane.model
                                function onChanged() {
                                    if (!targetField.activeFocus && targetField.text !== pane.model.targetDisplayText)
                                        targetField.text = pane.model.targetDisplayText
                                }
                            }
                        }
                    }
                    Text {
                        text: "dBFS"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionFontSize
                        color: Theme.textSecondary
                    }
                }
                Text {
                    text: "The target can be set from −60 dBFS to 0 dBFS."
                    font: Theme.captionFont
                    color: Theme.textSecondary
                }
            }
            Repeater {
                model: pane.model.normalizeEnabled ? pane.model.normalizationRows : []
                delegate: ChoiceRow {}
            }
            SettingsRow {
                visible: pane.model.normalizeEnabled
                title: "Show waveform at target level"
                SettingsSwitch {
                    Accessible.name: "Show waveform at target level"
                    checked: pane.model.scalesWaveform
                    onToggled: pane.model.scalesWaveform = checked
                }
            }
            footer: [
                SettingsFootnote {
                    text: "Rendered by Pro Tools' AudioSuite Normalize. Peak hits the target; RMS its average level."
                }
            ]
        }

        SettingsLaterContent {
            opacity: pane.shows(y, height) ? 1 : 0
            view: pane.contentItem
            Layout.fillWidth: true
            sourceComponent: ColumnLayout {
                spacing: 18
                SettingsGroup {
                    objectName: "stereoSection"
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.bottomMargin: 20
                    header: "Stereo-to-mono"
                    Repeater {
                        model: pane.model.stereoRows
                        delegate: ChoiceRow {}
                    }
                    footer: [
                        SettingsFootnote {
                            text: "Always on: set a row to “No Conversion” to leave that case alone. True stereo and mono are never touched."
                        }
                    ]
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
    SettingsFileDialog {
        id: folderDialog
        folderMode: true
        onChosen: location => pane.model.choosePresetsFolder(location)
    }
}
