import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The category pane of the print editor: header, search row and the list of export categories,
// each added to or removed from the draft by a click.
Item {
    id: pane

    required property PrintEditorSheetState sheet
    property int layoutWidth: LayoutWidth.Regular
    readonly property PrintCategoryPickerModel viewModel: paneModel

    implicitWidth: 300
    implicitHeight: header.implicitHeight + searchRow.implicitHeight + 110

    PrintCategoryPickerModel {
        id: paneModel
        sheet: pane.sheet
    }

    PrintCategoryPickerPaneHeader {
        id: header
        objectName: "categoryHeader"
        width: pane.width
        title: paneModel.title
        subtitle: paneModel.subtitle
        help: paneModel.headerHelp
        layoutWidth: pane.layoutWidth
    }

    PrintCategoryPickerSearchRow {
        id: searchRow
        objectName: "categorySearchRow"
        anchors.top: header.bottom
        width: pane.width
        picker: paneModel
        checkboxInset: 0
    }

    Text {
        objectName: "categoryEmptyText"
        anchors.top: searchRow.bottom
        x: 20
        width: pane.width - 40
        topPadding: 10
        bottomPadding: 10
        visible: paneModel.emptyText !== ""
        text: paneModel.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.subheadlineFont
        color: Theme.textSecondary
    }

    ListView {
        id: list
        objectName: "categoryList"
        anchors.top: searchRow.bottom
        anchors.bottom: parent.bottom
        width: pane.width
        visible: paneModel.emptyText === ""
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        enabled: paneModel.listEnabled
        opacity: paneModel.listOpacity
        model: paneModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; visible: list.contentHeight > list.height }

        delegate: PrintCategoryPickerRow {
            width: list.width
            picker: paneModel
        }
    }
}
