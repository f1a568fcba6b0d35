import QtQuick
import Quenda.UI

// The thin rule between two fields of one small card.
Rectangle {
    implicitHeight: 1
    color: Theme.separator
}
