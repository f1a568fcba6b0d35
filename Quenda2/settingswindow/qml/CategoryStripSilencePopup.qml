import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// One import category's strip-silence values, below the row's settings button: a field and a
// slider per value, each change stored at once, and the button that copies the four values.
PickerPopover {
    id: popover
    required property ImportSettingsPaneModel pane
    required property string categoryID
    property var selection: []

    objectName: "categoryStripSilencePopup"
    width: 340
    padding: 12
    focus: true
    // The editor of the open pop-up, null while closed.
    readonly property CategoryStripSilenceEditor editor: contentItem.item ? contentItem.item.editor : null

    contentItem: Loader {
        active: popover.visible
        sourceComponent: ColumnLayout {
            readonly property CategoryStripSilenceEditor editor: editor
            spacing: 14
            CategoryStripSilenceEditor {
                id: editor
                pane: popover.pane
                categoryID: popover.categoryID
                selection: popover.selection
            }
            Text {
                text: "Strip silence"
                font: Theme.headlineFont
                color: Theme.textPrimary
            }
            Repeater {
                model: [{"label": "DETECTION", "rows": [0]}, {"label": "CUT & PADDING", "rows": [1, 2, 3]}]
                delegate: ColumnLayout {
                    id: group
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        visible: group.index > 0
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.separator
                    }
                    Text {
                        text: group.modelData.label
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.caption2FontSize
                        font.weight: Font.DemiBold
                        color: Theme.textTertiary
                    }
                    Repeater {
                        model: group.modelData.rows
                        delegate: ColumnLayout {
                            id: parameter
                            required property int modelData
                            readonly property var row: editor.rows[modelData]
                            objectName: "stripRow_" + modelData
                            Layout.fillWidth: true
                            spacing: 2
                            ToolTip.visible: rowHover.hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: parameter.row.tooltip
                            HoverHandler {
                                id: rowHover
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    Layout.fillWidth: true
                                    text: parameter.row.label
                                    textFormat: Text.PlainText
                                    font: Theme.subheadlineFont
                                    color: Theme.textPrimary
                                }
                                TextField {
                                    id: numberField
                                    objectName: "stripField_" + parameter.modelData
                                    Layout.preferredWidth: 40
                                    horizontalAlignment: TextInput.AlignRight
                                    background: null
                                    padding: 0
                                    font.family: Theme.monospacedBodyFont.family
                                    font.pixelSize: Theme.captionFontSize
                                    color: Theme.textSecondary
                                    selectByMouse: true
                                    Accessible.name: parameter.row.label
                                    text: parameter.row.text
                                    function commit() {
                                        editor.commitText(parameter.modelData, text)
                                        text = Qt.binding(() => parameter.row.text)
                                    }
                                    onAccepted: commit()
                                    onActiveFocusChanged: if (!activeFocus) commit()
                                }
                                Text {
                                    text: parameter.row.unit
                                    textFormat: Text.PlainText
                                    font.family: Theme.monospacedBodyFont.family
                                    font.pixelSize: Theme.captionFontSize
                                    color: Theme.textSecondary
                                }
                            }
                            Slider {
                                objectName: "stripSlider_" + parameter.modelData
                                Layout.fillWidth: true
                                from: parameter.row.lower
                                to: parameter.row.upper
                                value: parameter.row.value
                                Accessible.name: parameter.row.label
                                onMoved: editor.slide(parameter.modelData, value)
                            }
                        }
                    }
                }
            }
            SettingsFootnote {
                text: "Pro Tools does the cutting \u2014 this only sets its own Strip Silence sliders."
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "stripApplyButton"
                    text: editor.applyTitle
                    font: Theme.subheadlineFont
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: editor.applyTooltip
                    onClicked: editor.apply()
                }
            }
        }
    }
}
