import QtQuick
import QtQuick.Controls
import Quenda.UI

// A pop-up choice in the settings' look: the chevrons drawn from the symbol font, and a list
// drawn in the theme's colours (the style's list reads the palette, whose light highlight bar
// would carry the dark theme's light text unreadably). Each entry reads its text from the box,
// so a list of texts and a model with a text role alike.
ComboBox {
    id: box

    implicitWidth: 180
    implicitHeight: 30
    font: Theme.bodyFont
    indicator: Text {
        x: box.width - width - 8
        anchors.verticalCenter: box.verticalCenter
        text: Theme.symbol("chevron.up.chevron.down")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    background: Rectangle {
        radius: 6
        color: Theme.controlBackground
        border.color: Theme.separator
        FocusRing {
            shown: box.visualFocus
            radius: 8
        }
    }
    popup: Popup {
        y: box.height + 2
        width: box.width
        padding: 4
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.delegateModel
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            objectName: "settingsChoiceGround"
            color: Theme.controlBackground
            border.color: Theme.separator
            radius: 6
        }
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        objectName: "settingsChoice" + index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: box.textAt(index)
        // The entry under the pointer or the arrow keys, as in every other list of the program.
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            leftPadding: 4
            text: entry.text
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            objectName: "settingsChoiceBar"
            implicitHeight: 24
            radius: 4
            color: entry.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
        }
    }
}
