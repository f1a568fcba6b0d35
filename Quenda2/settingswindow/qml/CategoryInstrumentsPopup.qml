import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// The Elements pop-up of one import category, below its cell: the Claimed and Library tabs. The
// editor is made anew at each opening, so it starts on Claimed with empty texts.
PickerPopover {
    id: popover
    required property ImportSettingsPaneModel pane
    required property string categoryID

    objectName: "categoryInstrumentsPopup"
    width: 340
    padding: 12
    focus: true
    // The editor of the open pop-up, null while closed.
    readonly property CategoryInstrumentsEditor editor: contentItem.item ? contentItem.item.editor : null

    contentItem: Loader {
        active: popover.visible
        sourceComponent: ColumnLayout {
            readonly property CategoryInstrumentsEditor editor: editor
            spacing: 10
            CategoryInstrumentsEditor {
                id: editor
                pane: popover.pane
                categoryID: popover.categoryID
            }
            SlidingSegmentedControl {
                id: tabs
                objectName: "instrumentsTabs"
                Layout.fillWidth: true
                segments: [{item: 0, title: editor.claimedTabTitle}, {item: 1, title: "Library"}]
                selection: editor.tab
                onActivated: item => editor.tab = item
            }
            PickerSearchRow {
                id: search
                Layout.leftMargin: 0
                Layout.rightMargin: 0
                Layout.topMargin: 0
                Layout.bottomMargin: 0
                placeholder: editor.searchPrompt
                text: editor.searchText
                field.objectName: "instrumentsSearchField"
                field.onTextEdited: editor.searchText = search.text
                onTextChanged: if (text !== editor.searchText) editor.searchText = text
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(220, tabContent.implicitHeight)
                ColumnLayout {
                    id: tabContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    spacing: 10
                    Text {
                        objectName: "instrumentsMessage"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: editor.tab === 0 ? editor.claimedMessage : editor.libraryMessage
                        textFormat: Text.PlainText
                        font: Theme.subheadlineFont
                        color: Theme.textSecondary
                        wrapMode: Text.WordWrap
                    }
                    Button {
                        objectName: "fillFromNameButton"
                        visible: editor.tab === 0 && editor.fillTitle.length > 0
                        text: editor.fillTitle
                        ToolTip.visible: hovered
                        ToolTip.delay: Theme.toolTipDelay
                        ToolTip.text: "Moves them here from whichever category claims them now"
                        onClicked: editor.fillFromName()
                    }
                    ScrollView {
                        objectName: "instrumentsWordList"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(260, words.implicitHeight)
                        visible: sections.count > 0
                        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        clip: true
                        ColumnLayout {
                            id: words
                            width: tabContent.width
                            spacing: 8
                            Repeater {
                                id: sections
                                model: editor.tab === 0 ? editor.claimedSections : editor.librarySections
                                delegate: ColumnLayout {
                                    id: section
                                    required property var modelData
                                    Layout.fillWidth: true
                                    spacing: 8
                                    Text {
                                        visible: editor.tab === 1 || section.modelData.showsHeader
                                        topPadding: 2
                                        text: section.modelData.title
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.caption2FontSize
                                        font.weight: Font.DemiBold
                                        color: Theme.textTertiary
                                    }
                                    Repeater {
                                        model: section.modelData.words
                                        delegate: editor.tab === 0 ? claimedRow : libraryRow
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Component {
                id: claimedRow
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        Layout.fillWidth: true
                        text: modelData.name
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                    }
                    ToolButton {
                        objectName: "unclaimButton"
                        padding: 0
                        implicitWidth: 20
                        implicitHeight: 20
                        text: Theme.symbol("minus.circle")
                        font.family: Theme.iconFontFamily
                        palette.buttonText: Theme.textSecondary
                        background: null
                        Accessible.name: modelData.tooltip
                        ToolTip.visible: hovered
                        ToolTip.delay: Theme.toolTipDelay
                        ToolTip.text: modelData.tooltip
                        onClicked: editor.unclaim(modelData.id)
                    }
                }
            }
            Component {
                id: libraryRow
                ItemDelegate {
                    id: libraryItem
                    required property var modelData
                    objectName: "libraryWord_" + modelData.id
                    Layout.fillWidth: true
                    padding: 2
                    background: null
                    Accessible.name: modelData.tooltip
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: modelData.tooltip
                    onClicked: editor.claimLibraryWord(modelData.id)
                    contentItem: RowLayout {
                        spacing: 6
                        Text {
                            text: libraryItem.modelData.name
                            textFormat: Text.PlainText
                            font: Theme.bodyFont
                            color: Theme.textPrimary
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: libraryItem.modelData.owner.length > 0
                            text: libraryItem.modelData.owner
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.caption2FontSize
                            color: Theme.textTertiary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Item {
                            Layout.fillWidth: libraryItem.modelData.owner.length === 0
                        }
                        Text {
                            text: Theme.symbol(libraryItem.modelData.symbol)
                            textFormat: Text.PlainText
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.bodyFontSize
                            color: Theme.textSecondary
                        }
                    }
                }
            }
            Rectangle {
                visible: editor.tab === 0
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            RowLayout {
                visible: editor.tab === 0
                Layout.fillWidth: true
                TextField {
                    id: addField
                    objectName: "addWordField"
                    Layout.fillWidth: true
                    placeholderText: "Add your own word"
                    text: editor.newName
                    selectByMouse: true
                    onTextEdited: editor.newName = text
                    onAccepted: editor.addCustomWord()
                }
                Button {
                    objectName: "addWordButton"
                    text: "Add"
                    enabled: editor.canAdd
                    onClicked: editor.addCustomWord()
                }
            }
            Text {
                visible: editor.tab === 1
                Layout.fillWidth: true
                text: "These are the words the recogniser reads from file names."
                font: Theme.captionFont
                color: Theme.textTertiary
                wrapMode: Text.WordWrap
            }
        }
    }
}
