import QtQuick
import Quenda.UI
import Quenda.Export

// The header of one section of the prints table: the disclosure chevron with the section's
// title and count, which folds the section, then the titles of the columns the rows show, and
// "Preview" over the rows' actions.
Column {
    id: header

    required property PrintsListViewModel viewModel
    property string title
    property string accessibleLabel
    property bool expanded: true

    signal toggled()

    spacing: 6

    Item {
        objectName: "headerLine"
        x: 12
        width: header.width - 24
        height: line.height

        Row {
            id: line
            width: Math.min(implicitWidth, parent.width - previewTitle.width - (header.viewModel.showsSourceMenu ? 16 : 8))
            clip: width < implicitWidth
            height: Math.max(titleButton.height, 18)
            spacing: 3

            Item {
                id: titleButton
                objectName: "headerTitleButton"
                anchors.verticalCenter: parent.verticalCenter
                width: titleRow.width
                height: titleRow.height
                Accessible.role: Accessible.Button
                Accessible.name: header.accessibleLabel
                Accessible.description: header.expanded ? "Expanded" : "Collapsed"

                Row {
                    id: titleRow
                    spacing: 3
                    Item {
                        width: 22
                        height: chevron.implicitHeight
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            id: chevron
                            objectName: "headerChevron"
                            font.family: Theme.iconFontFamily
                            font.pixelSize: Theme.captionFontSize + 2
                            font.weight: Font.DemiBold
                            color: Theme.textSecondary
                            text: Theme.symbol("chevron.right")
                            textFormat: Text.PlainText
                            rotation: header.expanded ? 90 : 0
                            Behavior on rotation {
                                enabled: !header.viewModel.reduceMotion
                                SpringAnimation {
                                    spring: Theme.quickSpring.spring
                                    damping: Theme.quickSpring.damping
                                    mass: Theme.quickSpring.mass
                                    epsilon: 0.25
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "headerTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(190, Math.max(header.viewModel.pinsName ? 190 : 120, implicitWidth))
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: header.title
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineFontSize
                        font.weight: Font.DemiBold
                        color: Theme.textSecondary
                    }
                }
                TapHandler { onTapped: header.toggled() }
                ClickableCursor {}
            }

            Item {
                width: 1; height: 1
                visible: header.viewModel.showsFormatWords
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                PrintsListColumnTitle { text: "Mode"; width: 44 }
                PrintsListColumnTitle { text: "Type"; width: header.viewModel.showsFormatWords ? 184 : 30 }
                PrintsListColumnTitle { text: "Audio Format"; width: 112; visible: header.viewModel.showsAudioFormat }
                PrintsListColumnTitle { text: "Range"; width: 190; visible: header.viewModel.showsRangeAlways }
            }
            Item {
                width: 1; height: 1
                visible: header.viewModel.showsFormatWords
            }
            PrintsListColumnTitle {
                anchors.verticalCenter: parent.verticalCenter
                text: "Mix source"
                width: header.viewModel.showsSourceMenu ? 160 : 22
            }
        }
        // After the flexible space, over the rows' actions.
        PrintsListColumnTitle {
            id: previewTitle
            objectName: "previewColumnTitle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Preview"
        }
    }

    Rectangle {
        objectName: "headerDivider"
        width: header.width
        height: 1
        color: Theme.separator
    }
}
