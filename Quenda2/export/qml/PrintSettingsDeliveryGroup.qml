import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// "Delivery" and its footnote: whether the rendered files come back into the session, and where
// they are placed (segments in a regular window, a pop-up otherwise).
Column {
    id: group

    required property PrintSettingsModel settings
    property int layoutWidth: LayoutWidth.Regular

    spacing: 6
    OnboardingAnchor.name: "exportSettingsDelivery"

    PrintSettingsCard {
        id: card
        width: group.width
        title: "Delivery"
        panelSpacing: 8

        PrintSettingsSwitch {
            objectName: "addToProjectSwitch"
            width: card.panelWidth
            text: "Add prints to session"
            checked: group.settings.addToProject
            onToggled: group.settings.addToProject = checked
        }
        Item {
            id: positionRow
            objectName: "positionRow"
            width: card.panelWidth
            readonly property bool shown: group.settings.addToProject
            visible: opacity > 0
            opacity: shown ? 1 : 0
            implicitHeight: 4 + (group.settings.isRegular ? positionSegments.implicitHeight : positionPicker.implicitHeight)
            Behavior on opacity {
                enabled: !group.UiEnvironment.reduceMotion
                NumberAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
            }

            Row {
                y: 4
                visible: group.settings.isRegular
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Position"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyFontSize
                    color: Theme.textSecondary
                }
                SlidingSegmentedControl {
                    segmentsTakeFocus: true
                    id: positionSegments
                    objectName: "positionSegments"
                    segments: group.settings.positionSegments
                    selection: group.settings.addToProjectPosition
                    onActivated: (item) => group.settings.addToProjectPosition = item
                }
            }
            VPicker {
                id: positionPicker
                objectName: "positionPicker"
                y: 4
                width: parent.width
                visible: !group.settings.isRegular
                title: "Position"
                items: group.settings.positionItems
                selectedItem: group.settings.addToProjectPosition
                itemTitle: (position) => group.settings.positionTitle(position)
                layoutWidth: group.layoutWidth
                onSelectedItemWritten: (position) => group.settings.addToProjectPosition = position
            }
        }
    }
    PrintSettingsFootnote {
        objectName: "deliveryFootnote"
        width: group.width
        text: "Imports each rendered file back into the Pro Tools session as a new audio track."
    }
}
