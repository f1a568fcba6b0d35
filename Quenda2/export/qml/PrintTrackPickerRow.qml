import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// One row of the track tree: folder chevron, three-state check box, indented colour dot, name and,
// for a folder, the number of tracks inside it. A click ticks the track (Shift extends from the
// anchor); the chevron folds the folder. Tab reaches the row, ringed while it has the focus; Space
// ticks it (Shift extends), Left folds a folder and Right unfolds it. Kept light: rows are made
// only as they scroll in.
Item {
    id: row

    required property int index
    required property string name
    required property color dotColor
    required property int depth
    required property bool isExpandableFolder
    required property bool isCollapsed
    required property bool isSelected
    required property bool isHiddenTrack
    required property string checkGlyph
    required property color checkColor
    required property real checkOpacity
    required property string descendantCount
    required property string chevronAccessibleName
    required property string accessibleName
    required property string accessibleValue
    required property color fill
    required property PrintTrackPickerModel picker

    objectName: "trackRow" + index
    height: 26

    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.description: row.accessibleValue
    Accessible.checkable: true
    Accessible.checked: row.isSelected
    Accessible.onPressAction: row.picker.clickRow(row.index, false)

    // A row the list has let go of (index -1) lives on until it is deleted: Tab passes it by.
    activeFocusOnTab: row.index >= 0
    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space
    Keys.onSpacePressed: (event) => {
        row.picker.clickRow(row.index, (event.modifiers & Qt.ShiftModifier) !== 0)
        event.accepted = true
    }
    Keys.onLeftPressed: (event) => {
        if (row.isExpandableFolder && !row.isCollapsed)
            row.picker.toggleFolder(row.index)
        event.accepted = row.isExpandableFolder
    }
    Keys.onRightPressed: (event) => {
        if (row.isExpandableFolder && row.isCollapsed)
            row.picker.toggleFolder(row.index)
        event.accepted = row.isExpandableFolder
    }

    // Inside the row: the list clips what lies outside it.
    FocusRing {
        shown: row.activeFocus
        gap: -3
        radius: 4
    }

    Rectangle {
        anchors.fill: parent
        color: row.fill
        Behavior on color {
            enabled: !row.UiEnvironment.reduceMotion
            ColorAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
        }
    }
    Rectangle {
        visible: row.index > 0
        x: 20
        width: row.width - 20
        height: 1
        color: Theme.separator
    }

    MouseArea {
        id: area
        objectName: "trackRowArea"
        anchors.fill: parent
        hoverEnabled: true
        onContainsMouseChanged: row.picker.setRowHovered(row.index, containsMouse)
        onClicked: (mouse) => row.picker.clickRow(row.index, (mouse.modifiers & Qt.ShiftModifier) !== 0)
    }

    Text {
        id: chevron
        objectName: "trackChevron"
        x: 20
        width: 12
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: Theme.symbol("chevron.right")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.caption2FontSize + 2
        font.weight: Font.DemiBold
        color: Theme.textSecondary
        opacity: row.isExpandableFolder ? 1 : 0
        rotation: row.isExpandableFolder && !row.isCollapsed ? 90 : 0
        Accessible.role: Accessible.Button
        Accessible.name: row.chevronAccessibleName
        Accessible.ignored: !row.isExpandableFolder

        MouseArea {
            objectName: "trackChevronArea"
            anchors.fill: parent
            anchors.margins: -4
            enabled: row.isExpandableFolder
            onClicked: row.picker.toggleFolder(row.index)
        }
    }
    Text {
        id: box
        anchors.left: chevron.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.checkGlyph
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: 14
        color: row.checkColor
        opacity: row.checkOpacity
    }
    Rectangle {
        id: dot
        anchors.left: box.right
        anchors.leftMargin: 8 + row.depth * row.picker.depthIndent
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: row.dotColor
    }
    Text {
        id: nameText
        anchors.left: dot.right
        anchors.leftMargin: 8
        anchors.right: countText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.name
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        font.weight: row.isExpandableFolder ? Font.Medium : Font.Normal
        color: row.isHiddenTrack ? Theme.textSecondary : Theme.textPrimary
        elide: Text.ElideMiddle
        maximumLineCount: 1
    }
    Text {
        id: countText
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        visible: row.isExpandableFolder
        text: row.descendantCount
        textFormat: Text.PlainText
        font: Theme.captionFont
        color: Theme.textTertiary
    }
}
