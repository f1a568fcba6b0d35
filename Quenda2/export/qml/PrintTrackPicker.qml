import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The track pane of the print editor: header with the counts and the All / Active / Hidden
// choice, search row, and the session's track tree (filtered and folded by the view model).
Item {
    id: pane

    required property PrintEditorSheetState sheet
    property int layoutWidth: LayoutWidth.Regular
    readonly property PrintTrackPickerModel viewModel: paneModel

    implicitWidth: 300
    implicitHeight: header.implicitHeight + searchRow.implicitHeight + 110

    PrintTrackPickerModel {
        id: paneModel
        sheet: pane.sheet
    }

    PrintCategoryPickerPaneHeader {
        id: header
        objectName: "trackHeader"
        width: pane.width
        title: paneModel.title
        subtitle: paneModel.subtitle
        help: paneModel.headerHelp
        layoutWidth: pane.layoutWidth

        Row {
            objectName: "visibilityChoice"
            visible: paneModel.showsVisibilityChoice
            height: 20
            spacing: 12

            Repeater {
                model: paneModel.showsVisibilityChoice ? paneModel.visibilityChoices : []
                delegate: T.AbstractButton {
                    id: choice
                    required property var modelData
                    objectName: "visibility" + modelData.title
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    implicitWidth: choiceText.implicitWidth
                    implicitHeight: choiceText.implicitHeight
                    Accessible.name: modelData.title
                    Accessible.checkable: true
                    Accessible.checked: modelData.isCurrent
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.help
                    ToolTip.delay: Theme.toolTipDelay
                    onClicked: paneModel.chooseVisibility(modelData.value)
                    contentItem: Text {
                        id: choiceText
                        text: choice.modelData.title
                        textFormat: Text.PlainText
                        font: Theme.subheadlineFont
                        color: choice.modelData.isCurrent ? Theme.ember : Theme.textSecondary
                    }
                }
            }
        }
    }

    PrintCategoryPickerSearchRow {
        id: searchRow
        objectName: "trackSearchRow"
        anchors.top: header.bottom
        width: pane.width
        picker: paneModel
        checkboxInset: paneModel.checkboxInset
    }

    Text {
        objectName: "trackEmptyText"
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
        objectName: "trackList"
        anchors.top: searchRow.bottom
        anchors.bottom: parent.bottom
        width: pane.width
        visible: paneModel.emptyText === ""
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        enabled: paneModel.listEnabled
        opacity: paneModel.listOpacity
        model: paneModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; visible: list.contentHeight > list.height }

        // Rows made anew and rows reused after a filter or a fold stand in any order among the
        // list's children: Tab is put back in the order they are shown once the list settles.
        function followRows() { FocusOrder.followLayout(list.contentItem) }
        onCountChanged: Qt.callLater(followRows)

        // The row with the keyboard focus is the list's current row, which the list keeps while it
        // scrolls out of view: any other row leaving the view is reused for the rows coming in, and
        // kept the focus it had, so that Space ticked another track than the one focused.
        delegate: PrintTrackPickerRow {
            id: trackRow
            width: list.width
            picker: paneModel
            onActiveFocusChanged: if (trackRow.activeFocus && trackRow.index >= 0) list.currentIndex = trackRow.index
            Component.onCompleted: Qt.callLater(list.followRows)
            ListView.onReused: Qt.callLater(list.followRows)
        }
    }
}
