import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.EditSession

// The batch rename preview: every lane's old and new name on a faint rounded ground, as tall as
// its rows up to 220 points and scrolling beyond, with the footnote when a new name is in use.
ColumnLayout {
    id: root

    required property TrackBatchRenameSheetModel sheet

    spacing: 6

    Text {
        text: "Preview"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionFontSize
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }

    // Measures a row's height; never shown.
    TrackBatchRenamePreviewRow {
        id: rowProbe
        visible: false
        Layout.preferredHeight: 0
        row: ({oldName: "", newName: "", hasNewName: false, isClashing: false})
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: list.height
        radius: 10
        color: Theme.withOpacity(Theme.textTertiary, 0.18)

        ListView {
            id: list
            objectName: "previewList"
            width: parent.width
            // As tall as its rows (all of one height), up to 220 points.
            height: Math.min(count * rowProbe.implicitHeight, 220)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.sheet.previewRows
            ScrollBar.vertical: ScrollBar {
                policy: list.count * rowProbe.implicitHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            delegate: TrackBatchRenamePreviewRow {
                required property var modelData
                required property int index
                objectName: "previewRow" + index
                width: ListView.view.width
                row: modelData
                showsDivider: index > 0
            }
        }
    }

    RowLayout {
        objectName: "clashFootnote"
        visible: root.sheet.hasClash
        Layout.fillWidth: true
        spacing: 4

        Text {
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            text: Theme.symbol("exclamationmark.triangle.fill")
            textFormat: Text.PlainText
            color: Theme.systemYellow
        }
        Text {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Names marked are already in use: as in Pro Tools, they get a number."
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionFontSize
            color: Theme.textSecondary
        }
    }
}
