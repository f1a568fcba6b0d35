import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The print settings page of the export screen: a scrolling column of the header and the cards
// "Naming", "Bounce", "Audio formats", "Delivery" and "Destination", all editing the shared
// export model's run settings in place.
Item {
    id: root

    required property ProToolsExportSessionViewModel model
    // The height the host's bottom bar covers; the column ends that much (plus 10) lower.
    property real bottomInset: 0
    // The window's width class (a LayoutWidth value).
    property int layoutWidth: LayoutWidth.Regular
    // The folder chooser; null: the shared picker.
    property FileImportPicker picker: null
    readonly property PrintSettingsModel viewModel: settingsModel

    objectName: "printSettingsView"
    implicitWidth: 640
    implicitHeight: scroller.contentHeight

    PrintSettingsModel {
        id: settingsModel
        model: root.model
        layoutWidth: root.layoutWidth
        picker: root.picker
    }

    Flickable {
        id: scroller
        objectName: "printSettingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        Column {
            id: column
            x: 26
            y: 8
            width: scroller.width - 52
            spacing: 18

            Column {
                objectName: "printSettingsHeader"
                spacing: 3
                width: column.width
                Text {
                    text: "Print settings"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title3FontSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "overridesNote"
                    width: parent.width
                    text: settingsModel.overridesNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.subheadlineFont
                    color: Theme.textSecondary
                }
            }

            Column {
                width: column.width
                spacing: 18
                PrintSettingsNamingCard {
                    objectName: "namingCard"
                    width: column.width
                    settings: settingsModel
                    layoutWidth: root.layoutWidth
                }
                PrintSettingsBounceCard {
                    objectName: "bounceCard"
                    width: column.width
                    settings: settingsModel
                    layoutWidth: root.layoutWidth
                }
                PrintSettingsFormatsCard {
                    objectName: "formatsCard"
                    width: column.width
                    settings: settingsModel
                }
            }

            Column {
                width: column.width
                spacing: 18
                topPadding: 8
                PrintSettingsDeliveryGroup {
                    objectName: "deliveryGroup"
                    width: column.width
                    settings: settingsModel
                    layoutWidth: root.layoutWidth
                }
                PrintSettingsDestinationCard {
                    objectName: "destinationCard"
                    width: column.width
                    settings: settingsModel
                }
            }

            Item {
                objectName: "bottomSpacer"
                width: 1
                height: root.bottomInset + 10
            }
        }
    }
}
