import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The marker kind of the render range: while the memory locations are read, a loading line;
// otherwise the From and To menus, the notes of a session without memory locations and the
// warning about an empty or backwards range.
Item {
    id: markers

    required property PrintRenderRangeEditorModel range

    implicitWidth: Math.max(loading.implicitWidth, section.implicitWidth)
    implicitHeight: markers.range.isLoadingMarkers ? loading.implicitHeight : section.implicitHeight

    Row {
        id: loading
        objectName: "markersLoading"
        visible: markers.range.isLoadingMarkers
        spacing: 8
        PrintSelectionRangeSpinner {
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: markers.range.loadingText
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textSecondary
        }
    }

    Column {
        id: section
        objectName: "markerSection"
        visible: !markers.range.isLoadingMarkers
        width: markers.width
        spacing: markers.range.rowSpacing

        VPicker {
            objectName: "fromPicker"
            width: section.width
            title: markers.range.fromTitle
            items: markers.range.fromItems
            selectedItem: markers.range.fromIndex
            itemTitle: (row) => markers.range.fromTitles[row]
            onSelectedItemWritten: (row) => markers.range.chooseFrom(row)
        }
        VPicker {
            objectName: "toPicker"
            width: section.width
            title: markers.range.toTitle
            items: markers.range.toItems
            selectedItem: markers.range.toIndex
            itemTitle: (row) => markers.range.toTitles[row]
            onSelectedItemWritten: (row) => markers.range.chooseTo(row)
        }
        Text {
            objectName: "noMarkersNote"
            visible: text !== ""
            width: section.width
            text: markers.range.noMarkersNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.textSecondary
        }
        Text {
            objectName: "keptRangeNote"
            visible: text !== ""
            width: section.width
            text: markers.range.keptRangeNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.captionFont
            color: Theme.textSecondary
        }
        InlineWarningLabel {
            objectName: "rangeProblem"
            visible: message !== ""
            width: section.width
            message: markers.range.problem
        }
    }
}
