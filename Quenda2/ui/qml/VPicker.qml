import QtQuick
import QtQuick.Controls
import Quenda.UI

// One setting as a row: the title on the leading side, a pop-up button on the trailing side.
// The screen owns the value: bind `selectedItem` and write back the value of
// `selectedItemWritten`. `layoutWidth` is the window's width class (a LayoutWidth value).
Item {
    id: picker

    property var selectedItem
    property string title
    property var items: []
    property var itemTitle
    property int layoutWidth: LayoutWidth.Regular
    readonly property VPickerModel viewModel: pickerModel

    signal selectedItemWritten(var item)

    function openPopUp() {
        popUp.popup.open()
    }

    VPickerModel {
        id: pickerModel
        title: picker.title
        items: picker.items
        selectedItem: picker.selectedItem
        itemTitle: picker.itemTitle
        layoutWidth: picker.layoutWidth
        font: Theme.bodyFont
        onSelectedItemWritten: (item) => picker.selectedItemWritten(item)
    }

    implicitWidth: titleText.implicitWidth + pickerModel.minimumSpacing + popUp.implicitWidth
    implicitHeight: Math.max(titleText.implicitHeight, popUp.implicitHeight)

    Text {
        id: titleText
        objectName: "pickerTitle"
        text: pickerModel.title
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyFontSize
        font.weight: Font.Normal
        color: Theme.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
        width: pickerModel.titleWidth(implicitWidth, popUp.implicitWidth, picker.width)
        anchors.verticalCenter: parent.verticalCenter
    }

    ComboBox {
        id: popUp
        objectName: "pickerPopUp"
        model: pickerModel
        textRole: "title"
        implicitWidth: pickerModel.widestTitleWidth + popUpText.leftPadding + popUpText.rightPadding
                       + leftPadding + rightPadding
        currentIndex: pickerModel.selectedIndex
        displayText: pickerModel.selectedTitle
        width: pickerModel.popUpWidth(implicitWidth, picker.width)
        x: picker.width - width
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: pickerModel.title
        onActivated: (index) => pickerModel.choose(index)

        contentItem: Text {
            id: popUpText
            leftPadding: 8
            rightPadding: 4
            text: popUp.displayText
            textFormat: Text.PlainText
            font: Theme.bodyFont
            color: Theme.textPrimary
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitHeight: 24
            radius: 5
            color: Theme.controlBackground
            border.color: Theme.separator

            FocusRing {
                shown: popUp.visualFocus
                radius: 5 + gap + border.width
            }
        }
        // The style's own indicator and list are a light theme's: both are drawn here instead.
        indicator: Text {
            x: popUp.width - width - 4
            anchors.verticalCenter: parent.verticalCenter
            text: Theme.symbol("chevron.up.chevron.down")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.textSecondary
        }
        rightPadding: indicator.width + 8
        popup: Popup {
            objectName: "pickerList"
            x: popUp.width - width
            y: popUp.height + 2
            width: Math.max(popUp.width, 160)
            padding: 4
            implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: popUp.delegateModel
                currentIndex: popUp.highlightedIndex
            }
            background: Rectangle {
                color: Theme.controlBackground
                border.color: Theme.separator
                radius: 6
            }
        }
        delegate: ItemDelegate {
            id: entry
            required property int index
            required property string title
            objectName: "pickerEntry" + index
            width: ListView.view ? ListView.view.width : implicitWidth
            text: title
            highlighted: popUp.highlightedIndex === index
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
                implicitHeight: 24
                radius: 4
                color: entry.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
            }
        }
    }
}
