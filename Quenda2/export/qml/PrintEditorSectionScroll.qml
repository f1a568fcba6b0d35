import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The editor column in a vertical scroll view (regular width): padded 20 at the sides, 14 at the
// top and 26 at the bottom; it bounces only when the column is taller than the view.
Flickable {
    id: scroll

    required property PrintEditorSheetModel editor
    readonly property bool overflows: contentHeight > height

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + column.topPadding + column.bottomPadding
    boundsBehavior: overflows ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    implicitWidth: 300

    ScrollBar.vertical: ScrollBar {
        objectName: "printEditorColumnScrollBar"
        policy: scroll.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    PrintEditorSectionColumn {
        id: column
        readonly property real topPadding: scroll.editor.state ? scroll.editor.state.groupSpacing : 0
        readonly property real bottomPadding: scroll.editor.state ? scroll.editor.state.majorPadding : 0
        x: 20
        y: topPadding
        width: scroll.width - 40
        editor: scroll.editor
    }
}
