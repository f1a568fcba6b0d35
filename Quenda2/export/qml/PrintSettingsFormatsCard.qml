import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// "Audio formats": one row per format of the run and the button that adds one.
PrintSettingsCard {
    id: card

    required property PrintSettingsModel settings

    title: "Audio formats"
    panelSpacing: 12
    OnboardingAnchor.name: "exportSettingsFormats"

    Column {
        id: rows
        width: card.panelWidth
        spacing: 12
        move: Transition {
            enabled: !card.UiEnvironment.reduceMotion
            SpringAnimation { property: "y"; spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.25 }
        }

        Repeater {
            model: card.settings.formats
            delegate: PrintSettingsFormatRow {
                width: rows.width
                settings: card.settings
            }
        }
    }

    Item {
        width: card.panelWidth
        implicitHeight: addButton.implicitHeight + 2

        T.Button {
            id: addButton
            objectName: "addFormatButton"
            y: 2
            padding: 0
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
            Keys.onReturnPressed: (event) => { addButton.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { addButton.clicked(); event.accepted = true }
            Accessible.name: "Add format"
            implicitWidth: addRow.implicitWidth
            implicitHeight: addRow.implicitHeight
            onClicked: card.settings.addFormat()
            background: null
            FocusRing {
                shown: addButton.visualFocus
                radius: 4
            }
            contentItem: Row {
                id: addRow
                spacing: 4
                opacity: addButton.pressed ? 0.6 : 1
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Theme.symbol("plus")
                    textFormat: Text.PlainText
                    font.family: Theme.iconFontFamily
                    font.pixelSize: Theme.subheadlineFontSize + 2
                    color: Theme.ember
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add format"
                    textFormat: Text.PlainText
                    font: Theme.subheadlineFont
                    color: Theme.ember
                }
            }
        }
    }
}
