import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// One export category in the category pane: check box, colour dot, name and caption; the whole
// row toggles the category, and a category that does not resolve in the session is dimmed and
// takes no clicks. Tab reaches an offered row, ringed while it has the focus; Space toggles it.
Item {
    id: row

    required property int index
    required property string categoryId
    required property string name
    required property color dotColor
    required property bool added
    required property bool offerable
    required property string caption
    required property string help
    required property real rowOpacity
    required property color fill
    required property string checkGlyph
    required property color checkColor
    required property string accessibleValue
    required property PrintCategoryPickerModel picker

    objectName: "categoryRow" + index
    height: content.height + 10
    Accessible.ignored: false

    Accessible.role: Accessible.Button
    Accessible.name: row.name
    Accessible.description: row.accessibleValue
    Accessible.checkable: true
    Accessible.checked: row.added
    Accessible.onPressAction: row.picker.toggle(row.index)

    // A row the list has let go of (index -1) lives on until it is deleted: Tab passes it by.
    activeFocusOnTab: row.offerable && row.index >= 0
    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Space
    Keys.onSpacePressed: (event) => { row.picker.toggle(row.index); event.accepted = true }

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

    Item {
        id: content
        x: 20
        y: 5
        width: row.width - 40
        height: Math.max(box.implicitHeight, nameText.implicitHeight)
        opacity: row.rowOpacity

        Text {
            id: box
            anchors.verticalCenter: parent.verticalCenter
            text: row.checkGlyph
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 14
            color: row.checkColor
        }
        Rectangle {
            id: dot
            anchors.left: box.right
            anchors.leftMargin: 8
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
            anchors.right: captionText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.name
            textFormat: Text.PlainText
            font: Theme.subheadlineFont
            color: Theme.textPrimary
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        Text {
            id: captionText
            objectName: "categoryCaption"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 76
            horizontalAlignment: Text.AlignRight
            text: row.caption
            textFormat: Text.PlainText
            font: Theme.captionFont
            color: Theme.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    // Inside the row: the list clips what lies outside it.
    FocusRing {
        shown: row.activeFocus
        gap: -3
        radius: 4
    }

    MouseArea {
        id: area
        objectName: "categoryRowArea"
        anchors.fill: parent
        hoverEnabled: true
        onContainsMouseChanged: row.picker.setRowHovered(row.index, containsMouse)
        onClicked: row.picker.toggle(row.index)
    }
    ToolTip.visible: area.containsMouse && row.help !== ""
    ToolTip.text: row.help
    ToolTip.delay: Theme.toolTipDelay
}
