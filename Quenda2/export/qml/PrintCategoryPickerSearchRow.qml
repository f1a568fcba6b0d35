import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The search row of a picking pane: the "select everything shown" box, the magnifying glass, the
// filter field and, while the filter holds any text, the clear button. The pane's view model
// gives the box's look and takes the clicks and the typed text. Tab goes box, field, clear button;
// the buttons take no focus from a click, show the focus ring and press with Space or Return.
Item {
    id: searchRow

    // The pane's picker model: PrintCategoryPickerModel or PrintTrackPickerModel.
    required property QtObject picker
    property real checkboxInset: 0

    implicitWidth: 240
    implicitHeight: Math.max(box.implicitHeight, field.implicitHeight) + 6

    T.AbstractButton {
        id: box
        objectName: "selectAllBox"
        x: 20
        anchors.verticalCenter: fieldRow.verticalCenter
        leftPadding: searchRow.checkboxInset
        rightPadding: 2
        enabled: searchRow.picker.selectAllEnabled
        hoverEnabled: true
        implicitWidth: leftPadding + rightPadding + glyph.implicitWidth
        implicitHeight: glyph.implicitHeight
        Accessible.name: searchRow.picker.selectAllHelp
        ToolTip.visible: hovered && enabled
        ToolTip.text: searchRow.picker.selectAllHelp
        ToolTip.delay: Theme.toolTipDelay
        onClicked: searchRow.picker.toggleShown()
        focusPolicy: Qt.TabFocus
        Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
        Keys.onReturnPressed: (event) => { if (box.enabled) box.clicked(); event.accepted = true }
        Keys.onEnterPressed: (event) => { if (box.enabled) box.clicked(); event.accepted = true }

        FocusRing {
            shown: box.visualFocus
            radius: 4
        }

        contentItem: Text {
            id: glyph
            text: searchRow.picker.checkGlyph
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: 14
            color: searchRow.picker.checkColor
            opacity: searchRow.picker.checkOpacity
        }
    }

    Item {
        id: fieldRow
        anchors.left: box.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 20
        height: field.implicitHeight

        Text {
            id: glass
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("magnifyingglass")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize + 2
            color: Theme.textTertiary
        }
        TextField {
            id: field
            objectName: "filterField"
            anchors.left: glass.right
            anchors.leftMargin: 6
            anchors.right: clear.visible ? clear.left : parent.right
            anchors.rightMargin: clear.visible ? 6 : 0
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 0
            rightPadding: 0
            topPadding: 2
            bottomPadding: 2
            background: null
            placeholderText: searchRow.picker.placeholder
            placeholderTextColor: Theme.textTertiary
            font: Theme.subheadlineFont
            color: Theme.textPrimary
            selectByMouse: true
            text: searchRow.picker.filter
            onTextEdited: searchRow.picker.filter = text
            Accessible.name: searchRow.picker.placeholder
        }
        T.AbstractButton {
            id: clear
            objectName: "clearFilterButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: searchRow.picker.showsClearButton
            hoverEnabled: true
            implicitWidth: clearGlyph.implicitWidth
            implicitHeight: clearGlyph.implicitHeight
            Accessible.name: "Clear the filter"
            ToolTip.visible: hovered
            ToolTip.text: "Clear the filter"
            ToolTip.delay: Theme.toolTipDelay
            // The button goes with the text: the keyboard's focus goes on in the field.
            onClicked: {
                const hadFocus = clear.activeFocus
                searchRow.picker.clearFilter()
                if (hadFocus)
                    field.forceActiveFocus(Qt.TabFocusReason)
            }
            focusPolicy: Qt.TabFocus
            Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
            Keys.onReturnPressed: (event) => { clear.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { clear.clicked(); event.accepted = true }

            FocusRing {
                shown: clear.visualFocus
                radius: height / 2
            }
            contentItem: Text {
                id: clearGlyph
                text: Theme.symbol("xmark.circle.fill")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.captionFontSize + 2
                color: Theme.textTertiary
            }
        }
    }
}
