import QtQuick
import Quenda.UI

// One step of an operation: the state's symbol, the title and an optional detail line. The look
// and the spoken label come from OperationPhaseRowModel.
Item {
    id: root

    property string title
    // An OperationPhase value (Pending, Running, Done, Warning, Failed).
    property int phaseState: OperationPhase.Pending
    // Empty: no detail line.
    property string detail
    readonly property OperationPhaseRowModel model: rowModel

    OperationPhaseRowModel {
        id: rowModel
        title: root.title
        state: root.phaseState
        detail: root.detail
    }

    implicitWidth: icon.width + rowModel.spacing + Math.max(titleText.implicitWidth,
                                                           rowModel.hasDetail ? detailText.implicitWidth : 0)
    implicitHeight: titleText.height + (rowModel.hasDetail ? rowModel.lineSpacing + detailText.height : 0)

    Accessible.role: Accessible.StaticText
    Accessible.name: rowModel.accessibleLabel

    Text {
        id: icon
        objectName: "icon"
        width: rowModel.iconFrameWidth
        anchors.baseline: titleText.baseline
        horizontalAlignment: Text.AlignHCenter
        text: Theme.symbol(rowModel.symbol)
        textFormat: Text.PlainText
        color: rowModel.iconColor
        font.family: Theme.iconFontFamily
        font.pixelSize: Theme.captionFontSize
        font.weight: rowModel.iconSemibold ? Font.DemiBold : Font.Normal
        Accessible.ignored: true
    }

    Text {
        id: titleText
        objectName: "title"
        anchors.left: icon.right
        anchors.leftMargin: rowModel.spacing
        anchors.right: parent.right
        text: rowModel.title
        textFormat: Text.PlainText
        color: rowModel.titleColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineFontSize
        wrapMode: Text.Wrap
        maximumLineCount: rowModel.titleMaximumLines
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Text {
        id: detailText
        objectName: "detail"
        visible: rowModel.hasDetail
        anchors.top: titleText.bottom
        anchors.topMargin: rowModel.lineSpacing
        anchors.left: titleText.left
        anchors.right: parent.right
        text: rowModel.detail
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionFontSize
        wrapMode: Text.Wrap
        maximumLineCount: rowModel.detailMaximumLines
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
