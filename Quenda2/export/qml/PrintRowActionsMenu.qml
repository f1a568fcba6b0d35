import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// The actions of one print row, shown by its "More actions" button and its context menu: edit,
// the favourite item when it applies, and delete (of the selection when the row is one of
// several selected).
Menu {
    id: menu

    property bool showsFavoriteItem: false
    property string favoriteItemTitle
    property string favoriteItemSymbol: "star"
    property string deleteTitle

    signal editRequested()
    signal favoriteRequested()
    signal deleteRequested()

    MenuItem {
        objectName: "editPrintItem"
        text: "Edit Print"
        onTriggered: menu.editRequested()
    }
    MenuItem {
        objectName: "favoriteItem"
        text: menu.favoriteItemTitle
        visible: menu.showsFavoriteItem
        height: visible ? implicitHeight : 0
        onTriggered: menu.favoriteRequested()
    }
    // A thin line between the groups, not a blank row as tall as an item.
    T.MenuSeparator {
        objectName: "actionsDivider"
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        horizontalPadding: 5
        verticalPadding: 4
        contentItem: Rectangle {
            objectName: "actionsDividerLine"
            implicitWidth: 188
            implicitHeight: 1
            color: Theme.separator
        }
    }
    MenuItem {
        objectName: "deletePrintItem"
        text: menu.deleteTitle
        onTriggered: menu.deleteRequested()
    }
}
