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
        }
        delegate: ItemDelegate {
            required property int index
            required property string title
            objectName: "pickerEntry" + index
            width: ListView.view ? ListView.view.width : implicitWidth
            text: title
            highlighted: popUp.highlightedIndex === index
        }
    }
}
