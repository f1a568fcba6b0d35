import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The import screen's "Placement" card: Import At with the section its choice needs (the Pro
// Tools selection, a marker, the spot position), then Place Tracks with the anchor track picker.
// Every text and rule is the placement view model's.
ImportSpringCard {
    id: card

    required property QtObject placement
    property bool reduceMotion: card.UiEnvironment.reduceMotion

    implicitWidth: 460
    contentHeight: column.implicitHeight + 28
    OnboardingAnchor.name: "importPlacement"

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }
    // A dependent section fades (and slides down) in under its picker.
    component Section: ColumnLayout {
        id: section
        property bool shown
        Layout.fillWidth: true
        spacing: 10
        visible: shown
        opacity: shown ? 1 : 0
        transform: Translate { y: section.shown || card.reduceMotion ? 0 : -6 }
        Behavior on opacity { enabled: !card.reduceMotion; NumberAnimation { duration: 180 } }
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 14
        spacing: 10

        Text {
            font: Theme.headlineFont
            color: Theme.textPrimary
            text: "Placement"
        }

        VPicker {
            objectName: "importAtPicker"
            Layout.fillWidth: true
            OnboardingAnchor.name: "importPlacementImportAt"
            title: "Import At"
            items: [0, 1, 2, 3]
            selectedItem: card.placement.importAtIndex
            itemTitle: row => card.placement.importAtChoices[row]
            onSelectedItemWritten: row => card.placement.importAtIndex = row
        }

        Section {
            objectName: "selectionSection"
            shown: card.placement.importAt === "selection"
            Divider {}
            RowLayout {
                objectName: "selectionRow"
                visible: card.placement.selectionKind === "note"
                Layout.leftMargin: 15
                Text { text: "Selection"; font: Theme.bodyFont; color: Theme.textSecondary }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "selectionText"
                    font: Theme.monospacedBodyFont
                    color: Theme.textSecondary
                    text: card.placement.selectionText
                    textFormat: Text.PlainText
                }
            }
            ImportPlacementNote {
                objectName: "selectionWarning"
                Layout.fillWidth: true
                Layout.leftMargin: 15
                kind: card.placement.selectionKind === "warning" ? "warning" : ""
                text: card.placement.selectionText
            }
        }

        Section {
            objectName: "markerSection"
            shown: card.placement.importAt === "marker"
            Divider {}
            VPicker {
                objectName: "markerPicker"
                visible: card.placement.showsMarkerPicker
                Layout.fillWidth: true
                Layout.leftMargin: 15
                title: "Marker"
                items: card.placement.markerTitles.map((title, row) => row)
                selectedItem: card.placement.markerIndex
                itemTitle: row => row >= 0 && row < card.placement.markerTitles.length
                                  ? card.placement.markerTitles[row] : card.placement.markerTitle
                onSelectedItemWritten: row => card.placement.markerIndex = row
            }
            ImportPlacementNote {
                objectName: "markerWarning"
                Layout.fillWidth: true
                Layout.leftMargin: 15
                kind: card.placement.markerWarning.length > 0 ? "warning" : ""
                text: card.placement.markerWarning
            }
        }

        Section {
            objectName: "spotSection"
            shown: card.placement.importAt === "spot"
            Divider {}
            SpotPositionField {
                objectName: "spotPositionField"
                Layout.fillWidth: true
                Layout.leftMargin: 15
                placement: card.placement
            }
        }

        Divider {}

        VPicker {
            objectName: "placeTracksPicker"
            Layout.fillWidth: true
            OnboardingAnchor.name: "importPlacementTracks"
            title: "Place Tracks"
            items: card.placement.placeTracksChoices.map((title, row) => row)
            selectedItem: card.placement.placeTracksIndex
            itemTitle: row => card.placement.placeTracksChoices[row] ?? ""
            onSelectedItemWritten: row => card.placement.placeTracksIndex = row
        }
        ImportPlacementNote {
            objectName: "belowATrackNote"
            Layout.fillWidth: true
            Layout.leftMargin: 15
            kind: card.placement.belowATrackNote.length > 0 ? "note" : ""
            text: card.placement.belowATrackNote
        }

        Section {
            objectName: "anchorSection"
            shown: card.placement.belowATrack
            Divider {}
            RowLayout {
                visible: card.placement.showsAnchorPicker
                Layout.fillWidth: true
                Layout.leftMargin: 15
                spacing: 8
                VPicker {
                    objectName: "anchorPicker"
                    Layout.fillWidth: true
                    title: "Tracks"
                    items: card.placement.anchorTitles.map((title, row) => row)
                    selectedItem: card.placement.anchorIndex
                    itemTitle: row => row >= 0 && row < card.placement.anchorTitles.length
                                      ? card.placement.anchorTitles[row] : card.placement.anchorTitle
                    onSelectedItemWritten: row => card.placement.anchorIndex = row
                }
                ImportBusyDots {
                    objectName: "anchorsRereading"
                    visible: card.placement.isRereadingAnchors
                    tip: card.placement.anchorsRereadTooltip
                }
            }
            ImportPlacementNote {
                objectName: "anchorNote"
                Layout.fillWidth: true
                Layout.leftMargin: 15
                kind: card.placement.anchorKind
                text: card.placement.anchorText
            }
        }
    }
}
