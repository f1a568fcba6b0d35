import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Settings

// The list of sections, with the manual's link after Onboarding. The rows are bare templates in
// the window's own look: no style of Qt Quick Controls is made for them.
Rectangle {
    id: sidebar
    required property SettingsWindowModel model
    signal manualChosen()

    color: Theme.barMaterial
    implicitWidth: 215

    Column {
        id: list
        objectName: "settingsSidebar"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 2
        Repeater {
            model: sidebar.model.sidebarRows
            delegate: T.ItemDelegate {
                id: rowItem
                required property var modelData
                readonly property bool selected: !modelData.isManual && sidebar.model.section === modelData.id
                objectName: "sidebarRow_" + modelData.id
                width: list.width
                height: 30
                padding: 6
                spacing: 6
                highlighted: selected
                focusPolicy: Qt.StrongFocus
                T.ToolTip.visible: modelData.isManual && hovered
                T.ToolTip.text: "Open the Quenda manual in your browser"
                T.ToolTip.delay: Theme.toolTipDelay
                background: Rectangle {
                    radius: 6
                    color: rowItem.selected ? Theme.quaternaryFill : "transparent"
                    FocusRing {
                        shown: rowItem.visualFocus
                        radius: 8
                    }
                }
                contentItem: Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Theme.symbol(rowItem.modelData.symbol)
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 16
                        color: rowItem.selected ? Theme.textPrimary : Theme.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: rowItem.modelData.title
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: rowItem.modelData.isManual ? Theme.textSecondary : Theme.textPrimary
                    }
                    Text {
                        visible: rowItem.modelData.isManual
                        anchors.verticalCenter: parent.verticalCenter
                        text: Theme.symbol("arrow.up.forward")
                        textFormat: Text.PlainText
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.caption2FontSize
                        color: Theme.textTertiary
                    }
                }
                onClicked: {
                    if (modelData.isManual)
                        sidebar.manualChosen()
                    else
                        sidebar.model.selectSection(modelData.id)
                }
            }
        }
    }
}
