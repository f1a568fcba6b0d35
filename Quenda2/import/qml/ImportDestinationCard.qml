import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Quenda.UI

// The import screen's "Destination" card: the type segments, then the chosen type's card. Every
// text and rule is the destination view model's; the pickers hand their choice back through
// `folderRequested` and `sessionFileRequested`.
ImportSpringCard {
    id: card

    required property QtObject destination

    signal folderRequested()
    signal sessionFileRequested()

    // Wide enough for every segment's title, four of them included.
    implicitWidth: Math.max(460, types.implicitWidth + 28)
    contentHeight: column.implicitHeight + 28
    // Its changes of session and destination spring even when motion is reduced.
    springs: true
    OnboardingAnchor.name: "importDestination"

    component Headline: Text {
        font: Theme.headlineFont
        color: Theme.textSecondary
    }
    component IconButton: ToolButton {
        id: iconButton
        property string symbolName
        property string tip
        implicitWidth: 26
        implicitHeight: 22
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.subheadlineFontSize + 2
            color: Theme.textSecondary
            text: Theme.symbol(iconButton.symbolName)
            textFormat: Text.PlainText
        }
        Accessible.name: iconButton.tip
        ToolTip.text: iconButton.tip
        ToolTip.visible: iconButton.hovered
        ToolTip.delay: Theme.toolTipDelay
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 14
        spacing: 12

        Text {
            font: Theme.headlineFont
            color: Theme.textPrimary
            text: "Destination"
        }

        SlidingSegmentedControl {
            id: types
            objectName: "destinationTypes"
            Layout.fillWidth: true
            OnboardingAnchor.name: "importDestinationPicker"
            Layout.minimumWidth: implicitWidth
            segments: card.destination.choices.map((title, index) => ({ item: index, title: title }))
            selection: card.destination.currentIndex
            onActivated: item => card.destination.currentIndex = item
        }

        // Current Session
        RowLayout {
            objectName: "currentSessionCard"
            visible: card.destination.card === "currentSession"
            spacing: 6
            Text {
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.subheadlineFontSize
                color: Theme.textSecondary
                text: Theme.symbol("checkmark.circle")
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                elide: Text.ElideMiddle
                text: card.destination.currentSessionText
                textFormat: Text.PlainText
            }
        }

        // Template: where the template comes from, then the New Session steps.
        RowLayout {
            objectName: "templateLine"
            visible: card.destination.card === "template"
            spacing: 6
            Text {
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.subheadlineFontSize
                color: Theme.textSecondary
                text: Theme.symbol(card.destination.hasTemplate ? "doc.badge.gearshape" : "exclamationmark.circle")
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                font: Theme.subheadlineFont
                color: Theme.textSecondary
                elide: Text.ElideMiddle
                text: card.destination.templateText
                textFormat: Text.PlainText
            }
        }
        Rectangle {
            visible: card.destination.card === "template"
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        // New Session (and Template): name, folder, creation.
        ColumnLayout {
            objectName: "newSessionSteps"
            visible: card.destination.card === "newSession" || card.destination.card === "template"
            Layout.fillWidth: true
            spacing: 14

            RowLayout {
                spacing: 10
                ImportDestinationStepBadge { number: 1; phase: card.destination.nameBadge; Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Headline { text: "Session Filename" }
                    EntryFieldTextBox {
                        objectName: "sessionName"
                        Layout.fillWidth: true
                        font: Theme.bodyFont
                        placeholderText: "Name"
                        showsHint: false
                        text: card.destination.sessionName
                        onTextEdited: card.destination.sessionName = text
                    }
                    Text {
                        objectName: "sessionNameProblem"
                        visible: text.length > 0
                        leftPadding: 5
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.footnoteFontSize
                        font.weight: Font.Light
                        color: Theme.systemRed
                        text: card.destination.sessionNameProblem
                        textFormat: Text.PlainText
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
            RowLayout {
                spacing: 10
                ImportDestinationStepBadge { number: 2; phase: card.destination.folderBadge }
                Headline { text: "Save In" }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "folderLabel"
                    Layout.maximumWidth: 220
                    font: Theme.subheadlineFont
                    color: card.destination.folderChosen ? Theme.textSecondary : Theme.textTertiary
                    elide: Text.ElideMiddle
                    text: card.destination.folderLabel
                    textFormat: Text.PlainText
                }
                IconButton {
                    objectName: "chooseFolder"
                    symbolName: "folder"
                    tip: "Choose Folder"
                    onClicked: card.folderRequested()
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
            RowLayout {
                spacing: 10
                ImportDestinationStepBadge { number: 3; phase: card.destination.createBadge; Layout.alignment: Qt.AlignTop }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    RowLayout {
                        Headline { text: "Create in Pro Tools" }
                        Item { Layout.fillWidth: true }
                        ImportBusyDots {
                            objectName: "createSpinner"
                            visible: card.destination.isCreating
                            Layout.preferredWidth: 18
                            Layout.preferredHeight: 18
                            tip: "Creating the session in Pro Tools"
                        }
                        QuendaButton {
                            objectName: "createButton"
                            visible: card.destination.showsCreateButton && !card.destination.isCreating
                            enabled: card.destination.canCreate
                            isPrimary: false
                            Layout.minimumWidth: 120
                            text: "Create in Pro Tools"
                            Accessible.name: "Create this session in Pro Tools"
                            ToolTip.text: card.destination.createTooltip
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            onClicked: card.destination.create()
                        }
                    }
                    ImportDestinationStatusLine {
                        objectName: "creationStatus"
                        Layout.fillWidth: true
                        kind: card.destination.creationStatusKind
                        text: card.destination.creationStatusText
                    }
                }
            }
        }

        // Existing Session
        ColumnLayout {
            objectName: "existingSessionCard"
            visible: card.destination.card === "existingSession"
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Headline { text: "Session" }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "sessionFileLabel"
                    Layout.maximumWidth: 220
                    font: Theme.subheadlineFont
                    color: card.destination.sessionFileChosen ? Theme.textSecondary : Theme.textTertiary
                    elide: Text.ElideMiddle
                    text: card.destination.sessionFileLabel
                    textFormat: Text.PlainText
                }
                ImportBusyDots {
                    objectName: "openSpinner"
                    visible: card.destination.isOpening
                    tip: "Opening the session in Pro Tools"
                }
                IconButton {
                    objectName: "openButton"
                    visible: card.destination.showsOpenButton && !card.destination.isOpening
                    symbolName: "arrow.up.forward.app"
                    tip: "Open this session in Pro Tools, re-read its I/O, and check it against the template"
                    Accessible.name: "Open this session in Pro Tools"
                    onClicked: card.destination.openChosenSession()
                }
                IconButton {
                    objectName: "chooseSessionFile"
                    symbolName: "doc"
                    tip: "Choose a session file"
                    onClicked: card.sessionFileRequested()
                }
            }
            ImportDestinationStatusLine {
                objectName: "openStatus"
                Layout.fillWidth: true
                kind: card.destination.openStatusKind
                text: card.destination.openStatusText
            }
        }
    }
}
