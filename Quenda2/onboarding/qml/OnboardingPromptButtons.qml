import QtQuick
import Quenda.UI
import Quenda.Onboarding

// The card's two choices: a row with the secondary first when both fit, else a column with the
// primary on top. While the primary is coming soon a label stands in its place.
Item {
    id: root

    required property OnboardingPromptCardModel model
    required property color accent
    readonly property bool stacked: root.model.stacksButtons(width, primary.implicitWidth,
                                                             secondary.implicitWidth)

    objectName: "promptButtons"
    implicitHeight: stacked ? primary.height + 8 + secondary.height : Math.max(primary.height, secondary.height)

    component Capsule: Rectangle {
        id: capsule
        property alias label: text.text
        property color textColor: Theme.textPrimary
        signal clicked()
        implicitWidth: text.implicitWidth + 36
        implicitHeight: text.implicitHeight + 16
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        Text {
            id: text
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: 13 // 12.5 in whole pixels
            font.weight: Font.DemiBold
            color: capsule.textColor
            elide: Text.ElideNone
        }
        MouseArea {
            anchors.fill: parent
            onClicked: capsule.clicked()
        }
    }

    Capsule {
        id: secondary
        objectName: "promptSecondary"
        label: root.model.secondaryLabel
        color: Qt.rgba(1, 1, 1, 0.09)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)
        x: root.stacked ? (root.width - width) / 2 : (root.width - width - 10 - primary.width) / 2
        y: root.stacked ? primary.height + 8 : 0
        onClicked: root.model.activateSecondary()
    }

    Capsule {
        id: primary
        objectName: root.model.primaryComingSoon ? "promptComingSoon" : "promptPrimary"
        label: root.model.primaryComingSoon ? root.model.comingSoonText : root.model.primaryLabel
        textColor: root.model.primaryComingSoon ? Theme.textSecondary : "white"
        color: root.model.primaryComingSoon ? Qt.rgba(1, 1, 1, 0.06) : root.accent
        border.width: root.model.primaryComingSoon ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.08)
        Accessible.name: root.model.primaryAccessibleName
        x: root.stacked ? (root.width - width) / 2 : secondary.x + secondary.width + 10
        y: 0
        onClicked: root.model.activatePrimary()
    }
}
