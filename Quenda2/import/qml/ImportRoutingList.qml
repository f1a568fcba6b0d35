import QtQuick
import QtQuick.Controls.Basic
import Quenda.UI

// The routing step's rows, one card per editor track, made as they scroll into view; odd rows
// carry a faint background.
ListView {
    id: list

    required property QtObject routing
    property bool narrow: false
    property real bottomInset: 0

    objectName: "routingList"
    clip: true
    spacing: 8
    // Rows are made as they scroll into view: none ahead of time, which would hold up the
    // page's first frame.
    cacheBuffer: 0
    boundsBehavior: Flickable.StopAtBounds
    model: routing
    footer: Item { width: 1; height: list.bottomInset + 10 }
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // The page's scroll view when the rows lie in it (one-column layout); null: the list scrolls.
    property Flickable scroller: null

    // Once laid out, a list made for a change of the layout brings the row that change remembered
    // to the top of the view that scrolls it.
    property bool restorePending: true
    Component.onCompleted: Qt.callLater(list.restoreRow)
    onHeightChanged: Qt.callLater(list.restoreRow)
    function restoreRow() {
        if (!list.restorePending || list.height <= 0 || (list.scroller !== null && list.scroller.height <= 0)) {
            return
        }
        list.restorePending = false
        const row = list.routing.rowToRestore
        if (row < 0) {
            return
        }
        if (list.scroller === null) {
            list.positionViewAtIndex(row, ListView.Beginning)
            return
        }
        const item = list.itemAtIndex(row)
        if (item === null) {
            return
        }
        const top = item.mapToItem(list.scroller.contentItem, 0, 0).y
        list.scroller.contentY = Math.max(0, Math.min(top, list.scroller.contentHeight - list.scroller.height))
    }

    // The part of the rows in view, for the guided tour: its spotlight lights the rows the user
    // sees, neither the space under a short list nor the rows scrolled away.
    Item {
        objectName: "routingRows"
        // In the content's coordinates, where the rows are.
        parent: list.contentItem
        readonly property real rowsBottom: list.originY + list.contentHeight
                                           - (list.footerItem !== null ? list.footerItem.height : 0)
        y: Math.max(list.originY, list.contentY)
        width: list.width
        height: Math.max(0, Math.min(rowsBottom, list.contentY + list.height) - y)
        OnboardingAnchor.name: "importRouting"
    }

    delegate: Rectangle {
        id: rowBackground
        required property int index
        required property var model
        width: list.width
        implicitHeight: card.implicitHeight
        color: index % 2 === 1 ? Theme.withOpacity(Theme.textPrimary, 0.025) : "transparent"
        radius: 8

        ImportRoutingCard {
            id: card
            objectName: "routingCard_" + rowBackground.index
            width: parent.width
            routing: list.routing
            row: rowBackground.index
            isOnboardingTarget: rowBackground.index === 0
            narrow: list.narrow
            name: rowBackground.model.name
            categoryColor: rowBackground.model.categoryColor
            categoryName: rowBackground.model.categoryName
            conversionLabel: rowBackground.model.conversionLabel
            conversionTooltip: rowBackground.model.conversionTooltip
            route: rowBackground.model.route
            routeTooltip: rowBackground.model.routeTooltip
            templateSelection: rowBackground.model.templateSelection
            isSelected: rowBackground.model.isSelected
            fallbackTooltip: rowBackground.model.fallbackTooltip
        }
    }
}
