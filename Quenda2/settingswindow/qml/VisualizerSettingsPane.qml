import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings

// The timeline editor's defaults and the preview output.
ScrollView {
    id: pane
    required property VisualizerSettingsPaneModel model

    objectName: "visualizerSettingsPane"
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: pane.availableWidth
        spacing: 18

        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 20
            header: "Timeline"
            SettingsRow {
                objectName: "timelineDetailRow"
                title: "Timeline detail"
                help: "Simplified draws a lighter envelope that stays smooth on big sessions."
                SettingsComboBox {
                    Accessible.name: "Timeline detail"
                    model: ["Detailed", "Simplified"]
                    currentIndex: pane.model.detailIndex
                    onActivated: index => pane.model.detailIndex = index
                }
            }
        }
        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Grid"
            SettingsRow {
                objectName: "gridModeRow"
                title: "Grid mode"
                help: "Which ruler a session starts in. The control bar can still switch it at any time."
                SettingsComboBox {
                    Accessible.name: "Grid mode"
                    model: ["BPM", "Sec"]
                    currentIndex: pane.model.gridModeIndex
                    onActivated: index => pane.model.gridModeIndex = index
                }
            }
            SettingsRow {
                objectName: "gridSpacingRow"
                title: "Grid spacing"
                help: "How far apart the grid lines sit while the ruler is in Sec. The control bar can change it at any time."
                SettingsComboBox {
                    Accessible.name: "Grid spacing"
                    model: pane.model.spacingTitles
                    currentIndex: pane.model.spacingIndex
                    onActivated: index => pane.model.spacingIndex = index
                }
            }
            SettingsRow {
                objectName: "snapRow"
                title: "Snap to grid"
                help: "Whether edits are pulled onto the grid. Off still draws the lines — they just stop attracting."
                SettingsSwitch {
                    Accessible.name: "Snap to grid"
                    checked: pane.model.snapEnabled
                    onToggled: pane.model.snapEnabled = checked
                }
            }
        }
        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            header: "Tempo"
            SettingsRow {
                objectName: "detectBPMRow"
                title: "Detect BPM"
                help: "Works the tempo out from the loaded audio and fills in the BPM field. A tempo you type yourself is never overwritten."
                SettingsSwitch {
                    Accessible.name: "Detect BPM"
                    checked: pane.model.autoDetectBPM
                    onToggled: pane.model.autoDetectBPM = checked
                }
            }
            SettingsRow {
                objectName: "linkTempoRow"
                title: "Link to session tempo"
                help: "Writes the editor's tempo into the open Pro Tools session. Musical mode only."
                SettingsSwitch {
                    Accessible.name: "Link to session tempo"
                    checked: pane.model.linkedBPM
                    onToggled: pane.model.linkedBPM = checked
                }
            }
            footer: SettingsFootnote {
                text: "Linked tempo updates the Pro Tools session from the editor, in musical mode only."
            }
        }
        SettingsGroup {
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            header: "Audio output"
            SettingsRow {
                title: "Preview output"
                SettingsComboBox {
                    objectName: "previewOutputPicker"
                    Accessible.name: "Preview output"
                    implicitWidth: 260
                    model: pane.model.outputs
                    textRole: "title"
                    currentIndex: pane.model.outputIndex
                    onActivated: index => pane.model.chooseOutput(index)
                }
            }
            footer: SettingsFootnote {
                text: "All preview audio uses this output. “System Default” follows the system."
            }
        }
    }
}
